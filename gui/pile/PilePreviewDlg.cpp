/*
 * Runs the preview window: a tab bar over four pages, each built around one control. The tab
 * change is the centre: it shows the page, exchanges its data, has the main dialog calculate for
 * the output page or go to its results for the result page, and then asks the position to redraw.
 * The position holds plain pointers to the canvases; CreateFor sets them and the destructor takes
 * them back. Once the position is let go, handlers that need it return without acting.
 */
#include "gui/pile/PilePreviewDlg.h"

#include <QResizeEvent>
#include <QShortcut>
#include <QSignalBlocker>
#include <filesystem>
#include <fstream>

#include "gui/pile/CommonResultsDlg.h"
#include "gui/framework/FormGlue.h"
#include "gui/framework/Help.h"
#include "gui/framework/ImageList.h"
#include "gui/pile/LiveDialogs.h"
#include "platform/base/PathEdge.h"
#include "host/PileData.h"
#include "gui/pile/PileDlg.h"
#include "reports/ReportOutput.h"
#include "foundation/Settings.h"
#include "platform/translate/TXL.h"
#include "gui/pile/dialog_ids.h"

// Raised and lowered by OutputBusy. OnTabChanged starts an output calculation only at 0, so a page
// change arriving during a calculation does not start a second one inside it.
int g_nOutputPreviewBusy = 0;

namespace {

// This table and the two below are indexed by the kTab constants, so their entries must keep the
// order 3D, 2D, output, results.
constexpr std::array<const char*, CPilePreviewDlg::kTabCount> kTitles{"3D - Ansicht", "2D - Ansicht",
                                                                      "Vorschau Ausgabe", "Ergebnis Ausgabe"};
constexpr std::array<const char*, CPilePreviewDlg::kTabCount> kTipFiles{"Bolt3DDlg.rtf", "Bolt2DDlg.rtf",
                                                                        "BoltRtfVorschau.rtf", "BoltResuDlg.rtf"};
// The output page has no topic of its own: its help opens at the start.
constexpr std::array<const char*, CPilePreviewDlg::kTabCount> kHelpTopics{"Visualisierung.htm", "Visualisierung.htm",
                                                                          "", "Ergebnisse.htm"};

std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", "PilePreview", text); }

bool IsTab(int tab) { return tab >= 0 && tab < CPilePreviewDlg::kTabCount; }

// Keeps the output calculation marked as running for as long as it runs,
// also when it ends by an exception.
class OutputBusy {
 public:
  OutputBusy() { ++g_nOutputPreviewBusy; }
  ~OutputBusy() { --g_nOutputPreviewBusy; }
  // A copy would lower the counter a second time when destroyed.
  OutputBusy(const OutputBusy&) = delete;
  OutputBusy& operator=(const OutputBusy&) = delete;
};

// True when the file is there and can be read.
bool IsReadableFile(const std::string& stored) {
  if (stored.empty()) return false;
  const std::filesystem::path path = pile::FromStoredPath(stored);
  std::error_code ec;
  // The error_code form reports a failed lookup through ec instead of throwing, so an unreachable
  // path simply counts as not readable.
  if (!std::filesystem::is_regular_file(path, ec) || ec) return false;
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

}  // namespace

// ---- The pages --------------------------------------------------------------

void CPilePreviewSubDlg::TakeFramePlace(QWidget* frame, QWidget* control) {
  // Name, id and geometry are read from the frame before it is deleted. The form's own pointer to
  // the frame dangles afterwards, which is why the callers set it to null.
  control->setObjectName(frame->objectName());
  control->setProperty(pile::dialogs::kCtrlId, frame->property(pile::dialogs::kCtrlId));
  control->setGeometry(frame->geometry());
  control->show();
  delete frame;
}

void CPilePreviewSubDlg::resizeEvent(QResizeEvent* e) {
  CDlgBasePile::resizeEvent(e);
  QWidget* control = Control();
  // Resize events can arrive while the page has no control yet.
  if (!control) return;
  // Registered once, at the first resize that finds a control. The control spans 0 to 100 percent
  // of the page with 2 pixels off each side: a page of 300 by 200 leaves it 296 by 196.
  if (m_Resize.GetCount() == 0) m_Resize.AddControl(control, 0, 0, 100, 100, 2, 2, -2, -2);
  m_Resize.Resize(rect());
  QRect r;
  // The canvas pages override PlaceControl to pass the rectangle on to their graph; the output
  // page keeps the empty default.
  if (GetChildRect(this, control, &r)) PlaceControl(r);
}

CPilePreviewDlg3D::CPilePreviewDlg3D() : CPilePreviewSubDlg(IDD_PILE_PREVIEW_3D) {
  ui.setupUi(this);
  CreateCanvasFor(m_Graph, ui.IDC_PREVIEW_3D);
  m_Graph.SetOwner(this);
}

void CPilePreviewDlg3D::PlaceControl(const QRect& r) { m_Graph.SetPosition(r.x(), r.y(), r.width(), r.height()); }

void CPilePreviewDlg3D::StorePerspective() {
  if (!m_pData) return;
  std::vector<float>& view = m_pData->m_SketchOptions.perspektive3d;
  // Emptied first, so that a canvas reporting no view state leaves an empty view behind instead of
  // an outdated one.
  view.clear();
  const int size = m_Graph.GetViewStateSize();
  if (size <= 0) return;
  // The buffer must have its full size before GetViewState writes into it.
  view.assign(static_cast<size_t>(size), 0.0f);
  m_Graph.GetViewState(view.data());
}

void CPilePreviewDlg3D::RestorePerspective() {
  if (!m_pData) return;
  const std::vector<float>& view = m_pData->m_SketchOptions.perspektive3d;
  // The canvas takes a state of its own size only; the position keeps
  // whatever it read.
  if (!view.empty()) m_Graph.SetViewState(view.data(), static_cast<int>(view.size()));
  // The drawing is renewed only while the 3D page is the one selected; on another page the state
  // is just handed to the canvas.
  if (m_pPreview && m_pPreview->GetCurSel() == CPilePreviewDlg::kTab3D) m_pData->DrawSystem3D(0);
}

void CPilePreviewDlg3D::MenuCommand(int command) {
  // Negative commands are turned away before the cast, which would make -1 a huge unsigned number.
  if (!m_pData || command < 0) return;
  // The position redraws only when the command handler returns true.
  if (OnGraphicCommand(static_cast<unsigned>(command), m_pData->m_SketchOptions)) m_pData->UpdatePreview(0);
}

CPilePreviewDlg2D::CPilePreviewDlg2D() : CPilePreviewSubDlg(IDD_PILE_PREVIEW_2D) {
  ui.setupUi(this);
  CreateCanvasFor(m_Graph, ui.IDC_PREVIEW_2D);
  m_Graph.SetOwner(this);
}

bool CPilePreviewDlg2D::OnInitDialog() {
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_pile", "PilePreview", this);
  return CPilePreviewSubDlg::OnInitDialog();
}

void CPilePreviewDlg2D::PlaceControl(const QRect& r) { m_Graph.SetPosition(r.x(), r.y(), r.width(), r.height()); }

void CPilePreviewDlg2D::ElementClicked(int id, double, double, int, int) {
  // The canvas goes along with the element id; the coordinates and key states of the click are not
  // used.
  if (m_pData) m_pData->OnSketchItemClick(&m_Graph, id);
}

void CPilePreviewDlg2D::MenuCommand(int command) {
  if (!m_pData || command < 0) return;
  if (OnGraphicCommand2D(static_cast<unsigned>(command), m_pData->m_SketchOptions)) m_pData->UpdatePreview(0);
}

CPilePreviewDlgRTF::CPilePreviewDlgRTF() : CPilePreviewSubDlg(IDD_PILE_PREVIEW_RTF) {
  ui.setupUi(this);
  m_Graph.Create("", 0, ui.IDC_PREVIEW_RTF->geometry(), this, IDC_PREVIEW_RTF);
  TakeFramePlace(ui.IDC_PREVIEW_RTF, &m_Graph);
  ui.IDC_PREVIEW_RTF = nullptr;
}

bool CPilePreviewDlgRTF::OnInitDialog() {
  m_Graph.SetText("");
  return CPilePreviewSubDlg::OnInitDialog();
}

CPilePreviewDlgResu::CPilePreviewDlgResu() : CPilePreviewSubDlg(IDD_PILE_PREVIEW_RESU) {
  ui.setupUi(this);
  CreateCanvasFor(m_Graph, ui.IDC_PREVIEW_RESU);
}

void CPilePreviewDlgResu::PlaceControl(const QRect& r) { m_Graph.SetPosition(r.x(), r.y(), r.width(), r.height()); }

// ---- The preview --------------------------------------------------------------

CPilePreviewDlg::CPilePreviewDlg() : CDlgBasePile(IDD_PILE_PREVIEW) {
  ui.setupUi(this);
  // Gives each page its way back to the preview; the 3D page uses it to ask which tab is selected.
  for (CPilePreviewSubDlg* page : {static_cast<CPilePreviewSubDlg*>(&m_dlg3D), static_cast<CPilePreviewSubDlg*>(&m_dlg2D),
                                   static_cast<CPilePreviewSubDlg*>(&m_dlgRTF), static_cast<CPilePreviewSubDlg*>(&m_dlgResu)})
    page->m_pPreview = this;
  pile::dialogs::RegisterPreviewDialog(this);
}

CPilePreviewDlg::~CPilePreviewDlg() {
  pile::dialogs::UnregisterPreviewDialog(this);
  // The position outlives its preview only where the main dialog still
  // lives: nothing may point into this window afterwards.
  if (m_pData && m_pData->GetPreviewDlg() == this) {
    m_pData->SetPreviewDlg(nullptr);
    // Each pointer is cleared only if it still names this window's canvas, so one that was set to
    // another canvas meanwhile stays.
    if (m_pData->m_pGraph2D == &m_dlg2D.m_Graph) m_pData->m_pGraph2D = nullptr;
    if (m_pData->m_pGraph3D == &m_dlg3D.m_Graph) m_pData->m_pGraph3D = nullptr;
    if (m_pData->m_pGraphResult == &m_dlgResu.m_Graph) m_pData->m_pGraphResult = nullptr;
    // MainDlg works through m_pData, so this needs the position still attached to the preview.
    if (CPileDlg* main = MainDlg())
      if (CCommonResultsDlg* results = main->GetPages().results; results && results->m_pResultGraph == &m_dlgResu.m_Graph)
        results->m_pResultGraph = nullptr;
  }
}

CPilePreviewDlg* CPilePreviewDlg::CreateFor(CPileDlg& dlg, QWidget* parent) {
  CPileData& data = dlg.GetData();
  auto* preview = new CPilePreviewDlg;
  preview->SetData(&data);
  preview->Create(IDD_PILE_PREVIEW, parent);
  // The canvases are members of the pages, which are members of the preview, so these addresses
  // stay valid until the preview is destroyed.
  data.m_pGraph2D = &preview->m_dlg2D.m_Graph;
  data.m_pGraphResult = &preview->m_dlgResu.m_Graph;
  data.m_pGraph3D = &preview->m_dlg3D.m_Graph;
  data.SetInputDlg(&dlg);
  data.SetPreviewDlg(preview);
  preview->show();
  if (CCommonResultsDlg* results = dlg.GetPages().results) {
    results->m_pResultGraph = &preview->m_dlgResu.m_Graph;
    results->m_pResults = &data.m_ResultArea;
  }
  return preview;
}

// Also called with null by OnInputDlgGone; the pages then lose the position together with the
// preview.
void CPilePreviewDlg::SetData(CBaseData* data) {
  CDlgBasePile::SetData(data);
  for (CPilePreviewSubDlg* page : {static_cast<CPilePreviewSubDlg*>(&m_dlg2D), static_cast<CPilePreviewSubDlg*>(&m_dlg3D),
                                   static_cast<CPilePreviewSubDlg*>(&m_dlgRTF), static_cast<CPilePreviewSubDlg*>(&m_dlgResu)})
    page->SetData(data);
}

void CPilePreviewDlg::OnInputDlgGone() { SetData(nullptr); }

CPileDlg* CPilePreviewDlg::MainDlg() const {
  return m_pData ? pile::dialogs::FindMainDialog(m_pData->GetInputDlg()) : nullptr;
}

// Null for an index outside the tabs. The loops over 0 to kTabCount - 1 rely on every tab having a
// page and use the result untested.
CPilePreviewSubDlg* CPilePreviewDlg::Page(int tab) {
  switch (tab) {
    case kTab3D: return &m_dlg3D;
    case kTab2D: return &m_dlg2D;
    case kTabOutput: return &m_dlgRTF;
    case kTabResults: return &m_dlgResu;
    default: return nullptr;
  }
}

std::string CPilePreviewDlg::TipFileOfTab(int tab) { return IsTab(tab) ? Tr(kTipFiles[static_cast<size_t>(tab)]) : ""; }

std::string CPilePreviewDlg::TitleOfTab(int tab) { return IsTab(tab) ? Tr(kTitles[static_cast<size_t>(tab)]) : ""; }

std::string CPilePreviewDlg::HelpTopicOfTab(int tab) {
  // An empty topic is answered here and not passed through the translation.
  if (!IsTab(tab) || !*kHelpTopics[static_cast<size_t>(tab)]) return "";
  return Tr(kHelpTopics[static_cast<size_t>(tab)]);
}

void CPilePreviewDlg::OnHelp() {
  const int tab = GetCurSel();
  if (IsTab(tab)) pile::dialogs::ShowHelp(this, Tr("pile.chm"), HelpTopicOfTab(tab));
}

bool CPilePreviewDlg::OnInitDialog() {
  CDlgBasePile::OnInitDialog();
  // The frame only marks the page area: LayoutPages reads its rectangle, and the real pages lie
  // over it.
  ui.IDC_PREVIEW_PAGES->hide();
  m_dlg3D.Create(IDD_PILE_PREVIEW_3D, this);
  m_dlg2D.Create(IDD_PILE_PREVIEW_2D, this);
  m_dlgRTF.Create(IDD_PILE_PREVIEW_RTF, this);
  m_dlgResu.Create(IDD_PILE_PREVIEW_RESU, this);
  QTabBar* tabs = ui.IDC_PREVIEW_TAB;
  // A preview placed narrower than its tabs shortens their texts: the bar
  // lies under the pages, and scroll buttons would stand empty beside them.
  tabs->setUsesScrollButtons(false);
  tabs->setElideMode(Qt::ElideRight);
  {
    // QTabBar makes the first tab added the current one and emits currentChanged. With signals
    // blocked and the handler connected only afterwards, the first page change runs once, by the
    // direct call below.
    const QSignalBlocker quiet(tabs);
    for (int tab = 0; tab < kTabCount; ++tab) {
      tabs->addTab(QString::fromStdString(TitleOfTab(tab)));
      // The tooltip carries the full title, which the bar may show shortened.
      tabs->setTabToolTip(tab, tabs->tabText(tab));
    }
    tabs->setCurrentIndex(kTab3D);
  }
  connect(tabs, &QTabBar::currentChanged, this, [this] { OnTabChanged(1, 1); });
  // Placed before the first page change, so the page shown already has its size when it is drawn.
  LayoutPages();
  OnTabChanged(1, 1);
  m_dlg3D.setFocus(Qt::OtherFocusReason);
  ui.IDC_PREVIEW_EDIT->setIcon(ProgramIcon(IDB_PREVIEW_EDIT));
  ui.IDC_PREVIEW_PRINT->setIcon(ProgramIcon(IDB_PREVIEW_PRINT));
  ui.IDC_PREVIEW_EDIT->setText(QString::fromStdString(Tr("bearbeiten")));
  ui.IDC_PREVIEW_PRINT->setText(QString::fromStdString(Tr("drucken")));
  OnCommandId(IDC_PREVIEW_EDIT, [this] { OnEditOutput(); });
  OnCommandId(IDC_PREVIEW_PRINT, [this] { OnPrintOutput(); });
  // F1 from anywhere inside, as in the main dialog.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WidgetWithChildrenShortcut);
  connect(help, &QShortcut::activated, this, [this] { OnHelp(); });
  return true;
}

int CPilePreviewDlg::GetCurSel() const { return ui.IDC_PREVIEW_TAB ? ui.IDC_PREVIEW_TAB->currentIndex() : -1; }

void CPilePreviewDlg::SelectTab(int index, int bGoToResults, int bRedraw) {
  // Also ends here for the page already shown, so no calculation is repeated.
  if (!IsTab(index) || index == GetCurSel()) return;
  {
    // Without the blocker the tab bar's signal would run OnTabChanged(1, 1) first, and the
    // caller's own flags would come only with a second run.
    const QSignalBlocker quiet(ui.IDC_PREVIEW_TAB);
    ui.IDC_PREVIEW_TAB->setCurrentIndex(index);
  }
  OnTabChanged(bGoToResults, bRedraw);
}

void CPilePreviewDlg::OnTabChanged(int bGoToResults, int bRedraw) {
  const int shown = GetCurSel();
  if (!IsTab(shown)) return;
  if (g_ShowRtfTip) g_ShowRtfTip(TipFileOfTab(shown).c_str());
  for (int tab = 0; tab < kTabCount; ++tab) {
    Page(tab)->setVisible(tab == shown);
    // The page shown is filled from the data (false); the hidden ones store theirs (true).
    Page(tab)->UpdateData(tab != shown);
  }

  // The calculation may ask the user; the host may delete either window
  // meanwhile.
  const QPointer<CPilePreviewDlg> alive(this);
  // If a calculation is already running, the whole branch is skipped, including the reloading of
  // the document; only the buttons and the redraw below follow.
  if (shown == kTabOutput && g_nOutputPreviewBusy == 0 && m_pData) {
    m_pData->ClearInputFingerprint();
    if (CPileDlg* main = MainDlg()) {
      // The main dialog's pages are updated before the calculation, so that it works with the
      // inputs as they stand there.
      main->UpdateAllPages(1);
      // Lives to the end of this block, so the counter is lowered again before the document is
      // loaded.
      const OutputBusy busy;
      RecalcStatus status;
      main->Calculate(&status, 1, 1);
    }
    if (!alive) return;
    ShowOutputDocument();
  } else if (shown == kTabResults && m_pData) {
    m_pData->ClearInputFingerprint();
    if (CPileDlg* main = MainDlg()) {
      main->UpdateAllPages(1);
      if (bGoToResults) main->GoToResults();
    }
    if (!alive) return;
  }

  // The selection is asked again instead of using the value from the start, because the tab may
  // have changed during the calculation.
  ui.IDC_PREVIEW_EDIT->setVisible(GetCurSel() == kTabOutput);
  ui.IDC_PREVIEW_PRINT->setVisible(GetCurSel() == kTabOutput);
  // Painted once the refresh below has drawn the page, not before it.
  update();
  if (bRedraw && m_pData) m_pData->UpdatePreview(0);
}

void CPilePreviewDlg::ShowOutputDocument() {
  CRichTextCtrl& view = m_dlgRTF.m_Graph;
  CRegSettings settings;
  int background = 0xFFFFFF;
  settings.GetInt("", "rgb3", &background, 0xFFFFFF);
  // Only the lower 24 bits form the colour: a stored -1 becomes 0xFFFFFF.
  view.SetBackColor(static_cast<std::uint32_t>(background) & 0xFFFFFFu);
  const std::string output = m_pData ? m_pData->GetCurrentOutputFile() : std::string();
  // Without a position the path is empty, which counts as unreadable and leads to the message
  // text.
  if (IsReadableFile(output))
    LoadRichTextFile(view, output);
  else
    view.SetText(Tr("\n\nAusgabedatei nicht vorhanden!"));
  view.setFocus(Qt::OtherFocusReason);
}

void CPilePreviewDlg::RestorePerspective3D() { m_dlg3D.RestorePerspective(); }

void CPilePreviewDlg::OnEditOutput() {
  if (m_pData) OpenOutputDocument(m_pData->GetCurrentOutputFile(), m_pData->GetOutputFileName());
}

void CPilePreviewDlg::OnPrintOutput() {
  if (m_pData) PrintFile(m_pData->GetCurrentOutputFile(), m_pData->GetOutputFileName());
}

void CPilePreviewDlg::resizeEvent(QResizeEvent* e) {
  CDlgBasePile::resizeEvent(e);
  LayoutPages();
}

void CPilePreviewDlg::LayoutPages() {
  // Resize events can come before the pages are created; OnInitDialog lays out again once they
  // are.
  if (!HasWindow() || !m_dlg2D.HasWindow()) return;
  // The margins are taken from the form once. With the tab bar at left 4 and top 4 and the area at
  // top 30, m is 4 and the area keeps 8 pixels left, right and below, and 30 above.
  if (m_Resize.GetCount() == 0) {
    QRect tab, area;
    GetChildRect(this, ui.IDC_PREVIEW_TAB, &tab);
    GetChildRect(this, ui.IDC_PREVIEW_PAGES, &area);
    const int m = tab.left();
    m_Resize.AddControl(ui.IDC_PREVIEW_TAB, 0, 0, 100, 100, m, m, -m, -m);
    m_Resize.AddControl(ui.IDC_PREVIEW_PAGES, 0, 0, 100, 100, 2 * m, (area.top() - tab.top()) + m, -2 * m, -2 * m);
  }
  // Restores the registered area on every pass, so the lowering of its top further down does not
  // add up from one resize to the next.
  m_Resize.Resize(rect());
  QRect area;
  if (!GetChildRect(this, ui.IDC_PREVIEW_PAGES, &area)) return;
  // "bearbeiten" and "drucken" stand at the right end of the tab row; in a
  // preview too narrow for them beside the tabs, in a row of their own
  // under the tabs, the pages below it.
  QTabBar* tabs = ui.IDC_PREVIEW_TAB;
  QPushButton* edit = ui.IDC_PREVIEW_EDIT;
  QPushButton* print = ui.IDC_PREVIEW_PRINT;
  const int m = tabs->x();
  const int right = width() - 2 * m;
  // With m = 4, tabs 300 wide at x = 4 and two buttons of 80, the test is 308 <= right - 164. It
  // holds from right = 472, a window 480 wide.
  const bool beside = tabs->x() + tabs->sizeHint().width() + m <= right - edit->width() - m - print->width();
  const int top = beside ? tabs->y() + 1 : area.top();
  // Moved first, as the edit button takes its place from the print button's new x.
  print->move(right - print->width(), top);
  edit->move(print->x() - m - edit->width(), top);
  // setTop moves the upper edge only, so the pages get shorter: an area from 30 with buttons 24
  // high and m = 4 starts at 58.
  if (!beside) area.setTop(top + edit->height() + m);
  // The guard above asks only for the 2D page's window. The output and result pages are created
  // after it, so each page is asked for its own.
  for (int tab = 0; tab < kTabCount; ++tab)
    if (Page(tab)->HasWindow()) Page(tab)->setGeometry(area);
}
