#pragma once
// VLTRenderWindowSelection: the render window's selected references, kept by
// handle so that a deleted reference never leaves a dangling entry: stale
// handles are dropped wherever the selection is read. UI thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectREFR;

class VLTRenderWindowSelection {
 public:
  using Handle = QXPointerHandle<QRNObjectREFR>;

  // Adds a live reference once (a null, stale or listed handle adds nothing);
  // bringCamera asks the render window to move its camera to it.
  void AddReference(const Handle& handle, bool bringCamera);
  void RemoveReference(const Handle& handle);
  // Empties the selection; refresh refreshes the display.
  void Clear(bool refresh);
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

  std::vector<uint32_t> m_handles;
  bool m_paused = false;

 public:
  // Iteration by index over the handles: the handle at an index (null past
  // the end), removal at an index (nothing past the end), and the end of an
  // iteration that changed the list, which refreshes the display unless
  // notifications are paused.
  Handle GetHandleAt(uint32_t index) const { return index < m_handles.size() ? Handle(m_handles[index]) : Handle(); }
  void RemoveAtIndex(uint32_t index);
  void FinishIteration();
};
