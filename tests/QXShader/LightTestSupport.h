#pragma once
// Fixtures of the light tests: a shader property that keeps light data, lit
// shapes, point lights of a given radius, and a main shadow scene node made
// and registered for one test.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiPointLight.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXShaderPropertyLightData.h"
#include "QXShader/ShadowSceneNode.h"
#include "ShaderTestSupport.h"

namespace LightTest {

// A property with its own light data, like the lit properties.
class LitProperty : public ShaderTest::TestProperty {
 public:
  LitProperty() { SetLightData(&m_data); }
  ~LitProperty() override { SetLightData(nullptr); }
  QXShaderPropertyLightData m_data;
};

// A one-triangle shape at centre with a lit property; its light data through data.
inline NiPointer<NiTriShape> LitShape(const char* name, const NiPoint3& centre = NiPoint3(0, 0, 0)) {
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape(name, centre);
  shape->SetShaderProperty(new LitProperty);
  return shape;
}

inline QXShaderPropertyLightData& DataOf(NiGeometry* geometry) {
  return static_cast<LitProperty*>(geometry->GetShaderProperty())->m_data;
}

// A point light of radius (its specular red) at position, updated.
inline NiPointer<NiPointLight> PointLight(float radius, const NiPoint3& position = NiPoint3(0, 0, 0)) {
  NiPointer<NiPointLight> light = new NiPointLight;
  light->SetSpecularColor(NiColor(radius, 0.0f, 0.0f));
  light->SetTranslate(position);
  light->Update(0.0f);
  return light;
}

// A plain light record over kitLight.
inline QXLightPtr Record(NiLight* kitLight, bool dynamic = false) {
  QXLightPtr light = new QXLight;
  light->SetDynamic(dynamic);
  light->SetLight(kitLight);
  return light;
}

class LightFixture : public ShaderTest::ShaderFixture {
 protected:
  void SetUp() override {
    ShaderFixture::SetUp();
    QXLight::InitStatics();
    QXLight::SetFadeValues(0.0f, 0.0f);
    m_node = ShadowSceneNode::CreateMain();
  }
  void TearDown() override {
    ShadowSceneNode::DestroyMain();
    QXLight::ShutdownStatics();
    ShaderFixture::TearDown();
  }
  ShadowSceneNode* m_node = nullptr;
};

}  // namespace LightTest
