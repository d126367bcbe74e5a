#pragma once
// What grass tests share: a small grass model.

#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace GrassTest {

// A node whose first child is a one-triangle blade with a lighting property.
inline NiNodePtr MakeBladeModel() {
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  std::vector<NiPoint3> vertices = {NiPoint3(0, 0, 0), NiPoint3(4, 0, 0), NiPoint3(0, 0, 30)};
  data->SetData(3, vertices.data(), nullptr, nullptr, nullptr, 0);
  const uint16_t triangle[3] = {0, 1, 2};
  data->SetTriangles(1, triangle);
  NiPointer<NiTriShape> blade = new NiTriShape(data);
  blade->SetShaderProperty(new QXLightingShaderProperty);
  NiNodePtr root = new NiNode();
  root->AttachChild(blade);
  return root;
}

}  // namespace GrassTest
