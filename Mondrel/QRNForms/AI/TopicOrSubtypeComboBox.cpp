/*
 * Fills a combo box from a topic-or-subtype value and reads the choice back through the entries'
 * item data. That one pointer-sized slot holds null for no topic, a small integer for a subtype, a
 * form pointer for a topic, or the address of a private marker for a value outside the list.
 * ReadComboBox relies on exactly this encoding, so the two functions must change together.
 */
#include "Mondrel/QRNForms/AI/TopicOrSubtypeComboBox.h"

#include <cstdint>
#include <cstdio>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/AI/TopicOrSubtype.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXString.h"

namespace {

constexpr uint16_t kSceneSubtype = 14;
constexpr uint16_t kLastListedSubtype = 96;

// The item data of the entry that keeps the value's own text.
char g_ownEntryMark;
// The address of a static object is unique, so it can equal neither a form pointer nor a small
// subtype number.
void* OwnEntryData() { return &g_ownEntryMark; }

// Windows maps no objects at the lowest addresses, so 1 to 96 cannot be mistaken for form
// pointers.
void* SubtypeData(uint16_t subtype) { return reinterpret_cast<void*>(uintptr_t(subtype)); }

// 1, 13, 15 and 96 pass; 0, 14 and 97 do not.
bool IsListedSubtype(uint16_t subtype) {
  return subtype >= 1 && subtype <= kLastListedSubtype && subtype != kSceneSubtype;
}

// Null or a form of another class fails the cast and gives false, so FillComboBox tests for a null
// topic before calling this.
bool IsListedTopic(const QRNForm* form) {
  const auto* topic = dynamic_cast<const QRNTopic*>(form);
  return topic != nullptr && topic->GetSubtype() <= 2;
}

}  // namespace

void TopicOrSubtypeComboBox::FillComboBox(HWND combo, const TopicOrSubtype& value) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, "  NONE ", nullptr, true);
  for (uint16_t subtype = 1; subtype <= kLastListedSubtype; ++subtype) {
    if (!IsListedSubtype(subtype)) continue;
    char text[128];
    std::snprintf(text, sizeof text, " (%s)", DialogueSubtypeTable::GetSubtype(subtype)->m_name);
    ComboBoxAddItem(combo, text, SubtypeData(subtype), true);
  }
  if (const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeDIAL, [combo](QRNForm* form) -> uint32_t {
      if (!IsListedTopic(form)) return 1;
      const char* editorID = form->GetFormEditorID();
      char text[600];
      // Editor ID "Hello" with form ID 0x1A2B gives "Hello (00001A2B)"; an empty editor ID gives
      // "(00001A2B)" without a leading space.
      std::snprintf(text, sizeof text, "%s%s(%08X)", editorID, editorID[0] != '\0' ? " " : "", form->GetFormID());
      ComboBoxAddItem(combo, text, form, true);
      return 1;
    });
  }
  const bool subtype = value.m_kind != TopicOrSubtype::kTopic;
  const bool listed = subtype ? IsListedSubtype(value.GetSubtype()) : value.m_topic == nullptr || IsListedTopic(value.m_topic);
  if (!listed) {
    QXString text;
    value.GetText(text);
    ComboBoxAddItem(combo, text.c_str(), OwnEntryData(), true);
    ComboBoxSelectByData(combo, OwnEntryData());
    return;
  }
  // A null topic matches the null data of the "  NONE " entry.
  ComboBoxSelectByData(combo, subtype ? SubtypeData(value.GetSubtype()) : value.m_topic);
}

bool TopicOrSubtypeComboBox::ReadComboBox(HWND combo, TopicOrSubtype& value) {
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return false;
  void* data = ComboBoxGetSelectedData(combo);
  if (data == OwnEntryData()) return false;
  TopicOrSubtype chosen;
  const auto number = uintptr_t(data);
  // Null data gives 0, which falls to the other branch and sets a null topic.
  if (number >= 1 && number <= kLastListedSubtype) {
    chosen.SetSubtype(uint16_t(number));
  } else {
    chosen.SetTopic(static_cast<QRNForm*>(data));
  }
  if (!chosen.IsDifferent(value)) return false;
  value = chosen;
  return true;
}
