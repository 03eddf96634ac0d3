// The position's variable definitions (element "vardef" below "input"): the
// engineer's own ordered table of headings, texts, variables, computed
// lines, sums, pictures and values taken over from other positions;
// evaluated in order into a chain of parsers, published to the position's
// parser, exported for other positions and printed as RTF.
//
// Document forms read:
//   - this version: "version" 1.1, "numOfEntries" (the slots up to the
//     last entry, empty ones included), "bPageBreak", one
//     "entry" per filled slot with "idx", "type", "format", "textHeight",
//     "digits" and the attributes of its kind (written back in this form);
//   - the old form (version 0): "numOfVars" and "var" children;
//   - the first port's form (no version, "variable" children with "name",
//     "desc", "unit", "export", "value"): read as variables.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/Double.h"
#include "foundation/KeptElement.h"
#include "reports/ImportData.h"
#include "foundation/Parser.h"
#include "platform/docstore/TREEDOC.h"

class CeTXTSubData;
class CReportOwner;

class CVarDef {
 public:
  // The kind codes of the entries.
  enum { kVariable = 0, kHeader = 1, kFormula = 2, kText = 3, kPicture = 4, kSkizze = 5, kImpVal = 6, kTableSum = 7 };
  // Bits of `format`.
  enum { kBold = 1, kItalic = 2, kUnderline = 4, kCentred = 8, kRight = 16, kJustified = 32 };

  class CVarDefEntry {
   public:
    virtual ~CVarDefEntry() = default;
    // Copies the kind's own fields from an entry of the same kind; format,
    // digits and text height stay.
    virtual void CopyFrom(const CVarDefEntry& source);
    virtual void ReadData(TD_HANDLE element);
    virtual void WriteData(TD_HANDLE element);
    // The text of the last failed take-over; null for every kind but the
    // taken-over value.
    virtual const char* GetImportMessage() const { return nullptr; }
    // A full copy (every field) for copying the whole list.
    virtual std::unique_ptr<CVarDefEntry> Clone() const = 0;

    // `digits` within 0 to 15, as it is used for printing.
    int Digits() const;

    int type = -1;
    int format = 0;
    int digits = 2;
    int textHeight = 0;  // points; 0 for the standard height

   protected:
    explicit CVarDefEntry(int kind) : type(kind) {}
    CVarDefEntry(const CVarDefEntry&) = default;
    CVarDefEntry& operator=(const CVarDefEntry&) = default;
  };

  class CVarDefVariable : public CVarDefEntry {
   public:
    CVarDefVariable();
    CVarDefVariable(const CVarDefVariable& other);
    void CopyFrom(const CVarDefEntry& source) override;
    void ReadData(TD_HANDLE element) override;
    void WriteData(TD_HANDLE element) override;
    std::unique_ptr<CVarDefEntry> Clone() const override;

    std::string desc, varName, unit;
    CDouble val;
    CTEVOParser parser;  // holds varName for the entries below
    int bExported = 0;
    double lastValue = 0.0;  // the value of the last calculation (or as read)
  };

  class CVarDefHeader : public CVarDefEntry {
   public:
    CVarDefHeader() : CVarDefEntry(kHeader) {}
    void CopyFrom(const CVarDefEntry& source) override;
    void ReadData(TD_HANDLE element) override;
    void WriteData(TD_HANDLE element) override;
    std::unique_ptr<CVarDefEntry> Clone() const override;
    std::string title;
  };

  class CVarDefFormula : public CVarDefEntry {
   public:
    CVarDefFormula() : CVarDefEntry(kFormula) {}
    void CopyFrom(const CVarDefEntry& source) override;
    void ReadData(TD_HANDLE element) override;
    void WriteData(TD_HANDLE element) override;
    std::unique_ptr<CVarDefEntry> Clone() const override;
    std::string desc, unit;
    CDouble val;
  };

  class CVarDefText : public CVarDefEntry {
   public:
    CVarDefText() : CVarDefEntry(kText) {}
    void CopyFrom(const CVarDefEntry& source) override;
    void ReadData(TD_HANDLE element) override;
    void WriteData(TD_HANDLE element) override;
    std::unique_ptr<CVarDefEntry> Clone() const override;
    std::string text;
  };

  // A picture file (kind 4, with its name) or a sketch metafile (kind 5).
  class CVarDefPicture : public CVarDefEntry {
   public:
    CVarDefPicture() : CVarDefEntry(kPicture) {}
    void CopyFrom(const CVarDefEntry& source) override;
    void ReadData(TD_HANDLE element) override;
    void WriteData(TD_HANDLE element) override;
    std::unique_ptr<CVarDefEntry> Clone() const override;
    std::string fileName;
    std::string fileBuffer;  // the file's bytes; empty: no picture
    double dWidth = 0.0, dHeight = 0.0;  // centimetres

   protected:
    explicit CVarDefPicture(int kind) : CVarDefEntry(kind) {}
  };

  class CVarDefSkizze : public CVarDefPicture {
   public:
    CVarDefSkizze() : CVarDefPicture(kSkizze) {}
    std::unique_ptr<CVarDefEntry> Clone() const override;
  };

  class CVarDefImpVal : public CVarDefEntry {
   public:
    CVarDefImpVal() : CVarDefEntry(kImpVal) {}
    void CopyFrom(const CVarDefEntry& source) override;
    void ReadData(TD_HANDLE element) override;
    void WriteData(TD_HANDLE element) override;
    const char* GetImportMessage() const override { return impVal.message.c_str(); }
    std::unique_ptr<CVarDefEntry> Clone() const override;
    CImportData::ImpVal impVal;
  };

  class CVarDefTableSum : public CVarDefEntry {
   public:
    CVarDefTableSum() : CVarDefEntry(kTableSum) {}
    CVarDefTableSum(const CVarDefTableSum& other);
    void CopyFrom(const CVarDefEntry& source) override;
    void ReadData(TD_HANDLE element) override;
    void WriteData(TD_HANDLE element) override;
    std::unique_ptr<CVarDefEntry> Clone() const override;
    std::string desc, varName, unit;
    int bExported = 0;
    double val = 0.0;
    CTEVOParser parser;
  };

  CVarDef();
  CVarDef(const CVarDef& other);
  CVarDef& operator=(const CVarDef& other);
  virtual ~CVarDef();

  // A new entry of the kind with its defaults; null for any other code.
  static std::unique_ptr<CVarDefEntry> CreateEntry(int type);

  // Reads "vardef" below the element (a null element reads nothing; with no
  // "vardef" the list stays as it is). Taken-over values are refreshed
  // from their sources right away.
  void ReadData(TD_HANDLE input);
  // Replaces every "vardef" below the element by the list (none when the
  // list is empty).
  void WriteData(TD_HANDLE input);
  // Writes one "value" per exported variable and table sum into "exports":
  // a child with the same "desc" is reused, else one is appended.
  void WriteExports(TD_HANDLE exports);

  // Evaluates the list in order (each entry sees the ones above it and the
  // taken-over values).
  void Calculate();
  // Refreshes the taken-over values, offers to drop those that failed (once
  // per object, setting "bLTWarning"), then calculates.
  void UpdateImportedValues();
  // Calculates, then lists variables and table sums (only the exported ones
  // when `exportedOnly`) and every taken-over value: name, description,
  // value, unit.
  void GetVariableList(std::vector<std::string>& names, std::vector<std::string>& descriptions,
                       std::vector<double>& values, std::vector<std::string>& units, int exportedOnly = 0);
  void GetImportedValues(std::vector<CImportData::ImpVal>& values) const;
  // Defines every line of GetVariableList in the parser: what a position's
  // formulas, and its report, may use.
  void DefineVariables(CTEVOParser& parser);

  void RemoveAll();
  void SetEntryCount(int count);
  // Gives the slot an entry of the kind (an empty slot for a code outside
  // 0 to 7); a slot that already holds that kind stays.
  void SetEntryType(int index, int type);
  int GetCount() const { return static_cast<int>(m_Entries.size()); }
  // The entry of a slot; null for an empty slot or an index outside.
  CVarDefEntry* GetEntry(int index) const;
  // Puts an entry into a slot, growing the list; returns the entry.
  CVarDefEntry* SetEntry(int index, std::unique_ptr<CVarDefEntry> entry);
  // Appends an entry; returns it.
  CVarDefEntry* AddEntry(std::unique_ptr<CVarDefEntry> entry);
  // Inserts an entry before `index` (at the end when outside); returns it.
  CVarDefEntry* InsertEntry(int index, std::unique_ptr<CVarDefEntry> entry);
  // Removes and deletes an entry; an index outside changes nothing.
  void RemoveEntry(int index);
  // Moves the entry at `from` to `to`, the ones between moving up or down
  // one place; an index outside changes nothing.
  void MoveEntry(int from, int to);
  // A variable entry with its fields set.
  static std::unique_ptr<CVarDefVariable> MakeVariable(const std::string& varName, const std::string& desc,
                                                       const std::string& unit, const CDouble& value, int exported);

  int GetPageBreak() const { return bPageBreak; }
  void SetPageBreak(int flag) { bPageBreak = flag; }

  // Prints the list as RTF: `conversion` 0 the output layout, otherwise the
  // layout that becomes the report's text; its pages are numbered from
  // `firstPage` (the position's "nPage"). 1 when the file was written.
  int WriteRtf(const std::string& fileName, int conversion, int firstPage = 1);
  // Makes the report's text from the list (conversion layout).
  void ConvertToReport(CeTXTSubData* report);
  // Prefixes a text with the control words of the format bits and height.
  static std::string FormatRtfText(const std::string& text, int format, int textHeight);

  CeTXTSubData* GetReport() const { return m_pReport; }
  void SetReport(CeTXTSubData* report) { m_pReport = report; }

  int bPageBreak = 0;
  int m_bImpWarningShown = 0;

 private:
  // Attaches the entries' values and parsers to the chain without
  // evaluating (after reading or copying).
  void Attach();
  TD_HANDLE OwnDocument() const;
  void ReadOldData(TD_HANDLE vardef);
  void ReadFirstPortData(TD_HANDLE vardef);

  std::vector<std::unique_ptr<CVarDefEntry>> m_Entries;  // null: an empty slot
  // Rows read whose slot or kind is no number of the table (which the
  // position's check refuses): written back as they were, after as many
  // entries as stood before them in the file, so that nothing of them is
  // lost while the engineer mends them.
  struct UnreadRow {
    std::size_t after = 0;
    int slot = -1;  // the slot, where it is one
    pile::KeptElement row;
  };
  std::vector<UnreadRow> m_UnreadRows;
  CTEVOParser m_RootParser;  // taken-over values; parent g_Parser
  CeTXTSubData* m_pReport = nullptr;  // not owned
  TD_HANDLE m_hLastDoc = 0;  // the document last read, when no owner says
};
