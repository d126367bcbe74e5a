#pragma once
// QXLODTriShape: a triangle shape whose triangle list holds up to three
// detail levels one after another (level 0's triangles first). The LOD mode
// byte selects what is drawn: a number of levels n (0-3, cumulative from
// level 0) or, with bit 0x80, the single level k = mode & 0x7F (0-2).

#include <cstdint>

#include "Platform/Gamebryo/NiTriShape.h"

class QXLODTriShape : public NiTriShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model-stream create function (memory context 58).
  static NiObject* CreateObject();

  static constexpr uint8_t kSingleLevelBit = 0x80;
  static constexpr uint32_t kLevelCount = 3;

  QXLODTriShape() = default;
  explicit QXLODTriShape(NiTriShapeData* data) : NiTriShape(data) {}

  uint32_t GetLevelSize(uint32_t level) const { return level < kLevelCount ? m_auiLevelSize[level] : 0; }
  void SetLevelSize(uint32_t level, uint32_t triangles) {
    if (level < kLevelCount) m_auiLevelSize[level] = triangles;
  }
  uint8_t GetLODMode() const { return m_ucLODMode; }
  void SetLODMode(uint8_t mode) { m_ucLODMode = mode; }

  // Triangles of a mode: the single level's size, or the sum of the first n
  // levels. An out-of-range mode reports "Bad mode" and answers 0.
  uint32_t GetLevelTriangleCount(uint8_t mode) const;
  // Where the renderer starts drawing for the shape's LOD mode: 0 for a
  // cumulative mode, else 3 x the triangles of the levels below k.
  uint32_t GetStartIndex() const;
  // What the renderer draws for the shape's LOD mode: start index and triangle count (0: nothing).
  uint32_t GetDrawTriangleCount() const { return GetLevelTriangleCount(m_ucLODMode); }
  // The active-triangle-count query of the kit geometry.
  uint32_t GetActiveTriangleCount(uint8_t mode) const { return GetLevelTriangleCount(mode); }

  // Whether a pass that selects `level` (low four bits) with selection type
  // `type` (bits 4-6 of the byte) finds triangles: the cumulative level, or,
  // unless the type is 2, the single level. A skinned shape asks its skin
  // partition instead of the level sizes.
  bool HasVisibleTriangles(uint8_t level, uint8_t type) const;
  // The selection of the pass (from the shader's fade node; all levels by default).
  void SetPassSelection(uint8_t level, uint8_t type) {
    m_ucPassLevel = level;
    m_ucPassType = type;
  }

  // The kit's visibility step when the pass selection finds triangles (memory context 64).
  void OnVisible(NiCullingProcess& process) override;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  uint32_t m_auiLevelSize[kLevelCount] = {0, 0, 0};
  uint8_t m_ucLODMode = 3;
  uint8_t m_ucPassLevel = 3;
  uint8_t m_ucPassType = 0;
};

using QXLODTriShapePtr = NiPointer<QXLODTriShape>;

// The LOD mode rules shared with the multi-index LOD shape: triangles and
// start index of a mode over three level sizes.
namespace QXLODMode {
uint32_t GetTriangleCount(const uint32_t sizes[3], uint8_t mode);
uint32_t GetStartIndex(const uint32_t sizes[3], uint8_t mode);
// The visibility rule over a triangle-count function (see HasVisibleTriangles).
bool HasTriangles(const uint32_t sizes[3], uint8_t level, uint8_t type);
}  // namespace QXLODMode
