// The throw-away files of the fuzz targets that read their input as a
// document: a private folder (in memory when there is one: the disk would
// set the pace) holding the input and a file to save to; no fsync per input.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/docstore/TREEDOC.h"

struct FuzzDocFiles {
  std::filesystem::path dir, in, out;
  explicit FuzzDocFiles(const std::string& name) {
    std::string tmpl = (std::filesystem::is_directory("/dev/shm") ? "/dev/shm/" : "/tmp/") + name + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    in = dir / "in.kvx";
    out = dir / "out.kvx";
    TREEDOC_SetDurability(0);
  }
  ~FuzzDocFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Writes the input's bytes to `in`.
  void WriteInput(const std::uint8_t* data, std::size_t size) const {
    std::ofstream f(in, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
};
