/*
 * Implements the collection as a linked list whose inline first node is filled before any heap
 * node exists, so a null setting there means an empty list. Add relies on Find to refuse names
 * already present, while Remove goes by the setting's address. The bulk read and write walk the
 * list and leave each setting to the virtual ReadSetting and WriteSetting.
 */
#include "QXMain/SettingCollectionList.h"

#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXCore/Memory/MemoryContextTracker.h"

#include <cstdio>

namespace {

constexpr int kGameSettingsContext = 98;

bool EqualsNoCase(const char* a, const char* b) {
  // Null equals only null, so a second setting without a name counts as a duplicate of the first.
  if (!a || !b) return a == b;
  for (; *a && *b; ++a, ++b) {
    char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
  }
  // The loop stops at the shorter string's end; "iFoo" and "iFooBar" then compare '\0' with 'B'
  // and differ.
  return *a == *b;
}

std::string FormatValue(const Setting* setting) {
  char text[300];
  switch (setting->GetType()) {
    case Setting::kBool: return setting->GetBool() ? "true" : "false";
    case Setting::kChar:
    case Setting::kSmallUnsigned: std::snprintf(text, sizeof(text), "%c", setting->GetChar()); break;
    case Setting::kInt: std::snprintf(text, sizeof(text), "%d", setting->GetInt()); break;
    case Setting::kFloat: std::snprintf(text, sizeof(text), "%f", setting->GetFloat()); break;
    // Returned directly, so long strings are not cut to the 300-byte buffer.
    case Setting::kString: return setting->GetString() ? setting->GetString() : "";
    // Colours land here too and print in decimal: 0xFF0000FF becomes 4278190335.
    default: std::snprintf(text, sizeof(text), "%u", setting->GetUnsigned()); break;
  }
  return text;
}

}  // namespace

SettingCollectionList::~SettingCollectionList() {
  Node* node = m_first.m_next;
  while (node) {
    Node* next = node->m_next;
    delete node;
    node = next;
  }
  m_first.m_next = nullptr;
}

void SettingCollectionList::Add(Setting* setting) {
  if (!setting) return;
  MemoryContextTracker context(kGameSettingsContext, true, __FILE__, __LINE__);
  if (Find(setting->GetName())) {
    ReportDuplicateKey(setting->GetName(), "list");
    return;
  }
  // The old front moves to a heap node and the inline node takes the newcomer: adding C to A, B
  // gives C, A, B.
  if (m_first.m_setting) {
    Node* node = new Node{m_first.m_setting, m_first.m_next};
    m_first.m_next = node;
  }
  m_first.m_setting = setting;
}

void SettingCollectionList::Remove(Setting* setting) {
  if (!setting) return;
  // Comparing addresses matters when a refused duplicate is destroyed: it matches no node, and the
  // registered setting of the same name stays.
  if (m_first.m_setting == setting) {
    Node* second = m_first.m_next;
    if (second) {
      // The inline node cannot be deleted, so the second node's contents, its link included, are
      // copied into it before that node is freed.
      m_first = *second;
      delete second;
    } else {
      m_first.m_setting = nullptr;
    }
    return;
  }
  for (Node* previous = &m_first; previous->m_next; previous = previous->m_next) {
    Node* node = previous->m_next;
    if (node->m_setting == setting) {
      previous->m_next = node->m_next;
      delete node;
      return;
    }
  }
}

Setting* SettingCollectionList::Find(const char* name) const {
  for (const Node* node = &m_first; node; node = node->m_next) {
    if (node->m_setting && EqualsNoCase(node->m_setting->GetName(), name)) return node->m_setting;
  }
  return nullptr;
}

uint32_t SettingCollectionList::GetCount() const {
  uint32_t count = 0;
  for (const Node* node = &m_first; node; node = node->m_next) {
    if (node->m_setting) ++count;
  }
  return count;
}

uint32_t SettingCollectionList::AddSettingsToList(ViewerStringList& list) {
  uint32_t count = 0;
  for (const Node* node = &m_first; node; node = node->m_next) {
    if (!node->m_setting) continue;
    const char* name = node->m_setting->GetName();
    list.push_back(std::string("  ") + (name ? name : "") + " = " + FormatValue(node->m_setting));
    ++count;
  }
  return count;
}

bool SettingCollectionList::WriteAll() {
  // A closed collection makes the result false, yet each setting is still tried, and one failure
  // does not stop the rest.
  bool result = IsOpen();
  for (Node* node = &m_first; node; node = node->m_next) {
    if (node->m_setting && !WriteSetting(node->m_setting)) result = false;
  }
  return result;
}

bool SettingCollectionList::ReadAll() {
  bool result = IsOpen();
  for (Node* node = &m_first; node; node = node->m_next) {
    if (node->m_setting && !ReadSetting(node->m_setting)) result = false;
  }
  return result;
}
