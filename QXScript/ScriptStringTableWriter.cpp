/*
 * Builds a table of distinct strings so that records can store a 16-bit number in place of each
 * text. An array keeps the strings in order, and a map beside it gives each string's position in
 * that array. Callers add their strings first, since a reference to a string not in the map fails.
 * The first Add makes both containers and Clear drops them, so a null pointer means nothing was
 * added since, and both writing methods report that as an assertion failure.
 */
#include "QXScript/ScriptStringTableWriter.h"

#include "QXCore/IAssertionHandler.h"
#include "QXSystem/QXStorage.h"

namespace QXScript {

namespace {
constexpr const char* kWriterFile = "QXScript\\ScriptStringTableWriter";
}  // namespace

ScriptStringTableWriter::ScriptStringTableWriter() = default;
ScriptStringTableWriter::~ScriptStringTableWriter() = default;

void ScriptStringTableWriter::Add(const QXFixedString& text) {
  if (!m_strings) {
    m_strings = std::make_unique<QXTArray<QXFixedString>>();
    m_indices = std::make_unique<QXTScatterTable<QXFixedString, uint16_t>>();
  }
  if (m_indices->ContainsKey(text)) return;
  // The limit keeps the count itself within its u16 field; the last string accepted gets index
  // 65,534.
  if (m_strings->GetSize() >= kMaxStrings) {
    ReportAssertionFailure(kWriterFile, __LINE__, "String table too large");
    return;
  }
  // The size before the Add is the position the string is about to take: the fourth distinct
  // string gets 3.
  m_indices->Insert(text, uint16_t(m_strings->GetSize()));
  m_strings->Add(text);
}

bool ScriptStringTableWriter::Find(const QXFixedString& text, uint16_t& index) const {
  return m_indices && m_indices->Lookup(text, index);
}

const QXFixedString& ScriptStringTableWriter::GetString(uint32_t index) const {
  if (!m_strings || index >= m_strings->GetSize()) return GetEmptyFixedString();
  return (*m_strings)[index];
}

bool ScriptStringTableWriter::WriteReference(QXStorage& storage, const QXFixedString& text) const {
  if (!m_indices) {
    ReportAssertionFailure(kWriterFile, __LINE__, "NULL RefMap ptr.");
    return false;
  }
  uint16_t index = 0;
  return m_indices->Lookup(text, index) && storage.WriteU16(index) == 0;
}

bool ScriptStringTableWriter::Write(QXStorage& storage) const {
  if (!m_strings) {
    ReportAssertionFailure(kWriterFile, __LINE__, "Null string table ptr");
    return false;
  }
  if (m_strings->GetSize() > kMaxStrings) {
    ReportAssertionFailure(kWriterFile, __LINE__, "String table too large");
    return false;
  }
  if (storage.WriteU16(uint16_t(m_strings->GetSize())) != 0) return false;
  for (uint32_t i = 0; i < m_strings->GetSize(); ++i) {
    const QXFixedString& text = (*m_strings)[i];
    const uint32_t length = text.GetLength();
    if (length > 0xFFFFu) {
      ReportAssertionFailure(kWriterFile, __LINE__, "String too long for short size header");
      return false;
    }
    if (storage.WriteU16(uint16_t(length)) != 0) return false;
    // An empty string is written as its zero length alone.
    if (length != 0 && storage.Write(length, text.c_str()) != 0) return false;
  }
  return true;
}

void ScriptStringTableWriter::Clear() {
  m_strings.reset();
  m_indices.reset();
}

}  // namespace QXScript
