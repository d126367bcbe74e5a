#pragma once
// QXFaceGenMorphData: the morphs of one TRI file sorted for use. The head
// kind maps the expression, modifier, phoneme and custom slots to morphs by
// name and keeps the other morphs (race and customisation morphs) in a list
// found by name; the hair kind only knows whether it has a differential
// morph. The data belongs to its TriData and is destroyed with it.
//
// Morphs bend a FaceGenMorphTarget: the displayed positions (any stride) and
// the base shape (the geometry's own positions at the time of the copy,
// followed by the TRI's statistical target vertices). Every index a morph
// brings from the file is checked against both arrays.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiRTTI.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"

class QXFixedString;

struct FaceGenMorphTarget {
  float* m_positions = nullptr;  // displayed vertices, x y z at m_stride floats apart
  uint32_t m_stride = 3;
  uint32_t m_vertexCount = 0;
  float* m_base = nullptr;  // base shape, three floats per vertex
  uint32_t m_baseCount = 0;   // the geometry's own vertices at the front of m_base
  uint32_t m_totalCount = 0;  // base vertices plus statistical target vertices
};

// Applies one morph with weight (-1..1) to the displayed vertices, or to the base shape.
void ApplyMorphToGeometry(const QXFaceGenDB::TRI::DiffMorph* diff, const QXFaceGenDB::TRI::StatMorph* stat,
                          FaceGenMorphTarget& target, float weight);
void ApplyMorphToBase(const QXFaceGenDB::TRI::DiffMorph* diff, const QXFaceGenDB::TRI::StatMorph* stat,
                      FaceGenMorphTarget& target, float weight);

class QXFaceGenMorphData {
 public:
  static constexpr uint8_t kNoMorph = 255;
  static constexpr uint8_t kFirstStat = 176;
  static constexpr uint32_t kMaxDiffMorphs = 176;
  static constexpr uint32_t kMaxStatMorphs = 79;

  explicit QXFaceGenMorphData(const QXFaceGenDB::TRI::Arrays& arrays) : m_arrays(arrays) {}
  virtual ~QXFaceGenMorphData() = default;
  QXFaceGenMorphData(const QXFaceGenMorphData&) = delete;
  QXFaceGenMorphData& operator=(const QXFaceGenMorphData&) = delete;

  // The run-time type record (no base): head and hair data derive theirs from it.
  static const NiRTTI ms_RTTI;
  virtual const NiRTTI* GetRTTI() const { return &ms_RTTI; }
  virtual bool IsHead() const { return false; }

 protected:
  // Applies the morph of a slot byte; false for kNoMorph.
  bool ApplySlot(uint8_t slot, FaceGenMorphTarget& target, float weight, bool toBase) const;

  const QXFaceGenDB::TRI::Arrays& m_arrays;
};
