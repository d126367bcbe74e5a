#pragma once
// QXFaceGenBaseMorphExtraData ("FOD"): a face geometry's private base shape.
// The first base-count vertices are the geometry's own positions when it was
// copied from its model; after them come the statistical target vertices of
// the model's TRI. Morphs to the base bend it; the displayed vertices are reset
// from it. Not cloned: every copy of a model builds its own.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"

class NiGeometry;

class QXFaceGenBaseMorphExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // The geometry's positions, then the TRI's statistical target vertices (none without a TRI).
  QXFaceGenBaseMorphExtraData(const NiGeometry* geometry, const QXFaceGenDB::TRI::TriData* tri);

  bool IsCloneable() const override { return false; }

  float* GetVertices() { return m_vertices.empty() ? nullptr : m_vertices.data(); }
  uint32_t GetTotalCount() const { return m_totalCount; }
  uint32_t GetBaseCount() const { return m_baseCount; }

  static QXFaceGenBaseMorphExtraData* Find(const NiGeometry* geometry);

 private:
  std::vector<float> m_vertices;  // three floats per vertex
  uint32_t m_totalCount = 0;
  uint32_t m_baseCount = 0;
};
