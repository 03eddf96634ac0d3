// CRichText: the view of a finished report in the preview (control 21002
// of the preview's form) over the read-only view of platform/richedit,
// with the operations the module calls on it, and CRichTextCtrl, the class
// of the preview's member. The window layer's implementation of the report
// views (LoadRichTextFile, SetRichTextViewText of ReportOutput.h) acts on
// live objects of this class only.
#pragma once
#include <QRect>

#include <cstdint>
#include <string>

#include "platform/richedit/RichTextBox.h"

class CRichText : public richedit::RichTextBox {
 public:
  explicit CRichText(QWidget* parent = nullptr);
  ~CRichText() override;

  // The window with its name, geometry and id as the dialog gives them.
  bool Create(const std::string& windowName, unsigned style, const QRect& rect, QWidget* parent, int id);
  // The Text property: a plain text in place of the report.
  void SetText(const std::string& text) { richedit::RichTextBox::SetText(text); }
  // The BackColor property (COLORREF).
  void SetBackColor(std::uint32_t colour) { richedit::RichTextBox::SetBackColor(colour); }
  // Properties 5 and 8, set to 0 after a load: the caret and the view go to the start.
  void SetSelStart(long value);
  void SetSelLength(long value);

  // A live object of this class at that address, or null.
  static CRichText* FromHandle(void* view);
};

class CRichTextCtrl : public CRichText {
 public:
  using CRichText::CRichText;
};

// Method 37 with the RTF file type, a repaint, then properties 8 and 5 at
// 0. The caller checks that the file exists.
void LoadRichTextFile(CRichText& ctrl, const std::string& path);
// Method 38 (no part of the module calls it).
void SaveRichTextFile(CRichText& ctrl, const std::string& path);

namespace pile::reports {

// Registers the window layer's implementation of the report views; at
// module start.
void InstallRichTextWindows();

}  // namespace pile::reports
