#include "QRNShared/AI/TopicOrSubtype.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include <cstring>

namespace {

// The subtype codes the subtype table is known to hold, by index; a code
// outside them is kept as read and shown by its four letters.
struct KnownTopicSubtypeCode {
  uint32_t m_code;
  uint16_t m_index;
};
constexpr KnownTopicSubtypeCode kKnownTopicSubtypeCodes[] = {{MakeChunkID("CUST"), 0}, {MakeChunkID("SCEN"), 14}};

}  // namespace

void TopicOrSubtype::ReadPDTO(QRNFile* file) {
  uint8_t record[8] = {};
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  std::memcpy(record, data, size < sizeof record ? size : sizeof record);
  *this = TopicOrSubtype();
  m_kind = record[0] == kTopic ? kTopic : kSubtype;
  m_value = QRNRecordBuffer::GetUInt32(record + 4, file->NeedsByteSwap());
}

uint32_t TopicOrSubtype::GetFileValue() const {
  return m_kind == kTopic && m_topic != nullptr ? m_topic->GetFormID() : m_value;
}

void TopicOrSubtype::InitItem(QRNForm* owner) {
  if (m_kind != kTopic || m_topic != nullptr || m_value == 0) return;
  uint32_t id = m_value;
  ResolveFormIDLoadOrder(id, owner != nullptr ? owner->GetLastFile() : nullptr);
  QRNForm* found = QRNForm::LookupByID(id);
  if (found != nullptr && found->GetFormType() == kFormTypeDIAL) {
    m_topic = found;
    m_value = id;
    return;
  }
  ReportWarning(WarningCategory::Forms, "Failed to find topic (%08X) in init for topic/subtype union on form '%s' (%08X).",
                id, owner != nullptr ? owner->GetFormEditorID() : "", owner != nullptr ? owner->GetFormID() : 0u);
  *this = TopicOrSubtype();
}

void TopicOrSubtype::GetText(QXString& text) const {
  if (m_kind == kSubtype) {
    for (const KnownTopicSubtypeCode& known : kKnownTopicSubtypeCodes) {
      if (known.m_code != m_value) continue;
      const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(known.m_index);
      text.Format("(%s)", subtype != nullptr ? subtype->m_name : "");
      return;
    }
    // The code's four letters, first byte first as the file holds them.
    char letters[5] = {};
    for (int i = 0; i < 4; ++i) {
      const char letter = char((m_value >> (8 * i)) & 0xFF);
      letters[i] = letter >= 0x20 && letter < 0x7F ? letter : '?';
    }
    text.Format("(%s)", letters);
    return;
  }
  if (m_topic == nullptr) {
    text = "NONE";
    return;
  }
  const char* editorID = m_topic->GetFormEditorID();
  text = editorID != nullptr ? editorID : "";
}
