// The macro editor dialog: caret at the error, Cancel gives the input back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/macros/qt/MacroEditDialog.h"

namespace {

constexpr const char* kText = "function f(a)\n  return a *\nend\n";

// Presses the dialog's button with this text once the dialog runs.
void PressLater(const QString& buttonText, const std::function<void(MacroEditDialog*)>& before = {}) {
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<MacroEditDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (before) before(dialog);
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == buttonText) b->click();
  });
}

TEST(MacroEditDialogTest, ShowsTheMessageAndPutsTheCaretAtTheError) {
  MacroEditDialog dialog(kText, "Dokumentmakro:3: unexpected symbol near 'end'", 3, 0);
  EXPECT_FALSE(dialog.Message()->isHidden());
  EXPECT_EQ(dialog.Editor()->textCursor().blockNumber(), 2);
  EXPECT_EQ(dialog.Editor()->textCursor().positionInBlock(), 0);
  dialog.show();
  dialog.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("macro_editor.png")));

  MacroEditDialog noMessage(kText, "", -1, -1);
  EXPECT_TRUE(noMessage.Message()->isHidden());
  EXPECT_EQ(noMessage.Editor()->textCursor().position(), 0);
  // A line beyond the text leaves the caret at the start.
  MacroEditDialog beyond(kText, "x", 99, 4);
  EXPECT_EQ(beyond.Editor()->textCursor().position(), 0);
}

TEST(MacroEditDialogTest, CancelGivesTheInputBackOkTheEditedText) {
  auto* old = pile::macros::InstallMacroEditDialog();
  const MACRO_SESSION s = MACRORUN_StartSession();
  PressLater(QStringLiteral("Abbrechen"), [](MacroEditDialog* d) { d->Editor()->setPlainText("gelöscht"); });
  EXPECT_EQ(MACRORUN_EditMacro(s, kText, "Fehler", 2, 3), kText);

  PressLater(QStringLiteral("OK"), [](MacroEditDialog* d) {
    QTest::keyClicks(d->Editor(), " 2");
  });
  EXPECT_EQ(MACRORUN_EditMacro(s, kText, "Fehler", 2, 12), "function f(a)\n  return a * 2\nend\n");

  // OK on a text whose line ends are CR LF gives it back byte for byte.
  const std::string crlf = "x = 1\r\ny = 2\r\n";
  PressLater(QStringLiteral("OK"));
  EXPECT_EQ(MACRORUN_EditMacro(s, crlf, nullptr, -1, -1), crlf);
  MACRORUN_EndSession(s);
  pile::macros::SetEditor(old);
}

}  // namespace
