// The report control's work on RTF bytes, free of the window: the header
// tables of a document and their renumbering for export, the recognition
// of formula lines by their colour, and their evaluation with the results
// written back. These are byte scanners over the text the rich-text writer
// emits (they never read it into a model); the report control derives from
// this class, so the operations read CeTXTRichEditCtrl::EvaluateRtf(...).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/macros/MacroRun.h"
#include "foundation/Parser.h"
#include "reports/RtfBuffer.h"

using COLORREF = std::uint32_t;  // red + green·256 + blue·65536

class CeTXTRichEditRtf {
 public:
  // The formula colour RGB(7, 13, 255).
  static constexpr COLORREF kFormulaColor = 0xFF0D07;

  // ---- Header tables -----------------------------------------------------

  // One header table ("\colortbl", "\fonttbl", "\stylesheet") read into its
  // entries (text as in the table), keys (names, unique: a repeated one
  // gets "_" appended) and the numbers the text refers to them by.
  class CRtfTableMap {
   public:
    virtual ~CRtfTableMap() = default;
    // The table's keyword, a blank, the entries, "}".
    virtual std::string BuildText() const;
    // The number a new entry gets.
    virtual int GetNextFreeNumber() const = 0;
    // From the start of an entry moves `pos` past it; true when another
    // entry follows. `found` tells whether there was an entry at all.
    virtual bool FindEntryEnd(std::string_view text, std::size_t& pos, bool& found) const = 0;
    virtual int GetEntryNumber(int index, std::string_view entry) const = 0;
    virtual std::string GetEntryKey(std::string_view entry) const = 0;
    // Makes entry `index` carry `number` in its own text.
    virtual void SetEntryNumber(int index, int number) = 0;

    // Reads the table that begins with `keyword` in the buffer's text;
    // `start` gets the keyword's offset and `end` the table's end, both -1
    // when the keyword does not occur.
    void Parse(std::string_view text, const char* keyword, int& start, int& end);
    int Add(int number, const std::string& entry, const std::string& key);
    int Lookup(const std::string& key) const;
    int GetCount() const { return static_cast<int>(m_Entries.size()); }

    std::vector<std::string> m_Entries;
    std::vector<std::string> m_Keys;
    std::vector<int> m_Numbers;
    std::unordered_map<std::string, int> m_Index;

   protected:
    explicit CRtfTableMap(const char* keyword) : m_Keyword(keyword) {}
    const char* m_Keyword;
  };

  class CRtfColorTable : public CRtfTableMap {
   public:
    CRtfColorTable() : CRtfTableMap("\\colortbl") {}
    int GetNextFreeNumber() const override { return GetCount(); }
    bool FindEntryEnd(std::string_view text, std::size_t& pos, bool& found) const override;
    int GetEntryNumber(int index, std::string_view) const override { return index; }
    std::string GetEntryKey(std::string_view entry) const override;
    void SetEntryNumber(int, int) override {}
  };

  // Fonts and styles: brace-group entries numbered by "\fN" / "\sN".
  class CRtfGroupTable : public CRtfTableMap {
   public:
    int GetNextFreeNumber() const override;
    bool FindEntryEnd(std::string_view text, std::size_t& pos, bool& found) const override;
    int GetEntryNumber(int index, std::string_view entry) const override;
    std::string GetEntryKey(std::string_view entry) const override;
    void SetEntryNumber(int index, int number) override;

   protected:
    CRtfGroupTable(const char* keyword, const char* numberWord) : CRtfTableMap(keyword), m_NumberWord(numberWord) {}
    const char* m_NumberWord;
  };

  class CRtfFontTable : public CRtfGroupTable {
   public:
    CRtfFontTable() : CRtfGroupTable("\\fonttbl", "\\f") {}
  };

  class CRtfStyleTable : public CRtfGroupTable {
   public:
    CRtfStyleTable() : CRtfGroupTable("\\stylesheet", "\\s") {}
    std::string GetEntryKey(std::string_view entry) const override;
  };

  // Entries of the report's tables that the template lacks, with the
  // numbers the export gives them: the kit adds them to the document's
  // tables, so no reference of the body points nowhere.
  struct ExtraTables {
    std::vector<std::string> fonts, colors, styles;
  };

  // Rewrites the number after every `pattern` (a control word such as
  // "\cf") in the buffer's text from `oldNumbers` to `newNumbers` (the last
  // position of a number in `oldNumbers` wins); occurrences within
  // [skipFrom, skipTo] stay. The buffer becomes one block.
  static bool RenumberReferences(const std::vector<int>& oldNumbers, const std::vector<int>& newNumbers,
                                 const char* pattern, CRtfBuffer& buffer, int skipFrom, int skipTo);

  // Turns the report in `buffer` into a body for a document made from the
  // template: references renumbered to the template's tables, the report's
  // own header cut off, the editor's marks made plain RTF, the closing
  // brace removed. A template that cannot be read is reported (message,
  // log line) and the tables of the shipped template serve instead. False
  // then, the body is still prepared.
  static bool PrepareRtfForExport(const std::string& templatePath, CRtfBuffer& buffer, ExtraTables* extras = nullptr);

  // Every font of the buffer's font table but Symbol becomes "gill sans MT";
  // the table is written anew in place of the old one. The buffer becomes
  // one block.
  static void ReplaceFontsExceptSymbol(CRtfBuffer& buffer);

  // ---- Formula recognition ------------------------------------------------

  class CFormula {
   public:
    CFormula() = default;
    CFormula(const CFormula&) = default;
    CFormula(CFormula&&) noexcept = default;  // lists of formulas grow by moving
    CFormula& operator=(const CFormula&) = default;
    CFormula& operator=(CFormula&&) noexcept = default;
    virtual ~CFormula() = default;
    // Sets kind, name, expression, result, decimals and the result place
    // from the plain text; returns the kind.
    int Classify();

    int m_nKind = 0;  // 0 none, 1 number, 2 definition, 3 check, 4 definition with result
    std::string m_strRtf;
    int m_nStart = -1, m_nEnd = -1;          // offsets of m_strRtf in the report
    int m_nResultPos = -1, m_nResultLen = -1;  // the result's place in m_strRtf
    std::vector<int> m_SymbolSwitches;
    std::string m_strText;
    std::string m_strName;
    std::string m_strExpression;
    std::string m_strResult;
    std::string m_strUnit;
    int m_nDecimals = 2;
    int m_nArialFont = -1, m_nSymbolFont = -1;
    CTEVOParser::CParserWarning m_Warning{"", 0};
    int m_bInSumRange = 0;
  };

  enum CharClass { kNameChars, kExpressionChars, kResultChars, kNumberChars };

  static void InitCharTables();
  static bool IsInClass(char c, CharClass cls);

  // The position of the last colour of the buffer's colour table that is
  // `colour`; 1 when none is (the colour switch formulas are looked for).
  static int FindColorIndex(const CRtfBuffer& buffer, COLORREF colour);
  // The formula's unit: the plain text between the last "[" and the last
  // "]" of its RTF, when the "[" comes first; else the unit stays.
  static void ReadUnit(CFormula& formula);
  // Appends one formula (kind 0) per formula line of the buffer's text.
  static void ParseFormulas(const CRtfBuffer& buffer, std::vector<CFormula>& formulas, COLORREF formulaColor);
  // The plain text of an RTF fragment that starts at `offset` of the
  // report: Greek names for letters inside Symbol runs (`switches`, may be
  // null), control words and bracketed text removed, "\'xx" and "\uN"
  // decoded to UTF-8.
  static void RtfToPlainText(std::string& out, std::string_view rtf, int offset, const std::vector<int>* switches);
  // A copy of `rtf` of the same length in which control words (with the
  // blank that ends them), escaped characters and bracketed passages are
  // blanks: every character left is one the plain text shows, at its place.
  static void BlankControlWords(std::string& out, std::string_view rtf);
  // Appends the colours of the buffer's "\colortbl" in table order.
  static void ReadColorTable(const CRtfBuffer& buffer, std::vector<COLORREF>& colours);
  // Keeps only the run of class characters at the start (after blanks) or
  // at the end (before blanks) of the text.
  static bool ScanSpan(std::string& text, CharClass cls, bool fromEnd);
  // A text without "=" that begins (after blanks) with number characters;
  // the text becomes that run.
  static bool IsNumber(std::string& text);
  static bool IsExpression(std::string& text);
  static bool IsVariableName(std::string& text);
  static bool IsResult(std::string& text);
  static int GetDecimals(std::string text);

  // Collects the "$C_name("a","b")" commands of a plain text into
  // m_Commands as "name|a|b".
  void CollectCommands(std::string_view text);
  // Appends a command as CollectCommands enters it: the name, then "|" and
  // each argument.
  void AddCommand(std::string_view name, const std::vector<std::string>& args);

  std::vector<std::string> m_Commands;
  COLORREF m_FormulaColor = kFormulaColor;

  // ---- Evaluation -------------------------------------------------------------

  // Finds, classifies and evaluates every formula of the buffer and writes
  // the results back: the buffer becomes one block whose size counts the
  // text's terminating zero. `parser` null: a temporary one; a
  // `parentParser` becomes the parent of the parser used.
  static bool EvaluateRtf(CRtfBuffer& buffer, COLORREF formulaColor, std::vector<CFormula>& formulas,
                          MACRO_SESSION session, CTEVOParser* parentParser, CTEVOParser* parser,
                          const char* pathPrefix);
  // Expands the functions of formula `index` and evaluates it (the ones
  // before it must have been evaluated).
  static bool EvaluateFormula(std::vector<CFormula>& formulas, int index, MACRO_SESSION session,
                              CTEVOParser* parser, const char* pathPrefix);
  static bool ExpandFunctions(std::vector<CFormula>& formulas, int index, MACRO_SESSION session,
                              CTEVOParser* parser);
  // Puts each formula's m_strRtf in place of its old text.
  static void WriteBackFormulas(CRtfBuffer& buffer, const std::vector<CFormula>& formulas);
};
