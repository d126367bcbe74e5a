#include "QRNShared/QRNForms/Character/QRNNPC.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXString.h"

QRNNPC::QRNNPC() : QRNActorBase(kFormTypeNPC_) {
  QRNRaceForm::InitComponent();
  VLTOverridePackCollection::InitComponent();
  SetAggression(0);
  SetConfidence(2);
  SetEnergy(50);
}

void QRNNPC::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNNPC*>(source);
  if (other == nullptr || other == this || other->GetFormType() != kFormTypeNPC_) return;
  CopyComponents(other);
  m_skills = other->m_skills;
  m_skillOffsets = other->m_skillOffsets;
  m_calcHealth = other->m_calcHealth;
  m_calcThaumis = other->m_calcThaumis;
  m_calcStamina = other->m_calcStamina;
  m_farAwayDistance = other->m_farAwayDistance;
  m_gearCount = other->m_gearCount;
  m_soundLevel = other->m_soundLevel;
  m_combatStyle = other->m_combatStyle;
  m_height = other->m_height;
  m_bodyWeight = other->m_bodyWeight;
}

bool QRNNPC::IsDifferentForm(QRNForm* other) {
  auto* npc = dynamic_cast<QRNNPC*>(other);
  if (npc == nullptr) return true;
  return CompareComponents(npc) || m_skills != npc->m_skills || m_skillOffsets != npc->m_skillOffsets ||
         m_calcHealth != npc->m_calcHealth || m_calcThaumis != npc->m_calcThaumis ||
         m_calcStamina != npc->m_calcStamina || m_farAwayDistance != npc->m_farAwayDistance ||
         m_gearCount != npc->m_gearCount || m_soundLevel != npc->m_soundLevel ||
         m_combatStyle != npc->m_combatStyle || m_height != npc->m_height || m_bodyWeight != npc->m_bodyWeight;
}

void QRNNPC::GetModelPath(QXString& path) const {
  path = (GetActorBaseFlags() & kFlagPresetFace) != 0 ? "Preset" : "角色";
  if (const QRNForm* race = GetRace()) {
    path.Append("\\");
    path.Append(race->GetFormEditorID());
    path.Append("\\");
  }
  path.Append((GetActorBaseFlags() & QRNActorBaseData::kFemale) != 0 ? "女性" : "Male");
  path.Append("\\");
}

float QRNNPC::GetEffectiveHeight() const {
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  if (race == nullptr) return m_height;
  return m_height * race->GetHeight(uint32_t(GetActorBaseFlags() & QRNActorBaseData::kFemale));
}

QRNNPC* QRNNPC::GetDefaultNPC() {
  if (s_defaultNPC == nullptr) {
    s_defaultNPC = new QRNNPC();
    s_defaultNPC->MakeTemporary();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    if (handler != nullptr && handler->GetFormCount(kFormTypeRACE) > 0) {
      s_defaultNPC->SetRace(handler->GetFormAt(kFormTypeRACE, 0));
    }
  }
  return s_defaultNPC;
}

void QRNNPC::DeleteDefaultNPC() {
  QRNNPC* npc = s_defaultNPC;
  s_defaultNPC = nullptr;
  delete npc;
}

namespace {

// The actor flags of an NPC: its actor data's when it has the component,
// else the first ACBS word of its record as kept; false when neither.
bool GetActorBaseFlags(const QRNForm* form, uint32_t& flags) {
  if (form == nullptr || form->GetFormType() != kFormTypeNPC_) return false;
  if (const auto* data = dynamic_cast<const QRNActorBaseData*>(form)) {
    flags = data->GetFlags();
    return true;
  }
  const auto* actor = dynamic_cast<const QRNBoundObject*>(form);
  return actor != nullptr && actor->GetKeptWord(kACBS, 0, &flags);
}

}  // namespace

bool IsUniqueActorBase(const QRNForm* form) {
  uint32_t flags = 0;
  return GetActorBaseFlags(form, flags) && (flags & QRNActorBaseData::kUnique) != 0;
}

bool IsFemaleActorBase(const QRNForm* form) {
  uint32_t flags = 0;
  return GetActorBaseFlags(form, flags) && (flags & QRNActorBaseData::kFemale) != 0;
}

int32_t QRNNPC::GetSex(const QRNForm* form) {
  if (form == nullptr || form->GetFormType() != kFormTypeNPC_) return -1;
  const auto* npc = dynamic_cast<const QRNNPC*>(form);
  return npc != nullptr ? int32_t(npc->GetActorBaseFlags() & 0x1) : -1;
}
