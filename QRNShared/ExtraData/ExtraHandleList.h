#pragma once
// ExtraHandleList: the shape of the extras that keep a simple list of
// reference handles (enable-state children, attach children): the list's
// inline first node and its pushes to the front, as QXSimpleList does.
// Two extras never count as different.

#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXSimpleList.h"

#include <cstdint>

template <uint8_t kType>
class ExtraHandleList : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kType;
  ExtraHandleList() : QXExtraData(kType) {}

  // Pushes the handle value to the front unless it is 0 or already held.
  void AddUnique(uint32_t handle) {
    if (handle != 0 && !m_handles.Contains(handle)) m_handles.PushFront(handle);
  }
  bool Remove(uint32_t handle) { return m_handles.Remove(handle); }
  bool Contains(uint32_t handle) const { return m_handles.Contains(handle); }
  bool IsEmpty() const { return m_handles.IsEmpty(); }
  const QXSimpleList<uint32_t>& GetHandles() const { return m_handles; }

 private:
  QXSimpleList<uint32_t> m_handles;
};
