// CSimpleGrid: a two-column input table over the owner's variables: one
// row per entry, its title on the left and its value in a typed cell on
// the right. The owner adds entries bound to its variables, builds the
// table once, shows the variables and copies the cells back on OK.
#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "grid/TEVOGridCtrl.h"

class CSimpleGrid : public CTEVOGridCtrl {
 public:
  explicit CSimpleGrid(QWidget* parent = nullptr);
  ~CSimpleGrid() override;

  // Each returns the entry's index. The variables must outlive the grid's
  // use of them; the grid owns only its copies of option lists.
  int AddText(const std::string& title, std::string* pValue);
  int AddInt(const std::string& title, int* pValue);
  int AddCheck(const std::string& title, int* pValue);
  int AddButton(const std::string& title, std::string* pValue);
  int AddHeading(const std::string& title);
  int AddDouble(const std::string& title, double* pValue, const std::string& displayFormat, double factor);
  int AddCDouble(const std::string& title, CDouble* pValue, const std::string& displayFormat);
  int AddCombo(const std::string& title, std::string* pValue, const std::vector<std::string>& options);
  int AddComboList(const std::string& title, int* pIndex, const std::vector<std::string>& options);

  // Replace title and variable (and the display format, or a non-empty
  // option list) of an existing entry; type and factor stay. An index
  // outside the entries, or a variable of another kind than the entry's,
  // is ignored.
  void ChangeEntry(int index, const std::string& title, double* pValue, const std::string& displayFormat);
  void ChangeEntry(int index, const std::string& title, CDouble* pValue, const std::string& displayFormat);
  void ChangeEntry(int index, const std::string& title, std::string* pValue);
  void ChangeEntry(int index, const std::string& title, int* pValue);
  void ChangeEntry(int index, const std::string& title, double* pValue);
  void ChangeEntry(int index, const std::string& title, std::string* pValue, const std::vector<std::string>& options);
  void ChangeEntry(int index, const std::string& title, int* pValue, const std::vector<std::string>& options);
  void RemoveAll();
  int GetEntryCount() const { return static_cast<int>(m_titles.size()); }
  void GetEntryCells(int index, int& titleRow, int& titleCol, int& valueRow, int& valueCol) const;

  void InitGrid() override;
  // bSave: every value cell into its variable; otherwise every variable
  // into its cell.
  virtual bool TransferData(bool bSave);

 private:
  using Bound = std::variant<std::monostate, std::string*, int*, double*, CDouble*>;
  int Add(const std::string& title, Bound value, preDefCellType type, const std::string& format, double factor,
          const std::vector<std::string>* options);
  bool IsEntry(int index) const { return index >= 0 && index < GetEntryCount(); }
  template <typename T>
  bool Rebind(int index, const std::string& title, T* pValue);

  std::vector<std::string> m_titles;
  std::vector<Bound> m_values;
  std::vector<preDefCellType> m_types;
  std::vector<std::string> m_formats;
  std::vector<double> m_factors;
  std::vector<std::unique_ptr<std::vector<std::string>>> m_options;
};
