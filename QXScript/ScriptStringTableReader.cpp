#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStorageReads.h"

#include <new>


namespace QXScript {

// A block of text space; the texts follow the header.
struct ScriptStringTableReader::TextBlock {
  TextBlock* m_next;
  uint32_t m_position;
  uint32_t m_end;
  char* Text() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

const char kEmptyText[] = "";


}  // namespace

void ScriptStringTableReader::Clear() {
  while (m_blocks != nullptr) {
    TextBlock* next = m_blocks->m_next;
    ::operator delete(m_blocks);
    m_blocks = next;
  }
  delete[] m_strings;
  m_strings = nullptr;
  delete[] m_texts;
  m_texts = nullptr;
  m_count = 0;
}

char* ScriptStringTableReader::TakeText(uint32_t length) {
  const uint32_t needed = length + 1;
  // The newest ordinary block is first in the chain; a text too long for
  // any block gets one of its own behind it, so later texts still fill the
  // ordinary block.
  if (m_blocks != nullptr && m_blocks->m_end - m_blocks->m_position >= needed) {
    char* text = m_blocks->Text() + m_blocks->m_position;
    m_blocks->m_position += needed;
    return text;
  }
  const uint32_t space = needed > kBlockTextSize ? needed : kBlockTextSize;
  auto* block = static_cast<TextBlock*>(::operator new(sizeof(TextBlock) + space));
  block->m_position = needed;
  block->m_end = space;
  if (space > kBlockTextSize && m_blocks != nullptr) {
    block->m_next = m_blocks->m_next;
    m_blocks->m_next = block;
  } else {
    block->m_next = m_blocks;
    m_blocks = block;
  }
  return block->Text();
}

bool ScriptStringTableReader::Read(QXStorage& storage) {
  Clear();
  uint16_t count = 0;
  if (storage.ReadU16(count) != 0) return false;
  if (count == 0) return true;
  // Every entry takes at least its length field.
  if (uint32_t(count) * 2 > GetBytesLeft(storage)) return false;
  m_count = count;
  m_strings = new QXFixedString[count];
  m_texts = new const char*[count]();
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t length = 0;
    if (storage.ReadU16(length) != 0 || length > GetBytesLeft(storage)) return false;
    if (length == 0) {
      m_texts[i] = kEmptyText;
      continue;
    }
    char* text = TakeText(length);
    if (storage.Read(length, text) != 0) return false;
    text[length] = '\0';
    m_texts[i] = text;
  }
  return true;
}

bool ScriptStringTableReader::ReadReference(QXStorage& storage, QXFixedString& out) {
  uint16_t index = 0;
  if (storage.ReadU16(index) != 0 || index >= m_count || m_texts[index] == nullptr) {
    out = GetEmptyFixedString();
    return false;
  }
  // Interned on first use; the array starts with the shared empty string.
  if (m_strings[index].GetLength() == 0 && m_texts[index][0] != '\0') m_strings[index] = m_texts[index];
  out = m_strings[index];
  return true;
}

bool ScriptStringTableReader::SkipReference(QXStorage& storage) {
  uint16_t index = 0;
  return storage.ReadU16(index) == 0;
}

const char* ScriptStringTableReader::GetText(uint32_t index) const {
  return index < m_count ? m_texts[index] : nullptr;
}

uint32_t ScriptStringTableReader::GetBlockCount() const {
  uint32_t count = 0;
  for (const TextBlock* block = m_blocks; block != nullptr; block = block->m_next) ++count;
  return count;
}

}  // namespace QXScript
