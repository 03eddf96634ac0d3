// The macro host over Lua 5.4: sessions, the sandbox, loading and calls.
#include "platform/macros/MacroRun.h"

#include <lua.hpp>

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Installed.h"
#include "platform/base/TextCodes.h"
#include "platform/choice/Choice.h"
#include "platform/macros/PatternCost.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMemoryLimit = 64u << 20;
// The time is looked at every few calls of a function (also those a
// library function makes: a comparator, a metamethod, an iterator), every
// this many instructions of macro code, before every large allocation and
// every this many others; once a run is stopped, at every instruction.
constexpr int kHookInstructions = 1000;
constexpr int kHookMask = LUA_MASKCALL | LUA_MASKCOUNT;
constexpr unsigned kCallsBetweenLooks = 64;
constexpr std::size_t kLargeAllocation = 64u << 10;
constexpr unsigned kAllocationsBetweenLooks = 1024;
// One instruction may walk a string as long as the longest the session
// holds (a comparison reads both sides, a call of the C library for every
// zero byte they hold, some 6 ns each): with long strings the time is
// looked at after fewer instructions, so that between two looks no more
// than this many bytes are walked (some 0.1 s), or one instruction's
// (a string of the 64 MiB the memory cap allows: some 0.4 s).
constexpr double kBytesBetweenLooks = 16u << 20;
// A macro text is handed to the compiler in pieces of this size; the time
// is looked at before each.
constexpr std::size_t kLoadPiece = 4096;
// The work one library call may do: characters compared or copied, table
// elements moved (counted ten steps each) or compared in a sort (n log2 n
// steps). A call above it is refused before it starts.
constexpr double kWorkLimit = 1e8;
constexpr double kElementSteps = 10.0;
// The steps a search may take (PatternSteps), with the replacement text
// gsub walks for every match; beyond them a search is refused.
constexpr double kPatternStepLimit = 1e9;
// What print and warn may write into the log in one run.
constexpr int kOutputLines = 100;
constexpr std::size_t kOutputLineBytes = 500;

std::chrono::milliseconds g_TimeLimit{10000};
std::chrono::milliseconds g_CommandLimit{30000};

// The command in progress (a calculation, an opening, a closing): when its
// share of macro time ends, and whether a skip was told.
struct Command {
  int depth = 0;
  Clock::time_point deadline = Clock::time_point::max();
  bool told = false;
};
Command g_Command;

const char* const kEvents[] = {"OnInitDocument", "OnExitDocument", "OnStartCalculation", "OnEndCalculation"};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Why a run was stopped. A stop cannot be caught by the macro: the
// sandbox's pcall and xpcall pass it on.
enum class Stop { None, Time, CommandTime, DocumentTime, Memory, Work, Output, Closed };

struct Session {
  lua_State* L = nullptr;
  std::size_t used = 0;
  Clock::time_point deadline = Clock::time_point::max();
  std::string error;
  int errorLine = -1;
  std::string strResult;
  // The run in progress: the macro's name, why it was stopped (with the
  // library function for Work) and how much it printed.
  std::string running;
  Stop stop = Stop::None;
  const char* stopWhere = "";
  int printed = 0;
  Stop deadlineStop = Stop::Time;  // whose time the deadline ends: the run's, the command's or the document's
  unsigned allocations = 0;        // growing allocations since the time was last looked at
  unsigned calls = 0;              // function calls since then
  // All runs of the session so far (it outlives ClearSession: the same
  // document), and whether their skip was told.
  Clock::duration spent{};
  bool toldSpent = false;
  // The sizes of the large blocks the state holds, ascending: the longest
  // string an instruction may walk is among them. The cap leaves room for
  // no more than the capacity taken at the start.
  std::vector<std::size_t> large;
  // Whether the index of the functions' names (by lower case) holds what
  // the globals hold: no macro code has run since it was built. A spelling
  // it gives serves while a function is under it, current or not.
  bool namesIndexed = false;
};

bool PastDeadline(const Session& s) {
  return s.deadline != Clock::time_point::max() && Clock::now() > s.deadline;
}

bool Running(const Session& s) { return s.deadline != Clock::time_point::max(); }

// Every this many instructions the time is looked at: fewer while the
// state holds long strings.
int HookCount(const Session& s) {
  if (s.large.empty()) return kHookInstructions;
  const double every = kBytesBetweenLooks / static_cast<double>(s.large.back());
  return static_cast<int>(std::clamp(every, 1.0, static_cast<double>(kHookInstructions)));
}

void TimeHook(lua_State* L, lua_Debug*);

// A large block was made, grown, shrunk or freed.
void Resized(Session& s, std::size_t old, std::size_t now) {
  const int count = HookCount(s);
  std::vector<std::size_t>& large = s.large;
  if (old >= kLargeAllocation) {
    const auto at = std::lower_bound(large.begin(), large.end(), old);
    if (at != large.end() && *at == old) large.erase(at);
  }
  if (now >= kLargeAllocation && large.size() < large.capacity())
    large.insert(std::upper_bound(large.begin(), large.end(), now), now);
  // A run not yet stopped looks at the time as often as its longest
  // string asks, from the next instruction on (a stopped one at every).
  if (s.L && Running(s) && s.stop == Stop::None && HookCount(s) != count)
    lua_sethook(s.L, TimeHook, kHookMask, HookCount(s));
}

// Memory of a session, counted against its cap while macro code runs. The
// host's own few steps between runs (a name, the arguments, the results)
// are not refused: Lua would end the program for a failed allocation
// outside a protected call. A large allocation after the deadline fails,
// and so does any after it once the time is looked at again, so that a
// library call building a result stops.
void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* s = static_cast<Session*>(ud);
  const std::size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    s->used -= old;
    if (old >= kLargeAllocation) Resized(*s, old, 0);
    std::free(ptr);
    return nullptr;
  }
  if (nsize > old && Running(*s) && s->used + (nsize - old) > kMemoryLimit) return nullptr;
  const bool look = nsize > old && (nsize - old >= kLargeAllocation || ++s->allocations >= kAllocationsBetweenLooks);
  if (look) s->allocations = 0;
  if (look && (s->stop != Stop::None || PastDeadline(*s))) {
    if (s->stop == Stop::None) s->stop = s->deadlineStop;
    return nullptr;
  }
  void* p = std::realloc(ptr, nsize);
  if (!p) return nullptr;
  s->used = s->used - old + nsize;
  if (old >= kLargeAllocation || nsize >= kLargeAllocation) Resized(*s, old, nsize);
  return p;
}

Session* SessionOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return static_cast<Session*>(ud);
}

// The limit a stop names, into `out`.
void StopText(Stop stop, const char* where, char* out, std::size_t size) {
  switch (stop) {
    case Stop::Time: {
      const double seconds = static_cast<double>(g_TimeLimit.count()) / 1000.0;
      std::snprintf(out, size, "Zeitüberschreitung im Makro (Grenze %g s)", seconds);
      break;
    }
    case Stop::CommandTime: {
      const double seconds = static_cast<double>(g_CommandLimit.count()) / 1000.0;
      std::snprintf(out, size, "Zeit für Makros dieses Befehls aufgebraucht (Grenze %g s)", seconds);
      break;
    }
    case Stop::DocumentTime: {
      const double seconds = static_cast<double>(g_CommandLimit.count()) / 1000.0;
      std::snprintf(out, size, "Zeit für Makros dieses Dokuments aufgebraucht (Grenze %g s)", seconds);
      break;
    }
    case Stop::Memory:
      std::snprintf(out, size, "Zu wenig Speicher für das Makro (Grenze %zu MiB)", kMemoryLimit >> 20);
      break;
    case Stop::Work:
      std::snprintf(out, size, "Zu viel Arbeit in %s (Grenze %.0f Schritte)", where, kWorkLimit);
      break;
    case Stop::Output:
      std::snprintf(out, size, "Zu viele Ausgaben mit print/warn (Grenze %d Zeilen)", kOutputLines);
      break;
    case Stop::Closed:
      std::snprintf(out, size, "Makrositzung beendet");
      break;
    case Stop::None:
      std::snprintf(out, size, "Fehler im Makro");
      break;
  }
}

void TimeHook(lua_State* L, lua_Debug*);

// Raises the stop of the run; from now on every instruction raises it
// again, so handlers and closing methods of the macro end at once.
int RaiseStop(lua_State* L) {
  lua_sethook(L, TimeHook, kHookMask, 1);
  char text[160];
  StopText(SessionOf(L)->stop, SessionOf(L)->stopWhere, text, sizeof text);
  return luaL_error(L, "%s", text);
}

int Limit(lua_State* L, Stop why, const char* where = "") {
  Session* s = SessionOf(L);
  if (s->stop == Stop::None) {
    s->stop = why;
    s->stopWhere = where;
  }
  return RaiseStop(L);
}

// Raises when the run is stopped or past its deadline.
void CheckRun(lua_State* L) {
  Session* s = SessionOf(L);
  if (s->stop == Stop::None && PastDeadline(*s)) s->stop = s->deadlineStop;
  if (s->stop != Stop::None) RaiseStop(L);
}

void TimeHook(lua_State* L, lua_Debug* ar) {
  // Calls come fast: the clock is read at every this many of them.
  if (ar->event == LUA_HOOKCALL || ar->event == LUA_HOOKTAILCALL) {
    Session* s = SessionOf(L);
    if (s->stop == Stop::None && ++s->calls < kCallsBetweenLooks) return;
    s->calls = 0;
  }
  CheckRun(L);
}

// What a library call guards before it runs.
enum Guard : int { kPlain, kRep, kMove, kFind, kMatch, kGmatch, kGsub, kSetMetatable };

double IntegerArg(lua_State* L, int index, double otherwise) {
  int isInteger = 0;
  const lua_Integer v = lua_tointegerx(L, index, &isInteger);
  return isInteger ? static_cast<double>(v) : otherwise;
}

// Stops the run before a library call that would walk more than its work
// budget of table elements.
void CountElements(lua_State* L, double elements, double stepsEach, const char* where) {
  if (elements * stepsEach > kWorkLimit) Limit(L, Stop::Work, where);
}

// A search the matcher could not finish within its budget is refused as
// an error of the call (one the macro may catch), before it starts.
int RefuseSearch(lua_State* L, const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "%s zu aufwendig für eine Zeichenkette dieser Länge (Grenze %.0f Schritte)", what,
                kPatternStepLimit);
  return luaL_error(L, "%s", text);
}

// Every library function of the sandbox: upvalue 1 is the library's own
// function (called directly, so argument errors keep their names), upvalue
// 2 the guard. The run's deadline is looked at first; the calls that can
// run long or large are refused beyond their work budget.
int GuardedCall(lua_State* L) {
  CheckRun(L);
  const lua_CFunction original = lua_tocfunction(L, lua_upvalueindex(1));
  switch (static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)))) {
    case kRep:  // string.rep(s, n [, sep])
      if (lua_isstring(L, 1)) {
        std::size_t l = 0, lsep = 0;
        lua_tolstring(L, 1, &l);
        if (lua_isstring(L, 3)) lua_tolstring(L, 3, &lsep);
        const double n = IntegerArg(L, 2, 0);
        if (n > 0) CountElements(L, n, std::max(1.0, static_cast<double>(l + lsep)), "string.rep");
      }
      break;
    case kMove: {  // table.move(a1, f, e, t [, a2])
      const double f = IntegerArg(L, 2, 0), e = IntegerArg(L, 3, 0);
      if (e >= f) CountElements(L, e - f + 1, kElementSteps, "table.move");
      break;
    }
    case kFind:
    case kMatch:
    case kGmatch:
    case kGsub:  // string.find/match/gmatch/gsub(s, pattern, ...)
      if (lua_isstring(L, 1) && lua_isstring(L, 2)) {
        const int guard = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
        std::size_t ln = 0, m = 0;
        const char* text = lua_tolstring(L, 1, &ln);
        const char* p = lua_tolstring(L, 2, &m);
        const double n = static_cast<double>(ln);
        // A plain find compares the pattern at every start.
        const double steps = guard == kFind && lua_toboolean(L, 4)
                                 ? (n + 1.0) * static_cast<double>(m)
                                 : pile::macros::PatternSteps(std::string_view(p, m), std::string_view(text, ln),
                                                              guard != kGmatch, guard == kGmatch || guard == kGsub,
                                                              kPatternStepLimit);
        if (steps > kPatternStepLimit) return RefuseSearch(L, "Suchmuster");
        // Every match (at most one per start) walks a replacement text once more.
        if (guard == kGsub && lua_type(L, 3) == LUA_TSTRING) {
          std::size_t r = 0;
          lua_tolstring(L, 3, &r);
          if (steps + (n + 1.0) * static_cast<double>(r) > kPatternStepLimit)
            return RefuseSearch(L, "Ersetzungstext in string.gsub");
        }
      }
      break;
    case kSetMetatable:
      // Lua runs finalisers without the time hook, so none is allowed.
      if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        if (lua_rawget(L, 2) != LUA_TNIL) return luaL_error(L, "Finalisierer (__gc) sind in Makros nicht erlaubt");
        lua_pop(L, 1);
      }
      break;
    default:
      break;
  }
  return original(L);
}

// ---- The table library's walks over a length ---------------------------------------
//
// Lua's own table.insert, remove, concat and sort take the length of the
// table (its __len, a function of the macro's) and then walk it in C, where
// no hook looks at the time: a __len of math.maxinteger made one call run
// for ever. These do what the library's functions do (the same results,
// errors and metamethods), but take the length once and count the walk
// against the work budget before it starts. Like every function that Lua
// may leave by an error, they hold nothing that needs destroying.

// The first empty place, #t + 1 (wrapping as Lua's integers do).
lua_Integer EndOf(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  return luaL_intop(+, luaL_len(L, 1), 1);
}

// table.insert(t, [pos,] value)
int TableInsert(lua_State* L) {
  CheckRun(L);
  const lua_Integer end = EndOf(L);
  lua_Integer pos = end;
  switch (lua_gettop(L)) {
    case 2:
      break;
    case 3:
      pos = luaL_checkinteger(L, 2);
      luaL_argcheck(L, static_cast<lua_Unsigned>(pos) - 1u < static_cast<lua_Unsigned>(end), 2,
                    "position out of bounds");
      if (end > pos) CountElements(L, static_cast<double>(end) - static_cast<double>(pos), kElementSteps, "table.insert");
      for (lua_Integer i = end; i > pos; --i) {
        lua_geti(L, 1, i - 1);
        lua_seti(L, 1, i);
      }
      break;
    default:
      return luaL_error(L, "wrong number of arguments to 'insert'");
  }
  lua_seti(L, 1, pos);
  return 0;
}

// table.remove(t [, pos])
int TableRemove(lua_State* L) {
  CheckRun(L);
  luaL_checktype(L, 1, LUA_TTABLE);
  const lua_Integer size = luaL_len(L, 1);
  lua_Integer pos = luaL_optinteger(L, 2, size);
  if (pos != size)
    luaL_argcheck(L, static_cast<lua_Unsigned>(pos) - 1u <= static_cast<lua_Unsigned>(size), 2,
                  "position out of bounds");
  if (size > pos) CountElements(L, static_cast<double>(size) - static_cast<double>(pos), kElementSteps, "table.remove");
  lua_geti(L, 1, pos);
  for (; pos < size; ++pos) {
    lua_geti(L, 1, pos + 1);
    lua_seti(L, 1, pos);
  }
  lua_pushnil(L);
  lua_seti(L, 1, pos);
  return 1;
}

// table.concat(t [, sep [, i [, j]]])
int TableConcat(lua_State* L) {
  CheckRun(L);
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_Integer last = luaL_len(L, 1);
  std::size_t lsep = 0;
  const char* sep = luaL_optlstring(L, 2, "", &lsep);
  lua_Integer i = luaL_optinteger(L, 3, 1);
  last = luaL_optinteger(L, 4, last);
  if (last >= i)
    CountElements(L, static_cast<double>(last) - static_cast<double>(i) + 1, kElementSteps + static_cast<double>(lsep),
                  "table.concat");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (; i <= last; ++i) {
    lua_geti(L, 1, i);
    if (!lua_isstring(L, -1))
      return luaL_error(L, "invalid value (at index %I) in table for 'concat'", static_cast<LUAI_UACINT>(i));
    luaL_addvalue(&b);
    if (i == last) break;  // before i + 1 could overflow
    luaL_addlstring(&b, sep, lsep);
  }
  luaL_pushresult(&b);
  return 1;
}

// Whether t[a] < t[b] for the values at stack indexes a and b, by the
// comparator (argument 2) or by <.
bool SortLess(lua_State* L, int a, int b) {
  if (lua_isnil(L, 2)) return lua_compare(L, a, b, LUA_OPLT) != 0;
  lua_pushvalue(L, 2);
  lua_pushvalue(L, a);
  lua_pushvalue(L, b);
  lua_call(L, 2, 1);
  const bool less = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return less;
}

// Lets the value at `root` sink into the heap t[root..end].
void SiftDown(lua_State* L, lua_Integer root, lua_Integer end) {
  lua_geti(L, 1, root);
  const int value = lua_gettop(L);
  for (lua_Integer child = 2 * root; child <= end; child = 2 * root) {
    lua_geti(L, 1, child);
    if (child < end) {
      lua_geti(L, 1, child + 1);
      if (SortLess(L, value + 1, value + 2)) {
        ++child;
        lua_remove(L, value + 1);
      } else {
        lua_pop(L, 1);
      }
    }
    if (!SortLess(L, value, value + 1)) {
      lua_pop(L, 1);
      break;
    }
    lua_seti(L, 1, root);  // the larger child moves up
    root = child;
  }
  lua_seti(L, 1, root);
}

// table.sort(t [, comp]), as a heap sort: never more than 2 n log2 n
// comparisons, whatever the comparator answers. Not stable, as Lua's
// own is not.
int TableSort(lua_State* L) {
  CheckRun(L);
  luaL_checktype(L, 1, LUA_TTABLE);
  const lua_Integer n = luaL_len(L, 1);
  if (n <= 1) return 0;
  luaL_argcheck(L, n < INT_MAX, 1, "array too big");
  if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_settop(L, 2);
  const double count = static_cast<double>(n);
  CountElements(L, count * std::log2(count), 1.0, "table.sort");
  for (lua_Integer root = n / 2; root >= 1; --root) SiftDown(L, root, n);
  for (lua_Integer end = n; end > 1; --end) {
    lua_geti(L, 1, 1);
    lua_geti(L, 1, end);
    lua_seti(L, 1, 1);
    lua_seti(L, 1, end);
    SiftDown(L, 1, end - 1);
  }
  return 0;
}

// pcall and xpcall of the sandbox: a stop of the run (time, memory, work)
// is passed on, never caught.
int AfterProtected(lua_State* L, int status, int base) {
  Session* s = SessionOf(L);
  if (status == LUA_ERRMEM && s->stop == Stop::None) s->stop = Stop::Memory;
  if (s->stop != Stop::None) return RaiseStop(L);
  if (status == LUA_OK) {
    lua_pushboolean(L, 1);
    lua_insert(L, base + 1);
    return lua_gettop(L) - base;
  }
  lua_pushboolean(L, 0);
  lua_insert(L, -2);
  return 2;
}

int SandboxPcall(lua_State* L) {
  luaL_checkany(L, 1);
  CheckRun(L);
  const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
  return AfterProtected(L, status, 0);
}

// The message handler of xpcall: the macro's own handler, but not for a stop.
int XpcallHandler(lua_State* L) {
  if (SessionOf(L)->stop != Stop::None) return 1;
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

int SandboxXpcall(lua_State* L) {
  const int n = lua_gettop(L);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  CheckRun(L);
  lua_pushvalue(L, 2);
  lua_pushcclosure(L, XpcallHandler, 1);
  lua_replace(L, 2);      // f, handler, args...
  lua_pushvalue(L, 1);
  lua_rotate(L, 3, 1);    // f, handler, f, args...
  const int status = lua_pcall(L, n - 2, LUA_MULTRET, 2);
  return AfterProtected(L, status, 2);
}

// A text of the macro's for one line of the log: cut, and cleaned of line
// breaks and other control characters but the tab.
std::string LogText(std::string_view text) {
  std::string line;
  const std::size_t keep = std::min(text.size(), kOutputLineBytes);
  for (std::size_t i = 0; i < keep; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    line += (c < 0x20 && c != '\t') || c == 0x7f ? ' ' : static_cast<char>(c);
  }
  if (keep < text.size()) line += " ...";
  return line;
}

// One line of the macro's output into the log, marked as the macro's;
// false once the run has written its share.
bool Emit(Session& s, const char* mark, std::string_view text) {
  if (s.printed >= kOutputLines) return false;
  ++s.printed;
  pile::choice::Log("Makro '" + s.running + "'" + mark + ": " + LogText(text));
  return true;
}

int SandboxPrint(lua_State* L) {
  CheckRun(L);
  const int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; ++i) {
    if (i > 1) luaL_addchar(&b, '\t');
    luaL_tolstring(L, i, nullptr);  // may call __tostring
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  std::size_t len = 0;
  const char* text = lua_tolstring(L, -1, &len);
  if (!Emit(*SessionOf(L), "", std::string_view(text, len))) return Limit(L, Stop::Output);
  return 0;
}

int SandboxWarn(lua_State* L) {
  CheckRun(L);
  const int n = lua_gettop(L);
  luaL_checkstring(L, 1);
  for (int i = 2; i <= n; ++i) luaL_checkstring(L, i);
  if (n == 1 && lua_tostring(L, 1)[0] == '@') return 0;  // a control message
  lua_concat(L, n);
  std::size_t len = 0;
  const char* text = lua_tolstring(L, -1, &len);
  if (!Emit(*SessionOf(L), " warnt", std::string_view(text, len))) return Limit(L, Stop::Output);
  return 0;
}

// Puts GuardedCall in front of every library function of the table on the
// stack top; `special` names those with their own budget.
void GuardLibrary(lua_State* L, std::initializer_list<std::pair<const char*, Guard>> special) {
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    bool plainFunction = lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1);
    if (plainFunction && lua_getupvalue(L, -1, 1)) {
      lua_pop(L, 1);
      plainFunction = false;
    }
    if (plainFunction) {
      Guard guard = kPlain;
      for (const auto& [name, g] : special)
        if (std::string_view(lua_tostring(L, -2)) == name) guard = g;
      lua_pushinteger(L, guard);
      lua_pushcclosure(L, GuardedCall, 2);
      lua_pushvalue(L, -2);  // the key
      lua_insert(L, -2);
      lua_rawset(L, -4);
    } else {
      lua_pop(L, 1);
    }
  }
}

// Opens the allowed libraries and removes what reaches outside the state.
int OpenSandbox(lua_State* L) {
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  for (const char* name : {"dofile", "loadfile", "load", "require"}) {
    lua_pushnil(L);
    lua_setfield(L, -2, name);
  }
  GuardLibrary(L, {{"setmetatable", kSetMetatable}});
  lua_pushcfunction(L, SandboxPcall);
  lua_setfield(L, -2, "pcall");
  lua_pushcfunction(L, SandboxXpcall);
  lua_setfield(L, -2, "xpcall");
  lua_pushcfunction(L, SandboxPrint);
  lua_setfield(L, -2, "print");
  lua_pushcfunction(L, SandboxWarn);
  lua_setfield(L, -2, "warn");
  lua_pop(L, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  GuardLibrary(L, {});
  lua_pop(L, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  GuardLibrary(L, {{"rep", kRep}, {"find", kFind}, {"match", kMatch}, {"gmatch", kGmatch}, {"gsub", kGsub}});
  lua_pop(L, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  GuardLibrary(L, {{"move", kMove}});
  for (const auto& [name, function] : {std::pair<const char*, lua_CFunction>{"insert", TableInsert},
                                       {"remove", TableRemove}, {"concat", TableConcat}, {"sort", TableSort}}) {
    lua_pushcfunction(L, function);
    lua_setfield(L, -2, name);
  }
  lua_pop(L, 1);
  luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
  GuardLibrary(L, {});
  lua_pop(L, 1);
  return 0;
}

// The message of an error value; only strings and numbers are read, so no
// code of the macro runs here.
std::string ErrorText(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
    std::size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return std::string(s, n);
  }
  return std::string("Fehler im Makro (Fehlerwert vom Typ ") + luaL_typename(L, index) + ")";
}

// The line of a message "chunk:12: text"; -1 when it names none.
int ErrorLine(std::string_view message) {
  for (std::size_t colon = message.find(':'); colon != std::string_view::npos; colon = message.find(':', colon + 1)) {
    std::size_t end = colon + 1;
    while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
    if (end > colon + 1 && end < message.size() && message[end] == ':') {
      int line = -1;
      std::from_chars(message.data() + colon + 1, message.data() + end, line);
      return line;
    }
  }
  return -1;
}

class Table {
 public:
  MACRO_SESSION Start() {
    auto s = std::make_unique<Session>();
    if (!Open(*s)) return 0;
    std::size_t i = 0;
    while (i < m_Slots.size() && m_Slots[i].session) ++i;
    if (i == m_Slots.size()) m_Slots.push_back({});
    Slot& slot = m_Slots[i];
    slot.session = std::move(s);
    ++slot.generation;
    return (static_cast<MACRO_SESSION>(slot.generation) << 32) | (i + 1);
  }

  void End(MACRO_SESSION handle) {
    if (Slot* slot = Find(handle)) Close(slot->session);
  }

  Session* Get(MACRO_SESSION handle) {
    Slot* slot = Find(handle);
    return slot ? slot->session.get() : nullptr;
  }

  int Live() const {
    int n = 0;
    for (const auto& slot : m_Slots) n += slot.session ? 1 : 0;
    return n;
  }

  static bool Open(Session& s) {
    s.used = 0;
    s.large.clear();
    s.large.reserve(kMemoryLimit / kLargeAllocation + 1);
    s.namesIndexed = false;
    s.L = lua_newstate(Allocate, &s);
    if (!s.L) return false;
    lua_sethook(s.L, TimeHook, kHookMask, kHookInstructions);
    lua_pushcfunction(s.L, OpenSandbox);
    if (lua_pcall(s.L, 0, 0, 0) != LUA_OK) {
      lua_close(s.L);
      s.L = nullptr;
      return false;
    }
    return true;
  }

  // Closing runs no code of the macro: it can have no finalisers, and
  // anything else (a closing method left open) stops at its first step.
  static void CloseState(Session& s) {
    if (!s.L) return;
    s.stop = Stop::Closed;
    lua_sethook(s.L, TimeHook, kHookMask, 1);
    lua_close(s.L);
    s.stop = Stop::None;
    s.L = nullptr;
  }

 private:
  struct Slot {
    std::unique_ptr<Session> session;
    std::uint32_t generation = 0;
  };

  Slot* Find(MACRO_SESSION handle) {
    const std::uint64_t index = handle & 0xFFFFFFFFu;
    if (index == 0 || index > m_Slots.size()) return nullptr;
    Slot& slot = m_Slots[index - 1];
    if (!slot.session || slot.generation != static_cast<std::uint32_t>(handle >> 32)) return nullptr;
    return &slot;
  }

  static void Close(std::unique_ptr<Session>& s) {
    if (!s) return;
    CloseState(*s);
    s.reset();
  }

  std::vector<Slot> m_Slots;
};

// Never destroyed: report objects that outlive the other globals (windows
// deleted at unload) still end their sessions safely.
Table& Sessions() {
  static Table* table = new Table;
  return *table;
}

void SetError(Session& s, std::string text) {
  s.errorLine = ErrorLine(text);
  s.error = std::move(text);
}

void ClearResult(Session& s) {
  s.error.clear();
  s.errorLine = -1;
  s.strResult.clear();
}

enum class Run { Done, Failed, Stopped };

// A run skipped because the time of its command or of its document is
// spent: its error, and the log told once per command or document.
Run Skip(Session& s, const std::string& name, Stop why, bool& told) {
  char text[160];
  StopText(why, "", text, sizeof text);
  SetError(s, "Makro '" + name + "' übersprungen: " + text);
  if (!std::exchange(told, true))
    pile::choice::Log(std::string(why == Stop::CommandTime ? "Weitere Makros dieses Befehls übersprungen: "
                                                           : "Weitere Makros dieses Dokuments übersprungen: ") +
                      text);
  return Run::Stopped;
}

// Macro code runs (and its values are read) under the C locale, whatever
// the program's: strings compare in byte order, on every machine alike,
// and fast (a comparison by a language's collation can take seconds on a
// long string, inside one instruction, where no hook looks at the time).
class ByteOrder {
 public:
  ByteOrder() : m_old(uselocale(CLocale())) {}
  ~ByteOrder() { uselocale(m_old); }
  ByteOrder(const ByteOrder&) = delete;
  ByteOrder& operator=(const ByteOrder&) = delete;

 private:
  static locale_t CLocale() {
    // Without it (no memory at the first run) the locale stays: 0 only asks.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
  }
  locale_t m_old;
};

// Starts a run of the macro `name` (a load or a call): it ends by the
// earliest of three deadlines, its own, its command's, and the one its
// session's time left (one command's time for all runs of a document
// however many commands follow). Nothing when its command's or its
// document's time is spent: the run is skipped, with its error.
std::optional<Clock::time_point> BeginRun(Session& s, const std::string& name) {
  const Clock::time_point now = Clock::now();
  if (g_Command.depth > 0 && now >= g_Command.deadline) {
    Skip(s, name, Stop::CommandTime, g_Command.told);
    return std::nullopt;
  }
  if (s.spent >= g_CommandLimit) {
    Skip(s, name, Stop::DocumentTime, s.toldSpent);
    return std::nullopt;
  }
  s.running = name;
  s.stop = Stop::None;
  s.printed = 0;
  s.allocations = 0;
  s.calls = 0;
  s.deadline = now + g_TimeLimit;
  s.deadlineStop = Stop::Time;
  if (g_Command.depth > 0 && g_Command.deadline < s.deadline) {
    s.deadline = g_Command.deadline;
    s.deadlineStop = Stop::CommandTime;
  }
  if (now + (g_CommandLimit - s.spent) < s.deadline) {
    s.deadline = now + (g_CommandLimit - s.spent);
    s.deadlineStop = Stop::DocumentTime;
  }
  lua_sethook(s.L, TimeHook, kHookMask, HookCount(s));
  return now;
}

// Ends the run begun at `started` with the status of its protected call or
// load; leaves the results on the stack. On failure the error is set. A
// run that hit a limit ends with a message naming the macro and the limit,
// which also goes into the log (Stopped).
Run EndRun(Session& s, int status, const std::string& name, Clock::time_point started) {
  s.deadline = Clock::time_point::max();
  s.spent += Clock::now() - started;
  if (status == LUA_ERRMEM && s.stop == Stop::None) s.stop = Stop::Memory;
  const Stop stop = std::exchange(s.stop, Stop::None);
  if (status == LUA_OK && stop == Stop::None) return Run::Done;
  Run run = Run::Failed;
  if (stop != Stop::None) {
    char text[160];
    StopText(stop, s.stopWhere, text, sizeof text);
    SetError(s, "Makro '" + name + "' abgebrochen: " + text);
    pile::choice::Log(s.error);
    run = Run::Stopped;
  } else {
    SetError(s, ErrorText(s.L, -1));
  }
  if (status != LUA_OK) lua_pop(s.L, 1);
  return run;
}

// Runs `nargs` arguments under the function on the stack top as a run of
// the macro `name` (a skipped run is Stopped as well).
Run ProtectedCall(Session& s, int nargs, const std::string& name) {
  const std::optional<Clock::time_point> started = BeginRun(s, name);
  if (!started) return Run::Stopped;
  return EndRun(s, lua_pcall(s.L, nargs, LUA_MULTRET, 0), name, *started);
}

// A macro that did not load says which and why in the log, as a stop
// does; its error stays as it is for the editor.
void LoadFailed(Session& s, const std::string& chunkName, std::string text) {
  SetError(s, std::move(text));
  pile::choice::Log("Makro '" + chunkName + "' nicht geladen: " + s.error);
}

// Hands a macro text to the compiler piece by piece, looking at the time
// before each: a text the compiler would work on for long (thousands of
// labels in one block, each compared with all before it) ends at the
// run's time, as running it would.
struct ChunkReader {
  std::string_view text;
  std::size_t done = 0;

  static const char* Read(lua_State* L, void* data, std::size_t* size) {
    auto* r = static_cast<ChunkReader*>(data);
    CheckRun(L);
    *size = std::min(kLoadPiece, r->text.size() - r->done);
    const char* piece = r->text.data() + r->done;
    r->done += *size;
    return *size ? piece : nullptr;
  }
};

// Loading and running a macro text is one run, within one time.
void LoadText(Session& s, std::string_view text, const std::string& chunkName) {
  ClearResult(s);
  if (!s.L) return;
  // Text chunks only: a precompiled chunk could break the interpreter.
  if (!text.empty() && text.front() == LUA_SIGNATURE[0])
    return LoadFailed(s, chunkName, "vorübersetzter Code (Bytecode) ist in Makros nicht erlaubt");
  const ByteOrder byteOrder;
  const int top = lua_gettop(s.L);
  if (const std::optional<Clock::time_point> started = BeginRun(s, chunkName)) {
    s.namesIndexed = false;  // the text may define or drop functions
    ChunkReader reader{text};
    int status = lua_load(s.L, ChunkReader::Read, &reader, ("=" + chunkName).c_str(), "t");
    if (status == LUA_OK) status = lua_pcall(s.L, 0, 0, 0);
    if (EndRun(s, status, chunkName, *started) == Run::Failed) LoadFailed(s, chunkName, s.error);
  }
  lua_settop(s.L, top);
}

// ---- Statements -----------------------------------------------------------------

struct Statement {
  std::string name;
  struct Arg {
    bool isString = false;
    double number = 0.0;
    std::string text;
  };
  std::vector<Arg> args;
};

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

void SkipBlanks(std::string_view s, std::size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
}

// Reads the two statement forms; nothing for any other text.
std::optional<Statement> ParseStatement(std::string_view s) {
  Statement st;
  std::size_t i = 0;
  SkipBlanks(s, i);
  if (i >= s.size() || !IsNameStart(s[i])) return std::nullopt;
  const std::size_t nameStart = i;
  while (i < s.size() && IsNameChar(s[i])) ++i;
  st.name = std::string(s.substr(nameStart, i - nameStart));
  SkipBlanks(s, i);
  if (i == s.size()) return st;
  if (s[i] != '(') return std::nullopt;
  ++i;
  SkipBlanks(s, i);
  if (i < s.size() && s[i] == ')') {
    ++i;
  } else {
    for (;;) {
      SkipBlanks(s, i);
      if (i >= s.size()) return std::nullopt;
      Statement::Arg arg;
      if (s[i] == '"') {
        arg.isString = true;
        for (++i;; ++i) {
          if (i >= s.size()) return std::nullopt;
          if (s[i] == '"') break;
          if (s[i] == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '"' && s[i + 1] != '\\')) return std::nullopt;
            ++i;
          }
          arg.text += s[i];
        }
        ++i;
      } else {
        std::size_t end = i;
        while (end < s.size() && s[end] != ',' && s[end] != ')' && s[end] != ' ' && s[end] != '\t') ++end;
        const char* first = s.data() + i;
        if (*first == '+') ++first;
        const auto r = std::from_chars(first, s.data() + end, arg.number);
        if (end == i || r.ec != std::errc() || r.ptr != s.data() + end) return std::nullopt;
        i = end;
      }
      st.args.push_back(std::move(arg));
      SkipBlanks(s, i);
      if (i < s.size() && s[i] == ',') {
        ++i;
        continue;
      }
      if (i < s.size() && s[i] == ')') {
        ++i;
        break;
      }
      return std::nullopt;
    }
  }
  SkipBlanks(s, i);
  if (i != s.size()) return std::nullopt;
  return st;
}

// Where the index of the functions' names lives: the registry, so that
// the state's memory cap counts it.
constexpr const char* kNamesKey = "pile.functionNames";

// Pushes the name in lower case (A to Z only, as EqualNoCase compares).
void PushLower(lua_State* L, const char* name, std::size_t n) {
  luaL_Buffer b;
  char* out = luaL_buffinitsize(L, &b, n);
  for (std::size_t i = 0; i < n; ++i)
    out[i] = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
  luaL_pushresultsize(&b, n);
}

// Builds the index of the global functions' names: each name in lower case
// gives the spelling of a global function (of several, the first the walk
// finds). Runs as a run of the macro asked for: a walk over millions of
// globals ends at its time.
int IndexFunctionNames(lua_State* L) {
  lua_newtable(L);                                      // 1: the index
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);  // 2: the globals
  unsigned steps = 0;
  lua_pushnil(L);
  while (lua_next(L, 2) != 0) {
    if (++steps % 1024 == 0) CheckRun(L);
    if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
      std::size_t n = 0;
      const char* key = lua_tolstring(L, -2, &n);
      PushLower(L, key, n);  // key, function, name
      lua_pushvalue(L, -1);
      if (lua_rawget(L, 1) == LUA_TNIL) {
        lua_pop(L, 1);
        lua_pushvalue(L, -3);
        lua_rawset(L, 1);
      } else {
        lua_pop(L, 2);
      }
    }
    lua_pop(L, 1);
  }
  lua_settop(L, 1);
  lua_setfield(L, LUA_REGISTRYINDEX, kNamesKey);
  return 0;
}

enum class Found { Yes, No, Stopped };

// With a table and a key on the stack top: leaves the table's function of
// that key in their place (raw access: no code of the macro runs); false,
// and neither, when it has none.
bool TakeFunction(lua_State* L) {
  if (!lua_istable(L, -2)) {
    lua_pop(L, 2);
    return false;
  }
  lua_rawget(L, -2);
  lua_remove(L, -2);
  if (lua_isfunction(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

// Pushes the global function under the spelling the index gives for the
// name; false, and nothing, when there is no index, no such spelling or no
// function under it any more.
bool PushIndexedFunction(lua_State* L, const std::string& name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  if (lua_getfield(L, LUA_REGISTRYINDEX, kNamesKey) != LUA_TTABLE) {
    lua_pop(L, 2);
    return false;
  }
  PushLower(L, name.data(), name.size());
  lua_rawget(L, -2);  // globals, index, spelling
  lua_remove(L, -2);
  return TakeFunction(L);
}

// Pushes the global function of the name: the exact spelling first, then
// any spelling through the index of the functions' names; raw access, so no
// code of the macro runs. A spelling the index gives serves while a
// function is under it, whatever ran since (so that a report's calls of a
// function by another spelling cost no walk over the globals); only a name
// it cannot serve walks the globals again, once after macro code ran. A
// walk stopped by its time leaves its stop as the error (Stopped).
Found PushFunction(Session& s, const std::string& name) {
  lua_State* L = s.L;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name.data(), name.size());
  if (TakeFunction(L) || PushIndexedFunction(L, name)) return Found::Yes;
  if (s.namesIndexed) return Found::No;
  lua_pushcfunction(L, IndexFunctionNames);
  if (ProtectedCall(s, 0, name) != Run::Done) return Found::Stopped;
  s.namesIndexed = true;
  return PushIndexedFunction(L, name) ? Found::Yes : Found::No;
}

bool IsEvent(std::string_view name) {
  for (const char* e : kEvents)
    if (EqualNoCase(name, e)) return true;
  return false;
}

// The value of a result; a string that is no number becomes the text result.
double TakeResults(Session& s, int first, int count) {
  lua_State* L = s.L;
  double value = 0.0;
  if (count >= 1) {
    switch (lua_type(L, first)) {
      case LUA_TNUMBER:
        value = lua_tonumber(L, first);
        break;
      case LUA_TBOOLEAN:
        value = lua_toboolean(L, first) ? 1.0 : 0.0;
        break;
      case LUA_TSTRING: {
        std::size_t n = 0;
        const char* text = lua_tolstring(L, first, &n);
        if (lua_stringtonumber(L, text) == n + 1) {
          value = lua_tonumber(L, -1);
          lua_pop(L, 1);
        } else {
          s.strResult.assign(text, n);
        }
        break;
      }
      default:
        break;
    }
  }
  if (count >= 2 && lua_type(L, first + 1) == LUA_TSTRING) {
    std::size_t n = 0;
    const char* text = lua_tolstring(L, first + 1, &n);
    s.strResult.assign(text, n);
  }
  return value;
}

}  // namespace

MACRO_SESSION MACRORUN_StartSession() { return Sessions().Start(); }

void MACRORUN_EndSession(MACRO_SESSION session) { Sessions().End(session); }

void MACRORUN_ClearSession(MACRO_SESSION session) {
  Session* s = Sessions().Get(session);
  if (!s) return;
  Table::CloseState(*s);
  ClearResult(*s);
  if (!Table::Open(*s)) SetError(*s, "Zu wenig Speicher für das Makro");
}

void MACRORUN_LoadMacroFile(MACRO_SESSION session, const std::string& path) {
  Session* s = Sessions().Get(session);
  if (!s) return;
  ClearResult(*s);
  const std::filesystem::path file(path);
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(file, ec)) return;  // a missing file is empty
  std::string bytes;
  if (!pile::ReadFileBytes(file, bytes))
    return LoadFailed(*s, file.filename().string(), "Makrodatei '" + path + "' ist nicht lesbar");
  LoadText(*s, pile::Utf8OrCp1252(bytes), file.filename().string());
}

void MACRORUN_AddMacro(MACRO_SESSION session, std::string_view text) {
  if (Session* s = Sessions().Get(session)) LoadText(*s, pile::Utf8OrCp1252(text), "Dokumentmakro");
}

std::string MACRORUN_GetLastError(MACRO_SESSION session, int* line, int* col) {
  const Session* s = Sessions().Get(session);
  const int l = s ? s->errorLine : -1;
  if (line) *line = l;
  if (col) *col = l >= 0 ? 0 : -1;
  if (!s) return "Ungültige Makrositzung";
  return s->error;
}

double MACRORUN_Execute(MACRO_SESSION session, std::string_view statement) {
  Session* s = Sessions().Get(session);
  if (!s) return 0.0;
  ClearResult(*s);
  if (!s->L) return 0.0;
  const ByteOrder byteOrder;
  const std::optional<Statement> st = ParseStatement(statement);
  if (!st) {
    SetError(*s, "Makroaufruf nicht lesbar: " + std::string(statement));
    return 0.0;
  }
  lua_State* L = s->L;
  const int top = lua_gettop(L);
  if (!lua_checkstack(L, static_cast<int>(st->args.size()) + 4)) {
    SetError(*s, "Zu viele Argumente");
    return 0.0;
  }
  switch (PushFunction(*s, st->name)) {
    case Found::Yes:
      break;
    case Found::No:
      if (!IsEvent(st->name)) SetError(*s, "Funktion '" + st->name + "' nicht gefunden");
      [[fallthrough]];
    case Found::Stopped:
      lua_settop(L, top);
      return 0.0;
  }
  for (const auto& arg : st->args) {
    if (arg.isString)
      lua_pushlstring(L, arg.text.data(), arg.text.size());
    else if (std::floor(arg.number) == arg.number && std::fabs(arg.number) <= 9007199254740992.0)
      lua_pushinteger(L, static_cast<lua_Integer>(arg.number));  // 4, not 4.0, in texts the macro builds
    else
      lua_pushnumber(L, arg.number);
  }
  s->namesIndexed = false;  // the call may define or drop functions
  double value = 0.0;
  switch (ProtectedCall(*s, static_cast<int>(st->args.size()), st->name)) {
    case Run::Done:
      value = TakeResults(*s, top + 1, lua_gettop(L) - top);
      break;
    case Run::Failed:  // an error of the macro's own, logged as a stop is
      pile::choice::Log("Makro '" + st->name + "' fehlgeschlagen: " + LogText(s->error));
      break;
    case Run::Stopped:
      break;
  }
  lua_settop(L, top);
  return value;
}

std::string MACRORUN_GetStrResult(MACRO_SESSION session) {
  const Session* s = Sessions().Get(session);
  return s ? s->strResult : std::string();
}

std::string MACRORUN_EditMacro(MACRO_SESSION, const std::string& text, const char* message, int line, int col) {
  pile::macros::Editor* editor = pile::Installed<pile::macros::Editor>::Get();
  if (!editor) return text;
  std::optional<std::string> edited = editor->Edit(text, message ? message : "", line, col);
  return edited ? *edited : text;
}

namespace pile::macros {

Editor* SetEditor(Editor* editor) { return Installed<Editor>::Set(editor); }

std::chrono::milliseconds SetTimeLimit(std::chrono::milliseconds limit) { return std::exchange(g_TimeLimit, limit); }

std::chrono::milliseconds SetCommandTimeLimit(std::chrono::milliseconds limit) {
  return std::exchange(g_CommandLimit, limit);
}

CommandBudget::CommandBudget() {
  if (g_Command.depth++ > 0) return;
  g_Command.deadline = Clock::now() + g_CommandLimit;
  g_Command.told = false;
}

CommandBudget::~CommandBudget() {
  if (--g_Command.depth == 0) g_Command.deadline = Clock::time_point::max();
}

int LiveSessionCount() { return Sessions().Live(); }

}  // namespace pile::macros
