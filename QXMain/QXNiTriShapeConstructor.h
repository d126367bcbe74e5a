#pragma once
// QXNiTriShapeConstructor: collects coloured triangles in staging buffers
// sized for the largest tri-shape (65,535 vertices, 196,605 indices) and
// turns them into an NiTriShape attached under the parent node. When an add
// would pass either limit the collected geometry is emitted first and
// collecting starts again. One thread; the buffers are allocated once.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXMain/QXShapeConstructor.h"

class NiTriShape;

class QXNiTriShapeConstructor {
 public:
  static constexpr uint32_t kMaxVertices = 0xFFFF;
  static constexpr uint32_t kMaxIndices = 0x2FFFD;

  // Holds a reference on parent ("QXNiTriShapeConstructor has a NULL parent node" at Build without one).
  explicit QXNiTriShapeConstructor(NiNode* parent);
  ~QXNiTriShapeConstructor();
  QXNiTriShapeConstructor(const QXNiTriShapeConstructor&) = delete;
  QXNiTriShapeConstructor& operator=(const QXNiTriShapeConstructor&) = delete;

  // One triangle of three new vertices in colour.
  void AddTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiColorA& colour);
  // A whole shape: its indices (offset by the vertices already collected)
  // and its positions with their colours. A colour array of another size,
  // an index past the positions, or a shape larger than one tri-shape can
  // hold is reported and nothing is added.
  void AddShape(const QXShapeConstructor::PointArray& positions, const QXShapeConstructor::ColorArray& colours,
                const QXShapeConstructor::IndexArray& indices);

  // Makes an NiTriShape of the collected geometry under the parent (first
  // free slot) and starts collecting again; null when no vertex or no index
  // is collected, or without a parent (the geometry is then dropped: both
  // counts start from 0 again). The parent owns it.
  NiTriShape* Build();
  // Build; with withShader the new shape gets an effect shader property and
  // the parent is prepared for drawing.
  void Flush(bool withShader);

  uint32_t GetVertexCount() const { return static_cast<uint32_t>(m_vertexCount); }
  uint32_t GetIndexCount() const { return static_cast<uint32_t>(m_indexCount); }
  NiNode* GetParent() const { return m_spParent; }

 private:
  // Emits the collected geometry when the new one would not fit; false (reported) when it still does not.
  bool MakeRoomFor(uint32_t vertices, uint32_t indices);
  bool Fits(uint32_t vertices, uint32_t indices) const;

  int32_t m_vertexCount = 0;
  int32_t m_indexCount = 0;
  std::unique_ptr<NiPoint3[]> m_positions;
  std::unique_ptr<NiColorA[]> m_colours;
  std::unique_ptr<uint16_t[]> m_indices;
  NiNodePtr m_spParent;
};
