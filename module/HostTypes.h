// The types behind the type names of the host's call documents, shared by
// the module and every host program that loads it.
//
// A call document's "value" is a 64-bit integer: a number, a document
// handle, or the address of one of these host objects.
//   "CString*"            std::string*
//   "vecExportToStruct*"  std::vector<ExportTarget>*
//   "TYPE_SHOWRTFTIP"     void (*)(const char* file)
//   "MSG*"                an opaque pointer
//   "CWnd*"               a window the module handed out, or a parent window
//   "BOOL", "int"         a number; "int" also carries document handles
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/ExportTarget.h"
#include "platform/docstore/TREEDOC.h"


// The host's tip callback: receives the name of the tip file of a page.
using TYPE_SHOWRTFTIP = void (*)(const char* file);

// The module's single entry point, "interfaceFunc".
extern "C" {
typedef std::intptr_t (*InterfaceFuncPtr)(TD_HANDLE callDocument);
}
