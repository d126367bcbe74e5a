#pragma once
// VLTRenderWindowSelection: the render window's selected references, a
// group of forms (QRNObjectGroup) whose adds, removals and clearing take the
// group's rules (once only, a reference being edited in its form dialog
// refused, selection markers, display notice). Each member is also kept by
// handle so that a deleted reference never leaves a dangling entry: stale
// members are dropped, unread, wherever the selection is read or changed.
// The same class serves as a plain list of references (AddReference). UI
// thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectREFR;

// True when handle resolves to a reference whose form dialog is not open.
bool HasNoOpenFormDialog(const QXPointerHandle<QRNObjectREFR>& handle);

class VLTRenderWindowSelection : public QRNObjectGroup {
 public:
  using Handle = QXPointerHandle<QRNObjectREFR>;
  using QRNObjectGroup::Contains;

  // Appends a live reference once, as a plain list does (a null, stale or
  // listed handle adds nothing; no marker, flag or notice); bringCamera asks
  // the render window to move its camera to it.
  void AddReference(const Handle& handle, bool bringCamera);
  // Takes handle's entries out, without any further effect.
  void RemoveReference(const Handle& handle);
  // Empties the selection (the group's Clear); with undoEffects every live
  // reference loses editor flag 1 and its selection box first. Centre and
  // radius become 0.
  void Clear(bool undoEffects);

  // Adds a live reference through the group's AddObject with its marker:
  // editor flag 1 is cleared, a reference whose form dialog is open (being
  // edited) or already selected is not added, else its selection box shows
  // (and, with bounds updating on, the centre, radius and link lines follow).
  // Stale handles add nothing. True when it was added.
  bool Add(const Handle& handle);
  // Removes handle's entry through the group's RemoveObject, hiding the
  // reference's box and link lines; with bounds updating on, centre and
  // radius are recomputed without it. False when handle is not listed.
  bool Remove(const Handle& handle);
  bool IsEmpty() const { return m_handles.empty(); }
  // Walks the selection: Next writes the live handle at iterator and moves
  // on; stale entries on the way are dropped. False (null handle) at the end.
  uint32_t Begin() const { return 0; }
  bool Next(uint32_t& iterator, Handle& handle);
  // ComputeCentre, then ComputeRadius.
  void RecomputeBounds();
  // The measures of the live references (stale handles are passed over and
  // stay listed), each valid until the list changes. World units.
  // centre: the middle of the axis-aligned box of the positions ((0, 0, 0) with none).
  void ComputeCentre();
  // radius: the largest distance from centre to a reference plus its 3D's
  // world bound radius, or without 3D half its own bound box's diagonal.
  // Link lines are taken off the 3D while it is measured.
  void ComputeRadius();
  // halfExtents: per axis the largest distance from centre to a 3D's world
  // bound sphere's far side; a reference without 3D warns and is left out.
  void ComputeHalfExtents();
  // extents and extentsCentre: the box of the 3Ds' base-object bound boxes
  // in the first reference's frame; a reference without 3D warns.
  void ComputeExtents();
  const NiPoint3& GetCentre() const { return m_centre; }
  float GetRadius() const { return m_radius; }
  const NiPoint3& GetHalfExtents() const { return m_halfExtents; }
  const NiPoint3& GetExtents() const { return m_extents; }
  const NiPoint3& GetExtentsCentre() const { return m_extentsCentre; }
  void SetAutoUpdateBounds(bool on) { m_autoUpdateBounds = on; }
  // Keeps only references the user may change under version control: each
  // is checked out, and one that cannot be is removed. Within a shared
  // master that cannot be reached over the network, what another user holds
  // or cannot be checked out is removed too, and the answer is false; false
  // also when called from inside itself. The render window's input is off
  // meanwhile.
  bool KeepOnlyEditable();
  bool IsAutoUpdateBounds() const { return m_autoUpdateBounds; }
  bool Contains(const Handle& handle) const;
  // The first live reference (stale handles before it are dropped), or null.
  QRNObjectREFR* GetFirstReference();
  // Calls visit with each live reference (stale handles are dropped first).
  void Visit(const std::function<void(QRNObjectREFR*)>& visit);
  // The centre and half-extents of the live references' positions; false
  // (outputs untouched) when none is selected.
  bool GetCentreAndExtents(NiPoint3& centre, NiPoint3& extents);
  // The selected handles in order (stale ones included until the next read).
  const std::vector<uint32_t>& GetHandles() const { return m_handles; }
  uint32_t GetCount() const { return static_cast<uint32_t>(m_handles.size()); }
  // Holds back display refreshes while many references are added.
  void SetNotificationsPaused(bool paused) { m_paused = paused; }
  bool AreNotificationsPaused() const { return m_paused; }
  void RefreshDisplay() {}

 private:
  void DropStale();
  // Takes the entry at index out of both lists without reading its form.
  void EraseEntry(uint32_t index);
  // The axis-aligned box of the live references' positions; false (outputs
  // untouched) with none. Stale handles stay listed.
  bool GetPositionBox(NiPoint3& low, NiPoint3& high) const;

  // The members' handles, in the group's order (entry i is member i).
  std::vector<uint32_t> m_handles;
  bool m_paused = false;
  NiPoint3 m_centre{0.0f, 0.0f, 0.0f};
  float m_radius = 0.0f;
  NiPoint3 m_halfExtents{0.0f, 0.0f, 0.0f};
  NiPoint3 m_extents{0.0f, 0.0f, 0.0f};
  NiPoint3 m_extentsCentre{0.0f, 0.0f, 0.0f};
  bool m_autoUpdateBounds = true;
  bool m_checking = false;

 public:
  // Iteration by index over the handles: the handle at an index (null past
  // the end), removal at an index (nothing past the end), and the end of an
  // iteration that changed the list, which refreshes the display unless
  // notifications are paused.
  Handle GetHandleAt(uint32_t index) const { return index < m_handles.size() ? Handle(m_handles[index]) : Handle(); }
  void RemoveAtIndex(uint32_t index);
  void FinishIteration();
};
