#include "QRNShared/QuillenStory/VLTStoryManager.h"

#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerEventNode.h"

VLTStoryManager& VLTStoryManager::GetSingleton() {
  static VLTStoryManager manager;
  return manager;
}

VLTStoryManagerBranchNode* VLTStoryManager::GetRoot() const {
  return dynamic_cast<VLTStoryManagerBranchNode*>(QRNBuiltInForms::Get(BuiltInForm::StoryManagerRoot));
}

void VLTStoryManager::RegisterEventNode(const VLTStoryEventData* event, VLTStoryManagerEventNode* node) {
  if (node == nullptr) return;
  node->SetEvent(event);
  if (event != nullptr) m_eventMap[event] = node;
  if (VLTStoryManagerBranchNode* root = GetRoot()) {
    if (root->IndexOfChild(node) < 0) root->InsertChild(node, -1, node->IsInitialized());
  }
}

VLTStoryManagerEventNode* VLTStoryManager::FindEventNode(const VLTStoryEventData* event) const {
  const auto found = m_eventMap.find(event);
  return found != m_eventMap.end() ? found->second : nullptr;
}

void VLTStoryManager::ForgetEventNode(const VLTStoryManagerEventNode* node) {
  for (auto it = m_eventMap.begin(); it != m_eventMap.end();) {
    it = it->second == node ? m_eventMap.erase(it) : std::next(it);
  }
}

void VLTStoryManager::Clear() {
  m_eventMap.clear();
  ClearClipboard();
}

void VLTStoryManager::ClearClipboard() {
  m_clipboardItem = nullptr;
  m_cutSource = nullptr;
}
