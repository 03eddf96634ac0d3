// Bounds of the work Lua's pattern matcher does on one text.
//
// The matcher tries the pattern at every start (once: find and match stop
// at the first match, gmatch and gsub go on after it). At one start it
// walks the pattern item by item; an item that repeats (a one-character
// class before '*', '+' or '-') or may be left out ('?') tries each length
// the text allows in turn, each with the rest of the pattern, until the
// rest matches. Its cost is in that backtracking, and that depends on the
// text: "%a+$" tries every length of a run of letters, which is short in
// words and as long as the text in one long word. Three bounds, the least
// taken (the third only when the others pass the limit):
// - by the pattern's shape alone: the ways its repeating items can share
//   the text, summed over the starts (a power of the text's length per
//   repeating item); cheap, and enough for short texts;
// - a pattern that never backtracks: when nothing after its first
//   repeating item can fail ("%a+", "%s+", "(%w+)%s*"), every start either
//   fails within the items before it or matches at the first length each
//   item takes, so the search is linear in the text;
// - on the text itself, item by item from the pattern's end: what the
//   rest of the pattern costs from each position of the text, whether it
//   matches there and where that match ends. A repeating item adds the
//   rest's cost at each length its run of characters allows, in the
//   matcher's order, up to the first length with which the rest matches
//   (the longest first for '*' and '+', the shortest first for '-'), so
//   that "^(.-)%s*$" costs what the matcher spends on it: linear in the
//   text, blanks or not. The starts are walked as the search walks them
//   (find and match up to the first match, gmatch and gsub on from the end
//   of each). Linear in the text per item. A balance or a back reference
//   (whose match this walk does not follow) counts as never matching, so
//   that every length and every start is counted.
#include "platform/macros/PatternCost.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace pile::macros {
namespace {

// The bound on the text walks it once per item of the pattern: not beyond
// this much work or memory.
constexpr double kMostWalkSteps = 5e7;
constexpr double kMostWalkItems = 4096;
constexpr std::size_t kMostWalkText = std::size_t{8} << 20;

// One item of a pattern, as the matcher reads it.
struct Item {
  enum Kind {
    Single,    // one character of the class
    Star,      // the class, as many as there are (then fewer)
    Plus,      // one of the class, then as Star
    Minus,     // the class, as few as will do
    Optional,  // one of the class or none
    Capture,   // '(', '()' or ')': no character, no choice
    Frontier,  // %f[set]: looks at two characters, takes none (the set as the class)
    Balance,   // %bxy: scans ahead to where the balance closes
    BackRef,   // %1..%9: compares as much as the capture holds
    End,       // '$' at the pattern's end: the text must end here
  };
  Kind kind = Single;
  std::size_t begin = 0, end = 0;  // the class in the pattern (Single to Optional)
  double weight = 1;               // the bytes the matcher reads to test one character

  bool Repeats() const { return kind == Star || kind == Plus || kind == Minus || kind == Optional; }
};

// The end of the set "[...]" that starts at `i`, read as the matcher reads
// it; npos for a set that never closes (the matcher stops there).
std::size_t SetEnd(std::string_view p, std::size_t i) {
  std::size_t j = i + 1;
  if (j < p.size() && p[j] == '^') ++j;
  do {
    if (j >= p.size()) return std::string_view::npos;
    if (p[j++] == '%' && j < p.size()) ++j;
  } while (j >= p.size() || p[j] != ']');
  return j + 1;
}

// Reads the pattern as the matcher does, handing each item to `visit`;
// true when a leading '^' anchors it. A malformed rest (where the matcher
// stops with an error) ends the items.
template <class Visit>
bool Read(std::string_view p, bool anchors, Visit&& visit) {
  std::size_t i = 0;
  const bool anchored = anchors && !p.empty() && p[0] == '^';
  if (anchored) i = 1;
  while (i < p.size()) {
    Item item;
    const char c = p[i];
    if (c == '(' || c == ')') {
      item.kind = Item::Capture;
      i += c == '(' && i + 1 < p.size() && p[i + 1] == ')' ? 2 : 1;
      visit(item);
      continue;
    }
    if (c == '$' && i + 1 == p.size()) {
      item.kind = Item::End;
      visit(item);
      break;
    }
    std::size_t end = i + 1;  // after the one-character class
    if (c == '%') {
      if (i + 1 >= p.size()) break;
      const char k = p[i + 1];
      if (k == 'b') {
        if (i + 3 >= p.size()) break;
        item.kind = Item::Balance;
        i += 4;
        visit(item);
        continue;
      }
      if (k >= '0' && k <= '9') {
        item.kind = Item::BackRef;
        i += 2;
        visit(item);
        continue;
      }
      if (k == 'f') {
        if (i + 2 >= p.size() || p[i + 2] != '[') break;
        const std::size_t setEnd = SetEnd(p, i + 2);
        if (setEnd == std::string_view::npos) break;
        item.kind = Item::Frontier;
        item.begin = i + 2;
        item.end = setEnd;
        item.weight = static_cast<double>(setEnd - i);
        i = setEnd;
        visit(item);
        continue;
      }
      end = i + 2;
    } else if (c == '[') {
      end = SetEnd(p, i);
      if (end == std::string_view::npos) break;
    }
    item.begin = i;
    item.end = end;
    item.weight = static_cast<double>(end - i);
    if (end < p.size()) {
      switch (p[end]) {
        case '*': item.kind = Item::Star; break;
        case '+': item.kind = Item::Plus; break;
        case '-': item.kind = Item::Minus; break;
        case '?': item.kind = Item::Optional; break;
        default: break;
      }
    }
    i = item.kind == Item::Single ? end : end + 1;
    visit(item);
  }
  return anchored;
}

// The characters of a class letter (%a, %d, ...; upper case: the others),
// with the C library's tests, as the matcher makes them.
std::bitset<256> ClassOf(unsigned char letter) {
  std::bitset<256> in;
  int (*test)(int) = nullptr;
  switch (std::tolower(letter)) {
    case 'a': test = [](int c) { return std::isalpha(c); }; break;
    case 'c': test = [](int c) { return std::iscntrl(c); }; break;
    case 'd': test = [](int c) { return std::isdigit(c); }; break;
    case 'g': test = [](int c) { return std::isgraph(c); }; break;
    case 'l': test = [](int c) { return std::islower(c); }; break;
    case 'p': test = [](int c) { return std::ispunct(c); }; break;
    case 's': test = [](int c) { return std::isspace(c); }; break;
    case 'u': test = [](int c) { return std::isupper(c); }; break;
    case 'w': test = [](int c) { return std::isalnum(c); }; break;
    case 'x': test = [](int c) { return std::isxdigit(c); }; break;
    default:
      in.set(letter);  // an escaped character stands for itself
      return in;
  }
  for (int c = 0; c < 256; ++c) in[static_cast<std::size_t>(c)] = test(c) != 0;
  if (std::isupper(letter)) in.flip();
  return in;
}

// The characters an item's class matches.
std::bitset<256> CharactersOf(std::string_view p, const Item& item) {
  std::bitset<256> in;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(p[k]); };
  const std::size_t i = item.begin;
  if (p[i] == '.') return in.set();
  if (p[i] == '%') return ClassOf(at(i + 1));
  if (p[i] != '[') {
    in.set(at(i));
    return in;
  }
  const std::size_t close = item.end - 1;
  std::size_t k = i;
  const bool negated = at(k + 1) == '^';
  if (negated) ++k;
  while (++k < close) {
    if (p[k] == '%') {
      ++k;
      in |= ClassOf(at(k));
    } else if (p[k + 1] == '-' && k + 2 < close) {
      for (unsigned c = at(k); c <= at(k + 2); ++c) in.set(c);
      k += 2;
    } else {
      in.set(at(k));
    }
  }
  if (negated) in.flip();
  return in;
}

// What the pattern's shape says: its items counted by kind.
struct Shape {
  bool anchored = false;
  double items = 0, repeats = 0, optionals = 0, scans = 0;
  // The bytes of all items, the widest class, and whether it never
  // backtracks (see LinearBound).
  double bytes = 0, widest = 1;
  bool linear = true;
  bool repeated = false;

  void Add(const Item& item) {
    ++items;
    repeats += item.kind == Item::Star || item.kind == Item::Plus || item.kind == Item::Minus ? 1 : 0;
    optionals += item.kind == Item::Optional ? 1 : 0;
    const bool scan = item.kind == Item::Balance || item.kind == Item::BackRef;
    scans += scan ? 1 : 0;
    const bool alwaysMatches = item.kind == Item::Capture || item.kind == Item::Star || item.kind == Item::Minus ||
                               item.kind == Item::Optional;
    linear = linear && !scan && (!repeated || alwaysMatches);
    repeated = repeated || item.Repeats();
    bytes += item.weight + 1;
    widest = std::max(widest, item.weight);
  }
};

// The bound by the shape alone: the paths through the pattern from one
// start are at most the ways its q repeating items can share the text,
// C(n + q, q) (times 2 per '?'); summed over every start, C(n + q + 1,
// q + 1). Each path compares at most every byte of the pattern and scans
// the text once per balance and back reference; a repeating item may
// count ahead over the text once per match beyond the lengths it tries.
double ShapeBound(const Shape& shape, double m, double n, double limit) {
  const double perPath = m + 1.0 + shape.scans * (n + 1.0);
  const double q = shape.repeats + (shape.anchored ? 0.0 : 1.0);
  double paths = 1.0;
  for (double i = 1; i <= q && paths <= limit; ++i) paths *= (n + i) / i;
  for (double i = 0; i < shape.optionals && paths <= limit; ++i) paths *= 2.0;
  return paths * perPath + shape.repeats * (n + 1.0) * m;
}

// The bound of a pattern that never backtracks, or infinity. After its
// first repeating item only captures and items that always match (with
// '*', '-' or '?') follow, and no balance or back reference scans the
// text: a start then fails within the items before the first repeating
// one or matches at the first length each item tries, costing at most the
// pattern's bytes plus the characters its match takes; the matches of
// gmatch and gsub do not overlap.
double LinearBound(const Shape& shape, double n) {
  if (!shape.linear) return std::numeric_limits<double>::infinity();
  return (n + 1) * (shape.bytes + 1) + n * shape.widest;
}

// The bound on the text. Item by item from the pattern's end, for each
// position i of the text: cost[i], what the rest of the pattern costs the
// matcher from i, and end[i], where the match it finds from i ends (kNone:
// none). Each item's sweep runs from the text's end, so the run of its
// class from i, the sum of the rest's costs over that run and the rest's
// first match on it grow one position per step. Counts saturate at the
// limit (plus one), which 32 bits hold.
double TextBound(std::string_view pattern, const std::vector<Item>& items, bool anchored, bool all,
                 std::string_view text, double limit) {
  constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  const std::size_t n = text.size();
  const std::uint64_t cap = static_cast<std::uint64_t>(limit) + 1;
  const auto add = [cap](std::uint64_t a, std::uint64_t b) { return std::min(cap, a + b); };
  // The pattern's end: one step, and a match ending where it starts.
  std::vector<std::uint32_t> cost(n + 1, 1), end(n + 1);
  for (std::size_t i = 0; i <= n; ++i) end[i] = static_cast<std::uint32_t>(i);
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    const bool classed = item->Repeats() || item->kind == Item::Single || item->kind == Item::Frontier;
    const std::bitset<256> in = classed ? CharactersOf(pattern, *item) : std::bitset<256>();
    const auto w = static_cast<std::uint64_t>(item->weight);
    std::uint64_t next = 0;         // the rest's cost one position on
    std::uint32_t nextEnd = kNone;  // and where its match ends
    // The rest over the class's run from here: the run's length, the sum
    // of the rest's costs over it and, once the rest matches on it, the
    // sum from its last match on and where that match ends.
    std::uint64_t run = 0, runSum = 0, foundSum = 0;
    std::uint32_t foundEnd = kNone;
    std::uint64_t star = 0, starNext = 0;  // a '*' of the class from here and one position on
    std::uint32_t starEnd = kNone, starNextEnd = kNone;
    std::uint64_t restMax = 0;  // the rest's highest cost from here on
    for (std::size_t i = n + 1; i-- > 0;) {
      const std::uint64_t rest = cost[i];
      const std::uint32_t restEnd = end[i];
      const bool matches = i < n && in[static_cast<unsigned char>(text[i])];
      if (matches) {
        ++run;
        runSum = add(rest, runSum);
        if (foundEnd == kNone && restEnd != kNone) foundSum = runSum, foundEnd = restEnd;
      } else {
        run = 0;
        runSum = foundSum = rest;
        foundEnd = restEnd;
      }
      starNext = star, starNextEnd = starEnd;
      // The run counted, then the rest at each length from the longest,
      // up to the first that matches.
      star = add(std::min(cap, (run + 1) * w), foundEnd != kNone ? foundSum : runSum);
      starEnd = foundEnd;
      restMax = std::max(restMax, rest);
      std::uint64_t here = w;
      std::uint32_t hereEnd = kNone;
      switch (item->kind) {
        case Item::Single:
          if (matches) here = add(here, next), hereEnd = nextEnd;
          break;
        case Item::Optional:  // with the character, then without
          if (matches && nextEnd != kNone) {
            here = add(here, next), hereEnd = nextEnd;
          } else {
            here = add(here, matches ? add(next, rest) : rest), hereEnd = restEnd;
          }
          break;
        case Item::Star:
          here = star, hereEnd = starEnd;
          break;
        case Item::Plus:  // one of the class, then a '*' of it
          if (matches) here = add(here, starNext), hereEnd = starNextEnd;
          break;
        case Item::Minus:  // the rest at each length from the shortest, the class tested between
          here = rest, hereEnd = restEnd;
          if (restEnd == kNone) {
            here = add(here, w);
            if (matches) here = add(here, cost[i + 1]), hereEnd = end[i + 1];
          }
          break;
        case Item::Capture:
          here = add(here, rest), hereEnd = restEnd;
          break;
        case Item::Frontier: {
          const unsigned char before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0;
          const unsigned char at = i < n ? static_cast<unsigned char>(text[i]) : 0;
          if (!in[before] && in[at]) here = add(here, rest), hereEnd = restEnd;
          break;
        }
        case Item::End:
          hereEnd = i == n ? static_cast<std::uint32_t>(n) : kNone;
          break;
        case Item::Balance:
        case Item::BackRef:
          here = add(add(here, n - i), restMax);
          break;
      }
      next = rest, nextEnd = restEnd;
      cost[i] = static_cast<std::uint32_t>(here);
      end[i] = hereEnd;
    }
  }
  // The starts as the search takes them: one when anchored; find and match
  // up to the first match; gmatch and gsub on from where each match ends
  // (an empty match where the last one ended is passed over).
  std::uint64_t total = 0;
  std::uint32_t last = kNone;
  for (std::size_t start = 0; total < cap;) {
    total = add(total, cost[start]);
    if (anchored) break;
    const std::uint32_t e = end[start];
    if (e != kNone && !all) break;
    if (e != kNone && e != last) {
      start = last = e;
    } else if (start < n) {
      ++start;
    } else {
      break;
    }
  }
  return static_cast<double>(total);
}

}  // namespace

double PatternSteps(std::string_view pattern, std::string_view text, bool anchors, bool all, double limit) {
  Shape shape;
  shape.anchored = Read(pattern, anchors, [&](const Item& item) { shape.Add(item); });
  const double n = static_cast<double>(text.size());
  double steps = std::min(ShapeBound(shape, static_cast<double>(pattern.size()), n, limit), LinearBound(shape, n));
  if (steps <= limit) return steps;
  // The walk over the text: within its own budget of time and memory, and
  // of counts that 32 bits hold.
  if (shape.items > kMostWalkItems || (shape.items + 1) * (n + 1) > kMostWalkSteps || text.size() > kMostWalkText ||
      limit >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return steps;
  try {
    std::vector<Item> items;
    items.reserve(static_cast<std::size_t>(shape.items));
    Read(pattern, anchors, [&](const Item& item) { items.push_back(item); });
    steps = std::min(steps, TextBound(pattern, items, shape.anchored, all, text, limit));
  } catch (const std::bad_alloc&) {
    // No room for the walk: the other bounds stand.
  }
  return steps;
}

}  // namespace pile::macros
