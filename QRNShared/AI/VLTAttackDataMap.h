#pragma once
// VLTAttackDataMap: the attack data of a race or an NPC: for each attack
// event name of the actor's behaviour graph, one 44-byte attack record, and
// the attack race (the race whose attack data the map was copied from).
// The map is reference counted (interlocked); the component that holds it
// (VLTAttackDataForm) shares it through IncRef and DecRef, and the map is
// deleted when its count drops to 0. The contents are UI thread only.
//
// Sub-records: "ATKR" (u32 race form ID), then per entry "ATKD" (the 44
// bytes, eleven 4-byte fields, the spell and attack type written as form
// IDs) followed by "ATKE" (the event name with its zero).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QXCore/QXTArray.h"

class QRNFile;
class QRNForm;
class QXString;
struct HWND__;

using QRNFormList = QXTArray<QRNForm*>;

// One attack: the event name and the 44-byte record. The spell (a spell form)
// and the attack type (a keyword) hold the raw form IDs between loading and
// InitItem.
struct VLTAttackData {
  static constexpr uint32_t kRecordSize = 44;
  static constexpr uint32_t kFlagIgnoreWeapon = 1u << 0;
  static constexpr uint32_t kFlagBash = 1u << 1;
  static constexpr uint32_t kFlagPower = 1u << 2;
  static constexpr uint32_t kFlagLeft = 1u << 3;
  static constexpr uint32_t kFlagRotating = 1u << 4;
  static constexpr uint32_t kFlagOverride = 1u << 31;  // an NPC's own attack, saved by the NPC

  // The new values; the strike angle from "fCombatHitConeAngle" (35.0).
  VLTAttackData();

  // The 44 bytes at data (little-endian, or reversed per field with swapped).
  void ReadRecord(const uint8_t* data, bool swapped);
  void WriteRecord(uint8_t* out, bool swapped) const;
  // True when any of the eleven fields differs (floats by their bits).
  bool IsRecordDifferent(const VLTAttackData& other) const;
  void CopyRecord(const VLTAttackData& other);

  std::string eventName;
  float damageMultiplier = 1.0f;  // offset 0
  float attackChance = 1.0f;      // 4, 0 to 1
  QRNForm* spell = nullptr;       // 8
  uint32_t flags = 0;             // 12
  float attackAngle = 0.0f;       // 16, degrees
  float strikeAngle = 35.0f;      // 20, degrees
  float knockdown = 0.0f;         // 24
  QRNForm* attackType = nullptr;  // 28
  float secondKnockdown = 0.0f;   // 32
  float recoveryTime = 0.0f;      // 36, seconds
  float staminaMultiplier = 1.0f; // 40
};

class VLTAttackDataMap {
 public:
  // Dialog controls of the attack data page (AttackDataPage in the editor).
  static constexpr int kListControl = 5422;
  static constexpr int kRaceCombo = 5425;
  static constexpr int kSpellCombo = 5416;
  static constexpr int kTypeCombo = 5417;
  static constexpr int kEventNameEdit = 5427;
  static constexpr int kOverrideCheck = 5423;

  VLTAttackDataMap() = default;
  VLTAttackDataMap(const VLTAttackDataMap&) = delete;
  VLTAttackDataMap& operator=(const VLTAttackDataMap&) = delete;

  // Interlocked count; DecRef deletes the map at 0. Any thread.
  void IncRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
  void DecRef();
  uint32_t GetRefCount() const { return m_refCount.load(); }

  // One attack sub-record at the file's cursor: "ATKD" holds its record until
  // the "ATKE" that names it adds the entry (replacing one of that name);
  // "ATKR" sets the race's raw ID. Other sub-records are ignored. Short
  // records, and an ATKD that no ATKE follows, are reported and skipped.
  void LoadChunk(QRNForm* owner, QRNFile* file);
  // ATKR when a race is set, then ATKD and ATKE for every entry when owner is
  // a race, else only for the entries with the override flag.
  void SaveChunks(QRNForm* owner) const;
  // Resolves the race and the entries' forms (once per load); with a race,
  // drops the entries the race's map lacks and adds copies of those missing here.
  void InitItem(QRNForm* owner);
  // Empties the map, then copies other's race and entries; nothing for itself or null.
  void CopyFrom(const VLTAttackDataMap* other);
  // True when the races, the entry counts or any entry differ.
  bool Compare(const VLTAttackDataMap* other) const;
  // The removed race becomes null; entries lose a removed spell or attack type.
  void RemoveReferences(QRNForm* owner, QRNForm* removed);
  // The race, then each entry's spell and attack type; false at the first failure.
  bool CheckReferences(QRNForm* owner, const QRNFormList* list) const;
  // Appends "Race (%08X) '%s', ", "Spell ...", "Keyword ..." for each failure.
  void ReportReferences(QRNForm* owner, const QRNFormList* list, QXString& message) const;
  // True for a race (form type 14): its map saves every entry and its page edits them all.
  static bool IsRaceOwner(const QRNForm* owner);

  // The editor's attack data page (dialog 3383 for races, 415 for NPCs),
  // reached through functions the editor installs at start-up; without them
  // the page does nothing.
  struct PageFunctions {
    void (*m_setup)(VLTAttackDataMap* map, QRNForm* owner, HWND__* page) = nullptr;
    void (*m_read)(VLTAttackDataMap* map, QRNForm* owner, HWND__* page) = nullptr;
    void (*m_refresh)(VLTAttackDataMap* map, QRNForm* owner, HWND__* page) = nullptr;
    bool (*m_handle)(VLTAttackDataMap* map, QRNForm* owner, HWND__* page, uint32_t message, uintptr_t wParam,
                     intptr_t lParam, intptr_t* result) = nullptr;
  };
  static void SetPageFunctions(const PageFunctions& functions);
  // Fills the page from the map; the editing controls start disabled.
  void SetupPage(QRNForm* owner, HWND__* page);
  // Stores the page's controls into the selected attack.
  void ReadPage(QRNForm* owner, HWND__* page);
  // Refills the page's list from the map.
  void RefreshPage(QRNForm* owner, HWND__* page);
  // True when the page handled the message (result set).
  bool HandlePageMessage(QRNForm* owner, HWND__* page, uint32_t message, uintptr_t wParam, intptr_t lParam,
                         intptr_t* result);

  // ---- entries ----
  // True once InitItem has resolved the forms of the last load.
  bool IsResolved() const { return m_resolved; }
  QRNForm* GetRace() const { return m_race; }
  void SetRace(QRNForm* race) { m_race = race; }
  uint32_t GetCount() const { return uint32_t(m_entries.size()); }
  VLTAttackData* GetAt(uint32_t index) const { return index < m_entries.size() ? m_entries[index].get() : nullptr; }
  // The entry of the event (exact name), or null.
  VLTAttackData* Find(const char* eventName) const;
  // Whether the map holds an attack of the event (exact name).
  bool Contains(const char* eventName) const { return Find(eventName) != nullptr; }
  // The attack of the event, shared (it outlives its removal from the map while
  // held), or null.
  std::shared_ptr<VLTAttackData> Get(const char* eventName) const;
  // Adds data under its event name, replacing an entry of that name.
  VLTAttackData* Add(std::unique_ptr<VLTAttackData> data);
  // Removes the entry of the event; false when there is none.
  bool Remove(const char* eventName);
  void Clear();

 private:
  // The editor's attack data page keeps its selected entry in the map.
  friend class AttackDataPage;

  ~VLTAttackDataMap() = default;

  std::atomic<uint32_t> m_refCount{0};
  std::vector<std::shared_ptr<VLTAttackData>> m_entries;  // in the order added; copies are always new objects
  QRNForm* m_race = nullptr;  // raw form ID until InitItem
  bool m_resolved = false;    // InitItem has run since the last load
  std::unique_ptr<VLTAttackData> m_pending;  // an ATKD waiting for its ATKE
  VLTAttackData* m_selected = nullptr;       // the page's selected entry
  // The page's attack race for an NPC map without one: the NPC's own race,
  // shown and inherited from, but stored only once an attack overrides it.
  QRNForm* m_shownRace = nullptr;
};

// The attack data map of a race (form type 14) or an NPC (43); null otherwise.
VLTAttackDataMap* GetAttackDataMap(QRNForm* form);
