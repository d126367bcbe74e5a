#pragma once
// ContainerItemExtra: the ownership and condition data of one entry of a
// container's or a levelled list's item list, saved as "COED" right after the
// entry's own sub-record. Before the owning form is resolved, owner and
// global hold the form IDs as read. UI thread only.

#include "QXCore/QXString.h"

#include <cstdint>
#include <memory>

class ExtraDataList;
class QRNFile;
class QRNForm;

class ContainerItemExtra {
 public:
  ContainerItemExtra() = default;

  // Reads "COED" when the file stands on it (true); any other sub-record: false, nothing changes.
  bool Load(QRNFile* file);
  // Writes "COED"; nothing without an owner when the condition is 1.0.
  void Save() const;
  // Sets ownership, rank or global, and (armour and weapons) health on the list.
  void ApplyToExtraDataList(ExtraDataList* list, QRNForm* item) const;
  // Clamped to 0.0 to 2.0.
  void SetItemCondition(float value);
  void AddFormUsers(QRNForm* form) const;
  void RemoveFormUsers(QRNForm* form) const;
  void RemoveFormReference(QRNForm* form);
  // "Faction: %s, Rank: %s" with the rank's (male) title, "Faction: %s,
  // Rank: %i" when the rank has none, "NPC: %s, Global: %s", "NPC: %s" or empty.
  void GetOwnerText(QXString& text) const;
  // "%.2f %%" of the condition times 100.
  void GetConditionText(QXString& text) const;
  // No owner and condition exactly 1.0.
  bool IsDefault() const { return m_owner == nullptr && m_itemCondition == 1.0f; }
  // Resolves the loaded owner (and an NPC owner's global) for the entry's
  // form; failures are MASTERFILE warnings and leave no owner (no global).
  void InitItem(QRNForm* form);
  // True when other is null or owner, global or rank, or condition differ.
  bool IsDifferent(const ContainerItemExtra* other) const;
  // The three fields of other; nothing for null.
  void CopyFrom(const ContainerItemExtra* other);
  // An extra with an owner or a condition other than 1.0.
  static bool HasContent(const ContainerItemExtra* extra) { return extra != nullptr && !extra->IsDefault(); }
  // Equal extras, where an absent one counts as default.
  static bool AreEqual(const ContainerItemExtra* a, const ContainerItemExtra* b);
  // A copy of an extra with content; null for an absent or default one.
  static std::unique_ptr<ContainerItemExtra> CopyContent(const ContainerItemExtra* extra);
  // Armour (26) and weapons (41) carry a condition.
  static bool HasItemCondition(const QRNForm* item);

  QRNForm* GetOwner() const { return m_owner; }
  // The global or rank is cleared when the previous owner was not an NPC
  // (kept without a previous owner).
  void SetOwnerKeepGlobal(QRNForm* owner);
  // The global or rank is cleared when the previous owner was not a faction
  // (kept without a previous owner).
  void SetOwnerKeepRank(QRNForm* faction);
  QRNForm* GetGlobal() const { return IsOwnerNPC() ? m_globalOrRank.m_global : nullptr; }
  // Only for an NPC owner.
  void SetGlobal(QRNForm* global);
  int32_t GetRank() const { return m_globalOrRank.m_rank; }
  // Only for a faction owner.
  void SetRank(int32_t rank);
  float GetItemCondition() const { return m_itemCondition; }
  bool IsOwnerNPC() const;
  bool IsOwnerFaction() const;

 private:
  QRNForm* m_owner = nullptr;
  void ClearGlobalOrRank() { m_globalOrRank.m_global = nullptr; }

  // A global form for an NPC owner, the required rank (-1 none) otherwise;
  // until resolution the raw word as read.
  union GlobalOrRank {
    QRNForm* m_global;
    int32_t m_rank;
  } m_globalOrRank{nullptr};
  float m_itemCondition = 1.0f;
};
