// Compiling formulas into programs of an accumulator machine, and running
// them.
#include "foundation/FormulaCompiler.h"

#include <cmath>
#include <unordered_map>

#include "foundation/FormulaGrammar.h"
#include "foundation/Parser.h"

namespace pile::formula {

// Operations without operands in the instruction, or with one slot.
#define PILE_FORMULA_SIMPLE_OPS(X) \
  X(End) X(LoadK) X(LoadS) X(Push) X(Neg) X(Square) X(Sqrt) X(Not) X(Call1) X(Call2) X(Call3) X(AssignSet) X(AssignAdd) \
  X(AssignSub) X(AssignMul) X(AssignDiv)

// Binary operators: name, the result from the operands l and r, and
// whether a zero r is a division by zero.
#define PILE_FORMULA_BINARY_OPS(X)                                                                          \
  X(Add, l + r, false) X(Sub, l - r, false) X(Mul, l * r, false) X(Div, l / r, true) X(Pow, Power(l, r), false) \
  X(Lt, l < r ? 1.0 : 0.0, false) X(Gt, l > r ? 1.0 : 0.0, false) X(Le, l <= r ? 1.0 : 0.0, false)           \
  X(Ge, l >= r ? 1.0 : 0.0, false) X(Eq, l == r ? 1.0 : 0.0, false) X(Ne, l != r ? 1.0 : 0.0, false)         \
  X(And, l == 0.0 ? 0.0 : (r != 0.0 ? 1.0 : 0.0), false) X(Or, l != 0.0 ? 1.0 : (r != 0.0 ? 1.0 : 0.0), false)

// Each binary operator comes in eight forms, by where its operands are:
// in the accumulator (A), on the stack (P), a constant (K) or a slot (S).
//   K: A op K    S: A op S    P: P op A    RK: K op A    RS: S op A
//   SS: S op S2  SK: S op K   KS: K op S
#define PILE_FORMULA_FORMS(X, name) \
  X(name##K) X(name##S) X(name##P) X(name##RK) X(name##RS) X(name##SS) X(name##SK) X(name##KS)

enum class Op : std::uint8_t {
#define PILE_ENUM(n) n,
#define PILE_ENUM_BINARY(n, e, d) PILE_FORMULA_FORMS(PILE_ENUM, n)
  PILE_FORMULA_SIMPLE_OPS(PILE_ENUM) PILE_FORMULA_BINARY_OPS(PILE_ENUM_BINARY)
#undef PILE_ENUM_BINARY
#undef PILE_ENUM
};

namespace {

enum class Kind { Const, Load, Assign, Binary, Negate, Not, Call1, Call2, Call3, Sequence };

struct Node {
  Kind kind;
  int op = 0;
  int a = -1, b = -1, c = -1;
  int slot = -1;
  int event = 0;
  double k = 0.0;
  UnaryFunction f1 = nullptr;
  BinaryFunction f2 = nullptr;
  TernaryFunction f3 = nullptr;
};

// Builds the tree of a formula as the grammar reaches each construct, and
// numbers the events (references and checks) in evaluation order.
struct CompilingSemantics {
  using Value = int;
  using Ref = int;  // slot

  std::vector<Node> nodes;
  // Names are views into the text, which outlives the compilation.
  std::unordered_map<std::string_view, int> slotOfName;
  CompiledFormula& out;
  int event = 0;
  bool hasAssignment = false;

  explicit CompilingSemantics(CompiledFormula& o) : out(o) {}

  int Add(Node n) {
    nodes.push_back(n);
    return static_cast<int>(nodes.size()) - 1;
  }
  int Constant(double k) {
    Node n{Kind::Const};
    n.k = k;
    return Add(n);
  }
  bool IsConst(int i) const { return nodes[i].kind == Kind::Const; }

  int Number(double v) { return Constant(v); }

  int Variable(std::string_view name) {
    ++event;
    auto [it, added] = slotOfName.try_emplace(name, static_cast<int>(out.slotNames.size()));
    if (added) {
      out.slotNames.emplace_back(name);
      out.slotFirstEvent.push_back(event);
    }
    return it->second;
  }

  int Load(int slot) {
    Node n{Kind::Load};
    n.slot = slot;
    return Add(n);
  }

  int Assign(int slot, int op, int rhs) {
    hasAssignment = true;
    Node n{Kind::Assign};
    n.slot = slot;
    n.op = op;
    n.a = rhs;
    if (op == kDivAssign) n.event = ++event;
    return Add(n);
  }

  int Binary(int op, int l, int r) {
    int ev = 0;
    if (op == '/') ev = ++event;
    // Folding performs the very operation the machine would.
    if (IsConst(l) && IsConst(r) && !(op == '/' && nodes[r].k == 0.0))
      return Constant(ApplyBinary(op, nodes[l].k, nodes[r].k));
    Node n{Kind::Binary};
    n.op = op;
    n.a = l;
    n.b = r;
    n.event = ev;
    return Add(n);
  }

  int Negate(int v) {
    if (IsConst(v)) return Constant(-nodes[v].k);
    Node n{Kind::Negate};
    n.a = v;
    return Add(n);
  }

  int Not(int v) {
    if (IsConst(v)) return Constant(nodes[v].k == 0.0 ? 1.0 : 0.0);
    Node n{Kind::Not};
    n.a = v;
    return Add(n);
  }

  int Call1(UnaryFunction f, int a) {
    Node n{Kind::Call1};
    n.f1 = f;
    n.a = a;
    n.event = ++event;
    return Add(n);
  }
  int Call2(BinaryFunction f, int a, int b) {
    Node n{Kind::Call2};
    n.f2 = f;
    n.a = a;
    n.b = b;
    n.event = ++event;
    return Add(n);
  }
  int Call3(TernaryFunction f, int a, int b, int c) {
    Node n{Kind::Call3};
    n.f3 = f;
    n.a = a;
    n.b = b;
    n.c = c;
    n.event = ++event;
    return Add(n);
  }

  int Sequence(int first, int next) {
    // A constant or a plain read has no effect of its own: an undefined
    // name is reported from its first reference's event, not from code.
    Kind k = nodes[first].kind;
    if (k == Kind::Const || k == Kind::Load) return next;
    Node n{Kind::Sequence};
    n.a = first;
    n.b = next;
    return Add(n);
  }
};

int BinaryIndex(int op) {
  switch (op) {
    case '+': return 0;
    case '-': return 1;
    case '*': return 2;
    case '/': return 3;
    case '^': return 4;
    case '<': return 5;
    case '>': return 6;
    case kLessEqual: return 7;
    case kGreaterEqual: return 8;
    case kEqual: return 9;
    case kNotEqual: return 10;
    case kAnd: return 11;
    default: return 12;  // kOr
  }
}

enum Form { kFormK, kFormS, kFormP, kFormRK, kFormRS, kFormSS, kFormSK, kFormKS, kFormCount };

Op BinaryOp(int op, Form form) {
  return static_cast<Op>(static_cast<int>(Op::AddK) + BinaryIndex(op) * kFormCount + form);
}

class CodeGenerator {
 public:
  CodeGenerator(const CompilingSemantics& s, CompiledFormula& out) : m_S(s), m_Out(out) {}

  void Generate(int root) {
    Gen(root);
    Emit(Op::End);
  }

 private:
  const Node& N(int i) const { return m_S.nodes[i]; }

  Instruction& Emit(Op op) {
    m_Out.code.emplace_back();
    m_Out.code.back().op = op;
    return m_Out.code.back();
  }
  void Push() {
    Emit(Op::Push);
    if (++m_Depth > m_Out.stackSize) m_Out.stackSize = m_Depth;
  }
  void Pop(int n) { m_Depth -= n; }

  static bool IsSimple(const Node& n) { return n.kind == Kind::Const || n.kind == Kind::Load; }

  // Leaves the node's value in the accumulator. The grammar's loops build
  // left-nested chains (a+b+c..., a;b;c...) as long as the formula; their
  // left spine is walked without recursion, so only bracket nesting (which
  // the grammar bounds) deepens the recursion.
  void Gen(int i) {
    std::vector<int> spine;
    for (;;) {
      const Node& n = N(i);
      const bool leftFirst =
          n.kind == Kind::Sequence || (n.kind == Kind::Binary && !IsSimple(N(n.a)));
      if (!leftFirst) break;
      spine.push_back(i);
      i = n.a;
    }
    GenNode(i);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
      const Node& n = N(*it);
      if (n.kind == Kind::Sequence)
        Gen(n.b);
      else
        FinishBinary(n);
    }
  }

  void GenNode(int i) {
    const Node& n = N(i);
    switch (n.kind) {
      case Kind::Const: Emit(Op::LoadK).k = n.k; break;
      case Kind::Load: Emit(Op::LoadS).slot = n.slot; break;
      case Kind::Assign: {
        Gen(n.a);
        Op op = Op::AssignSet;
        switch (n.op) {
          case kAddAssign: op = Op::AssignAdd; break;
          case kSubAssign: op = Op::AssignSub; break;
          case kMulAssign: op = Op::AssignMul; break;
          case kDivAssign: op = Op::AssignDiv; break;
          default: break;
        }
        Instruction& in = Emit(op);
        in.slot = n.slot;
        in.event = n.event;
        break;
      }
      case Kind::Binary: GenBinary(n); break;  // a simple left operand
      case Kind::Negate:
        Gen(n.a);
        Emit(Op::Neg);
        break;
      case Kind::Not:
        Gen(n.a);
        Emit(Op::Not);
        break;
      case Kind::Call1: {
        Gen(n.a);
        static const UnaryFunction sqrtFunction = g_UnaryFunctions().at("sqrt");
        Instruction& in = Emit(n.f1 == sqrtFunction ? Op::Sqrt : Op::Call1);
        in.f1 = n.f1;
        in.event = n.event;
        break;
      }
      case Kind::Call2: {
        Gen(n.a);
        Push();
        Gen(n.b);
        Instruction& in = Emit(Op::Call2);
        in.f2 = n.f2;
        in.event = n.event;
        Pop(1);
        break;
      }
      case Kind::Call3: {
        Gen(n.a);
        Push();
        Gen(n.b);
        Push();
        Gen(n.c);
        Instruction& in = Emit(Op::Call3);
        in.f3 = n.f3;
        in.event = n.event;
        Pop(2);
        break;
      }
      case Kind::Sequence:
        Gen(n.a);
        Gen(n.b);
        break;
    }
  }

  // A binary node whose left operand is a constant or a slot.
  void GenBinary(const Node& n) {
    const Node& l = N(n.a);
    const Node& r = N(n.b);
    Instruction* in = nullptr;
    if (l.kind == Kind::Load && r.kind == Kind::Load) {
      in = &Emit(BinaryOp(n.op, kFormSS));
      in->slot = l.slot;
      in->slot2 = r.slot;
    } else if (l.kind == Kind::Load && r.kind == Kind::Const && !(n.op == '^' && r.k == 2.0)) {
      in = &Emit(BinaryOp(n.op, kFormSK));
      in->slot = l.slot;
      in->k = r.k;
    } else if (l.kind == Kind::Const && r.kind == Kind::Load) {
      in = &Emit(BinaryOp(n.op, kFormKS));
      in->slot = r.slot;
      in->k = l.k;
    } else if (IsSimple(r)) {
      GenNode(n.a);
      FinishBinary(n);
      return;
    } else if (l.kind == Kind::Const) {
      Gen(n.b);
      in = &Emit(BinaryOp(n.op, kFormRK));
      in->k = l.k;
    } else if (!m_S.hasAssignment) {
      // Reading the left slot late is the same only while nothing assigns.
      Gen(n.b);
      in = &Emit(BinaryOp(n.op, kFormRS));
      in->slot = l.slot;
    } else {
      GenNode(n.a);
      FinishBinary(n);
      return;
    }
    in->event = n.event;
  }

  // The rest of a binary node once its left operand is in the accumulator.
  // The right operand is read only now, after the left one is complete, as
  // the evaluator does.
  void FinishBinary(const Node& n) {
    const Node& r = N(n.b);
    Instruction* in = nullptr;
    if (r.kind == Kind::Const && n.op == '^' && r.k == 2.0) {
      Emit(Op::Square);
      return;
    }
    if (r.kind == Kind::Const) {
      in = &Emit(BinaryOp(n.op, kFormK));
      in->k = r.k;
    } else if (r.kind == Kind::Load) {
      in = &Emit(BinaryOp(n.op, kFormS));
      in->slot = r.slot;
    } else {
      Push();
      Gen(n.b);
      in = &Emit(BinaryOp(n.op, kFormP));
      Pop(1);
    }
    in->event = n.event;
  }

  const CompilingSemantics& m_S;
  CompiledFormula& m_Out;
  int m_Depth = 0;
};

}  // namespace

std::shared_ptr<const CompiledFormula> CompileFormula(std::string_view normalized, std::vector<std::string>* messages,
                                                      std::vector<int>* codes) {
  auto formula = std::make_shared<CompiledFormula>();
  std::vector<std::string> localMessages;
  std::vector<int> localCodes;
  Scanner scanner(normalized, messages ? *messages : localMessages, codes ? *codes : localCodes);
  CompilingSemantics sema(*formula);
  Grammar<CompilingSemantics> grammar(scanner, sema);
  int root;
  try {
    root = grammar.Run();
  } catch (const CFormulaError&) {
    return nullptr;
  }
  CodeGenerator(sema, *formula).Generate(root);
  return formula;
}

bool RunFormula(const CompiledFormula& formula, double* slots, RunOutcome* outcome) {
  constexpr int kLocalStack = 32;
  double localStack[kLocalStack];
  std::vector<double> heapStack;
  double* stack = localStack;
  if (formula.stackSize > kLocalStack) {
    heapStack.resize(formula.stackSize);
    stack = heapStack.data();
  }
  // Threaded dispatch: every handler jumps to the next one itself, which
  // the processor predicts far better than one shared switch.
  static const void* const kHandlers[] = {
#define PILE_LABEL(n) &&L_##n,
#define PILE_LABEL_BINARY(n, e, d) PILE_FORMULA_FORMS(PILE_LABEL, n)
      PILE_FORMULA_SIMPLE_OPS(PILE_LABEL) PILE_FORMULA_BINARY_OPS(PILE_LABEL_BINARY)
#undef PILE_LABEL_BINARY
#undef PILE_LABEL
  };
  double acc = 0.0;
  double* sp = stack;
  const Instruction* pc = formula.code.data();
  const Instruction* in = pc;
#define PILE_NEXT()                                 \
  do {                                              \
    in = pc++;                                      \
    goto* kHandlers[static_cast<int>(in->op)];      \
  } while (0)
  try {
    PILE_NEXT();
  L_End:
    outcome->value = acc;
    return true;
  L_LoadK:
    acc = in->k;
    PILE_NEXT();
  L_LoadS:
    acc = slots[in->slot];
    PILE_NEXT();
  L_Push:
    *sp++ = acc;
    PILE_NEXT();
  L_Neg:
    acc = -acc;
    PILE_NEXT();
  L_Square:
    acc = acc * acc;
    PILE_NEXT();
  L_Sqrt:
    acc = CheckedSqrt(acc);
    PILE_NEXT();
  L_Not:
    acc = acc == 0.0 ? 1.0 : 0.0;
    PILE_NEXT();
  L_Call1:
    acc = in->f1(acc);
    PILE_NEXT();
  L_Call2:
    --sp;
    acc = in->f2(sp[0], acc);
    PILE_NEXT();
  L_Call3:
    sp -= 2;
    acc = in->f3(sp[0], sp[1], acc);
    PILE_NEXT();
  L_AssignSet:
    slots[in->slot] = acc;
    PILE_NEXT();
  L_AssignAdd:
    acc = slots[in->slot] = slots[in->slot] + acc;
    PILE_NEXT();
  L_AssignSub:
    acc = slots[in->slot] = slots[in->slot] - acc;
    PILE_NEXT();
  L_AssignMul:
    acc = slots[in->slot] = slots[in->slot] * acc;
    PILE_NEXT();
  L_AssignDiv:
    if (acc == 0.0) goto divideByZero;
    acc = slots[in->slot] = slots[in->slot] / acc;
    PILE_NEXT();

#define PILE_FORM(label, left, right, expr, isDivision) \
  label : {                                             \
    const double l = (left);                            \
    const double r = (right);                           \
    if ((isDivision) && r == 0.0) goto divideByZero;    \
    acc = (expr);                                       \
    PILE_NEXT();                                        \
  }
#define PILE_BINARY_HANDLERS(n, expr, isDivision)                                    \
  PILE_FORM(L_##n##K, acc, in->k, expr, isDivision)                                  \
  PILE_FORM(L_##n##S, acc, slots[in->slot], expr, isDivision)                        \
  PILE_FORM(L_##n##P, *--sp, acc, expr, isDivision)                                  \
  PILE_FORM(L_##n##RK, in->k, acc, expr, isDivision)                                 \
  PILE_FORM(L_##n##RS, slots[in->slot], acc, expr, isDivision)                       \
  PILE_FORM(L_##n##SS, slots[in->slot], slots[in->slot2], expr, isDivision)          \
  PILE_FORM(L_##n##SK, slots[in->slot], in->k, expr, isDivision)                     \
  PILE_FORM(L_##n##KS, in->k, slots[in->slot], expr, isDivision)
    PILE_FORMULA_BINARY_OPS(PILE_BINARY_HANDLERS)
#undef PILE_BINARY_HANDLERS
#undef PILE_FORM
  } catch (const CFormulaError& e) {
    outcome->failEvent = in->event;
    outcome->failCode = 0;
    outcome->failText = e.what();
    return false;
  }
#undef PILE_NEXT
divideByZero:
  outcome->failEvent = in->event;
  outcome->failCode = 64;
  outcome->failText = "Divide by zero";
  return false;
}

FormulaCache::FormulaCache(std::string_view text) {
  std::string normalized(text);
  NormalizeFormula(normalized);
  m_Program = CompileFormula(normalized, &m_Messages, &m_Codes);
}

}  // namespace pile::formula
