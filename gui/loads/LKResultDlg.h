// CLKResultDlg: the combinations generated for a position (form 511), one
// row each with its check and its rule; editable only where the data allow
// it.
#pragma once
#include <memory>

#include "gui/framework/DlgBase.h"
#include "gui/loads/LKGrid.h"

class CLKData;
namespace Ui {
class IDD_LK_RESULT;
}

class CLKResultDlg : public CDlgBase {
  Q_OBJECT

 public:
  class CLKResultGrid : public CLKGrid {
   public:
    explicit CLKResultGrid(QWidget* parent = nullptr);
    void InitGrid() override;
    void SetRowFormat(int nRow) override;
    // The rows are stored only where the combinations may be edited.
    void TransferData(bool bSave) override;
    void OnCellChanged(int nRow, int nCol, int nType) override;
    void OnMenuCommand(int nRow, int nCol, unsigned nID) override;
  };

  explicit CLKResultDlg(QWidget* parent = nullptr);
  ~CLKResultDlg() override;
  const char* RuntimeClassName() const override { return "CLKResultDlg"; }

  // The position's own load-combination data.
  void SetData(CBaseData* data) override;
  void SetLKData(CLKData* data) { m_pData = data; }

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CLKResultGrid* m_Grid = nullptr;  // control 11057 of the form
  CLKData* m_pData = nullptr;       // not owned
  std::unique_ptr<Ui::IDD_LK_RESULT> ui;
};
