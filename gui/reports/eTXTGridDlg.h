// CeTXTGridDlg: "Tabelle", the table editor of the report. It changes the
// number of rows and columns and the column widths of table rows (never
// their texts), shows the table as a sketch in which columns are selected,
// deleted and inserted and inner borders dragged, and saves and loads table
// shapes as templates ("*.ttp").
//
// Every change is checked on all rows before any row changes, and acts
// only on the rows that have the first row's borders; a refused change
// leaves the table as it was.
#pragma once
#include <string>
#include <vector>

#include "gui/framework/DlgBase.h"
#include "reports/OleRichEditRtf.h"
#include "graphics/PlotCanvas.h"
#include "reports/eTXTSubData.h"
#include "ui_etxt_grid_11503.h"

class COleRichEditCtrl;

class CeTXTGridDlg : public CDlgBase, public PlotCanvasOwner {
  Q_OBJECT

 public:
  using Row = COleRichEditRtf::CRtfTableRow;

  // Limits of typed values and templates.
  static constexpr int kMaxColumns = 63;
  static constexpr int kMaxRows = 1000;
  static constexpr double kMaxWidthCm = 55.88;  // 22 in
  static constexpr int kMaxWidthTwips = 31680;
  static constexpr int kMinColumnTwips = 50;

  explicit CeTXTGridDlg(QWidget* parent = nullptr);
  const char* RuntimeClassName() const override { return "CeTXTGridDlg"; }
  void SetData(CBaseData*) override {}
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;
  bool OnHelpInfo() override;  // F1: as its "Hilfe"

  void DrawTable();
  void OnElementSelected(int id, double x, double y, bool shift, bool control);
  void OnElementDragged(double dx, double dy);
  void OnMenuCommand(int command);
  void ApplyTotalWidth();   // 1019
  void ApplyRowsColumns();  // 1021
  void SaveTemplate();      // 11555
  void LoadTemplate();      // 11556
  // A template file into the rows; false (and the message) when it is
  // missing or invalid; a document without "table" is ignored.
  bool LoadTemplateFile(const std::string& path);
  bool SaveTemplateFile(const std::string& path);

  // The table defaults of the rows: counts of the dialog, widths of the
  // first row.
  CeTXTSubData::CTableProp TableProp() const;
  // True when the defaults describe a table this editor accepts.
  static bool IsValid(const CeTXTSubData::CTableProp& prop);

  // Sketch events.
  void ElementDragged(double dx, double dy) override { OnElementDragged(dx, dy); }
  void ElementClicked(int id, double x, double y, int shift, int control) override {
    OnElementSelected(id, x, y, shift != 0, control != 0);
  }
  void MenuCommand(int command) override { OnMenuCommand(command); }

  int Columns() const;  // borders of the first row, 0 without rows
  CPlotCanvas2D& Sketch() { return m_Sketch; }

  Ui::IDD_ETXT_GRID ui;
  std::vector<Row> m_Rows;
  std::string m_strCurrent;
  double m_dNewWidth = 16.0;
  int m_nMode = 0;
  int m_nColumns = 0;
  int m_nRowCount = 0;
  int m_nSelected = 0;

 private:
  // The rows that carry the first row's borders (the others stay as read).
  std::vector<Row*> FullRows();
  void Highlight();

  CPlotCanvas2D m_Sketch;
};

// Commands 11541 and 11542 of the report editor over its control.
// InsertNewTable builds a table from the report's defaults (the program's
// defaults when those are out of range) and stores the edited shape back;
// EditTable changes the table rows of the selection.
bool InsertNewTable(COleRichEditCtrl& ctrl, CeTXTSubData& report, QWidget* parent = nullptr);
bool EditTable(COleRichEditCtrl& ctrl, QWidget* parent = nullptr);
