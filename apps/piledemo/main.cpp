// piledemo POSITION.kvx [OUTPUT.kvx]
// Reads the variables of a position ("vardef"), evaluates every value of its
// input against them (numbers and formulas), prints them and, with an output
// path, writes the document there with every stored number brought up to date.
#include <fmt/core.h>

#include <cstdio>
#include <string>

#include "Choice.h"
#include "Double.h"
#include "FingerPrint.h"
#include "Parser.h"
#include "TREEDOC.h"

namespace {

// Defines the variables in document order, each read with the parser that already holds those
// before it, so a formula can use the variables that stand above it. They go into the parser
// passed in, for EvaluateElement to use later.
void DefineVariables(TD_HANDLE root, CTEVOParser& parser) {
  TD_HANDLE vardef = TREEDOC_FindFirstChild(root, "vardef");
  for (TD_HANDLE var = TREEDOC_FindFirstChild(vardef, "var"); var; var = TREEDOC_FindNextChild(var, "var")) {
    CDouble value(0.0, &parser);
    value.Read(var, "value");
    const std::string path = TREEDOC_GetString(var, "name");
    parser.SetVariable(path, TREEDOC_GetString(var, "desc"), TREEDOC_GetString(var, "unit"), value.GetValue());
    fmt::print("  {:<24} = {:>12.4f} {:<4} {}\n", path, value.GetValue(), TREEDOC_GetString(var, "unit"),
               value.IsValue() ? "" : "(" + value.GetText() + ")");
  }
}

// Every double attribute of the element, with its formula when it has one.
int EvaluateElement(TD_HANDLE element, CTEVOParser& parser) {
  int failures = 0;
  for (TD_HANDLE attr = TREEDOC_GetFirstAttrHandle(element); attr; attr = TREEDOC_GetNextAttrHandle(attr)) {
    const std::string name = TREEDOC_GetAttrNameByHandle(attr);
    CDouble value(0.0, &parser);
    value.Read(element, name.c_str());
    const double v = value.GetValue();
    std::string note;
    if (!value.IsValue()) {
      note = "= " + value.GetText();
      for (const auto& w : parser.GetWarnings()) {
        note += "  [" + w.text + "]";
        // A warning of type 1 is printed but does not count as a failure. The count is of
        // warnings, not values, so one formula can add more than one.
        if (w.type != 1) ++failures;
      }
    }
    fmt::print("  {:<24} = {:>12.4f}  {}\n", name, v, note);
    // Changes the document in memory only; the file on disk stays as it is unless an output path
    // is given.
    value.Write(element, name.c_str());
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: piledemo POSITION.kvx [OUTPUT.kvx]\n");
    return 2;
  }
  TD_HANDLE doc = TREEDOC_OpenDoc(argv[1]);
  if (!doc) {
    std::fprintf(stderr, "piledemo: %s is missing or not a position document\n", argv[1]);
    return 1;
  }
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  fmt::print("{} {} version {}\n", TREEDOC_GetString(root, "progname"), TREEDOC_GetString(root, "modulename"),
             TREEDOC_GetString(root, "version"));

  CTEVOParser position;
  // The position's variables stay in a parser of their own, with the global one as its parent.
  position.SetParent(&g_Parser);
  fmt::print("variables:\n");
  DefineVariables(root, position);

  int failures = 0;
  TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  // Goes through the direct children of the input only; elements nested deeper are neither
  // evaluated nor brought up to date.
  for (TD_HANDLE part = TREEDOC_GetFirstChild(input); part; part = TREEDOC_GetNextChild(part)) {
    fmt::print("{}:\n", TREEDOC_GetElementName(part));
    failures += EvaluateElement(part, position);
  }

  CFingerPrint fp;
  // Taken after the values were written back, so it belongs to the updated input and can differ
  // from that of the file as read.
  TREEDOC_GetFingerPrint(input, fp.m_data);
  fmt::print("input fingerprint: ");
  for (unsigned char b : fp.m_data) fmt::print("{:02x}", b);
  fmt::print("\n");

  // Failed formulas set the exit code to 1 but do not keep the output from being written. Wrong
  // usage returns 2 above.
  int rc = failures ? 1 : 0;
  if (argc == 3) {
    if (TREEDOC_SaveDocAs(doc, argv[2])) {
      fmt::print("written: {}\n", TREEDOC_GetCompleteFileName(doc));
    } else {
      std::fprintf(stderr, "piledemo: cannot write %s\n", argv[2]);
      rc = 1;
    }
  }
  TREEDOC_CloseDoc(doc);
  return rc;
}
