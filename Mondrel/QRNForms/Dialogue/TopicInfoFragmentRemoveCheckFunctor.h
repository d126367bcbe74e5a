#pragma once
// TopicInfoInternal::FragmentRemoveCheckFunctor: the remove check of a topic
// info's attached-scripts pane. Removing the info's fragment script while
// its panes hold fragments asks first, and No keeps it. UI thread.

#include "Mondrel/Script/ICanRemoveScriptFunctor.h"

class QRNTopicInfo;

namespace TopicInfoInternal {

class FragmentRemoveCheckFunctor : public MRScript::ICanRemoveScriptFunctor {
 public:
  explicit FragmentRemoveCheckFunctor(QRNTopicInfo* info) : m_info(info) {}
  bool CanRemove(HWND window, const VLTMRModifiableBoundScript& script) override;
  static constexpr const char* kQuestion =
      "Are you sure you wish to remove the fragment script? If you do, fragments will stop working.";
  static constexpr const char* kTitle = "Topic Info Script Dialog";

 private:
  QRNTopicInfo* m_info;
};

}  // namespace TopicInfoInternal
