#pragma once
// Fixtures of the renderer-core tests: the shader system started, captured
// assertion reports and error-reporter messages, a shader that records what
// the batch renderer asks of it, and a shader property with a settable list
// of passes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXCore/AssertionCapture.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterial.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXShaderSDM.h"

namespace ShaderTest {

// What the recording shader was asked, in order ("T<technique>", "M<material index>", "G<pass label>").
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> s_calls;
  return s_calls;
}

class RecordingShader : public QXShader {
 public:
  RecordingShader() : QXShader(99) {}
  bool SetupTechnique(uint32_t technique) override {
    Calls().push_back("T" + std::to_string(technique));
    return true;
  }
  void SetupMaterial(const QXShaderMaterial* material) override {
    Calls().push_back("M" + std::to_string(material ? static_cast<int>(material->m_fTexCoordOffsetU) : -1));
  }
  void SetupGeometry(QXRenderPass* pass) override {
    Calls().push_back("G" + std::string(pass->m_pGeometry->GetName().Exists() ? pass->m_pGeometry->GetName().c_str() : ""));
  }
};

// A property whose passes the test builds; table index 1.
class TestProperty : public QXShaderProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  QXRenderPass** GetRenderPasses(NiGeometry*, int32_t, QXShaderAccumulator*) override {
    ++m_asked;
    return GetRenderPassList();
  }
  int32_t GetShaderTableIndex() const override { return 1; }
  int m_asked = 0;
};
inline const NiRTTI TestProperty::ms_RTTI("TestProperty", &QXShaderProperty::ms_RTTI);

// A named one-triangle shape.
inline NiPointer<NiTriShape> MakeShape(const char* name, const NiPoint3& centre = NiPoint3(0, 0, 0)) {
  const NiPoint3 vertices[3] = {centre, centre + NiPoint3(1, 0, 0), centre + NiPoint3(0, 1, 0)};
  const uint16_t triangle[3] = {0, 1, 2};
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(3, vertices, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(1, triangle);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->SetName(name);
  shape->Update(0.0f);
  return shape;
}

// A material of the cache whose offset U is its label.
inline QXShaderMaterial* SharedMaterial(int label) {
  QXShaderMaterial wanted;
  wanted.m_fTexCoordOffsetU = static_cast<float>(label);
  return QXShaderMaterialCache::Acquire(&wanted, false, false);
}

inline std::vector<std::string>& Errors() {
  static std::vector<std::string> s_errors;
  return s_errors;
}
inline void RecordError(const char* message) { Errors().push_back(message); }

class ShaderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QXShaderSDM::Startup();
    QXShaderAccumulator::FillRenderModeTables();
    Calls().clear();
    Errors().clear();
    QXShaderManager::SetErrorReporter(&RecordError);
  }
  void TearDown() override {
    QXShaderManager::SetErrorReporter(nullptr);
    QXShaderManager::SetShader(QXShaderManager::kEffectShader, nullptr);
  }
  AssertionCapture m_reports;
};

}  // namespace ShaderTest
