#pragma once
// QXStripParticleSystem: a particle system whose particles draw as trails
// (the strips of its QXStripPSysData). Drawn immediately: while the renderer
// is in immediate draw mode 1 or 2 with its draw switch on, every strip of
// two points or more becomes two crossed ribbons (four vertices per point),
// all joined into one indexed triangle strip and drawn in one call.
#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiParticleSystem.h"

class QXStripPSysData;

class QXStripParticleSystem : public NiParticleSystem {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXStripParticleSystem() = default;

  // A trail vertex: 36 bytes, or 40 with the particle's sub-texture value.
  struct StripVertices {
    std::vector<float> m_kData;  // stride / 4 floats per vertex
    std::vector<uint16_t> m_kIndices;
    uint32_t m_uiStride = 36;
    uint32_t m_uiVertexCount = 0;
  };
  // The vertices and strip indices of every strip of data with at least two
  // points (strips that would pass 65,535 vertices are left out).
  static void BuildStripVertices(QXStripPSysData* data, StripVertices& out);

  void DrawImmediate(NiDX9Renderer* renderer) override;

  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
};
