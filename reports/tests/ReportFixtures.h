// Small reports for the scanner tests: the header our writer puts in front
// of a body (fonts Arial 0 and Symbol 1, colours black 1 and the formula
// colour 2), and buffers holding a text.
#pragma once
#include <string>
#include <string_view>

#include "reports/RtfBuffer.h"

namespace reports_test {

inline std::string Report(std::string_view body) {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
         "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}{\\*\\generator Msftedit 5.41.15.1503;}"
         "\\viewkind4\\uc1\\pard\\f0\\fs20 " +
         std::string(body) + "}";
}

inline CRtfBuffer Buffer(std::string_view text) {
  CRtfBuffer b;
  b.SetText(text, false);
  return b;
}

}  // namespace reports_test

#include <filesystem>

#include "reports/ReportOwner.h"
#include "platform/docstore/TREEDOC.h"
#include "reports/VarDef.h"
#include "reports/eTXTSubData.h"

namespace reports_test {

// A position as the report sees it: a document (with a file name when
// given), its parser, its variable definitions and its report.
struct Position : CReportOwner {
  explicit Position(const std::filesystem::path& file = {})
      : doc(TREEDOC_CreateDoc(file.c_str())), input(TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "input")) {
    parser.SetParent(&g_Parser);
    vardef.SetReport(&report);
  }
  ~Position() override { TREEDOC_CloseDoc(doc); }
  TD_HANDLE GetReportDocument() const override { return doc; }
  CTEVOParser& GetReportParser() override { return parser; }
  CVarDef& GetReportVarDef() override { return vardef; }

  TD_HANDLE doc;
  TD_HANDLE input;
  CTEVOParser parser;
  CVarDef vardef;
  CeTXTSubData report{this};
};

}  // namespace reports_test
