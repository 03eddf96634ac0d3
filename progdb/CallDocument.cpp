// Reading and building call documents.
#include "progdb/CallDocument.h"

std::string GetActionName(TD_HANDLE document) {
  const TD_HANDLE root = TREEDOC_GetRootElement(document);
  if (!root) return {};
  return TREEDOC_GetString(root, "action");
}

int GetActionParamCount(TD_HANDLE document) {
  const TD_HANDLE root = TREEDOC_GetRootElement(document);
  if (!root) return 0;
  return TREEDOC_GetInt(root, "numOfParams");
}

void GetActionParam(TD_HANDLE document, int n, std::string* type, intptr_t* value) {
  const TD_HANDLE root = TREEDOC_GetRootElement(document);
  if (!root) return;
  // "num" is matched as text, so n = 0 looks for "0"; the position among the children does not
  // matter.
  const TD_HANDLE param = TREEDOC_FindFirstChildWithAttr(root, "num", std::to_string(n).c_str());
  if (!param) return;
  if (type) *type = TREEDOC_GetString(param, "type");
  if (value) *value = static_cast<intptr_t>(TREEDOC_GetInt64(param, "value"));
}

TD_HANDLE CreateCallDocument(const std::string& action, bool warn) {
  const TD_HANDLE document = TREEDOC_CreateDoc("dummy");
  const TD_HANDLE root = TREEDOC_GetRootElement(document);
  if (root) {
    TREEDOC_SetString(root, "action", action.c_str());
    // Without `warn` the attribute is left out, not written as 0.
    if (warn) TREEDOC_SetInt(root, "NotImplementedWarning", 1);
  }
  // The handle is returned still open, even when it has no root and nothing was written.
  return document;
}

void AddActionParam(TD_HANDLE document, const std::string& type, intptr_t value) {
  const TD_HANDLE root = TREEDOC_GetRootElement(document);
  if (!root) return;
  // The stored count is also the next number: at 2, the new parameter gets "num" 2 and the count
  // becomes 3. Children are not counted, so a wrong "numOfParams" would give duplicate or skipped
  // numbers.
  const int n = TREEDOC_GetInt(root, "numOfParams");
  const TD_HANDLE param = TREEDOC_AddChildElement(root, "param");
  TREEDOC_SetInt(param, "num", n);
  TREEDOC_SetString(param, "type", type.c_str());
  TREEDOC_SetInt64(param, "value", static_cast<int64_t>(value));
  TREEDOC_SetInt(root, "numOfParams", n + 1);
}
