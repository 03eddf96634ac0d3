// Printing a report: its pages laid out for a device (printer, PDF writer,
// image) from the page words of the RTF (A4 with 2 cm margins when it has
// none), with the running header and footer of each page and their page
// numbers counted from \pgnstarts. QTextDocument::print would add margins
// and numbers of its own and knows no running headers.
#pragma once
#include <QSizeF>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtfkit/RtfDocument.h"

class QPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;

namespace richedit {

class PageLayout {
 public:
  // Lays the document out for the device (its resolution counts; its
  // own page size does not).
  PageLayout(const rtf::Document& model, QPaintDevice& device);
  ~PageLayout();
  PageLayout(const PageLayout&) = delete;
  PageLayout& operator=(const PageLayout&) = delete;

  int PageCount() const { return pages_; }
  // Paper size in millimetres (what a printer or PDF writer is set to).
  QSizeF PaperMillimetres() const;
  // Page `index` (0-based) onto a painter on the device, page origin at 0,0.
  void Paint(QPainter& painter, int index) const;
  // The header and footer text of a page, page numbers filled in.
  std::string HeaderText(int index) const;
  std::string FooterText(int index) const;

 private:
  std::unique_ptr<QTextDocument> Decoration(const std::vector<rtf::Block>& blocks, int index) const;

  const rtf::Document& model_;
  QPaintDevice& device_;
  std::unique_ptr<QTextDocument> body_;
  double scale_ = 1;  // device pixels per twip
  double paperW_ = 0, paperH_ = 0, left_ = 0, top_ = 0, textW_ = 0, textH_ = 0, bottom_ = 0;
  int pages_ = 1;
  int firstNumber_ = 1;
};

// The RTF text as a PDF file, written atomically; false with the reason in
// `error` when it cannot be written.
bool PrintToPdf(std::string_view rtf, const std::filesystem::path& pdf, std::string* error = nullptr);

// The RTF text on a printer (page size set from the text).
bool PrintToPrinter(std::string_view rtf, QPrinter& printer);

}  // namespace richedit
