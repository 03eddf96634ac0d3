// CLKDlg: the dialog that defines a position's actions (form 510) with its
// action grid, and the grid of the position's load cases that the load page
// shows. Both work directly on the position's load-combination data; the
// dialog keeps a backup of them that Cancel restores.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/framework/DlgBase.h"
#include "gui/loads/LKGrid.h"

class CLKData;
namespace Ui {
class IDD_LK_DLG;
}

class CLKDlg : public CDlgBase {
  Q_OBJECT

 public:
  // The actions, one row each, and an empty row that takes a new one.
  class CLKEinwGrid : public CLKGrid {
   public:
    explicit CLKEinwGrid(QWidget* parent = nullptr);
    void InitGrid() override;
    void SetRowFormat(int nRow) override;
    void TransferData(bool bSave) override;
    void OnCellChanged(int nRow, int nCol, int nType) override;
    void OnCheckChanged(int nRow, int nCol) override;
    void OnComboSelChange(int nRow, int nCol, int nIndex) override;
    void OnButtonClicked(int, int) override {}
    void OnMenuCommand(int nRow, int nCol, unsigned nID) override;

   private:
    // The action a data row holds after a store: rows without a number
    // hold none (-1).
    int ActionOfRow(int nRow);
    // The smallest action number no other row holds.
    int NextFreeNumber(int nRow);
    void SetRowLocks(int nRow, bool bReadOnly, bool bPermanent);
    // The categories of an offered group, as the generator names them,
    // translated; the generator's current group becomes that group.
    std::vector<std::string> CategoriesOf(int groupIndex);

    std::vector<std::string> m_GroupNames;     // offered, as the generator names them
    std::vector<std::string> m_GroupTitles;    // the same, translated
    std::vector<std::string> m_CategoryNames;  // of the first offered group, translated
    std::vector<std::string> m_KLEDNames;
    std::vector<std::string> m_AltGroupNames;
    bool m_bLoading = false;  // TransferData(FALSE) is filling a row
  };

  // The load cases 1..n of the position, one row each, with their action.
  class CLKLastfallGrid : public CLKGrid {
   public:
    explicit CLKLastfallGrid(QWidget* parent = nullptr);
    void InitGrid() override;
    void SetRowFormat(int nRow) override;
    void TransferData(bool bSave) override;
    // The position's load cases become 1..n (0..9999), each keeping its
    // action; new ones have none.
    void SetLastfallCount(int n);
    int GetLastfallCount() const;
    void OnCellChanged(int, int, int) override {}

   private:
    std::vector<std::string> m_Entries;  // mode 1: the two kinds of action
  };

  explicit CLKDlg(QWidget* parent = nullptr);
  ~CLKDlg() override;
  const char* RuntimeClassName() const override { return "CLKDlg"; }

  // The data the dialog edits: the position's own load-combination data.
  // They are copied into the backup at once, so Cancel restores them as
  // they were when they were given.
  void SetData(CBaseData* data) override;
  void SetLKData(CLKData* data);

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;
  void OnCancel() override;
  void OnShowRules();
  void OnGenerateRules();
  void OnHelp();
  bool OnHelpInfo() override;  // F1

  int m_bGInfFactor = 0;
  CLKEinwGrid* m_Grid = nullptr;  // control 25058 of the form
  CLKData* m_pData = nullptr;     // not owned
  std::unique_ptr<CLKData> m_pBackup;
  bool m_bRulesShown = false;
  bool m_bKeepRules = false;
  int m_bGammaInf = 1;
  std::string m_strHeight = " ";
  std::unique_ptr<Ui::IDD_LK_DLG> ui;

 private:
  // The dialog's options into the data.
  void TakeOverOptions();
};
