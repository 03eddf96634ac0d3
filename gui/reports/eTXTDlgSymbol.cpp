/*
 * Builds a palette of symbol buttons in two groups and remembers its place and enlargement between
 * runs. The constructor creates the buttons, SetEditor gives them their target control, and
 * OnInitDialog assigns characters and loads the stored values. The destructor writes those values
 * back. A button's index decides both its place in the grid and its character code.
 */
#include "gui/reports/eTXTDlgSymbol.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "gui/reports/BtnInsertSymbol.h"
#include "gui/framework/DataExchange.h"
#include "gui/framework/FormGlue.h"
#include "foundation/Settings.h"
#include "platform/translate/TXL.h"
#include "gui/framework/TreePaths.h"
#include "gui/reports/editor_dialog_ids.h"

namespace {

constexpr int kPerRow = 26;
constexpr int kButtonSize = 22;
constexpr int kGreek = 52;

}  // namespace

CeTXTDlgSymbol::CeTXTDlgSymbol(QWidget* parent) : CDlgBase(IDD_ETXT_SYMBOL, parent) {
  ui.setupUi(this);
  ui.IDC_SYMBOL_ENLARGE->SetArrowRange(0, kMaxEnlarge);
  for (int i = 0; i < kButtons; ++i) {
    auto* b = new CBtnInsertSymbol(this);
    b->setProperty(pile::dialogs::kCtrlId, IDC_SYMBOL_FIRST + i);
    b->setObjectName(QStringLiteral("IDC_SYMBOL_%1").arg(IDC_SYMBOL_FIRST + i));
    const QRect group = (i < kGreek ? ui.IDC_SYMBOL_GREEK_GROUP : ui.IDC_SYMBOL_SPECIAL_GROUP)->geometry();
    // Counts from 0 within each group. Button 30 is in the first group at column 4, row 1, so it
    // sits at x + 96, y + 44; button 78 has k = 26 and starts the second row of the other group.
    const int k = i < kGreek ? i : i - kGreek;
    b->setGeometry(group.x() + 8 + (k % kPerRow) * kButtonSize, group.y() + 22 + (k / kPerRow) * kButtonSize,
                   kButtonSize, kButtonSize);
    b->m_pDialog = this;
    m_Buttons.push_back(b);
  }
}

CeTXTDlgSymbol::~CeTXTDlgSymbol() {
  // A palette that was never initialised holds only default values, and saving them would
  // overwrite the stored ones.
  if (!m_bInitialised) return;
  UpdateData(true);
  // For an embedded widget pos() is relative to its parent, whereas the stored place is in screen
  // coordinates.
  const QPoint at = isWindow() ? pos() : mapToGlobal(QPoint(0, 0));
  g_RegSettings().SetInt("eTXT", "symbolDlgPosX", at.x());
  g_RegSettings().SetInt("eTXT", "symbolDlgPosY", at.y());
  g_RegSettings().SetInt("eTXT", "symbolH", std::clamp(m_nEnlarge, 0, kMaxEnlarge));
}

// Indexes 0 to 25 give 'a' to 'z', 26 to 51 give 'A' to 'Z', and 52 to 143 give 161 to 252. The
// last button, 144, gives '^'.
unsigned char CeTXTDlgSymbol::SymbolCodeOf(int index) {
  if (index < 26) return static_cast<unsigned char>('a' + index);
  if (index < kGreek) return static_cast<unsigned char>('A' + index - 26);
  if (index < kButtons - 1) return static_cast<unsigned char>(161 + index - kGreek);
  return '^';
}

void CeTXTDlgSymbol::SetEditor(CeTXTSubDlg* editor, COleRichEditCtrl* target, std::function<void()> onHide) {
  m_pEditor = editor;
  m_pTarget = target;
  m_OnHide = std::move(onHide);
  // Buttons keep their own target pointer, so a changed editor control has to be passed on to each
  // of them.
  for (CBtnInsertSymbol* b : m_Buttons) b->m_pTarget = target;
}

bool CeTXTDlgSymbol::Create(int templateId, QWidget* parent) {
  CDlgBase::Create(templateId, parent);
  setParent(parent, Qt::Tool);
  // setParent moves the widget to the origin of its new parent, so the start position must be
  // applied again.
  move(m_StartPos);
  return true;
}

bool CeTXTDlgSymbol::OnInitDialog() {
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_eTXT", "DlgSymbol", this);
  // The characters in the pinned font: no Symbol font is installed here,
  // each button shows its Unicode equivalent.
  QFont* font = GetCachedFont(g_FontCache(), QApplication::font().family().toStdString(), 0, 0, -18, 400);
  for (int i = 0; i < kButtons; ++i) {
    m_Buttons[static_cast<size_t>(i)]->setFont(*font);
    m_Buttons[static_cast<size_t>(i)]->SetSymbolCode(SymbolCodeOf(i));
  }
  int x = 300, y = 200;
  g_RegSettings().GetInt("eTXT", "symbolDlgPosX", &x, 300);
  g_RegSettings().GetInt("eTXT", "symbolDlgPosY", &y, 200);
  // A place on no screen (a screen removed since) falls back.
  m_StartPos = QGuiApplication::screenAt(QPoint(x, y)) ? QPoint(x, y) : QPoint(300, 200);
  move(m_StartPos);
  g_RegSettings().GetInt("eTXT", "symbolH", &m_nEnlarge, 2);
  // A stored value outside the range is brought back into it: 40 becomes 32 and -1 becomes 0.
  m_nEnlarge = std::clamp(m_nEnlarge, 0, kMaxEnlarge);
  CDlgBase::OnInitDialog();
  // From here on the destructor saves, as the members now hold loaded values.
  m_bInitialised = true;
  return true;
}

void CeTXTDlgSymbol::DoDataExchange(CDataExchange& dx) { dx.Spin(ui.IDC_SYMBOL_ENLARGE, m_nEnlarge); }

void CeTXTDlgSymbol::OnCancel() {
  if (m_OnHide) m_OnHide();
  hide();
}
