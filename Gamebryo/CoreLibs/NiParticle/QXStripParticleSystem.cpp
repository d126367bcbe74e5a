/*
 * Rebuilds the trail geometry from the particles' strips on each draw and hands it to the device
 * straight from memory, so no vertex or index buffer is kept between draws. DrawImmediate checks
 * the renderer's state, lets BuildStripVertices fill a local StripVertices, and picks the vertex
 * declaration by the stride the builder chose. That stride, the declaration and the order of the
 * pushes in the vertex loop describe one layout and have to change together.
 */
#include "Gamebryo/CoreLibs/NiParticle/QXStripParticleSystem.h"

#include <algorithm>
#include <cstring>

#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/Memory/MemoryContextTracker.h"

namespace {

constexpr int kMemoryContextParticles = 63;
// Indices are 16 bits wide; with at most 65535 vertices the highest index is 65534.
constexpr uint32_t kMaxVertices = 0xFFFF;

uint32_t PackColor(const NiColorA& color) {
  auto channel = [](float value) {
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return channel(color.a) << 24 | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

void AppendPoint(std::vector<float>& data, const NiPoint3& point) {
  data.push_back(point.x);
  data.push_back(point.y);
  data.push_back(point.z);
}

// Joins a new run of strip indices to the ones before it with two
// degenerate indices (the last of the old run and the first of the new).
void JoinRun(std::vector<uint16_t>& indices, uint16_t first) {
  // The first run has nothing before it to be joined to.
  if (indices.empty()) return;
  const uint16_t last = indices.back();
  indices.push_back(last);
  indices.push_back(first);
}

}  // namespace

const NiRTTI QXStripParticleSystem::ms_RTTI("QXStripParticleSystem", &NiParticleSystem::ms_RTTI);

NiObject* QXStripParticleSystem::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
  return new QXStripParticleSystem;
}

void QXStripParticleSystem::BuildStripVertices(QXStripPSysData* data, StripVertices& out) {
  out.m_kData.clear();
  out.m_kIndices.clear();
  out.m_uiVertexCount = 0;
  // Null data gives empty arrays and leaves the stride as it was.
  if (data == nullptr) return;
  const uint8_t* subTextures = data->GetSubTextureIndices();
  // Position, frame vector, colour, u and v make nine floats, or 36 bytes; the sub-texture value
  // is a tenth.
  out.m_uiStride = subTextures ? 40 : 36;
  for (uint16_t particle = 0; particle < data->GetNumParticles(); ++particle) {
    const QXStripPSysData::StripRecord* strip = data->GetStrip(particle);
    // A strip needs two points to have any length. A negative tail would also make the ring index
    // below negative.
    if (!strip || strip->m_iCount < 2 || strip->m_iTail < 0) continue;
    const uint32_t vertices = static_cast<uint32_t>(strip->m_iCount) * 4;
    // The first strip that does not fit ends the loop, so shorter strips after it are not tried.
    if (out.m_uiVertexCount + vertices > kMaxVertices) break;
    const uint32_t base = out.m_uiVertexCount;
    const float step = data->GetInverseLongestSpan(particle);
    for (int32_t n = 0; n < strip->m_iCount; ++n) {
      // Points are stored in a ring and read from the tail on: with capacity 8 and tail 6, n = 3
      // reads slot 1.
      const int32_t ring = (strip->m_iTail + n) % strip->m_iCapacity;
      const NiPoint3* corners = data->GetSegmentCorners(particle, ring);
      const NiPoint3* frame = data->GetSegmentFrame(particle, ring);
      const uint32_t color = PackColor(data->GetSegmentColor(particle, ring));
      float colorBits = 0.0f;
      // The colour's bits travel in a float slot so that one float array can hold the whole
      // vertex; the value must not be used as a number.
      std::memcpy(&colorBits, &color, sizeof(colorBits));
      const float u = static_cast<float>(n) * step;
      for (int c = 0; c < 4; ++c) {
        AppendPoint(out.m_kData, corners[c]);
        // Corners 0 and 1 share one vector and corners 2 and 3 the other, so it is constant across
        // each ribbon's width.
        AppendPoint(out.m_kData, c < 2 ? frame[1] : frame[2]);
        out.m_kData.push_back(colorBits);
        out.m_kData.push_back(u);
        out.m_kData.push_back((c & 1) ? 1.0f : 0.0f);
        if (subTextures) out.m_kData.push_back(static_cast<float>(subTextures[particle]));
      }
    }
    // Two ribbons: corners 0 and 1 of every point, then corners 2 and 3.
    for (int ribbon = 0; ribbon < 2; ++ribbon) {
      // A strip of two points from base 0 gives 0 1 4 5, the join 5 2, then 2 3 6 7. Runs and
      // joins both have even length, so each run starts at an even place and keeps its winding.
      JoinRun(out.m_kIndices, static_cast<uint16_t>(base + ribbon * 2));
      for (int32_t n = 0; n < strip->m_iCount; ++n) {
        const uint32_t point = base + static_cast<uint32_t>(n) * 4 + static_cast<uint32_t>(ribbon) * 2;
        out.m_kIndices.push_back(static_cast<uint16_t>(point));
        out.m_kIndices.push_back(static_cast<uint16_t>(point + 1));
      }
    }
    out.m_uiVertexCount += vertices;
  }
}

void QXStripParticleSystem::DrawImmediate(NiDX9Renderer* renderer) {
  if (renderer == nullptr) return;
  const uint32_t mode = renderer->GetImmediateDrawMode();
  if ((mode != 1 && mode != 2) || !renderer->GetDrawEnabled()) return;
  // Model data of another type casts to null and draws nothing.
  auto* data = NiDynamicCast<QXStripPSysData>(GetModelData());
  IDirect3DDevice9* device = renderer->GetD3DDevice();
  if (data == nullptr || device == nullptr) return;
  StripVertices strips;
  BuildStripVertices(data, strips);
  // Besides making no triangle, fewer than two indices would wrap the unsigned size() - 2 below.
  if (strips.m_kIndices.size() < 3) return;
  IDirect3DVertexDeclaration9* declaration = renderer->GetStripDeclaration(strips.m_uiStride == 40);
  if (declaration == nullptr) return;
  device->SetVertexDeclaration(declaration);
  // A strip of n indices counts as n - 2 primitives, the degenerate ones included. The device
  // reads the arrays during the call, so they may be freed on return; it also unsets stream 0 and
  // the index buffer.
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, strips.m_uiVertexCount,
                                 static_cast<UINT>(strips.m_kIndices.size() - 2), strips.m_kIndices.data(),
                                 D3DFMT_INDEX16, strips.m_kData.data(), strips.m_uiStride);
}

void QXStripParticleSystem::GetViewerStrings(NiViewerStringsArray* strings) {
  NiParticleSystem::GetViewerStrings(strings);
  if (strings) strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
}

NiObject* QXStripParticleSystem::CreateClone(NiCloningProcess& process) {
  QXStripParticleSystem* clone = nullptr;
  {
    // The inner scope ends the tracker before CopyMembers runs, so it covers just the clone's own
    // allocation.
    MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
    clone = new QXStripParticleSystem;
  }
  CopyMembers(clone, process);
  return clone;
}
