/*
 * Builds Direct3D index buffers holding a chosen part of a shape's triangles, and packs or unpacks
 * the key that names such a choice. BuildAdditionalTriangles marks the vertices that face a
 * direction, gathers the triangles touching a mark and hands their indices to CreateIndexBuffer,
 * which uses the device last given to SetDevice. Until a device is set no buffer is made and the
 * build answers 0. A new buffer comes with one reference, which ReleaseIndexBuffer can give back.
 */
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeUtils.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Gamebryo/CoreLibs/NiMain/QXLODMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DIndexBuffer9.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr int kMemoryContextGeometry = 58;
// Atomic, so one thread may set the pointer while another reads it; no reference is taken on the
// device.
std::atomic<IDirect3DDevice9*> g_device{nullptr};

// The detail level of the triangle at position in a list of three levels, or 3 past them.
uint32_t LevelOf(uint32_t position, const uint32_t sizes[3]) {
  // The sizes add up to running ends: with sizes 10, 5 and 3 the ends are 10, 15 and 18, so
  // position 12 is level 1 and position 18 gives 3.
  uint32_t end = 0;
  for (uint32_t level = 0; level < 3; ++level) {
    end += sizes[level];
    if (position < end) return level;
  }
  return 3;
}

}  // namespace

void QXMultiIndexTriShapeUtils::SetDevice(IDirect3DDevice9* device) { g_device = device; }

IDirect3DDevice9* QXMultiIndexTriShapeUtils::GetDevice() { return g_device; }

IDirect3DIndexBuffer9* QXMultiIndexTriShapeUtils::CreateIndexBuffer(uint32_t indexCount, const uint16_t* indices) {
  MemoryContextTracker tracker(kMemoryContextGeometry, false, __FILE__, __LINE__);
  // Read once, so the null test and the call below see the same pointer even if SetDevice runs in
  // between.
  IDirect3DDevice9* device = g_device;
  if (!device) return nullptr;
  // An index takes two bytes, so a larger count would wrap the 32-bit byte length: 0x80000000 * 2
  // becomes 0.
  if (indexCount > 0x7FFFFFFFu) return nullptr;
  IDirect3DIndexBuffer9* buffer = nullptr;
  const HRESULT hr =
      device->CreateIndexBuffer(indexCount * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer, nullptr);
  if (FAILED(hr) || !buffer) {
    ReportWarning(WarningCategory::Rendering,
                  "Failed attempting to create a d3d index buffer for a multi-index tri-shape: D3DERR=%d",
                  static_cast<int>(hr));
    return nullptr;
  }
  if (indices) {
    void* bits = nullptr;
    // In Direct3D 9 an offset and size of 0 lock the whole buffer.
    if (SUCCEEDED(buffer->Lock(0, 0, &bits, 0))) {
      std::memcpy(bits, indices, size_t(indexCount) * 2);
      buffer->Unlock();
    }
  }
  return buffer;
}

uint32_t QXMultiIndexTriShapeUtils::BuildAdditionalTriangles(NiTriShape* shape, const float* selection,
                                                             float threshold, IDirect3DIndexBuffer9*& buffer,
                                                             uint32_t* levelCounts) {
  // Nothing to do when a buffer is already set.
  if (buffer || !shape || !selection) return 0;
  MemoryContextTracker tracker(kMemoryContextGeometry, false, __FILE__, __LINE__);
  // The data, locked for reading.
  auto* data = NiDynamicCast<NiTriShapeData>(shape->GetModelData());
  // Facing is judged by the vertex normals; data without normals selects nothing.
  if (!data || !data->GetVertices() || !data->GetNormals()) return 0;
  // The returns above come before the lock and need no unlock; from here on every path has to
  // reach UnlockData at the end.
  if (!data->LockData(false)) return 0;
  const uint32_t vertexCount = data->GetVertexCount();
  const uint32_t triangleCount = data->GetTriListLength() / 3;
  const uint16_t* triangles = data->GetTriList();
  const NiPoint3* normals = data->GetNormals();
  const NiPoint3 normal(selection[0], selection[1], selection[2]);

  // Detail levels of the source, when it has them.
  uint32_t sizes[3] = {0, 0, 0};
  bool hasLevels = false;
  // The exact type is tested, so a class derived from either level shape is treated as having no
  // levels.
  if (auto* lod = NiIsExactKindOf(&QXLODTriShape::ms_RTTI, shape) ? static_cast<QXLODTriShape*>(shape) : nullptr) {
    for (uint32_t level = 0; level < 3; ++level) sizes[level] = lod->GetLevelSize(level);
    hasLevels = true;
  } else if (NiIsExactKindOf(&QXLODMultiIndexTriShape::ms_RTTI, shape)) {
    auto* lod = static_cast<QXLODMultiIndexTriShape*>(shape);
    for (uint32_t level = 0; level < 3; ++level) sizes[level] = lod->GetLevelSize(level, 0);
    hasLevels = true;
  }

  uint32_t indexCount = 0;
  {
    // Scratch arrays (the mark array goes back first).
    ScrapHeapBuffer indexBlock(size_t(triangleCount) * 3 * sizeof(uint16_t), 2);
    // Declared second so that it is destroyed first; swapping the two declarations would reverse
    // the order in which the blocks go back.
    ScrapHeapBuffer markBlock(vertexCount);
    auto* indices = static_cast<uint16_t*>(indexBlock.GetBuffer());
    auto* marks = static_cast<uint8_t*>(markBlock.GetBuffer());
    // An empty shape or a missing scratch block skips the gathering but still falls through to the
    // unlock, with a count of 0.
    if (triangleCount && vertexCount && indices && marks) {
      std::memset(indices, 0, size_t(triangleCount) * 3 * sizeof(uint16_t));
      std::memset(marks, 0, vertexCount);
      // Vertices facing the direction by more than the threshold.
      for (uint32_t v = 0; v < vertexCount; ++v) marks[v] = normal.Dot(normals[v]) > threshold ? 1 : 0;
      // Triangles with a marked vertex, counted per level.
      for (uint32_t t = 0; t < triangleCount; ++t) {
        const uint16_t* triangle = triangles + size_t(t) * 3;
        // One marked vertex is enough, so a triangle on the border of the selection is taken
        // whole.
        if (!marks[triangle[0]] && !marks[triangle[1]] && !marks[triangle[2]]) continue;
        indices[indexCount++] = triangle[0];
        indices[indexCount++] = triangle[1];
        indices[indexCount++] = triangle[2];
        if (!levelCounts) continue;
        // The level comes from t, the triangle's place in the source list, because the level sizes
        // describe that list and not the gathered one.
        const uint32_t level = hasLevels ? LevelOf(t, sizes) : 0;
        // Such a triangle is left out of the counters only; its indices are already stored and
        // will be drawn.
        if (level >= 3) {
          QX_REPORT("Level is out of bounds, auiIndex was probably bad.");
          continue;
        }
        // The counters are added to and not cleared here, so whatever values the caller passes in
        // carry through to the result.
        ++levelCounts[level];
      }
      // The index buffer.
      if (indexCount) buffer = CreateIndexBuffer(indexCount, indices);
      // buffer was null on entry, so null here means that nothing was selected or creation failed;
      // the count then has to be 0 to agree with it.
      if (!buffer) indexCount = 0;
    }
  }
  // The data is unlocked.
  data->UnlockData(false);
  return indexCount;
}

void QXMultiIndexTriShapeUtils::ReleaseIndexBuffer(IDirect3DIndexBuffer9* buffer) {
  if (buffer) buffer->Release();
}

// Direction (0, 0, 1) with angle 30 gives 31, 31 and 63 for the components, so the key is 31 + (31
// << 6) + (63 << 12) + (30 << 18) = 8124383. The angle has the upper 14 bits, so values above
// 16383 lose their high bits.
uint32_t QXMultiIndexTriShapeUtils::PackMaterialKey(const NiPoint3& direction, uint32_t angle) {
  auto quantise = [](float v) {
    const float scaled = std::floor((std::clamp(v, -1.0f, 1.0f) * 0.5f + 0.5f) * 63.0f);
    return static_cast<uint32_t>(scaled) & 0x3Fu;
  };
  return quantise(direction.x) | (quantise(direction.y) << 6) | (quantise(direction.z) << 12) | (angle << 18);
}

// Packing rounds down to 64 steps, so a direction comes back only approximately: 0 packs to 31,
// which expands to 31 / 63 * 2 - 1, about -0.016, before the vector is normalised.
void QXMultiIndexTriShapeUtils::UnpackMaterialKey(uint32_t key, NiPoint3& direction, uint32_t& angle) {
  auto expand = [](uint32_t k) { return static_cast<float>(k) / 63.0f * 2.0f - 1.0f; };
  direction = NiPoint3(expand(key & 0x3F), expand((key >> 6) & 0x3F), expand((key >> 12) & 0x3F));
  const float length = direction.Length();
  if (length > 0.0f) direction = direction * (1.0f / length);
  angle = key >> 18;
}
