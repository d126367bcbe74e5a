/*
 * Builds each gizmo as a small scene graph of axis-aligned blocks around the origin and returns
 * its stream bytes. The block helpers describe a component as boxes plus one colour, and
 * GizmoModelBytes turns each description into a shape with its own effect material under a named
 * root. The order of the list handed to GizmoModelBytes fixes both the child order and the
 * ComponentN names, so reordering a list changes which component a child index means.
 */
#include "tools/SampleData/SampleGizmos.h"

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "tools/SampleData/SampleBox.h"

namespace SampleData {

namespace {

// One gizmo component: its blocks (centre, half extents) in one shape, and its normal colour.
struct GizmoBlock {
  // More than one box makes GizmoShapeData merge them, so that a component stays a single child of
  // the root.
  std::vector<std::pair<NiPoint3, NiPoint3>> m_boxes;
  float m_colour[4];
};

constexpr float kGizmoRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kGizmoGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kGizmoBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
// Shared by the plane squares and the scale gizmo's centre cube; the alpha of 0.7 sets them apart
// from the opaque axes.
constexpr float kGizmoPlane[4] = {1.0f, 1.0f, 0.0f, 0.7f};
const float* const kGizmoAxisColours[3] = {kGizmoRed, kGizmoGreen, kGizmoBlue};

// Reads four floats from colour, so it must point to a full RGBA array.
GizmoBlock GizmoColouredBlock(const NiPoint3& centre, const NiPoint3& half, const float* colour) {
  GizmoBlock block{{{centre, half}}, {}};
  for (int i = 0; i < 4; ++i) block.m_colour[i] = colour[i];
  return block;
}

// The blocks of a component merged into one shape's data.
NiPointer<NiTriShapeData> GizmoShapeData(const GizmoBlock& block) {
  // A lone box needs no merging and uses the built block data directly.
  if (block.m_boxes.size() == 1) return BuildBlockData(block.m_boxes[0].first, block.m_boxes[0].second);
  std::vector<NiPoint3> positions, normals;
  std::vector<NiPoint2> uvs;
  std::vector<uint16_t> triangles;
  for (const auto& [centre, half] : block.m_boxes) {
    NiPointer<NiTriShapeData> part = BuildBlockData(centre, half);
    // Taken before this part's vertices are appended, so it is the offset of the part in the
    // merged arrays. With N vertices in the first box, index 0 of the second box becomes N. The
    // merged total has to fit 16-bit indices.
    const uint16_t first = static_cast<uint16_t>(positions.size());
    for (uint16_t i = 0; i < part->GetVertexCount(); ++i) {
      positions.push_back(part->GetVertices()[i]);
      normals.push_back(part->GetNormals()[i]);
      uvs.push_back(part->GetTextureSet(0)[i]);
    }
    // The triangle list holds three indices per triangle, each shifted by the part's offset;
    // without the shift every part would draw the first box.
    for (uint32_t i = 0; i < 3u * part->GetTriangleCount(); ++i)
      triangles.push_back(static_cast<uint16_t>(first + part->GetTriList()[i]));
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(static_cast<uint16_t>(positions.size()), positions.data(), normals.data(), nullptr, uvs.data(), 1);
  data->SetTriangles(static_cast<uint16_t>(triangles.size() / 3), triangles.data());
  return data;
}

// Makes one shape per component, numbering them from 0 in list order. The shader manager is
// started before the first property is created.
std::string GizmoModelBytes(const char* name, std::initializer_list<GizmoBlock> components) {
  QXShaderSDM::Startup();
  NiPointer<NiNode> root = new NiNode;
  root->SetName(name);
  int index = 0;
  for (const GizmoBlock& block : components) {
    NiPointer<NiTriShape> shape = new NiTriShape(GizmoShapeData(block));
    char shapeName[32];
    std::snprintf(shapeName, sizeof(shapeName), "Component%d", index++);
    shape->SetName(shapeName);
    NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
    // A fresh material for each shape, so that components can differ in colour.
    QXEffectShaderMaterial material;
    for (int i = 0; i < 4; ++i) material.m_afBaseColor[i] = block.m_colour[i];
    property->SetMaterial(&material, true);
    shape->SetShaderProperty(property);
    root->AttachChild(shape);
  }
  return StreamModelBytes(root);
}

// An arrow or handle along axis from 0.15 to 1 (thickness t), a plane square in the quarter of two axes.
GizmoBlock GizmoAxisBlock(int axis, float sign, float t) {
  // All three half extents start at the thickness, then the one along axis is replaced. The centre
  // at 0.575 and half length of 0.425 give 0.15 to 1.0; a sign of -1 mirrors that to -1.0 to
  // -0.15.
  NiPoint3 centre(0.0f, 0.0f, 0.0f), half(t, t, t);
  (&centre.x)[axis] = sign * 0.575f;
  (&half.x)[axis] = 0.425f;
  return GizmoColouredBlock(centre, half, kGizmoAxisColours[axis]);
}

// The square spans 0.25 - 0.1 = 0.15 to 0.35 on both named axes and is 0.02 thick on the third.
// The two axes must differ.
GizmoBlock GizmoPlaneBlock(int first, int second) {
  NiPoint3 centre(0.0f, 0.0f, 0.0f), half(0.01f, 0.01f, 0.01f);
  (&centre.x)[first] = (&centre.x)[second] = 0.25f;
  (&half.x)[first] = (&half.x)[second] = 0.1f;
  return GizmoColouredBlock(centre, half, kGizmoPlane);
}

// A square ring of four bars around axis, 0.8 from the centre.
GizmoBlock GizmoRingBlock(int axis) {
  // The two axes spanning the ring's plane, wrapping round: axis 1 gives u = 2 and v = 0.
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  // The zero-sized box only serves to get the colour filled in, and is dropped before the bars are
  // added.
  GizmoBlock ring = GizmoColouredBlock(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 0.0f), kGizmoAxisColours[axis]);
  ring.m_boxes.clear();
  for (int side = 0; side < 4; ++side) {
    // Sides 0 and 1 run along u at v = 0.8 and -0.8, sides 2 and 3 along v at u = 0.8 and -0.8.
    // The half length of 0.82 is the distance 0.8 plus the bar's half thickness 0.02, so the bars
    // close the corners.
    const int along = side < 2 ? u : v, across = side < 2 ? v : u;
    NiPoint3 centre(0.0f, 0.0f, 0.0f), half(0.02f, 0.02f, 0.02f);
    (&centre.x)[across] = side % 2 == 0 ? 0.8f : -0.8f;
    (&half.x)[along] = 0.82f;
    ring.m_boxes.emplace_back(centre, half);
  }
  return ring;
}

}  // namespace

std::string TranslateGizmoModel() {
  return GizmoModelBytes("TranslateGizmo", {GizmoAxisBlock(0, 1.0f, 0.04f), GizmoAxisBlock(1, 1.0f, 0.04f), GizmoAxisBlock(2, 1.0f, 0.04f),
                                            GizmoPlaneBlock(0, 1), GizmoPlaneBlock(0, 2), GizmoPlaneBlock(1, 2)});
}

std::string RotateGizmoModel() { return GizmoModelBytes("RotateGizmo", {GizmoRingBlock(0), GizmoRingBlock(1), GizmoRingBlock(2)}); }

// The centre cube reaches 0.1 from the origin, short of the handles and planes, which begin at
// 0.15.
std::string ScaleGizmoModel() {
  return GizmoModelBytes("ScaleGizmo", {GizmoAxisBlock(0, 1.0f, 0.06f), GizmoAxisBlock(1, 1.0f, 0.06f), GizmoAxisBlock(2, 1.0f, 0.06f),
                                        GizmoPlaneBlock(0, 1), GizmoPlaneBlock(0, 2), GizmoPlaneBlock(1, 2),
                                        GizmoColouredBlock(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.1f, 0.1f, 0.1f), kGizmoPlane)});
}

// Colour follows the axis and not the sign, so both X handles are red.
std::string PrimitiveGizmoModel() {
  return GizmoModelBytes("PrimitiveGizmo", {GizmoAxisBlock(0, 1.0f, 0.08f), GizmoAxisBlock(1, 1.0f, 0.08f), GizmoAxisBlock(2, -1.0f, 0.08f),
                                            GizmoAxisBlock(0, -1.0f, 0.08f), GizmoAxisBlock(1, -1.0f, 0.08f),
                                            GizmoAxisBlock(2, 1.0f, 0.08f)});
}

}  // namespace SampleData
