#pragma once
// VLTCameraPath: a node of the one tree of camera paths (form type 97, record
// CPTH) that the game walks to pick a camera shot: its conditions, an ordered
// list of shots, a zoom mode and ordered child paths. Top-level paths sit in
// the registry's root array (VLTCameraPathRegistry). A path knows its parent
// and the sibling just before it (its previous path); after linking, a path's
// index in its array is one more than its previous path's.
//
// The data handler owns every path: the tree only links and unlinks them,
// and a path's destructor takes it out of the tree without deleting anything.
//
// Record, after EDID: CTDA (the conditions); ANAM 8 (parent and nearest live
// previous path); DATA 1 (zoom and flags); SNAM 4 per shot. UI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/misc/NiFormArray.h"

class VLTCameraShot;
class VLTCameraPathRegistry;

class VLTCameraPath : public QRNForm {
 public:
  // Zoom and flags: bits 0-1 the zoom mode, bit 7 no camera shot required.
  static constexpr uint8_t kZoomMask = 0x03;
  static constexpr uint8_t kZoomDefault = 0;
  static constexpr uint8_t kZoomDisabled = 1;
  static constexpr uint8_t kZoomShotList = 2;
  static constexpr uint8_t kFlagNoShotNeeded = 0x80;
  static constexpr uint32_t kDefaultPathID = 0x16;
  static constexpr const char* kDefaultPathEditorID = "DefaultCameraPath";

  VLTCameraPath();
  // Takes the path out of the tree (unless the data handler is clearing all
  // data) and detaches its children; deletes nothing else.
  ~VLTCameraPath() override;

  // Flags 0, no parent, no previous.
  void InitFormData() override;
  // The conditions and the shots.
  void FreeFormData() override;
  // Fails for a record of another type. The record replaces the conditions
  // and shots; ANAM lists the path with the registry for linking.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The conditions; shots that name no camera shot are dropped (MASTERFILE).
  void InitItem() override;
  // The copy's parent and previous are the duplicates of this path's where
  // the map holds them; every child is duplicated into the same index.
  QRNForm* CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) override;
  // From another camera path only: components, conditions, flags and shots.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTCameraPath, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  QRNCondition& GetConditions() { return m_conditions; }
  const QRNCondition& GetConditions() const { return m_conditions; }
  uint8_t GetPathFlags() const { return m_flags; }
  void SetPathFlags(uint8_t flags) { m_flags = flags; }
  uint8_t GetZoomMode() const { return uint8_t(m_flags & kZoomMask); }
  void SetZoomMode(uint8_t mode) { m_flags = uint8_t((m_flags & ~kZoomMask) | (mode & kZoomMask)); }
  bool IsShotRequired() const { return (m_flags & kFlagNoShotNeeded) == 0; }
  void SetShotRequired(bool required) {
    m_flags = required ? uint8_t(m_flags & ~kFlagNoShotNeeded) : uint8_t(m_flags | kFlagNoShotNeeded);
  }

  // ---- shots ----
  const std::vector<VLTCameraShot*>& GetShots() const { return m_shots; }
  uint32_t GetShotCount() const { return uint32_t(m_shots.size()); }
  // Swaps the shot with its neighbour before (towardsFront) or after it; false when it has none.
  bool MoveShot(VLTCameraShot* shot, bool towardsFront);
  // Without an anchor in the list the shot goes to the front; else it takes
  // the anchor's place and the anchor follows it. The path becomes a user.
  void InsertShot(VLTCameraShot* shot, VLTCameraShot* anchor);
  // The first entry of the shot; false when it is not listed.
  bool RemoveShot(VLTCameraShot* shot);
  // The form IDs waiting for InitItem.
  const std::vector<uint32_t>& GetShotIDs() const { return m_shotIDs; }

  // ---- tree ----
  VLTCameraPath* GetParent() const { return m_parent; }
  VLTCameraPath* GetPrevious() const { return m_previous; }
  uint32_t GetChildCount() const { return m_children != nullptr ? m_children->GetSize() : 0; }
  // Null for an empty slot or an index past the end.
  VLTCameraPath* GetChild(uint32_t index) const;
  int32_t FindChild(const VLTCameraPath* path) const;
  // Made on first use.
  NiFormArray& GetChildArray();
  // The array this path stands in: its parent's children, else the root array (null without a registry).
  NiFormArray* GetSiblingArray() const;
  // Puts child at index of the children (-1: after the last; clamped to the
  // count), linking the previous paths around it; a child linked elsewhere
  // is unlinked first. False (nothing done) for a child that would become
  // its own ancestor.
  bool AddChild(int32_t index, VLTCameraPath* child);
  // Takes the path out of its array; its follower takes over its previous.
  void Unlink();
  // True for this path and every path below it.
  bool IsSelfOrAncestorOf(const VLTCameraPath* path) const;
  // Every path below this one, depth first.
  void CollectDescendants(std::vector<VLTCameraPath*>& paths) const;

  // ---- version control over the subtree ----
  // Removes every descendant found in the list; true when any was.
  bool RemoveSubtreeFromList(QRNFormList* list);
  // Every descendant passes IsNotCheckedOutByOther; the first that does not shows the refusal box.
  bool CanEditSubtree();
  bool CheckOutSubtree(QRNBitArrayFile* checkOutFile, QRNBitArrayFile* versionFile);
  // Each child checked out, then marked deleted (or not) with its own subtree; false at the first failure.
  bool DeleteSubtree(bool deleted);

  // ---- linking (the registry's load pass) ----
  // Resolves the raw parent and previous, inserts the path into its array
  // and orders its followers after it; true when both lookups succeeded.
  bool Link(VLTCameraPathRegistry& registry);
  // Moves the path that names this one as previous just after it, and so on down the chain.
  void OrderAfter(NiFormArray& array);
  // Checks the path against array (its parent's children or the root array)
  // and its children against theirs, mending the previous paths; false when anything was reported.
  bool Validate(NiFormArray& array);
  uint32_t GetRawParentID() const { return m_parentID; }
  uint32_t GetRawPreviousID() const { return m_previousID; }
  // The previous path ANAM names: the nearest preceding path not deleted; 0 while this path is deleted.
  uint32_t GetSavedPreviousID() const;

  static VLTCameraPath* AsPath(QRNForm* form);
  // Puts path at index of array under parent (-1 or past the count: at the
  // end), linking the previous paths around it.
  static void InsertIntoArray(NiFormArray& array, int32_t index, VLTCameraPath* path, VLTCameraPath* parent);

 private:
  friend class VLTCameraPathRegistry;
  static inline DialogFunctions s_dialogFunctions;

  void DropShotUsers();

  QRNCondition m_conditions;
  std::vector<VLTCameraShot*> m_shots;
  std::vector<uint32_t> m_shotIDs;  // the file's IDs until InitItem
  uint8_t m_flags = 0;
  std::unique_ptr<NiFormArray> m_children;
  VLTCameraPath* m_parent = nullptr;
  VLTCameraPath* m_previous = nullptr;
  uint32_t m_parentID = 0;    // the file's ID until linked
  uint32_t m_previousID = 0;  // the file's ID until linked
};
