#pragma once
// VLTStoryManagerNodeBase: what every story manager node has: its parent
// branch, the child of the same parent just before it, its flag word, its
// maximum of concurrent quests and its condition list. Between Load and
// InitItem the parent and sibling are the raw form IDs read from the file;
// InitItem links them (and puts the node among its parent's children) in
// any order the forms are visited. UI thread.

#include <cstdint>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerTreeForm.h"

class VLTStoryManagerBranchNode;
class VLTStoryManagerQuestNode;

// What Accept calls: one operation per node kind.
class IStoryManagerNodeVisitor {
 public:
  virtual ~IStoryManagerNodeVisitor() = default;
  virtual void VisitBranch(VLTStoryManagerBranchNode* node) = 0;
  virtual void VisitQuestNode(VLTStoryManagerQuestNode* node, uint32_t value) = 0;
};

class VLTStoryManagerNodeBase : public VLTStoryManagerTreeForm {
 public:
  // DNAM flags.
  static constexpr uint32_t kFlagRandom = 0x1;  // clear: stacked
  static constexpr uint32_t kFlagWarnIfNoChildQuestStarted = 0x2;
  static constexpr uint32_t kFlagDoAllBeforeRepeating = 0x10000;  // quest nodes
  static constexpr uint32_t kFlagSharesEvent = 0x20000;           // quest nodes
  static constexpr uint32_t kFlagNumberToRunSet = 0x40000;        // quest nodes
  // Form IDs that need no parent (the built-in forms, the root among them).
  static constexpr uint32_t kLastReservedFormID = 2047;
  // The story manager window's node panel.
  static constexpr int kEditorIDEdit = 5541;
  static constexpr int kMaxConcurrentCheck = 5494;
  static constexpr int kMaxConcurrentEdit = 5332;
  static constexpr int kNumberToRunCheck = 5496;
  static constexpr int kNumberToRunEdit = 5451;
  static constexpr int kRandomRadio = 1012;
  static constexpr int kStackedRadio = 1034;
  static constexpr int kWarnCheck = 5336;
  static constexpr int kDoAllBeforeRepeatingCheck = 5331;
  static constexpr int kSharesEventCheck = 5333;

  ~VLTStoryManagerNodeBase() override;

  void InitFormData() override;
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;

  // Writes the node's sub-records after the record header.
  virtual void SaveNodeData();
  QRNCondition* GetConditions() override { return &m_conditions; }
  // True when the node's subtree may be edited (no child checked out by another user).
  virtual bool CanEditSubtree() { return true; }
  // Checks the node's subtree out; false at the first failure.
  virtual bool CheckOutSubtree() { return true; }
  // The story manager window's node panel filled from the node and read
  // back into it, and its messages (the conditions panel first; true when handled).
  virtual void LoadNodeDialog(HWND panel);
  void GetNodeDialog(HWND panel) override;
  virtual bool HandleNodeDialogMessage(HWND panel, uint32_t message, WPARAM wParam, LPARAM lParam);
  virtual void Accept(IStoryManagerNodeVisitor& visitor) = 0;

  VLTStoryManagerBranchNode* GetParent() const { return m_parent; }
  void SetParent(VLTStoryManagerBranchNode* parent) { m_parent = parent; }
  VLTStoryManagerNodeBase* GetPreviousSibling() const { return m_previousSibling; }
  void SetPreviousSibling(VLTStoryManagerNodeBase* sibling) { m_previousSibling = sibling; }
  // The raw IDs read by Load, 0 once InitItem has linked them.
  uint32_t GetParentID() const { return m_parentID; }
  uint32_t GetPreviousSiblingID() const { return m_previousSiblingID; }
  uint32_t GetNodeFlags() const { return m_nodeFlags; }
  void SetNodeFlags(uint32_t flags) { m_nodeFlags = flags; }
  uint32_t GetMaxConcurrentQuests() const { return m_maxConcurrentQuests; }
  void SetMaxConcurrentQuests(uint32_t count) { m_maxConcurrentQuests = count; }
  // The event ID of the first event node from this node up its parents (this
  // node included); kNoEvent (-1) when there is none or it has no event. A
  // loop of parents ends the walk.
  uint32_t GetEventID() const;
  static constexpr uint32_t kNoEvent = 0xFFFFFFFFu;

 protected:
  VLTStoryManagerNodeBase();
  // The sub-records after the common part: the first ENAM, MNAM or QNAM is
  // left current for the derived class (false when the record ended first).
  bool LoadCommon(QRNFile* file);
  // A four-byte sub-record's value; false (value untouched) for one of another size.
  static bool ReadWord(QRNFile* file, uint32_t& value);
  // The branch node's parent as linked or, before InitItem, as its raw ID names it.
  static VLTStoryManagerBranchNode* LookupParent(const VLTStoryManagerNodeBase* node);

 private:
  void InitDefaults();
  void ClearConditions();
  // True when parent lies below this node (linking it would close a loop).
  bool WouldCloseLoop(const VLTStoryManagerBranchNode* parent) const;

  VLTStoryManagerBranchNode* m_parent = nullptr;
  VLTStoryManagerNodeBase* m_previousSibling = nullptr;
  uint32_t m_parentID = 0;
  uint32_t m_previousSiblingID = 0;
  uint32_t m_maxConcurrentQuests = 0;
  uint32_t m_nodeFlags = 0;
  QRNCondition m_conditions;
};
