// Frame time of a lit, textured scene: 4,096 boxes (a 64 x 64 grid) with
// lighting properties, lit by the sun and eight point lights, culled,
// accumulated and drawn through the batch renderer into a 1280 x 720 target
// (Mesa llvmpipe over EGL), against a bare loop in the same run that draws
// the same vertex data with the same programs: one draw per mesh, constants
// set directly, no culling or sorting. Both end each frame with a one-pixel
// read-back, so that the frame's drawing is finished when the time is taken.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "tools/SampleData/SampleBox.h"

namespace {

constexpr int kSide = 64;
constexpr uint32_t kWidth = 1280, kHeight = 720;

// A 16 x 16 two-colour texture with mips, as a DDS file.
std::vector<uint8_t> Texture() {
  std::vector<uint8_t> out;
  auto put = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(0x20534444u);  // "DDS "
  const uint32_t header[31] = {124, 0x2100F, 16, 16, 64, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               32,  0x41,    0,  32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x401008,
                               0,   0,       0,  0};
  for (uint32_t word : header) put(word);
  for (uint32_t size : {16u, 8u, 4u})
    for (uint32_t i = 0; i < size * size; ++i) put(i < size * size / 2 ? 0xFFC86432u : 0xFF28A0F0u);
  return out;
}

// The device, the renderer, the shader system and the scene, made once.
struct Scene {
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  QXResource::LooseFileLocation* m_location = nullptr;
  NiPointer<NiNode> m_root;
  NiPointer<NiCamera> m_camera;
  NiPointer<QXShaderAccumulator> m_accumulator;
  std::vector<NiPointer<NiPointLight>> m_points;
  NiPointer<NiDirectionalLight> m_sun;
  ShadowSceneNode* m_node = nullptr;
  IDirect3DSurface9* m_target = nullptr;
  IDirect3DSurface9* m_pixel = nullptr;
  IDirect3DSurface9* m_copy = nullptr;
  bool m_ok = false;

  Scene() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarnwick-litscene-bench";
    std::filesystem::create_directories(folder / "data" / "textures");
    std::filesystem::create_directories(folder / "data" / "shaders");
    std::filesystem::current_path(folder);
    {
      const std::vector<uint8_t> texture = Texture();
      std::ofstream(folder / "data/textures/bench.dds", std::ios::binary)
          .write(reinterpret_cast<const char*>(texture.data()), static_cast<std::streamsize>(texture.size()));
      std::ifstream source(TARNWICK_SOURCE_DIR "/QXShader/Shaders/Lighting/Lighting.fx", std::ios::binary);
      std::ofstream(folder / "data/shaders/Lighting.fx", std::ios::binary) << source.rdbuf();
    }
    m_direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = kWidth;
    parameters.BackBufferHeight = kHeight;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (m_direct3D == nullptr ||
        FAILED(m_direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                        &parameters, &m_device)))
      return;
    m_renderer = std::make_unique<NiDX9Renderer>(m_device);
    NiDX9Renderer::SetRenderer(m_renderer.get());
    m_renderer->CreateDefaultRenderTargetGroup(kWidth, kHeight);
    QXResource::Initialize();
    m_location = new QXResource::LooseFileLocation((folder / "data").string().c_str());
    QXResource::GetLocationList()->AddLocation(m_location, 0);
    QXStream::RegisterBlockTypes();
    QXTextureDB::Initialize();
    QXShaderSDM::Startup();
    QXShaderManager::Initialize();
    QXShader::SetCompileOnDemand(true);
    const float ambient[18] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f,
                               0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    const float tint[3] = {0, 0, 0};
    QXShaderManager::SetDirectionalAmbient(ambient, tint, 1.0f);
    // The scene: 64 x 64 boxes 30 units apart on the x-y plane, one shared material.
    m_root = new NiNode;
    NiPointer<NiTriShapeData> data = SampleData::BuildBoxData(10.0f);
    QXLightingShaderMaterial material;
    NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
    set->SetTexturePath(0, "textures\\bench.dds");
    material.SetTextureSet(set);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        NiPointer<NiTriShape> box = new NiTriShape(data);
        box->SetTranslate(NiPoint3((x - kSide / 2) * 30.0f, (y - kSide / 2) * 30.0f, 0.0f));
        NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
        property->SetMaterial(&material);
        box->SetShaderProperty(property);
        m_root->AttachChild(box);
      }
    m_root->Update(0.0f);
    // Textures, as the model loader's link step fetches them.
    if (auto* shared = dynamic_cast<QXLightingShaderMaterial*>(
            NiDynamicCast<QXShaderProperty>(m_root->GetAt(0)->IsGeometry()->GetShaderProperty())->GetMaterial()))
      shared->OnLoadTextureSet(nullptr, nullptr, false);
    QXShaderManager::PrepareObject(m_root, 0, 0);
    // The sun and eight point lights over the grid.
    m_node = ShadowSceneNode::CreateMain();
    m_sun = new NiDirectionalLight;
    m_sun->SetDiffuseColor(NiColor(0.8f, 0.7f, 0.6f));
    m_node->SetSunLight(m_sun);
    for (int i = 0; i < 8; ++i) {
      NiPointer<NiPointLight> light = new NiPointLight;
      light->SetDiffuseColor(NiColor(0.5f, 0.4f, 0.3f));
      light->SetSpecularColor(NiColor(600.0f, 0.0f, 0.0f));  // the radius
      light->SetTranslate(NiPoint3((i % 4 - 1.5f) * 400.0f, (i / 4 - 0.5f) * 600.0f, 40.0f));
      light->Update(0.0f);
      m_node->AddLight(light, false);
      m_points.push_back(light);
    }
    m_node->UpdateLighting(nullptr);
    m_node->RegisterObject(m_root, false);
    m_node->UpdateLighting(nullptr);
    // A camera above the grid looking down at all of it.
    m_camera = new NiCamera;
    NiMatrix3 down;
    down.SetEntry(0, 0, 0); down.SetEntry(0, 1, 0); down.SetEntry(0, 2, 1);
    down.SetEntry(1, 0, 0); down.SetEntry(1, 1, 1); down.SetEntry(1, 2, 0);
    down.SetEntry(2, 0, -1); down.SetEntry(2, 1, 0); down.SetEntry(2, 2, 0);
    m_camera->SetRotate(down);
    m_camera->SetTranslate(NiPoint3(0.0f, 0.0f, 2000.0f));
    m_camera->SetViewFrustum(NiFrustum(-0.8f, 0.8f, 0.45f, -0.45f, 10.0f, 5000.0f));
    m_camera->Update(0.0f);
    m_renderer->SetCameraData(m_camera);
    QXShaderManager::SetCurrentCamera(m_camera);
    m_accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
    m_accumulator->m_pShadowSceneNode = m_node;
    m_target = m_renderer->GetDefaultRenderTargetGroup()->GetColourSurface();
    m_device->CreateRenderTarget(1, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &m_pixel, nullptr);
    m_device->CreateOffscreenPlainSurface(1, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &m_copy, nullptr);
    m_ok = m_target != nullptr && m_pixel != nullptr && m_copy != nullptr;
  }

  // The centre pixel copied out of the target: waits for the frame's drawing.
  uint32_t ReadPixel() {
    const RECT centre = {kWidth / 2, kHeight / 2, kWidth / 2 + 1, kHeight / 2 + 1};
    m_device->StretchRect(m_target, &centre, m_pixel, nullptr, D3DTEXF_NONE);
    m_device->GetRenderTargetData(m_pixel, m_copy);
    D3DLOCKED_RECT locked{};
    uint32_t value = 0;
    if (SUCCEEDED(m_copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      std::memcpy(&value, locked.pBits, 4);
      m_copy->UnlockRect();
    }
    return value;
  }

  void BeginFrame() {
    m_device->SetRenderTarget(0, m_target);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  }

  // The engine's frame: cull, accumulate, draw through the batch renderer.
  uint32_t EngineFrame() {
    BeginFrame();
    QXCullingProcess process(nullptr);
    process.SetAccumulator(m_accumulator);
    m_accumulator->StartAccumulating(m_camera);
    process.CullScene(m_camera, m_root, nullptr);
    m_accumulator->FinishAccumulating();
    QXBatchRenderer::EndCurrentTechnique();
    process.SetAccumulator(nullptr);
    return ReadPixel();
  }
};

Scene& GetScene() {
  static Scene* s_scene = new Scene;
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
