#pragma once
// TreeAnimationData: the bone data one tree form shares among all its
// registered tree nodes: each bone's rest local rotation and rest world X
// axis, and the distinct transposed parent rotations the bones point into.
// Built by the tree manager from the first node registered for the form and
// freed with the last one's removal (the count changes interlocked).

#include <atomic>
#include <cstdint>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"

class QRNObjectTREE;

struct TreeBoneRecord {
  NiMatrix3 m_kRestLocalRotation;
  NiPoint3 m_kRestWorldAxis;  // first column of the bone's rest world rotation
  int32_t m_iMatrixIndex = 0;  // into TreeAnimationData::m_kMatrices
};

struct TreeAnimationData {
  // The form that points at the record (cleared when the record goes).
  QRNObjectTREE* m_pForm = nullptr;
  std::atomic<uint32_t> m_uiRefCount{0};
  QXTArray<TreeBoneRecord> m_kBones;
  QXTArray<NiMatrix3> m_kMatrices;
};
