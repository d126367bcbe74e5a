#pragma once
// What grass tests share: a small grass model and a Grass setting changed
// for one scope.

#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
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

// A boolean INI setting set for the scope, put back after.
class BoolScope {
 public:
  BoolScope(const char* name, bool value) : m_setting(INISettingCollection::GetSingleton()->Find(name)) {
    m_old = m_setting->GetBool();
    m_setting->SetBool(value);
  }
  ~BoolScope() { m_setting->SetBool(m_old); }
  BoolScope(const BoolScope&) = delete;
  BoolScope& operator=(const BoolScope&) = delete;

 private:
  Setting* m_setting;
  bool m_old = false;
};

}  // namespace GrassTest
