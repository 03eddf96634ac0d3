// The call document through which the host and the suite's modules call one
// another's entry routine: root "action", "numOfParams",
// "NotImplementedWarning", and one child "param" per parameter with "num",
// "type" and "value". Readers for the module's own entry routine, and
// builders for calls into other modules.
//
// "value" carries document handles and addresses of host objects (windows,
// strings, vectors, callbacks), which need 64 bits here: it is stored as a
// 64-bit integer and travels as intptr_t.
#pragma once
#include <cstdint>
#include <string>

#include "platform/docstore/TREEDOC.h"

extern "C" {
// The entry routine every module exports as "interfaceFunc": one call
// document in, an integer or an address out.
typedef intptr_t (*InterfaceRoutine)(TD_HANDLE callDocument);
}

// The root's "action"; "" when the document has no root.
std::string GetActionName(TD_HANDLE document);

// The root's "numOfParams"; 0 when the document has no root.
int GetActionParamCount(TD_HANDLE document);

// The parameter whose "num" is n: its "type" into `type`, its "value" into
// `value`. Without a root or such a parameter both keep their content;
// either pointer may be null.
void GetActionParam(TD_HANDLE document, int n, std::string* type, intptr_t* value);

// A new call document ("dummy") whose root carries the action and, with
// `warn`, "NotImplementedWarning" 1; 0 when the store cannot create one.
TD_HANDLE CreateCallDocument(const std::string& action, bool warn);

// Appends a parameter numbered by the root's current "numOfParams" (so the
// first is 0) and counts it. Nothing happens without a root.
void AddActionParam(TD_HANDLE document, const std::string& type, intptr_t value);
