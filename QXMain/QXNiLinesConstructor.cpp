/*
 * Batches coloured line vertices in three parallel arrays and turns each batch into one NiLines
 * attached to the parent node. The add methods call MakeRoomFor before writing, which flushes a
 * batch that cannot take the new vertices. The last batch needs a final Build or Flush, because
 * the destructor does not emit it.
 */
#include "QXMain/QXNiLinesConstructor.h"

#include "Platform/Gamebryo/NiLines.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXEffectShaderStep.h"

QXNiLinesConstructor::QXNiLinesConstructor(NiNode* parent)
    : m_positions(new NiPoint3[kMaxVertices]),
      m_colours(new NiColorA[kMaxVertices]),
      m_flags(new uint8_t[kMaxVertices]),
      m_spParent(parent) {}

QXNiLinesConstructor::~QXNiLinesConstructor() = default;

// Flushes before the new vertices go in, so a line or polyline is never split across two NiLines.
// With kMaxVertices - 1 held, a two-vertex line starts a new batch; with kMaxVertices - 2 it still
// fits.
void QXNiLinesConstructor::MakeRoomFor(uint32_t count) {
  if (static_cast<uint32_t>(m_vertexCount) + count > kMaxVertices) Flush(true);
}

void QXNiLinesConstructor::AddLine(const NiPoint3& start, const NiPoint3& end, const NiColorA& colour) {
  AddLine(start, end, colour, colour);
}

void QXNiLinesConstructor::AddLine(const NiPoint3& start, const NiPoint3& end, const NiColorA& startColour,
                                   const NiColorA& endColour) {
  MakeRoomFor(2);
  m_positions[m_vertexCount] = start;
  m_colours[m_vertexCount] = startColour;
  // Flag 1 joins this vertex to the next; the 0 on the end vertex keeps separate lines apart, so
  // two lines store 1, 0, 1, 0.
  m_flags[m_vertexCount] = 1;
  ++m_vertexCount;
  m_positions[m_vertexCount] = end;
  m_colours[m_vertexCount] = endColour;
  m_flags[m_vertexCount] = 0;
  ++m_vertexCount;
}

void QXNiLinesConstructor::AddPolyline(const QXShapeConstructor::PointArray& positions,
                                       const QXShapeConstructor::ColorArray& colours,
                                       const QXShapeConstructor::FlagArray& flags) {
  const uint32_t count = positions.GetSize();
  if (colours.GetSize() != count) {
    QX_REPORT("Vertex and Color arrays have mismatched sizes");
    return;
  }
  if (flags.GetSize() != count) {
    QX_REPORT("Vertex and Bool arrays have mismatched sizes");
    return;
  }
  // Checked before MakeRoomFor, since even an empty batch could not hold this many.
  if (count > kMaxVertices) {
    QX_REPORT("QXNiLinesConstructor::AddPolyline was given more points than one line set can hold");
    return;
  }
  if (count == 0) return;
  MakeRoomFor(count);
  for (uint32_t i = 0; i < count; ++i) {
    m_positions[m_vertexCount] = positions.GetData()[i];
    m_colours[m_vertexCount] = colours.GetData()[i];
    m_flags[m_vertexCount] = flags.GetData()[i];
    ++m_vertexCount;
  }
}

NiLines* QXNiLinesConstructor::Build() {
  if (m_vertexCount == 0) return nullptr;
  if (!m_spParent) {
    QX_REPORT("QXNiLinesConstructor has a NULL parent node");
    // Dropping the vertices keeps MakeRoomFor's promise of space even without a parent.
    m_vertexCount = 0;
    return nullptr;
  }
  auto* lines = new NiLines(static_cast<uint16_t>(m_vertexCount), m_positions.get(), m_colours.get(), m_flags.get());
  m_spParent->AttachChild(lines, true);
  m_vertexCount = 0;
  return lines;
}

void QXNiLinesConstructor::Flush(bool withShader) {
  NiLines* lines = Build();
  if (lines && withShader) {
    QXEffectShaderStep::AssignEffectShader(lines);
    QXEffectShaderStep::PrepareObject(m_spParent);
  }
}
