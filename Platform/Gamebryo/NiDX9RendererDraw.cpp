// The renderer's frames, render-state cache, per-geometry declarations and draws.

#include "Platform/Gamebryo/NiDX9Renderer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/IDirect3DIndexBuffer9.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLinesData.h"
#include "Platform/Gamebryo/NiScreenElements.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiTriStripsData.h"

namespace {

// IEEE half of a float (rounded toward zero; no denormals).
uint16_t HalfOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  // Moves the sign from bit 31 to bit 15. Worked through for -2.5 (0xC0200000): sign 0x8000,
  // exponent 128 - 127 + 15 = 16, top mantissa bits 0x100, so the result is 0xC100.
  const uint32_t sign = (bits >> 16) & 0x8000u;
  const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127 + 15;
  // Magnitudes below 2^-14 have no normal half form and become a zero that keeps its sign.
  if (exponent <= 0) return static_cast<uint16_t>(sign);
  // Magnitudes from 65536 up become infinity. NaN also lands here, since its exponent field is
  // 255, and loses its mantissa.
  if (exponent >= 31) return static_cast<uint16_t>(sign | 0x7C00u);
  return static_cast<uint16_t>(sign | (static_cast<uint32_t>(exponent) << 10) | ((bits >> 13) & 0x3FFu));
}

// Writes count floats of source (missing: zeros, w = 1) as an element of type at out.
void PutElement(uint8_t* out, BYTE type, const float* source, uint32_t count) {
  // Components the source lacks keep these defaults, so a two-float uv written to a FLOAT4 element
  // becomes (u, v, 0, 1). With a null source, count has no effect.
  float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (uint32_t i = 0; i < count && i < 4 && source != nullptr; ++i) values[i] = source[i];
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
      // The type's size decides how many of the four values are copied; a FLOAT2 takes the first
      // two.
      std::memcpy(out, values, IDirect3DVertexDeclaration9::GetTypeSize(type));
      break;
    case D3DDECLTYPE_FLOAT16_2:
    case D3DDECLTYPE_FLOAT16_4:
      for (uint32_t i = 0; i < (type == D3DDECLTYPE_FLOAT16_2 ? 2u : 4u); ++i) {
        const uint16_t half = HalfOf(values[i]);
        // Copied through memcpy because an element's offset in the vertex need not be aligned for
        // a uint16_t.
        std::memcpy(out + 2 * i, &half, 2);
      }
      break;
    case D3DDECLTYPE_D3DCOLOR: {
      // Bytes B, G, R, A.
      auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
      // The values come in as red, green, blue, alpha, so red and blue change places. Opaque
      // orange (1, 0.5, 0, 1) is stored as 0, 128, 255, 255; the added 0.5 rounds 127.5 up to 128.
      const uint8_t bgra[4] = {byte(values[2]), byte(values[1]), byte(values[0]), byte(values[3])};
      std::memcpy(out, bgra, 4);
      break;
    }
    default:
      // Types without a conversion here are zeroed, whatever the source holds.
      std::memset(out, 0, IDirect3DVertexDeclaration9::GetTypeSize(type));
      break;
  }
}

// Texture coordinates past the data's own sets come from its additional
// streams in order (coordinate sets + n is stream n): up to four float
// components of vertex into out; how many (0 without such a stream, or for
// one that is not float data or is short).
uint32_t ExtraStreamFloats(const NiGeometryData* data, uint32_t stream, uint32_t vertex, float out[4]) {
  const NiAdditionalGeometryData* additional = data->GetAdditionalGeometryData();
  const NiAdditionalGeometryData::DataStream* found = additional != nullptr ? additional->GetStream(stream) : nullptr;
  if (found == nullptr || found->m_uiUnitSize != sizeof(float) || found->m_uiStride == 0) return 0;
  const size_t at = size_t(vertex) * found->m_uiStride;
  // A stride of 12 yields three floats; a stride of 20 would yield five and is capped at the four
  // that out can hold.
  const uint32_t count = std::min<uint32_t>(found->m_uiStride / sizeof(float), 4);
  // The last byte read must lie inside the stream. With a stride of 12, vertex 9 starts at byte
  // 108 and needs 120 bytes; a shorter stream counts as absent for that vertex.
  if (at + size_t(count) * sizeof(float) > found->m_kData.size()) return 0;
  std::memcpy(out, found->m_kData.data() + at, count * sizeof(float));
  return count;
}

// The geometry's vertices laid out as declaration reads stream 0; false when
// the declaration reads positions alone (three floats at offset 0).
bool PackVertices(const NiGeometryData* data, const IDirect3DVertexDeclaration9* declaration,
                  std::vector<uint8_t>& out, uint32_t& stride) {
  // Callers treat this like the positions-alone case and draw the raw positions. stride is left as
  // the caller set it, so callers give it the position size themselves where they need it.
  if (declaration == nullptr) return false;
  const std::vector<D3DVERTEXELEMENT9>& elements = declaration->GetElements();
  stride = 0;
  // The stride is the furthest end of a stream 0 element: a FLOAT3 at 0 and a FLOAT2 at 12 give
  // 20. Elements of other streams do not widen it.
  for (const D3DVERTEXELEMENT9& element : elements)
    if (element.Stream == 0)
      stride = std::max<uint32_t>(stride, element.Offset + IDirect3DVertexDeclaration9::GetTypeSize(element.Type));
  if (elements.size() == 1 && elements[0].Usage == D3DDECLUSAGE_POSITION && elements[0].Type == D3DDECLTYPE_FLOAT3 &&
      elements[0].Offset == 0 && stride == sizeof(NiPoint3))
    return false;
  const uint32_t vertices = data->GetVertexCount();
  // Zero-filled so that gaps between elements hold defined bytes.
  out.assign(size_t(vertices) * stride, 0);
  // Filled one element at a time across the vertices. A usage the data cannot serve leaves source
  // null, and PutElement then writes its defaults; blend weights and indices end up so and are
  // overwritten later by DrawSkinPartition.
  for (const D3DVERTEXELEMENT9& element : elements) {
    if (element.Stream != 0) continue;
    for (uint32_t v = 0; v < vertices; ++v) {
      uint8_t* at = out.data() + size_t(v) * stride + element.Offset;
      const float* source = nullptr;
      uint32_t count = 0;
      float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
      float extra[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      switch (element.Usage) {
        case D3DDECLUSAGE_POSITION:
          source = &data->GetVertices()[v].x;
          count = 3;
          break;
        case D3DDECLUSAGE_NORMAL:
          if (data->GetNormals() != nullptr) source = &data->GetNormals()[v].x, count = 3;
          break;
        case D3DDECLUSAGE_COLOR:
          // Data without colours reads as opaque white, so a shader that multiplies by the vertex
          // colour leaves its result unchanged.
          source = data->GetColors() != nullptr ? &data->GetColors()[v].r : white;
          count = 4;
          break;
        case D3DDECLUSAGE_TEXCOORD:
          if (element.UsageIndex < data->GetTextureSets() && data->GetTextureSet(element.UsageIndex) != nullptr) {
            source = &data->GetTextureSet(element.UsageIndex)[v].x, count = 2;
          } else {
            // Numbering goes on past the data's own sets: with two sets, usage index 3 reads
            // additional stream 1.
            count = ExtraStreamFloats(data, element.UsageIndex - data->GetTextureSets(), v, extra);
            if (count > 0) source = extra;
          }
          break;
        case D3DDECLUSAGE_TANGENT:
          if (data->GetTangents() != nullptr) source = &data->GetTangents()[v].x, count = 3;
          break;
        case D3DDECLUSAGE_BINORMAL:
          if (data->GetBitangents() != nullptr) source = &data->GetBitangents()[v].x, count = 3;
          break;
        default:
          break;
      }
      PutElement(at, element.Type, source, count);
    }
  }
  return true;
}

// Guards the table behind Packers(), which must be touched with this lock held.
std::mutex s_packerLock;
std::unordered_map<uint32_t, NiDX9Renderer::VertexPacker>& Packers() {
  // Built on the first call, so a registration made during static initialisation of another file
  // finds a constructed table.
  static std::unordered_map<uint32_t, NiDX9Renderer::VertexPacker> s_packers;
  return s_packers;
}
}  // namespace

void NiDX9Renderer::RegisterVertexPacker(uint32_t dataType, VertexPacker packer) {
  std::lock_guard<std::mutex> guard(s_packerLock);
  if (packer == nullptr) {
    Packers().erase(dataType);
  } else {
    Packers()[dataType] = packer;
  }
}

NiDX9Renderer::VertexPacker NiDX9Renderer::GetVertexPacker(uint32_t dataType) {
  std::lock_guard<std::mutex> guard(s_packerLock);
  auto found = Packers().find(dataType);
  // The function pointer is copied out under the lock, so the caller can use it after another
  // thread has replaced the entry.
  return found != Packers().end() ? found->second : nullptr;
}

void NiDX9RenderState::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  // The range test comes first because state indexes both arrays. A set refused by a hold is not
  // remembered: releasing the state later does not apply it.
  if (state >= kD3DRenderStateCount || m_abLocked[state] || m_kCache.m_renderStates[state] == value) return;
  m_kCache.m_renderStates[state] = value;
  if (m_pkDevice != nullptr) m_pkDevice->SetRenderState(state, value);
  ++m_uiDeviceSets;
}

uint32_t NiDX9RenderState::GetRenderState(D3DRENDERSTATETYPE state) const {
  return state < kD3DRenderStateCount ? m_kCache.m_renderStates[state] : 0;
}

void NiDX9RenderState::LockRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  if (state >= kD3DRenderStateCount) return;
  // The hold is lifted for a moment because SetRenderState ignores held states; without this,
  // locking an already held state could not change its value.
  m_abLocked[state] = false;
  SetRenderState(state, value);
  m_abLocked[state] = true;
}

void NiDX9RenderState::ReleaseRenderState(D3DRENDERSTATETYPE state) {
  // The held value stays in force; no earlier value is restored. Holds do not nest, so one release
  // ends the hold however often the state was locked.
  if (state < kD3DRenderStateCount) m_abLocked[state] = false;
}

bool NiDX9RenderState::IsRenderStateLocked(D3DRENDERSTATETYPE state) const {
  return state < kD3DRenderStateCount && m_abLocked[state];
}

void NiDX9RenderState::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
  const int index = D3D9RenderState::SamplerIndex(sampler);
  // Sampler state types start at 1 in Direct3D, so 0 is refused along with types past the table. A
  // negative index marks a sampler number without a row in the cache. Holds do not apply to
  // sampler states.
  if (index < 0 || type == 0 || type >= kD3DSamplerStateCount) return;
  if (m_kCache.m_samplerStates[index][type] == value) return;
  m_kCache.m_samplerStates[index][type] = value;
  if (m_pkDevice != nullptr) m_pkDevice->SetSamplerState(sampler, type, value);
  ++m_uiDeviceSets;
}

uint32_t NiDX9RenderState::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type) const {
  const int index = D3D9RenderState::SamplerIndex(sampler);
  if (index < 0 || type == 0 || type >= kD3DSamplerStateCount) return 0;
  return m_kCache.m_samplerStates[index][type];
}

void NiDX9RenderState::SetCullMode(uint32_t mode) {
  static constexpr uint32_t kCullTable[4] = {D3DCULL_CCW, D3DCULL_CW, D3DCULL_CCW, D3DCULL_NONE};
  // Mode 2 culls like mode 0, and the mask keeps larger modes inside the table: 5 acts as 1. Going
  // through SetRenderState means a held cull state stays as it is.
  SetRenderState(D3DRS_CULLMODE, kCullTable[mode & 3]);
}

void NiDX9RenderState::Refresh() {
  // State set straight on the device or changed by a reset bypasses the cache, and a stale entry
  // would make SetRenderState skip a set that is needed. Copying the device's record brings the
  // two back together.
  if (m_pkDevice != nullptr) m_kCache = m_pkDevice->GetRenderStateRecord();
  for (bool& locked : m_abLocked) locked = false;
}

bool NiDX9Renderer::BeginFrame() {
  if (m_bInFrame || m_pkD3DDevice == nullptr) return false;
  if (FAILED(m_pkD3DDevice->BeginScene())) return false;
  // Set once the scene has begun, so after a refused BeginScene the renderer is not in a frame and
  // EndFrame returns false.
  m_bInFrame = true;
  // Queued textures get their device data here, ahead of the frame's draws. The number made is not
  // needed, and a texture that fails does not stop the frame.
  PerformPrecache();
  m_pkD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, m_uiBackgroundColor, 1.0f,
                       0);
  return true;
}

bool NiDX9Renderer::EndFrame() {
  if (!m_bInFrame) return false;
  m_bInFrame = false;
  // The device needs no null test here: BeginFrame raises the flag only when there is one.
  m_pkD3DDevice->EndScene();
  ++m_uiFrameID;
  return true;
}

void NiDX9Renderer::SetGeometryDeclaration(NiGeometry* geometry, IDirect3DVertexDeclaration9* declaration,
                                           uint32_t usage, uint32_t streams) {
  if (geometry == nullptr) return;
  // The replaced declaration is released after the table's lock: releasing
  // the last count takes the device's context, which a frame holds while it
  // reads the table.
  IDirect3DVertexDeclaration9* replaced = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_kDeclarationLock);
    // The key is the bare address and the table does not keep the geometry alive, so its entry
    // should be removed with a null declaration before the address can be reused.
    auto found = m_kDeclarations.find(geometry);
    if (found != m_kDeclarations.end()) {
      replaced = found->second.m_pkDeclaration;
      if (declaration == nullptr) m_kDeclarations.erase(found);
    }
    if (declaration != nullptr) {
      // The new count is taken before the old one is given back. Recording the same declaration
      // again therefore never drops it to zero in between.
      declaration->AddRef();
      m_kDeclarations[geometry] = GeometryDeclaration{declaration, usage, streams};
    }
  }
  if (replaced != nullptr) replaced->Release();
}

IDirect3DVertexDeclaration9* NiDX9Renderer::GetGeometryDeclaration(const NiGeometry* geometry) const {
  std::lock_guard<std::mutex> guard(m_kDeclarationLock);
  auto found = m_kDeclarations.find(geometry);
  // Returned without an added count: the pointer is good only while the table entry or another
  // holder keeps the declaration.
  return found != m_kDeclarations.end() ? found->second.m_pkDeclaration : nullptr;
}

void NiDX9Renderer::PrepareDeclaration(NiGeometry* geometry, IDirect3DVertexDeclaration9* declaration) {
  if (m_pkD3DDevice == nullptr) return;
  if (declaration == nullptr) declaration = GetGeometryDeclaration(geometry);
  // When neither the caller nor the table has a declaration, the one already bound on the device
  // stays.
  if (declaration != nullptr) m_pkD3DDevice->SetVertexDeclaration(declaration);
}

// The all-ones count stands for every triangle from the first one on; the ranged overload resolves
// it.
bool NiDX9Renderer::DrawGeometry(NiGeometry* geometry) { return DrawGeometry(geometry, 0, 0xFFFFFFFFu); }

bool NiDX9Renderer::DrawGeometry(NiGeometry* geometry, uint32_t firstTriangle, uint32_t triangleCount) {
  if (m_pkD3DDevice == nullptr || geometry == nullptr) return false;
  NiGeometryData* data = geometry->GetModelData();
  if (data == nullptr || data->GetVertices() == nullptr) return false;
  // Line data is drawn whole; the triangle range does not apply to it.
  if (auto* lines = NiDynamicCast<NiLinesData>(data)) return DrawLines(*lines);
  std::vector<uint16_t> strips;
  const uint16_t* list = nullptr;
  uint32_t triangles = 0;
  if (auto* shape = NiDynamicCast<NiTriShapeData>(data)) {
    list = shape->GetTriList();
    triangles = shape->GetTriListLength() / 3;
  } else if (auto* stripsData = NiDynamicCast<NiTriStripsData>(data)) {
    // Strips as a list, every second triangle's winding flipped.
    const uint16_t* lengths = stripsData->GetStripLengths();
    const uint16_t* indices = stripsData->GetStripLists();
    // Start of the current strip in the shared index array. It advances by the strip's full length
    // even when that is under 3 and yields no triangle.
    uint32_t offset = 0;
    for (uint16_t s = 0; s < stripsData->GetStripCount() && lengths && indices; ++s) {
      for (uint32_t i = 2; i < lengths[s]; ++i) {
        const uint16_t a = indices[offset + i - 2], b = indices[offset + i - 1], c = indices[offset + i];
        // The strip 5, 6, 7, 8 becomes (5, 6, 7) and then (7, 6, 8), so both face the same way.
        // Triangles with repeated indices are kept and count towards the triangle range.
        if ((i & 1) == 0) strips.insert(strips.end(), {a, b, c});
        else strips.insert(strips.end(), {b, a, c});
      }
      offset += lengths[s];
    }
    // list points into the local vector, which must stay unchanged until the draw below is done.
    list = strips.empty() ? nullptr : strips.data();
    triangles = static_cast<uint32_t>(strips.size() / 3);
  }
  // Tested before the subtraction below, which would wrap otherwise. A first triangle equal to the
  // count passes and draws nothing.
  if (list == nullptr || firstTriangle > triangles) return false;
  // With 10 triangles and a first one of 4, six remain: a count of 7 is refused, while the
  // all-ones count becomes 6.
  if (triangleCount > triangles - firstTriangle) {
    if (triangleCount != 0xFFFFFFFFu) return false;
    triangleCount = triangles - firstTriangle;
  }
  if (triangleCount == 0) return true;
  // A declaration already bound wins over the geometry's recorded one, which is just the fallback.
  if (m_pkD3DDevice->GetStreamState().m_declaration == nullptr) PrepareDeclaration(geometry, nullptr);
  // Screen elements go as position and first texture set interleaved (the
  // full-screen passes' declaration: three floats, then two).
  if (NiDynamicCast<NiScreenElementsData>(data) != nullptr && data->GetTextureSets() > 0) {
    // This path does not consult the bound declaration, so that declaration must read the position
    // at byte 0 and the uv at byte 12 of a 20-byte vertex.
    const NiPoint3* positions = data->GetVertices();
    const NiPoint2* uvs = data->GetTextureSet(0);
    std::vector<float> interleaved;
    interleaved.reserve(size_t(data->GetVertexCount()) * 5);
    for (uint16_t v = 0; v < data->GetVertexCount(); ++v)
      interleaved.insert(interleaved.end(), {positions[v].x, positions[v].y, positions[v].z, uvs[v].x, uvs[v].y});
    return DrawTriangles(list + 3 * firstTriangle, triangleCount, interleaved.data(), data->GetVertexCount(),
                         5 * sizeof(float));
  }
  return DrawVertexData(data, list + 3 * firstTriangle, triangleCount);
}

bool NiDX9Renderer::DrawGeometryList(NiGeometry* geometry, const uint16_t* indices, uint32_t triangleCount) {
  if (m_pkD3DDevice == nullptr || geometry == nullptr || indices == nullptr) return false;
  NiGeometryData* data = geometry->GetModelData();
  if (data == nullptr || data->GetVertices() == nullptr) return false;
  // Every index must lie inside the vertices.
  for (uint32_t i = 0; i < 3 * triangleCount; ++i)
    if (indices[i] >= data->GetVertexCount()) return false;
  if (triangleCount == 0) return true;
  // As in DrawGeometry, the recorded declaration serves only when none is bound.
  if (m_pkD3DDevice->GetStreamState().m_declaration == nullptr) PrepareDeclaration(geometry, nullptr);
  return DrawVertexData(data, indices, triangleCount);
}

bool NiDX9Renderer::DrawVertexData(NiGeometryData* data, const uint16_t* indices, uint32_t triangleCount) {
  // Additional streams count no changes of their own: their data is laid out afresh for every draw.
  IDirect3DVertexDeclaration9* declaration = m_pkD3DDevice->GetStreamState().m_declaration;
  // Kept lay-outs are matched by the data's revision, which would miss a change in an additional
  // stream. Such data, and draws without a declaration, take the path below.
  if (declaration != nullptr && data->GetAdditionalGeometryData() == nullptr)
    return DrawKeptVertices(*data, declaration, indices, triangleCount);
  // The declaration's layout of the vertex data (positions alone go as they are).
  std::vector<uint8_t> packed;
  uint32_t stride = 0;
  if (PackVertices(data, declaration, packed, stride))
    return DrawTriangles(indices, triangleCount, packed.data(), data->GetVertexCount(), stride);
  return DrawTriangles(indices, triangleCount, data->GetVertices(), data->GetVertexCount(), sizeof(NiPoint3));
}

bool NiDX9Renderer::DrawKeptVertices(const NiGeometryData& data, IDirect3DVertexDeclaration9* declaration,
                                     const uint16_t* indices, uint32_t triangleCount) {
  // Lay-outs not drawn for this many draws are let go (the device's GL buffers likewise).
  constexpr uint64_t kSweepDraws = 1u << 16;
  // Read once, so the bytes laid out below and the revision handed to the device with them carry
  // the same number.
  const uint32_t revision = data.GetRevisionID();
  const std::vector<D3DVERTEXELEMENT9>& elements = declaration->GetElements();
  const auto* elementBytes = reinterpret_cast<const uint8_t*>(elements.data());
  const size_t elementSize = elements.size() * sizeof(D3DVERTEXELEMENT9);
  // The table is held only while the entry is found or laid out, never over
  // the device's draw (which takes the GL context's lock: the frame holds
  // that lock while it draws, so holding this one over the draw inverts them).
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  uint32_t stride = uint32_t(sizeof(NiPoint3));
  {
    std::lock_guard<std::mutex> guard(m_kKeptLock);
    // The count goes up before use, so the first draw is number 1 and 0 can mark an entry not yet
    // laid out. A sweep runs at each multiple of 65536: an entry last drawn at draw 10 survives
    // the first sweep at an age of 65526 and goes at the second.
    if (++m_uiKeptDraws % kSweepDraws == 0) {
      for (auto it = m_kKeptVertices.begin(); it != m_kKeptVertices.end();)
        it = m_uiKeptDraws - it->second.m_uiLastDraw >= kSweepDraws ? m_kKeptVertices.erase(it) : std::next(it);
    }
    // Creates an empty entry on the first draw of this data with this declaration. The reference
    // is good while the lock is held.
    KeptVertices& kept = m_kKeptVertices[{data.GetSerial(), declaration}];
    // A declaration made later at a freed one's address may lay the vertices out otherwise.
    const bool current = kept.m_uiLastDraw != 0 && kept.m_uiRevision == revision &&
                         kept.m_kElements.size() == elementSize &&
                         std::memcmp(kept.m_kElements.data(), elementBytes, elementSize) == 0;
    if (!current) {
      // Laid out into a new buffer, since another draw may still be reading the old one outside
      // the lock.
      auto packed = std::make_shared<std::vector<uint8_t>>();
      kept.m_bPacked = PackVertices(&data, declaration, *packed, kept.m_uiStride);
      kept.m_spBytes = kept.m_bPacked ? std::move(packed) : nullptr;
      kept.m_kElements.assign(elementBytes, elementBytes + elementSize);
      kept.m_uiRevision = revision;
    }
    kept.m_uiLastDraw = m_uiKeptDraws;
    if (kept.m_bPacked) {
      // This shared copy keeps the bytes alive after the lock is released, even if another thread
      // replaces or sweeps the entry.
      bytes = kept.m_spBytes;
      stride = kept.m_uiStride;
    }
  }
  // No bytes means positions alone: the data's own array is drawn with the 12-byte stride set at
  // the start.
  const void* vertices = bytes != nullptr ? static_cast<const void*>(bytes->data()) : data.GetVertices();
  if (indices == nullptr || vertices == nullptr) return false;
  const HRESULT hr =
      m_pkD3DDevice->DrawIndexedPrimitiveUPKept(D3DPT_TRIANGLELIST, 0, data.GetVertexCount(), triangleCount, indices,
                                                D3DFMT_INDEX16, vertices, stride, data.GetSerial(), revision);
  return SUCCEEDED(hr);
}

bool NiDX9Renderer::DrawLines(NiLinesData& data) {
  // A set connect flag joins vertex i to the next one (the last to the first).
  const uint8_t* flags = data.GetFlags();
  const uint32_t count = data.GetVertexCount();
  std::vector<uint16_t> segments;
  for (uint32_t i = 0; flags != nullptr && i < count; ++i) {
    if (flags[i] == 0) continue;
    segments.push_back(static_cast<uint16_t>(i));
    // With four vertices and flags 1, 1, 0, 1 the pairs are (0, 1), (1, 2) and (3, 0).
    segments.push_back(static_cast<uint16_t>(i + 1 < count ? i + 1 : 0));
  }
  // Nothing connected, or no flags, counts as a successful draw of nothing.
  if (segments.empty()) return true;
  std::vector<uint8_t> packed;
  uint32_t stride = sizeof(NiPoint3);
  const void* vertices = data.GetVertices();
  // When PackVertices refuses, stride still holds the position size, which fits the raw positions
  // chosen above.
  if (PackVertices(&data, m_pkD3DDevice->GetStreamState().m_declaration, packed, stride)) vertices = packed.data();
  const HRESULT hr =
      m_pkD3DDevice->DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, count, static_cast<UINT>(segments.size() / 2),
                                            segments.data(), D3DFMT_INDEX16, vertices, stride);
  return SUCCEEDED(hr);
}

bool NiDX9Renderer::DrawTriangles(const uint16_t* indices, uint32_t triangleCount, const void* vertices,
                                  uint32_t vertexCount, uint32_t stride) {
  if (m_pkD3DDevice == nullptr || indices == nullptr || vertices == nullptr) return false;
  if (triangleCount == 0) return true;
  // The UP form takes vertices and indices from the caller's memory during the call, which is why
  // callers can pass local vectors.
  const HRESULT hr = m_pkD3DDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount, triangleCount, indices,
                                                           D3DFMT_INDEX16, vertices, stride);
  return SUCCEEDED(hr);
}

bool NiDX9Renderer::DrawSkinPartition(const NiGeometryData* data, const NiSkinPartition::Partition& partition) {
  if (m_pkD3DDevice == nullptr || data == nullptr || data->GetVertices() == nullptr) return false;
  const uint32_t count = partition.GetVertexCount();
  // Weights and palette entries are stored per vertex in runs of this length: 100 vertices with 4
  // bones need 400 of each.
  const uint32_t perVertex = partition.m_usBonesPerVertex;
  // Every list the partition holds must cover its vertices before they are read.
  if (count == 0 || partition.m_pfWeights.size() < size_t(count) * perVertex ||
      partition.m_pucBonePalette.size() < size_t(count) * perVertex)
    return false;
  // Two index spaces meet here: the vertex map points into the shape's vertices, while the
  // triangle list points into the partition's own, from 0 to count - 1.
  for (uint16_t index : partition.m_pusVertexMap)
    if (index >= data->GetVertexCount()) return false;
  for (uint16_t index : partition.m_pusTriList)
    if (index >= count) return false;
  IDirect3DVertexDeclaration9* declaration = m_pkD3DDevice->GetStreamState().m_declaration;
  std::vector<uint8_t> shape;
  uint32_t stride = 0;
  // The whole shape is laid out first and the partition's vertices are picked from it. A null
  // declaration also takes this branch, so the code after it can read the declaration's elements.
  if (!PackVertices(data, declaration, shape, stride)) {
    // Positions alone: the partition's own positions.
    std::vector<NiPoint3> positions;
    positions.reserve(count);
    for (uint16_t index : partition.m_pusVertexMap) positions.push_back(data->GetVertices()[index]);
    return DrawTriangles(partition.m_pusTriList.data(), partition.GetTriangleCount(), positions.data(), count,
                         sizeof(NiPoint3));
  }
  // The partition's vertices in the declaration's layout, with its weights
  // and palette indices (as byte values over 255) for the blend elements.
  std::vector<uint8_t> packed(size_t(count) * stride);
  for (uint32_t v = 0; v < count; ++v) {
    // If entry 2 of the vertex map is 57, the shape's vertex 57 becomes the partition's vertex 2.
    const uint8_t* source = shape.data() + size_t(partition.m_pusVertexMap[v]) * stride;
    std::memcpy(packed.data() + size_t(v) * stride, source, stride);
    float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float palette[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The blend elements hold four influences, so further ones are ignored, though perVertex still
    // sets the step through the lists: with 3 bones, vertex 2 reads entries 6 to 8.
    for (uint32_t i = 0; i < perVertex && i < 4; ++i) {
      weights[i] = partition.m_pfWeights[size_t(v) * perVertex + i];
      // Palette index 51 becomes 0.2. A D3DCOLOR element stores that as byte 51 again; a float
      // element hands the shader 0.2, to be scaled back by 255.
      palette[i] = static_cast<float>(partition.m_pucBonePalette[size_t(v) * perVertex + i]) / 255.0f;
    }
    for (const D3DVERTEXELEMENT9& element : declaration->GetElements()) {
      if (element.Stream != 0) continue;
      uint8_t* at = packed.data() + size_t(v) * stride + element.Offset;
      // Overwrites the defaults PackVertices left in these elements, as it has no source for blend
      // data.
      if (element.Usage == D3DDECLUSAGE_BLENDWEIGHT) PutElement(at, element.Type, weights, 4);
      if (element.Usage == D3DDECLUSAGE_BLENDINDICES) PutElement(at, element.Type, palette, 4);
    }
  }
  return DrawTriangles(partition.m_pusTriList.data(), partition.GetTriangleCount(), packed.data(), count, stride);
}

const float* NiDX9Renderer::CalculateBoneMatrices(NiSkinInstance* skin, const NiTransform& transform) {
  NiSkinData* data = skin != nullptr ? skin->GetSkinData() : nullptr;
  if (data == nullptr) return nullptr;
  // The inverse of the (rotation, uniform scale, translation) transform.
  NiTransform inverse;
  // A zero scale has no inverse; 0 is used in its place to avoid the division.
  const float scale = transform.m_fScale != 0.0f ? 1.0f / transform.m_fScale : 0.0f;
  // For a pure rotation the transpose is the inverse, so rows and columns are swapped.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inverse.m_Rotate.SetEntry(r, c, transform.m_Rotate.GetEntry(c, r));
  inverse.m_fScale = scale;
  // From p = s * R * x + t follows x = (1/s) * R^T * p - (1/s) * R^T * t, and the last term is
  // this translation. With no rotation, scale 2 and translation (4, 0, 0) it is (-2, 0, 0), so p =
  // (4, 0, 0) maps back to the origin.
  inverse.m_Translate = (inverse.m_Rotate * transform.m_Translate) * -scale;
  // The buffer belongs to the skin instance, so the returned pointer is good until the buffer is
  // next refilled or the instance goes away.
  std::vector<float>& out = skin->GetBoneMatrixBuffer();
  out.assign(static_cast<size_t>(data->GetBoneCount()) * 12, 0.0f);
  for (uint32_t b = 0; b < data->GetBoneCount(); ++b) {
    NiAVObject* bone = skin->GetBone(b);
    // A missing bone gets a default transform rather than being skipped, which keeps the later
    // bones at their own indices.
    const NiTransform world = bone != nullptr ? bone->GetWorldTransform() : NiTransform();
    // Read from right to left: skin space to bone, bone to world, world to the space of the given
    // transform.
    const NiTransform m = inverse * world * data->GetBoneData(b)->m_kSkinToBone;
    // Twelve floats per bone, so bone 3 starts at float 36. The scale is folded into the 3 x 3
    // part, and the translation fills entries 3, 7 and 11.
    float* rows = &out[static_cast<size_t>(b) * 12];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) rows[r * 4 + c] = m.m_Rotate.GetEntry(r, c) * m.m_fScale;
      rows[r * 4 + 3] = r == 0 ? m.m_Translate.x : r == 1 ? m.m_Translate.y : m.m_Translate.z;
    }
  }
  return out.data();
}

bool NiDX9Renderer::RenderMultiStreamInstanceShape(NiGeometry* geometry, uint32_t groupSlots,
                                                   const std::function<bool(uint32_t slot)>& bindGroup) {
  if (m_pkD3DDevice == nullptr || geometry == nullptr || !bindGroup) return false;
  // Strips are not converted here as they are in DrawGeometry; data other than a triangle list is
  // refused.
  auto* data = NiDynamicCast<NiTriShapeData>(geometry->GetModelData());
  if (data == nullptr || data->GetVertices() == nullptr || data->GetTriList() == nullptr) return false;
  const uint32_t triangles = data->GetTriListLength() / 3;
  // An empty shape is a failure here, whereas DrawGeometry reports success for an empty range.
  if (triangles == 0 || data->GetVertexCount() == 0) return false;
  IDirect3DVertexDeclaration9* declaration = m_pkD3DDevice->GetStreamState().m_declaration;
  // The geometry's recorded declaration is not tried, so the caller has to bind one first.
  if (declaration == nullptr) return false;
  // Stream 0: the declaration's layout of the vertices (positions alone go as they are).
  std::vector<uint8_t> packed;
  uint32_t stride = 0;
  if (!PackVertices(data, declaration, packed, stride)) {
    // Raw positions are copied into packed as well, so one upload path below serves both layouts.
    stride = sizeof(NiPoint3);
    packed.resize(size_t(data->GetVertexCount()) * stride);
    std::memcpy(packed.data(), data->GetVertices(), packed.size());
  }
  const size_t indexBytes = size_t(triangles) * 3 * sizeof(uint16_t);
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  void* at = nullptr;
  // If the vertex buffer fails, the index buffer is not attempted and its pointer stays null.
  // Failures from here on only clear ok, so control reaches the releases at the end.
  bool ok = SUCCEEDED(m_pkD3DDevice->CreateVertexBuffer(static_cast<UINT>(packed.size()), 0, 0, D3DPOOL_DEFAULT,
                                                        &vertices, nullptr)) &&
            SUCCEEDED(m_pkD3DDevice->CreateIndexBuffer(static_cast<UINT>(indexBytes), 0, D3DFMT_INDEX16,
                                                       D3DPOOL_DEFAULT, &indices, nullptr));
  // Offset 0 with size 0 locks the whole buffer.
  if (ok && SUCCEEDED(vertices->Lock(0, 0, &at, 0))) {
    std::memcpy(at, packed.data(), packed.size());
    vertices->Unlock();
  } else {
    ok = false;
  }
  if (ok && SUCCEEDED(indices->Lock(0, 0, &at, 0))) {
    std::memcpy(at, data->GetTriList(), indexBytes);
    indices->Unlock();
  } else {
    ok = false;
  }
  if (ok) {
    m_pkD3DDevice->SetStreamSource(0, vertices, 0, stride);
    m_pkD3DDevice->SetIndices(indices);
    for (uint32_t slot = 0; slot < groupSlots; ++slot) {
      // bindGroup must run before the draw, because it sets the instance stream and the
      // frequencies that draw uses. A skipped slot does not count as a failure.
      if (!bindGroup(slot)) continue;
      // A failed draw makes the result false, but the remaining groups are still drawn.
      if (FAILED(m_pkD3DDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, data->GetVertexCount(), 0, triangles)))
        ok = false;
    }
    // Unbound before the releases below, so the device does not go on using buffers made for this
    // call. What bindGroup set on stream 1 and the frequencies is not reset here.
    m_pkD3DDevice->SetStreamSource(0, nullptr, 0, 0);
    m_pkD3DDevice->SetIndices(nullptr);
  }
  if (vertices != nullptr) vertices->Release();
  if (indices != nullptr) indices->Release();
  return ok;
}
