#include "QRNShared/AI/ConditionFunctionTable.h"

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

bool GetIsID(QRNObjectREFR* subject, const QRNConditionItem& item, double* result) {
  if (subject == nullptr) return false;
  *result = subject->GetBaseObject() != nullptr && subject->GetBaseObject() == item.m_parameterForms[0] ? 1.0 : 0.0;
  return true;
}

bool GetIsRace(QRNObjectREFR* subject, const QRNConditionItem& item, double* result) {
  if (subject == nullptr) return false;
  const QRNNPC* npc = dynamic_cast<const QRNNPC*>(subject->GetBaseObject());
  *result = npc != nullptr && npc->GetRace() != nullptr && npc->GetRace() == item.m_parameterForms[0] ? 1.0 : 0.0;
  return true;
}

bool GetIsVoiceType(QRNObjectREFR* subject, const QRNConditionItem& item, double* result) {
  if (subject == nullptr) return false;
  const QRNActorBase* actor = dynamic_cast<const QRNActorBase*>(subject->GetBaseObject());
  const QRNForm* voiceType = actor != nullptr ? actor->GetVoiceType() : nullptr;
  *result = voiceType != nullptr && voiceType == item.m_parameterForms[0] ? 1.0 : 0.0;
  return true;
}

struct IndexedFunction {
  uint16_t m_index;
  ConditionFunction m_function;
};

constexpr IndexedFunction kFunctions[] = {
    {ConditionFunctionTable::kGetIsRace, {"GetIsRace", 1, &GetIsRace}},
    {ConditionFunctionTable::kGetIsID, {"GetIsID", 1, &GetIsID}},
    {ConditionFunctionTable::kGetIsVoiceType, {"GetIsVoiceType", 1, &GetIsVoiceType}},
};

}  // namespace

namespace ConditionFunctionTable {

const ConditionFunction* GetFunction(uint16_t index) {
  for (const IndexedFunction& entry : kFunctions) {
    if (entry.m_index == index) return &entry.m_function;
  }
  return nullptr;
}

bool IsSpeakerBaseFunction(uint16_t index) {
  const ConditionFunction* function = GetFunction(index);
  return function != nullptr && function->m_speakerBase != 0;
}

}  // namespace ConditionFunctionTable
