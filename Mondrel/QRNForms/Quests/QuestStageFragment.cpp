/*
 * Wraps a fragment record in a counted object that a stage item can hold, and unwraps it again.
 */
#include "Mondrel/QRNForms/Quests/QuestStageFragment.h"

#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"

MRScript::FragmentScriptInfo::Pointer QuestStageFragment::Of(const QRNQuestStageItem* item) {
  // A held object of another class casts to null and so reads as no fragment.
  const auto* held = item != nullptr ? dynamic_cast<const QuestStageFragment*>(item->GetFragment()) : nullptr;
  return held != nullptr ? held->m_fragment : MRScript::FragmentScriptInfo::Pointer();
}

void QuestStageFragment::Set(QRNQuestStageItem* item, const MRScript::FragmentScriptInfo::Pointer& fragment) {
  if (item != nullptr) item->SetFragment(fragment ? new QuestStageFragment(fragment) : nullptr);
}
