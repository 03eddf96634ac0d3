// The macro host over Lua 5.4: sessions, the sandbox, loading and calls.
#include "platform/macros/MacroRun.h"

#include <lua.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Installed.h"
#include "platform/base/TextCodes.h"

namespace {

constexpr std::size_t kMemoryLimit = 64u << 20;
constexpr int kHookInstructions = 10000;
// A search pattern with q repetitions can try on the order of n^(q+1)
// steps on a text of n characters inside one C call, where the time hook
// cannot stop it; beyond this estimate the call is refused.
constexpr double kPatternStepLimit = 1e9;

std::chrono::milliseconds g_TimeLimit{10000};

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

struct Session {
  lua_State* L = nullptr;
  std::size_t used = 0;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  std::string error;
  int errorLine = -1;
  std::string strResult;
};

// Memory of a session, counted against its cap.
void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* s = static_cast<Session*>(ud);
  const std::size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    s->used -= old;
    std::free(ptr);
    return nullptr;
  }
  if (nsize > old && s->used + (nsize - old) > kMemoryLimit) return nullptr;
  void* p = std::realloc(ptr, nsize);
  if (!p) return nullptr;
  s->used = s->used - old + nsize;
  return p;
}

Session* SessionOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return static_cast<Session*>(ud);
}

void TimeHook(lua_State* L, lua_Debug*) {
  if (std::chrono::steady_clock::now() > SessionOf(L)->deadline) luaL_error(L, "Zeitüberschreitung im Makro");
}

// Counts the repetition signs of a pattern ("*", "+", "-", "?"), skipping
// escaped characters.
int Repetitions(std::string_view pattern) {
  int q = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%') {
      ++i;
    } else if (pattern[i] == '*' || pattern[i] == '+' || pattern[i] == '-' || pattern[i] == '?') {
      ++q;
    }
  }
  return q;
}

// string.find/match/gmatch/gsub with the refusal of patterns too costly
// for their text; upvalue 1 is the library's own function, upvalue 2 true
// for find (whose fourth argument asks for a plain search).
int GuardedPatternCall(lua_State* L) {
  const bool plain = lua_toboolean(L, lua_upvalueindex(2)) && lua_toboolean(L, 4);
  if (lua_type(L, 1) == LUA_TSTRING && lua_type(L, 2) == LUA_TSTRING && !plain) {
    std::size_t n = 0, m = 0;
    lua_tolstring(L, 1, &n);
    const char* p = lua_tolstring(L, 2, &m);
    const int q = Repetitions(std::string_view(p, m));
    if (q > 0 && std::pow(static_cast<double>(n) + 1.0, q + 1) > kPatternStepLimit)
      return luaL_error(L, "Suchmuster zu aufwendig für eine Zeichenkette dieser Länge");
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// Opens the allowed libraries and removes what reaches outside the state.
int OpenSandbox(lua_State* L) {
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  for (const char* name : {"dofile", "loadfile", "load", "require"}) {
    lua_pushnil(L);
    lua_setfield(L, -2, name);
  }
  lua_pop(L, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  lua_pop(L, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  for (const char* name : {"find", "match", "gmatch", "gsub"}) {
    lua_getfield(L, -1, name);
    lua_pushboolean(L, name[0] == 'f');
    lua_pushcclosure(L, GuardedPatternCall, 2);
    lua_setfield(L, -2, name);
  }
  lua_pop(L, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  lua_pop(L, 1);
  luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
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
  return "Fehler im Makro";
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
    s.L = lua_newstate(Allocate, &s);
    if (!s.L) return false;
    lua_sethook(s.L, TimeHook, LUA_MASKCOUNT, kHookInstructions);
    lua_pushcfunction(s.L, OpenSandbox);
    if (lua_pcall(s.L, 0, 0, 0) != LUA_OK) {
      lua_close(s.L);
      s.L = nullptr;
      return false;
    }
    return true;
  }

  // Closing runs the finalisers of the macro code, under the time limit.
  static void CloseState(Session& s) {
    if (!s.L) return;
    s.deadline = std::chrono::steady_clock::now() + g_TimeLimit;
    lua_close(s.L);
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

// Runs `nargs` arguments under the function on the stack top, within the
// time limit; leaves the results on the stack. False with the error set.
bool ProtectedCall(Session& s, int nargs) {
  s.deadline = std::chrono::steady_clock::now() + g_TimeLimit;
  const int status = lua_pcall(s.L, nargs, LUA_MULTRET, 0);
  s.deadline = std::chrono::steady_clock::time_point::max();
  if (status == LUA_OK) return true;
  SetError(s, status == LUA_ERRMEM ? std::string("Zu wenig Speicher für das Makro") : ErrorText(s.L, -1));
  lua_pop(s.L, 1);
  return false;
}

void LoadText(Session& s, std::string_view text, const std::string& chunkName) {
  ClearResult(s);
  if (!s.L) return;
  const int top = lua_gettop(s.L);
  // Text chunks only: a precompiled chunk could break the interpreter.
  const int status = luaL_loadbufferx(s.L, text.data(), text.size(), ("=" + chunkName).c_str(), "t");
  if (status != LUA_OK) {
    SetError(s, status == LUA_ERRMEM ? std::string("Zu wenig Speicher für das Makro") : ErrorText(s.L, -1));
    lua_settop(s.L, top);
    return;
  }
  ProtectedCall(s, 0);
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

// Pushes the global function of the name (the exact spelling first, then
// any spelling); raw access, so no code of the macro runs. False when none.
bool PushFunction(lua_State* L, const std::string& name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  if (lua_isfunction(L, -1)) {
    lua_remove(L, -2);
    return true;
  }
  lua_pop(L, 1);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
      std::size_t n = 0;
      const char* key = lua_tolstring(L, -2, &n);
      if (EqualNoCase(std::string_view(key, n), name)) {
        lua_remove(L, -2);  // the key
        lua_remove(L, -2);  // the globals
        return true;
      }
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return false;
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
  if (!pile::ReadFileBytes(file, bytes)) {
    SetError(*s, "Makrodatei '" + path + "' ist nicht lesbar");
    return;
  }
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
  if (!PushFunction(L, st->name)) {
    if (!IsEvent(st->name)) SetError(*s, "Funktion '" + st->name + "' nicht gefunden");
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
  double value = 0.0;
  if (ProtectedCall(*s, static_cast<int>(st->args.size())))
    value = TakeResults(*s, top + 1, lua_gettop(L) - top);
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

int LiveSessionCount() { return Sessions().Live(); }

}  // namespace pile::macros
