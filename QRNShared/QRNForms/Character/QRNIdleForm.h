#pragma once
// QRNIdleForm: an idle (form type 78, record IDLE), one node of an idle
// animation tree. It names an animation event of a behaviour graph, carries
// the conditions under which an actor may play it, and links to its parent
// idle and to the sibling before it. The trees themselves (roots per graph
// and action, loose idles, placement after a load) are kept by the
// IdleTreeManager. UI thread only.
//
// Record: EDID, CTDA per condition item, DNAM (graph) and ENAM (event) when
// not empty, ANAM 8 {parent, previous}, DATA 6 {min u8, max u8, flags u8,
// pad u8, replay delay u16}. Between Load and InitItem the parent and
// previous links are raw form IDs, kept in fields of their own.

#include <cstdint>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

class QRNFile;
class QRNBitArrayFile;

class QRNIdleForm : public QRNForm {
 public:
  static constexpr uint8_t kFlagLoose = 0x1;
  static constexpr uint8_t kFlagSequence = 0x2;
  static constexpr uint8_t kFlagNoAttacking = 0x4;
  static constexpr uint8_t kFlagBlocking = 0x8;
  // Appended to a DNAM that names an animation folder rather than a graph file.
  static constexpr const char* kMasterBehaviorSuffix = "\\Behaviors\\0_Master.hkx";
  static constexpr uint32_t kMaxPathLength = 260;

  using ChildArray = QXTArray<QRNIdleForm*>;

  QRNIdleForm();
  // Takes the idle out of its tree (unless all data is being cleared) and
  // destroys its children with it.
  ~QRNIdleForm() override;

  void InitFormData() override;
  void FreeFormData() override;
  // False (nothing read) for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The duplicate's links are the duplicates of this idle's parent and
  // previous when map holds them; the children are duplicated into it.
  QRNForm* CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) override;
  // Resolves the conditions and the raw parent and previous IDs (MASTERFILE
  // warnings for IDs that name no idle).
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // Whole-subtree operations for version control.
  // Removes every idle of the subtree below this one from list; true when any was.
  bool RemoveDependentsFromList(QRNFormList* list);
  // False, with the checked-out message, at the first child checked out by another user.
  bool CanCheckOutDependents();
  // Checks out this idle and every child subtree; false when any failed.
  bool CheckOutWithDependents(QRNBitArrayFile* checkOutFile, QRNBitArrayFile* versionFile);
  // Checks out each child subtree and sets its deleted flag; this idle's own
  // flag is left to the caller. False at the first failed check-out.
  bool SetDeletedWithDependents(bool deleted, QRNBitArrayFile* checkOutFile, QRNBitArrayFile* versionFile);

  // ---- tree node ----
  uint32_t GetChildCount() const { return m_children != nullptr ? m_children->GetSize() : 0; }
  // Null past the count.
  QRNIdleForm* GetChild(uint32_t index) const;
  // -1 when absent.
  int32_t GetChildIndex(const QRNIdleForm* idle) const;
  ChildArray* GetChildren() const { return m_children; }
  ChildArray* GetOrCreateChildren();
  // True for this idle or one anywhere below it; false for null.
  bool IsInSubtree(const QRNIdleForm* idle) const;
  // Inserts idle at index (0 to the child count) and relinks the previous
  // pointers around it.
  void AddChild(uint32_t index, QRNIdleForm* idle);
  // Takes the child at index out; the follower takes over its previous.
  void RemoveChildAt(uint32_t index);
  // Takes this idle out of whatever holds it (loose list, parent, action root).
  void Detach();
  // The deepest an idle stands below its tree's root: an idle whose parent
  // chain is longer keeps its links as read but stays out of the tree (as
  // do the idles below it), so that walks over a tree stay bounded.
  static constexpr uint32_t kMaxTreeDepth = 256;
  // Places the idle after a load; false when it fits nowhere.
  bool InsertIntoTree();
  // Moves the followers of start (by their previous links) right after it.
  static void RepairFollowers(ChildArray* array, QRNIdleForm* start);
  // Checks parent and previous links against the array holding the idle,
  // repairing previous; false (MASTERFILE warning) where they did not hold.
  bool ValidateSiblingLinks(ChildArray* array);
  // Appends each non-deleted idle of the subtree that has an animation event, in tree order.
  void CollectSubtree(QXTArray<QRNIdleForm*>& list);
  // A new idle made by the data handler with this one's data and a deep copy of each child.
  static QRNIdleForm* DeepCopy(QRNIdleForm* source);

  // ---- data ----
  QRNCondition& GetConditions() { return m_conditions; }
  const QRNCondition& GetConditions() const { return m_conditions; }
  uint8_t GetLoopingMin() const { return m_loopingMin; }
  uint8_t GetLoopingMax() const { return m_loopingMax; }
  void SetLooping(uint8_t minimum, uint8_t maximum) {
    m_loopingMin = minimum;
    m_loopingMax = maximum;
  }
  uint8_t GetIdleFlags() const { return m_idleFlags; }
  void SetIdleFlags(uint8_t flags) { m_idleFlags = flags; }
  bool IsLoose() const { return (m_idleFlags & kFlagLoose) != 0; }
  uint8_t GetPad() const { return m_pad; }
  void SetPad(uint8_t pad) { m_pad = pad; }
  uint16_t GetReplayDelay() const { return m_replayDelay; }
  void SetReplayDelay(uint16_t delay) { m_replayDelay = delay; }
  QRNIdleForm* GetParent() const { return m_parent; }
  void SetParent(QRNIdleForm* parent) { m_parent = parent; }
  QRNIdleForm* GetPrevious() const { return m_previous; }
  void SetPrevious(QRNIdleForm* previous) { m_previous = previous; }
  // The raw IDs read from ANAM until InitItem resolves them (0 afterwards).
  uint32_t GetRawParentID() const { return m_rawParentID; }
  void ClearRawParentID() { m_rawParentID = 0; }
  uint32_t GetRawPreviousID() const { return m_rawPreviousID; }
  const QXFixedString& GetBehaviorGraph() const { return m_behaviorGraph; }
  // Stored with its letter case, so that a save writes the text as read.
  void SetBehaviorGraph(const char* text) { m_behaviorGraph.AssignCaseSensitive(text != nullptr ? text : ""); }
  const QXFixedString& GetAnimationEvent() const { return m_animationEvent; }
  void SetAnimationEvent(const char* text) { m_animationEvent.AssignCaseSensitive(text != nullptr ? text : ""); }
  bool HasAnimationEvent() const { return m_animationEvent.c_str() != nullptr && m_animationEvent.c_str()[0] != '\0'; }

  // The behaviour graph a DNAM value names: a value without ".hkx" is an
  // animation folder whose master behaviour is meant (see the .cpp).
  static QXFixedString ConvertBehaviorGraphPath(const char* text);

  // The editor's pane code, installed once at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<QRNIdleForm, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

 private:
  static inline DialogFunctions s_dialogFunctions;

  void DestroyChildren();

  QRNCondition m_conditions;
  uint8_t m_loopingMin = 0;
  uint8_t m_loopingMax = 0;
  uint8_t m_idleFlags = 0;
  uint8_t m_pad = 0;
  uint16_t m_replayDelay = 0;
  ChildArray* m_children = nullptr;
  QRNIdleForm* m_parent = nullptr;
  QRNIdleForm* m_previous = nullptr;
  uint32_t m_rawParentID = 0;
  uint32_t m_rawPreviousID = 0;
  QXFixedString m_behaviorGraph;
  QXFixedString m_animationEvent;
};
