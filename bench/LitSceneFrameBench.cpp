// Frame time of a lit, textured scene: 4,096 boxes (a 64 x 64 grid) with
// lighting properties, lit by the sun and eight point lights, culled,
// accumulated and drawn through the batch renderer into a 1280 x 720 target
// (Mesa llvmpipe over EGL), against a bare loop in the same run that draws
// the same vertex data with the same programs: one draw per mesh, constants
// set directly, no culling or sorting. Both end each frame with a one-pixel
// read-back, so that the frame's drawing is finished when the time is taken.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "LitSceneBenchSupport.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/Shaders/QXLightingShader.h"

namespace {

using LitSceneBench::Scene;

NiPointer<QXLightingShaderProperty> LightingProperty() { return new QXLightingShaderProperty; }

std::vector<NiPointer<NiPointLight>>& Points() {
  static auto* s_points = new std::vector<NiPointer<NiPointLight>>;
  return *s_points;
}

// The lit scene with eight point lights over the grid as well.
Scene& GetScene() {
  static Scene* s_scene = [] {
    auto* scene = new Scene("tarnwick-litscene-bench", &LightingProperty);
    if (scene->m_renderer == nullptr) return scene;
    for (int i = 0; i < 8; ++i) {
      NiPointer<NiPointLight> light = new NiPointLight;
      light->SetDiffuseColor(NiColor(0.5f, 0.4f, 0.3f));
      light->SetSpecularColor(NiColor(600.0f, 0.0f, 0.0f));  // the radius
      light->SetTranslate(NiPoint3((i % 4 - 1.5f) * 400.0f, (i / 4 - 0.5f) * 600.0f, 40.0f));
      light->Update(0.0f);
      scene->m_node->AddLight(light, false);
      Points().push_back(light);
    }
    scene->Finish();
    return scene;
  }();
  return *s_scene;
}

// What the bare loop draws: per mesh its technique's programs, declaration,
// packed vertices and the constants the engine staged for it.
struct BareMesh {
  QXVertexShader* m_vertex = nullptr;
  QXPixelShader* m_pixel = nullptr;
  IDirect3DVertexDeclaration9* m_declaration = nullptr;
  std::vector<float> m_vertexConstants;  // registers 0-14
  std::vector<float> m_pixelConstants;   // registers 0-22
};

std::vector<BareMesh>& BareMeshes(Scene& scene, std::vector<uint8_t>& vertices, uint32_t& stride,
                                  const uint16_t*& indices, uint32_t& triangles, NiTexture*& texture) {
  static std::vector<BareMesh> s_meshes;
  static std::vector<uint8_t> s_vertices;
  static uint32_t s_stride = 0;
  if (s_meshes.empty()) {
    // One engine frame records, per pass, the state the shader set.
    QXLightingShader* shader = QXLightingShader::GetShader();
    scene.EngineFrame();
    for (uint32_t i = 0; i < scene.m_root->GetArrayCount(); ++i) {
      NiGeometry* geometry = scene.m_root->GetAt(i)->IsGeometry();
      auto* property = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty());
      QXRenderPass* pass = *property->GetRenderPassList();
      BareMesh mesh;
      if (pass == nullptr || !shader->SetupTechnique(pass->m_uiTechniqueID)) continue;
      shader->SetupMaterial(property->GetMaterial());
      shader->SetupGeometry(pass);
      mesh.m_vertex = QXShader::GetCurrentVertexShader();
      mesh.m_pixel = QXShader::GetCurrentPixelShader();
      mesh.m_declaration = shader->GetVertexDeclaration(geometry, property);
      mesh.m_vertexConstants.assign(QXShader::GetVertexStaging(), QXShader::GetVertexStaging() + 15 * 4);
      mesh.m_pixelConstants.assign(QXShader::GetPixelStaging(), QXShader::GetPixelStaging() + 23 * 4);
      shader->RestoreTechnique(pass->m_uiTechniqueID);
      s_meshes.push_back(mesh);
    }
    // The box's vertices as the declaration reads them.
    NiGeometryData* data = scene.m_root->GetAt(0)->IsGeometry()->GetModelData();
    s_stride = 0;
    for (const D3DVERTEXELEMENT9& element : s_meshes.front().m_declaration->GetElements())
      s_stride = std::max<uint32_t>(s_stride, element.Offset + IDirect3DVertexDeclaration9::GetTypeSize(element.Type));
    s_vertices.assign(size_t(data->GetVertexCount()) * s_stride, 0);
    for (uint32_t v = 0; v < data->GetVertexCount(); ++v)
      for (const D3DVERTEXELEMENT9& element : s_meshes.front().m_declaration->GetElements()) {
        const float* source = nullptr;
        if (element.Usage == D3DDECLUSAGE_POSITION) source = &data->GetVertices()[v].x;
        if (element.Usage == D3DDECLUSAGE_NORMAL) source = &data->GetNormals()[v].x;
        if (element.Usage == D3DDECLUSAGE_TEXCOORD) source = &data->GetTextureSet(0)[v].x;
        if (source != nullptr)
          std::memcpy(s_vertices.data() + v * s_stride + element.Offset, source,
                      IDirect3DVertexDeclaration9::GetTypeSize(element.Type));
      }
  }
  auto* shape = static_cast<NiTriShapeData*>(scene.m_root->GetAt(0)->IsGeometry()->GetModelData());
  indices = shape->GetTriList();
  triangles = shape->GetTriListLength() / 3;
  vertices = s_vertices;
  stride = s_stride;
  auto* property = NiDynamicCast<QXLightingShaderProperty>(scene.m_root->GetAt(0)->IsGeometry()->GetShaderProperty());
  texture = property->GetBaseTexture();
  return s_meshes;
}

void BM_LitSceneFrame(benchmark::State& state) {
  Scene& scene = GetScene();
  if (!scene.m_ok) {
    state.SkipWithError("no GL device");
    return;
  }
  uint32_t pixel = 0;
  for (auto _ : state) pixel = scene.EngineFrame();
  benchmark::DoNotOptimize(pixel);
  state.counters["passes"] = static_cast<double>(scene.m_accumulator->GetStatistics().m_uiPassesRegistered);
}

void BM_BareGLLoop(benchmark::State& state) {
  Scene& scene = GetScene();
  if (!scene.m_ok) {
    state.SkipWithError("no GL device");
    return;
  }
  std::vector<uint8_t> vertices;
  uint32_t stride = 0, triangles = 0;
  const uint16_t* indices = nullptr;
  NiTexture* texture = nullptr;
  std::vector<BareMesh>& meshes = BareMeshes(scene, vertices, stride, indices, triangles, texture);
  IDirect3DDevice9* device = scene.m_device;
  uint32_t pixel = 0;
  for (auto _ : state) {
    scene.BeginFrame();
    QXShader::SetSamplerTextureAndClampMode(0, texture, 16, 3);
    QXShader::SetSamplerTextureAndClampMode(1, QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap"), 16, 3);
    for (const BareMesh& mesh : meshes) {
      mesh.m_vertex->Bind();
      mesh.m_pixel->Bind();
      device->SetVertexDeclaration(mesh.m_declaration);
      device->SetVertexShaderConstantF(0, mesh.m_vertexConstants.data(), 15);
      device->SetPixelShaderConstantF(0, mesh.m_pixelConstants.data(), 23);
      device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size() / stride), triangles,
                                     indices, D3DFMT_INDEX16, vertices.data(), stride);
    }
    pixel = scene.ReadPixel();
  }
  benchmark::DoNotOptimize(pixel);
  state.counters["draws"] = static_cast<double>(meshes.size());
}

}  // namespace

BENCHMARK(BM_LitSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareGLLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
