#pragma once
// QXLODMultiIndexTriShape: a multi-index shape whose own triangle list and
// additional list both hold three detail levels one after another. The LOD
// mode byte selects levels as for QXLODTriShape; list 0 is the shape's own
// list, list 1 the additional one.

#include <cstdint>

#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"

class QXLODTriShape;

class QXLODMultiIndexTriShape : public QXMultiIndexTriShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXLODMultiIndexTriShape() = default;
  // A shape made from source: its level sizes for list 0, levelCounts (three
  // entries, or null for zeros) for the additional list.
  QXLODMultiIndexTriShape(QXLODTriShape* source, const uint32_t* levelCounts);

  // Level 0-2 of list 0 (own) or 1 (additional); out of range reports "Array index is out of bounds.".
  void SetLevelSize(uint32_t level, uint32_t list, uint32_t count);
  uint32_t GetLevelSize(uint32_t level, uint32_t list) const;
  uint8_t GetLODMode() const { return m_ucLODMode; }
  void SetLODMode(uint8_t mode) { m_ucLODMode = mode; }

  // Triangles of a mode in a list; "Bad mode" for other modes (0 then).
  uint32_t GetTriangleCount(uint8_t mode, uint32_t list) const;
  // Where the renderer starts in a list for the shape's LOD mode.
  uint32_t GetStartIndex(uint32_t list) const;
  uint32_t GetActiveTriangleCount(uint8_t mode) const { return GetTriangleCount(mode, 0); }
  // Whether a list has triangles for level n (cumulative, or alone when singleLevelTest is set);
  // a shape with a dismember skin instance asks its skin partition instead.
  bool HasTriangles(uint8_t level, uint32_t list, bool singleLevelTest) const;
  // The pass selection (from the shader's fade node; all levels by default).
  void SetPassSelection(uint8_t level, uint8_t type) {
    m_ucPassLevel = level;
    m_ucPassType = type;
  }

  // Queued only when both lists have triangles at the pass's level.
  void OnVisible(NiCullingProcess& process) override;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 private:
  uint32_t m_auiLevelSize[3] = {0, 0, 0};     // list 0
  uint32_t m_auiLODLevelSize[3] = {0, 0, 0};  // list 1
  uint8_t m_ucLODMode = 3;
  uint8_t m_ucPassLevel = 3;
  uint8_t m_ucPassType = 0;
};

using QXLODMultiIndexTriShapePtr = NiPointer<QXLODMultiIndexTriShape>;
