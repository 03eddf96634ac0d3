// The read-back check of a printed report.
#include "apps/printcheck/PrintCheck.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <regex>

#include "platform/rtfkit/RtfCharsets.h"

namespace printcheck {
namespace {

// ---- the PDF's words ---------------------------------------------------------

std::string Unescape(std::string_view s) {
  // One pass over the input, so decoded text is not decoded again: "&amp;lt;" gives "&lt;",
  // because the scan goes on behind the entity it has just replaced.
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
    bool done = false;
    for (const auto& [name, c] : kEntities)
      if (s.substr(i, name.size()) == name) {
        out += c;
        // One less than the entity's length, since the loop's own ++i takes the last step.
        i += name.size() - 1;
        done = true;
        break;
      }
    // An ampersand that begins none of the five names stays as text, so a numeric reference such
    // as "&#160;" passes through unchanged.
    if (!done) out += '&';
  }
  return out;
}

// The leading space and the `="` in the search make it match a whole attribute name, not the tail
// of a longer one. An absent attribute reads as 0.
double Attribute(std::string_view tag, std::string_view name) {
  const std::size_t at = tag.find(std::string(" ") + std::string(name) + "=\"");
  if (at == std::string_view::npos) return 0;
  // The 3 skips the space, the equals sign and the opening quote; strtod then stops by itself at
  // the closing quote. For ` xMin="56.7"` the number starts at offset 4 + 3 = 7.
  return std::strtod(std::string(tag.substr(at + name.size() + 3, 32)).c_str(), nullptr);
}

// ---- the report's words ------------------------------------------------------

// One UTF-8 character at `i` and its length.
char32_t Next(std::string_view s, std::size_t i, int& n) {
  const auto b = static_cast<unsigned char>(s[i]);
  n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  // A character cut off by the end of the string is taken as a single byte, so the loop below
  // stays inside `s` and a caller that advances by `n` never passes the end.
  if (i + static_cast<std::size_t>(n) > s.size()) n = 1;
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. C2 A0 gives 2, then 2 << 6 | 0x20 = 0xA0.
  char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
  for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
  return c;
}

// Cuts running text into tokens. The word being built survives from one Text call to the next, so
// a word whose letters lie in several runs becomes one token; the last word reaches the vector
// only through End or Segment. The vector is held by reference and must outlive the writer.
class TokenWriter {
 public:
  explicit TokenWriter(std::vector<Token>& out) : out_(out) {}
  void Segment() {
    // Ends the pending word before the number goes up, so that it still carries the segment it was
    // written in.
    End();
    ++segment_;
    glue_ = false;
  }
  void Text(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
      int n = 1;
      const char32_t c = Next(s, i, n);
      const std::string_view piece = s.substr(i, static_cast<std::size_t>(n));
      i += static_cast<std::size_t>(n);
      // An ordinary blank also cancels a no-break space before it, since the line may then break
      // there.
      if (c == U' ' || c == U'\t' || c == 0x2028 || c == U'\n' || c == U'\r') {
        End();
        glue_ = false;
      } else if (c == 0x00A0 || c == 0x202F) {
        // End comes first because it clears glue_ when it writes a word. "5", no-break space, "kN"
        // gives "5" unglued and "kN" glued.
        End();
        glue_ = true;
      } else if (c == 0x200B || c == 0x2060 || c == 0xFEFF || c == 0x00AD) {
        // Break chances and joiners of no width: not on the paper.
      } else {
        word_ += piece;
      }
    }
  }
  void End() {
    // Returning early leaves glue_ set, so the mark waits for the next word that really has
    // letters.
    if (word_.empty()) return;
    out_.push_back(Token{std::move(word_), segment_, glue_});
    word_.clear();
    glue_ = false;
  }

 private:
  std::vector<Token>& out_;
  std::string word_;
  int segment_ = 0;
  bool glue_ = false;
};

// A paragraph's words; Symbol text prints as its Greek letters.
void Paragraph(const rtf::Document& doc, const rtf::Paragraph& p, TokenWriter& w) {
  w.Segment();
  for (const rtf::Run& r : p.runs) {
    // A skipped run does not end the word, so the letters before and after it join into one token.
    if (r.object >= 0 || r.format.hidden) continue;
    if (!doc.IsSymbolFont(r.format.font)) {
      w.Text(r.text);
      continue;
    }
    std::string shown;
    for (std::size_t i = 0; i < r.text.size();) {
      char32_t c = 0;
      std::size_t n = rtf::DecodeUtf8(std::string_view(r.text).substr(i), &c);
      // A byte that does not decode is taken by its own value with length 1, which keeps the loop
      // moving.
      if (n == 0) c = static_cast<unsigned char>(r.text[i]), n = 1;
      i += n;
      rtf::AppendUtf8(shown, c <= 0xFF ? rtf::SymbolToUnicode(static_cast<unsigned char>(c)) : c);
    }
    w.Text(shown);
  }
  // Tokens reads the vector's size right after this call to find where a row ends, so the last
  // word must be in it by then.
  w.End();
}

// ---- matching ----------------------------------------------------------------

bool SameLine(const Box& a, const Box& b) {
  // `a` must be the earlier piece. The two share a line when they overlap by more than half the
  // lower height and `b` starts no more than half a point before `a` ends. Heights 100 to 110 and
  // 106 to 112 overlap by 4, more than 3, so a small raised or lowered piece still counts.
  if (a.page != b.page) return false;
  const double overlap = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return overlap > 0.5 * std::min(a.y1 - a.y0, b.y1 - b.y0) && b.x0 >= a.x1 - 0.5;
}

// Returns a view into the caller's text: "(12.5)," becomes "12.5", and a token of nothing but such
// marks becomes empty.
std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == '(' || t.front() == '[')) t.remove_prefix(1);
  while (!t.empty() && std::string_view(")],.;:").find(t.back()) != std::string_view::npos) t.remove_suffix(1);
  return t;
}

// Where the report's text area lies on the paper, in points.
struct Area {
  double left, right, top, bottom, width, height;
};

Area TextArea(const rtf::Document& doc) {
  // As the print loop sets a page without page words: A4, 2 cm margins.
  const rtf::Page& p = doc.page;
  double w = p.paperWidth.value_or(11906), h = p.paperHeight.value_or(16838);
  // Swaps only when the width is still the shorter side, so a landscape page already stored with
  // its long side as width is not turned back.
  if (p.landscape && w < h) std::swap(w, h);
  const double l = p.marginLeft.value_or(1134), r = p.marginRight.value_or(1134);
  const double t = p.marginTop.value_or(1134), b = p.marginBottom.value_or(1134);
  // The document measures in twips, 20 to a point, and y runs downwards from the top edge. The
  // default left margin is 1134 / 20 = 56.7 and the default bottom (16838 - 1134) / 20 = 785.2.
  return Area{l / 20, (w - r) / 20, t / 20, (h - b) / 20, w / 20, h / 20};
}

// Where a token of the report was found on the paper.
struct Found {
  // Grows in step with `hyphen`, so one index means the same piece in both.
  std::vector<Box> pieces;
  std::vector<bool> hyphen;  // the piece ends with a hyphen the report does not have
  // Set only by the piece that completes the token; one given up halfway keeps its pieces but
  // counts as missing.
  bool whole = false;
};

}  // namespace

bool ParseBbox(std::string_view x, PdfText& out) {
  out = {};
  std::size_t at = 0;
  for (;;) {
    const std::size_t page = x.find("<page ", at), word = x.find("<word ", at);
    if (page == std::string_view::npos && word == std::string_view::npos) break;
    // npos is the largest value, so a tag that no longer occurs loses this comparison. Each word
    // gets the number of the last page tag before it, counted from 1.
    if (page < word) {
      ++out.pages;
      at = page + 6;
      continue;
    }
    const std::size_t close = x.find('>', word), end = x.find("</word>", word);
    // A word cut off at the end stops the reading, but the words before it are kept.
    if (close == std::string_view::npos || end == std::string_view::npos || end < close) break;
    const std::string_view tag = x.substr(word, close - word);
    out.words.push_back(PdfWord{Box{out.pages, Attribute(tag, "xMin"), Attribute(tag, "yMin"), Attribute(tag, "xMax"),
                                    Attribute(tag, "yMax")},
                                Unescape(x.substr(close + 1, end - close - 1))});
    at = end + 7;
  }
  return out.pages > 0;
}

std::vector<Token> Tokens(const rtf::Document& doc) {
  std::vector<Token> out;
  TokenWriter w(out);
  // The header rows of the table being read: the rows it starts with that
  // are marked as such.
  int repeatFrom = 0, repeatTo = 0;
  bool inTable = false, inHeader = false;
  for (const rtf::Block& b : doc.body) {
    if (const auto* p = std::get_if<rtf::Paragraph>(&b)) {
      inTable = false;
      Paragraph(doc, *p, w);
      continue;
    }
    const rtf::Row& row = std::get<rtf::Row>(b);
    const bool header =
        std::any_of(row.words.begin(), row.words.end(), [](const rtf::Word& x) { return x.name == "trhdr"; });
    // Only a paragraph between them separates two tables; rows that follow each other directly
    // count as one.
    if (!inTable) {
      repeatFrom = repeatTo = static_cast<int>(out.size());
      inHeader = true;
    }
    inTable = true;
    // Once a row without the mark has come, later marked rows are ordinary rows.
    inHeader = inHeader && header;
    const std::size_t first = out.size();
    for (const rtf::Cell& c : row.cells)
      for (const rtf::Paragraph& p : c.paragraphs) Paragraph(doc, p, w);
    if (inHeader) repeatTo = static_cast<int>(out.size());
    for (std::size_t i = first; i < out.size(); ++i) {
      out[i].repeatFrom = repeatFrom;
      // Header rows get an empty range, so they never start a repeat of themselves. With header
      // tokens 10 to 12, the rows below carry 10 and 13; without a header both ends are equal.
      out[i].repeatTo = inHeader ? repeatFrom : repeatTo;
    }
  }
  return out;
}

// Accepts a sign, also the UTF-8 minus E2 88 92, digit groups joined by points or commas, and a
// percent or degree sign at the end. "-1.234,5" and "(12%)" pass, "3/4" does not.
bool IsNumber(std::string_view t) {
  static const std::regex kNumber(R"(^[-+]?(\xE2\x88\x92)?[0-9]+([.,][0-9]+)*(%|\xC2\xB0)?$)");
  const std::string s(Trimmed(t));
  return std::regex_match(s, kNumber);
}

bool IsUnit(std::string_view t) {
  static const std::vector<std::string_view> kUnits = {
      "m",     "cm",    "mm",     "kN",     "kN/m",  "kN/m²", "kN/m³", "kNm",    "kNm/m",  "kNm²/m", "N/mm²", "MN/m²",
      "cm²",   "cm³",   "cm⁴",    "cm²/m",  "cm³/m", "cm⁴/m", "kg/m",  "kg/m²",  "kg/m³",  "mrad",   "rad",   "°",
      "%",     "m²",    "m³",     "kN/m2",  "kN/m3", "t/m³",  "MN",    "MNm",    "kNm²",   "1/m"};
  // Brackets go first, so "[kN/m²]" is found as "kN/m²"; the comparison itself is exact and
  // case-sensitive.
  const std::string_view s = Trimmed(t);
  return std::find(kUnits.begin(), kUnits.end(), s) != kUnits.end();
}

const char* KindName(Kind k) {
  switch (k) {
    case Kind::BrokenWord: return "Wort getrennt";
    case Kind::BrokenNumber: return "Zahl oder Einheit getrennt";
    case Kind::NameBreak: return "Name mit Trennstrich";
    case Kind::Outside: return "außerhalb des Satzspiegels";
    case Kind::Missing: return "fehlt";
    case Kind::Unmatched: return "nicht im Bericht";
  }
  return "";
}

int Result::Count(Kind k) const {
  return static_cast<int>(std::count_if(problems.begin(), problems.end(), [&](const Problem& p) { return p.kind == k; }));
}

bool Result::Clean() const {
  // Breaks at a hyphen inside a name are tolerated; any other kind makes the result unclean.
  return std::all_of(problems.begin(), problems.end(), [](const Problem& p) { return p.kind == Kind::NameBreak; });
}

Result Check(const rtf::Document& doc, const PdfText& pdf, const std::vector<std::string>& names) {
  Result res;
  res.pages = pdf.pages;
  const Area area = TextArea(doc);
  constexpr double kTolerance = 0.5;  // points: a glyph's ink may reach a little past its advance
  const std::vector<Token> tokens = Tokens(doc);
  std::vector<Found> found(tokens.size());
  // How far ahead a word that does not follow is looked for: what a
  // renderer draws in another order (a table's cells, a picture's caption)
  // is found again without losing the thread.
  constexpr std::size_t kLookAhead = 400;
  // True when either text begins with the other, so it fits both a piece of a token and a word
  // that runs over several tokens.
  const auto prefixOf = [](std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    return a.substr(0, n) == b.substr(0, n);
  };
  // The reading position in the report: the current token and how many of its bytes are already
  // found. `ti` only moves forward.
  std::size_t ti = 0, off = 0;
  // A header row drawn again where its table goes on: the next of its
  // tokens, and where they end.
  std::size_t repeatAt = 0, repeatEnd = 0, repeatOff = 0;
  std::vector<const PdfWord*> body;
  for (const PdfWord& w : pdf.words) {
    const Box& b = w.box;
    // Words wholly above or below the text area are exempt from its vertical limits, but not from
    // the side margins or the paper's edges.
    const bool decoration = b.y1 <= area.top + 1 || b.y0 >= area.bottom - 1;
    const bool outsideX = b.x0 < area.left - kTolerance || b.x1 > area.right + kTolerance;
    const bool outsideY = !decoration && (b.y0 < area.top - kTolerance || b.y1 > area.bottom + kTolerance);
    if (outsideX || outsideY || b.x0 < 0 || b.x1 > area.width || b.y0 < 0 || b.y1 > area.height)
      res.problems.push_back({Kind::Outside, b.page, w.text});
    if (!decoration) body.push_back(&w);  // not the running header and footer
  }
  res.words = static_cast<int>(body.size());
  for (std::size_t wi = 0; wi < body.size(); ++wi) {
    const Box& b = body[wi]->box;
    std::string_view s = body[wi]->text;
    // A printed word may cover several tokens and a token several printed words: `s` shrinks in
    // the first case, `off` grows in the second.
    while (!s.empty()) {
      // Words of a repeated header are used up without an entry in `found`, so only its first
      // printing is judged.
      if (repeatAt < repeatEnd) {
        const std::string_view t = std::string_view(tokens[repeatAt].text).substr(repeatOff);
        if (s.substr(0, t.size()) == t) {
          s.remove_prefix(t.size());
          ++repeatAt;
          repeatOff = 0;
          continue;
        }
        if (t.substr(0, s.size()) == s) {  // a piece of it
          repeatOff += s.size();
          break;
        }
        repeatAt = repeatEnd;  // the header was shorter than thought: back to the text
      }
      if (ti >= tokens.size()) {
        res.problems.push_back({Kind::Unmatched, b.page, std::string(s)});
        break;
      }
      const std::string_view rest = std::string_view(tokens[ti].text).substr(off);
      Found& f = found[ti];
      if (s.substr(0, rest.size()) == rest) {
        f.pieces.push_back(b);
        f.hyphen.push_back(false);
        f.whole = true;
        s.remove_prefix(rest.size());
        ++ti;
        off = 0;
        continue;
      }
      // For "Stahlbeton" printed as "Stahl" and "beton", the first piece sets `off` to 5 and the
      // second completes the token in the branch above.
      if (rest.substr(0, s.size()) == s) {
        f.pieces.push_back(b);
        f.hyphen.push_back(false);
        off += s.size();
        break;
      }
      // A hyphen the report itself has was already matched above, so this one was added in print;
      // it is left out of `off`.
      if (s.size() > 1 && s.back() == '-' && rest.substr(0, s.size() - 1) == s.substr(0, s.size() - 1)) {
        f.pieces.push_back(b);
        f.hyphen.push_back(true);
        off += s.size() - 1;
        break;
      }
      // A new page of a table with header rows starts with them.
      const Token& at = tokens[ti];
      // Tried only at a token's start, after the running text failed to match. The agreement with
      // the first header token ensures that the next turn uses up some of `s`, so the loop cannot
      // stand still.
      if (off == 0 && at.repeatFrom < at.repeatTo && prefixOf(tokens[static_cast<std::size_t>(at.repeatFrom)].text, s)) {
        repeatAt = static_cast<std::size_t>(at.repeatFrom);
        repeatEnd = static_cast<std::size_t>(at.repeatTo);
        repeatOff = 0;
        continue;
      }
      // Not what follows: look ahead for the word, where the word after it
      // on the paper follows it in the report too (a short word alone
      // would be found anywhere).
      const std::string_view after = wi + 1 < body.size() ? std::string_view(body[wi + 1]->text) : std::string_view();
      // A token already begun is given up here and later reported as missing.
      std::size_t j = ti + (off > 0 ? 1 : 0);
      const std::size_t end = std::min(tokens.size(), ti + kLookAhead);
      for (; j < end; ++j) {
        if (!prefixOf(tokens[j].text, s)) continue;
        if (s.size() < tokens[j].text.size() || after.empty()) break;  // a piece of it
        // What remains of `s` must agree with the next token: for "5kN" found at "5", the next
        // must agree with "kN". With nothing left over, the next printed word decides instead.
        const std::string_view more = s.substr(tokens[j].text.size());
        if (!more.empty() ? j + 1 < tokens.size() && prefixOf(tokens[j + 1].text, more)
                          : j + 1 >= tokens.size() || prefixOf(tokens[j + 1].text, after))
          break;
      }
      // The position stays where it was, so one foreign word does not disturb the matching of the
      // next.
      if (j >= end) {
        res.problems.push_back({Kind::Unmatched, b.page, std::string(s)});
        break;
      }
      // The tokens jumped over are not visited again and end up as missing. The next turn matches
      // `s` at the new place.
      ti = j;
      off = 0;
    }
  }

  std::vector<std::string> nameWords;
  for (const std::string& n : names) {
    std::vector<Token> t;
    TokenWriter w(t);
    // The names go through the same splitting as the report, so a name of two words is known by
    // each of them.
    w.Text(n);
    w.End();
    for (Token& k : t) nameWords.push_back(std::move(k.text));
  }
  const auto isName = [&](const std::string& t) {
    return std::find(nameWords.begin(), nameWords.end(), t) != nameWords.end();
  };
  const auto numberLike = [](const std::string& t) { return IsNumber(t) || IsUnit(t); };

  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Found& f = found[i];
    const Token& t = tokens[i];
    if (f.pieces.empty() || !f.whole) {
      res.problems.push_back({Kind::Missing, f.pieces.empty() ? 0 : f.pieces.front().page, t.text});
      continue;
    }
    // Reports only the first break of a token, however many lines it is spread over.
    for (std::size_t k = 1; k < f.pieces.size(); ++k) {
      if (SameLine(f.pieces[k - 1], f.pieces[k])) continue;
      Kind kind = numberLike(t.text) ? Kind::BrokenNumber : Kind::BrokenWord;
      // Needs the added hyphen on the piece just before the break; a name split without one stays
      // a broken word.
      if (kind == Kind::BrokenWord && f.hyphen[k - 1] && isName(t.text)) kind = Kind::NameBreak;
      res.problems.push_back({kind, f.pieces[k].page, t.text});
      break;
    }
    // A unit on another line than its number (or words a no-break space
    // joins).
    if (i == 0) continue;
    const Token& before = tokens[i - 1];
    const Found& fb = found[i - 1];
    // Neighbours from different paragraphs or cells are not expected on one line.
    if (before.segment != t.segment || fb.pieces.empty()) continue;
    const bool joined = t.glued || (IsNumber(before.text) && IsUnit(t.text));
    if (joined && !SameLine(fb.pieces.back(), f.pieces.front()))
      res.problems.push_back({Kind::BrokenNumber, f.pieces.front().page, before.text + " " + t.text});
  }
  return res;
}

}  // namespace printcheck
