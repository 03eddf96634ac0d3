// The compiled form of a formula: the text is parsed once into a short
// program for an accumulator machine whose variables are numbered slots.
// Running it performs the same floating-point operations in the same order
// as the evaluator does on the text, so results are bit for bit the same;
// the caller supplies the slot values from the current variables on every
// run and builds the same messages from the outcome.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/FormulaEvaluator.h"

namespace pile::formula {

enum class Op : std::uint8_t;

struct Instruction {
  Op op;
  std::int32_t slot = 0;
  std::int32_t slot2 = 0;
  // Order number, among the events of an evaluation, of the check this
  // instruction makes (division by zero, a built-in function).
  std::int32_t event = 0;
  union {
    double k;
    UnaryFunction f1;
    BinaryFunction f2;
    TernaryFunction f3;
  };
  Instruction() : op(), k(0.0) {}
};

struct CompiledFormula {
  std::vector<Instruction> code;
  std::vector<std::string> slotNames;
  // Event number of each slot's first reference: an undefined name is
  // reported at that point of the evaluation.
  std::vector<int> slotFirstEvent;
  int stackSize = 0;
};

// Compiles normalised formula text. Null when the text is not a complete,
// well-formed formula; the messages and codes then say why, exactly as an
// evaluation that reached the fault would.
std::shared_ptr<const CompiledFormula> CompileFormula(std::string_view normalized, std::vector<std::string>* messages,
                                                      std::vector<int>* codes);

struct RunOutcome {
  double value = 0.0;
  int failEvent = 0;     // the failing instruction's event
  int failCode = 0;      // 64 for a division by zero, 0 when a built-in function failed
  std::string failText;  // the failure's description
};

// Runs the program; `slots` holds the initial value of every slot and
// receives assignments. False on failure.
bool RunFormula(const CompiledFormula& formula, double* slots, RunOutcome* outcome);

// Where a compiled formula's names were found last: the parsers of the
// chain with their change stamps, and per slot the value's address.
struct FormulaBinding {
  bool valid = false;
  std::vector<std::pair<const void*, std::uint64_t>> chain;
  std::vector<const double*> values;
  std::vector<int> undefined;  // slots no table defines, by first reference
};

// A formula text with its compiled form (null when the text is not
// well-formed) and the binding of its last evaluation. Shared by the
// copies of a value; the text never changes.
class FormulaCache {
 public:
  explicit FormulaCache(std::string_view text);

  const CompiledFormula* Program() const { return m_Program.get(); }
  const std::vector<std::string>& Messages() const { return m_Messages; }
  const std::vector<int>& Codes() const { return m_Codes; }
  FormulaBinding& Binding() { return m_Binding; }
  const FormulaBinding& Binding() const { return m_Binding; }

 private:
  std::shared_ptr<const CompiledFormula> m_Program;
  std::vector<std::string> m_Messages;
  std::vector<int> m_Codes;
  FormulaBinding m_Binding;
};

}  // namespace pile::formula
