// The read-only view of a finished report: loads an RTF file, shows a plain
// text (a notice when there is no report), takes a background colour and
// goes back to the top. Page breaks show as a dashed rule; headers and
// footers are not shown (they are printed). A long report shows its start
// at once; the whole report is built beside it from the event loop in
// short steps and takes the start's place when it is complete.
#pragma once
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "platform/richedit/RichTextConvert.h"

namespace richedit {

class RichTextBox : public QTextEdit {
 public:
  explicit RichTextBox(QWidget* parent = nullptr);

  // A plain text (UTF-8) in place of the content.
  void SetText(const std::string& utf8);
  // The background (COLORREF 0x00BBGGRR).
  void SetBackColor(std::uint32_t colorref);
  // Reads the file as RTF and shows it; false (content unchanged) when it
  // cannot be read. The start is shown on return, the whole follows from
  // the event loop (IsComplete) in a new document().
  bool LoadFile(const std::filesystem::path& path);
  // Whether the whole of the last file loaded is shown.
  bool IsComplete() const { return !pending_ && !reading_.valid(); }
  // Builds the rest now and shows the whole.
  void Complete();
  // Writes the whole content as RTF, atomically.
  bool SaveFile(const std::filesystem::path& path);
  // Caret to the start, view to the top.
  void ResetView();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Cancel();
  // A document of the view's settings, built with its layout off.
  std::unique_ptr<QTextDocument> NewDocument();
  // Shows the document (taken over) in place of the present one, caret and
  // view kept, and lets its layout run.
  void Replace(QTextDocument* doc);
  // Starts building the whole once it is read; false when it was given up.
  bool StartWhole();
  // The whole document in place of the start, caret and view kept.
  void ShowWhole();

  // The whole report: read on another thread, then built on the timer into
  // its own document.
  std::future<std::shared_ptr<const rtf::Document>> reading_;
  std::unique_ptr<DocumentBuild> pending_;
  std::shared_ptr<const rtf::Document> model_;  // the report shown, once read whole
  QPointer<QTextDocument> whole_;
  QTimer more_;
};

}  // namespace richedit
