/*
 * Adds weighted TRI morphs to a face, either to its displayed vertices or to its stored base
 * shape. ApplySlot turns a slot number into a difference morph or a stat morph and passes it to
 * the function for the chosen target. Difference morphs store scaled deltas in runs; stat morphs
 * pull listed vertices towards other positions in the base array. Morphs add up, so a caller
 * wanting a fresh result has to reset the vertices first.
 */
#include "QRNShared/FaceGen/QXFaceGenMorphData.h"

#include "QXMain/MessageHandler.h"

const NiRTTI QXFaceGenMorphData::ms_RTTI("QXFaceGenMorphData", nullptr);

namespace {

// Adds weight x scale x delta to the vertices the run codes name.
void AddDiffMorph(const QXFaceGenDB::TRI::DiffMorph& morph, float* positions, uint32_t stride, uint32_t count,
                  float weight) {
  const float factor = weight * morph.m_scale;
  uint32_t vertex = 0;
  uint32_t delta = 0;
  // Both counters advance even when a vertex is out of range and skipped, which keeps later deltas
  // matched to their vertices.
  auto add = [&](void) {
    if (vertex < count && delta < morph.m_keptCount) {
      float* position = positions + static_cast<size_t>(vertex) * stride;
      for (uint32_t axis = 0; axis < 3; ++axis) {
        position[axis] += factor * static_cast<float>(morph.GetKeptDelta(delta, axis));
      }
    }
    ++vertex;
    ++delta;
  };
  // Codes count groups of four vertices: a negative one skips, a positive one consumes deltas.
  // Codes 2, -3, 1 give deltas 0 to 7 to vertices 0 to 7, skip vertices 8 to 19, and give deltas 8
  // to 11 to vertices 20 to 23. Deltas left over then go to the vertices from 24 on.
  for (uint32_t i = 0; i < morph.m_runCodeCount; ++i) {
    const int32_t code = morph.GetRunCode(i);
    if (code < 0) {
      vertex += static_cast<uint32_t>(-code) * 4;
    } else {
      for (int32_t j = 0; j < code * 4; ++j) add();
    }
  }
  while (delta < morph.m_keptCount) add();
}

}  // namespace

void ApplyMorphToGeometry(const QXFaceGenDB::TRI::DiffMorph* diff, const QXFaceGenDB::TRI::StatMorph* stat,
                          FaceGenMorphTarget& target, float weight) {
  // A weight outside -1 to 1 is ignored, not clamped.
  if (weight < -1.0f || weight > 1.0f || target.m_positions == nullptr) return;
  if (diff != nullptr) {
    if (target.m_vertexCount < diff->m_vertexCount) {
      ReportWarning(WarningCategory::FaceGen, "Morph %s has %d vertices but the geometry has %d", diff->m_name.c_str(),
                    static_cast<int>(diff->m_vertexCount), static_cast<int>(target.m_vertexCount));
      return;
    }
    AddDiffMorph(*diff, target.m_positions, target.m_stride, target.m_vertexCount, weight);
  } else if (stat != nullptr) {
    if (target.m_base == nullptr || target.m_totalCount == 0) return;
    for (uint32_t i = 0; i < stat->m_vertexIndices.GetSize(); ++i) {
      const uint32_t vertex = stat->m_vertexIndices[i];
      // Summed in 64 bits so that a large first vertex cannot wrap round to a small index and pass
      // the range check.
      const uint64_t source = static_cast<uint64_t>(stat->m_firstVertex) + i;
      // Indices from the file outside either array are skipped.
      if (vertex >= target.m_vertexCount || vertex >= target.m_baseCount || source >= target.m_totalCount) continue;
      float* position = target.m_positions + static_cast<size_t>(vertex) * target.m_stride;
      for (uint32_t axis = 0; axis < 3; ++axis) {
        // The offset comes from the base alone, so earlier morphs on the displayed vertices do not
        // alter it. With base 2, source 6 and weight 0.5, each application adds 2.
        position[axis] += weight * (target.m_base[source * 3 + axis] - target.m_base[vertex * 3 + axis]);
      }
    }
  }
}

void ApplyMorphToBase(const QXFaceGenDB::TRI::DiffMorph* diff, const QXFaceGenDB::TRI::StatMorph* stat,
                      FaceGenMorphTarget& target, float weight) {
  if (target.m_base == nullptr) return;
  if (diff != nullptr) {
    if (target.m_baseCount < diff->m_vertexCount) {
      ReportWarning(WarningCategory::FaceGen, "Morph %s has %d vertices but the geometry has %d", diff->m_name.c_str(),
                    static_cast<int>(diff->m_vertexCount), static_cast<int>(target.m_baseCount));
      return;
    }
    if (weight < -1.0f || weight > 1.0f) return;
    AddDiffMorph(*diff, target.m_base, 3, target.m_baseCount, weight);
  } else if (stat != nullptr) {
    if (weight < -1.0f || weight > 1.0f) return;
    for (uint32_t i = 0; i < stat->m_vertexIndices.GetSize() && i < target.m_baseCount; ++i) {
      const uint32_t vertex = stat->m_vertexIndices[i];
      const uint64_t source = static_cast<uint64_t>(stat->m_firstVertex) + i;
      if (vertex >= target.m_baseCount || source >= target.m_totalCount) continue;
      for (uint32_t axis = 0; axis < 3; ++axis) {
        // Here the base is both read and written, so repeating a morph has a shrinking effect:
        // with base 2, source 6 and weight 0.5, the first pass gives 4 and the second 5.
        target.m_base[vertex * 3 + axis] += weight * (target.m_base[source * 3 + axis] - target.m_base[vertex * 3 + axis]);
      }
    }
  }
}

// Slots below kFirstStat index the difference morphs; from there on, kFirstStat + 2 means stat
// morph 2. True says only that the slot names an existing morph: a weight out of range or a
// missing base still returns true with nothing changed.
bool QXFaceGenMorphData::ApplySlot(uint8_t slot, FaceGenMorphTarget& target, float weight, bool toBase) const {
  const QXFaceGenDB::TRI::DiffMorph* diff = nullptr;
  const QXFaceGenDB::TRI::StatMorph* stat = nullptr;
  if (slot < kFirstStat) {
    if (slot >= m_arrays.m_diffMorphs.GetSize()) return false;
    diff = &m_arrays.m_diffMorphs[slot];
  } else if (slot != kNoMorph) {
    if (static_cast<uint32_t>(slot - kFirstStat) >= m_arrays.m_statMorphs.GetSize()) return false;
    stat = &m_arrays.m_statMorphs[slot - kFirstStat];
  } else {
    return false;
  }
  if (toBase) {
    ApplyMorphToBase(diff, stat, target, weight);
  } else {
    ApplyMorphToGeometry(diff, stat, target, weight);
  }
  return true;
}
