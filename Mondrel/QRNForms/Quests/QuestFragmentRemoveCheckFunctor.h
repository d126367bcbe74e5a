#pragma once
// QuestInternal::FragmentRemoveCheckFunctor: the remove check of a quest's
// script panels. Removing the quest's fragment script while a stage item has
// a fragment asks first, and No keeps it; any other script goes without
// asking. UI thread.

#include <string>

#include "Mondrel/Script/ICanRemoveScriptFunctor.h"

class QRNQuest;

namespace QuestInternal {

class FragmentRemoveCheckFunctor : public MRScript::ICanRemoveScriptFunctor {
 public:
  explicit FragmentRemoveCheckFunctor(QRNQuest* quest) : m_quest(quest) {}
  bool CanRemove(HWND window, const VLTMRModifiableBoundScript& script) override;
  static constexpr const char* kQuestion =
      "Are you sure you wish to remove the fragment script? If you do, fragments will stop working.";
  static constexpr const char* kTitle = "Quest Script Dialog";

 private:
  QRNQuest* m_quest;
};

}  // namespace QuestInternal
