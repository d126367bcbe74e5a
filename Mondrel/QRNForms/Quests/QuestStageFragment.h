#pragma once
// QuestStageFragment: what a quest stage item holds as its script fragment
// (the item keeps it counted; the game data does not look inside): the
// editor's fragment record of the item's log entry. UI thread.

#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"
#include "Platform/Gamebryo/NiRefObject.h"

class QRNQuestStageItem;

class QuestStageFragment : public NiRefObject {
 public:
  explicit QuestStageFragment(const MRScript::FragmentScriptInfo::Pointer& fragment) : m_fragment(fragment) {}
  const MRScript::FragmentScriptInfo::Pointer& GetFragment() const { return m_fragment; }

  // The record an item holds, null for none.
  static MRScript::FragmentScriptInfo::Pointer Of(const QRNQuestStageItem* item);
  // The item holds fragment from now on (null: none).
  static void Set(QRNQuestStageItem* item, const MRScript::FragmentScriptInfo::Pointer& fragment);

 private:
  MRScript::FragmentScriptInfo::Pointer m_fragment;
};
