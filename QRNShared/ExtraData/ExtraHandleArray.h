#pragma once
// ExtraHandleArray: the shape of the extras that keep an array of reference
// handle values in the order they were added (the reflected and reflector
// lists of water). Before resolution after loading the values are the form
// IDs as read. Two extras differ unless they hold the same values in the same
// order.

#include "QRNShared/ExtraData/QXExtraData.h"

#include <algorithm>
#include <cstdint>
#include <vector>

template <uint8_t kType>
class ExtraHandleArray : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kType;
  ExtraHandleArray() : QXExtraData(kType) {}

  // Appends the value unless it is 0 or held already.
  void AddUnique(uint32_t handle) {
    if (handle != 0 && !Contains(handle)) m_handles.push_back(handle);
  }
  // Removes the value; false when it is not held.
  bool Remove(uint32_t handle) {
    auto found = std::find(m_handles.begin(), m_handles.end(), handle);
    if (found == m_handles.end()) return false;
    m_handles.erase(found);
    return true;
  }
  bool Contains(uint32_t handle) const {
    return std::find(m_handles.begin(), m_handles.end(), handle) != m_handles.end();
  }
  bool IsEmpty() const { return m_handles.empty(); }
  uint32_t GetCount() const { return static_cast<uint32_t>(m_handles.size()); }
  std::vector<uint32_t>& GetHandles() { return m_handles; }
  const std::vector<uint32_t>& GetHandles() const { return m_handles; }
  // Frees the array before it is refilled.
  void FreeArray() { std::vector<uint32_t>().swap(m_handles); }

  // Only from an extra of the same type: the array is emptied, sized for
  // other's values and receives them in order.
  void CopyFrom(const QXExtraData* other) {
    if (other == nullptr || other == this || other->GetType() != kType) return;
    const auto& theirs = static_cast<const ExtraHandleArray*>(other)->m_handles;
    FreeArray();
    m_handles.reserve(theirs.size());
    m_handles.insert(m_handles.end(), theirs.begin(), theirs.end());
  }

  bool IsNotEqual(const QXExtraData* other) const override {
    return m_handles != static_cast<const ExtraHandleArray*>(other)->m_handles;
  }

 private:
  std::vector<uint32_t> m_handles;
};
