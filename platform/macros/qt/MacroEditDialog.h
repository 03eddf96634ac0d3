// The macro editor behind MACRORUN_EditMacro: a plain-text editor dialog
// that shows the load error of a macro and puts the caret where it lies.
#pragma once
#include <QDialog>
#include <optional>
#include <string>

#include "platform/macros/MacroRun.h"

class QLabel;
class QPlainTextEdit;

class MacroEditDialog : public QDialog {
  Q_OBJECT

 public:
  // `line` (1 upward) and `col` (0 upward) place the caret when both are
  // not negative; an empty message hides the message line.
  MacroEditDialog(const std::string& text, const std::string& message, int line, int col,
                  QWidget* parent = nullptr);

  // The edited text; the input itself when only its line ends would differ
  // (the editor shows CR LF and LF alike), so an unchanged text is not
  // taken for a changed one.
  std::string Text() const;
  QPlainTextEdit* Editor() const { return m_pEdit; }
  QLabel* Message() const { return m_pMessage; }

 private:
  std::string m_Original;
  QLabel* m_pMessage;
  QPlainTextEdit* m_pEdit;
};

namespace pile::macros {

// Installs the dialog as the macro editor of the process (once the
// application object exists); returns the editor installed before.
Editor* InstallMacroEditDialog();

}  // namespace pile::macros
