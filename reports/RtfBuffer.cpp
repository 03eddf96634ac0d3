// The RTF block buffer.
#include "reports/RtfBuffer.h"

#include <algorithm>
#include <stdexcept>

// The range check runs on the signed value, so a negative index throws here instead of wrapping to
// a huge one in the cast. Without blocks even index 0 throws.
std::size_t CRtfBuffer::Index(int i) const {
  if (i < 0 || i >= GetBlockCount()) throw std::invalid_argument("CRtfBuffer: block " + std::to_string(i));
  return static_cast<std::size_t>(i);
}

void CRtfBuffer::AddBlock(const void* data, int size) {
  if (size < 0) throw std::invalid_argument("CRtfBuffer: negative size");
  m_Blocks.emplace_back(static_cast<const char*>(data), static_cast<std::size_t>(size));
  // Keeps one read offset per block: the new block starts at 0, the others keep their position.
  m_ReadOffsets.resize(m_Blocks.size(), 0);
}

// The pointer holds only until the list of blocks next changes, since a growing vector moves its
// strings and a short string may keep its bytes inside itself.
char* CRtfBuffer::AllocBlock(int size) {
  if (size < 0) throw std::invalid_argument("CRtfBuffer: negative size");
  m_Blocks.emplace_back(static_cast<std::size_t>(size), '\0');
  m_ReadOffsets.resize(m_Blocks.size(), 0);
  return m_Blocks.back().data();
}

void CRtfBuffer::RemoveAll() {
  m_Blocks.clear();
  m_ReadOffsets.clear();
}

char* CRtfBuffer::GetBlock(int i) { return m_Blocks[Index(i)].data(); }
const char* CRtfBuffer::GetBlock(int i) const { return m_Blocks[Index(i)].data(); }
int CRtfBuffer::GetBlockSize(int i) const { return static_cast<int>(m_Blocks[Index(i)].size()); }
std::string_view CRtfBuffer::Text(int i) const { return m_Blocks[Index(i)]; }

std::string_view CRtfBuffer::RtfText() const {
  if (m_Blocks.empty()) return {};
  std::string_view text = m_Blocks.front();
  // Takes off one zero at most: a block of "ab" and two zeros still ends in one.
  if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  return text;
}

void CRtfBuffer::SetText(std::string_view text, bool countZero) {
  // A copy first: `text` may lie in a block being replaced. Sized at once,
  // so a large text is copied once.
  std::string block;
  block.reserve(text.size() + 1);
  block.assign(text);
  TakeText(std::move(block), countZero);
}

void CRtfBuffer::TakeText(std::string&& text, bool countZero) {
  // Moved out before RemoveAll, which would destroy the text if it were one of the blocks.
  std::string block(std::move(text));
  if (countZero) block.push_back('\0');
  RemoveAll();
  m_Blocks.push_back(std::move(block));
  m_ReadOffsets.assign(1, 0);
}

void CRtfBuffer::Copy(const CRtfBuffer& other) {
  // Without this check RemoveAll would empty the source before the loop reads it.
  if (this == &other) return;
  RemoveAll();
  for (int i = 0; i < other.GetBlockCount(); ++i) AddBlock(other.GetBlock(i), other.GetBlockSize(i));
}

// Leaves exactly one block even when there were none; it is then empty. Zero bytes that a block's
// size counts stay inside the joined text.
void CRtfBuffer::Join() {
  std::string all;
  for (const std::string& b : m_Blocks) all += b;
  RemoveAll();
  m_Blocks.push_back(std::move(all));
  m_ReadOffsets.assign(1, 0);
}

void CRtfBuffer::SetBlock(int i, const void* data, int size) {
  if (i < 0 || size < 0) throw std::invalid_argument("CRtfBuffer: block " + std::to_string(i));
  // Blocks between the old end and `i` come into being empty: with one block, i = 3 adds empty
  // blocks 1 and 2.
  if (i >= GetBlockCount()) m_Blocks.resize(static_cast<std::size_t>(i) + 1);
  m_Blocks[static_cast<std::size_t>(i)].assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
  m_ReadOffsets.resize(std::max(m_ReadOffsets.size(), m_Blocks.size()), 0);
}

char* CRtfBuffer::ReadAdvance(int i, int n) {
  const std::size_t k = Index(i);
  int& offset = m_ReadOffsets[k];
  char* at = m_Blocks[k].data() + offset;
  // A negative `n` moves nothing, and the offset stops at the block's end: size 10, offset 8 and n
  // = 5 give 10, where the next call returns the address of the closing zero.
  offset = std::clamp(offset + std::max(n, 0), 0, GetBlockSize(i));
  return at;
}

void CRtfBuffer::ResetReadOffset(int i) {
  if (i < 0) throw std::invalid_argument("CRtfBuffer: block " + std::to_string(i));
  if (static_cast<std::size_t>(i) >= m_ReadOffsets.size()) m_ReadOffsets.resize(static_cast<std::size_t>(i) + 1, 0);
  m_ReadOffsets[static_cast<std::size_t>(i)] = 0;
}
