#pragma once
// QXNiLinesConstructor: collects coloured line points in staging buffers
// sized for the largest line set (65,535 points) and turns them into an
// NiLines attached under the parent node. When an add would pass the limit
// the collected lines are emitted first and collecting starts again, so any
// amount of lines can be added. One thread; the buffers are allocated once.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXMain/QXShapeConstructor.h"

class NiLines;

class QXNiLinesConstructor {
 public:
  static constexpr uint32_t kMaxVertices = 0xFFFF;

  // Holds a reference on parent ("QXNiLinesConstructor has a NULL parent node" at Build without one).
  explicit QXNiLinesConstructor(NiNode* parent);
  ~QXNiLinesConstructor();
  QXNiLinesConstructor(const QXNiLinesConstructor&) = delete;
  QXNiLinesConstructor& operator=(const QXNiLinesConstructor&) = delete;

  // One segment: start (flag 1) and end (flag 0), both in colour.
  void AddLine(const NiPoint3& start, const NiPoint3& end, const NiColorA& colour);
  // One segment whose colour runs from startColour to endColour.
  void AddLine(const NiPoint3& start, const NiPoint3& end, const NiColorA& startColour, const NiColorA& endColour);
  // Every position with its colour and connect flag. Arrays of other sizes
  // than the positions are reported and nothing is added; so is a polyline
  // of more than 65,535 points, which no line set can hold.
  void AddPolyline(const QXShapeConstructor::PointArray& positions, const QXShapeConstructor::ColorArray& colours,
                   const QXShapeConstructor::FlagArray& flags);

  // Makes an NiLines of the collected points under the parent (first free
  // slot) and starts collecting again; null when nothing is collected or
  // there is no parent (the points are then dropped). The parent owns it.
  NiLines* Build();
  // Build; with withShader the new lines get an effect shader property and
  // the parent is prepared for drawing.
  void Flush(bool withShader);

  uint32_t GetVertexCount() const { return static_cast<uint32_t>(m_vertexCount); }
  NiNode* GetParent() const { return m_spParent; }

 private:
  // Emits the collected lines when adding count more would pass the limit.
  void MakeRoomFor(uint32_t count);

  int32_t m_vertexCount = 0;
  std::unique_ptr<NiPoint3[]> m_positions;
  std::unique_ptr<NiColorA[]> m_colours;
  std::unique_ptr<uint8_t[]> m_flags;
  NiNodePtr m_spParent;
};
