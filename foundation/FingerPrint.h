// The 16-byte fingerprint with which a calculation tells whether a position's
// input or output has changed. The document store fills it
// (TREEDOC_GetFingerPrint, TREEDOC_GetFingerPrintOfFile into `m_data`);
// all zero stands for "no fingerprint".
#pragma once
#include <cstring>

class CFingerPrint {
 public:
  CFingerPrint() { std::memset(m_data, 0, sizeof m_data); }
  virtual ~CFingerPrint();
  CFingerPrint(const CFingerPrint&) = default;
  CFingerPrint& operator=(const CFingerPrint&) = default;

  bool operator==(const CFingerPrint& other) const { return std::memcmp(m_data, other.m_data, sizeof m_data) == 0; }
  bool operator!=(const CFingerPrint& other) const { return !(*this == other); }
  bool IsZero() const { return *this == CFingerPrint(); }

  unsigned char m_data[16];
};
