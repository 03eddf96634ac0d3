// Laying the report's tables out.
#include "platform/solver/ReportTable.h"

#include <algorithm>
#include <cmath>

#include "platform/rtfkit/RtfFit.h"
#include "platform/rtfkit/RtfFont.h"

namespace pile::solver {
namespace {

using rtf::ForEachWord;
using rtf::TextTwips;
constexpr double kSubstitute = rtf::kSubstituteFace;

// What a name's word needs at least before it is broken: a dozen letters.
double NameMinimum(int halfPoints) { return TextTwips("nnnnnnnnnnnn", halfPoints, false); }

struct Widths {
  std::vector<double> wide, need;  // the whole text on one line; the least without a forbidden break
  std::vector<double> word;        // the widest word
};

// `namesWhole`: a name's widest word needs its width too (else a dozen
// letters, the rest broken with a hyphen).
Widths Measure(std::string_view kinds, const std::vector<Row>& rows, bool header, int halfPoints, bool namesWhole) {
  const std::size_t columns = kinds.size();
  Widths w{std::vector<double>(columns, 0.0), std::vector<double>(columns, 0.0), std::vector<double>(columns, 0.0)};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const bool head = header && r == 0;
    for (std::size_t c = 0; c < columns && c < rows[r].size(); ++c) {
      const std::string& text = rows[r][c];
      const double whole = TextTwips(text, halfPoints, head);
      w.wide[c] = std::max(w.wide[c], whole);
      double word = 0;
      ForEachWord(text, [&](std::string_view x) { word = std::max(word, TextTwips(x, halfPoints, head)); });
      w.word[c] = std::max(w.word[c], word);
      double need = word;
      if (!head && kinds[c] == 'r') need = whole;
      if (!head && kinds[c] == 'n' && !namesWhole) need = std::min(word, NameMinimum(halfPoints));
      w.need[c] = std::max(w.need[c], need);
    }
  }
  return w;
}

// What the columns need at least, with their cells' gaps.
double Needed(const Widths& w, const std::vector<std::size_t>& columns) {
  double s = 0;
  for (std::size_t c : columns) s += w.need[c] + kCellExtra;
  return s;
}

bool Fits(const Widths& w, const std::vector<std::size_t>& columns) {
  return Needed(w, columns) <= kTextWidth;
}

// The room the columns leave, given to the names' columns (in proportion
// to what they lack) up to their widest words: fewer of their words break.
void WidenNames(Widths& w, std::string_view kinds, const std::vector<std::size_t>& columns) {
  double lack = 0;
  for (std::size_t c : columns)
    if (kinds[c] == 'n') lack += w.word[c] - w.need[c];
  const double room = kTextWidth - Needed(w, columns);
  if (!(lack > 0) || !(room > 0)) return;
  const double share = std::min(1.0, room / lack);
  for (std::size_t c : columns)
    if (kinds[c] == 'n') w.need[c] += (w.word[c] - w.need[c]) * share;
}

// The right edges of `columns` that fit: each column gets the width of its
// widest text (with the room a substitute face takes) where all fit; else
// what it needs at least (with that room where it can) and the rest in
// proportion to what it would take more.
std::vector<int> Rights(const Widths& w, const std::vector<std::size_t>& columns) {
  std::vector<double> wide, sub, tight;
  for (std::size_t c : columns) {
    wide.push_back(w.wide[c] * kSubstitute + kCellExtra);
    sub.push_back(w.need[c] * kSubstitute + kCellExtra);
    tight.push_back(w.need[c] + kCellExtra);
  }
  const auto sum = [](const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
  };
  const double total = kTextWidth;
  const auto between = [&](const std::vector<double>& lo, const std::vector<double>& hi) {
    const double sumLo = sum(lo), sumHi = sum(hi);
    std::vector<double> out(lo.size());
    for (std::size_t i = 0; i < lo.size(); ++i)
      out[i] = sumHi > sumLo ? lo[i] + (hi[i] - lo[i]) * (total - sumLo) / (sumHi - sumLo) : lo[i];
    return out;
  };
  std::vector<double> width(columns.size());
  if (sum(wide) <= total) {
    for (std::size_t i = 0; i < wide.size(); ++i) width[i] = wide[i] * total / sum(wide);
  } else if (sum(sub) <= total) {
    width = between(sub, wide);
  } else {
    width = between(tight, sub);
  }
  std::vector<int> rights(columns.size());
  double x = 0;
  for (std::size_t i = 0; i < width.size(); ++i) {
    x += width[i];
    rights[i] = i + 1 == width.size() ? kTextWidth : static_cast<int>(std::floor(x));
  }
  return rights;
}

// The columns shared out among tables that each fit, the first column
// leading each; empty when a column does not fit beside it.
std::vector<std::vector<std::size_t>> Shared(const Widths& w, std::size_t columns) {
  std::vector<std::vector<std::size_t>> parts;
  std::vector<std::size_t> part = {0};
  for (std::size_t c = 1; c < columns; ++c) {
    part.push_back(c);
    if (Fits(w, part)) continue;
    part.pop_back();
    if (part.size() > 1) parts.push_back(part);
    part = {0, c};
    if (!Fits(w, part)) return {};
  }
  parts.push_back(part);
  return parts;
}

}  // namespace

TableLayout LayOutTable(std::string_view kinds, const std::vector<Row>& rows, bool header) {
  const std::size_t columns = kinds.size();
  std::vector<std::size_t> all(columns);
  for (std::size_t c = 0; c < columns; ++c) all[c] = c;
  TableLayout out;
  if (columns == 0) return out;
  // Nothing broken while it can be helped: the whole table at the report's
  // size or, step by step, down to 7 pt; then its columns shared out among
  // tables, each led by the first, at the largest size that lets every
  // column stand beside it. Only where even that leaves a name's word too
  // wide, the same again with the names broken where they must.
  for (const bool namesWhole : {true, false}) {
    for (int hp = kTableHalfPoints; hp >= kSmallestTableHalfPoints; --hp) {
      Widths w = Measure(kinds, rows, header, hp, namesWhole);
      if (!Fits(w, all)) continue;
      WidenNames(w, kinds, all);
      out.halfPoints = hp;
      out.parts.push_back(TablePart{all, Rights(w, all)});
      return out;
    }
    for (int hp = kTableHalfPoints; hp >= kSmallestTableHalfPoints; --hp) {
      const Widths w = Measure(kinds, rows, header, hp, namesWhole);
      const std::vector<std::vector<std::size_t>> parts = Shared(w, columns);
      if (parts.empty()) continue;
      out.halfPoints = hp;
      for (const std::vector<std::size_t>& p : parts) {
        Widths own = w;
        WidenNames(own, kinds, p);
        out.parts.push_back(TablePart{p, Rights(own, p)});
      }
      return out;
    }
  }
  // A column wider than the text by itself: the writer's fault, which the
  // report's tests catch. It still stays within the text.
  const Widths w = Measure(kinds, rows, header, kSmallestTableHalfPoints, false);
  out.halfPoints = kSmallestTableHalfPoints;
  std::vector<double> need(columns);
  for (std::size_t c = 0; c < columns; ++c) need[c] = w.need[c] + kCellExtra;
  const double total = Needed(w, all);
  TablePart part{all, {}};
  double x = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    x += need[c] * kTextWidth / total;
    part.rights.push_back(c + 1 == columns ? kTextWidth : static_cast<int>(std::floor(x)));
  }
  out.parts.push_back(part);
  return out;
}

std::vector<std::string> CellLines(std::string_view text, double room, int halfPoints, bool bold, char kind,
                                   bool header) {
  if (kind == 'r' && !header) return {std::string(text)};
  std::vector<std::string> lines;
  std::string line;
  const auto fits = [&](std::string_view s) { return TextTwips(s, halfPoints, bold) <= room; };
  ForEachWord(text, [&](std::string_view word) {
    const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (line.empty() && word.empty()) return;
    if (fits(joined)) {
      line = joined;
      return;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
    // Only a name's word is broken, with a hyphen, where it does not fit.
    if (kind == 'n' && !header) word = rtf::HyphenatePieces(word, room, halfPoints, bold, lines);
    line = word;
  });
  lines.push_back(std::move(line));
  return lines;
}

}  // namespace pile::solver
