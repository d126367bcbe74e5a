#pragma once
// ExtraDecalGroup (extra type 162): owns the decal group of a reference: a
// 32-bit value, the permanent flag and a second flag, two arrays of the decal
// code's entries (not owned here) and the identifiers of the simple decals
// made for the reference. Releasing the group removes those decals.
// Deleting the extra releases and frees the group. Two extras never count as
// different.

#include <cstdint>
#include <memory>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXTArray.h"

struct DecalGroupRecord {
  uint32_t m_value = 0;
  bool m_permanent = false;
  bool m_secondFlag = false;
  QXTArray<void*> m_first;
  QXTArray<void*> m_second;
  QXTArray<uint32_t> m_decalIDs;
  // The geometry decals made for the group on skinned bodies (tracked as
  // temporary effects, whatever the group's permanent flag).
  QXTArray<uint32_t> m_skinnedDecalIDs;

  // Removes each listed decal through the decal manager (with the group's
  // permanent flag), then its skinned decals, and empties the lists.
  void RemoveDecals();
  // Removes the decals, frees the first array's buffer (an array without a
  // buffer but with a capacity or size is reported as "Invalid array") and
  // empties both arrays.
  void Release() {
    RemoveDecals();
    m_first.Clear(true);
    m_second.Clear(true);
  }
};

class ExtraDecalGroup : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraDecalGroup;
  explicit ExtraDecalGroup(std::unique_ptr<DecalGroupRecord> group = nullptr)
      : QXExtraData(kExtraDecalGroup), m_group(std::move(group)) {}
  ~ExtraDecalGroup() override { ReleaseGroup(); }

  DecalGroupRecord* GetGroup() const { return m_group.get(); }
  // Releases and frees the group held before, then keeps group.
  void SetGroup(std::unique_ptr<DecalGroupRecord> group) {
    ReleaseGroup();
    m_group = std::move(group);
  }

 private:
  void ReleaseGroup() {
    if (m_group != nullptr) {
      m_group->Release();
      m_group.reset();
    }
  }

  std::unique_ptr<DecalGroupRecord> m_group;
};
