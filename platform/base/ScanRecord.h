// The folders a process has looked through for stale temporary files
// (libPileScanRecord.so). pile_base is linked statically into the host
// program, the module, the document store and the solver libraries, each
// with statics of its own: a record in each would look through a folder
// once per library. This small shared library is loaded once per process,
// so its record is the process's.
#pragma once

extern "C" {
// 1 the first time the process names `folder` (absolute and normal), 0 after.
int PILE_FirstScanOfFolder(const char* folder);
}
