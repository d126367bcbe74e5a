#pragma once
// VLTDefaultObjectManager: the default object manager (form type 107, record
// DOBJ, form ID 0x31, editor ID "DefaultObjectManager"), the one form that
// binds the program's 298 fixed uses (rows of DefaultObjectTable.cpp) to
// forms of the loaded data. Created on first use; it outlives every clear of
// the data handler and is not filed in the handler's arrays. UI thread.
//
// Record: EDID (BeginRecord), DNAM of {u32 key, u32 form ID} pairs, one per
// row in row order (2,384 bytes), then the pairs read with keys no row has.
// Loading also reads DATA, the older layout of 298 bare form IDs.

#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXTEventSource.h"

// One row of the use table: the use's display name, the form type its object
// must have, its four-character key (the characters as little-endian bytes)
// and its filter group in the window (0-6).
struct DefaultObjectData {
  const char* m_name;
  uint8_t m_formType;
  uint32_t m_key;
  uint32_t m_category;
};

class VLTDefaultObjectManager : public QRNForm {
 public:
  // One slot per use of the program's use table (rows 0 to 297).
  static constexpr uint32_t kDefaultObjectCount = 298;
  static constexpr uint32_t kFormID = 0x31;
  // The category filter value that shows every row.
  static constexpr uint32_t kCategoryAll = 7;
  // Rows other code names.
  static constexpr uint32_t kPackageTemplate = 168;
  static constexpr uint32_t kLandscapeMaterial = 28;
  // The static whose references mark the roads ("Road Marker").
  static constexpr uint32_t kRoadMarker = 226;

  VLTDefaultObjectManager();
  ~VLTDefaultObjectManager() override;

  // Created on first use; destroyed only by DestroySingleton (tests, shutdown).
  static VLTDefaultObjectManager* GetSingleton();
  static bool HasSingleton() { return s_instance != nullptr; }
  static void DestroySingleton();

  // ---- The use table ----
  // The row of index; past 297 the assertion "Out of range error getting
  // default object data!" and null.
  static const DefaultObjectData* GetDefaultObjectData(uint32_t index);
  // The row whose key is key, scanning from row 0; kDefaultObjectCount when none.
  static uint32_t FindIndexByKey(uint32_t key);

  // ---- Form slots ----
  // Empties every slot and forgets the pairs of unknown keys (no user links
  // released); takes form ID 0x31 again after a clear of all data took it.
  void InitFormData() override;
  // False when the current record is not a DOBJ. A DNAM overrides exactly
  // the rows its pairs name; a size that is no multiple of 8 asserts and the
  // whole pairs are used.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Once per load: each raw ID becomes its form (of the row's type; a sound
  // marker gives its descriptor), the manager a user of it; a FORMS warning
  // for each ID that finds none. Then the table's keys are checked unique and
  // the initialized event is sent.
  void InitItem() override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // ---- Slots ----
  // The form of a slot; null for an empty slot, a slot not yet resolved or an index past 297.
  QRNForm* GetDefaultObject(uint32_t index) const { return index < kDefaultObjectCount ? m_objects[index] : nullptr; }
  // Puts form in the slot as it is (no user records); indexes past 297 are ignored.
  void SetDefaultObject(uint32_t index, QRNForm* form) {
    if (index >= kDefaultObjectCount) return;
    m_objects[index] = form;
    m_objectIDs[index] = 0;
  }
  // The window's edit: the old form drops the manager as user, the new one records it.
  void ChangeDefaultObject(uint32_t index, QRNForm* form);
  // The raw form ID a slot holds between Load and InitItem (0 = none).
  uint32_t GetDefaultObjectID(uint32_t index) const { return index < kDefaultObjectCount ? m_objectIDs[index] : 0; }
  // Pairs read whose keys no row has, in the order first read; written back after the rows.
  struct KeyedFormID {
    uint32_t m_key;
    uint32_t m_formID;
  };
  const std::vector<KeyedFormID>& GetUnknownPairs() const { return m_unknownPairs; }

  // The default combat style new combat styles copy (null while there is none; not owned).
  QRNForm* GetDefaultCombatStyle() const { return m_defaultCombatStyle; }
  void SetDefaultCombatStyle(QRNForm* combatStyle) { m_defaultCombatStyle = combatStyle; }

  // Sent (payload 0) at the end of each InitItem; nothing in the editor listens.
  static QXTEventSource<uint8_t>& GetInitializedEventSource();

 private:
  void LoadPairs(const uint8_t* data, uint32_t size, bool swapped);
  void LoadBareIDs(const uint8_t* data, uint32_t size, bool swapped);
  void ResolveSlot(uint32_t index, QRNFile* file);

  inline static VLTDefaultObjectManager* s_instance = nullptr;
  QRNForm* m_objects[kDefaultObjectCount] = {};
  uint32_t m_objectIDs[kDefaultObjectCount] = {};
  std::vector<KeyedFormID> m_unknownPairs;
  QRNForm* m_defaultCombatStyle = nullptr;
};
