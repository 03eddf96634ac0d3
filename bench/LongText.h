// Long text for the benchmarks of what lays reports out: a table row whose
// cell holds a long word or many words, and the cost per MB in which
// linear time shows as a figure that stays the same from size to size.
#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A report (`head` and its font table) whose table row holds a label and,
// in a cell 5 cm wide, `bytes` characters of one word or (`spaced`) of
// words of seven letters.
inline std::string LongCell(std::string_view head, std::size_t bytes, bool spaced) {
  std::string rtf = std::string(head) + "\\pard Vorher\\par\r\n"
                    "\\trowd\\trgaph70\\trleft0\\cellx2000\\cellx4835\\pard\\intbl Beschreibung:\\cell ";
  rtf.reserve(rtf.size() + bytes + 64);
  for (std::size_t i = 0; i < bytes; ++i) rtf += spaced && i % 8 == 7 ? ' ' : 'x';
  return rtf + "\\cell\\row\r\n\\pard Ende\\par\r\n}";
}

inline void PerMegabyte(benchmark::State& state, std::size_t bytes) {
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["s_per_MB"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
