#pragma once
// Fixtures of the lighting tests: the shader system with the model-stream
// classes registered, captured warnings, and lighting properties on shapes.

#include "ShaderTestSupport.h"

#include "QXMain/GeometryTestSupport.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace LightingTest {

class LightingFixture : public ShaderTest::ShaderFixture {
 protected:
  void SetUp() override {
    ShaderFixture::SetUp();
    QXShaderManager::RegisterClasses();
    InitMessageHandler(true, false, true, true, nullptr);
    m_initial = GetMessageHandler();
    m_warnings = new GeometryTest::WarningCapture;
  }
  void TearDown() override {
    delete m_warnings;
    delete m_initial;
    ShaderFixture::TearDown();
  }
  // A property holding a unique copy of material (the cache's), with flags set.
  static NiPointer<QXLightingShaderProperty> PropertyWith(const QXLightingShaderMaterial& material,
                                                          std::initializer_list<uint32_t> flags = {}) {
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    property->SetMaterial(&material, true);
    for (uint32_t flag : flags) property->SetFlag(flag, true);
    return property;
  }
  GeometryTest::WarningCapture* m_warnings = nullptr;
  MessageHandler* m_initial = nullptr;
};

}  // namespace LightingTest
