#pragma once
// VLTEncounterZone: the encounter zone form (type 103, record ECZN). Cells
// (through their extra data) and worldspaces name a zone; the zone gives them
// their location and carries the owner, the level range and three behaviour
// flags of the area. While a file loads, owner and location are raw form
// IDs; InitItem resolves them. The master location (the location the zone
// had before the user first changed it) is never saved. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class QRNContainer;
class VLTLocation;

class VLTEncounterZone : public QRNForm {
 public:
  // Flag bits.
  static constexpr uint8_t kFlagNeverResets = 0x01;
  static constexpr uint8_t kFlagMatchPlayerLevel = 0x02;
  static constexpr uint8_t kFlagCombatBoundaryDisabled = 0x04;
  // The DATA body: owner ID, location ID, rank, min level, flags, max level.
  static constexpr uint32_t kDataSize = 12;
  // Records below this form version have no max level.
  static constexpr uint16_t kMaxLevelFormVersion = 39;
  // The built-in zone of the default objects.
  static constexpr uint32_t kNoZoneZoneID = 0x1E;

  VLTEncounterZone();
  ~VLTEncounterZone() override = default;

  // Owner and location null; rank, levels and flags 0.
  void InitFormData() override;
  // False without reading unless the current record is an ECZN.
  bool Load(QRNFile* file) override;
  // EDID, DATA (the two form IDs in place of the pointers).
  void SaveData() override;
  // Resolves owner (any form), location and master location (locations); FORMS warnings. Once.
  void InitItem() override;
  // From another zone: components, owner, location and the four bytes; a
  // zone that is not a working copy checks out the old and the new location
  // when the location changes and remembers the first old one.
  void CopyForm(QRNForm* source) override;
  // True for another class, other components or other DATA bytes (the master location does not count).
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // The zone dialog (resource 3312). Game data cannot include the editor's
  // dialog code, so the editor installs it at start-up; without it the slots
  // do the form's part only.
  using DialogFunctions = QRNTFormDialogFunctions<VLTEncounterZone, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;

  // An actor base or a faction, or null (not owned).
  QRNForm* GetOwner() const { return m_owner; }
  // Moves the zone from the old owner's users to the new one's (not for a working copy).
  void SetOwner(QRNForm* owner);
  VLTLocation* GetLocation() const { return m_location; }
  void SetLocation(VLTLocation* location);
  VLTLocation* GetMasterLocation() const { return m_masterLocation; }
  // Required faction rank; -1 (255 in the file) for none.
  int8_t GetRank() const { return m_rank; }
  void SetRank(int8_t rank) { m_rank = rank; }
  uint8_t GetMinLevel() const { return m_minLevel; }
  void SetMinLevel(uint8_t level) { m_minLevel = level; }
  uint8_t GetMaxLevel() const { return m_maxLevel; }
  void SetMaxLevel(uint8_t level) { m_maxLevel = level; }
  uint8_t GetZoneFlags() const { return m_zoneFlags; }
  void SetZoneFlags(uint8_t flags) { m_zoneFlags = flags; }
  // The form IDs read from DATA until InitItem resolves them (0 none).
  uint32_t GetOwnerID() const { return m_ownerID; }
  uint32_t GetLocationID() const { return m_locationID; }

 private:
  // The 12 DATA bytes with owner and location as form IDs, in the save's byte order when swap is set.
  void WriteData(uint8_t (&bytes)[kDataSize], bool swap) const;

  QRNForm* m_owner = nullptr;
  VLTLocation* m_location = nullptr;
  int8_t m_rank = 0;
  uint8_t m_minLevel = 0;
  uint8_t m_zoneFlags = 0;
  uint8_t m_maxLevel = 0;
  VLTLocation* m_masterLocation = nullptr;
  uint32_t m_ownerID = 0;
  uint32_t m_locationID = 0;
 public:
  // ---- Loot analysis ----
  // Adds the loot of every reference in the cells and worldspaces that use
  // the zone, at level, to collection: a cell's references from the last to
  // the first, each count times (ExtraCount), damaged ones (condition below
  // 1) with a condition extra; a worldspace's cells the same without extras.
  void GatherLoot(uint16_t level, QRNContainer& collection);
  // Shows the loot of the zone at level in the editor's modal loot list over
  // owner; the editor installs the list at start-up (without it: nothing).
  using ShowLootFunction = void (*)(VLTEncounterZone* zone, HWND owner, uint16_t level, QRNContainer* collection);
  static void SetShowLootFunction(ShowLootFunction function);
  // GatherLoot into a new collection, the loot list, then the collection is freed.
  void AnalyzeLoot(HWND owner, uint16_t level);
};
