// The wall's report: an RTF document with the title, the preface the module
// hands over in "rtfFiles", the input summary and the results tables. Used
// by the report library and, when no report library is named, by the
// solver itself.
#pragma once
#include <string>
#include <string_view>

#include "platform/docstore/TREEDOC.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

namespace pile::solver {

class DiagramPainter;

// The pages of the report: the number of the first page ("nPage" of the
// input) and the position's name for the header.
struct ReportPage {
  int firstPage = 1;
  std::string position;
};

// The report text. `res` null: the position has no results yet. The
// pictures (RTF groups) follow the input. Without `diagrams` the report
// names the diagrams the switches ask for instead of showing them.
std::string BuildReport(const WallInput& in, const WallResult* res, std::string_view prefaceRtf,
                        std::string_view picturesRtf = {}, const DiagramPainter* diagrams = nullptr,
                        const ReportPage& page = {});

// The page set-up of a document's report: its "nPage" (1 when missing) and
// its file name without folder and extension.
ReportPage PageOf(TD_HANDLE doc);

// The output file of a document: beside it, named after it with ".rtf";
// empty when the document has no file name.
std::string ReportPath(TD_HANDLE doc);

// The preface RTF from root "rtfFiles"@"vardef"; empty when there is none.
std::string ReadPreface(TD_HANDLE doc);

// Writes the document's report file as a file that goes with the document
// (TREEDOC_WriteDocFile): it replaces the file beside the position when the
// document is saved. `computed` is the result of a calculation just made
// on this document; without it the report shows what the document's
// "result" says and recomputes the details from "input". False with
// `error` set when nothing could be written.
bool WriteReport(TD_HANDLE doc, const WallResult* computed, std::string* error = nullptr,
                 const DiagramPainter* diagrams = nullptr);

}  // namespace pile::solver
