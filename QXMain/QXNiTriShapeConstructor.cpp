/*
 * Gathers vertices, colours and 16-bit indices in fixed arrays and hands them over as one
 * tri-shape at a time. Both add methods ask MakeRoomFor first, which may emit the collected
 * geometry through Flush and Build, and then append at the two counts. Every way out of Build sets
 * both counts to 0, so that indices always refer to vertices of the same batch.
 */
#include "QXMain/QXNiTriShapeConstructor.h"

#include "Platform/Gamebryo/NiTriShape.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXEffectShaderStep.h"

QXNiTriShapeConstructor::QXNiTriShapeConstructor(NiNode* parent)
    : m_positions(new NiPoint3[kMaxVertices]),
      m_colours(new NiColorA[kMaxVertices]),
      m_indices(new uint16_t[kMaxIndices]),
      m_spParent(parent) {}

QXNiTriShapeConstructor::~QXNiTriShapeConstructor() = default;

// Both limits must hold. With 65,532 vertices collected a triangle still fits (65,535); with
// 65,534 it does not (65,537).
bool QXNiTriShapeConstructor::Fits(uint32_t vertices, uint32_t indices) const {
  return static_cast<uint32_t>(m_vertexCount) + vertices <= kMaxVertices &&
         static_cast<uint32_t>(m_indexCount) + indices <= kMaxIndices;
}

bool QXNiTriShapeConstructor::MakeRoomFor(uint32_t vertices, uint32_t indices) {
  // An early emission always asks for the shader, whatever the caller passes to its own Flush
  // later.
  if (!Fits(vertices, indices)) Flush(true);
  if (Fits(vertices, indices)) return true;
  QX_REPORT("QXNiTriShapeConstructor has no room for the geometry");
  return false;
}

void QXNiTriShapeConstructor::AddTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c,
                                          const NiColorA& colour) {
  if (!MakeRoomFor(3, 3)) return;
  const NiPoint3 corners[3] = {a, b, c};
  for (const NiPoint3& corner : corners) {
    // The index is taken before the count moves on, so it names the vertex stored just below. The
    // second triangle of a batch gets 3, 4 and 5.
    m_indices[m_indexCount++] = static_cast<uint16_t>(m_vertexCount);
    m_positions[m_vertexCount] = corner;
    m_colours[m_vertexCount] = colour;
    ++m_vertexCount;
  }
}

void QXNiTriShapeConstructor::AddShape(const QXShapeConstructor::PointArray& positions,
                                       const QXShapeConstructor::ColorArray& colours,
                                       const QXShapeConstructor::IndexArray& indices) {
  const uint32_t vertexCount = positions.GetSize();
  const uint32_t indexCount = indices.GetSize();
  if (colours.GetSize() != vertexCount) {
    QX_REPORT("Vertex and Color arrays have mismatched sizes");
    return;
  }
  if (vertexCount > kMaxVertices || indexCount > kMaxIndices) {
    QX_REPORT("QXNiTriShapeConstructor::AddShape was given a shape larger than one tri-shape can hold");
    return;
  }
  // All indices are checked before anything is stored or emitted, so a refused shape leaves the
  // collected geometry as it was.
  for (uint32_t i = 0; i < indexCount; ++i) {
    // An index past the shape's own vertices would name another shape's vertex or none.
    if (indices.GetData()[i] >= vertexCount) {
      QX_REPORT("QXNiTriShapeConstructor::AddShape was given an index past the shape's vertices");
      return;
    }
  }
  if (vertexCount == 0 && indexCount == 0) return;
  if (!MakeRoomFor(vertexCount, indexCount)) return;
  // Read after MakeRoomFor, because a flush there sets the count back to 0, and before the vertex
  // loop, which moves it.
  const uint32_t base = static_cast<uint32_t>(m_vertexCount);
  for (uint32_t i = 0; i < indexCount; ++i) {
    // With 4 vertices collected, the shape's index 2 becomes 6. The sum stays below 65,535 because
    // the index is below vertexCount and all vertices fit, so the cast loses nothing.
    m_indices[m_indexCount++] = static_cast<uint16_t>(indices.GetData()[i] + base);
  }
  for (uint32_t i = 0; i < vertexCount; ++i) {
    m_positions[m_vertexCount] = positions.GetData()[i];
    m_colours[m_vertexCount] = colours.GetData()[i];
    ++m_vertexCount;
  }
}

NiTriShape* QXNiTriShapeConstructor::Build() {
  if (m_vertexCount == 0 || m_indexCount == 0) {
    // Vertices without triangles (or the reverse) make no shape; they are
    // dropped, so that the staging buffers start empty again.
    m_vertexCount = 0;
    m_indexCount = 0;
    return nullptr;
  }
  if (!m_spParent) {
    QX_REPORT("QXNiTriShapeConstructor has a NULL parent node");
    m_vertexCount = 0;
    m_indexCount = 0;
    return nullptr;
  }
  auto* data = new NiTriShapeData;
  data->SetData(static_cast<uint16_t>(m_vertexCount), m_positions.get(), nullptr, m_colours.get(), nullptr, 0);
  // The largest index count, 196,605, gives 65,535 triangles, which just fits 16 bits.
  data->SetTriangles(static_cast<uint16_t>(m_indexCount / 3), m_indices.get());
  auto* shape = new NiTriShape(data);
  m_spParent->AttachChild(shape, true);
  m_vertexCount = 0;
  m_indexCount = 0;
  return shape;
}

void QXNiTriShapeConstructor::Flush(bool withShader) {
  NiTriShape* shape = Build();
  if (shape && withShader) {
    QXEffectShaderStep::AssignEffectShader(shape);
    QXEffectShaderStep::PrepareObject(m_spParent);
  }
}
