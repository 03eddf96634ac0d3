// RTF escaping and the extraction of a document's body.
#include "platform/solver/RtfText.h"

#include "platform/rtfkit/RtfEscape.h"
#include "platform/rtfkit/RtfTokenizer.h"

#include <cctype>
#include <cstdint>
#include <set>
#include <vector>

namespace pile::solver {
namespace {

const std::set<std::string>& FontWords() {
  static const std::set<std::string> k = {"f", "af"};
  return k;
}
const std::set<std::string>& ColorWords() {
  static const std::set<std::string> k = {"cf",      "cb",      "highlight", "chcbpat", "chcfpat", "cbpat",
                                          "cfpat",   "clcbpat", "clcfpat",   "brdrcf",  "trcbpat", "trcfpat",
                                          "ulc",     "clcbpatraw", "clcfpatraw"};
  return k;
}
// Destinations of the header that stay out of the body.
const std::set<std::string>& HeaderGroups() {
  static const std::set<std::string> k = {
      "fonttbl", "colortbl", "stylesheet", "info", "listtable", "listoverridetable", "rsidtbl", "generator",
      "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore", "filetbl", "revtbl", "mmathPr",
      "pgdsctbl", "defchp", "defpap", "userprops", "fchars", "lchars", "wgrffmtfilter", "pnseclvl",
      // the including document has its own page header, footer and numbers
      "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf"};
  return k;
}
// Document-level words that would override the including document's set-up.
const std::set<std::string>& HeaderWords() {
  static const std::set<std::string> k = {"rtf",   "ansi",  "mac",   "pc",    "pca",      "ansicpg",  "deff",
                                          "adeff", "deflang", "deflangfe", "adeflang", "paperw", "paperh", "margl",
                                          "margr", "margt", "margb", "landscape", "gutter", "viewkind", "viewscale",
                                          "stshfdbch", "stshfloch", "stshfhich", "stshfbi", "pgnstarts",
                                          "pgnstart", "pgnrestart", "pgncont", "titlepg"};
  return k;
}

using rtf::Token;

// A token as it stands in the text.
struct Piece {
  Token t;
  std::string_view raw;
};

std::string Renumbered(const Piece& p, int fontBase, int colorBase) {
  const Token& t = p.t;
  if (t.kind != Token::Word || !t.hasParam) return std::string(p.raw);
  const std::string word(t.word);
  int base = 0;
  if (FontWords().count(word)) base = fontBase;
  else if (ColorWords().count(word)) base = colorBase;
  else return std::string(p.raw);
  // Always end with a blank: the original delimiter may have been one.
  return "\\" + word + std::to_string(static_cast<long>(t.param) + base) + " ";
}

}  // namespace

std::string RtfEscape(std::string_view s) { return rtf::EscapeText(s); }

std::string ReportRtf(std::string_view s) {
  // The superscript signs and the ordinary ones they stand for.
  struct Super {
    std::string_view sign, plain;
    bool inFace;  // the report's face has the sign itself
  };
  static constexpr Super kSupers[] = {
      {"\u00B9", "1", true},  {"\u00B2", "2", true},  {"\u00B3", "3", true},  {"\u2070", "0", false},
      {"\u2074", "4", false}, {"\u2075", "5", false}, {"\u2076", "6", false}, {"\u2077", "7", false},
      {"\u2078", "8", false}, {"\u2079", "9", false}, {"\u207A", "+", false}, {"\u207B", "\u2212", false},
      {"\u207C", "=", false}, {"\u207D", "(", false}, {"\u207E", ")", false}};
  const auto superAt = [&](size_t i) -> const Super* {
    for (const Super& x : kSupers)
      if (s.substr(i, x.sign.size()) == x.sign) return &x;
    return nullptr;
  };
  std::string out;
  size_t plain = 0;  // start of the text not written yet
  for (size_t i = 0; i < s.size();) {
    // A run of superscript signs.
    size_t end = i;
    bool foreign = false;
    std::string run;
    while (end < s.size()) {
      const Super* x = superAt(end);
      if (!x) break;
      foreign = foreign || !x->inFace;
      run += x->plain;
      end += x->sign.size();
    }
    if (end == i) {
      ++i;
      continue;
    }
    if (foreign) {
      out += rtf::EscapeText(s.substr(plain, i - plain));
      out += "{\\super " + rtf::EscapeText(run) + "}";
      plain = end;
    }
    i = end;
  }
  out += rtf::EscapeText(s.substr(plain));
  return out;
}

bool ExtractRtf(std::string_view rtf, int fontBase, int colorBase, EmbeddedRtf& out) {
  out = {};
  size_t lead = 0;
  while (lead < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[lead]))) ++lead;
  rtf.remove_prefix(lead);
  if (rtf.substr(0, 5) != "{\\rtf") return false;
  rtf::Tokenizer tok(rtf);
  const auto next = [&](Piece& p) {
    p.t = tok.Next();
    p.raw = rtf.substr(p.t.begin, p.t.end - p.t.begin);
    return p.t.kind != Token::End;
  };
  Piece p;
  next(p);  // the document's opening brace
  int depth = 1;
  // A header group being skipped or taken apart: its depth and which table.
  int skipDepth = 0;
  enum { None, Fonts, Colors, Skip } mode = None;
  bool groupStart = false;  // the last token opened a group at depth 2
  std::vector<Piece> pendingOpen;
  bool rowKept = false;  // in a row's definition, which has its \trkeep
  while (depth > 0 && next(p)) {
    const Token& t = p.t;
    if (mode != None) {
      if (t.kind == Token::GroupOpen) ++depth;
      else if (t.kind == Token::GroupClose) --depth;
      if (depth < skipDepth) {
        mode = None;
        continue;
      }
      if (mode == Fonts) {
        // Inside the font table every token is copied, with \fN renumbered.
        out.fonts += Renumbered(p, fontBase, colorBase);
      } else if (mode == Colors) {
        if (t.kind == Token::Text || t.kind == Token::Word) out.colors += std::string(p.raw);
      }
      continue;
    }
    if (groupStart) {
      // The first word of a group at document level decides whether the
      // group belongs to the header.
      if (t.kind == Token::Symbol && t.word == "*") {
        pendingOpen.push_back(p);
        continue;
      }
      groupStart = false;
      if (t.kind == Token::Word && HeaderGroups().count(std::string(t.word))) {
        skipDepth = depth;
        mode = t.word == "fonttbl" ? Fonts : t.word == "colortbl" ? Colors : Skip;
        pendingOpen.clear();
        continue;
      }
      for (const Piece& q : pendingOpen) out.body += std::string(q.raw);
      pendingOpen.clear();
    }
    switch (t.kind) {
      case Token::GroupOpen:
        ++depth;
        if (depth == 2) {
          groupStart = true;
          pendingOpen.push_back(p);
          continue;
        }
        out.body += '{';
        break;
      case Token::GroupClose:
        --depth;
        if (depth > 0) out.body += '}';
        break;
      case Token::Word:
        if (depth == 1 && HeaderWords().count(std::string(t.word))) break;
        // Every row keeps together, as the including report's own rows.
        if (t.word == "trkeep" && !t.hasParam && rowKept) break;
        out.body += Renumbered(p, fontBase, colorBase);
        if (t.word == "trowd") out.body += "\\trkeep ";
        rowKept = t.word == "trowd" || (rowKept && t.word != "cellx");
        break;
      default:
        out.body += std::string(p.raw);
        break;
    }
  }
  if (!pendingOpen.empty() && mode == None) {
    for (const Piece& q : pendingOpen) out.body += std::string(q.raw);
  }
  // A document cut short: close what it opened.
  if (mode == None) {
    for (int d = depth; d > 1; --d) out.body += '}';
  }
  return true;
}

}  // namespace pile::solver
