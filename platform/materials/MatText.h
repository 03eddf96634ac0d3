// The material tree as indented text, the source form of the bundled
// material database and of test fixtures:
//
//   # a comment; blank lines are skipped
//   Kategorie Name=Stahl Prioritaet=0
//     Unterkategorie Name=Baustahl Prioritaet=0
//       Norm Name="DIN 18800" Prioritaet=0
//         Eigenschaft Name="Elastizitätsmodul" Kurzname=E Wert01=210000 Formel="" Einheit=N/mm²
//
// Each line is an element name and its attributes in order; a value is a
// word without blanks or quotes, or a quoted text in which \" and \\ stand
// for a quote and a backslash. Two more blanks of indentation than the line
// above make a child of it.
#pragma once
#include <string>
#include <string_view>

#include "platform/docstore/TREEDOC.h"

namespace pile::materials {

// Appends the elements of the text below `parent`. False, with the line
// and the reason in `error`, for text that does not follow the form; the
// elements read before the fault stay.
bool ReadTreeText(std::string_view text, TD_HANDLE parent, std::string* error = nullptr);

}  // namespace pile::materials
