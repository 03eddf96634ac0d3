// The simple property grid: entries bound to the owner's variables, the
// two-column table built from them and the transfer in both directions.
#include "grid/SimpleGrid.h"

// Keeps a list of entries bound to the owner's variables and shows them as rows of a two-column
// table. The Add methods append to six parallel vectors, InitGrid builds the typed cells from
// them, and TransferData moves values between cells and variables. An entry's index is both its
// place in the vectors and its row. The order of calls is therefore: add the entries, InitGrid,
// TransferData(false) to show, TransferData(true) to take over. Entries added or removed later
// reach the table's layout only with another InitGrid.
CSimpleGrid::CSimpleGrid(QWidget* parent) : CTEVOGridCtrl(parent) {}
CSimpleGrid::~CSimpleGrid() = default;

int CSimpleGrid::Add(const std::string& title, Bound value, preDefCellType type, const std::string& format,
                     double factor, const std::vector<std::string>* options) {
  // All six vectors grow together, even for entries without a format, factor or options, because
  // the other methods use one index for all of them. The options are copied, so the caller's list
  // may go away.
  m_titles.push_back(title);
  m_values.push_back(value);
  m_types.push_back(type);
  m_formats.push_back(format);
  m_factors.push_back(factor);
  m_options.push_back(options ? std::make_unique<std::vector<std::string>>(*options) : nullptr);
  return GetEntryCount() - 1;
}

int CSimpleGrid::AddText(const std::string& title, std::string* pValue) { return Add(title, pValue, ctText, "", 0.0, nullptr); }
int CSimpleGrid::AddInt(const std::string& title, int* pValue) { return Add(title, pValue, ctInteger, "", 0.0, nullptr); }
int CSimpleGrid::AddCheck(const std::string& title, int* pValue) { return Add(title, pValue, ctCheck, "", 0.0, nullptr); }
int CSimpleGrid::AddButton(const std::string& title, std::string* pValue) {
  return Add(title, pValue, ctButton, "", 0.0, nullptr);
}
// The empty braces give a monostate, so a heading has no variable and Rebind refuses it for every
// pointer type.
int CSimpleGrid::AddHeading(const std::string& title) { return Add(title, {}, ctHeading, "", 0.0, nullptr); }

int CSimpleGrid::AddDouble(const std::string& title, double* pValue, const std::string& displayFormat, double factor) {
  return Add(title, pValue, ctDouble, displayFormat, factor, nullptr);
}

int CSimpleGrid::AddCDouble(const std::string& title, CDouble* pValue, const std::string& displayFormat) {
  return Add(title, pValue, ctValue, displayFormat, 0.0, nullptr);
}

int CSimpleGrid::AddCombo(const std::string& title, std::string* pValue, const std::vector<std::string>& options) {
  return Add(title, pValue, ctCombo, "", 0.0, &options);
}

int CSimpleGrid::AddComboList(const std::string& title, int* pIndex, const std::vector<std::string>& options) {
  return Add(title, pIndex, ctComboList, "", 0.0, &options);
}

template <typename T>
bool CSimpleGrid::Rebind(int index, const std::string& title, T* pValue) {
  // The check compares the pointer's type, not the cell type: an int variable fits integer, check
  // and combo-list entries alike. An entry added with a null pointer still holds its pointer type
  // and can be given a real variable here.
  if (!IsEntry(index) || !std::holds_alternative<T*>(m_values[static_cast<std::size_t>(index)])) return false;
  m_titles[static_cast<std::size_t>(index)] = title;
  m_values[static_cast<std::size_t>(index)] = pValue;
  return true;
}

void CSimpleGrid::ChangeEntry(int index, const std::string& title, double* pValue, const std::string& displayFormat) {
  // The format is replaced only after Rebind has accepted the index, which keeps the vector access
  // in range. The cell gets the new format at the next TransferData(false).
  if (Rebind(index, title, pValue)) m_formats[static_cast<std::size_t>(index)] = displayFormat;
}

void CSimpleGrid::ChangeEntry(int index, const std::string& title, CDouble* pValue, const std::string& displayFormat) {
  if (Rebind(index, title, pValue)) m_formats[static_cast<std::size_t>(index)] = displayFormat;
}

void CSimpleGrid::ChangeEntry(int index, const std::string& title, std::string* pValue) { Rebind(index, title, pValue); }
void CSimpleGrid::ChangeEntry(int index, const std::string& title, int* pValue) { Rebind(index, title, pValue); }
void CSimpleGrid::ChangeEntry(int index, const std::string& title, double* pValue) { Rebind(index, title, pValue); }

void CSimpleGrid::ChangeEntry(int index, const std::string& title, std::string* pValue,
                              const std::vector<std::string>& options) {
  // An empty list keeps the old options, while title and variable have already changed. An entry
  // added without options has no list to replace. The combo cell itself receives the new list in
  // InitGrid.
  if (Rebind(index, title, pValue) && !options.empty() && m_options[static_cast<std::size_t>(index)])
    *m_options[static_cast<std::size_t>(index)] = options;
}

void CSimpleGrid::ChangeEntry(int index, const std::string& title, int* pValue, const std::vector<std::string>& options) {
  if (Rebind(index, title, pValue) && !options.empty() && m_options[static_cast<std::size_t>(index)])
    *m_options[static_cast<std::size_t>(index)] = options;
}

void CSimpleGrid::RemoveAll() {
  // Only the entries go. The built table stays as it is, and TransferData then finds no rows to
  // move.
  m_titles.clear();
  m_values.clear();
  m_types.clear();
  m_formats.clear();
  m_factors.clear();
  m_options.clear();
}

void CSimpleGrid::GetEntryCells(int index, int& titleRow, int& titleCol, int& valueRow, int& valueCol) const {
  // The index is not checked: the answer for 7 is row 7 whether or not such an entry exists.
  titleRow = valueRow = index;
  titleCol = 0;
  valueCol = 1;
}

void CSimpleGrid::InitGrid() {
  const int n = GetEntryCount();
  Setup(n, 2, 0, 0);
  SetColWidthFactor(0, 100);
  SetColWidthFactor(1, 100);
  for (int row = 0; row < n; ++row) {
    const std::size_t i = static_cast<std::size_t>(row);
    SetCellText(row, 0, m_titles[i]);
    SetCellReadOnly(row, 0, true);
    if (m_types[i] == ctHeading) {
      SetCellFont(row, 0, "Arial", false, false, -1, 700);
      SetCellType(row, 1, ctText);
      SetCellText(row, 1, "");
      SetCellReadOnly(row, 1, true);
      // A heading's right cell is plain, empty and read-only. Skipping the rest matters because
      // SetCellType does not accept ctHeading.
      continue;
    }
    SetCellType(row, 1, m_types[i]);
    // The format must follow SetCellType, since SetCellFormat needs the type record that call
    // creates.
    if (m_types[i] == ctDouble) SetCellFormat(row, 1, "%lf", m_formats[i], m_factors[i]);
    if (m_options[i]) SetComboOptions(row, 1, *m_options[i]);
  }
  AdjustColumnWidths();
}

bool CSimpleGrid::TransferData(bool bSave) {
  for (int row = 0; row < GetEntryCount(); ++row) {
    const std::size_t i = static_cast<std::size_t>(row);
    const Bound& bound = m_values[i];
    auto* text = std::get_if<std::string*>(&bound);
    auto* integer = std::get_if<int*>(&bound);
    auto* number = std::get_if<double*>(&bound);
    auto* value = std::get_if<CDouble*>(&bound);
    // An entry bound to a null pointer is passed over in both directions. A heading holds none of
    // the four pointers, gets past this test and ends in the default case.
    if ((text && !*text) || (integer && !*integer) || (number && !*number) || (value && !*value)) continue;
    switch (m_types[i]) {
      case ctText:
        if (bSave)
          **text = GetCellText(row, 1);
        else
          SetCellText(row, 1, **text);
        break;
      case ctButton:
        // A button's caption is only shown, never copied back into its variable.
        if (!bSave) SetCellText(row, 1, **text);
        break;
      case ctInteger:
        if (bSave)
          **integer = GetInt(row, 1);
        else
          SetInt(row, 1, **integer);
        break;
      case ctDouble:
        if (bSave) {
          **number = GetDouble(row, 1);
        } else {
          // The format is set again before the number is printed, so a format replaced by
          // ChangeEntry takes effect without rebuilding the table.
          SetCellFormat(row, 1, "%lf", m_formats[i], m_factors[i]);
          SetDouble(row, 1, **number);
        }
        break;
      case ctCheck:
        if (bSave)
          **integer = GetCheck(row, 1);
        else
          SetCheck(row, 1, **integer);
        break;
      case ctCombo:
        if (bSave)
          **text = GetComboText(row, 1);
        else
          SetComboText(row, 1, **text);
        break;
      case ctComboList:
        if (bSave)
          **integer = GetComboIndex(row, 1);
        else
          SetComboIndex(row, 1, **integer);
        break;
      case ctValue:
        if (bSave) {
          **value = GetCDouble(row, 1);
        } else {
          // The factor here is a literal 1.0 because AddCDouble stores 0.0 for these entries, and
          // SetCellFormat refuses a factor of 0 together with its format.
          SetCellFormat(row, 1, "%lf", m_formats[i], 1.0);
          SetCDouble(row, 1, **value);
        }
        break;
      default:
        break;
    }
  }
  return true;
}
