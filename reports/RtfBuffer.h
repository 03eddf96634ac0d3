// The report's RTF text as a list of byte blocks, each followed by a zero
// byte that its size does not count, so a block reads as a zero-terminated
// text. The operations that hand RTF to the editor or the document leave
// exactly one block; a report whose buffer holds more or fewer is neither
// stored nor evaluated, and the editor loads its template instead. Copies
// are deep (the old buffer was copied only through Copy and never shared).
#pragma once
#include <string>
#include <string_view>
#include <vector>

class CRtfBuffer {
 public:
  // Appends a copy of `size` bytes as a new block.
  void AddBlock(const void* data, int size);
  // Appends a block of `size` bytes (zeroed here, then filled by the caller)
  // and returns it; its zero byte follows it.
  char* AllocBlock(int size);
  void RemoveAll();

  // An index outside the blocks throws std::invalid_argument.
  char* GetBlock(int i);
  const char* GetBlock(int i) const;
  int GetBlockSize(int i) const;
  int GetBlockCount() const { return static_cast<int>(m_Blocks.size()); }
  // Block `i` as text (its zero byte excluded).
  std::string_view Text(int i) const;
  // Block 0 as the report's scanners read it: all its bytes but the one
  // zero byte that ends an evaluated block (SetText with `countZero`); a
  // zero byte elsewhere is a byte of the text like any other. Empty
  // without blocks.
  std::string_view RtfText() const;
  // Replaces all blocks by one holding `text`, followed by a zero byte that
  // the block's size counts when `countZero` (as the evaluation leaves it).
  void SetText(std::string_view text, bool countZero);
  // As SetText, taking `text` over instead of copying it.
  void TakeText(std::string&& text, bool countZero);

  // RemoveAll, then a copy of each block of `other` in order.
  void Copy(const CRtfBuffer& other);
  // One block holding all bytes in order.
  void Join();

  // Not used by the module; kept with the buffer's other operations.
  void SetBlock(int i, const void* data, int size);  // the array grows to hold i
  char* ReadAdvance(int i, int n);  // the next unread byte of block i; moves on by n
  void ResetReadOffset(int i);      // the array of read offsets grows to hold i

 private:
  std::size_t Index(int i) const;

  std::vector<std::string> m_Blocks;  // std::string keeps the zero after its bytes
  std::vector<int> m_ReadOffsets;
};
