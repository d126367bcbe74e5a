#pragma once
// AttackAnimationArrayMap: one behaviour project's attack animations per
// hand pair: the key is the right hand's equip type in the upper 16 bits and
// the left hand's in the lower 16, the value the attack entries the
// animation set data answers under those hand types. Shared between races
// of one project through a process-wide cache by project name; counted.
// UI thread.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

struct AttackAnimationEntry {
  QXFixedString m_event;
  std::vector<QXFixedString> m_clips;
  bool m_flag = false;
};

class AttackAnimationArrayMap : public QXIntrusiveRefCounted {
 public:
  using Entries = std::vector<AttackAnimationEntry>;
  static uint32_t Key(uint32_t rightHand, uint32_t leftHand) { return rightHand << 16 | (leftHand & 0xFFFF); }

  void Insert(uint32_t key, Entries entries) { m_entries[key] = std::move(entries); }
  // The entries of a hand pair, null when the project has none for it.
  const Entries* Find(uint32_t key) const;
  const std::map<uint32_t, Entries>& GetAll() const { return m_entries; }

  // The cache of maps by project name (exact text).
  static QXTSmartPointer<AttackAnimationArrayMap> FindCached(const std::string& project);
  static void AddCached(const std::string& project, const QXTSmartPointer<AttackAnimationArrayMap>& map);
  // Empties the cache (the maps live on in the races that hold them).
  static void ClearCache();

 private:
  std::map<uint32_t, Entries> m_entries;
};
using AttackAnimationArrayMapPtr = QXTSmartPointer<AttackAnimationArrayMap>;
