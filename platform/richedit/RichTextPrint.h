// Printing a report: its pages laid out for a device (printer, PDF writer,
// image) from the page words of the RTF (A4 with 2 cm margins when it has
// none), with the running header and footer of each page and their page
// numbers counted from \pgnstarts. QTextDocument::print would add margins
// and numbers of its own and knows no running headers.
//
// The body is laid out once as one long column, at kLayoutDpi with the
// fonts' design metrics; the pages are bands of it, cut between lines and
// between table rows: a paragraph marked \keep stays whole, one marked
// \keepn stays with what follows, a table row is never cut (\trkeep is
// what every row gets), a row marked \trkeepfollow stays with the next,
// and header rows (\trhdr) open every page their table continues on, also
// over rows of other borders. Nothing is drawn outside the text area: a
// table laid out wider than the text is set smaller to fit, and the note
// names it. Pictures are decoded when their page is drawn and released
// after it.
#pragma once
#include <QImage>
#include <QSizeF>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtfkit/RtfDocument.h"

class QPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;
class QTextTable;

namespace richedit {

// Paper edges accepted as they are (twips): 50 mm to 1.5 m; margins leave
// at least 20 mm of text both ways. Outside, the page is set within them
// and a note says so.
inline constexpr int kMinPaper = 2835, kMaxPaper = 85039, kMinText = 1134;
// The most pages one report prints: a longer one is refused, not cut.
inline constexpr int kMaxPages = 10000;
// The resolution pages are laid out at, whatever they are drawn on: every
// font size of half points is a whole number of pixels there.
inline constexpr int kLayoutDpi = 288;

class PageLayout {
 public:
  // Lays the document out at kLayoutDpi, to be drawn on the device (its
  // resolution scales the pages drawn; its own page size does not count).
  PageLayout(const rtf::Document& model, QPaintDevice& device);
  ~PageLayout();
  PageLayout(const PageLayout&) = delete;
  PageLayout& operator=(const PageLayout&) = delete;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Paper size in millimetres (what a printer or PDF writer is set to).
  QSizeF PaperMillimetres() const;
  // Page `index` (0-based) onto a painter on the device, page origin at 0,0.
  // The pictures it decodes are released before it returns.
  void Paint(QPainter& painter, int index) const;
  // The header and footer text of a page, page numbers filled in.
  std::string HeaderText(int index) const;
  std::string FooterText(int index) const;
  // What was set differently from the page words (paper or margins out of
  // bounds, tables wider than the text); empty when nothing was.
  const std::string& Note() const { return note_; }
  // More than kMaxPages, or longer than the layout can place: not
  // printable, and why (empty when printable).
  bool TooLong() const { return !refusal_.empty(); }
  const std::string& Refusal() const { return refusal_; }

  // A band of the body's one long column, in pixels at kLayoutDpi; a page
  // shows its bands one below the other from the top of the text area.
  struct Band {
    double top = 0, bottom = 0;
    // A band that starts inside a paragraph the page break cut: its
    // top-level block and the first line of it the band shows; -1 none.
    int block = -1, line = 0;
  };
  const std::vector<std::vector<Band>>& Pages() const { return pages_; }
  const QTextDocument& Body() const { return *body_; }
  double TextWidth() const { return textW_; }
  double TextHeight() const { return textH_; }
  // The most pictures that were decoded at once while pages were painted.
  int PeakDecodedPictures() const { return peakDecoded_; }

 private:
  std::unique_ptr<QTextDocument> Decoration(const std::vector<rtf::Block>& blocks, int index) const;
  void Paginate();
  void TooManyPages();
  // Sets a table laid out wider than the text smaller; true when it is
  // printed smaller than its row words say.
  bool FitTable(QTextTable& table);
  void NoteFitted(const std::vector<const QTextTable*>& tables);

  const rtf::Document& model_;
  mutable QImage layoutDevice_;  // of kLayoutDpi (Qt asks for a device it may change)
  double deviceScaleX_ = 1, deviceScaleY_ = 1;  // device pixels per pixel of the layout
  std::unique_ptr<QTextDocument> body_;
  double scale_ = 1;  // pixels of the layout per twip
  double paperW_ = 0, paperH_ = 0, left_ = 0, top_ = 0, textW_ = 0, textH_ = 0, bottom_ = 0;
  int textTwips_ = 0;
  std::vector<std::vector<Band>> pages_;
  int firstNumber_ = 1;
  std::string note_;
  std::string refusal_;
  mutable int peakDecoded_ = 0;
};

// The RTF text as a PDF file, written atomically; false with the reason in
// `error` when it cannot be written (nothing is written then). `note`
// receives what was set differently from the page words.
bool PrintToPdf(std::string_view rtf, const std::filesystem::path& pdf, std::string* error = nullptr,
                std::string* note = nullptr);

// The RTF text on a printer (page size set from the text).
bool PrintToPrinter(std::string_view rtf, QPrinter& printer);

}  // namespace richedit
