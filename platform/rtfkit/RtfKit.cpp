// The rich-text kit: one document under construction per process.
#include "platform/rtfkit/RtfKit.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/base/AtomicFile.h"
#include "platform/choice/Choice.h"
#include "platform/base/Env.h"
#include "platform/base/PathEdge.h"
#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfEscape.h"
#include "platform/rtfkit/RtfKitSettings.h"
#include "platform/rtfkit/RtfPicture.h"

namespace rtfkit {
namespace {

namespace fs = std::filesystem;

// Stands in for the template file: BeginDocument takes from here each table group that the file
// lacks, and also \deff and the page measures when the file gives no text. It is a complete RTF
// text because TableGroup and rtf::Read work on it as on a file.
constexpr std::string_view kTemplate =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0"
    "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\froman\\fcharset0 Times New Roman;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
    "{\\stylesheet{ Normal;}{\\s1 heading 1;}{\\s2 heading 2;}{\\s3 heading 3;}{\\s4 heading 4;}{\\s5 heading 5;}"
    "{\\s6 heading 6;}{\\s7 heading 7;}{\\s8 heading 8;}{\\s9 heading 9;}}"
    "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134"
    "{\\*\\generator Msftedit 5.41.15.1503;}\\viewkind4\\uc1\\pard\\fs20\\par\r\n}";

// The gap on either side of a cell's text (\trgaph).
constexpr int kCellGap = 70;

// What the calls gather until Finish. Body text is written at once, but the tables stay apart from
// it, so SetExtraTables can still add entries after paragraphs have been appended.
struct Kit {
  fs::path outputFile;  // 26
  fs::path target;      // where Finish writes
  bool begun = false;
  // Whole groups with their braces; WithExtras counts on the last character being the closing one.
  std::string fonts, colors, styles;  // the template's table groups
  std::string extraFonts, extraColors, extraStyles;
  std::string pageWords;
  int defaultFont = 0;
  int firstPage = 1;
  int textWidth = 9638;  // twips between the margins
  std::string name, title, version;
  std::string body;
  std::vector<std::int32_t> cellRights;  // the open table's borders; empty: none open
  // Cells begun in the current row. 0 means that no \trowd is written yet; Cell closes the row
  // when the count reaches the number of columns, so between calls it stays below that.
  std::size_t cellsInRow = 0;
};

Kit& TheKit() {
  static Kit kit;
  return kit;
}

// The system's code of the last Finish that could not write its file.
int g_nLastWriteError = 0;

// Where the template's own paragraph and character defaults would leak in,
// ours begin.
std::string ParagraphStart(const Kit& k) {
  // The final space ends the control word: without it a fragment starting "5 kN" would turn \fs20
  // into \fs205.
  return "\\plain\\f" + std::to_string(k.defaultFont) + "\\fs" + std::to_string(kTextHalfPoints) + " ";
}

// The group that follows `keyword` ("{\fonttbl" …) to its matching brace.
std::string_view GroupAt(std::string_view rtf, std::size_t open) {
  // `open` is the index of the group's own brace, which raises the depth to 1; the group ends
  // where the depth falls back to 0.
  int depth = 0;
  for (std::size_t i = open; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\') {
      ++i;  // an escaped brace or backslash counts for nothing
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return rtf.substr(open, i + 1 - open);
    }
  }
  // The group never closes: the empty result makes BeginDocument take the built-in one.
  return {};
}

// The table group with extra entries before its closing brace.
std::string WithExtras(std::string_view group, std::string_view extras) {
  // `group` must not be empty, as the position before its last character is computed unchecked;
  // BeginDocument sees to that with the built-in tables.
  std::string out(group);
  out.insert(out.size() - 1, extras);
  return out;
}

// The text of the last cell still lacks its \cell, which is written here together with \row. A row
// of three columns with one cell begun gets two empty cells first, so that it has three \cell like
// its \cellx definitions.
void CloseRow(Kit& k) {
  if (k.cellsInRow == 0) return;
  while (k.cellsInRow < k.cellRights.size()) {
    k.body += "\\cell \\pard\\intbl" + ParagraphStart(k);
    ++k.cellsInRow;
  }
  k.body += "\\cell\\row";
  k.cellsInRow = 0;
}

// Body text that is no cell closes the open table first.
void LeaveTable(Kit& k) {
  if (k.cellRights.empty()) return;
  CloseRow(k);
  k.cellRights.clear();
}

// Builds the running header and footer. The right-aligned tab stop at the text width puts "Seite"
// and the number against the right margin. Name, title and version go in as RTF fragments, while
// the customer line is plain text and is escaped.
std::string Header(const Kit& k) {
  const std::string start = "\\pard\\plain\\f" + std::to_string(k.defaultFont) + "\\fs16\\tqr\\tx" +
                            std::to_string(k.textWidth) + " ";
  // Separators appear just between parts that exist: "A", "B" and "V 2" give "A - B V 2", and
  // without a name "B V 2".
  std::string title = k.name;
  if (!k.title.empty()) title += (title.empty() ? "" : " - ") + k.title;
  if (!k.version.empty()) title += (title.empty() ? "" : " ") + k.version;
  std::string customer;
  // The first of Customer0 to Customer4 that yields text is used; one stored empty is passed over.
  for (int i = 0; i < 5 && customer.empty(); ++i) {
    std::string line;
    if (GetString("Customer" + std::to_string(i), line)) customer = rtf::EscapeText(line);
  }
  // No colour words here: the report's formula scanner starts at the top.
  return "{\\header " + start + title + "\\par\r\n}{\\footer " + start + customer +
         "\\tab Seite {\\field{\\*\\fldinst PAGE }{\\fldrslt " + std::to_string(k.firstPage) + "}}\\par\r\n}";
}

}  // namespace

// Forgets the file of SetOutputFile too, which BeginDocument keeps.
void Reset() { TheKit() = Kit(); }

void SetOutputFile(const fs::path& path) {
  std::string s = path.string();
  // The four characters are cut without a look at them; a shorter path leaves just ".rtf".
  s = s.size() >= 4 ? s.substr(0, s.size() - 4) : std::string();
  TheKit().outputFile = s + ".rtf";
}

bool BeginDocument(const fs::path& path, int, int, int firstPage, const std::vector<std::string>& header) {
  Kit& k = TheKit();
  g_nLastWriteError = 0;
  // Saved across the reset below, which drops all else, including extra tables set earlier. As
  // `begun` is false again from there on, a start that fails makes Finish refuse.
  const fs::path outputFile = k.outputFile;
  k = Kit();
  k.outputFile = outputFile;
  k.target = path.empty() ? outputFile : path;
  if (k.target.empty()) {
    pile::choice::Log("RTF-Ausgabe: keine Ausgabedatei angegeben");
    return false;
  }
  std::string templatePath = (pile::env::CommonDataDir() / "Standard Vorlage.rtf").string();
  // Leaves the default path in place when no "Vorlage" is stored.
  GetString("Vorlage", templatePath);
  std::string templateText;
  if (!pile::ReadFileBytes(pile::FromStoredPath(templatePath), templateText)) {
    pile::choice::Log("RTF-Vorlage '" + templatePath + "' nicht lesbar; die eingebaute Vorlage dient");
    templateText.clear();
  }
  // Falls back table by table, so a template without a style sheet keeps its own fonts and
  // colours. The result is a copy because `templateText` ends with this function.
  const auto table = [&](std::string_view keyword) {
    std::string_view group = TableGroup(templateText, keyword);
    if (group.empty()) group = TableGroup(kTemplate, keyword);
    return std::string(group);
  };
  k.fonts = table("fonttbl");
  k.colors = table("colortbl");
  k.styles = table("stylesheet");
  const std::string_view source = templateText.empty() ? kTemplate : std::string_view(templateText);
  const auto deff = source.find("\\deff");
  if (deff != std::string_view::npos) {
    // Skips the five characters of "\deff"; if no number follows, from_chars leaves the default
    // font at 0.
    const std::string_view digits = source.substr(deff + 5);
    std::from_chars(digits.data(), digits.data() + digits.size(), k.defaultFont);
  }
  rtf::Page pg = rtf::Read(source).page;
  // Measures the template does not give count as A4 with 2 cm margins: 11906 - 1134 - 1134 = 9638
  // twips.
  k.textWidth = pg.paperWidth.value_or(11906) - pg.marginLeft.value_or(1134) - pg.marginRight.value_or(1134);
  k.firstPage = firstPage;
  pg.firstPageNumber = firstPage;
  // One header and one footer are written for all pages, so the first page must not ask for its
  // own.
  pg.titlePage = false;
  k.pageWords = rtf::PageWords(pg);
  // Items with other prefixes, such as "nologo", are passed over; of a repeated item the last one
  // counts.
  for (const std::string& item : header) {
    if (item.rfind("Name=", 0) == 0) k.name = item.substr(5);
    if (item.rfind("Titel=", 0) == 0) k.title = item.substr(6);
    // "Version=V " without a version text shows nothing.
    if (item.rfind("Version=", 0) == 0 && rtf::TrimBlanks(std::string_view(item).substr(8)).size() > 1)
      k.version = item.substr(8);
  }
  k.begun = true;
  return true;
}

// Replaces the entries of an earlier call instead of adding to them.
void SetExtraTables(std::string_view fonts, std::string_view colors, std::string_view styles) {
  Kit& k = TheKit();
  k.extraFonts = fonts;
  k.extraColors = colors;
  k.extraStyles = styles;
}

void AppendRtf(std::string_view body) {
  Kit& k = TheKit();
  LeaveTable(k);
  k.body.append(body);
}

void Paragraph(int level, std::string_view fragment) {
  Kit& k = TheKit();
  LeaveTable(k);
  if (level <= -2) {
    // Level -2 gives heading 1 and -10 gives heading 9; anything lower stays at 9, the last
    // heading style of the built-in template. Level -1 and above take the plain branch.
    const int heading = std::min(-level - 1, 9);
    k.body += "\\pard\\s" + std::to_string(heading) + "\\keepn\\sb240\\sa120\\plain\\f" +
              std::to_string(k.defaultFont) + "\\fs" + std::to_string(kHeadingHalfPoints) + "\\b ";
  } else {
    k.body += "\\pard\\sa60" + ParagraphStart(k);
  }
  k.body.append(fragment);
  k.body += "\\par\r\n";
}

// The file is read and recognised before the document is touched, so a failure leaves even an open
// table open.
bool Picture(const fs::path& file, int, double wCm, double hCm) {
  Kit& k = TheKit();
  std::string bytes;
  std::optional<rtf::PictureInfo> info;
  if (pile::ReadFileBytes(file, bytes)) info = rtf::SniffPicture(bytes);
  if (!info) return false;
  LeaveTable(k);
  // Centimetres to twips, 1440 to the inch: 5 cm becomes 2835. A 0 is passed on and means the
  // picture's own size.
  const auto goal = [](double cm) { return cm > 0 ? static_cast<std::int32_t>(std::lround(cm / 2.54 * 1440.0)) : 0; };
  k.body += "\\pard" + ParagraphStart(k);
  k.body += rtf::PictureGroup(*info, goal(wCm), goal(hCm));
  k.body += "\\par\r\n";
  return true;
}

void BeginTable(std::span<const double> widthsCm) {
  Kit& k = TheKit();
  LeaveTable(k);
  // The running sum is rounded, not each width, so errors do not add up: eight columns of 1 cm end
  // at 4535 twips, where eight rounded widths would reach 4536.
  double right = 0;
  for (const double w : widthsCm) {
    right += w;
    k.cellRights.push_back(static_cast<std::int32_t>(std::lround(right / 2.54 * 1440.0)));
  }
}

void TableOption(int) {}

int TextWidth() { return TheKit().textWidth; }

// Borders are measured from the left edge, so a width is the difference of two. Columns of 2 and 3
// cm have borders 1134 and 2835, and the second has room for 2835 - 1134 - 140 = 1561 twips.
int CellRoom(std::size_t column) {
  const Kit& k = TheKit();
  if (column >= k.cellRights.size()) return 0;
  return k.cellRights[column] - (column ? k.cellRights[column - 1] : 0) - 2 * kCellGap;
}

// Each cell writes the \cell of the one before it, and CloseRow that of the last. "A" and "B" in
// two columns give the row definition, A, \cell, B, \cell\row.
void Cell(std::string_view fragment) {
  Kit& k = TheKit();
  if (k.cellRights.empty()) return;
  if (k.cellsInRow == 0) {
    k.body += "\\trowd\\trgaph" + std::to_string(kCellGap) + "\\trleft0";
    for (const std::int32_t r : k.cellRights) k.body += "\\cellx" + std::to_string(r);
    k.body += "\\pard\\intbl";
  } else {
    k.body += "\\cell \\pard\\intbl";
  }
  k.body += ParagraphStart(k);
  k.body.append(fragment);
  // A full row closes at once, so EndTable adds no empty row after it.
  if (++k.cellsInRow == k.cellRights.size()) CloseRow(k);
}

void EndTable() { LeaveTable(TheKit()); }

// Puts the parts together in the order RTF needs, tables before the text that refers to them. The
// document is kept afterwards, so another Finish writes it again.
bool Finish(int) {
  Kit& k = TheKit();
  if (!k.begun) {
    pile::choice::Log("RTF-Ausgabe: kein Dokument begonnen");
    return false;
  }
  LeaveTable(k);
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff" + std::to_string(k.defaultFont);
  out += WithExtras(k.fonts, k.extraFonts);
  out += WithExtras(k.colors, k.extraColors);
  out += WithExtras(k.styles, k.extraStyles);
  out += k.pageWords;
  out += Header(k);
  out += rtf::kGeneratorGroup;
  out += "\\viewkind4\\uc1";
  // An empty document still gets one paragraph.
  out += k.body.empty() ? "\\pard" + ParagraphStart(k) + "\\par\r\n" : k.body;
  out += "}";
  std::string error;
  // Cleared so that a failure that sets no errno is not reported with the code of some earlier
  // call.
  errno = 0;
  if (!pile::WriteFileAtomic(k.target, out, pile::Durability::NoSync, &error)) {
    g_nLastWriteError = errno;
    return false;
  }
  g_nLastWriteError = 0;
  return true;
}

int LastWriteError() { return g_nLastWriteError; }

bool GetString(std::string_view key, std::string& inOut) { return RTFKIT_Settings("gets/" + std::string(key), inOut); }

bool SetString(std::string_view key, std::string_view value) {
  // The store takes its text by non-const reference, hence the copy.
  std::string v(value);
  return RTFKIT_Settings("sets/" + std::string(key), v);
}

std::string_view BuiltInTemplate() { return kTemplate; }

std::string_view TableGroup(std::string_view rtf, std::string_view keyword) {
  const std::string open = "{\\" + std::string(keyword);
  // A longer control word that merely starts with `keyword` is passed over and the search goes on
  // behind it; the first true match decides, even if its group turns out unclosed.
  for (std::size_t at = rtf.find(open); at != std::string_view::npos; at = rtf.find(open, at + 1)) {
    const char next = at + open.size() < rtf.size() ? rtf[at + open.size()] : '\0';
    if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) continue;  // a longer word
    return GroupAt(rtf, at);
  }
  return {};
}

}  // namespace rtfkit
