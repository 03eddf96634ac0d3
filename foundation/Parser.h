// The formula parser: a table of named variables, chained to the tables of
// its ancestors (a long chain linked as one run, indexed by name), against
// which formula texts are evaluated; the messages of the last evaluation;
// the variable lists and menu texts built from the chain; and the
// normalisation of formula text.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pile::formula {
class FormulaCache;
}

// One variable of a table.
class CParserVariable {
 public:
  std::string name;  // the part of the path after its last backslash
  std::string path;  // groups and name, separated by backslashes
  std::string description;
  std::string unit;
  double value = 0.0;
};

class CTEVOParser {
 public:
  // The code of an evaluation whose result is no finite number (an
  // overflow): it fails, as a division by zero does.
  static constexpr int kNotFinite = 1024;
  static constexpr const char* kNotFiniteText = "Das Ergebnis ist keine endliche Zahl.";

  class CParserWarning {
   public:
    CParserWarning(std::string text, int type) : type(type), text(std::move(text)) {}
    // 1: a variable was redefined with another value; otherwise the code of
    // an evaluator message (32: undefined name, the evaluation went on), or
    // 4 for a failure that recorded no message of its own, or
    // kNotFinite for a result that is no finite number.
    int type;
    std::string text;
  };

  CTEVOParser();
  CTEVOParser(const CTEVOParser& other);
  virtual ~CTEVOParser();
  // Copies the parent link and every variable of `other` (replacing those
  // of the same name); this table's other variables and warnings stay.
  CTEVOParser& operator=(const CTEVOParser& other);

  CTEVOParser* GetParent() const;
  // Refuses (returns 0, keeps the old parent) a parent whose chain leads
  // back to this parser. A parser of a run given another parent breaks the
  // run up (its links stay, as plain parent links).
  int SetParent(CTEVOParser* parent);

  // Links the parsers into one run: each the parent of the next, the first
  // the child of `base`. A formula's names are found through the run's
  // index of its names instead of a walk along it, and a formula's binding
  // remembers the run as one link: a chain of one parser per variable (the
  // variable definitions) costs a lookup what a short chain does, in time
  // and in memory, however long it grows. The parsers leave the runs they
  // were in (which break up). Refuses (returns 0, changes nothing) a null
  // parser, one given twice, or one of the base's chain.
  static int LinkRun(const std::vector<CTEVOParser*>& parsers, CTEVOParser* base);

  void RemoveAllVariables();
  // Defines or redefines the variable named by the last part of `path`.
  void SetVariable(std::string_view path, std::string_view description, std::string_view unit, double value);
  // The variable a formula sees under the name: the nearest table of the
  // chain that defines it wins.
  const CParserVariable* FindVariable(std::string_view name) const;

  // Evaluates a formula against the chain's variables. 1 and *result on
  // success; 0 and *result untouched on failure. The warnings then hold
  // this evaluation's messages.
  int Evaluate(const char* formula, double* result);
  int Evaluate(std::string_view formula, double* result);
  // The same through a formula's compiled form (the repeated reads of a
  // value); gives the same result and warnings as evaluating `text`.
  int Evaluate(pile::formula::FormulaCache& cache, std::string_view text, double* result);

  const std::vector<CParserWarning>& GetWarnings() const { return m_Warnings; }
  // Replaces the warnings by the messages of a check that did not evaluate.
  void SetWarnings(const std::vector<std::string>& messages, const std::vector<int>& codes);

  // Appends the chain's variables (the parent's sorted list first, then
  // this table's); returns the number appended.
  int GetVariables(std::vector<std::string>& paths, std::vector<std::string>& descriptions,
                   std::vector<std::string>& units, std::vector<double>& values) const;
  // As GetVariables, then sorts the four arrays together by the line
  // "path|description|unit|value"; returns the number of entries.
  int GetSortedVariables(std::vector<std::string>& paths, std::vector<std::string>& descriptions,
                         std::vector<std::string>& units, std::vector<double>& values) const;

  // Menu texts "label\t(name=value unit)" with the names (or group keys)
  // they stand for; a name or key already in the second array is skipped.
  // Only the variable a formula would see is offered for each name.
  void GetVariableMenu(std::vector<std::string>& texts, std::vector<std::string>& names) const;
  void GetGroupMenu(std::vector<std::string>& texts, std::vector<std::string>& keys) const;
  void GetGroupVariableMenu(std::string_view group, std::vector<std::string>& texts,
                            std::vector<std::string>& names) const;

  // Changes whenever this table or its parent link changes; never the same
  // for two states of any two parsers of the process.
  std::uint64_t GetStamp() const { return m_nStamp; }

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  struct SortedEntry {
    std::string line;
    const CParserVariable* variable;
  };

  class Run;

  void Touch();
  // This table changed: a value, a variable added, the table emptied.
  void Changed();
  void Added(std::string_view name);
  void Emptied();
  void LeaveRun();
  // Whether this parser is `start` or one of its ancestors.
  bool IsOnChainOf(const CTEVOParser* start) const;
  // The next table a lookup reads after this one's (a run's base after
  // its parsers), and the stamp a binding remembers for this parser.
  const CTEVOParser* Next() const;
  std::uint64_t ChainStamp() const;
  std::vector<SortedEntry> SortedEntries() const;
  void Bind(pile::formula::FormulaCache& cache) const;
  bool BindingCurrent(const pile::formula::FormulaCache& cache) const;

  CTEVOParser* m_pParent = nullptr;
  std::shared_ptr<Run> m_pRun;  // null: not linked into a run
  std::uint32_t m_nRunIndex = 0;
  std::unordered_map<std::string, std::unique_ptr<CParserVariable>, NameHash, std::equal_to<>> m_Variables;
  std::vector<CParserWarning> m_Warnings;
  std::uint64_t m_nStamp;
};

// Rewrites formula text before evaluation: Fortran relations (".GT."),
// ".TRUE."/".FALSE.", decimal commas, blanks around every sign that is not
// an exponent's, and "0." for a point that starts a number.
void NormalizeFormula(std::string& text);

// The global parser: the default parser of every value and the root of
// every position's chain.
extern CTEVOParser g_Parser;
