/*
 * A click becomes a run of calls on the target control: read the height, replace the selection,
 * format the new character, then set the format at the empty selection behind it.
 */
#include "gui/reports/BtnInsertSymbol.h"

#include <algorithm>

#include "gui/reports/OleRichEditCtrl.h"
#include "platform/richedit/RichTextConvert.h"
#include "gui/reports/eTXTDlgSymbol.h"

CBtnInsertSymbol::CBtnInsertSymbol(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

void CBtnInsertSymbol::SetSymbolCode(unsigned char code) {
  m_strCode = QString(QChar(code)).toStdString();
  setText(richedit::SymbolText(m_strCode));
}

void CBtnInsertSymbol::OnClicked() {
  if (!m_pTarget) return;
  richedit::CharFormat2 cf = m_pTarget->GetCharFormat(false);
  // A selection of mixed heights: the control's default height.
  long h = (cf.dwMask & richedit::CFM_SIZE) ? cf.yHeight : 0;
  if (h <= 0) h = m_pTarget->GetCharFormat(true).yHeight;
  int s = 0;
  if (m_pDialog) {
    m_pDialog->UpdateData(true);
    s = m_pDialog->m_nEnlarge;
  }
  long p = 0, end = 0;
  m_pTarget->GetSelection(p, end);
  // The new character starts at the smaller end of the selection, whichever order the ends come
  // in.
  p = std::min(p, end);
  m_pTarget->ReplaceSelection(m_strCode);
  m_pTarget->SetSelection(p, p + 1);
  m_pTarget->SetFontName("Symbol", false);
  // Heights are in twips, 20 to a point: with h = 200 (10 points) an enlargement of 2 gives 240.
  m_pTarget->SetFontSize(h + s * 20L, false);
  m_pTarget->SetSelection(p + 1, p + 1);
  m_pTarget->SetFontName("Arial", false);
  m_pTarget->SetFontSize(h, false);
  m_pTarget->setFocus();
}
