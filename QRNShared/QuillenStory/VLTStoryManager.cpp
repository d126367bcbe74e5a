/*
 * Keeps the story manager's link from events to their nodes, hangs those nodes under the built-in
 * root, and holds the state of the tree window's clipboard.
 */
#include "QRNShared/QuillenStory/VLTStoryManager.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerEventNode.h"

VLTStoryManager& VLTStoryManager::GetSingleton() {
  static VLTStoryManager manager;
  return manager;
}

VLTStoryManagerBranchNode* VLTStoryManager::GetRoot() const {
  // Null when the built-in form is absent or not a branch node, so callers must test it.
  return dynamic_cast<VLTStoryManagerBranchNode*>(QRNBuiltInForms::Get(BuiltInForm::StoryManagerRoot));
}

void VLTStoryManager::RegisterEventNode(const VLTStoryEventData* event, VLTStoryManagerEventNode* node) {
  if (node == nullptr) return;
  node->SetEvent(event);
  // A later registration for the same event replaces the earlier node. With a null event the node
  // enters no map but still goes under the root.
  if (event != nullptr) m_eventMap[event] = node;
  if (VLTStoryManagerBranchNode* root = GetRoot()) {
    // The child test keeps a repeated registration from inserting the node twice.
    if (root->IndexOfChild(node) < 0) root->InsertChild(node, -1, node->IsInitialized());
  }
}

VLTStoryManagerEventNode* VLTStoryManager::FindEventNode(const VLTStoryEventData* event) const {
  const auto found = m_eventMap.find(event);
  return found != m_eventMap.end() ? found->second : nullptr;
}

void VLTStoryManager::ForgetEventNode(const VLTStoryManagerEventNode* node) {
  for (auto it = m_eventMap.begin(); it != m_eventMap.end();) {
    // The walk covers the whole map, since one node may stand under several events; erase returns
    // the next valid iterator.
    it = it->second == node ? m_eventMap.erase(it) : std::next(it);
  }
}

void VLTStoryManager::Clear() {
  m_eventMap.clear();
  ClearClipboard();
}

void VLTStoryManager::ClearClipboard() {
  // The item leaves the clipboard without the tree's cut mark.
  if (m_window != nullptr && m_clipboardItem != nullptr) {
    TVITEMA item{};
    item.mask = TVIF_STATE;
    item.hItem = static_cast<HTREEITEM>(m_clipboardItem);
    item.stateMask = TVIS_CUT;
    item.state = 0;
    // SendMessageA returns only after the message is handled, so the item may live on the stack.
    SendMessageA(static_cast<HWND>(m_window), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  m_clipboardItem = nullptr;
  m_cutSource = nullptr;
}
