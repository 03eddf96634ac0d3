// The macro host: statements, results, errors, the sandbox and its caps.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/choice/Choice.h"
#include "platform/macros/MacroRun.h"
#include "testsupport/TestSupport.h"

namespace {

// A session that is ended at the end of the test.
struct Session {
  Session() : h(MACRORUN_StartSession()) {}
  ~Session() { MACRORUN_EndSession(h); }
  void Add(const char* text) { MACRORUN_AddMacro(h, text); }
  std::string Error(int* line = nullptr) { return MACRORUN_GetLastError(h, line, nullptr); }
  MACRO_SESSION h;
};

constexpr const char* kMacros = R"(
function Flaeche(b, h) return b * h end
function Gewaehlt(n) return n * 2, "gewählt: " .. n end
function Nur_Text() return "kein Wert" end
function ZahlAlsText() return "12.5" end
function Ja() return true end
function Echo(a, b) return 0, a .. "|" .. b end
function ohneArgumente() return 42 end
)";

TEST(MacroRunTest, BothStatementFormsCallTheFunctionWhateverTheCase) {
  Session s;
  s.Add(kMacros);
  ASSERT_EQ(s.Error(), "");
  struct Case {
    const char* statement;
    double value;
    const char* text;
  } cases[] = {
      {"Flaeche( 1.5, 2)", 3.0, ""},
      {"FLAECHE( 1.5, 2)", 3.0, ""},
      {"  flaeche(2,4)  ", 8.0, ""},
      {"Flaeche( -1e+20, 2)", -2e20, ""},
      {"ohneargumente", 42.0, ""},
      {"OhneArgumente()", 42.0, ""},
      {"Gewaehlt( 4)", 8.0, "gewählt: 4"},
      {"Nur_Text", 0.0, "kein Wert"},
      {"ZahlAlsText", 12.5, ""},
      {"Ja", 1.0, ""},
      {R"(Echo( "Pos \"3\"", "C:\\Projekt"))", 0.0, "Pos \"3\"|C:\\Projekt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_DOUBLE_EQ(MACRORUN_Execute(s.h, c.statement), c.value);
    EXPECT_EQ(s.Error(), "");
    EXPECT_EQ(MACRORUN_GetStrResult(s.h), c.text);
  }
}

TEST(MacroRunTest, StatementsAreNeverRunAsCode) {
  Session s;
  s.Add("x = 1 function f(a) x = x + 1 return x end");
  for (const char* statement : {"f(1); x = 100", "f(1) f(1)", "x = 5", "f(x)", "f(\"a)", "f(1", "os.exit()",
                                "f(\"\\q\")", "f(1,)", "1+2"}) {
    SCOPED_TRACE(statement);
    EXPECT_EQ(MACRORUN_Execute(s.h, statement), 0.0);
    EXPECT_NE(s.Error().find("nicht lesbar"), std::string::npos);
  }
  EXPECT_EQ(MACRORUN_Execute(s.h, "f(0)"), 2.0);  // nothing above ran
}

TEST(MacroRunTest, MissingEventsAreSilentOtherNamesAreReported) {
  Session s;
  EXPECT_EQ(MACRORUN_Execute(s.h, R"(OnInitDocument( "Pos 3", "/p"))"), 0.0);
  EXPECT_EQ(s.Error(), "");
  EXPECT_EQ(MACRORUN_Execute(s.h, R"(onendcalculation( "Pos 3", "/p"))"), 0.0);
  EXPECT_EQ(s.Error(), "");
  EXPECT_EQ(MACRORUN_Execute(s.h, "Biegung( 3)"), 0.0);
  EXPECT_EQ(s.Error(), "Funktion 'Biegung' nicht gefunden");
  EXPECT_EQ(MACRORUN_GetStrResult(s.h), "");
}

TEST(MacroRunTest, ErrorsCarryTheirLine) {
  Session s;
  s.Add("function a()\n  return 1\nend\nfunction b(\n  x = \nend\n");
  int line = 0;
  const std::string error = s.Error(&line);
  EXPECT_NE(error.find("Dokumentmakro:5:"), std::string::npos) << error;
  EXPECT_EQ(line, 5);

  s.Add("function c(x)\n  local t = nil\n  return t.feld + x\nend\n");
  EXPECT_EQ(s.Error(), "");
  EXPECT_EQ(MACRORUN_Execute(s.h, "c( 1)"), 0.0);
  EXPECT_NE(s.Error(&line).find(":3:"), std::string::npos);
  EXPECT_EQ(line, 3);
  // The next call starts without the old error.
  s.Add("function d() return 7 end");
  EXPECT_EQ(MACRORUN_Execute(s.h, "d"), 7.0);
  EXPECT_EQ(s.Error(&line), "");
  EXPECT_EQ(line, -1);
}

TEST(MacroRunTest, TheSandboxHasNoFilesProcessesOrLoaders) {
  Session s;
  s.Add(R"(
    function Hat(name) local v = _G[name] if v == nil then return 0 else return 1 end end
    function Geschuetzt() return string.dump ~= nil and 1 or 0 end
  )");
  for (const char* name : {"io", "os", "load", "loadfile", "dofile", "require", "package", "debug", "coroutine"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MACRORUN_Execute(s.h, std::string("Hat( \"") + name + "\")"), 0.0);
  }
  for (const char* name : {"math", "string", "table", "utf8", "pcall", "print"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MACRORUN_Execute(s.h, std::string("Hat( \"") + name + "\")"), 1.0);
  }
  // A precompiled chunk is refused as text.
  s.Add("\x1bLua");
  EXPECT_NE(s.Error(), "");
}

TEST(MacroRunTest, EndlessLoopsAndMemoryBombsEndWithAMessage) {
  const auto old = pile::macros::SetTimeLimit(std::chrono::milliseconds(200));
  Session s;
  s.Add(R"(
    function Schleife() while true do end end
    function Speicher() local t = {} for i = 1, 1e9 do t[i] = string.rep("x", 100) .. i end end
    function Muster() return (string.find(string.rep("a", 100000), ".-.-.-b")) end
    function Klein() return 3 end
  )");
  ASSERT_EQ(s.Error(), "");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(MACRORUN_Execute(s.h, "Schleife"), 0.0);
  EXPECT_NE(s.Error().find("Zeitüberschreitung im Makro"), std::string::npos) << s.Error();
  // A generous bound that only a loop the limit did not end misses.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(MACRORUN_Execute(s.h, "Speicher"), 0.0);
  EXPECT_NE(s.Error(), "");
  EXPECT_EQ(MACRORUN_Execute(s.h, "Muster"), 0.0);
  EXPECT_NE(s.Error().find("Suchmuster zu aufwendig"), std::string::npos) << s.Error();
  // The session is still usable.
  EXPECT_EQ(MACRORUN_Execute(s.h, "Klein"), 3.0);
  EXPECT_EQ(s.Error(), "");
  // A loop at load time ends as well.
  s.Add("while true do end");
  EXPECT_NE(s.Error().find("Zeitüberschreitung"), std::string::npos);
  pile::macros::SetTimeLimit(old);
}

// The log lines of the macro host while it lives.
struct LogCapture {
  LogCapture() {
    pile::choice::SetLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { pile::choice::SetLogSink(nullptr); }
  std::vector<std::string> lines;
};

// Attacks on the limits, run as a report runs a document event. Each ends
// with a message naming the macro and the limit it hit; the session stays
// usable and the limits hold whatever the script catches or defines.
TEST(MacroRunTest, HostileMacrosEndAtTheirLimitWithAMessage) {
  const auto old = pile::macros::SetTimeLimit(std::chrono::milliseconds(100));
  // Filling the memory takes longer than the short time limit; so can
  // building the long strings a pattern case searches, on a loaded machine
  // with sanitizers (the time limit then stopped it before the pattern
  // guard it tests). Those cases end by their own guard, however busy the
  // machine: their time, and the document's, is only a bound for a fault.
  constexpr int kLong = 600000;
  const auto oldCommand = pile::macros::SetCommandTimeLimit(std::chrono::milliseconds(kLong));
  const struct {
    const char* name;
    const char* body;  // of OnInitDocument(name, folder)
    const char* message;
    int limitMs = 100;
  } cases[] = {
      {"pcall", "while true do pcall(function() while true do end end) end", "Zeitüberschreitung im Makro (Grenze 0.1 s)"},
      {"pcall of a library call", "while true do pcall(error, 'x') end", "Zeitüberschreitung"},
      {"xpcall with an endless handler",
       "while true do xpcall(function() while true do end end, function(e) while true do end end) end",
       "Zeitüberschreitung"},
      {"__close", "while true do pcall(function() local x <close> = setmetatable({}, "
                  "{__close = function() while true do end end}) end) end",
       "Zeitüberschreitung"},
      {"__index", "local t = setmetatable({}, {__index = function() while true do end end}) "
                  "while true do pcall(function() return t.x end) end",
       "Zeitüberschreitung"},
      {"__tostring in print", "print(setmetatable({}, {__tostring = function() while true do end end}))",
       "Zeitüberschreitung"},
      {"sort comparator", "table.sort({3, 2, 1}, function() while true do end end)", "Zeitüberschreitung"},
      {"__gc", "setmetatable({}, {__gc = function() while true do end end})", "Finalisierer (__gc)"},
      {"string.rep of nothing", "string.rep('', math.maxinteger)", "Zu viel Arbeit in string.rep"},
      {"string.rep with a separator", "pcall(string.rep, '', 1e15, 'x')", "Zu viel Arbeit in string.rep"},
      {"method rep", "local s = ('x'):rep(2e8)", "Zu viel Arbeit in string.rep"},
      {"table.move", "table.move({}, 1, 1e15, 2, {})", "Zu viel Arbeit in table.move"},
      {"table.concat range", "table.concat(setmetatable({}, {__index = function() return '' end}), '', 1, 1e15)",
       "Zu viel Arbeit in table.concat"},
      {"table.concat growth", "local s = 'x' while true do s = table.concat({s, s}) end", "Zu wenig Speicher", kLong},
      {"memory in pcall", "while true do pcall(function() local t = {} for i = 1, 1e9 do t[i] = i end end) end",
       "Zu wenig Speicher für das Makro (Grenze 64 MiB)", kLong},
      {"pattern without repetitions",
       "string.find(string.rep('a', 80000), string.rep('.', 40000) .. 'b')", "Suchmuster zu aufwendig", kLong},
      {"plain find", "string.find(string.rep('a', 1e6), string.rep('a', 5e5) .. 'b', 1, true)",
       "Suchmuster zu aufwendig", kLong},
      {"balance", "string.find(string.rep('(', 1e5), '%b()')", "Suchmuster zu aufwendig", kLong},
      {"pattern refused in pcall",
       "local ok, e = pcall(string.match, string.rep('a', 1e5), '.-.-b') error('gefangen: ' .. e)",
       "gefangen: Suchmuster zu aufwendig", kLong},
      {"large copies", "local s = string.rep('x', 1 << 24) while true do local u = s:upper() end",
       "Zeitüberschreitung"},
      {"recursion through pcall", "local function r() pcall(r) pcall(r) end r()", "Zeitüberschreitung"},
      {"deep recursion", "local function r(n) return r(n + 1) + 1 end r(1)", "stack overflow", kLong},
      {"print flood", "while true do print('Ergebnis: 1') end", "Zu viele Ausgaben mit print/warn (Grenze 100 Zeilen)"},
      {"warn flood", "while true do warn('w', 'x') end", "Zu viele Ausgaben"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pile::macros::SetTimeLimit(std::chrono::milliseconds(c.limitMs));
    LogCapture log;
    Session s;
    s.Add((std::string("function OnInitDocument(name, folder) ") + c.body + " end\nfunction Klein() return 3 end")
              .c_str());
    ASSERT_EQ(s.Error(), "");
    EXPECT_EQ(MACRORUN_Execute(s.h, R"(OnInitDocument( "Pos 3", "/p"))"), 0.0);
    EXPECT_NE(s.Error().find(c.message), std::string::npos) << s.Error();
    if (s.Error().find("abgebrochen") != std::string::npos) {
      EXPECT_EQ(s.Error().rfind("Makro 'OnInitDocument' abgebrochen: ", 0), 0u) << s.Error();
      ASSERT_FALSE(log.lines.empty());
      EXPECT_EQ(log.lines.back(), s.Error());  // the stop is logged
    }
    EXPECT_LE(log.lines.size(), 101u);
    EXPECT_EQ(MACRORUN_Execute(s.h, "Klein"), 3.0);
    EXPECT_EQ(s.Error(), "");
  }
  // The same at load time.
  pile::macros::SetTimeLimit(std::chrono::milliseconds(100));
  Session s;
  s.Add("while true do pcall(function() while true do end end) end");
  EXPECT_EQ(s.Error(), "Makro 'Dokumentmakro' abgebrochen: Zeitüberschreitung im Makro (Grenze 0.1 s)");
  pile::macros::SetCommandTimeLimit(oldCommand);
  pile::macros::SetTimeLimit(old);
}

// Library functions that walk a length or count the macro gives (its
// __len, a number) do so in C, where no hook looks at the time: one call
// with a __len near the largest integer ran for ever. Each walk is counted
// against the work budget before it starts and refused beyond it, as a
// spent budget stops a run; the length is asked once, so that a __len
// cannot pass the count with one answer and walk another.
TEST(MacroRunTest, LibraryWalksOverALengthAreCountedBeforeTheyStart) {
  const struct {
    const char* name;
    const char* body;  // of Probe()
    const char* stop;  // the library function refused; "" when the call runs
    double value = 0.0;
  } cases[] = {
      {"insert before a length near the largest integer",
       "table.insert(setmetatable({}, {__len = function() return math.maxinteger - 1 end}), 1, 1)", "table.insert"},
      {"remove from the start", "table.remove(setmetatable({}, {__len = function() return math.maxinteger end}), 1)",
       "table.remove"},
      {"concat over a length",
       "table.concat(setmetatable({}, {__len = function() return 1e15 end, __index = function() return '' end}))",
       "table.concat"},
      {"sort by a comparator of the library",
       "table.sort(setmetatable({}, {__len = function() return (1 << 31) - 2 end}), string.gmatch('', 'x'))",
       "table.sort"},
      {"a length that grows when asked again",
       "local asked = 0 local t = setmetatable({}, {__len = function() asked = asked + 1 "
       "return asked == 1 and 1 or math.maxinteger - 1 end}) table.insert(t, 1, 'a') return asked",
       "", 1.0},
      {"the library's results",
       "local t = {5, 3, 9, 1} table.sort(t) table.insert(t, 2, 7) table.insert(t, 4) local r = table.remove(t, 1) "
       "table.sort(t, function(a, b) return a > b end) return tonumber(table.concat(t) .. r .. #table.concat({}, 'x'))",
       "", 9754310.0},
      {"a sort of many", "local t = {} for i = 1, 5000 do t[i] = (i * 7919) % 5003 end table.sort(t) "
                         "for i = 2, #t do if t[i - 1] > t[i] then return -i end end return #t",
       "", 5000.0},
  };
  Session s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.Add((std::string("function Probe() ") + c.body + " end").c_str());
    ASSERT_EQ(s.Error(), "");
    EXPECT_EQ(MACRORUN_Execute(s.h, "Probe"), c.value);
    if (*c.stop)
      EXPECT_EQ(s.Error(), std::string("Makro 'Probe' abgebrochen: Zu viel Arbeit in ") + c.stop +
                               " (Grenze 100000000 Schritte)");
    else
      EXPECT_EQ(s.Error(), "");
  }
  // The library's errors, each one the macro can catch.
  s.Add(R"(function Fehler()
    local e = {}
    for _, f in ipairs({function() table.insert({}, 3, 1) end, function() table.insert({}, 1, 2, 3) end,
                        function() table.concat({{}}) end, function() table.sort({1, 'a'}) end,
                        function() table.remove({}, 5) end, function() table.sort({3, 1}, 1) end}) do
      local ok, m = pcall(f)
      e[#e + 1] = ok and 'ok' or m:gsub('^Dokumentmakro:%d+: ', '')
    end
    return 0, table.concat(e, '|')
  end)");
  ASSERT_EQ(s.Error(), "");
  MACRORUN_Execute(s.h, "Fehler");
  EXPECT_EQ(s.Error(), "");
  EXPECT_EQ(MACRORUN_GetStrResult(s.h),
            "bad argument #2 to 'insert' (position out of bounds)|wrong number of arguments to 'insert'|"
            "invalid value (at index 1) in table for 'concat'|attempt to compare number with string|"
            "bad argument #2 to 'remove' (position out of bounds)|"
            "bad argument #2 to 'sort' (function expected, got number)");
}

// A run that overstays its time ends also inside one library call that
// stays within its work budget: the time is looked at whenever the call
// calls a function, here a comparator of the library itself.
TEST(MacroRunTest, ARunEndsInsideALibraryCallThatOverstaysItsTime) {
  Session s;
  // 400 000 numbers sorted by a spent iterator, which finds every pair in
  // order: the heap sort then only swaps the first place with the last
  // one in turn, and ends with t[1] == 2.
  s.Add("t = {} for i = 1, 400000 do t[i] = i end local g = string.gmatch('', 'x') g() "
        "function Sortieren() table.sort(t, g) end function Erstes() return t[1] end");
  ASSERT_EQ(s.Error(), "");
  const auto old = pile::macros::SetTimeLimit(std::chrono::milliseconds(20));
  EXPECT_EQ(MACRORUN_Execute(s.h, "Sortieren"), 0.0);
  EXPECT_EQ(s.Error(), "Makro 'Sortieren' abgebrochen: Zeitüberschreitung im Makro (Grenze 0.02 s)");
  pile::macros::SetTimeLimit(old);
  EXPECT_NE(MACRORUN_Execute(s.h, "Erstes"), 2.0);  // stopped where it was, not at its end
}

// A search or replacement is refused before it starts when the work Lua's
// matcher could do exceeds the budget: the pattern's length and the
// replacement's length times the matches count, not only the repetitions.
// Each refused case would run for many seconds inside one library call,
// where no time limit can stop it. What the matcher really does is
// counted, on the text itself: the patterns report macros use run on the
// 1 MiB a formula may return, and the budget refuses only the searches
// whose backtracking would take that long. A refusal is an error of the
// call, which the macro may catch.
TEST(MacroRunTest, SearchesAreRefusedBeforeTheyStartBeyondTheirWork) {
  // 1 MiB of a report's words, and the same length as one word or blanks.
  const char* const kTexts =
      "words = ('Moment max 12.5 kNm/m bei z = 3.2 m; '):rep(30000):sub(1, 1 << 20) "
      "word = ('a'):rep(1 << 20) spaces = (' '):rep(1 << 20) blanks = spaces .. 'x' ";
  const struct {
    const char* name;
    const char* body;    // of Probe(), which returns a number
    const char* message;  // "" when the call runs
  } cases[] = {
      {"a long literal tail after one repetition", "local s = ('a'):rep(3000) return s:find('.-' .. s .. 'b') or 0",
       "Suchmuster zu aufwendig"},
      {"a long literal tail in gmatch",
       "local s = ('a'):rep(3000) for x in s:gmatch('.-' .. s .. 'b') do end return 0", "Suchmuster zu aufwendig"},
      {"an empty pattern with a long replacement", "local s = ('a'):rep(300) return #s:gsub('', ('%0'):rep(1e7))",
       "Ersetzungstext in string.gsub zu aufwendig"},
      {"a set as long as the text", "local s = ('a'):rep(1e5) return s:find('[' .. ('b'):rep(1e5) .. ']') or 0",
       "Suchmuster zu aufwendig"},
      {"a run of letters tried at each length from each start", "return (word .. ' '):find('%a+$') or 0",
       "Suchmuster zu aufwendig"},
      {"trailing blanks tried at each length", "return #blanks:match('^(.-)%s*$')", "Suchmuster zu aufwendig"},
      {"blanks before the end tried at each length", "return #('Wert' .. blanks):gsub('%s+$', '')",
       "Suchmuster zu aufwendig"},
      {"blanks squeezed", "local s = ('a b  '):rep(1200) return #s:gsub('%s+', ' ')", ""},
      {"words counted", "local n = 0 for w in (('Wand '):rep(2000)):gmatch('%a+') do n = n + 1 end return n", ""},
      {"a set with ranges repeated", "return #(('x1-y2 '):rep(500)):gsub('[a-z][0-9]%-?', '')", ""},
      {"trimmed", "return #(('  a b  '):rep(20)):match('^%s*(.-)%s*$')", ""},
      {"a plain find", "return (('a'):rep(1e5) .. 'b'):find('ab', 1, true)", ""},
      {"words counted in 1 MiB", "local n = 0 for w in words:gmatch('%a+') do n = n + 1 end return n", ""},
      {"blanks squeezed in 1 MiB", "return #words:gsub('%s+', ' ')", ""},
      {"a number found in 1 MiB", "return (word .. '7'):find('%d+')", ""},
      {"the last word of 1 MiB", "return #(words .. 'Ende'):match('%a+$')", ""},
      {"1 MiB trimmed", "return #(words .. '   '):match('^(.-)%s*$')", ""},
      {"a value trimmed of 1 MiB of blanks", "return #('Wert' .. spaces):match('^(.-)%s*$')", ""},
      {"1 MiB of blanks trimmed at both ends", "return #(spaces .. 'Wert' .. spaces):match('^%s*(.-)%s*$')", ""},
      {"trailing blanks replaced", "return #('Wert' .. spaces):gsub('%s+$', '')", ""},
      {"lines of 1 MiB", "local n = 0 for l in (words .. '\\n'):rep(2):gmatch('([^\\n]*)\\n') do n = n + 1 end return n",
       ""},
      {"a long word in gmatch", "local n = 0 for w in word:gmatch('%a+') do n = n + #w end return n", ""},
      {"a refusal caught",
       "local s = ('a'):rep(3000) local ok, e = pcall(string.find, s, '.-' .. s .. 'b') "
       "return not ok and e:find('^Suchmuster zu aufwendig f\u00fcr eine Zeichenkette dieser L\u00e4nge') or -1",
       ""},
  };
  Session s;
  s.Add(kTexts);
  ASSERT_EQ(s.Error(), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.Add((std::string("function Probe() ") + c.body + " end").c_str());
    ASSERT_EQ(s.Error(), "");
    const double value = MACRORUN_Execute(s.h, "Probe");
    if (*c.message) {
      EXPECT_EQ(s.Error().rfind(std::string("Dokumentmakro:1: ") + c.message, 0), 0u) << s.Error();
      EXPECT_NE(s.Error().find("(Grenze 1000000000 Schritte)"), std::string::npos) << s.Error();
    } else {
      EXPECT_EQ(s.Error(), "");
      EXPECT_GT(value, 0.0);
    }
  }
}

// A macro that keeps all the memory its session may have (in a global)
// leaves the host room to call it: Lua ends the program when memory fails
// outside a protected call, as when the host pushes a name or an argument.
TEST(MacroRunTest, ASessionAtItsMemoryCapStaysUsable) {
  // Memory, not time, ends the filling, however busy the machine.
  const auto oldRun = pile::macros::SetTimeLimit(std::chrono::minutes(10));
  const auto oldCommand = pile::macros::SetCommandTimeLimit(std::chrono::minutes(10));
  Session s;
  s.Add("t = {} function Fuelle() for i = 1, 1e9 do t[#t + 1] = string.rep('x', 1000) .. i end end "
        "function Echo(s) return 0, s end function Leeren() t = {} collectgarbage() return 1 end");
  EXPECT_EQ(MACRORUN_Execute(s.h, "Fuelle"), 0.0);
  EXPECT_EQ(s.Error(), "Makro 'Fuelle' abgebrochen: Zu wenig Speicher für das Makro (Grenze 64 MiB)");
  const std::string text(100000, 'a');
  EXPECT_EQ(MACRORUN_Execute(s.h, "Echo( \"" + text + "\")"), 0.0);
  EXPECT_EQ(MACRORUN_GetStrResult(s.h), text);
  EXPECT_EQ(MACRORUN_Execute(s.h, "Fehlt( \"" + text + "\")"), 0.0);
  EXPECT_NE(s.Error(), "");
  EXPECT_EQ(MACRORUN_Execute(s.h, "Leeren"), 1.0);
  EXPECT_EQ(MACRORUN_Execute(s.h, "Fuelle"), 0.0);  // and so on
  EXPECT_EQ(s.Error(), "Makro 'Fuelle' abgebrochen: Zu wenig Speicher für das Makro (Grenze 64 MiB)");
  pile::macros::SetCommandTimeLimit(oldCommand);
  pile::macros::SetTimeLimit(oldRun);
}

// A comparison of two strings is one instruction, which no hook
// interrupts, and it walks them whole where they hold zero bytes: while a
// session holds long strings, the time is looked at after fewer
// instructions, so that a run of such comparisons ends soon after its
// time, not a thousand instructions later. Strings compare in byte order,
// whatever the machine's language.
TEST(MacroRunTest, ComparingLongStringsEndsSoonAfterTheRunsTime) {
  Session s;
  s.Add("nul = string.rep('\\0', 8 << 20) n = 0 "
        "function Vergleiche() local a = nul while true do n = n + 1 if a < a then end end end "
        "function Anzahl() return n end function Kleiner(a, b) return a < b end");
  ASSERT_EQ(s.Error(), "");
  const auto old = pile::macros::SetTimeLimit(std::chrono::milliseconds(1));
  EXPECT_EQ(MACRORUN_Execute(s.h, "Vergleiche"), 0.0);
  pile::macros::SetTimeLimit(old);
  EXPECT_EQ(s.Error(), "Makro 'Vergleiche' abgebrochen: Zeitüberschreitung im Makro (Grenze 0.001 s)");
  // Each comparison alone outlasts the time: the run ended after a few.
  EXPECT_LE(MACRORUN_Execute(s.h, "Anzahl"), 10.0);
  const bool german = pile::test::UnderCommaLocale([&] {
    EXPECT_EQ(MACRORUN_Execute(s.h, R"(Kleiner( "a", "B"))"), 0.0);
    EXPECT_EQ(MACRORUN_Execute(s.h, R"(Kleiner( "B", "a"))"), 1.0);
  });
  EXPECT_TRUE(german) << "no German locale to compare in";
}

// A function is found whatever the case of its name through an index of
// the functions' names: the formulas of a report that name a missing
// function cost one walk over the globals, not one each, and the walk is a
// run of its own, which ends at its time.
TEST(MacroRunTest, FunctionsAreFoundWhateverTheCaseThroughAnIndexBuiltWithinTheTime) {
  LogCapture log;
  Session s;
  s.Add("for i = 1, 2e6 do _G[i] = i end function Neu() function SpaeterDefiniert() return 7 end end");
  ASSERT_EQ(s.Error(), "");
  EXPECT_EQ(MACRORUN_Execute(s.h, "Fehlt()"), 0.0);
  EXPECT_EQ(s.Error(), "Funktion 'Fehlt' nicht gefunden");
  // The index serves the lookups that follow, with no time for a walk.
  const auto old = pile::macros::SetTimeLimit(std::chrono::milliseconds(0));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(MACRORUN_Execute(s.h, "FEHLT()"), 0.0);
    EXPECT_EQ(s.Error(), "Funktion 'FEHLT' nicht gefunden");
  }
  EXPECT_EQ(MACRORUN_Execute(s.h, "OnStartCalculation"), 0.0);  // a missing event: no error
  EXPECT_EQ(s.Error(), "");
  // Once macro code has run, a name the index does not give walks the
  // globals again, within the time.
  pile::macros::SetTimeLimit(old);
  EXPECT_EQ(MACRORUN_Execute(s.h, "neu"), 0.0);
  EXPECT_EQ(s.Error(), "");
  pile::macros::SetTimeLimit(std::chrono::milliseconds(1));
  EXPECT_EQ(MACRORUN_Execute(s.h, "fehlt()"), 0.0);
  EXPECT_EQ(s.Error(), "Makro 'fehlt' abgebrochen: Zeitüberschreitung im Makro (Grenze 0.001 s)");
  EXPECT_EQ(log.lines, std::vector<std::string>{s.Error()});
  pile::macros::SetTimeLimit(old);
  EXPECT_EQ(MACRORUN_Execute(s.h, "spaeterdefiniert()"), 7.0);  // defined since, and found
  EXPECT_EQ(s.Error(), "");
}

// A function called by another spelling is found through the index again
// after its own run and after other macro code ran: a report of many such
// calls costs one walk over the globals. Here no walk would finish: the
// time is looked at after the first 1024 globals, and there is none. (The
// globals fit in blocks below 64 KiB, so that the call itself, of one
// instruction, does not look at the time.)
TEST(MacroRunTest, AFunctionCalledByAnotherSpellingCostsOneWalk) {
  Session s;
  s.Add("for i = 1, 2000 do _G[i] = i end function Drei() return 3 end function Andere() end");
  EXPECT_EQ(MACRORUN_Execute(s.h, "drei()"), 3.0);
  const auto old = pile::macros::SetTimeLimit(std::chrono::milliseconds(0));
  const struct {
    const char* call;
    double value;
  } calls[] = {{"drei()", 3.0}, {"DREI()", 3.0}, {"Andere()", 0.0}, {"drei()", 3.0}};
  for (const auto& c : calls) {
    EXPECT_EQ(MACRORUN_Execute(s.h, c.call), c.value) << c.call;
    EXPECT_EQ(s.Error(), "") << c.call;
  }
  pile::macros::SetTimeLimit(old);
}

// The index gives a spelling, not a function: what a run redefines under
// it, or moves to another spelling, is what the next call finds.
TEST(MacroRunTest, TheIndexFollowsFunctionsRedefinedOrRenamed) {
  Session s;
  s.Add("function Wert() return 1 end "
        "function Neu() function Wert() return 2 end end "
        "function Umbenennen() Wert = nil WERT = function() return 3 end end");
  const struct {
    const char* call;
    double value;
  } calls[] = {{"wert()", 1.0}, {"neu()", 0.0}, {"wert()", 2.0}, {"umbenennen()", 0.0}, {"wert()", 3.0}};
  for (const auto& c : calls) {
    EXPECT_EQ(MACRORUN_Execute(s.h, c.call), c.value) << c.call;
    EXPECT_EQ(s.Error(), "") << c.call;
  }
}

// Loading a macro text is a run: a text the compiler would work on for long
// (here thousands of labels in one block, each compared with those before
// it) ends at the run's time, as running it would, and loads nothing.
TEST(MacroRunTest, LoadingAMacroEndsAtTheRunsTime) {
  std::string text = "do ";
  for (int i = 0; i < 30000; ++i) text += "::m" + std::to_string(i) + ":: x = 1 ";
  text += "end function Klein() return 3 end";
  LogCapture log;
  Session s;
  const auto old = pile::macros::SetTimeLimit(std::chrono::milliseconds(10));
  s.Add(text.c_str());
  pile::macros::SetTimeLimit(old);
  EXPECT_EQ(s.Error(), "Makro 'Dokumentmakro' abgebrochen: Zeitüberschreitung im Makro (Grenze 0.01 s)");
  EXPECT_EQ(log.lines, std::vector<std::string>{s.Error()});
  EXPECT_EQ(MACRORUN_Execute(s.h, "Klein"), 0.0);
  EXPECT_EQ(s.Error(), "Funktion 'Klein' nicht gefunden");
  // The session goes on.
  s.Add("function Klein() return 3 end");
  EXPECT_EQ(MACRORUN_Execute(s.h, "Klein"), 3.0);
}

// An error a macro raises (a document event's too) is logged with the
// macro's name and the message, as stops and load failures are, cut and
// cleaned as printed lines are; the error itself stays for the report.
TEST(MacroRunTest, ErrorsOfMacrosAreLoggedWithTheirName) {
  LogCapture log;
  Session s;
  s.Add("function OnInitDocument(name, folder) error('Wand zu kurz') end\n"
        "function OnStartCalculation(name, folder) error({}) end\n"
        "function OnEndCalculation(name, folder) return nil + 1 end\n"
        "function Lang() error(string.rep('x', 600) .. '\\nweiter', 0) end\n"
        "function Gefangen() pcall(error, 'still') return 1 end");
  ASSERT_EQ(s.Error(), "");
  EXPECT_EQ(MACRORUN_Execute(s.h, R"(OnInitDocument( "Pos 3", "/p"))"), 0.0);
  EXPECT_EQ(s.Error(), "Dokumentmakro:1: Wand zu kurz");
  MACRORUN_Execute(s.h, R"(OnStartCalculation( "Pos 3", "/p"))");
  MACRORUN_Execute(s.h, R"(OnEndCalculation( "Pos 3", "/p"))");
  MACRORUN_Execute(s.h, "Lang");
  EXPECT_EQ(MACRORUN_Execute(s.h, "Gefangen"), 1.0);  // caught: nothing to tell
  const std::vector<std::string> expected = {
      "Makro 'OnInitDocument' fehlgeschlagen: Dokumentmakro:1: Wand zu kurz",
      "Makro 'OnStartCalculation' fehlgeschlagen: Fehler im Makro (Fehlerwert vom Typ table)",
      "Makro 'OnEndCalculation' fehlgeschlagen: Dokumentmakro:3: attempt to perform arithmetic on a nil value",
      "Makro 'Lang' fehlgeschlagen: " + std::string(500, 'x') + " ...",
  };
  EXPECT_EQ(log.lines, expected);
}

// All macro runs of one command share its time: once it is spent, the
// rest are skipped, each with its own error, the command once in the log.
TEST(MacroRunTest, OneCommandSharesOneTimeForAllItsRuns) {
  const auto oldRun = pile::macros::SetTimeLimit(std::chrono::milliseconds(100));
  const auto oldCommand = pile::macros::SetCommandTimeLimit(std::chrono::milliseconds(150));
  LogCapture log;
  Session s;
  {
    const pile::macros::CommandBudget command;
    // Loaded within the command: its time counts for both alike (the
    // document's time would otherwise end first).
    s.Add("function Schleife() while true do end end function Klein() return 3 end");
    const pile::macros::CommandBudget inner;  // nested: the outer one counts
    EXPECT_EQ(MACRORUN_Execute(s.h, "Schleife"), 0.0);
    EXPECT_EQ(s.Error(), "Makro 'Schleife' abgebrochen: Zeitüberschreitung im Makro (Grenze 0.1 s)");
    EXPECT_EQ(MACRORUN_Execute(s.h, "Schleife"), 0.0);
    EXPECT_EQ(s.Error(), "Makro 'Schleife' abgebrochen: Zeit für Makros dieses Befehls aufgebraucht (Grenze 0.15 s)");
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(MACRORUN_Execute(s.h, "Klein"), 0.0);
      EXPECT_EQ(s.Error(), "Makro 'Klein' übersprungen: Zeit für Makros dieses Befehls aufgebraucht (Grenze 0.15 s)");
    }
    MACRORUN_AddMacro(s.h, "function Neu() return 4 end");
    EXPECT_EQ(s.Error(), "Makro 'Dokumentmakro' übersprungen: Zeit für Makros dieses Befehls aufgebraucht (Grenze 0.15 s)");
  }
  const std::vector<std::string> expected = {
      "Makro 'Schleife' abgebrochen: Zeitüberschreitung im Makro (Grenze 0.1 s)",
      "Makro 'Schleife' abgebrochen: Zeit für Makros dieses Befehls aufgebraucht (Grenze 0.15 s)",
      "Weitere Makros dieses Befehls übersprungen: Zeit für Makros dieses Befehls aufgebraucht (Grenze 0.15 s)",
  };
  EXPECT_EQ(log.lines, expected);
  // Outside a command, and in the next one, runs go on (of a document whose
  // macros have time left).
  Session other;
  other.Add("function Klein() return 3 end");
  EXPECT_EQ(MACRORUN_Execute(other.h, "Klein"), 3.0);
  {
    const pile::macros::CommandBudget next;
    EXPECT_EQ(MACRORUN_Execute(other.h, "Klein"), 3.0);
  }
  // A command with no time left skips at once.
  pile::macros::SetCommandTimeLimit(std::chrono::milliseconds(0));
  {
    const pile::macros::CommandBudget spent;
    EXPECT_EQ(MACRORUN_Execute(other.h, "Klein"), 0.0);
    EXPECT_EQ(other.Error(), "Makro 'Klein' übersprungen: Zeit für Makros dieses Befehls aufgebraucht (Grenze 0 s)");
  }
  pile::macros::SetCommandTimeLimit(oldCommand);
  pile::macros::SetTimeLimit(oldRun);
}

// The runs of one document's macros share one command's time, however
// many commands follow: once they have spent it, they are skipped for the
// rest of the session (through a reload of the macros too), the log
// saying so once; another document's macros run.
TEST(MacroRunTest, ADocumentsMacrosShareOneCommandsTimeAcrossCommands) {
  const auto oldRun = pile::macros::SetTimeLimit(std::chrono::milliseconds(100));
  const auto oldCommand = pile::macros::SetCommandTimeLimit(std::chrono::milliseconds(150));
  LogCapture log;
  const char* kMacros = "function Schleife() while true do end end function Klein() return 3 end";
  Session s;
  s.Add(kMacros);
  {
    const pile::macros::CommandBudget opening;
    EXPECT_EQ(MACRORUN_Execute(s.h, "Schleife"), 0.0);
    EXPECT_EQ(s.Error(), "Makro 'Schleife' abgebrochen: Zeitüberschreitung im Makro (Grenze 0.1 s)");
  }
  {
    const pile::macros::CommandBudget calculation;
    EXPECT_EQ(MACRORUN_Execute(s.h, "Schleife"), 0.0);
    EXPECT_EQ(s.Error(), "Makro 'Schleife' abgebrochen: Zeit für Makros dieses Dokuments aufgebraucht (Grenze 0.15 s)");
  }
  const std::string skipped = "übersprungen: Zeit für Makros dieses Dokuments aufgebraucht (Grenze 0.15 s)";
  for (int command = 0; command < 3; ++command) {
    const pile::macros::CommandBudget next;
    EXPECT_EQ(MACRORUN_Execute(s.h, "Klein"), 0.0);
    EXPECT_EQ(s.Error(), "Makro 'Klein' " + skipped);
  }
  MACRORUN_ClearSession(s.h);
  s.Add(kMacros);
  EXPECT_EQ(s.Error(), "Makro 'Dokumentmakro' " + skipped);
  EXPECT_EQ(MACRORUN_Execute(s.h, "Klein"), 0.0);
  const std::vector<std::string> expected = {
      "Makro 'Schleife' abgebrochen: Zeitüberschreitung im Makro (Grenze 0.1 s)",
      "Makro 'Schleife' abgebrochen: Zeit für Makros dieses Dokuments aufgebraucht (Grenze 0.15 s)",
      "Weitere Makros dieses Dokuments " + skipped,
  };
  EXPECT_EQ(log.lines, expected);
  Session other;
  other.Add(kMacros);
  EXPECT_EQ(MACRORUN_Execute(other.h, "Klein"), 3.0);
  pile::macros::SetCommandTimeLimit(oldCommand);
  pile::macros::SetTimeLimit(oldRun);
}

// A macro refused at load says which and why in the log; its error stays
// for the editor.
TEST(MacroRunTest, MacrosThatDoNotLoadSayWhichAndWhy) {
  const auto old = pile::macros::SetTimeLimit(std::chrono::milliseconds(100));
  LogCapture log;
  Session s;
  s.Add("\x1bLuaT");
  EXPECT_EQ(s.Error(), "vorübersetzter Code (Bytecode) ist in Makros nicht erlaubt");
  s.Add("setmetatable({}, {__gc = function() end})");
  EXPECT_NE(s.Error().find("Finalisierer (__gc)"), std::string::npos) << s.Error();
  s.Add("function Fehlt(");
  int line = 0;
  EXPECT_FALSE(s.Error(&line).empty());
  EXPECT_EQ(line, 1);
  s.Add("while true do end");  // a stop is logged once, as a stop
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(log.lines[0], "Makro 'Dokumentmakro' nicht geladen: vorübersetzter Code (Bytecode) ist in Makros nicht erlaubt");
  EXPECT_EQ(log.lines[1], "Makro 'Dokumentmakro' nicht geladen: Dokumentmakro:1: Finalisierer (__gc) sind in Makros nicht erlaubt");
  EXPECT_EQ(log.lines[2].rfind("Makro 'Dokumentmakro' nicht geladen: Dokumentmakro:1: ", 0), 0u) << log.lines[2];
  EXPECT_EQ(log.lines[3].rfind("Makro 'Dokumentmakro' abgebrochen: Zeitüberschreitung", 0), 0u) << log.lines[3];
  // A file names itself.
  const auto file = pile::test::WriteFile(pile::test::TempBase() / "VBScriptUSER.bas", "\x1bLua");
  MACRORUN_LoadMacroFile(s.h, file.string());
  EXPECT_EQ(log.lines.back(), "Makro 'VBScriptUSER.bas' nicht geladen: vorübersetzter Code (Bytecode) ist in Makros nicht erlaubt");
  pile::macros::SetTimeLimit(old);
}

// print and warn write into the log, marked as the macro's, one line each;
// line breaks cannot make lines of their own.
TEST(MacroRunTest, PrintAndWarnGoToTheLogMarkedAsTheMacros) {
  LogCapture log;
  Session s;
  s.Add("function Zeige(x) print('Wert', x, nil) print('Moment max\\nfalsch') warn('@on') warn('Achtung ', 'hier') "
        "print(string.rep('y', 2000)) return x end");
  EXPECT_EQ(MACRORUN_Execute(s.h, "Zeige( 4)"), 4.0);
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(log.lines[0], "Makro 'Zeige': Wert\t4\tnil");
  EXPECT_EQ(log.lines[1], "Makro 'Zeige': Moment max falsch");
  EXPECT_EQ(log.lines[2], "Makro 'Zeige' warnt: Achtung hier");
  EXPECT_EQ(log.lines[3], "Makro 'Zeige': " + std::string(500, 'y') + " ...");
  // The share is counted per run.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(MACRORUN_Execute(s.h, "Zeige( 1)"), 1.0);
  EXPECT_EQ(s.Error(), "");
}

TEST(MacroRunTest, EndedAndUnknownHandlesAreRefused) {
  const int before = pile::macros::LiveSessionCount();
  const MACRO_SESSION a = MACRORUN_StartSession();
  MACRORUN_AddMacro(a, "function f() return 1 end");
  EXPECT_EQ(MACRORUN_Execute(a, "f"), 1.0);
  MACRORUN_EndSession(a);
  EXPECT_EQ(pile::macros::LiveSessionCount(), before);
  // The slot is reused, the old handle stays dead.
  const MACRO_SESSION b = MACRORUN_StartSession();
  EXPECT_NE(a, b);
  MACRORUN_AddMacro(b, "function f() return 2 end");
  EXPECT_EQ(MACRORUN_Execute(a, "f"), 0.0);
  EXPECT_EQ(MACRORUN_GetLastError(a, nullptr, nullptr), "Ungültige Makrositzung");
  EXPECT_EQ(MACRORUN_Execute(b, "f"), 2.0);
  EXPECT_EQ(MACRORUN_Execute(0, "f"), 0.0);
  EXPECT_EQ(MACRORUN_Execute(0xFFFFFFFFFFFFull, "f"), 0.0);
  MACRORUN_EndSession(a);  // twice: nothing happens
  MACRORUN_EndSession(b);
  EXPECT_EQ(pile::macros::LiveSessionCount(), before);
}

TEST(MacroRunTest, ClearSessionDropsTheCode) {
  Session s;
  s.Add("function f() return 1 end");
  MACRORUN_ClearSession(s.h);
  EXPECT_EQ(MACRORUN_Execute(s.h, "f"), 0.0);
  EXPECT_EQ(s.Error(), "Funktion 'f' nicht gefunden");
}

TEST(MacroRunTest, MacroFilesMissingAreEmptyOldOnesAreReadAsWindows1252) {
  Session s;
  MACRORUN_LoadMacroFile(s.h, (pile::test::TempBase() / "fehlt.bas").string());
  EXPECT_EQ(s.Error(), "");
  const auto latin = pile::test::WriteFile(pile::test::TempBase() / "alt.bas",
                                           "function Einheit() return 0, \"kN/m\xb2 \xe4\" end\n");
  MACRORUN_LoadMacroFile(s.h, latin.string());
  EXPECT_EQ(s.Error(), "");
  MACRORUN_Execute(s.h, "Einheit");
  EXPECT_EQ(MACRORUN_GetStrResult(s.h), "kN/m² ä");
  // A script of the old language does not load; the message names the file.
  const auto vb = pile::test::WriteFile(pile::test::TempBase() / "VBScriptTEVO.bas",
                                        "Function F(a)\r\n  F = a * 2\r\nEnd Function\r\n");
  MACRORUN_LoadMacroFile(s.h, vb.string());
  int line = 0;
  EXPECT_NE(s.Error(&line).find("VBScriptTEVO.bas:"), std::string::npos) << s.Error();
  EXPECT_GE(line, 1);
}

TEST(MacroRunTest, EditMacroWithoutAWindowGivesTheTextBack) {
  Session s;
  EXPECT_EQ(MACRORUN_EditMacro(s.h, "function f() end", "Fehler", 1, 0), "function f() end");
  struct Cancelling : pile::macros::Editor {
    std::optional<std::string> Edit(const std::string&, const std::string&, int, int) override { return std::nullopt; }
  } cancel;
  auto* old = pile::macros::SetEditor(&cancel);
  EXPECT_EQ(MACRORUN_EditMacro(s.h, "x = 1", nullptr, -1, -1), "x = 1");
  pile::macros::SetEditor(old);
}

}  // namespace
