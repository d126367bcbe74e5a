#include "tools/SampleData/SampleGizmos.h"

#include <cstdio>
#include <initializer_list>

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

// A block (centre, half extents) of one gizmo component and its normal colour.
struct GizmoBlock {
  NiPoint3 m_centre;
  NiPoint3 m_halfExtents;
  float m_colour[4];
};

constexpr float kGizmoRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kGizmoGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kGizmoBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kGizmoPlane[4] = {1.0f, 1.0f, 0.0f, 0.7f};
const float* const kGizmoAxisColours[3] = {kGizmoRed, kGizmoGreen, kGizmoBlue};

GizmoBlock Coloured(const NiPoint3& centre, const NiPoint3& half, const float* colour) {
  GizmoBlock block{centre, half, {}};
  for (int i = 0; i < 4; ++i) block.m_colour[i] = colour[i];
  return block;
}

std::string GizmoModelBytes(const char* name, std::initializer_list<GizmoBlock> components) {
  QXShaderSDM::Startup();
  NiPointer<NiNode> root = new NiNode;
  root->SetName(name);
  int index = 0;
  for (const GizmoBlock& block : components) {
    NiPointer<NiTriShape> shape = new NiTriShape(BuildBlockData(block.m_centre, block.m_halfExtents));
    char shapeName[32];
    std::snprintf(shapeName, sizeof(shapeName), "Component%d", index++);
    shape->SetName(shapeName);
    NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
    QXEffectShaderMaterial material;
    for (int i = 0; i < 4; ++i) material.m_afBaseColor[i] = block.m_colour[i];
    property->SetMaterial(&material, true);
    shape->SetShaderProperty(property);
    root->AttachChild(shape);
  }
  QXStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  std::string bytes;
  if (stream.SaveToBuffer(buffer, size)) bytes.assign(buffer, size);
  NiFree(buffer);
  return bytes;
}

// An arrow or handle along axis from 0.15 to 1 (thickness t), a plane square in the quarter of two axes.
GizmoBlock AxisBlock(int axis, float sign, float t) {
  NiPoint3 centre(0.0f, 0.0f, 0.0f), half(t, t, t);
  (&centre.x)[axis] = sign * 0.575f;
  (&half.x)[axis] = 0.425f;
  return Coloured(centre, half, kGizmoAxisColours[axis]);
}

GizmoBlock PlaneBlock(int first, int second) {
  NiPoint3 centre(0.0f, 0.0f, 0.0f), half(0.01f, 0.01f, 0.01f);
  (&centre.x)[first] = (&centre.x)[second] = 0.25f;
  (&half.x)[first] = (&half.x)[second] = 0.1f;
  return Coloured(centre, half, kGizmoPlane);
}

// A flat square frame about axis drawn as four bars: a ring's stand-in, one block.
GizmoBlock RingBlock(int axis) {
  NiPoint3 half(0.8f, 0.8f, 0.8f);
  (&half.x)[axis] = 0.02f;
  return Coloured(NiPoint3(0.0f, 0.0f, 0.0f), half, kGizmoAxisColours[axis]);
}

}  // namespace

std::string TranslateGizmoModel() {
  return GizmoModelBytes("TranslateGizmo", {AxisBlock(0, 1.0f, 0.04f), AxisBlock(1, 1.0f, 0.04f), AxisBlock(2, 1.0f, 0.04f),
                                            PlaneBlock(0, 1), PlaneBlock(0, 2), PlaneBlock(1, 2)});
}

std::string RotateGizmoModel() { return GizmoModelBytes("RotateGizmo", {RingBlock(0), RingBlock(1), RingBlock(2)}); }

std::string ScaleGizmoModel() {
  return GizmoModelBytes("ScaleGizmo", {AxisBlock(0, 1.0f, 0.06f), AxisBlock(1, 1.0f, 0.06f), AxisBlock(2, 1.0f, 0.06f),
                                        PlaneBlock(0, 1), PlaneBlock(0, 2), PlaneBlock(1, 2),
                                        Coloured(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.1f, 0.1f, 0.1f), kGizmoPlane)});
}

std::string PrimitiveGizmoModel() {
  return GizmoModelBytes("PrimitiveGizmo", {AxisBlock(0, 1.0f, 0.08f), AxisBlock(1, 1.0f, 0.08f), AxisBlock(2, -1.0f, 0.08f),
                                            AxisBlock(0, -1.0f, 0.08f), AxisBlock(1, -1.0f, 0.08f),
                                            AxisBlock(2, 1.0f, 0.08f)});
}

}  // namespace SampleData
