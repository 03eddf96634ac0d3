// The report editor window: bars, boxes, keys, formats, zoom and the
// transfer of the text. The document commands are in
// eTXTSubDlgCommands.cpp.
#include "gui/reports/eTXTSubDlg.h"
#include "gui/framework/Help.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <fmt/format.h>

#include "host/BaseData.h"
#include "gui/reports/eTXTDlgSymbol.h"
#include "gui/framework/FormGlue.h"
#include "grid/MenuCreator.h"
#include "grid/MenuRunner.h"
#include "foundation/Settings.h"
#include "platform/choice/Choice.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfInput.h"
#include "platform/translate/TXL.h"
#include "reports/eTXTSubData.h"
#include "gui/reports/etxt_ids.h"

namespace {

using namespace richedit;

// A bar button's picture: its short label drawn on 16 x 16 pixels.
QIcon LabelIcon(const QString& label, bool bold = false, bool italic = false, bool underline = false) {
  // The bitmap has 32 x 32 device pixels at a ratio of 2, so the painter works in 16 x 16 logical
  // units. The ratio is set before the painter starts, because the font size and the rectangle
  // below are given in those units.
  QPixmap pixmap(32, 32);
  pixmap.setDevicePixelRatio(2.0);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QFont font(QStringLiteral("DejaVu Sans"));
  // Longer labels get smaller type to fit the width: "F" is drawn at 12 pixels, "T+" at 9 and
  // "Lua" at 7.
  font.setPixelSize(label.size() > 2 ? 7 : label.size() > 1 ? 9 : 12);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, label);
  return QIcon(pixmap);
}

// Only these three modifiers take part in a comparison. Qt marks keys of the number pad with a
// modifier of its own, and without the mask Ctrl+Enter on the pad would match no entry.
constexpr Qt::KeyboardModifiers kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// The keys of the window's key table.
struct Accelerator {
  int key;
  // Compared for equality after masking, so an entry for F5 does not fire on Shift+F5.
  Qt::KeyboardModifiers modifiers;
  int id;
};
// Built on the first call and kept from then on. AcceleratorId takes the first match, so a key and
// modifier pair should appear once.
const std::vector<Accelerator>& Accelerators() {
  static const std::vector<Accelerator> table = [] {
    std::vector<Accelerator> t;
    // The style commands lie in two separate id ranges, 0 to 5 and 6 to 9. Alt+7, for example,
    // becomes ID_ETXT_STYLE6 + 1. OnCommand undoes the same split, so both places must change
    // together.
    for (int i = 0; i <= 5; ++i) t.push_back({Qt::Key_0 + i, Qt::AltModifier, ID_ETXT_STYLE0 + i});
    for (int i = 6; i <= 9; ++i) t.push_back({Qt::Key_0 + i, Qt::AltModifier, ID_ETXT_STYLE6 + i - 6});
    // Return and the Enter key of the number pad have different key codes in Qt, which is why the
    // page break is entered twice.
    t.insert(t.end(), {{Qt::Key_M, Qt::AltModifier, ID_ETXT_DATABASE},
                       {Qt::Key_S, Qt::AltModifier, ID_ETXT_SYMBOL_DLG},
                       {Qt::Key_F1, Qt::NoModifier, ID_ETXT_HELP},
                       {Qt::Key_F3, Qt::NoModifier, ID_ETXT_FIND_NEXT},
                       {Qt::Key_F3, Qt::AltModifier, ID_ETXT_REPLACE_NEXT},
                       {Qt::Key_F5, Qt::NoModifier, ID_ETXT_CALCULATE},
                       {Qt::Key_F5, Qt::ShiftModifier, ID_ETXT_INPUT_CALC},
                       {Qt::Key_F9, Qt::NoModifier, ID_ETXT_FORMULA_KEY},
                       {Qt::Key_Return, Qt::ControlModifier, ID_ETXT_PAGE_BREAK},
                       {Qt::Key_Enter, Qt::ControlModifier, ID_ETXT_PAGE_BREAK}});
    return t;
  }();
  return table;
}

// Returns the command id of a key press, or 0 when the table has no such key; 0 therefore cannot
// serve as a command id. F3 finds the next match, Alt+F3 replaces, and Shift+F3 yields 0.
int AcceleratorId(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & kModifierMask;
  for (const Accelerator& a : Accelerators())
    if (a.key == e->key() && a.modifiers == mods) return a.id;
  return 0;
}

// Keys the window takes beside its table: the context menu and the way
// from the text to the bars.
bool IsWindowKey(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & kModifierMask;
  // Shift+F10 must match exactly, while Tab needs Ctrl and may carry other modifiers. Qt usually
  // reports Shift+Tab as Backtab, so both codes are tested. A Tab without Ctrl is not taken here.
  return e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) ||
         ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier));
}

}  // namespace

// Only the designed form is set up here. The text control and the bars are made in OnInitDialog,
// so methods that can run earlier have to test m_pCtrl.
CeTXTSubDlg::CeTXTSubDlg(QWidget* parent) : CDlgBase(IDD_ETXT_SUBDLG, parent) {
  ui.setupUi(this);
  setObjectName(QStringLiteral("IDD_ETXT_SUBDLG"));
  pile::grid::InstallMenuRunner();
}

CeTXTSubDlg::~CeTXTSubDlg() {
  // Takes back what SetData registered, so that the report keeps no pointer to a destroyed window.
  // The report must therefore still be alive when the window goes.
  if (m_pReport) {
    m_pReport->SetConvertRequest(0);
    m_pReport->SetEditorWindow(nullptr);
  }
  if (m_hAutoText) TREEDOC_CloseDoc(m_hAutoText);
}

std::string CeTXTSubDlg::Tr(const char* text) const { return pile::Translate("fermo_i_eTXT", "SubDlg", text); }

// The report is a member of the given data and is not owned here. With null data the window has no
// report, and TransferData then returns 1 without doing anything.
void CeTXTSubDlg::SetData(CBaseData* data) {
  m_pData = data;
  m_pReport = data ? &data->m_eTxtData : nullptr;
  if (m_pReport) {
    m_pReport->SetConvertRequest(1);
    m_pReport->SetEditorWindow(this);
  }
}

// Creates the text control first, then the bars, then the event filters, and lays everything out
// last; each step uses what the earlier ones made. m_bEmbedded is read here and must be set before
// the call.
bool CeTXTSubDlg::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_eTXT", "SubDlg", this);
  m_pCtrl = new CeTXTRichEditCtrl(this);
  m_pCtrl->setObjectName(QStringLiteral("IDC_ETXT_RICHEDIT"));
  m_pCtrl->setProperty("ctrlId", IDC_ETXT_RICHEDIT);
  m_pCtrl->setGeometry(100, 100, 100, 100);
  m_pCtrl->SetOwner(this);
  // The text, or the empty template, comes with the first TransferData:
  // a page that never shows the editor reads no template.
  BuildBars();
  // A right press anywhere in the window opens the editor's menu.
  const std::vector<QWidget*> watched{m_pBar1,      m_pBar2,     m_pStyleBox, m_pHeightBox,
                                      m_pZoomBox,   m_pHeightBox->lineEdit()};
  for (QWidget* w : watched) w->installEventFilter(this);
  // Finds only the buttons that exist at this moment, so it has to follow BuildBars. A button
  // added later would need its own filter to open the menu and pass on the window's keys.
  for (QToolButton* b : findChildren<QToolButton*>()) b->installEventFilter(this);
  // The result is used without a null test, which relies on BuildBars having registered this
  // action.
  Action(ID_ETXT_CALC_OPEN)->setEnabled(!m_bEmbedded);
  ui.IDC_ETXT_BUTTON->setVisible(!m_bEmbedded);
  LayoutControls();
  m_pCtrl->show();
  return true;
}

// Makes an action, puts it on the bar and files it under its id, where Action, SetCheck and
// IsChecked find it. A click arrives in OnCommand. Qt flips a checkable action before it emits
// triggered, so the handler already reads the new state.
QAction* CeTXTSubDlg::AddAction(QToolBar* bar, int id, const char* name, const char* tip, const QString& label,
                                bool checkable) {
  auto* action = new QAction(this);
  action->setObjectName(QString::fromLatin1(name));
  action->setCheckable(checkable);
  if (tip && *tip) action->setToolTip(QString::fromStdString(Tr(tip)));
  action->setIcon(LabelIcon(label, id == ID_ETXT_BOLD, id == ID_ETXT_ITALIC, id == ID_ETXT_UNDERLINE));
  action->setText(label);
  connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  // The bar creates the button for the action in this call, so the focus policy can only be set
  // afterwards.
  bar->addAction(action);
  m_Actions[id] = action;
  // Reached from the keyboard too: Tab walks the bars, Space runs a
  // button, and a menu opens below it.
  if (QWidget* button = bar->widgetForAction(action)) button->setFocusPolicy(Qt::TabFocus);
  return action;
}

// Fills both bars from left to right in the order of the tables and calls, so a new button goes in
// at its place in the table. The boxes of the second bar stand between its table buttons, which is
// why they are added by separate calls.
void CeTXTSubDlg::BuildBars() {
  m_pBar1 = new QToolBar(this);
  m_pBar1->setObjectName(QStringLiteral("IDR_ETXT_BAR1"));
  m_pBar1->setIconSize(QSize(16, 15));
  m_pBar2 = new QToolBar(this);
  m_pBar2->setObjectName(QStringLiteral("IDR_ETXT_BAR2"));
  m_pBar2->setIconSize(QSize(16, 15));
  struct Button {
    int id;  // 0: a separator
    const char* name;  // the id's constant, the action's object name
    const char* tip;
    const char* label;
    // A checkable button also needs its line in UpdateToolbarState, which keeps the check in step
    // with the selection.
    bool checkable;
  };
  static const Button kFirst[] = {
      {0, nullptr, nullptr, nullptr, false},
      {ID_ETXT_CUT, "ID_ETXT_CUT", "[Strg-X] Ausschneiden", "✂", false},
      {ID_ETXT_COPY, "ID_ETXT_COPY", "[Strg-C] Kopieren Zwischenablage", "C", false},
      {ID_ETXT_PASTE, "ID_ETXT_PASTE", "[Strg-V] Einfügen Zwischenablage", "V", false},
      {ID_ETXT_UNDO, "ID_ETXT_UNDO", "[Strg-Z] Zurück", "↶", false},
      {ID_ETXT_REDO, "ID_ETXT_REDO", "Wiederherstellen", "↷", false},
      {0, nullptr, nullptr, nullptr, false},
      {ID_ETXT_FIND, "ID_ETXT_FIND", "Suchen", "S", false},
      {ID_ETXT_REPLACE, "ID_ETXT_REPLACE", "Suchen und Ersetzen", "S/E", false},
      {0, nullptr, nullptr, nullptr, false},
      {ID_ETXT_NEW_TABLE, "ID_ETXT_NEW_TABLE", "Neue Tabelle einfügen", "T+", false},
      {ID_ETXT_EDIT_TABLE, "ID_ETXT_EDIT_TABLE", "Markierte Tabelle ändern", "T~", false},
      {0, nullptr, nullptr, nullptr, false},
      {ID_ETXT_SETTINGS, "ID_ETXT_SETTINGS", "Einstellungen", "⚙", false},
      {ID_ETXT_FORMULAS, "ID_ETXT_FORMULAS", "Übersicht aller Formeln", "Σ", false},
      {0, nullptr, nullptr, nullptr, false},
      {ID_ETXT_CALCULATE, "ID_ETXT_CALCULATE", "[F5] Dokument berechnen", "F5", false},
      {0, nullptr, nullptr, nullptr, false},
      {ID_ETXT_FORMULA, "ID_ETXT_FORMULA", "[F9] Markierung Formel", "f", true},
      {ID_ETXT_BOLD, "ID_ETXT_BOLD", "[Strg-F] Markierung Fett", "F", true},
      {ID_ETXT_ITALIC, "ID_ETXT_ITALIC", "[Strg-K] Markierung Kursiv", "K", true},
      {ID_ETXT_UNDERLINE, "ID_ETXT_UNDERLINE", "[Strg-U] Markierung unterstrichen", "U", true},
      {ID_ETXT_SUBSCRIPT, "ID_ETXT_SUBSCRIPT", "[Strg-+] Markierung tiefgestellt", "x₂", true},
      {ID_ETXT_SUPERSCRIPT, "ID_ETXT_SUPERSCRIPT", "[Strg-*] Markierung hochgestellt", "x²", true},
      {ID_ETXT_SYMBOL, "ID_ETXT_SYMBOL", "Sonderzeichen", "α", true},
      {0, nullptr, nullptr, nullptr, false},
      {ID_ETXT_INSERT, "ID_ETXT_INSERT", "Einfügen", "+", false},
      {0, nullptr, nullptr, nullptr, false},
      {ID_ETXT_HELP, "ID_ETXT_HELP", "Öffnet die Onlinehilfe", "?", false},
  };
  for (const Button& b : kFirst)
    b.id ? (void)AddAction(m_pBar1, b.id, b.name, b.tip, QString::fromUtf8(b.label), b.checkable)
         : (void)m_pBar1->addSeparator();

  // Makes a box on the second bar. Its command id is kept as a property, since a box has no action
  // in m_Actions. Qt::TabFocus lets Tab reach it without a mouse click giving it the focus.
  auto box = [this](int id, const char* name, const char* tip, int width, bool editable) {
    auto* combo = new QComboBox(m_pBar2);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setProperty("ctrlId", id);
    combo->setEditable(editable);
    combo->setToolTip(QString::fromStdString(Tr(tip)));
    combo->setFixedWidth(width);
    combo->setFocusPolicy(Qt::TabFocus);
    m_pBar2->addWidget(combo);
    return combo;
  };
  m_pBar2->addSeparator();
  m_pStyleBox = box(IDC_ETXT_STYLE, "IDC_ETXT_STYLE", "Formatvorlage", 90 * 3 / 2, false);
  m_pStyleBox->addItem(QString::fromStdString(Tr("Standard")));
  // The index in the box equals m_nStyle, and the paragraph style is one higher: heading 3 is
  // index 3 and style 4. ApplyStyle and UpdateToolbarState convert between the two.
  for (int i = 1; i <= 9; ++i) m_pStyleBox->addItem(QString::fromStdString(Tr("Überschrift ") + std::to_string(i)));
  m_pStyleBox->setCurrentIndex(0);
  m_pBar2->addSeparator();
  m_pHeightBox = box(IDC_ETXT_HEIGHT, "IDC_ETXT_HEIGHT", "Texthöhe", 40 * 3 / 2, true);
  // ApplyHeight uses the index chosen here directly in kHeights, so the entries must keep that
  // array's order without extra ones in front.
  for (int h : kHeights) m_pHeightBox->addItem(QString::number(h));
  m_pBar2->addSeparator();
  static const Button kSecond[] = {
      {ID_ETXT_LEFT, "ID_ETXT_LEFT", "[Strg-L] Absatz linksbündig", "L", true},
      {ID_ETXT_CENTER, "ID_ETXT_CENTER", "[Strg-E] Absatz zentrisch", "Z", true},
      {ID_ETXT_RIGHT, "ID_ETXT_RIGHT", "[Strg-R] Absatz rechtsbündig", "R", true},
      {ID_ETXT_JUSTIFY, "ID_ETXT_JUSTIFY", "Blocksatz", "B", true},
      {0, nullptr, nullptr, nullptr, false},
      {ID_ETXT_SPACING, "ID_ETXT_SPACING", "Zeilenabstand", "↕", false},
      {ID_ETXT_NUMBERING, "ID_ETXT_NUMBERING", "Aufzählung", "1.", false},
      {ID_ETXT_BULLETS, "ID_ETXT_BULLETS", "Stichpunkte", "•", true},
      {ID_ETXT_INDENT, "ID_ETXT_INDENT", "Einrücken", "→", false},
      {ID_ETXT_OUTDENT, "ID_ETXT_OUTDENT", "Ausrücken", "←", false},
      {0, nullptr, nullptr, nullptr, false},
  };
  for (const Button& b : kSecond)
    b.id ? (void)AddAction(m_pBar2, b.id, b.name, b.tip, QString::fromUtf8(b.label), b.checkable)
         : (void)m_pBar2->addSeparator();
  m_pZoomBox = box(IDC_ETXT_ZOOM, "IDC_ETXT_ZOOM", "Ansicht zoomen", 90 * 3 / 2, false);
  m_pZoomBox->addItem(QString::fromStdString(Tr("Seitenbreite")));
  // These 18 entries take the indices 1 to 18 behind the page width at 0, and 100 % is index 9.
  // ApplyZoom reads the number back from the text in front of the space, and OnCtrlWheel searches
  // for the same text, so the format must stay alike in all three places.
  for (int z : {50, 60, 70, 75, 80, 85, 90, 95, 100, 105, 110, 115, 120, 125, 130, 140, 150, 200})
    m_pZoomBox->addItem(QStringLiteral("%1 %").arg(z));
  int zoom = 9;
  g_RegSettings().GetInt("eTXT", "iZoom", &zoom, 9);
  // The setting holds the index, not the percentage, so inserting or removing an entry changes
  // what a stored setting selects. An index outside 0 to 18 falls back to 100 %.
  m_pZoomBox->setCurrentIndex(zoom >= 0 && zoom <= 18 ? zoom : 9);
  m_pBar2->addSeparator();
  AddAction(m_pBar2, ID_ETXT_MACROS, "ID_ETXT_MACROS", "Öffnet den Dialog 'Lua'", QStringLiteral("Lua"), false);
  AddAction(m_pBar2, ID_ETXT_TAKEOVER, "ID_ETXT_TAKEOVER", "Lastübernahme", QStringLiteral("LÜ"), false);
  AddAction(m_pBar2, ID_ETXT_CALC_OPEN, "ID_ETXT_CALC_OPEN", "Dokument berechnen und Ergebnisdokument öffnen", QStringLiteral("⇒"), false);

  // The signal activated comes only from a choice by the user. UpdateToolbarState and OnCtrlWheel
  // can therefore set the boxes by program without formatting the text or zooming again.
  connect(m_pStyleBox, &QComboBox::activated, this, [this](int index) { ApplyStyle(index); });
  connect(m_pHeightBox, &QComboBox::activated, this, [this](int index) { ApplyHeight(index); });
  connect(m_pZoomBox, &QComboBox::activated, this, [this](int) { ApplyZoom(); });
}

// Null for an id that has no button, such as the style commands. SetCheck ignores such an id and
// IsChecked answers false.
QAction* CeTXTSubDlg::Action(int id) const {
  const auto it = m_Actions.find(id);
  return it == m_Actions.end() ? nullptr : it->second;
}

void CeTXTSubDlg::SetCheck(int id, bool on) {
  // setChecked does not emit triggered, so updating a button never runs its command.
  if (QAction* a = Action(id)) a->setChecked(on);
}

bool CeTXTSubDlg::IsChecked(int id) const {
  const QAction* a = Action(id);
  return a && a->isChecked();
}

// ---- Layout and zoom ------------------------------------------------------------------

void CeTXTSubDlg::LayoutControls() {
  // Resize and show events can arrive before OnInitDialog has created the control and the bars.
  if (!m_pCtrl) return;
  const int barHeight = m_pBar1->sizeHint().height();
  m_pBar1->setGeometry(0, 0, width(), barHeight);
  m_pBar2->setGeometry(0, barHeight, width(), m_pBar2->sizeHint().height());
  const int top = barHeight + m_pBar2->sizeHint().height() + 2;
  // Leaves 5 pixels at the left, right and bottom. A window of 800 x 600 whose text starts at 60
  // gets a control of 790 x 535. The lower bound of 10 keeps the size positive in a tiny window.
  m_pCtrl->setGeometry(5, top, std::max(width() - 10, 10), std::max(height() - top - 5, 10));
  ui.IDC_ETXT_BUTTON->move(width() - 20, 0);
  // Only the page width depends on the size of the window; a fixed percentage stays as it is.
  if (m_pZoomBox->currentIndex() == 0) ApplyZoom();
}

void CeTXTSubDlg::ApplyZoom() {
  if (!m_pCtrl) return;
  const int index = m_pZoomBox->currentIndex();
  if (index < 0) return;
  int percent = 0;
  if (index == 0) {
    // A hidden window has no width to follow.
    const int width = m_pCtrl->viewport()->width();
    if (width <= 0 || !isVisible()) return;
    // A viewport 975 pixels wide gives 150 percent. The divisor is a floating-point number because
    // integer division would cut the ratio to whole hundreds.
    percent = static_cast<int>(width / 650.0 * 100);
  } else {
    percent = m_pZoomBox->itemText(index).split(' ').front().toInt();
  }
  // A zoom outside 11 to 249 is dropped and the present one stays; a viewport of 1700 pixels, for
  // example, would give 261.
  if (percent <= 10 || percent >= 250) return;
  m_pCtrl->SetZoom(percent);
}

// Called after the control has changed its zoom, which is read back from it instead of from the
// argument. For a zoom without an entry, such as 103 %, the box keeps its former choice.
void CeTXTSubDlg::OnCtrlWheel(int) {
  const int percent = m_pCtrl->GetZoom();
  // A drop-down list takes no free text: the entry of that zoom, if any.
  const int index = m_pZoomBox->findText(QStringLiteral("%1 %").arg(percent));
  if (index >= 0) m_pZoomBox->setCurrentIndex(index);
}

void CeTXTSubDlg::resizeEvent(QResizeEvent* e) {
  CDlgBase::resizeEvent(e);
  LayoutControls();
}

void CeTXTSubDlg::showEvent(QShowEvent* e) {
  CDlgBase::showEvent(e);
  if (m_bSymbolDlgOpen) ShowSymbolWindow(true);
  // The window counts as visible by now, so the page width that ApplyZoom refused while it was
  // hidden is applied here.
  LayoutControls();
}

void CeTXTSubDlg::hideEvent(QHideEvent* e) {
  CDlgBase::hideEvent(e);
  // The flag has to survive the hiding, because showEvent decides by it whether to bring the
  // symbol window back.
  if (m_bSymbolDlgOpen) ShowSymbolWindow(false);
}

// ---- Format state ------------------------------------------------------------------------

void CeTXTSubDlg::UpdateToolbarState() {
  if (!m_pCtrl) return;
  const CharFormat2 cf = m_pCtrl->GetCharFormat(false);
  // A mask bit says that the attribute is the same throughout the selection; only then does its
  // value mean anything.
  const auto uniform = [&](std::uint32_t mask) { return (cf.dwMask & mask) == mask; };
  const struct {
    std::uint32_t mask, effect;
    int* flag;
    int id;
  } effects[] = {{CFM_BOLD, CFE_BOLD, &m_bBold, ID_ETXT_BOLD},
                 {CFM_ITALIC, CFE_ITALIC, &m_bItalic, ID_ETXT_ITALIC},
                 {CFM_UNDERLINE, CFE_UNDERLINE, &m_bUnderline, ID_ETXT_UNDERLINE}};
  for (const auto& e : effects) {
    // In a mixed selection the flag and its button keep their last state.
    if (!uniform(e.mask)) continue;
    *e.flag = (cf.dwEffects & e.effect) != 0;
    SetCheck(e.id, *e.flag);
  }
  // The two positions exclude each other, so both flags and both buttons are refreshed together.
  if (cf.dwMask & CFM_SUBSCRIPT) {
    m_bSubscript = (cf.dwEffects & CFE_SUBSCRIPT) != 0;
    m_bSuperscript = (cf.dwEffects & CFE_SUPERSCRIPT) != 0;
    SetCheck(ID_ETXT_SUBSCRIPT, m_bSubscript);
    SetCheck(ID_ETXT_SUPERSCRIPT, m_bSuperscript);
  }
  if (uniform(CFM_FACE)) {
    m_bSymbol = cf.szFaceName == "Symbol";
    SetCheck(ID_ETXT_SYMBOL, m_bSymbol);
  }
  // Heights are counted in twentieths of a point: 240 shows as 12, and 210 shows as 10 because the
  // division is whole. A mixed selection leaves the box empty.
  if (uniform(CFM_SIZE))
    m_pHeightBox->setEditText(QString::number(cf.yHeight / 20));
  else
    m_pHeightBox->setEditText(QString());
  if (uniform(CFM_COLOR)) {
    // A formula is recognised here by its colour alone.
    m_bFormula = cf.crTextColor == m_pCtrl->m_FormulaColor;
    SetCheck(ID_ETXT_FORMULA, m_bFormula);
  }

  const ParaFormat2 pf = m_pCtrl->GetParaFormat();
  // 0 means no list or a mixed selection, 1 bullets, and 2 to 6 the kinds of numbering, with the
  // same numbers as the entries of OnNumberingMenu.
  m_nNumbering = (pf.dwMask & PFM_NUMBERING) ? pf.wNumbering : 0;
  SetCheck(ID_ETXT_BULLETS, m_nNumbering == 1);
  // Stays -1 when the paragraphs differ, and then none of the four alignment buttons is checked.
  m_nAlignment = -1;
  if (pf.dwMask & PFM_ALIGNMENT) {
    switch (pf.wAlignment) {
      case PFA_LEFT: m_nAlignment = 0; break;
      case PFA_CENTER: m_nAlignment = 1; break;
      case PFA_RIGHT: m_nAlignment = 2; break;
      case PFA_JUSTIFY: m_nAlignment = 3; break;
      default: break;
    }
  }
  // The order matches the alignment index 0 to 3 used in the switch above and in SetAlignment.
  const int alignIds[] = {ID_ETXT_LEFT, ID_ETXT_CENTER, ID_ETXT_RIGHT, ID_ETXT_JUSTIFY};
  for (int i = 0; i < 4; ++i) SetCheck(alignIds[i], m_nAlignment == i);
  // Built-in styles are reported as negative numbers, hence the absolute value: -1 becomes index 0
  // (standard) and -3 becomes index 2 (heading 2). Mixed paragraphs give -1, which clears the
  // choice in the box.
  m_nStyle = (pf.dwMask & PFM_STYLE) ? std::abs(pf.sStyle) - 1 : -1;
  m_pStyleBox->setCurrentIndex(m_nStyle >= 0 && m_nStyle <= 9 ? m_nStyle : -1);
  m_nStartIndent = (pf.dwMask & PFM_STARTINDENT) ? pf.dxStartIndent : 0;
  m_nOffset = (pf.dwMask & PFM_OFFSET) ? pf.dxOffset : 0;
  // Turns the spacing into the index of OnLineSpacingMenu: 20 becomes 0 (single), 30 becomes 1 and
  // 40 becomes 2. A spacing of 0 counts as single. Mixed paragraphs get 255, which ticks no entry
  // in the menu.
  if (pf.dwMask & PFM_LINESPACING)
    m_nLineSpacing = static_cast<unsigned char>(pf.dyLineSpacing == 0 ? 0 : pf.dyLineSpacing / 10 - 2);
  else
    m_nLineSpacing = 255;
}

// ---- Commands of the window -----------------------------------------------------------

bool CeTXTSubDlg::OnCommand(int id) {
  // Until the control exists, all commands go to the base class, as do unknown ids at the end.
  if (!m_pCtrl) return CDlgBase::OnCommand(id);
  // A report only shown is read, copied and left as it is.
  if (m_bShownOnly && id != ID_ETXT_COPY && id != ID_ETXT_HELP) return true;
  switch (id) {
    case ID_ETXT_CUT: m_pCtrl->cut(); return true;
    case ID_ETXT_COPY: m_pCtrl->copy(); return true;
    case ID_ETXT_PASTE: m_pCtrl->paste(); return true;
    case ID_ETXT_UNDO: m_pCtrl->undo(); return true;
    case ID_ETXT_REDO: m_pCtrl->Redo(); return true;
    case ID_ETXT_BOLD:
    case ID_ETXT_ITALIC:
    case ID_ETXT_UNDERLINE:
    case ID_ETXT_SUBSCRIPT:
    case ID_ETXT_SUPERSCRIPT:
    case ID_ETXT_SYMBOL:
    case ID_ETXT_FORMULA: OnCharCommand(id); return true;
    case ID_ETXT_FORMULA_KEY:
      // The key does not click the button, so the check is flipped by hand first; OnCharCommand
      // takes the wanted state from it.
      SetCheck(ID_ETXT_FORMULA, !IsChecked(ID_ETXT_FORMULA));
      OnCharCommand(ID_ETXT_FORMULA);
      return true;
    case ID_ETXT_LEFT: SetAlignment(0); return true;
    case ID_ETXT_CENTER: SetAlignment(1); return true;
    case ID_ETXT_RIGHT: SetAlignment(2); return true;
    case ID_ETXT_JUSTIFY: SetAlignment(3); return true;
    case ID_ETXT_SPACING: OnLineSpacingMenu(); return true;
    case ID_ETXT_NUMBERING: OnNumberingMenu(); return true;
    case ID_ETXT_BULLETS: OnBullets(); return true;
    case ID_ETXT_INDENT: OnIndent(567); return true;
    case ID_ETXT_OUTDENT: OnIndent(-567); return true;
    case ID_ETXT_HELP: OnHelp(); return true;
    case IDC_ETXT_BUTTON: return true;  // the host's command; the button stays hidden here
    // The document commands.
    case ID_ETXT_CALCULATE: CalculateDocument(); return true;
    case ID_ETXT_INPUT_CALC: CalculateWithInput(); return true;
    case ID_ETXT_CALC_OPEN:
      // Stores the shown text first, so that the recalculation works on what the user sees.
      TransferData(true);
      if (m_pData) m_pData->RecalcAndOpenOutput();
      return true;
    case ID_ETXT_TAKEOVER: TakeOverValues(); return true;
    case ID_ETXT_INSERT: {
      const QPoint at = MenuPoint(ID_ETXT_INSERT);
      ShowInsertMenu(at.x(), at.y());
      return true;
    }
    case ID_ETXT_PAGE_BREAK: InsertPageBreak(); return true;
    case ID_ETXT_SYMBOL_DLG: ShowSymbolDialog(); return true;
    case ID_ETXT_DATABASE: InsertDatabaseValues(); return true;
    case ID_ETXT_NEW_TABLE: InsertNewTable(); return true;
    case ID_ETXT_EDIT_TABLE: EditTable(); return true;
    case ID_ETXT_FORMULAS: ShowFormulaOverview(); return true;
    case ID_ETXT_FIND: OnFind(); return true;
    case ID_ETXT_REPLACE: OnReplace(); return true;
    case ID_ETXT_FIND_NEXT: OnFindNext(); return true;
    case ID_ETXT_REPLACE_NEXT: OnReplaceNext(); return true;
    case ID_ETXT_SETTINGS: OnSettings(); return true;
    case ID_ETXT_MACROS: OnMacros(); return true;
    default: break;
  }
  // The way back from the two id ranges of the key table: Alt+7 arrives as ID_ETXT_STYLE6 + 1,
  // gives m_nStyle 7 and sets paragraph style 8.
  if (id >= ID_ETXT_STYLE0 && id <= ID_ETXT_STYLE0 + 5) {
    m_nStyle = id - ID_ETXT_STYLE0;
    m_pCtrl->SetParagraphStyle(m_nStyle + 1);
    return true;
  }
  if (id >= ID_ETXT_STYLE6 && id <= ID_ETXT_STYLE6 + 3) {
    m_nStyle = 6 + id - ID_ETXT_STYLE6;
    m_pCtrl->SetParagraphStyle(m_nStyle + 1);
    return true;
  }
  return CDlgBase::OnCommand(id);
}

// Applies the state the button already has, so callers must flip the check before the call.
void CeTXTSubDlg::OnCharCommand(int id) {
  const bool on = IsChecked(id);
  switch (id) {
    case ID_ETXT_BOLD: m_pCtrl->SetCharEffects(CFM_BOLD, on ? CFE_BOLD : 0, false); break;
    case ID_ETXT_ITALIC: m_pCtrl->SetCharEffects(CFM_ITALIC, on ? CFE_ITALIC : 0, false); break;
    case ID_ETXT_UNDERLINE: m_pCtrl->SetCharEffects(CFM_UNDERLINE, on ? CFE_UNDERLINE : 0, false); break;
    case ID_ETXT_SUBSCRIPT:
      // Both bits are in the mask and at most one in the value, so switching one position on
      // removes the other, and switching it off returns to the normal line.
      m_pCtrl->SetCharEffects(CFM_SUBSCRIPT | CFM_SUPERSCRIPT, on ? CFE_SUBSCRIPT : 0, false);
      break;
    case ID_ETXT_SUPERSCRIPT:
      m_pCtrl->SetCharEffects(CFM_SUBSCRIPT | CFM_SUPERSCRIPT, on ? CFE_SUPERSCRIPT : 0, false);
      break;
    // Switching off sets Arial, not the font the text had before.
    case ID_ETXT_SYMBOL: m_pCtrl->SetFontName(on ? "Symbol" : "Arial", false); break;
    case ID_ETXT_FORMULA: m_pCtrl->SetFormulaColor(on); break;
    default: break;
  }
  // Reads the format back, so that a button changed indirectly, such as superscript after
  // subscript was chosen, shows the real state.
  UpdateToolbarState();
}

// The index must be 0 to 3, as it is used unchecked in the table. Clicking the alignment already
// in force unchecks its button; the update at the end checks it again.
void CeTXTSubDlg::SetAlignment(int index) {
  static constexpr std::uint16_t kAlign[] = {PFA_LEFT, PFA_CENTER, PFA_RIGHT, PFA_JUSTIFY};
  m_nAlignment = index;
  m_pCtrl->SetAlignment(kAlign[index]);
  UpdateToolbarState();
}

void CeTXTSubDlg::OnBullets() {
  // Decides by the numbering of the paragraph, not by the button: a numbered list becomes bullets,
  // and only bullets are switched off.
  m_nNumbering = m_nNumbering == 1 ? 0 : 1;
  m_pCtrl->SetNumbering(static_cast<std::uint16_t>(m_nNumbering), 0x200, 227);
  // The first value resets the start indent to 0, so an earlier indentation of the paragraph is
  // lost either way.
  m_pCtrl->SetIndents(0, m_nNumbering ? 227 : 0);
  UpdateToolbarState();
}

// An action is associated with its bar as well as with its button, and the one holding the focus
// is taken. After a mouse click the button normally has no focus, and the menu opens at the
// pointer.
QPoint CeTXTSubDlg::MenuPoint(int id) const {
  // Run from the keyboard, the menu opens below its button.
  if (const QAction* action = Action(id))
    for (QObject* o : action->associatedObjects())
      if (auto* button = qobject_cast<QWidget*>(o); button && button->hasFocus())
        return button->mapToGlobal(button->rect().bottomLeft());
  return QCursor::pos();
}

void CeTXTSubDlg::OnNumberingMenu() {
  CMenuCreator menu;
  const char* texts[] = {"Keine Numerierung", "(1, 2, 3, 4, ...)", "(a, b, c, d, ...)", "(A, B, C, D, ...)",
                         "(i, ii, iii, iv, ...)", "(I, II, III, IV, ...)"};
  // TrackPopup returns 0 when the menu is closed without a choice, so "none" has to be entry 1 and
  // is turned into 0 afterwards. Entries 2 to 6 are the numbering values themselves. Bullets have
  // the value 1 and therefore tick "none" here.
  for (unsigned id = 1; id <= 6; ++id)
    menu.AddEntry(Tr(texts[id - 1]), id, false, id == 1 ? m_nNumbering < 2 : m_nNumbering == static_cast<int>(id));
  const QPoint at = MenuPoint(ID_ETXT_NUMBERING);
  const unsigned choice = menu.TrackPopup(at.x(), at.y(), this);
  if (choice == 0) return;
  m_nNumbering = choice == 1 ? 0 : static_cast<int>(choice);
  m_pCtrl->SetNumbering(static_cast<std::uint16_t>(m_nNumbering), 0x200, 567);
  m_pCtrl->SetIndents(0, m_nNumbering ? 567 : 0);
  UpdateToolbarState();
}

void CeTXTSubDlg::OnLineSpacingMenu() {
  CMenuCreator menu;
  const char* texts[] = {"1 - facher Zeilenabstand", "1.5 - facher Zeilenabstand", "2 - facher Zeilenabstand"};
  // Entries are one higher than the spacing index, since 0 stands for a closed menu: entry 2 is
  // index 1, a spacing of 1.5.
  for (unsigned id = 1; id <= 3; ++id) menu.AddEntry(Tr(texts[id - 1]), id, false, m_nLineSpacing == id - 1);
  const QPoint at = MenuPoint(ID_ETXT_SPACING);
  const unsigned choice = menu.TrackPopup(at.x(), at.y(), this);
  if (choice == 0) return;
  m_nLineSpacing = static_cast<unsigned char>(choice - 1);
  m_pCtrl->SetLineSpacingRule(m_nLineSpacing);
}

void CeTXTSubDlg::OnIndent(int delta) {
  TransferData(true);
  // Starts from the indent last read from the selection and keeps the sum, so repeated presses add
  // up: 0, 567, 1134. It never goes below 0; outdenting from 300 ends at 0.
  m_nStartIndent = std::max(m_nStartIndent + delta, 0);
  m_nOffset = std::max(m_nOffset, 0);
  m_pCtrl->SetIndents(m_nStartIndent, m_nOffset);
}

void CeTXTSubDlg::ApplyStyle(int index) {
  if (index < 0 || index > 9) return;
  m_nStyle = index;
  m_pCtrl->SetParagraphStyle(index + 1);
}

void CeTXTSubDlg::ApplyHeight(int index) {
  if (index < 0 || index >= static_cast<int>(kHeights.size())) return;
  // The reverse of the conversion in UpdateToolbarState: 12 points are passed on as 240.
  m_pCtrl->SetFontSize(kHeights[static_cast<std::size_t>(index)] * 20, false);
}

void CeTXTSubDlg::OnHelp() {
  if (isVisible()) pile::dialogs::ShowHelp(this, "kv-etxt.chm", "Häufig_gestellte_Fragen.htm");
}

// ---- Keys and the right button --------------------------------------------------------

bool CeTXTSubDlg::IsAccelerator(const QKeyEvent* e) const { return AcceleratorId(e) != 0 || IsWindowKey(e); }

// True means that the key is used up, whatever the command returned. It serves both keyPressEvent
// and eventFilter, so the keys work the same in the window and on its bars. IsAccelerator must
// accept exactly the keys handled here.
bool CeTXTSubDlg::HandleAccelerator(QKeyEvent* e) {
  if (const int id = AcceleratorId(e)) {
    OnCommand(id);
    return true;
  }
  if (!IsWindowKey(e)) return false;
  if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
    // Goes backwards for Backtab or when Shift is held, otherwise forwards.
    focusNextPrevChild(!(e->modifiers() & Qt::ShiftModifier) && e->key() == Qt::Key_Tab);
    return true;
  }
  // Only the context menu keys are left at this point; their menu opens at the caret, not at the
  // mouse pointer.
  const QPoint at = CaretPoint();
  ShowContextMenu(at.x(), at.y());
  return true;
}

// The lower end of the caret in screen coordinates, so that a menu opens below the line being
// written. Without a control it is the window's upper left corner.
QPoint CeTXTSubDlg::CaretPoint() const {
  if (!m_pCtrl) return mapToGlobal(QPoint(0, 0));
  return m_pCtrl->viewport()->mapToGlobal(m_pCtrl->cursorRect().bottomLeft());
}

bool CeTXTSubDlg::event(QEvent* e) {
  // The window's keys come before the shortcuts and mnemonics of the
  // windows around it while the focus is inside.
  if (e->type() == QEvent::ShortcutOverride && IsAccelerator(static_cast<QKeyEvent*>(e))) {
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of
    // triggering a shortcut elsewhere. The command itself runs when that key press arrives.
    e->accept();
    return true;
  }
  return CDlgBase::event(e);
}

void CeTXTSubDlg::keyPressEvent(QKeyEvent* e) {
  // Comes first, so that Ctrl+Return still inserts a page break before Return is swallowed below.
  if (HandleAccelerator(e)) return;
  // Enter and Escape never close the embedded window.
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  CDlgBase::keyPressEvent(e);
}

// Sees the events of the bars, boxes and buttons registered in OnInitDialog. Returning true keeps
// the event from the widget.
bool CeTXTSubDlg::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
    const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    ShowContextMenu(at.x(), at.y());
    return true;
  }
  // The right press has already opened the editor's menu; without this the widget could add a
  // context menu of its own.
  if (e->type() == QEvent::ContextMenu) return true;
  if (e->type() == QEvent::KeyPress && HandleAccelerator(static_cast<QKeyEvent*>(e))) return true;
  return CDlgBase::eventFilter(watched, e);
}

// ---- Transfer -------------------------------------------------------------------------

void CeTXTSubDlg::ShowOnly(std::shared_ptr<const rtf::Document> model, const richedit::LongestText& longest) {
  // The control shares the parsed model, so it is not read a second time.
  m_pCtrl->ShowReadOnly(std::move(model));
  // Unlike the bars, the control is enabled so that its text can be selected and copied. An
  // earlier refused report may have left it disabled.
  m_pCtrl->setEnabled(true);
  m_pBar1->setEnabled(false);
  m_pBar2->setEnabled(false);
  // The message appears only on the change into this state. Loading such a report again stays
  // quiet until an editable one has cleared the flag in TransferData.
  if (!std::exchange(m_bShownOnly, true)) {
    // When both a word and a cell are too long, the message names the word.
    const bool word = longest.word > richedit::kEditableWord;
    pile::choice::MessageBox(
        word ? fmt::format("Der Bericht enthält ein Wort von {} Zeichen, bearbeitet werden Wörter bis {} Zeichen. Er "
                           "wird nur angezeigt und bleibt, wie er ist.",
                           longest.word, richedit::kEditableWord)
             : fmt::format("Der Bericht enthält eine Tabellenzelle von {} Zeichen, bearbeitet werden Zellen bis {} "
                           "Zeichen. Er wird nur angezeigt und bleibt, wie er ist.",
                           longest.cell, richedit::kEditableCell),
        "KV-eTXT", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
  }
  ApplyZoom();
}

// With true the shown text goes into the report, with false the report is loaded. Loading first
// refuses text nested too deeply, then only shows text with too long words or cells, and otherwise
// opens it for editing. m_strExchanged holds the text last exchanged, as the editor writes it. The
// result is 0 only when the final UpdateData fails.
int CeTXTSubDlg::TransferData(bool bSave) {
  if (!m_pCtrl || !m_pReport) return 1;
  if (bSave) {
    // A refused report leaves the control empty, and saving that would overwrite the report with
    // nothing.
    if (m_bRefused || m_bShownOnly) return 1;
    UpdateData(true);
    // Stored before the comparison below, so a changed zoom is kept even when the text is
    // unchanged.
    g_RegSettings().SetInt("eTXT", "iZoom", m_pZoomBox->currentIndex());
    // The text as the editor writes it differs in its bytes from the one
    // stored (and evaluated) though it reads the same: an unchanged text
    // leaves the report, part of the position's input, as it is.
    std::string shown = m_pCtrl->StreamOut(false);
    if (shown == m_strExchanged) return 1;
    // The whole text is selected for a moment to measure it, so the user's selection is remembered
    // and put back afterwards.
    long start = 0, end = 0;
    m_pCtrl->GetSelection(start, end);
    m_pCtrl->SetSelection(0, -1);
    long allStart = 0, allEnd = 0;
    m_pCtrl->GetSelection(allStart, allEnd);
    // An empty text still spans one position, so selecting everything gives 0 to 1.
    m_pReport->SetEmpty(allStart == 0 && allEnd == 1 ? 1 : 0);
    m_pCtrl->SetSelection(start, end);
    m_pReport->GetRtfBuffer().SetText(shown, false);
    // Moved from only after the report has been given the text.
    m_strExchanged = std::move(shown);
    return 1;
  }
  // Forgotten at once, so that a load ending early leaves no text of an earlier report to compare
  // with.
  m_strExchanged.clear();
  const CRtfBuffer& text = m_pReport->GetRtfBuffer();
  // Measured on the raw text before rtf::Read is called on it. Text in several blocks is not
  // measured and counts as depth 0.
  const long depth = text.GetBlockCount() == 1 ? rtf::GroupDepth(text.RtfText()) : 0;
  m_bRefused = depth > static_cast<long>(rtf::kMaxGroupDepth);
  if (m_bRefused) {
    m_pCtrl->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pCtrl, m_pBar1, m_pBar2}) w->setEnabled(false);
    // The hash remembers which text was refused: loading the same report again stays quiet, while
    // a different one is announced.
    const std::size_t told = std::hash<std::string_view>()(text.RtfText());
    if (std::exchange(m_nToldRefusal, told) != told)
      pile::choice::MessageBox(fmt::format("Der Bericht ist {} Gruppenebenen tief verschachtelt, gelesen werden "
                                           "höchstens {}. Er wird nicht angezeigt und bleibt, wie er ist.",
                                           depth, rtf::kMaxGroupDepth),
                               "KV-eTXT", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
    return 1;
  }
  // Read once: to see whether the editor can lay it out, then to edit.
  std::shared_ptr<const rtf::Document> model;
  if (text.GetBlockCount() == 1) {
    model = std::make_shared<const rtf::Document>(rtf::Read(text.Text(0)));
    // The lengths are taken out of the model before it is handed on, so the message can still use
    // them after the move.
    if (const richedit::LongestText longest = richedit::Longest(*model); !longest.Editable()) {
      ShowOnly(std::move(model), longest);
      return 1;
    }
  }
  m_bShownOnly = false;
  // The model is null when the report does not consist of exactly one block. It is passed as a
  // plain pointer and stays alive until this method returns.
  m_pCtrl->SetRtf(m_pReport->GetRtfBuffer(), false, model.get(), &m_strExchanged);
  if (m_pReport->IsConverted()) {
    // The converted report goes once through the RTF reader, as a paste
    // would, without touching the engineer's clipboard, and is stored so.
    const std::string rtf = m_pCtrl->StreamOut(false);
    m_pCtrl->StreamIn(rtf, false);
    // Forgotten so that the next save does not take the reread text for unchanged.
    m_strExchanged.clear();
    CalculateDocument();
    // Cleared last, so the conversion step is done once and not again at the next load.
    m_pReport->SetConverted(0);
  }
  m_pReport->RefreshImportedValues();
  // Stores the text where its placeholders or formulas changed it.
  CalculateDocument();
  ApplyZoom();
  m_pCtrl->viewport()->update();
  // Undoes the disabling by an earlier report that was refused or only shown.
  m_pCtrl->setEnabled(true);
  m_pBar1->setEnabled(true);
  m_pBar2->setEnabled(true);
  return UpdateData(false) ? 1 : 0;
}
