/*
 * Base behaviour for dialogs that run modally or sit as pages inside another window. DoModal and
 * Create both connect the buttons and then call OnInitDialog, which loads the controls through
 * UpdateData and the derived class's DoDataExchange. A button click arrives in OnCommand by its
 * control id and goes to a registered handler or to OnOK and OnCancel, which finish through
 * EndDialog. Tool tips, resizing, linked grids and the sketch menu commands are handled here as
 * well.
 */
#include "gui/framework/DlgBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QShortcut>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "platform/choice/Choice.h"
#include "gui/framework/DataExchange.h"
#include "gui/framework/FormGlue.h"
#include "gui/framework/Help.h"
#include "gui/framework/framework_ids.h"
#include "host/PileData.h"
#include "gui/framework/TEVOGridCtrlPile.h"
#include "platform/translate/TXL.h"

CDlgBase::CDlgBase(int templateId, QWidget* parent) : QDialog(parent), m_nTemplateId(templateId) {}

CDlgBase::~CDlgBase() = default;

// Turns the dialog into a page of its parent. The modal flag stays unset, so EndDialog closes
// nothing: OK on a page still saves its members but the page remains.
bool CDlgBase::Create(int templateId, QWidget* parent) {
  m_nTemplateId = templateId;
  // A dialog with a parent would be a window of its own; a page lives
  // inside its parent.
  setParent(parent, Qt::Widget);
  m_bHasWindow = true;
  ConnectButtons();
  OnInitDialog();
  return true;
}

int CDlgBase::NonInteractiveAnswer() const { return pile::choice::IDCANCEL; }

int CDlgBase::DoModal() {
  // Without an application object or a choice handler no window is opened; the question goes to
  // AskDialog with the answer of NonInteractiveAnswer, which a derived class can change.
  if (!QApplication::instance() || !pile::choice::CurrentHandler())
    return pile::choice::AskDialog(RuntimeClassName(), windowTitle().toStdString(), NonInteractiveAnswer());
  m_bHasWindow = true;
  m_bInModalRun = true;
  ConnectButtons();
  // The same object may be run several times; a second shortcut on F1 would make the key ambiguous
  // and neither would fire.
  if (!m_bHelpKey) {
    // A page embedded in a window leaves F1 to that window's help.
    m_bHelpKey = true;
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { OnHelpInfo(); });
  }
  // A code of 0 would pass for a button; a dialog closed in an unforeseen
  // way counts as cancelled.
  setResult(pile::choice::IDCANCEL);
  OnInitDialog();
  const int code = exec();
  m_bInModalRun = false;
  m_bHasWindow = false;
  // Zero is QDialog::Rejected, so a plain reject reaches the caller as IDCANCEL.
  return code == 0 ? pile::choice::IDCANCEL : code;
}

bool CDlgBase::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDlgBase::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(pile::choice::IDOK);
}

void CDlgBase::OnCancel() { EndDialog(pile::choice::IDCANCEL); }

void CDlgBase::EndDialog(int code) {
  if (m_bInModalRun) done(code);
}

// Loading returns true, since the exchange records failures only while saving. When saving fails,
// the other controls have already been written to their members, so a caller must not take false
// to mean that nothing changed.
bool CDlgBase::UpdateData(bool bSave) {
  CDataExchange dx(this, bSave);
  DoDataExchange(dx);
  if (!dx.Failed()) return true;
  pile::choice::MessageBox(pile::Translate("fermo_i_common", "DlgBase", "Bitte eine Zahl eingeben."), "",
                           pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
  QWidget* control = dx.FailedControl();
  control->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) spin->selectAll();
  return false;
}

// A dialog with nothing to exchange needs no override; UpdateData then succeeds.
void CDlgBase::DoDataExchange(CDataExchange&) {}

QWidget* CDlgBase::GetDlgItem(int id) const { return pile::dialogs::FindControl(this, id); }

// A second registration for the same id replaces the first.
void CDlgBase::OnCommandId(int id, std::function<void()> handler) { m_Commands[id] = std::move(handler); }

bool CDlgBase::OnHelpInfo() {
  if (m_Commands.count(IDHELP) != 0) return OnCommand(IDHELP);
  // Without help of its own: that of the window it is opened over.
  return pile::dialogs::ShowHelpOfOwner(this);
}

bool CDlgBase::OnCommand(int id) {
  // Registered handlers come first, so one registered for IDOK or IDCANCEL replaces the call of
  // OnOK or OnCancel.
  const auto it = m_Commands.find(id);
  if (it != m_Commands.end()) {
    it->second();
    return true;
  }
  if (id == pile::choice::IDOK) {
    OnOK();
    return true;
  }
  if (id == pile::choice::IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

void CDlgBase::ConnectButtons() {
  // Connecting again on a second run would execute a command twice per click.
  if (m_bButtonsConnected) return;
  m_bButtonsConnected = true;
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    // Buttons of dialogs embedded in this one belong to those.
    QWidget* owner = button->parentWidget();
    while (owner && !qobject_cast<CDlgBase*>(owner)) owner = owner->parentWidget();
    // The nearest enclosing dialog owns the button; without this test a click in an embedded page
    // would also run a command here.
    if (owner != this) continue;
    const int id = pile::dialogs::CtrlId(button);
    if (id <= 0) continue;
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
  }
}

void CDlgBase::AddToolTip(int controlId, const char* text) {
  // Removing first keeps at most one tip per control.
  RemoveToolTip(controlId);
  m_bToolTips = true;
  m_ToolTips.emplace_back(controlId, text);
}

void CDlgBase::RemoveToolTip(int controlId) {
  std::erase_if(m_ToolTips, [controlId](const auto& p) { return p.first == controlId; });
}

bool CDlgBase::OnToolTipNotify(int controlId, const char** text) const {
  *text = nullptr;
  for (const auto& [id, tip] : m_ToolTips) {
    if (id == controlId) {
      *text = tip;
      return true;
    }
  }
  return false;
}

bool CDlgBase::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && m_bToolTips) {
    auto* help = static_cast<QHelpEvent*>(e);
    const char* text = nullptr;
    if (QWidget* child = childAt(help->pos()); child && OnToolTipNotify(pile::dialogs::CtrlId(child), &text)) {
      QToolTip::showText(help->globalPos(), QString::fromUtf8(text), child);
      return true;
    }
  }
  return QDialog::event(e);
}

void CDlgBase::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (m_Resize.GetCount() == 0) return;
  m_Resize.Resize(rect());
  // The grids fit their columns only after the controls have their new sizes.
  for (int i = 0; i < m_Resize.GetCount(); ++i)
    if (auto* grid = dynamic_cast<CTEVOGridCtrl*>(m_Resize.GetControl(i))) grid->AdjustColumnWidths();
}

void CDlgBase::LinkGrids(std::initializer_list<CTEVOGridCtrl*> grids) {
  // Links are made in both directions: three grids give six calls.
  for (CTEVOGridCtrl* a : grids)
    for (CTEVOGridCtrl* b : grids)
      if (a != b) a->LinkGrid(b);
}

// Maps a stored value to a radio index and back; radioIndex must be the variable the dialog's
// DoDataExchange passes to Radio. With choices 5, 7, 8, 9 a value of 7 loads as index 1, and index
// 3 saves 9. A value matching no choice loads as index 0; if choices repeat, the last match wins.
bool ExchangeRadioValue(CDlgBase& dlg, bool bSave, int* value, int* radioIndex, int choice0, int choice1,
                        int choice2, int choice3) {
  if (bSave) {
    const bool ok = dlg.UpdateData(true);
    const int choices[] = {choice0, choice1, choice2, choice3};
    // With no button checked the index is -1 and the value stays. It is written even when another
    // control failed, so callers have to look at the result.
    if (*radioIndex >= 0 && *radioIndex < 4) *value = choices[*radioIndex];
    return ok;
  }
  *radioIndex = 0;
  if (*value == choice1) *radioIndex = 1;
  if (*value == choice2) *radioIndex = 2;
  if (*value == choice3) *radioIndex = 3;
  return dlg.UpdateData(false);
}

// ---- Sketch context-menu commands ------------------------------------------

namespace {

void Toggle(int& flag) { flag = flag == 0 ? 1 : 0; }

// The commands both sketches share: 30 and 70 to 180 toggle a switch of the
// sketch, 40, 50 and 60 change its font size factor.
bool CommonCommand(unsigned id, int& bemassung, double& schriftgrad, const std::array<int*, 12>& toggles) {
  switch (id) {
    case 30: Toggle(bemassung); return true;
    case 40: schriftgrad += 0.1; return true;
    case 50: schriftgrad = 1.0; return true;
    case 60:
      // A factor of (almost) nothing would let the sketch's texts vanish.
      schriftgrad -= 0.1;
      // Ten steps down from 1.0 leave a rounding remainder of about 1e-16 rather than zero, hence
      // the small tolerance.
      if (schriftgrad <= 1e-9) schriftgrad = 1.0;
      return true;
    default: break;
  }
  if (id >= 70 && id <= 180 && id % 10 == 0) {
    // Id 70 gives entry 0 and id 180 entry 11, so the order of the callers' lists decides which
    // switch an id toggles; 75 is refused by the test above.
    Toggle(*toggles[(id - 70) / 10]);
    return true;
  }
  return false;
}

}  // namespace

bool CDlgBase::OnGraphicCommand(unsigned id, SketchOptions& o) {
  if (id == 10) {
    StorePerspective();
    return true;
  }
  if (id == 20) {
    RestorePerspective();
    return true;
  }
  return CommonCommand(id, o.bemassung3d, o.schriftgrad3d,
                       {&o.koecherloch3d, &o.grundwasser3d, &o.schichten3d, &o.lasten3d, &o.hlasten3d,
                        &o.vlasten3d, &o.zlasten3d, &o.auflager3d, &o.skizze3d, &o.erdreich3d,
                        &o.querschnittsverst3d, &o.fundtransparent3d});
}

bool CDlgBase::OnGraphicCommand2D(unsigned id, SketchOptions& o) {
  if (id >= 1030 && id <= 1046) {
    // The position in this list is the id minus 1030: 1040 toggles entry 10,
    // skizzeresult_schub_kopf. An insertion in the middle would shift the ids after it.
    int* const result[] = {&o.skizzeresult_geom,        &o.skizzeresult_bome,        &o.skizzeresult_bewe,
                           &o.skizzeresult_stue,        &o.skizzeresult_gebr,        &o.skizzeresult_stand,
                           &o.skizzeresult_beme,        &o.skizzeresult_spann_kopf,  &o.skizzeresult_spann_fuss,
                           &o.skizzeresult_spann_mitte, &o.skizzeresult_schub_kopf,  &o.skizzeresult_schub_fuss,
                           &o.skizzeresult_schub_mitte, &o.skizzeresult_druck_kopf,  &o.skizzeresult_druck_fuss,
                           &o.skizzeresult_druck_mitte, &o.skizzeresult_druck_zusatz};
    Toggle(*result[id - 1030]);
    return true;
  }
  // The shared ids are the same as for the 3D sketch; which function is called decides whose
  // options change. Ids 10 and 20 are not handled here and return false.
  return CommonCommand(id, o.bemassung2d, o.schriftgrad2d,
                       {&o.koecherloch2d, &o.grundwasser2d, &o.schichten2d, &o.lasten2d, &o.hlasten2d,
                        &o.vlasten2d, &o.zlasten2d, &o.auflager2d, &o.skizze2d, &o.erdreich2d,
                        &o.querschnittsverst2d, &o.fundtransparent2d});
}

// ---- CDlgBasePile ----------------------------------------------------------------

void CDlgBasePile::SetData(CBaseData* data) { m_pData = dynamic_cast<CPileData*>(data); }

void CDlgBasePile::AttachGrid(CTEVOGridCtrlPile* grid, CPileData* data) {
  // The data pointer is set first so that InitGrid and TransferData find it in place.
  grid->m_pData = data;
  grid->InitGrid();
  grid->TransferData(false);
}
