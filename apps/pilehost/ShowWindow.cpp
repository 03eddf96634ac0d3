#include "apps/pilehost/ShowWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "apps/pilehost/SaveCalculation.h"
#include "apps/pilehost/TipText.h"
#include "gui/framework/Look.h"
#include "gui/framework/WindowPlace.h"
#include "module/HostCalls.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Env.h"
#include "platform/base/PathEdge.h"
#include "platform/solver/MethodVersion.h"
#include "platform/solver/WallInput.h"

namespace pile::host {
namespace {

// The central widget: it keeps the module's dialog at its full size.
class DialogArea : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void resizeEvent(QResizeEvent*) override {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setGeometry(rect());
  }
};

// The scroll area around the dialog: a window smaller than the dialog's
// content scrolls instead of cutting its pages off.
class DialogScroll : public QScrollArea {
 public:
  explicit DialogScroll(QWidget* area, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // It scrolls by its bars and the wheel; Tab passes on to the controls
    // (a stop of its own would show no focus).
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(area);
  }
};

// The tip in the status line: one line, cut with "…" where the line is too
// short, whole in its tool tip. It takes no width of its own, so that a
// long tip never widens the window. A message of a control (a cell's
// warning) stands over it while it lasts.
class TipLine : public QLabel {
 public:
  explicit TipLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("TipText"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  void SetTip(const QString& tip) {
    m_Tip = tip;
    setToolTip(tip);
    Fit();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    Fit();
  }

 private:
  void Fit() { setText(fontMetrics().elidedText(m_Tip, Qt::ElideRight, contentsRect().width())); }
  QString m_Tip;
};

// The window whose status line shows the tip of the page shown.
ShowWindow* g_pTipWindow = nullptr;

void ShowTip(const char* file) {
  if (!g_pTipWindow) return;
  auto* line = g_pTipWindow->statusBar()->findChild<TipLine*>();
  if (!line) return;
  // A page without an installed tip shows none, nor the last page's.
  line->SetTip(QString::fromStdString(TipText(pile::env::ProgramDir(), file ? file : "")));
}

// Shows a box of the position's window, titled as every box is.
void ShowBox(QMessageBox& box) {
  pile::dialogs::TitleBox(box, box.icon());
  box.exec();
}

void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

ShowWindow::ShowWindow(Module& module, TD_HANDLE doc, const std::string& path)
    : m_Module(module), m_hDoc(doc), m_strPath(path) {
  resize(1100, 600);
  m_pArea = new DialogArea;
  setCentralWidget(new DialogScroll(m_pArea, this));

  auto* buttons = new QToolBar(this);
  buttons->setMovable(false);
  buttons->setFloatable(false);
  auto* spacer = new QWidget(buttons);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  QAction* space = buttons->addWidget(spacer);
  // No button is the default: Enter and Escape stay with the pages.
  m_pOk = new QPushButton(QStringLiteral("OK"), buttons);
  m_pSave = new QPushButton(QStringLiteral("Speichern"), buttons);
  m_pCancel = new QPushButton(QStringLiteral("Abbrechen"), buttons);
  m_pShowPreview = new QPushButton(QStringLiteral("Vorschau"), buttons);
  m_pShowPreview->setToolTip(QStringLiteral("Zeigt das Fenster der Vorschau"));
  for (QPushButton* b : {m_pOk, m_pSave, m_pCancel, m_pShowPreview}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
  }
  for (QPushButton* b : {m_pOk, m_pSave, m_pCancel}) buttons->addWidget(b);
  // Put in the bar last, so that Tab from the page still comes to "OK"
  // first; it stands apart at the left.
  buttons->insertWidget(space, m_pShowPreview);
  addToolBar(Qt::BottomToolBarArea, buttons);
  connect(m_pOk, &QPushButton::clicked, this, &ShowWindow::OnOk);
  connect(m_pSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(m_pCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(m_pShowPreview, &QPushButton::clicked, this, &ShowWindow::ShowPreview);
  auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  connect(save, &QShortcut::activated, this, [this] { Save(); });
  statusBar()->setSizeGripEnabled(false);
  statusBar()->addWidget(new TipLine(statusBar()), 1);
  // Every window of the position shows the program's picture.
  setWindowIcon(pile::dialogs::ProgramIcon());

  // The preview beside the dialog, a window of its own that this one owns:
  // a window manager keeps it in front of this one and minimises it with
  // it (as a dialog, which the X11 platform alone marks as belonging to
  // this window).
  m_pPreviewWindow = new QWidget(this, Qt::Dialog);
  SetTitles();
  m_pPreviewWindow->resize(m_PreviewWanted);
  // It opens without taking the keyboard from the page.
  m_pPreviewWindow->setAttribute(Qt::WA_ShowWithoutActivating);
  m_pPreviewArea = new DialogArea(m_pPreviewWindow);
  auto* layout = new QVBoxLayout(m_pPreviewWindow);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pPreviewArea);
  // Ctrl+S saves from the preview's window as from this one.
  auto* saveThere = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), m_pPreviewWindow);
  connect(saveThere, &QShortcut::activated, this, [this] { Save(); });
  // In a dialog of the position it says why it does not.
  qApp->installEventFilter(this);
}

ShowWindow::~ShowWindow() {
  if (g_pTipWindow == this) g_pTipWindow = nullptr;
  // The module's windows go before the module may.
  delete PreviewDialog();
  delete DialogWindow();
}

QWidget* ShowWindow::PreviewDialog() const {
  const QList<QWidget*> children = m_pPreviewArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  return children.isEmpty() ? nullptr : children.front();
}

QWidget* ShowWindow::DialogWindow() const {
  const QList<QWidget*> children = m_pArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  return children.isEmpty() ? nullptr : children.front();
}

namespace {

// The calculation's refusal of the values the position holds damaged (no
// number of their field, which no window can show as stored), as "calc"
// gives it: the module names each by its field. Empty when there is none.
std::string StoredValueRefusal(Module& module, TD_HANDLE doc) {
  const std::vector<pile::solver::InputProblem> damaged =
      pile::solver::StoredValueProblems(pile::solver::ReadWallInput(doc));
  if (damaged.empty()) return {};
  // Calculated on a copy without a file: the position stays as it was.
  const TD_HANDLE copy = TREEDOC_CreateDoc("");
  TREEDOC_CloneElementTree(TREEDOC_GetRootElement(doc), TREEDOC_GetRootElement(copy));
  CallDocument calc("SilentCalc");
  calc.Add("int", copy);
  module.Call(calc.Handle());
  const TD_HANDLE result = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(copy), "result");
  const std::string message = result && TREEDOC_GetInt(result, "abbruch") ? TREEDOC_GetString(result, "message") : "";
  TREEDOC_CloseDoc(copy);
  return message;
}

}  // namespace

void ShowWindow::WatchModals(const std::filesystem::path& dir) {
  m_GrabDir = dir;
  if (m_pModalWatch) return;
  m_pModalWatch = new QTimer(this);
  connect(m_pModalWatch, &QTimer::timeout, this, &ShowWindow::GrabModal);
  m_pModalWatch->start(20);
}

bool ShowWindow::Open(std::string& error) {
  error = StoredValueRefusal(m_Module, m_hDoc);
  if (!error.empty()) return false;
  g_pTipWindow = this;
  CallDocument tips("RegisterShowRtfTip");
  tips.Add("TYPE_SHOWRTFTIP", reinterpret_cast<void*>(&ShowTip));
  m_Module.Call(tips.Handle());

  CallDocument create("CreateInputDlg");
  create.Add("CWnd*", static_cast<QWidget*>(m_pArea));
  m_Dialog = m_Module.Call(create.Handle());
  if (!m_Dialog || !DialogWindow()) {
    error = "Das Modul hat seinen Dialog nicht angelegt.";
    return false;
  }
  DialogWindow()->setGeometry(m_pArea->rect());
  m_pArea->setMinimumSize(DialogWindow()->minimumSizeHint());
  int unused = 0;
  CallDocument preview("CreatePreviewDlg");
  preview.Add("CWnd*", static_cast<QWidget*>(m_pPreviewArea)).Add("CWnd*", m_Dialog).Add("BOOL", &unused);
  // Without a preview the dialog works on; the pictures simply lack it.
  if (m_Module.Call(preview.Handle()) && PreviewDialog()) PreviewDialog()->setGeometry(m_pPreviewArea->rect());
  m_pShowPreview->setEnabled(PreviewDialog() != nullptr);
  CallDocument set("SetData");
  set.Add("CWnd*", m_Dialog).Add("int", m_hDoc);
  if (m_Module.Call(set.Handle()) != 1) {
    error = "Das Modul hat die Position nicht übernommen.";
    return false;
  }
  // What the dialog writes without any change is the state loaded.
  IsModified();
  m_Saved = Current();
  FocusFirstField();
  return true;
}

void ShowWindow::FocusFirstField() {
  QWidget* dialog = DialogWindow();
  // The dialog's controls in the order Tab walks them; not its tab row.
  int steps = static_cast<int>(dialog->findChildren<QWidget*>().size()) + 1;
  for (QWidget* w = dialog->nextInFocusChain(); w != dialog && steps-- > 0; w = w->nextInFocusChain()) {
    if (!dialog->isAncestorOf(w) || !w->isVisibleTo(dialog) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
      continue;
    if (qobject_cast<QTabBar*>(w) || qobject_cast<QTabBar*>(w->focusProxy())) continue;
    w->setFocus(Qt::TabFocusReason);
    return;
  }
}

namespace {

QByteArray FingerPrint(TD_HANDLE element) {
  unsigned char fp[16] = {};
  TREEDOC_GetFingerPrint(element, fp);
  return QByteArray(reinterpret_cast<const char*>(fp), sizeof fp);
}

}  // namespace

ShowWindow::State ShowWindow::Current() const {
  const TD_HANDLE root = TREEDOC_GetRootElement(m_hDoc);
  const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  State state;
  state.resultsCurrent = ResultsCurrent(m_hDoc);
  // The names of the sketch pictures are the calculation's, not the
  // engineer's: a calculation in the window writes them, one without a
  // window clears them.
  const TD_HANDLE scratch = TREEDOC_CreateDoc("");
  const TD_HANDLE copy = TREEDOC_AddChildElement(TREEDOC_GetRootElement(scratch), "input");
  TREEDOC_CloneElementTree(input, copy);
  const TD_HANDLE steu = TREEDOC_FindFirstChild(copy, "steu");
  for (const char* name : {"skizze2d_datei", "skizze3d_datei"}) TREEDOC_DeleteAttr(steu, name);
  state.input = FingerPrint(copy);
  TREEDOC_CloseDoc(scratch);
  return state;
}

bool ShowWindow::IsModified() {
  CallDocument get("GetData");
  get.Add("CWnd*", m_Dialog).Add("int", m_hDoc);
  m_Module.Call(get.Handle());
  const State now = Current();
  // Results the window calculated where the position's were not current
  // are a change too.
  return now.input != m_Saved.input || (now.resultsCurrent && !m_Saved.resultsCurrent);
}

bool ShowWindow::Save() {
  IsModified();
  return Write();
}

bool ShowWindow::Write() {
  const QString path = QString::fromStdString(m_strPath);
  if (const std::string why = WriteProtectedText(m_strPath); !why.empty()) {
    // Beside a file protected by its mode another name takes it; on a file
    // system mounted read-only only another folder does.
    const bool besides = AnotherNameHelps(m_strPath);
    return SaveAs(QStringLiteral("WriteProtected"),
                  QStringLiteral("%1: %2 wird nicht überschrieben.").arg(QString::fromStdString(why), path),
                  besides ? QStringLiteral("Sie kann unter einem anderen Namen gespeichert werden.")
                          : QStringLiteral("Sie kann in einem anderen Ordner gespeichert werden."),
                  besides);
  }
  if (!TREEDOC_SaveDoc(m_hDoc)) {
    // Another program's change is not overwritten; the engineer's may
    // still be kept, under its name (replacing the other change, once
    // confirmed) or another.
    if (TREEDOC_ChangedSinceRead(m_hDoc))
      return SaveAs(QStringLiteral("ChangedSinceRead"),
                    QStringLiteral("%1 wurde seit dem Lesen geändert; nicht gespeichert.").arg(path), QString());
    ShowSaveFailure(m_strPath);
    return false;
  }
  Saved();
  return true;
}

void ShowWindow::ShowSaveFailure(const std::string& path) {
  const QString why = QString::fromUtf8(TREEDOC_GetSaveError(m_hDoc));
  QMessageBox box(QMessageBox::Critical, QString(),
                  QStringLiteral("%1 kann nicht gespeichert werden%2")
                      .arg(QString::fromStdString(path), why.isEmpty() ? QString() : QStringLiteral(": ") + why),
                  QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("SaveFailed"));
  ShowBox(box);
}

namespace {

// A name beside the position that no file has yet: "<name> Kopie.kvx",
// then "<name> Kopie 2.kvx" and on.
std::filesystem::path FreeNameBeside(const std::filesystem::path& position) {
  const std::string stem = position.stem().string();
  std::filesystem::path name = position.parent_path() / (stem + " Kopie.kvx");
  std::error_code error;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, error)); ++n)
    name = position.parent_path() / (stem + " Kopie " + std::to_string(n) + ".kvx");
  return name;
}

}  // namespace

bool ShowWindow::SaveAs(const QString& boxName, const QString& why, const QString& hint, bool bFreeName) {
  QMessageBox box(QMessageBox::Warning, QString(), why, QMessageBox::NoButton, this);
  box.setObjectName(boxName);
  // What the engineer may do, apart from the fact: a run without a user
  // says the fact only.
  box.setInformativeText(hint);
  QPushButton* saveAs = box.addButton(QStringLiteral("Speichern unter …"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
  box.setDefaultButton(saveAs);
  box.setEscapeButton(cancel);
  ShowBox(box);
  if (box.clickedButton() != saveAs) return false;
  const std::filesystem::path shown(m_strPath);
  QFileDialog dialog(this, QStringLiteral("Speichern unter"), QString::fromStdString(shown.parent_path().string()),
                     QStringLiteral("Position (*.kvx)"));
  dialog.setObjectName(QStringLiteral("SaveAs"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("kvx"));
  // The same dialog on every desktop, and one that tests can fill; its
  // dates and columns German and whole.
  pile::dialogs::ShowFileDetails(dialog);
  // The position's own name to start from, or one no file has where the
  // own name cannot be written. The dialog asks before it replaces a file:
  // a name confirmed there is saved, over another program's change too.
  dialog.selectFile(QString::fromStdString((bFreeName ? FreeNameBeside(shown) : shown).filename().string()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const std::string target = dialog.selectedFiles().front().toStdString();
  if (!TREEDOC_SaveDocAs(m_hDoc, target.c_str())) {
    ShowSaveFailure(target);
    return false;
  }
  m_strPath = TREEDOC_GetCompleteFileName(m_hDoc);
  SetTitles();
  Saved();
  return true;
}

void ShowWindow::SetTitles() {
  setWindowTitle(QString::fromStdString(std::filesystem::path(m_strPath).filename().string()) +
                 QStringLiteral(" – Spundwand"));
  m_pPreviewWindow->setWindowTitle(QStringLiteral("Vorschau – ") + windowTitle());
}

void ShowWindow::Saved() { m_Saved = Current(); }

void ShowWindow::OnOk() {
  // The module's OK: the window's input into the position. Collected once:
  // what the calculation then writes into the position is saved as it is.
  IsModified();
  if (!SaveWithoutResultsAccepted()) return;
  // A position that cannot be saved in its place gets another first (or
  // the window stays, having said why), so that its report goes beside it.
  const bool inPlace = pile::WriteProtection(m_strPath).empty() && !TREEDOC_ChangedSinceRead(m_hDoc) &&
                       pile::WritableFileProblem(m_strPath).empty();
  if (!inPlace && !Write()) return;
  if (!CalculatedToSave() || !Write()) return;
  m_bClosingSaved = true;
  close();
}

namespace {

// Where a calculation without a user wrote down why it did not finish:
// the log of the user folder, as "calc" writes it to standard error.
QString ReasonInTheLog() {
  return QStringLiteral("der Grund steht in %1.")
      .arg(QString::fromStdString((pile::env::UserDir() / "pile.log").string()));
}

// Why the report beside the position cannot be written, in the words of
// the save that puts it there (a place that takes no file); otherwise
// where the reason is written down.
QString WhyNoReport(TD_HANDLE doc, const std::string& position) {
  const std::string report = pile::OutputFileFor(position, ".rtf");
  QString why;
  if (!TREEDOC_WriteDocFile(doc, report.c_str(), "", 0))
    why = QString::fromUtf8(TREEDOC_GetDocFileError(doc, report.c_str()));
  TREEDOC_DropDocFile(doc, report.c_str());
  if (!why.isEmpty()) return QStringLiteral("Der Bericht kann nicht geschrieben werden: %1").arg(why);
  return QStringLiteral("Der Bericht kann nicht geschrieben werden; ") + ReasonInTheLog();
}

}  // namespace

bool ShowWindow::CalculatedToSave() {
  // Saved without results on purpose: nothing to calculate.
  if (!Refusal().isEmpty()) return true;
  if (CalculateToSave(m_Module, m_hDoc) == 1) return true;
  // The calculation ran without a user: what it could not do is asked
  // here, a refusal with its reasons.
  if (!Refusal().isEmpty()) return SaveWithoutResultsAccepted();
  if (ResultsCurrent(m_hDoc))
    return SaveWithoutAccepted(QStringLiteral("SaveWithoutReport"), QStringLiteral("ohne neuen Bericht"),
                               WhyNoReport(m_hDoc, m_strPath), QStringLiteral("Ohne Bericht speichern"));
  return SaveWithoutAccepted(QStringLiteral("SaveWithoutResults"), QStringLiteral("ohne Ergebnisse"),
                             QStringLiteral("Die Berechnung hat keine Ergebnisse geliefert; ") + ReasonInTheLog(),
                             QStringLiteral("Ohne Ergebnisse speichern"));
}

QString ShowWindow::Refusal() {
  const TD_HANDLE root = TREEDOC_GetRootElement(m_hDoc);
  const TD_HANDLE result = TREEDOC_FindFirstChild(root, "result");
  if (!result || TREEDOC_GetIntWithDefault(result, "abbruch", 0, 0) == 0) return {};
  // Only a refusal of the input as it now stands by this version of the
  // method: one of an input changed since, or of another version, says
  // nothing of this one.
  if (!pile::solver::MadeByThisMethod(result) || !RecordsInputOf(m_hDoc, result, "input_fingerprint")) return {};
  return QString::fromUtf8(TREEDOC_GetString(result, "message"));
}

bool ShowWindow::SaveWithoutResultsAccepted() {
  const QString why = Refusal();
  if (why.isEmpty()) return true;
  return SaveWithoutAccepted(QStringLiteral("SaveWithoutResults"), QStringLiteral("ohne Ergebnisse"), why,
                             QStringLiteral("Ohne Ergebnisse speichern"));
}

bool ShowWindow::SaveWithoutAccepted(const QString& boxName, const QString& without, const QString& why,
                                     const QString& saveText) {
  const QString name = QString::fromStdString(std::filesystem::path(m_strPath).filename().string());
  QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("%1 wird %2 gespeichert.\n\n%3").arg(name, without, why),
                  QMessageBox::NoButton, this);
  box.setObjectName(boxName);
  QPushButton* save = box.addButton(saveText, QMessageBox::AcceptRole);
  QPushButton* back = box.addButton(QStringLiteral("Zurück zur Eingabe"), QMessageBox::RejectRole);
  // Going back loses nothing: it is what Enter and Escape choose.
  box.setDefaultButton(back);
  box.setEscapeButton(back);
  ShowBox(box);
  return box.clickedButton() == save;
}

namespace {

// The largest room for a window of `want` within `available` that meets
// none of `blocked`, counting only as much of it as the window can use,
// and only rooms of at least `least` (empty when there is none); of equal
// rooms the one furthest right, then highest. Every largest room spans
// from blocked edges or the area's to others, so the search needs only
// the rooms between such edges: per band between two of their heights,
// the gaps the blocked places in it leave.
QRect LargestRoom(const QRect& available, const std::vector<QRect>& blocked, const QSize& want, const QSize& least) {
  std::vector<int> heights{available.top(), available.bottom() + 1};
  for (const QRect& b : blocked) heights.insert(heights.end(), {b.top(), b.bottom() + 1});
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  QRect best;
  long long bestUse = -1;
  const auto consider = [&](int left, int right, int top, int bottom) {
    const QRect room(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (room.width() < least.width() || room.height() < least.height()) return;
    const QSize used = want.boundedTo(room.size());
    const long long use = static_cast<long long>(used.width()) * used.height();
    const bool further = room.right() > best.right() || (room.right() == best.right() && room.top() < best.top());
    if (use > bestUse || (use == bestUse && further)) {
      best = room;
      bestUse = use;
    }
  };
  std::vector<std::pair<int, int>> spans;
  for (size_t i = 0; i < heights.size(); ++i) {
    for (size_t j = i + 1; j < heights.size(); ++j) {
      const int top = heights[i], bottom = heights[j];
      spans.clear();
      for (const QRect& b : blocked)
        if (b.top() < bottom && b.bottom() + 1 > top) spans.emplace_back(b.left(), b.right() + 1);
      std::sort(spans.begin(), spans.end());
      int x = available.left();
      for (const auto& [from, to] : spans) {
        if (from > x) consider(x, from, top, bottom);
        x = std::max(x, to);
      }
      if (x < available.right() + 1) consider(x, available.right() + 1, top, bottom);
    }
  }
  return best;
}

}  // namespace

WindowPlaces PlaceWindows(const QRect& available, const QRect& main, const QSize& preview,
                          const std::vector<QRect>& keep) {
  constexpr int kGap = 8;
  const QSize mainSize = main.size().boundedTo(available.size());
  const QSize previewSize = preview.boundedTo(available.size());
  // Inside the area, as near to where it was as it fits.
  const auto within = [&available](QPoint at, QSize size) {
    return QRect(QPoint(std::clamp(at.x(), available.left(), available.right() + 1 - size.width()),
                        std::clamp(at.y(), available.top(), available.bottom() + 1 - size.height())),
                 size);
  };
  WindowPlaces places;
  if (mainSize.width() + kGap + previewSize.width() <= available.width()) {
    // Side by side: the pair moves left as far as it must.
    const int left = std::min(main.left(), available.right() + 1 - (mainSize.width() + kGap + previewSize.width()));
    places.main = within(QPoint(left, main.top()), mainSize);
    places.preview = within(QPoint(places.main.right() + 1 + kGap, places.main.top()), previewSize);
    return places;
  }
  // Overlapping: the main window at the top left leaves the preview the
  // most room beside what it must leave visible.
  places.main = within(available.topLeft(), mainSize);
  std::vector<QRect> blocked;
  for (const QRect& k : keep) {
    const QRect b = (k & QRect(QPoint(0, 0), mainSize)).translated(places.main.topLeft());
    if (!b.isEmpty()) blocked.push_back(b.adjusted(-kGap, -kGap, kGap, kGap) & available);
  }
  // A preview smaller than half its size shows too little: then it goes
  // over the main window's right part after all.
  QRect room = LargestRoom(available, blocked, previewSize, QSize(previewSize.width() / 2, previewSize.height() / 2));
  if (room.isEmpty()) room = available;
  // At the room's right, a little lower than the main window's top where
  // the room allows, so that both titles show.
  const QSize size = previewSize.boundedTo(room.size());
  places.preview = QRect(QPoint(room.right() + 1 - size.width(),
                                std::clamp(places.main.top() + 40, room.top(), room.bottom() + 1 - size.height())),
                         size);
  return places;
}

namespace {

// Where a list or tree shows its entries, in its own coordinates.
QRect EntriesRect(QAbstractItemView* view) {
  QRect entries;
  const QAbstractItemModel* model = view->model();
  if (!model) return entries;
  const QRect shown = view->viewport()->rect();
  // Down the entries in view, into the open branches of a tree.
  const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    auto* tree = qobject_cast<QTreeView*>(view);
    for (int row = 0; row < model->rowCount(parent); ++row) {
      const QModelIndex first = model->index(row, 0, parent);
      const QRect line = view->visualRect(first);
      if (line.top() > shown.bottom()) return;
      for (int col = 0; col < model->columnCount(parent); ++col)
        entries |= view->visualRect(model->index(row, col, parent));
      if (tree && tree->isExpanded(first)) walk(first);
    }
  };
  walk(QModelIndex());
  return (entries & shown).translated(view->viewport()->pos());
}

// Whether `w` is shown on its page of `dialog`, that page shown or not
// (the pages are the module's dialogs embedded in it).
bool ShownOnItsPage(const QWidget* w, const QWidget* dialog) {
  for (const QWidget* up = w; up && up != dialog; up = up->parentWidget())
    if (up->isHidden() && !up->inherits("CDlgBase")) return false;
  return true;
}

}  // namespace

std::vector<QRect> ShowWindow::KeptVisible() const {
  const QPoint frame = geometry().topLeft() - frameGeometry().topLeft();
  std::vector<QRect> keep;
  const auto add = [&](const QWidget* w, const QRect& r) {
    if (!r.isEmpty()) keep.push_back(QRect(w->mapTo(this, r.topLeft()) + frame, r.size()));
  };
  // The title bar the window manager drew, with its buttons.
  if (frame.y() > 0) keep.push_back(QRect(0, 0, frameGeometry().width(), frame.y()));
  for (const QPushButton* b : {m_pShowPreview, m_pOk, m_pSave, m_pCancel}) add(b, b->rect());
  // A cell's warning and the page's tip.
  add(statusBar(), statusBar()->rect());
  QWidget* dialog = DialogWindow();
  if (!dialog) return keep;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    // What the engineer clicks stays in reach on every page: the tabs, and
    // the buttons a page shows, also while another page is shown.
    if (auto* tabs = qobject_cast<QTabBar*>(w); tabs && w->isVisibleTo(this)) {
      QRect row;
      for (int tab = 0; tab < tabs->count(); ++tab) row |= tabs->tabRect(tab);
      add(w, row);
      continue;
    }
    if (qobject_cast<QPushButton*>(w) && ShownOnItsPage(w, dialog)) {
      add(w, w->rect());
      continue;
    }
    if (!w->isVisibleTo(this)) continue;
    if (w->inherits("CGridCtrl")) {
      QRect values;
      QMetaObject::invokeMethod(w, "ValueCellsRect", Qt::DirectConnection, Q_RETURN_ARG(QRect, values));
      add(w, values);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      add(w, EntriesRect(view));
    } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
               qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      add(w, w->rect());
    }
  }
  return keep;
}

void ShowWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // The preview comes with the window's first showing only: restored from
  // minimised, the window leaves a preview the engineer closed closed.
  if (m_bShown) return;
  m_bShown = true;
  if (!PreviewDialog()) return;
  if (!m_bFitToScreen || !screen()) {
    m_pPreviewWindow->move(frameGeometry().right() + 8, frameGeometry().top());
    m_pPreviewWindow->show();
    return;
  }
  PlaceOnScreen();
  // The frames the window manager draws are known once it has framed this
  // window: both go to their places with them, then the preview shows (its
  // frame taken as this one's, and checked once it has its own).
  pile::dialogs::WhenFramed(this, [this] {
    PlaceOnScreen();
    const bool active = isActiveWindow();
    m_pPreviewWindow->show();
    // Where the platform gives every window it shows the keyboard (no
    // window manager's rules), the page has it back.
    if (active) activateWindow();
    pile::dialogs::WhenFramed(m_pPreviewWindow, [this] {
      if (pile::dialogs::FrameSize(m_pPreviewWindow) != pile::dialogs::FrameSize(this)) PlaceOnScreen();
    });
  });
}

void ShowWindow::PlaceOnScreen() {
  const QScreen* screen = this->screen();
  if (!screen) return;
  const QSize frame = pile::dialogs::FrameSize(this);
  const QSize previewFrame = m_pPreviewWindow->isVisible() ? pile::dialogs::FrameSize(m_pPreviewWindow) : frame;
  const WindowPlaces places = PlaceWindows(screen->availableGeometry(), QRect(frameGeometry().topLeft(), size() + frame),
                                           m_PreviewWanted + previewFrame, KeptVisible());
  resize(places.main.size() - frame);
  move(places.main.topLeft());
  m_pPreviewWindow->resize(places.preview.size() - previewFrame);
  m_pPreviewWindow->move(places.preview.topLeft());
}

void ShowWindow::ShowPreview() {
  m_pPreviewWindow->show();
  m_pPreviewWindow->raise();
  m_pPreviewWindow->activateWindow();
}

bool ShowWindow::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::Show) return QMainWindow::eventFilter(o, e);
  auto* dialog = qobject_cast<QWidget*>(o);
  // A dialog of the module over the position's windows, run modally, takes
  // its input into the position only with "OK": Ctrl+S in it says so.
  static const char* const kTold = "pilehostSaveTold";
  if (!dialog || !dialog->isWindow() || !dialog->isModal() || !dialog->inherits("CDlgBase") ||
      dialog->property(kTold).toBool())
    return QMainWindow::eventFilter(o, e);
  bool ours = false;
  for (const QWidget* up = dialog->parentWidget(); up && !ours; up = up->parentWidget()) ours = up == this;
  if (!ours) return QMainWindow::eventFilter(o, e);
  dialog->setProperty(kTold, true);
  auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), dialog);
  connect(key, &QShortcut::activated, this, [dialog] {
    QMessageBox box(QMessageBox::Information, QString(),
                    QStringLiteral("Nicht gespeichert: „%1“ ist noch offen. Ist es geschlossen, speichert Strg+S die "
                                   "Position; die Eingaben des Fensters nimmt sie nur mit „OK“ auf.")
                        .arg(dialog->windowTitle()),
                    QMessageBox::Ok, dialog);
    box.setObjectName(QStringLiteral("SaveAfterDialog"));
    ShowBox(box);
  });
  return QMainWindow::eventFilter(o, e);
}

void ShowWindow::closeEvent(QCloseEvent* e) {
  if (m_bClosingSaved) {
    e->accept();
    return;
  }
  // What the window drew since the last save waits with the position and
  // goes with it unsaved: the report and the pictures beside it stay.
  if (!m_bAskOnClose || !IsModified()) {
    e->accept();
    return;
  }
  const QString name = QString::fromStdString(std::filesystem::path(m_strPath).filename().string());
  QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("Änderungen an %1 speichern?").arg(name),
                  QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("SaveQuestion"));
  // J and N answer, as on a German desktop (with Alt as well).
  QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(cancel);
  ShowBox(box);
  if (box.clickedButton() == no) {
    e->accept();
    return;
  }
  if (box.clickedButton() == yes && Save()) {
    e->accept();
    return;
  }
  e->ignore();
}

void ShowWindow::GrabModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal->property("pilehostGrabbed").toBool()) return;
  modal->setProperty("pilehostGrabbed", true);
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    // An error the module shows (a report it could not write) fails the run.
    if (box->icon() == QMessageBox::Critical) m_bErrorShown = true;
    // The box is closed unread: its words go where a run without a user
    // says what happened, each line as the program's own; not what it
    // offers the engineer to do (its informative text).
    for (const QString& line : box->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) Say(line.toStdString());
  }
  modal->grab().save(QString::fromStdString((m_GrabDir / ("modal-" + std::to_string(++m_nModals) + ".png")).string()));
  QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
}

bool ShowWindow::GrabTabs(QWidget* dialog, QWidget* window, const std::string& prefix) {
  QTabBar* tabs = dialog ? dialog->findChild<QTabBar*>() : nullptr;
  bool written = true;
  for (int tab = 0; tabs && tab < tabs->count(); ++tab) {
    // As a click: the tab bar reports the change, the dialog runs it.
    tabs->setCurrentIndex(tab);
    Pump();
    const std::filesystem::path png = m_GrabDir / (prefix + "tab" + std::to_string(tab) + ".png");
    if (!window->grab().save(QString::fromStdString(png.string()))) written = false;
  }
  return written;
}

void ShowWindow::Say(const std::string& line) {
  if (m_Said.insert(line).second) std::fprintf(stderr, "pilehost: %s\n", line.c_str());
}

int ShowWindow::Grab(const std::filesystem::path& dir, bool ok) {
  WatchModals(dir);
  m_bFitToScreen = false;
  show();
  Pump();
  // The preview first: its result page marks the results stale, and the
  // dialog's results tab, last, calculates them again before the save.
  int status = GrabTabs(PreviewDialog(), m_pPreviewWindow, "preview-") ? 0 : 1;
  if (!GrabTabs(DialogWindow(), this, "")) status = 1;
  const bool saved = ok && Save();
  if (ok && !saved) status = 1;
  if (m_bErrorShown) status = 1;
  // A calculation refused: the list that said why was closed unread. Its
  // words once, as "calc" gives them; a position saved without results is
  // a command not done.
  if (!ok) IsModified();
  if (const QString refusal = Refusal(); !refusal.isEmpty()) {
    Say(refusal.toStdString());
    if (saved) {
      Say(m_strPath + ": Die Position wurde ohne Ergebnisse gespeichert.");
      status = 1;
    }
  }
  m_pModalWatch->stop();
  m_bAskOnClose = false;
  close();
  return status;
}

}  // namespace pile::host
