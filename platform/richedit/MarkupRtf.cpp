// Mark-up translation and the RTF document of a rich-text cell.
#include "platform/richedit/MarkupRtf.h"

#include <string_view>
#include <utility>

namespace richedit {
namespace {

// Both views point at string literals, which live as long as the program, so a rule owns nothing.
struct Rule {
  std::string_view from, to;
};

// The order matters: the size words added by the first rules are completed
// by the later ones ("\nosupersub\fs0 " becomes "\nosupersub\fs16 ").
constexpr Rule kRules[] = {
    {"\\super ", "\\super \\fs20"},
    {"\\sub ", "\\sub \\fs20"},
    {"\\sub0", "\\nosupersub"},
    {"\\super0", "\\nosupersub"},
    {"\\nosupersub", "\\nosupersub\\fs0"},
    {"\\default ", "\\f0 "},
    {"\\default0", "\\f0"},
    {"\\defaultfont ", "\\f0 "},
    {"\\defaultfont0", "\\f0"},
    {"\\arial ", "\\f1 "},
    {"\\arial0", "\\f0"},
    {"\\symbol ", "\\f2 "},
    {"\\symbol0", "\\f0"},
    {"\\times ", "\\f3 "},
    {"\\times0", "\\f0"},
    {"\\greek ", "\\f2 "},
    {"\\greek0", "\\f0"},
    {"\\fs0 ", "\\fs16 "},
    {"\\defaultsize ", "\\fs16 "},
    {"\\cfdefault", "\\cf1"},
    {"\\cfblack", "\\cf3"},
    {"\\cfwhite", "\\cf4"},
    {"\\cfred", "\\cf5"},
    {"\\cfgreen", "\\cf6"},
    {"\\cfblue", "\\cf7"},
};

// Every occurrence, left to right; the replacement is not searched again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // Built in a second string because a replacement may contain its own search word: "\nosupersub"
  // becomes "\nosupersub\fs0", and searching from the top again would never end.
  std::string out;
  std::size_t start = 0;
  for (std::size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, start)) {
    out.append(text, start, hit - start);
    out.append(to);
    start = hit + from.size();
  }
  // Still 0 means there was no hit, since each hit moves start past `from`. That needs a non-empty
  // `from`; with an empty one the loop would not advance.
  if (start == 0) return;
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

// Red is the low byte: 0x000000FF gives "\red255\green0\blue0". The top byte is ignored.
void AppendColor(std::string& out, std::uint32_t c) {
  out += "\\red" + std::to_string(c & 0xFF);
  out += "\\green" + std::to_string((c >> 8) & 0xFF);
  out += "\\blue" + std::to_string((c >> 16) & 0xFF);
}

}  // namespace

std::string TranslateMarkup(std::string markup) {
  // One pass per rule, so later rules see the output of earlier ones: "\sub0 " turns into
  // "\nosupersub ", then "\nosupersub\fs0 ", then "\nosupersub\fs16 ".
  for (const Rule& r : kRules) ReplaceAll(markup, r.from, r.to);
  return markup;
}

std::uint32_t MarkupBackColor(std::uint32_t backColor) {
  // 0xFF000000 gives white, 0x00C0C0C0 comes back unchanged.
  return (backColor & 0xFF000000u) != 0 ? 0xFFFFFFu : backColor;
}

std::string BuildMarkupRtf(const std::string& markup, const std::string& faceName, std::uint32_t textColor,
                           std::uint32_t backColor, unsigned format) {
  // Left when neither flag is set; with both set, right wins because it is tested last.
  const char* align = "\\ql";
  if (format & kFormatCenter) align = "\\qc";
  if (format & kFormatRight) align = "\\qr";

  std::string rtf =
      "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2"
      "{\\*\\panose 02020603050405020304}";
  rtf += faceName.empty() ? std::string("Tahoma") : faceName;
  rtf +=
      ";}{\\f1\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}"
      "{\\f2\\froman\\fcharset2\\fprq2{\\*\\panose 05050102010706020507}Symbol;}"
      "{\\f3\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Times New Roman;}}"
      "{\\colortbl;";
  // The ";" right after \colortbl leaves entry 0 empty, so the text colour becomes entry 1, which
  // \cf1 selects.
  AppendColor(rtf, textColor);
  rtf += ";";
  AppendColor(rtf, MarkupBackColor(backColor));
  // The order of these five colours must match the numbers 3 to 7 that kRules writes for \cfblack
  // to \cfblue.
  rtf +=
      ";\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;"
      "\\red0\\green255\\blue0;\\red0\\green0\\blue255;}\\deflang1033\\pard"
      "\\tx360\\tx720\\tx1080\\tx1440\\tx1800\\tx2160\\tx2520\\tx2880\\tx3240\\tx3600"
      "\\tx3960\\tx4320\\tx4680\\tx5040\\tx5400\\tx5760\\tx6120\\tx6480"
      "\\plain\\f0\\fs16\\cf1\\cb2";
  rtf += align;
  // The space ends the alignment word; without it a mark-up that starts with a letter would run
  // into "\ql".
  rtf += " ";
  rtf += TranslateMarkup(markup);
  // The brace closes the group opened before \rtf1.
  rtf += "\\par }";
  return rtf;
}

}  // namespace richedit
