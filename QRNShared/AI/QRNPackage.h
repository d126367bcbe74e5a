#pragma once
// QRNPackage: the form (PACK, type 79) that tells actors what to do: when
// (schedule, conditions), where (location), with what (target), how (flags,
// speed, interruptions), what happens at begin, end and change (event
// actions), with a combat style and an owning quest. Types 18 and 19 carry
// their behaviour in QRNCustomPackageData; the older types keep what their
// type needs in one of the legacy data classes. UI thread.

#include "QRNShared/AI/IPackageOwner.h"
#include "QRNShared/AI/PackageEventAction.h"
#include "QRNShared/AI/PackageSchedule.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FormComponents/VLTIdleCollection.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class PackageLocation;
class PackageTarget;
class QRNCustomPackageData;
class QRNDialoguePackageData;
class QRNEscortPackageData;
class QRNPackageData;
class QRNPatrolPackageData;
class QRNUseWeaponPackageData;

class QRNPackage : public QRNForm, public IPackageOwner {
 public:
  static constexpr int8_t kTypeNone = -1;
  static constexpr int8_t kTypeCustom = 18;
  static constexpr int8_t kTypeTemplate = 19;
  static constexpr uint32_t kFlagMustComplete = 0x4;
  static constexpr uint32_t kFlagTransient = 0x800;
  static constexpr uint32_t kFlagWeaponDrawn = 0x800000;

  QRNPackage();
  ~QRNPackage() override;

  void InitFormData() override;
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void GetModelPath(QXString& path) const override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  const char* GetObjectTypeName() const override;

  // The package dialog (243) is the editor's; it installs these at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<QRNPackage, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }
  // The editor's panels of the begin/end/change page (three fragment panels
  // and the attached-scripts list), in one counted holder the editor makes
  // on first use; released with the package, never saved or copied.
  NiRefObject* GetPanelHolder() const { return m_panelHolder; }
  void SetPanelHolder(NiRefObject* holder) { m_panelHolder = holder; }
  // The editor's comparison of the fragments and attached scripts of the
  // working copy among two otherwise equal packages of one form ID.
  using ScriptsDifferFunction = bool (*)(QRNPackage* package);
  static void SetScriptsDifferFunction(ScriptsDifferFunction function) { s_scriptsDiffer = function; }

  // IPackageOwner
  bool GetQuestAliasName(int32_t aliasID, QXString& name) const override;
  int32_t GetInterruptOverride() const override { return m_interruptOverride; }
  void SetInterruptOverride(uint8_t value) { m_interruptOverride = value; }
  bool GetPackageDataName(uint8_t uniqueID, QXString& name) const override;

  int8_t GetPackageType() const { return m_type; }
  // Changes the type: 17 is taken as 0; 18 and 19 keep the custom data
  // (version 0, no template); any other change drops the type data.
  void SetPackageType(int8_t type);
  QRNCustomPackageData* GetCustomData() const;
  QRNPackageData* GetTypeData() const { return m_data.get(); }
  // The type data's location (types 1, 2, 3, 8, 9, 15, 16); null otherwise.
  PackageLocation* GetDataLocation() const;
  // Creates the type data when missing, then copies location into it (null
  // removes it). Types without a data location are left unchanged.
  void SetDataLocation(const PackageLocation* location);
  // Where actors search: the package location for types 0, 12 and 17, the
  // data location for types 2, 3, 8 and 16, else null.
  PackageLocation* GetSearchLocation() const;
  // The type data, created with its defaults when missing; null (after an
  // assertion) when the package is of another type.
  QRNUseWeaponPackageData* GetOrCreateUseWeaponData();
  QRNPatrolPackageData* GetOrCreatePatrolData();
  QRNEscortPackageData* GetOrCreateEscortData();
  // Dialogue packages only (others ignore the call); the data is created when missing.
  void SetDialogueTell(bool tell);
  void SetDialogueTopic(QRNForm* topic);
  void SetDialogueNoTargetControl(bool value);
  void SetDialogueNoHeadshot(bool value);
  void SetDialogueFieldOfView(float value);
  // The display name of a type; "" outside 0-19.
  static const char* GetTypeName(int32_t type);

  uint32_t GetPackageFlags() const { return m_packageFlags; }
  void SetPackageFlags(uint32_t flags) { m_packageFlags = flags; }
  uint16_t GetInterruptFlags() const { return m_interruptFlags; }
  void SetInterruptFlags(uint16_t flags) { m_interruptFlags = flags; }
  uint16_t GetTypeFlags() const { return m_typeFlags; }
  void SetTypeFlags(uint16_t flags) { m_typeFlags = flags; }
  uint8_t GetPreferredSpeed() const { return m_preferredSpeed; }
  void SetPreferredSpeed(uint8_t speed) { m_preferredSpeed = speed; }
  PackageSchedule& GetSchedule() { return m_schedule; }
  const PackageSchedule& GetSchedule() const { return m_schedule; }
  void SetSchedule(const PackageSchedule* schedule) { m_schedule = schedule != nullptr ? *schedule : PackageSchedule(); }
  PackageLocation* GetLocation() const { return m_location.get(); }
  // Copies location into the package location (null removes it), then
  // refreshes its option bits and the search location's.
  void SetLocation(const PackageLocation* location);
  PackageTarget* GetTarget() const { return m_target.get(); }
  // A new target owned by the package (kind 0 for type 10) when on; removed when off.
  void SetHasTarget(bool on);
  QRNCondition& GetConditions() { return m_conditions; }
  // The idle animations, or null when the package has none.
  bool HasIdles() const { return m_idles != nullptr; }
  VLTIdleCollection* GetIdles() const { return m_idles.get(); }
  // The collection's idles, or null while they are still form IDs read from a file.
  VLTIdleCollection* GetResolvedIdles() const { return m_idlesUnresolved ? nullptr : m_idles.get(); }
  // Copies collection (of resolved idles) into the package's idles, created
  // when missing; null removes them with the kept IDLB and IDLN.
  void SetIdles(const VLTIdleCollection* collection);
  QRNForm* GetCombatStyle() const { return m_combatStyle; }
  QRNForm* GetOwnerQuest() const { return m_ownerQuest; }
  // The dialog's choices (null for none); the stored IDs follow.
  void SetCombatStyle(QRNForm* style) { m_combatStyle = style; m_combatStyleID = style != nullptr ? style->GetFormID() : 0; }
  void SetOwnerQuest(QRNForm* quest) { m_ownerQuest = quest; m_ownerQuestID = quest != nullptr ? quest->GetFormID() : 0; }
  // The owner quest's form ID as stored until InitItem resolves it (0 for none).
  uint32_t GetOwnerQuestID() const { return m_ownerQuestID; }
  PackageEventAction& GetEventAction(uint32_t index) { return m_actions[index < 3 ? index : 0]; }
  // Templates. Two packages with custom data differ when their interrupt
  // overrides or their data (version, value IDs and types, names) differ.
  bool DiffersFromTemplate(const QRNPackage& other) const;
  // Merges the template's values into this built package after a check-out
  // (asking first with ask); false when nothing changed.
  bool UpdateFromTemplate(QRNPackage* templatePackage, bool ask);
  // Every package built from templatePackage, updated without asking.
  static void UpdatePackagesFromTemplate(QRNPackage* templatePackage);
  // Packages of type 18 built from this template: all not checked out by
  // another user / all checked out (true for other types).
  bool AreDependentsNotCheckedOutByOther() const;
  bool TryCheckOutDependents();

  // The text of a package list's column 0-10: editor ID (" *" altered, " D"
  // deleted), form ID, type, day of week, month, date, time, duration in
  // hours, target, location, conditions ("N/A" without target or location).
  void GetColumnText(uint32_t column, char* buffer, uint32_t size) const;
  // The package lists' sort order for a signed one-based column (negative
  // reverses): ±2 compares form IDs, others the column texts without case; a
  // null package sorts last either way.
  static int ComparePackagesForSort(const QRNPackage* a, const QRNPackage* b, int32_t column);
  static const char* GetMonthName(int32_t month);
  static const char* GetDayOfWeekName(int32_t day);

  // True when the schedule has a duration, or the procedure tree can complete.
  bool CanComplete() const;

 private:
  struct KeptChunk {
    uint32_t m_signature = 0;
    std::vector<uint8_t> m_bytes;
  };
  void ReadPKDT(QRNFile* file);
  // New default data for a type with legacy data (null for the others).
  static std::unique_ptr<QRNPackageData> CreateLegacyData(int8_t type);
  QRNDialoguePackageData* GetOrCreateDialogueData();
  // Bit 2 of the search location: set when it is not the package location.
  void RefreshSearchLocationOption();
  // Whether a copy of other would change this template's templated content.
  bool DiffersTemplatedContent(const QRNPackage& other) const;
  template <class Visitor>
  static bool ForEachBuiltPackage(const QRNPackage* templatePackage, Visitor&& visitor);
  // A template's built packages in the reference check: each must be
  // allowed to keep referring to it; the report names each that is not.
  bool CheckBuiltPackageReferences(const QRNFormList* list) const;
  void ReportBuiltPackageReferences(const QRNFormList* list, QXString& message) const;
  void KeepChunk(std::vector<KeptChunk>& list, QRNFile* file);
  static void SaveKept(const std::vector<KeptChunk>& list);
  void AddReferencedFormUsers();
  void RemoveReferencedFormUsers();

  uint32_t m_packageFlags = 0;
  int8_t m_type = kTypeNone;
  uint8_t m_interruptOverride = 0;
  uint8_t m_preferredSpeed = 2;
  uint8_t m_reserved = 0;
  uint16_t m_interruptFlags = 0xFFFF;
  uint16_t m_typeFlags = 0;
  std::unique_ptr<QRNPackageData> m_data;
  std::unique_ptr<PackageLocation> m_location;
  std::unique_ptr<PackageTarget> m_target;
  PackageSchedule m_schedule;
  QRNCondition m_conditions;
  QRNForm* m_combatStyle = nullptr;
  uint32_t m_combatStyleID = 0;  // stored until InitItem
  QRNForm* m_ownerQuest = nullptr;
  uint32_t m_ownerQuestID = 0;
  PackageEventAction m_actions[3];
  std::unique_ptr<VLTIdleCollection> m_idles;
  // Set while the collection holds read form IDs in place of idles (from
  // Load until InitItem), so nothing treats them as forms.
  bool m_idlesUnresolved = false;
  // IDLB and IDLN: idle sub-records the collection does not read, kept as
  // read and written after the collection's own.
  std::vector<KeptChunk> m_idleChunks;
  // A record whose procedure tree was cut on load: every sub-record but the
  // editor ID as read, written back in place of the form's own (only while
  // no edit changed the package).
  std::vector<KeptChunk> m_keptRecord;
  void KeepRecordAsRead(QRNFile* file);
  static inline DialogFunctions s_dialogFunctions;
  static inline ScriptsDifferFunction s_scriptsDiffer = nullptr;
  NiPointer<NiRefObject> m_panelHolder;
};

