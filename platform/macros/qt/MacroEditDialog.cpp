// The macro editor dialog and its installation.
#include "platform/macros/qt/MacroEditDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

// Shows a macro's text in a modal dialog and connects that dialog to the macro host.
// InstallMacroEditDialog registers one DialogEditor, whose Edit builds a fresh MacroEditDialog per
// call and returns Text() on OK, nullopt otherwise. The constructor keeps the input in m_Original,
// against which Text() later compares the edited text.
MacroEditDialog::MacroEditDialog(const std::string& text, const std::string& message, int line, int col,
                                 QWidget* parent)
    : QDialog(parent), m_Original(text), m_pMessage(new QLabel(this)), m_pEdit(new QPlainTextEdit(this)) {
  setWindowTitle(QStringLiteral("Makro bearbeiten"));
  auto* layout = new QVBoxLayout(this);
  m_pMessage->setText(QString::fromStdString(message));
  m_pMessage->setWordWrap(true);
  m_pMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_pMessage->setVisible(!message.empty());
  layout->addWidget(m_pMessage);

  m_pEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_pEdit->setTabChangesFocus(false);
  m_pEdit->setPlainText(QString::fromStdString(text));
  layout->addWidget(m_pEdit, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(640, 480);

  QTextCursor cursor(m_pEdit->document());
  // Lines count from 1, blocks from 0. A block's length includes its separator, so length() - 1 is
  // the end of the line: in "  return a *" (12 characters) a col of 99 gives 12.
  if (line >= 1 && col >= 0) {
    const QTextBlock block = m_pEdit->document()->findBlockByNumber(line - 1);
    if (block.isValid()) cursor.setPosition(block.position() + std::min(col, block.length() - 1));
  }
  m_pEdit->setTextCursor(cursor);
  m_pEdit->setFocus();
}

std::string MacroEditDialog::Text() const {
  const QString edited = m_pEdit->toPlainText();
  QString original = QString::fromStdString(m_Original);
  // The editor hands back LF only, so the input is brought to LF before comparing; a really edited
  // text therefore returns with LF throughout.
  original.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return edited == original ? m_Original : edited.toStdString();
}

namespace pile::macros {
namespace {

class DialogEditor : public Editor {
 public:
  std::optional<std::string> Edit(const std::string& text, const std::string& message, int line, int col) override {
    // Widgets need a QApplication; with none, or only a QCoreApplication, the cast gives null and
    // no dialog is built.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
    MacroEditDialog dialog(text, message, line, col, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Text();
  }
};

}  // namespace

Editor* InstallMacroEditDialog() {
  // Static because the host holds the pointer after this function returns.
  static DialogEditor editor;
  return SetEditor(&editor);
}

}  // namespace pile::macros
