#pragma once
// VLTStoryManager: the story manager of the editor: the root of the node
// tree (the built-in branch node 0x5B), the event node registered for each
// story event type, and what the story manager window copied or cut. One
// instance for the process, made on first use; a clear of all data empties
// it. UI thread.

#include <unordered_map>

struct VLTStoryEventData;
class VLTStoryManagerBranchNode;
class VLTStoryManagerEventNode;

class VLTStoryManager {
 public:
  static VLTStoryManager& GetSingleton();

  // The root the built-in forms handed over; null before that and after Clear.
  VLTStoryManagerBranchNode* GetRoot() const;
  // Sets node's event, enters node under event (replacing an earlier entry)
  // and appends it to the root's children, fixing links when node is initialised.
  void RegisterEventNode(const VLTStoryEventData* event, VLTStoryManagerEventNode* node);
  // The node registered for event, null when none.
  VLTStoryManagerEventNode* FindEventNode(const VLTStoryEventData* event) const;
  // Takes node out of the event map (a node being destroyed).
  void ForgetEventNode(const VLTStoryManagerEventNode* node);
  // Empties the event map and forgets the clipboard (all loaded data cleared).
  void Clear();

  // The story manager window's clipboard: the item last copied or cut and, for a cut, its parent item.
  void* GetClipboardItem() const { return m_clipboardItem; }
  void* GetCutSource() const { return m_cutSource; }
  void SetClipboard(void* item, void* cutSource) {
    m_clipboardItem = item;
    m_cutSource = cutSource;
  }
  // The open window's tree, whose cut mark ClearClipboard removes; null while no window is open.
  void SetWindow(void* window) { m_window = window; }
  void* GetWindow() const { return m_window; }
  void ClearClipboard();

  VLTStoryManager(const VLTStoryManager&) = delete;
  VLTStoryManager& operator=(const VLTStoryManager&) = delete;

 private:
  VLTStoryManager() = default;

  std::unordered_map<const VLTStoryEventData*, VLTStoryManagerEventNode*> m_eventMap;
  void* m_window = nullptr;
  void* m_clipboardItem = nullptr;
  void* m_cutSource = nullptr;
};
