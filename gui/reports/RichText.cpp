// The report view of the preview.
#include "gui/reports/RichText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <set>

#include "platform/base/PathEdge.h"
#include "reports/ReportOutput.h"

namespace {

// Addresses of the CRichText objects now alive: the constructor adds one, the destructor takes it
// out. The window layer hands over plain void pointers, and looking one up here does not read the
// memory behind it.
std::set<const void*>& Live() {
  static std::set<const void*> live;
  return live;
}

class RichTextViews : public pile::RichTextWindows {
 public:
  void LoadRichTextFile(void* view, const std::string& fileName) override {
    if (CRichText* ctrl = CRichText::FromHandle(view)) ::LoadRichTextFile(*ctrl, fileName);
  }
  void SetText(void* view, const std::string& text) override {
    if (CRichText* ctrl = CRichText::FromHandle(view)) ctrl->SetText(text);
  }
};

}  // namespace

CRichText::CRichText(QWidget* parent) : richedit::RichTextBox(parent) { Live().insert(this); }

CRichText::~CRichText() { Live().erase(this); }

// Null, or an address the set does not hold, yields null before any cast, and the window functions
// above then do nothing.
CRichText* CRichText::FromHandle(void* view) {
  return view && Live().count(view) ? static_cast<CRichText*>(view) : nullptr;
}

bool CRichText::Create(const std::string& windowName, unsigned, const QRect& rect, QWidget* parent, int id) {
  setParent(parent);
  setObjectName(QString::number(id));
  setWindowTitle(QString::fromStdString(windowName));
  setGeometry(rect);
  return true;
}

void CRichText::SetSelStart(long value) {
  QTextCursor c(document());
  // The character count includes the closing paragraph mark, so the last valid position is one
  // less; an empty document takes only position 0.
  c.setPosition(static_cast<int>(std::clamp<long>(value, 0, document()->characterCount() - 1)));
  setTextCursor(c);
  if (value == 0) ResetView();
}

void CRichText::SetSelLength(long value) {
  QTextCursor c = textCursor();
  // Counted from the caret while the anchor stays: with nothing selected, caret 5 and value 3
  // select 5 to 8.
  c.setPosition(std::clamp(c.position() + static_cast<int>(value), 0, document()->characterCount() - 1),
                QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void LoadRichTextFile(CRichText& ctrl, const std::string& path) {
  // The view takes in the report's first part at once and the rest while
  // the window waits for input, each laid out as far as it is shown
  // (RichTextBox::LoadFile).
  ctrl.LoadFile(pile::FromStoredPath(path));
  ctrl.SetSelLength(0);
  // Comes last: it drops any selection, and the value 0 also resets the view.
  ctrl.SetSelStart(0);
}

void SaveRichTextFile(CRichText& ctrl, const std::string& path) { ctrl.SaveFile(pile::FromStoredPath(path)); }

namespace pile::reports {

void InstallRichTextWindows() {
  // Static, because the registered pointer must outlive this call.
  static RichTextViews views;
  pile::SetRichTextWindows(&views);
}

}  // namespace pile::reports
