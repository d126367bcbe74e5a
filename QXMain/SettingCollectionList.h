#pragma once
// A setting collection that keeps its settings in a singly linked list whose
// first node is held inline. Names are unique ignoring letter case: the first
// registration wins and a duplicate is reported as a DEFAULT warning.

#include "QXMain/SettingCollection.h"

class SettingCollectionList : public SettingCollection {
 public:
  SettingCollectionList() = default;
  // Frees the list's heap nodes (the settings are not touched).
  ~SettingCollectionList() override;

  // New settings go to the front. Under memory context 98.
  void Add(Setting* setting) override;
  void Remove(Setting* setting) override;
  // "  name = value" per setting.
  uint32_t AddSettingsToList(ViewerStringList& list) override;
  // True only when open and every setting was written (read).
  bool WriteAll() override;
  bool ReadAll() override;

  // The registered setting of that name, compared ignoring case; null when absent.
  Setting* Find(const char* name) const;
  uint32_t GetCount() const;

 protected:
  struct Node {
    Setting* m_setting;
    Node* m_next;
  };

  Node m_first{nullptr, nullptr};
};
