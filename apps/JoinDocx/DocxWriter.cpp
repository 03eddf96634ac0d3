// The DOCX writer.
#include "apps/JoinDocx/DocxWriter.h"

#include <stdlib.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "platform/base/AtomicFile.h"
#include "platform/rtfkit/RtfCharsets.h"

namespace docx {
namespace {

constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char* kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* kPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
// Ends in a slash because Run appends the short type, such as "image" or "header".
constexpr const char* kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// An inch is 1440 twips and 914400 EMU, and 914400 / 1440 = 635.
constexpr std::int64_t kEmuPerTwip = 635;

// The schema's order of the property elements' children (ECMA-376 part 1).
const std::map<std::string, std::vector<std::string>>& Orders() {
  // Built once, at the first call. An element added anywhere in the writer has to be listed under
  // its parent here, or Order moves it to the front.
  static const std::map<std::string, std::vector<std::string>> orders = {
      {"w:pPr",
       {"w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:framePr", "w:widowControl", "w:numPr",
        "w:suppressLineNumbers", "w:pBdr", "w:shd", "w:tabs", "w:suppressAutoHyphens", "w:kinsoku", "w:wordWrap",
        "w:overflowPunct", "w:topLinePunct", "w:autoSpaceDE", "w:autoSpaceDN", "w:bidi", "w:adjustRightInd",
        "w:snapToGrid", "w:spacing", "w:ind", "w:contextualSpacing", "w:mirrorIndents", "w:suppressOverlap", "w:jc",
        "w:textDirection", "w:textAlignment", "w:textboxTightWrap", "w:outlineLvl", "w:divId", "w:cnfStyle",
        "w:rPr", "w:sectPr", "w:pPrChange"}},
      {"w:rPr",
       {"w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:caps", "w:smallCaps", "w:strike", "w:dstrike",
        "w:outline", "w:shadow", "w:emboss", "w:imprint", "w:noProof", "w:snapToGrid", "w:vanish", "w:webHidden",
        "w:color", "w:spacing", "w:w", "w:kern", "w:position", "w:sz", "w:szCs", "w:highlight", "w:u", "w:effect",
        "w:bdr", "w:shd", "w:fitText", "w:vertAlign", "w:rtl", "w:cs", "w:em", "w:lang", "w:eastAsianLayout",
        "w:specVanish", "w:oMath"}},
      {"w:tblPr",
       {"w:tblStyle", "w:tblpPr", "w:tblOverlap", "w:bidiVisual", "w:tblStyleRowBandSize", "w:tblStyleColBandSize",
        "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd", "w:tblBorders", "w:shd", "w:tblLayout", "w:tblCellMar",
        "w:tblLook"}},
      {"w:tcPr",
       {"w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge", "w:vMerge", "w:tcBorders", "w:shd", "w:noWrap", "w:tcMar",
        "w:textDirection", "w:tcFitText", "w:vAlign", "w:hideMark"}},
      {"w:trPr",
       {"w:cnfStyle", "w:divId", "w:gridBefore", "w:gridAfter", "w:wBefore", "w:wAfter", "w:cantSplit",
        "w:trHeight", "w:tblHeader", "w:tblCellSpacing", "w:jc", "w:hidden"}},
      {"w:sectPr",
       {"w:headerReference", "w:footerReference", "w:footnotePr", "w:endnotePr", "w:type", "w:pgSz", "w:pgMar",
        "w:paperSrc", "w:pgBorders", "w:lnNumType", "w:pgNumType", "w:cols", "w:formProt", "w:vAlign",
        "w:noEndnote", "w:titlePg", "w:textDirection", "w:bidi", "w:rtlGutter", "w:docGrid", "w:printerSettings"}},
  };
  return orders;
}

// Puts the children of a property element into the schema's order.
void Order(pugi::xml_node node) {
  // The children are copied to a vector first, since moving nodes while walking the sibling list
  // would upset the walk.
  std::vector<pugi::xml_node> children(node.children().begin(), node.children().end());
  const std::string parent = node.name();
  // Names missing from the list have rank -1 and go first. The sort is stable, so equal names,
  // such as two w:headerReference, keep the sequence they were added in.
  std::stable_sort(children.begin(), children.end(), [&](pugi::xml_node a, pugi::xml_node b) {
    return ChildRank(parent, a.name()) < ChildRank(parent, b.name());
  });
  // Moving each child to the end in sorted sequence leaves the whole list sorted after one pass.
  for (pugi::xml_node c : children) node.append_move(c);
}

void Val(pugi::xml_node parent, const char* name, const std::string& value) {
  parent.append_child(name).append_attribute("w:val") = value.c_str();
}

// Attributes in the order given.
pugi::xml_node Node(pugi::xml_node parent, const char* name,
                    std::initializer_list<std::pair<const char*, std::string>> attributes) {
  pugi::xml_node n = parent.append_child(name);
  for (const auto& [a, v] : attributes) n.append_attribute(a) = v.c_str();
  return n;
}

// Six upper-case digits without '#', as WordprocessingML writes colours: 255, 128, 0 becomes
// "FF8000".
std::string Hex(const rtf::Color& c) {
  static const char* kHex = "0123456789ABCDEF";
  std::string s;
  for (const std::uint8_t v : {c.r, c.g, c.b}) {
    s += kHex[v >> 4];
    s += kHex[v & 15];
  }
  return s;
}

std::string XmlText(const pugi::xml_document& doc) {
  std::ostringstream out;
  // Raw format adds no indentation, so no white space gets in between elements. pugixml writes a
  // declaration of its own when the document has none, which is the case for the relationships
  // part in Run.
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// Declares the prefixes the writer uses on the root element, so the code below can write names
// like "a:blip" as plain strings. A new prefix has to be declared here as well, or the part isn't
// well-formed for a namespace-aware reader.
pugi::xml_node Root(pugi::xml_document& doc, const char* name) {
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  pugi::xml_node root = doc.append_child(name);
  root.append_attribute("xmlns:w") = kW;
  root.append_attribute("xmlns:r") = kR;
  root.append_attribute("xmlns:wp") = kWp;
  root.append_attribute("xmlns:a") = kA;
  root.append_attribute("xmlns:pic") = kPic;
  return root;
}

// A device-independent bitmap as a BMP file.
std::string BmpFile(const std::string& dib) {
  if (dib.size() < 16) return {};
  // Reads four bytes with the lowest first, independent of the machine's byte order and of
  // alignment.
  const auto le32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(dib[at + static_cast<std::size_t>(i)]);
    return v;
  };
  const std::uint32_t headerSize = le32(0);
  std::uint32_t palette = 0;
  if (headerSize >= 40) {
    const std::uint32_t bits = static_cast<unsigned char>(dib[14]) | static_cast<unsigned char>(dib[15]) << 8;
    // Up to 8 bits per pixel the pixels are indices into a colour table of 4-byte entries. A
    // used-colours field of 0 means the full table: 8 bits give 4 * 256 = 1024 bytes.
    if (bits <= 8) palette = 4 * (le32(32) ? std::min<std::uint32_t>(le32(32), 256) : 1u << bits);
    // Compression 3 (bit fields) puts three 4-byte colour masks behind a 40-byte header, and the
    // pixels start after them.
    if (le32(16) == 3 && headerSize == 40) palette += 12;
  }
  std::string out = "BM";
  // After "BM" come the file size, a reserved zero and the offset of the pixels, counted from the
  // start of the file. A 24-bit image with a 40-byte header gives 14 + 40 + 0 = 54; an 8-bit one
  // with a full table gives 14 + 40 + 1024 = 1078.
  for (const std::uint32_t v : {static_cast<std::uint32_t>(dib.size() + 14), 0u, 14 + headerSize + palette})
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out + dib;
}

// A row word's number; `fallback` when the word is missing or has none.
int WordValue(const std::vector<rtf::Word>& words, std::string_view name, int fallback) {
  // The first word of that name decides; later ones aren't looked at.
  for (const rtf::Word& w : words)
    if (w.name == name) return w.hasParam ? w.param : fallback;
  return fallback;
}

// The cell's borders as its words give them (\clbrdrt … \brdrs \brdrwN
// \brdrcfN); a side without a word has none.
void CellBorders(pugi::xml_node tcPr, const std::vector<rtf::Word>& words) {
  struct Side {
    const char* name = nullptr;
    std::string style = "single";
    int width = 10;  // twips: half a point unless \brdrw says otherwise
    std::optional<rtf::Color> color;
  };
  std::vector<Side> sides;
  // The side that the following \brdr words describe, or null outside a border. It points into the
  // vector, which may move its elements when it grows, so it is set anew right after each
  // emplace_back.
  Side* at = nullptr;
  for (const rtf::Word& w : words) {
    if (w.name.size() == 7 && w.name.compare(0, 6, "clbrdr") == 0) {
      static const std::map<char, const char*> kNames = {{'t', "w:top"}, {'l', "w:left"}, {'b', "w:bottom"}, {'r', "w:right"}};
      const auto it = kNames.find(w.name[6]);
      // Cleared first, so that after an unknown side letter the border words that follow are
      // skipped and don't change the previous side.
      at = nullptr;
      if (it == kNames.end()) continue;
      sides.emplace_back();
      sides.back().name = it->second;
      at = &sides.back();
    } else if (!at) {
      continue;
    } else if (w.name == "brdrw" && w.hasParam) {
      // Clamped to 1–255, so a width of 0 still draws a thin line; a border is switched off by
      // \brdrnone.
      at->width = std::clamp(w.param, 1, 255);
    } else if (w.name == "brdrcf") {
      at->color = w.color;
    } else if (w.name == "brdrnone") {
      at->style = "nil";
    } else if (w.name == "brdrdb") {
      at->style = "double";
    } else if (w.name == "brdrdot") {
      at->style = "dotted";
    } else if (w.name == "brdrdash") {
      at->style = "dashed";
    } else if (w.name.compare(0, 2, "cl") == 0) {
      // Another cell word ends the description of the side, so a later \brdrw no longer changes
      // it.
      at = nullptr;
    }
  }
  if (sides.empty()) return;
  pugi::xml_node borders = tcPr.append_child("w:tcBorders");
  // Written in the schema's sequence by this loop, because Orders has no entry for w:tcBorders.
  for (const char* name : {"w:top", "w:left", "w:bottom", "w:right"}) {
    // The search runs from the back, so when a side is given twice the later description counts.
    const auto it = std::find_if(sides.rbegin(), sides.rend(), [&](const Side& s) { return std::string_view(s.name) == name; });
    if (it == sides.rend()) continue;
    // "nil" is written out rather than left away, which states that the side has no line.
    if (it->style == "nil") {
      Node(borders, name, {{"w:val", "nil"}});
      continue;
    }
    // Eighths of a point, from twips; a quarter point at the least.
    const int eighths = std::max(2, static_cast<int>(std::lround(it->width * 8 / 20.0)));
    Node(borders, name, {{"w:val", it->style}, {"w:sz", std::to_string(eighths)}, {"w:space", "0"},
                         {"w:color", it->color ? Hex(*it->color) : std::string("auto")}});
  }
}

// Serves one Run only: the counters, the relationships and the media pile up during the walk, and
// Run moves the media out. It keeps a reference to the document, which must outlive it.
class Builder {
 public:
  explicit Builder(const rtf::Document& d) : doc(d) {}
  std::vector<Part> Run();

 private:
  void Blocks(pugi::xml_node parent, const std::vector<rtf::Block>& blocks, bool pictures);
  void Paragraph(pugi::xml_node parent, const rtf::Paragraph& p, bool pictures);
  void Table(pugi::xml_node parent, const std::vector<const rtf::Row*>& rows, bool pictures);
  void Runs(pugi::xml_node p, const rtf::Paragraph& para, bool pictures);
  void RunProperties(pugi::xml_node run, const rtf::CharFormat& f);
  void Text(pugi::xml_node p, const rtf::CharFormat& f, const std::string& utf8);
  void Picture(pugi::xml_node p, const rtf::Run& r);
  std::string Styles() const;
  std::string FontName(int font) const;

  const rtf::Document& doc;
  // Picture files are gathered during the walk and join the package after the XML parts.
  std::vector<Part> media;
  // The second string is the short type, one space and the target, as in "image media/image1.png".
  // Run splits it at the first space, so the type can't contain one.
  std::vector<std::pair<std::string, std::string>> rels;  // id → type/target, in order
  // Starts at 1 because Run gives "rId1" to the styles; the counter is raised before use, so the
  // first picture or header gets "rId2".
  int nextRel = 1;
  int nextPicture = 1;
  int numberCounter = 0;  // the running number of numbered paragraphs
  rtf::Numbering lastNumbering;
};

// The face of a run. Symbol text goes out as Unicode characters, which
// the default face shows (or Arial, when that is a Symbol face too).
std::string Builder::FontName(int font) const {
  // Gives null for an index outside the font table, so a wrong font number ends in the fallback
  // below.
  const auto face = [&](int i) -> const rtf::Font* {
    return i >= 0 && i < static_cast<int>(doc.fonts.size()) ? &doc.fonts[static_cast<std::size_t>(i)] : nullptr;
  };
  // A negative number stands for the document's default font; Styles passes -1 for this.
  const rtf::Font* f = face(font >= 0 ? font : doc.defaultFont);
  if (f && f->symbol) f = face(doc.defaultFont);
  return f && !f->symbol && !f->name.empty() ? f->name : "Arial";
}

void Builder::RunProperties(pugi::xml_node run, const rtf::CharFormat& f) {
  // Appends w:rPr to whatever node it gets: a run in Text, but the paragraph properties in
  // Paragraph, where it describes the paragraph mark.
  pugi::xml_node pr = run.append_child("w:rPr");
  pugi::xml_node fonts = pr.append_child("w:rFonts");
  const std::string face = FontName(f.font);
  // All three attributes get the same face, since Word picks one of them by the kind of character.
  for (const char* a : {"w:ascii", "w:hAnsi", "w:cs"}) fonts.append_attribute(a) = face.c_str();
  if (f.bold) pr.append_child("w:b");
  if (f.italic) pr.append_child("w:i");
  if (f.caps) pr.append_child("w:caps");
  if (f.smallCaps) pr.append_child("w:smallCaps");
  if (f.strike) pr.append_child("w:strike");
  if (f.hidden) pr.append_child("w:vanish");
  if (f.fg) Val(pr, "w:color", Hex(*f.fg));
  if (f.raise != 0) Val(pr, "w:position", std::to_string(f.raise));
  // w:sz counts half points, so 24 means 12 points.
  Val(pr, "w:sz", std::to_string(f.halfPoints));
  // Shading takes any RGB colour, where w:highlight knows just a fixed set of names.
  if (f.bg) Node(pr, "w:shd", {{"w:val", "clear"}, {"w:color", "auto"}, {"w:fill", Hex(*f.bg)}});
  // Indexed by the value of rtf::Underline, so the names must follow the sequence of that enum.
  static const char* kUnderline[] = {"none", "single", "double", "thick", "words", "dotted", "dash", "wave"};
  if (f.underline != rtf::Underline::None) Val(pr, "w:u", kUnderline[static_cast<int>(f.underline)]);
  if (f.valign == rtf::VAlign::Super) Val(pr, "w:vertAlign", "superscript");
  if (f.valign == rtf::VAlign::Sub) Val(pr, "w:vertAlign", "subscript");
  // Needed because the lines above don't follow the schema throughout: w:shd is added before w:u
  // but belongs after it.
  Order(pr);
}

// Text of one format: tabs and line breaks as their elements.
void Builder::Text(pugi::xml_node p, const rtf::CharFormat& f, const std::string& utf8) {
  pugi::xml_node run = p.append_child("w:r");
  RunProperties(run, f);
  // Collects characters until a tab, a break or the end, so a stretch of plain text becomes one
  // w:t. "a\tb" gives w:t, w:tab, w:t inside a single run.
  std::string pending;
  const auto flush = [&] {
    if (pending.empty()) return;
    pugi::xml_node t = run.append_child("w:t");
    // Without this Word drops blanks at the start and end of the text, and words of neighbouring
    // runs would join.
    t.append_attribute("xml:space") = "preserve";
    t.text().set(pending.c_str());
    pending.clear();
  };
  const bool symbol = doc.IsSymbolFont(f.font);
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    std::size_t n = rtf::DecodeUtf8(std::string_view(utf8).substr(i), &cp);
    // Bytes that don't decode are read as Windows-1252, one at a time. Setting n to 1 also keeps
    // the loop moving.
    if (n == 0) {
      cp = rtf::Cp1252ToUnicode(static_cast<unsigned char>(utf8[i]));
      n = 1;
    }
    i += n;
    // Codes of a symbol font up to 0xFF are positions in that font and are mapped to Unicode;
    // higher ones are taken as Unicode already.
    if (symbol && cp <= 0xFF) cp = rtf::SymbolToUnicode(static_cast<unsigned char>(cp));
    // U+2028, the line separator, becomes a break within the paragraph.
    if (cp == '\t' || cp == 0x2028) {
      flush();
      run.append_child(cp == '\t' ? "w:tab" : "w:br");
    } else if (cp >= 0x20) {
      rtf::AppendUtf8(pending, cp);
    }
  }
  flush();
}

void Builder::Picture(pugi::xml_node p, const rtf::Run& r) {
  // A run pointing outside the object list leaves nothing in the output, unlike an object that
  // exists but can't be shown, which leaves "[Objekt]".
  if (r.object < 0 || r.object >= static_cast<int>(doc.objects.size())) return;
  const rtf::Object& o = doc.objects[static_cast<std::size_t>(r.object)];
  std::string bytes = rtf::PictureBytes(o);
  const char* ext = nullptr;
  switch (o.format) {
    case rtf::Object::Png: ext = "png"; break;
    case rtf::Object::Jpeg: ext = "jpeg"; break;
    case rtf::Object::Emf: ext = "emf"; break;
    case rtf::Object::Wmf: ext = "wmf"; break;
    case rtf::Object::Dib:
      ext = "bmp";
      // The object holds the bitmap without a file header, which a .bmp part needs.
      bytes = BmpFile(bytes);
      break;
    default: break;
  }
  // Checked before a number or a relationship is taken, so a placeholder leaves no entry pointing
  // to a picture that isn't there.
  if (!ext || bytes.empty()) {
    Text(p, r.format, "[Objekt]");
    return;
  }
  // One number serves the file name and the drawing's id, which keeps both distinct between
  // pictures.
  const int number = nextPicture++;
  const std::string file = "media/image" + std::to_string(number) + "." + ext;
  media.push_back({"word/" + file, std::move(bytes)});
  // The same id goes into r:embed below, which is how the drawing finds its file.
  const std::string rel = "rId" + std::to_string(++nextRel);
  rels.push_back({rel, std::string("image ") + file});
  // Computed in 64 bits, since twips times 635 passes the 32-bit range from about 3.4 million
  // twips. A width of 1440 twips gives 914400.
  const std::string cx = std::to_string(std::int64_t{o.ShownWidth()} * kEmuPerTwip);
  const std::string cy = std::to_string(std::int64_t{o.ShownHeight()} * kEmuPerTwip);
  const std::string id = std::to_string(number), name = "Bild " + id;

  pugi::xml_node run = p.append_child("w:r");
  pugi::xml_node inl = run.append_child("w:drawing").append_child("wp:inline");
  for (const char* d : {"distT", "distB", "distL", "distR"}) inl.append_attribute(d) = "0";
  // The size is stated here for the space in the line and again in a:ext for the picture's shape;
  // both use the same cx and cy and should stay equal.
  Node(inl, "wp:extent", {{"cx", cx}, {"cy", cy}});
  Node(inl, "wp:docPr", {{"id", id}, {"name", name}});
  pugi::xml_node data = inl.append_child("a:graphic").append_child("a:graphicData");
  data.append_attribute("uri") = kPic;
  pugi::xml_node pic = data.append_child("pic:pic");
  pugi::xml_node nv = pic.append_child("pic:nvPicPr");
  Node(nv, "pic:cNvPr", {{"id", id}, {"name", name}});
  nv.append_child("pic:cNvPicPr");
  pugi::xml_node fill = pic.append_child("pic:blipFill");
  fill.append_child("a:blip").append_attribute("r:embed") = rel.c_str();
  fill.append_child("a:stretch").append_child("a:fillRect");
  pugi::xml_node sp = pic.append_child("pic:spPr");
  pugi::xml_node xfrm = sp.append_child("a:xfrm");
  Node(xfrm, "a:off", {{"x", "0"}, {"y", "0"}});
  Node(xfrm, "a:ext", {{"cx", cx}, {"cy", cy}});
  pugi::xml_node geom = sp.append_child("a:prstGeom");
  geom.append_attribute("prst") = "rect";
  geom.append_child("a:avLst");
}

void Builder::Runs(pugi::xml_node p, const rtf::Paragraph& para, bool pictures) {
  for (const rtf::Run& r : para.runs) {
    if (r.object >= 0) {
      // With `pictures` false, as for headers and footers, the object is left out without a
      // placeholder.
      if (pictures) Picture(p, r);
      continue;
    }
    if (r.field == rtf::Field::None) {
      Text(p, r.format, r.text);
      continue;
    }
    // The run's text goes inside the field as its stored result, shown until the reader computes
    // the number anew. A field other than Page is written as NUMPAGES.
    pugi::xml_node field = p.append_child("w:fldSimple");
    field.append_attribute("w:instr") = r.field == rtf::Field::Page ? " PAGE " : " NUMPAGES ";
    Text(field, r.format, r.text);
  }
}

void Builder::Paragraph(pugi::xml_node parent, const rtf::Paragraph& para, bool pictures) {
  const rtf::ParaFormat& f = para.format;
  pugi::xml_node p = parent.append_child("w:p");
  pugi::xml_node pr = p.append_child("w:pPr");
  // Refers to the style ids "Heading1" to "Heading9" that Styles creates; both must use the same
  // spelling.
  if (f.heading > 0) Val(pr, "w:pStyle", "Heading" + std::to_string(f.heading));
  if (f.keepNext) pr.append_child("w:keepNext");
  if (f.keep) pr.append_child("w:keepLines");
  if (f.pageBreakBefore || para.breakBefore) pr.append_child("w:pageBreakBefore");
  if (!f.tabs.empty()) {
    pugi::xml_node tabs = pr.append_child("w:tabs");
    // Indexed by the kind of the tab stop, so the sequence of names must match those values.
    static const char* kKind[] = {"left", "center", "right", "decimal"};
    for (const rtf::TabStop& t : f.tabs) {
      pugi::xml_node tab = tabs.append_child("w:tab");
      tab.append_attribute("w:val") = kKind[t.kind];
      if (t.dotLeader) tab.append_attribute("w:leader") = "dot";
      tab.append_attribute("w:pos") = std::to_string(t.pos).c_str();
    }
  }
  pugi::xml_node spacing = pr.append_child("w:spacing");
  spacing.append_attribute("w:before") = std::to_string(f.spaceBefore).c_str();
  spacing.append_attribute("w:after") = std::to_string(f.spaceAfter).c_str();
  // Zero leaves the line height to the default. A negative value is an exact height: -240 gives
  // 240 twips, 12 points. A positive one is a minimum height, or with lineMultiple a multiple in
  // 240ths of a line, where 360 means one and a half.
  if (f.lineSpacing != 0) {
    spacing.append_attribute("w:line") = std::to_string(std::abs(f.lineSpacing)).c_str();
    spacing.append_attribute("w:lineRule") = f.lineSpacing < 0 ? "exact" : f.lineMultiple ? "auto" : "atLeast";
  }
  if (f.leftIndent || f.rightIndent || f.firstIndent) {
    pugi::xml_node ind = pr.append_child("w:ind");
    ind.append_attribute("w:left") = std::to_string(f.leftIndent).c_str();
    ind.append_attribute("w:right") = std::to_string(f.rightIndent).c_str();
    if (f.firstIndent > 0) ind.append_attribute("w:firstLine") = std::to_string(f.firstIndent).c_str();
    // WordprocessingML has no negative first-line indent; it gives the amount as w:hanging. A
    // firstIndent of -360 becomes hanging 360.
    if (f.firstIndent < 0) ind.append_attribute("w:hanging") = std::to_string(-f.firstIndent).c_str();
  }
  static const char* kJc[] = {"left", "center", "right", "both"};
  Val(pr, "w:jc", kJc[static_cast<int>(f.align)]);
  // The paragraph mark's own format: an empty paragraph (or cell) is as
  // high as its mark, not the document's default size.
  RunProperties(pr, para.mark);
  // Must come after RunProperties, because the mark's w:rPr is sorted along with the other
  // children here.
  Order(pr);
  // Numbering as text in front (no numbering part of its own).
  if (f.numbering.kind > 0) {
    // The count goes on only while the previous paragraph had the same numbering. With a start of
    // 5 the third paragraph in a row gets 5 + 2 = 7.
    if (!(f.numbering == lastNumbering)) numberCounter = 0;
    const int n = f.numbering.start + numberCounter++;
    std::string label = "\xe2\x80\xa2";  // •
    if (f.numbering.kind == 2) label = std::to_string(n) + ".";
    // Letters repeat after 26: 1 gives "a.", 26 gives "z.", and 27 gives "a." again.
    if (f.numbering.kind == 3 || f.numbering.kind == 4)
      label = std::string(1, static_cast<char>((f.numbering.kind == 3 ? 'a' : 'A') + (n - 1) % 26)) + ".";
    if (f.numbering.kind >= 5) label = std::to_string(n) + ".";
    // The label takes the format of the first run so it looks like the text behind it; an empty
    // paragraph uses its mark. The "\t" becomes a w:tab in Text.
    Text(p, para.runs.empty() ? para.mark : para.runs.front().format, label + "\t");
  }
  // Stored for unnumbered paragraphs too, so plain text between two lists starts the second one
  // afresh.
  lastNumbering = f.numbering;
  Runs(p, para, pictures);
}

void Builder::Table(pugi::xml_node parent, const std::vector<const rtf::Row*>& rows, bool pictures) {
  // The grid: the union of the rows' cell borders.
  std::set<std::int32_t> borderSet;
  // Word needs one column grid for the whole table, while RTF rows each have their own edges. Rows
  // with right edges {2000, 5000} and {3000, 5000} give {2000, 3000, 5000}; the set sorts them and
  // drops duplicates.
  for (const rtf::Row* r : rows)
    for (const std::int32_t x : rtf::LayoutRights(*r)) borderSet.insert(x);
  const std::vector<std::int32_t> borders(borderSet.begin(), borderSet.end());
  pugi::xml_node tbl = parent.append_child("w:tbl");
  pugi::xml_node pr = tbl.append_child("w:tblPr");
  // Width 0 with type "auto" states no table width of its own; the grid and the cell widths carry
  // it.
  Node(pr, "w:tblW", {{"w:w", "0"}, {"w:type", "auto"}});
  // No lines of the table's own: a cell has the borders its words give.
  pugi::xml_node tblBorders = pr.append_child("w:tblBorders");
  for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
    Node(tblBorders, side, {{"w:val", "nil"}});
  // Keeps the given column widths; with automatic layout Word would refit them to the contents.
  pr.append_child("w:tblLayout").append_attribute("w:type") = "fixed";
  // The cell gap (\trgaph, or \trpaddl/\trpaddr in twips) as the cell
  // margins left and right; none above and below, as in the RTF.
  const rtf::Row& first = *rows.front();
  const int gap = std::max(WordValue(first.words, "trgaph", 0), 0);
  const auto padding = [&](const char* word, const char* unit) {
    // The padding counts only when its unit word is 3, twips; otherwise the gap is used. \trgaph70
    // with \trpaddl100 and \trpaddfl3 gives 100 on the left and 70 on the right.
    return WordValue(first.words, unit, 0) == 3 ? std::max(WordValue(first.words, word, gap), 0) : gap;
  };
  pugi::xml_node mar = pr.append_child("w:tblCellMar");
  Node(mar, "w:top", {{"w:w", "0"}, {"w:type", "dxa"}});
  Node(mar, "w:left", {{"w:w", std::to_string(padding("trpaddl", "trpaddfl"))}, {"w:type", "dxa"}});
  Node(mar, "w:bottom", {{"w:w", "0"}, {"w:type", "dxa"}});
  Node(mar, "w:right", {{"w:w", std::to_string(padding("trpaddr", "trpaddfr"))}, {"w:type", "dxa"}});
  Order(pr);
  pugi::xml_node grid = tbl.append_child("w:tblGrid");
  std::int32_t left = 0;
  for (const std::int32_t x : borders) {
    // Column widths are differences of neighbouring edges: {2000, 3000, 5000} gives 2000, 1000 and
    // 2000.
    grid.append_child("w:gridCol").append_attribute("w:w") = std::to_string(x - left).c_str();
    left = x;
  }
  for (const rtf::Row* r : rows) {
    pugi::xml_node tr = tbl.append_child("w:tr");
    const std::vector<std::int32_t> rights = rtf::LayoutRights(*r);
    std::int32_t previous = 0;
    // The first grid column the next cell may take, counted from 0.
    int column = 0;
    for (std::size_t k = 0; k < r->cells.size(); ++k) {
      const rtf::Cell& c = r->cells[k];
      // Relies on LayoutRights giving an edge for every cell of the row.
      const std::int32_t last = rights[k];
      // The edge is in `borders`, since the union was built from the same call, so lower_bound
      // finds the exact index of the last column this cell covers.
      const int end = static_cast<int>(std::lower_bound(borders.begin(), borders.end(), last) - borders.begin());
      pugi::xml_node tc = tr.append_child("w:tc");
      pugi::xml_node tcPr = tc.append_child("w:tcPr");
      Node(tcPr, "w:tcW", {{"w:w", std::to_string(last - previous)}, {"w:type", "dxa"}});
      // With edges {2000, 3000, 5000} and a row {2000, 5000}, the first cell has column 0 and end
      // 0 and needs no span; the second has column 1 and end 2 and spans 2.
      if (end > column) Val(tcPr, "w:gridSpan", std::to_string(end - column + 1));
      for (const rtf::Word& word : c.words) {
        if (word.name == "clcbpat" && word.color)
          Node(tcPr, "w:shd", {{"w:val", "clear"}, {"w:color", "auto"}, {"w:fill", Hex(*word.color)}});
      }
      CellBorders(tcPr, c.words);
      // The shading was added before the borders, but the schema wants w:tcBorders ahead of w:shd.
      Order(tcPr);
      for (const rtf::Paragraph& p : c.paragraphs) Paragraph(tc, p, pictures);
      if (c.paragraphs.empty()) tc.append_child("w:p");  // every cell ends in a paragraph
      previous = last;
      column = end + 1;
    }
    // Put in front after the cells are done: the schema wants it before them, but whether columns
    // are left over is known only now.
    pugi::xml_node trPr = tr.prepend_child("w:trPr");
    // A row ending at 3000 in the grid {2000, 3000, 5000} leaves column at 2, so one grid column
    // is declared empty behind it.
    if (column < static_cast<int>(borders.size()))
      Val(trPr, "w:gridAfter", std::to_string(static_cast<int>(borders.size()) - column));
    // A row is not split by a page break; header rows repeat on each page.
    const auto has = [&](std::string_view name) {
      return std::any_of(r->words.begin(), r->words.end(), [&](const rtf::Word& w) { return w.name == name; });
    };
    if (has("trkeep")) trPr.append_child("w:cantSplit");
    if (has("trhdr")) trPr.append_child("w:tblHeader");
    Order(trPr);
    if (!trPr.first_child()) tr.remove_child(trPr);
  }
}

void Builder::Blocks(pugi::xml_node parent, const std::vector<rtf::Block>& blocks, bool pictures) {
  for (std::size_t i = 0; i < blocks.size();) {
    if (const auto* p = std::get_if<rtf::Paragraph>(&blocks[i])) {
      Paragraph(parent, *p, pictures);
      ++i;
      continue;
    }
    // Rows that follow each other directly become one table with a common grid. Rows without cells
    // are passed over, and if none remains no table is written, which keeps rows.front() in Table
    // valid.
    std::vector<const rtf::Row*> rows;
    for (; i < blocks.size() && std::holds_alternative<rtf::Row>(blocks[i]); ++i)
      if (!std::get<rtf::Row>(blocks[i]).cells.empty()) rows.push_back(&std::get<rtf::Row>(blocks[i]));
    if (!rows.empty()) Table(parent, rows, pictures);
  }
  // A table is never the last thing before the end of its container.
  if (!parent.last_child() || std::string(parent.last_child().name()) == "w:tbl") parent.append_child("w:p");
}

std::string Builder::Styles() const {
  pugi::xml_document x;
  pugi::xml_node root = Root(x, "w:styles");
  pugi::xml_node rPr = root.append_child("w:docDefaults").append_child("w:rPrDefault").append_child("w:rPr");
  pugi::xml_node fonts = rPr.append_child("w:rFonts");
  const std::string face = FontName(-1);
  for (const char* a : {"w:ascii", "w:hAnsi", "w:cs"}) fonts.append_attribute(a) = face.c_str();
  // 12 points, for text that states no size.
  Val(rPr, "w:sz", "24");
  const auto style = [&](const std::string& id, const std::string& name, bool heading) {
    pugi::xml_node s = root.append_child("w:style");
    s.append_attribute("w:type") = "paragraph";
    s.append_attribute("w:styleId") = id.c_str();
    // The default style applies to paragraphs that name none, which is how Paragraph leaves those
    // without a heading level.
    if (!heading) s.append_attribute("w:default") = "1";
    Val(s, "w:name", name);
    if (heading) {
      // These children are added in the schema's sequence by hand, as Orders has no list for
      // w:style.
      Val(s, "w:basedOn", "Normal");
      Val(s, "w:next", "Normal");
      s.append_child("w:qFormat");
      // substr(7) cuts off "Heading", so the ids must keep that form. Outline levels count from 0:
      // "Heading3" gives 2.
      Val(s.append_child("w:pPr"), "w:outlineLvl", std::to_string(std::stoi(id.substr(7)) - 1));
      s.append_child("w:rPr").append_child("w:b");
    }
  };
  style("Normal", "Normal", false);
  for (int level = 1; level <= 9; ++level)
    style("Heading" + std::to_string(level), "heading " + std::to_string(level), true);
  return XmlText(x);
}

std::vector<Part> Builder::Run() {
  rels.push_back({"rId1", "styles styles.xml"});
  pugi::xml_document x;
  pugi::xml_node body = Root(x, "w:document").append_child("w:body");
  // The body goes first, because w:sectPr has to be the last child of w:body and Blocks looks at
  // the last child to decide on a closing paragraph.
  Blocks(body, doc.body, true);

  std::vector<Part> parts;
  pugi::xml_node sect = body.append_child("w:sectPr");
  // Builds a header or footer part, and links it in two places: a relationship for the file and a
  // reference with the same id in the section. An empty one leaves neither.
  const auto decoration = [&](const std::vector<rtf::Block>& blocks, const char* kind, const char* root) {
    if (blocks.empty()) return;
    pugi::xml_document d;
    Blocks(Root(d, root), blocks, false);  // pictures of headers would need parts of their own
    const std::string file = std::string(kind) + "1.xml";
    parts.push_back({"word/" + file, XmlText(d)});
    const std::string rel = "rId" + std::to_string(++nextRel);
    rels.push_back({rel, std::string(kind) + " " + file});
    pugi::xml_node ref = sect.append_child(kind[0] == 'h' ? "w:headerReference" : "w:footerReference");
    ref.append_attribute("w:type") = "default";
    ref.append_attribute("r:id") = rel.c_str();
  };
  decoration(doc.header, "header", "w:hdr");
  decoration(doc.footer, "footer", "w:ftr");
  const rtf::Page& pg = doc.page;
  // Without a size the page is A4 in twips, 11906 by 16838. The margins below default to 1134
  // twips, 2 cm.
  int pw = pg.paperWidth.value_or(11906), ph = pg.paperHeight.value_or(16838);
  // Swapped only when the width is the smaller side, so paper already given as 16838 by 11906
  // stays as it is.
  if (pg.landscape && pw < ph) std::swap(pw, ph);
  pugi::xml_node sz = Node(sect, "w:pgSz", {{"w:w", std::to_string(pw)}, {"w:h", std::to_string(ph)}});
  if (pg.landscape) sz.append_attribute("w:orient") = "landscape";
  pugi::xml_node mar = sect.append_child("w:pgMar");
  const std::pair<const char*, int> margins[] = {
      {"w:top", pg.marginTop.value_or(1134)},   {"w:right", pg.marginRight.value_or(1134)},
      {"w:bottom", pg.marginBottom.value_or(1134)}, {"w:left", pg.marginLeft.value_or(1134)},
      {"w:header", 720}, {"w:footer", 720}, {"w:gutter", 0}};
  for (const auto& [name, value] : margins) mar.append_attribute(name) = std::to_string(value).c_str();
  if (pg.firstPageNumber) sect.append_child("w:pgNumType").append_attribute("w:start") = std::to_string(*pg.firstPageNumber).c_str();
  // The page number start and the references were added as they came up; this fixes their
  // sequence.
  Order(sect);
  parts.push_back({"word/document.xml", XmlText(x)});
  parts.push_back({"word/styles.xml", Styles()});
  for (Part& m : media) parts.push_back(std::move(m));

  // Written after the body, header and footer, when `rels` is complete.
  pugi::xml_document r;
  pugi::xml_node relsRoot = r.append_child("Relationships");
  relsRoot.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
  for (const auto& [id, typeAndTarget] : rels) {
    // "image media/image1.png" becomes the type ".../relationships/image" and the target
    // "media/image1.png", which is relative to the word folder.
    const std::size_t space = typeAndTarget.find(' ');
    pugi::xml_node rel = relsRoot.append_child("Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = (kRelTypes + typeAndTarget.substr(0, space)).c_str();
    rel.append_attribute("Target") = typeAndTarget.substr(space + 1).c_str();
  }
  parts.push_back({"word/_rels/document.xml.rels", XmlText(r)});

  // The package's own relationships lead a reader to the main document. Its "rId1" doesn't clash
  // with the one of the styles, as ids count within one relationships part.
  parts.push_back({"_rels/.rels",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"" + std::string(kRelTypes) + "officeDocument\" "
                   "Target=\"word/document.xml\"/></Relationships>"});
  // The extensions must cover those Picture hands out. The XML parts of the document need an
  // Override each, because the default for "xml" says nothing about their role.
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Default Extension=\"png\" ContentType=\"image/png\"/>"
      "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
      "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>"
      "<Default Extension=\"wmf\" ContentType=\"image/x-wmf\"/>"
      "<Default Extension=\"bmp\" ContentType=\"image/bmp\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "<Override PartName=\"/word/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>";
  // The same condition as in `decoration`, and the same file name, so a header part and its
  // content type appear together or not at all.
  if (!doc.header.empty())
    types += "<Override PartName=\"/word/header1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>";
  if (!doc.footer.empty())
    types += "<Override PartName=\"/word/footer1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>";
  types += "</Types>";
  // Placed in front so that it becomes the first entry of the archive; Write keeps the sequence of
  // the parts.
  parts.insert(parts.begin(), Part{"[Content_Types].xml", types});
  return parts;
}

}  // namespace

// The position within the parent's list, or -1 for an unknown parent or child: "w:b" in "w:rPr"
// has rank 2, after w:rStyle and w:rFonts.
int ChildRank(const std::string& parent, const std::string& child) {
  const auto it = Orders().find(parent);
  if (it == Orders().end()) return -1;
  const auto at = std::find(it->second.begin(), it->second.end(), child);
  return at == it->second.end() ? -1 : static_cast<int>(at - it->second.begin());
}

std::vector<Part> Package(const rtf::Document& doc) { return Builder(doc).Run(); }

bool Write(const rtf::Document& doc, const std::filesystem::path& path, std::string* error) {
  const std::vector<Part> parts = Package(doc);
  // The archive is made in a private folder, then saved atomically.
  std::error_code ec;
  std::string folder = (std::filesystem::temp_directory_path(ec) / "pile-docx-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so `folder` holds the real name afterwards.
  // When the temporary directory isn't found, `ec` stops the call before it is made.
  if (ec || !::mkdtemp(folder.data())) {
    if (error) *error = "kein temporärer Ordner";
    return false;
  }
  const std::string zipPath = folder + "/out.docx";
  bool ok = false;
  if (zipFile zip = zipOpen(zipPath.c_str(), APPEND_STATUS_CREATE)) {
    ok = true;
    for (const Part& p : parts) {
      // A fixed date keeps the output reproducible; 1980-01-01 00:00 is the
      // first a zip entry can carry (day and month count from 1).
      zip_fileinfo info{};
      info.tmz_date.tm_mday = 1;
      info.tmz_date.tm_year = 1980;
      // Once a step fails, `ok` short-circuits the zip calls for the parts that follow.
      ok = ok && zipOpenNewFileInZip(zip, p.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION) == ZIP_OK;
      ok = ok && zipWriteInFileInZip(zip, p.bytes.data(), static_cast<unsigned>(p.bytes.size())) == ZIP_OK;
      ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands first so that it runs even after a failure and releases the archive; it also
    // writes the directory at the end of the file, so its result counts too.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  }
  std::string bytes;
  if (ok) ok = pile::ReadFileBytes(zipPath, bytes);
  // Removed before the result is looked at, so the folder goes away on failure as well.
  std::filesystem::remove_all(folder, ec);
  if (!ok) {
    if (error) *error = "DOCX-Archiv nicht erzeugt";
    return false;
  }
  // The target path is touched only here, with the finished archive in memory, so a failure while
  // zipping leaves an existing file as it was.
  return pile::WriteFileAtomic(path, bytes, pile::Durability::Fsync, error);
}

}  // namespace docx
