#pragma once
// VLTRefAlias: the quest alias filled with one reference: a forced
// reference, one matching its conditions, one near a location alias by ref
// type, a member of the quest's story event, a reference created from a
// base object at or in another alias, one of another quest's aliases, a
// unique actor's reference, or a linked child of another alias. Besides the
// fill it carries what the filled reference receives while in the alias:
// keywords, items, spells, factions, packages, override package lists, a
// display name and voice types. UI thread only.
//
// Record (inside QUST): ALST {alias ID}, ALID, FNAM, ALFI, the fill's
// sub-records (ALFR | ALFA ALRT | ALFE ALFD | ALNA ALNT | ALCO ALCA ALCL |
// ALEQ ALEA | ALUA), CTDA items, KSIZ/KWDA, COCT/CNTO/COED, SPOR/OCOR/GWOR/
// ECOR, ALDN, ALSP, ALFC, ALPC, VTCK (not in big-endian saves), ALED.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "QXSystem/QXPointerHandle.h"

class QRNContainer;
class QRNObjectREFR;
class VLTKeywordForm;
class VLTOverridePackCollection;

class VLTRefAlias : public VLTBaseAlias {
 public:
  static const void* const kAliasTypeTag;
  // RefAliasFillType.
  static constexpr uint16_t kFindMatching = 0;
  static constexpr uint16_t kForced = 1;
  static constexpr uint16_t kFromLocAlias = 2;
  static constexpr uint16_t kFromEvent = 3;
  static constexpr uint16_t kCreateObject = 4;
  static constexpr uint16_t kFromExternalAlias = 5;
  static constexpr uint16_t kUniqueActor = 6;
  static constexpr uint16_t kLinkedRefChild = 7;
  static constexpr uint32_t kCreateInInventory = 0x80000000u;
  static constexpr uint32_t kFlagInLoadedArea = 0x20;
  static constexpr uint32_t kFlagClosest = 0x2000;
  static constexpr uint32_t kFlagUsesStoredText = 0x4000;
  static constexpr int kDialogTemplate = 3363;

  VLTRefAlias();
  VLTRefAlias(QRNQuest* quest, int32_t aliasID);
  ~VLTRefAlias() override;

  void CopyFrom(const VLTBaseAlias* other) override;
  bool IsDifferent(const VLTBaseAlias* other) const override;
  void Save() const override;
  uint16_t GetFillTypeAfterReload() const override;
  bool Load(QRNFile* file) override;
  void InitItem(QRNQuest* quest) override;
  const void* GetAliasType() const override { return kAliasTypeTag; }
  VLTBaseAlias* CreateDuplicate() const override;
  void AddFormUses(QRNQuest* quest) override;
  void RemoveFormUses(QRNQuest* quest) override;
  void RemoveFormReferences(QRNForm* form) override;
  bool CheckFormReferences(const QRNFormList* list, QRNQuest* quest) override;
  void ReportFormReferences(const QRNFormList* list, QRNQuest* quest, std::string& text) override;
  // Columns 6-12: the allow words, the attached scripts' names (through the
  // editor's hook; empty without one), packages, items, factions, spells, keywords.
  void GetListViewItemText(const QRNQuest* quest, uint32_t column, char* out, size_t size) const override;
  void GetFillText(const QRNQuest* quest, char* out, size_t size) const override;
  QRNCondition* GetConditions() override { return m_conditions.get(); }
  using VLTBaseAlias::GetConditions;
  int GetDialogTemplate() const override { return kDialogTemplate; }
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  // The alias's attached-scripts pane: a counted holder the editor fills on
  // first use; released with the alias. Copies and duplicates do not share it.
  NiRefObject* GetScriptListPaneObject() const { return m_scriptListPane; }
  void SetScriptListPaneObject(NiRefObject* pane) { m_scriptListPane = pane; }

  // ---- the fill (each meaningful for its fill type only) ----
  // Forced: the reference's handle; a reference not loaded yet when the
  // alias was read keeps its form ID until InitItem.
  QXPointerHandle<QRNObjectREFR> GetForcedReferenceHandle() const { return m_forcedHandle; }
  void SetForcedReference(QRNObjectREFR* reference);
  void SetForcedReferenceHandle(QXPointerHandle<QRNObjectREFR> handle) {
    m_forcedHandle = handle;
    m_forcedPendingID = 0;
  }
  // The forced reference when it resolves (null otherwise).
  QRNObjectREFR* GetForcedReference() const;
  // FromLocAlias: the location alias ID and ref type. LinkedRefChild: the near alias ID and type.
  int32_t GetFillAliasID() const { return m_fillAliasID; }
  void SetFillAliasID(int32_t id) { m_fillAliasID = id; }
  AliasFormSlot& GetRefType() { return m_refType; }
  uint32_t GetNearType() const { return m_nearType; }
  void SetNearType(uint32_t type) { m_nearType = type; }
  // FromEvent: the event and member codes.
  uint32_t GetEventID() const { return m_eventID; }
  void SetEventID(uint32_t id) { m_eventID = id; }
  uint32_t GetEventMemberID() const { return m_eventMemberID; }
  void SetEventMemberID(uint32_t id) { m_eventMemberID = id; }
  // CreateObject: the base object, the at/in word (bits 0-30 an alias ID,
  // bit 31 in its inventory; -1 none) and the level 0-4.
  AliasFormSlot& GetCreatedObject() { return m_createdObject; }
  uint32_t GetCreateAtWord() const { return m_createAtWord; }
  void SetCreateAtWord(uint32_t word) { m_createAtWord = word; }
  uint32_t GetCreateLevel() const { return m_createLevel; }
  void SetCreateLevel(uint32_t level) { m_createLevel = level; }
  bool IsCreatedInContainer() const;
  // FromExternalAlias: the other quest and the alias ID in it.
  AliasFormSlot& GetExternalQuest() { return m_externalQuest; }
  const AliasFormSlot& GetExternalQuest() const { return m_externalQuest; }
  int32_t GetExternalAliasID() const { return m_externalAliasID; }
  void SetExternalAliasID(int32_t id) { m_externalAliasID = id; }
  // UniqueActor: the NPC.
  AliasFormSlot& GetUniqueActor() { return m_uniqueActor; }
  const AliasFormSlot& GetUniqueActor() const { return m_uniqueActor; }
  // The form the fill stores: the created object (4) or the unique actor (6); null for the others.
  QRNForm* GetStoredForm() const;
  // The voice-type restriction: a form list or an NPC (null for none).
  AliasFormSlot& GetVoiceTypes() { return m_voiceTypes; }
  const AliasFormSlot& GetVoiceTypes() const { return m_voiceTypes; }
  AliasFormSlot& GetDisplayName() { return m_displayName; }
  std::vector<AliasFormSlot>& GetSpells() { return m_spells; }
  std::vector<AliasFormSlot>& GetFactions() { return m_factions; }
  std::vector<AliasFormSlot>& GetPackages() { return m_packages; }
  VLTKeywordForm* GetKeywords() { return m_keywords.get(); }
  QRNContainer* GetItems() { return m_items.get(); }
  VLTOverridePackCollection* GetOverridePackages() { return m_overridePackages.get(); }

 protected:
  const DialogFunctions& GetDialogFunctions() const override { return s_dialogFunctions; }

 private:
  // Whether a save writes the sub-records that name the fill type (its data is complete enough).
  bool HasSavedFillData() const;
  static inline DialogFunctions s_dialogFunctions;
  void ResolveForced(QRNFile* file, uint32_t formID);

  // Word 1 of the current fill type (ALRT, ALFD, ALCA, ALEA and ALNT all set it).
  void SetFillWord1(uint32_t value);

  // The fill words, typed by fill type; all zero after construction.
  QXPointerHandle<QRNObjectREFR> m_forcedHandle;
  uint32_t m_forcedPendingID = 0;
  int32_t m_fillAliasID = 0;  // FromLocAlias's location alias, LinkedRefChild's near alias
  AliasFormSlot m_refType;
  uint32_t m_nearType = 0;
  uint32_t m_eventID = 0;
  uint32_t m_eventMemberID = 0;
  AliasFormSlot m_createdObject;
  uint32_t m_createAtWord = 0;
  uint32_t m_createLevel = 0;
  AliasFormSlot m_externalQuest;
  int32_t m_externalAliasID = 0;
  AliasFormSlot m_uniqueActor;

  std::unique_ptr<QRNCondition> m_conditions;
  std::unique_ptr<QRNContainer> m_items;
  std::unique_ptr<VLTKeywordForm> m_keywords;
  std::unique_ptr<VLTOverridePackCollection> m_overridePackages;
  std::vector<AliasFormSlot> m_spells;
  std::vector<AliasFormSlot> m_factions;
  std::vector<AliasFormSlot> m_packages;
  AliasFormSlot m_displayName;
  AliasFormSlot m_voiceTypes;
  NiPointer<NiRefObject> m_scriptListPane;
};
