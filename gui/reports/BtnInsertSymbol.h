// CBtnInsertSymbol: a button of the special-character palette. It keeps the
// character's code of the Symbol font and shows the character it stands
// for; a click puts the code into the report control in face "Symbol",
// enlarged by the palette's enlargement, and typing goes on in "Arial" at
// the height the text had.
#pragma once
#include <QPushButton>
#include <string>

class COleRichEditCtrl;
class CeTXTDlgSymbol;

class CBtnInsertSymbol : public QPushButton {
  Q_OBJECT

 public:
  explicit CBtnInsertSymbol(QWidget* parent = nullptr);

  // The code of the Symbol font (one character, 'a' or 161, ...); the
  // button shows its Unicode equivalent.
  void SetSymbolCode(unsigned char code);
  const std::string& SymbolCode() const { return m_strCode; }
  void OnClicked();

  COleRichEditCtrl* m_pTarget = nullptr;  // not owned
  CeTXTDlgSymbol* m_pDialog = nullptr;    // not owned

 private:
  std::string m_strCode;  // UTF-8 of the code as a Latin-1 character
};
