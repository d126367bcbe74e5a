#pragma once
// VLTLocAlias: the quest alias filled with one location: one that matches
// its conditions, a forced location, the location of one of the quest's
// reference aliases (optionally by keyword), the location member of the
// quest's story event, or a location alias of another quest. All fill
// fields live side by side; the fill type chooses those used, saved and
// shown. UI thread only.
//
// Record (inside QUST): ALLS {alias ID}, ALID name, FNAM flags, ALFI, then
// by fill type ALFL | ALFA KNAM | ALFE ALFD | ALEQ ALEA, the CTDA items for
// fill types 0 and 3, ALED.

#include <cstdint>
#include <memory>

#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"

class VLTLocAlias : public VLTBaseAlias {
 public:
  static const void* const kAliasTypeTag;
  // LocAliasFillType.
  static constexpr uint16_t kFindMatching = 0;
  static constexpr uint16_t kForced = 1;
  static constexpr uint16_t kFromRefAlias = 2;
  static constexpr uint16_t kFromEvent = 3;
  static constexpr uint16_t kFromExternalAlias = 4;
  static constexpr uint32_t kAllowCleared = 0x10000;
  static constexpr int kDialogTemplate = 3364;

  VLTLocAlias();
  VLTLocAlias(QRNQuest* quest, int32_t aliasID);
  ~VLTLocAlias() override;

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
  void GetListViewItemText(const QRNQuest* quest, uint32_t column, char* out, size_t size) const override;
  void GetFillText(const QRNQuest* quest, char* out, size_t size) const override;
  QRNCondition* GetConditions() override { return m_conditions.get(); }
  using VLTBaseAlias::GetConditions;
  int GetDialogTemplate() const override { return kDialogTemplate; }
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  AliasFormSlot& GetForcedLocation() { return m_forcedLocation; }
  int32_t GetRefAliasID() const { return m_refAliasID; }
  void SetRefAliasID(int32_t id) { m_refAliasID = id; }
  AliasFormSlot& GetKeyword() { return m_keyword; }
  uint32_t GetEventID() const { return m_eventID; }
  void SetEventID(uint32_t id) { m_eventID = id; }
  uint32_t GetEventMemberID() const { return m_eventMemberID; }
  void SetEventMemberID(uint32_t id) { m_eventMemberID = id; }
  AliasFormSlot& GetExternalQuest() { return m_externalQuest; }
  int32_t GetExternalAliasID() const { return m_externalAliasID; }
  void SetExternalAliasID(int32_t id) { m_externalAliasID = id; }

 protected:
  const DialogFunctions& GetDialogFunctions() const override { return s_dialogFunctions; }

 private:
  // Whether a save writes the sub-records that name the fill type (its data is complete enough).
  bool HasSavedFillData() const;
  static inline DialogFunctions s_dialogFunctions;
  AliasFormSlot m_forcedLocation;
  int32_t m_refAliasID = kNoAlias;
  AliasFormSlot m_keyword;
  uint32_t m_eventID = 0xFFFFFFFFu;
  uint32_t m_eventMemberID = 0xFFFFFFFFu;
  AliasFormSlot m_externalQuest;
  int32_t m_externalAliasID = kNoAlias;
  std::unique_ptr<QRNCondition> m_conditions;
};
