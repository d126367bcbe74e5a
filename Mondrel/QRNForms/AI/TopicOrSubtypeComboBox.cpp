#include "Mondrel/QRNForms/AI/TopicOrSubtypeComboBox.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/AI/TopicOrSubtype.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"

namespace {

// The item data of the entry that keeps the shown subtype.
char g_subtypeEntryMark;
void* SubtypeEntryData() { return &g_subtypeEntryMark; }

}  // namespace

void TopicOrSubtypeComboBox::Fill(HWND combo, const TopicOrSubtype& value) {
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, kFormTypeDIAL, true, true, nullptr, nullptr, "NONE", nullptr);
  if (value.m_kind == TopicOrSubtype::kSubtype) {
    QXString text;
    value.GetText(text);
    ComboBoxAddItem(combo, text.c_str(), SubtypeEntryData(), true);
    ComboBoxSelectByData(combo, SubtypeEntryData());
    return;
  }
  ComboBoxSelectByData(combo, value.m_topic);
}

bool TopicOrSubtypeComboBox::Read(HWND combo, TopicOrSubtype& value) {
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return false;
  void* data = ComboBoxGetSelectedData(combo);
  if (data == SubtypeEntryData()) return false;
  auto* topic = static_cast<QRNForm*>(data);
  if (value.m_kind == TopicOrSubtype::kTopic && value.m_topic == topic && (topic != nullptr || value.m_value == 0)) {
    return false;
  }
  value = TopicOrSubtype();
  value.m_topic = topic;
  value.m_value = topic != nullptr ? topic->GetFormID() : 0;
  return true;
}
