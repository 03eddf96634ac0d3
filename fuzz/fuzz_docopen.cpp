// libFuzzer target: open arbitrary bytes as a document, walk every element
// and attribute, fingerprint, save, and check that the saved file reads back
// with the same content.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzDocFiles.h"
#include "platform/docstore/TREEDOC.h"

namespace {

void Fingerprint(TD_HANDLE element, unsigned char out[16]) {
  if (!TREEDOC_GetFingerPrint(element, out)) std::abort();
  unsigned char zero[16] = {0};
  if (std::memcmp(out, zero, 16) == 0) std::abort();
}

void VisitAttributes(TD_HANDLE parent, TD_HANDLE e) {
  std::vector<unsigned char> buf;
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(e); a; a = TREEDOC_GetNextAttrHandle(a)) {
    const std::string name = TREEDOC_GetAttrNameByHandle(a);
    const std::string text = TREEDOC_GetStringByHandle(a);
    (void)TREEDOC_GetIntByHandle(a);
    (void)TREEDOC_GetInt64ByHandle(a);
    (void)TREEDOC_GetDoubleByHandle(a);
    // A file may repeat an attribute name; lookups by name find the first.
    const bool first = std::strcmp(TREEDOC_GetString(e, name.c_str()), text.c_str()) == 0;
    const int len = TREEDOC_GetBinDataLengthByHandle(a);
    buf.assign(static_cast<size_t>(len) + 1, 0);
    const int got = TREEDOC_GetBinDataByHandle(a, buf.data(), static_cast<int>(buf.size()));
    if (got < 0 ? len != 0 : got != len) std::abort();
    if (first && TREEDOC_GetBinData(e, name.c_str(), buf.data(), static_cast<int>(buf.size())) != got) std::abort();
    if (first && parent && !TREEDOC_FindFirstChildWithAttr(parent, name.c_str(), text.c_str())) std::abort();
  }
}

// Depth-first over the whole tree without recursion.
void Walk(TD_HANDLE root) {
  TD_HANDLE cur = root;
  while (cur) {
    (void)TREEDOC_MakeValidElementName(TREEDOC_GetElementName(cur));
    VisitAttributes(TREEDOC_GetParentElement(cur), cur);
    if (TD_HANDLE child = TREEDOC_GetFirstChild(cur)) {
      cur = child;
      continue;
    }
    while (cur && cur != root && !TREEDOC_GetNextChild(cur)) cur = TREEDOC_GetParentElement(cur);
    cur = (cur && cur != root) ? TREEDOC_GetNextChild(cur) : 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzDocFiles paths("fuzz-docopen");
  paths.WriteInput(data, size);
  unsigned char fileFp[16];
  if (!TREEDOC_GetFingerPrintOfFile(paths.in.c_str(), fileFp)) std::abort();

  TD_HANDLE doc = TREEDOC_OpenDoc(paths.in.c_str());
  if (!doc) return 0;
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  if (!root) std::abort();
  Walk(root);
  unsigned char before[16], after[16];
  Fingerprint(root, before);
  if (!TREEDOC_SaveDocAs(doc, paths.out.c_str())) std::abort();

  // What was saved reads back with the same content.
  TD_HANDLE again = TREEDOC_OpenDoc(paths.out.c_str());
  if (!again) std::abort();
  Fingerprint(TREEDOC_GetRootElement(again), after);
  if (std::memcmp(before, after, 16) != 0) std::abort();
  TREEDOC_CloseDoc(again);

  // Copy the first child into the root, then delete the original.
  if (TD_HANDLE first = TREEDOC_GetFirstChild(root)) {
    TREEDOC_CloneElementTree(first, root);
    TREEDOC_DeleteElement(first);
    Walk(root);
  }
  TREEDOC_CloseDoc(doc);
  if (TREEDOC_GetRootElement(doc) || TREEDOC_GetElementName(root)[0]) std::abort();
  return 0;
}
