// What a search with a pattern can cost Lua's backtracking matcher on one
// text: an upper bound of its steps, found before the search runs, so that
// a search beyond its budget is refused before it starts (MacroRun).
#pragma once
#include <string_view>

namespace pile::macros {

// An upper bound of the steps string.find, match, gmatch or gsub take to
// search `text` with `pattern`: every test of a character against a class
// counts the class's bytes, every other step of the matcher one. `anchors`:
// a leading '^' anchors the search (not in gmatch, which reads it as a
// character). `all`: the search goes on after a match (gmatch, gsub).
// Counting stops soon after the bound passes `limit`; the value returned
// is then above it.
double PatternSteps(std::string_view pattern, std::string_view text, bool anchors, bool all, double limit);

}  // namespace pile::macros
