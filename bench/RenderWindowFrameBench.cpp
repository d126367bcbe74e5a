// Frame time of the render window: one UpdateFrame of an interior shown in
// the editor's render window (its dialog made the renderer, llvmpipe over
// EGL) holding 1,000 lit, textured boxes under the editor's object root,
// against the bare batch-renderer frame of the same boxes in the same run
// (cull, accumulate, draw into the same target, as LitSceneBenchSupport.h
// draws its scene). The window's frame includes the world's per-frame work
// and the copy of the picture into the dialog; the bare frame ends with a
// one-pixel read-back, so that its drawing is finished when the time is taken.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LitSceneBenchSupport.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QXShader/QXRendererSetup.h"

namespace {

constexpr int kBoxSide = 32;  // 32 x 32 = 1,024 boxes, 1,000 of them placed

struct WindowScene {
  std::unique_ptr<VLTRenderWindow> m_window;
  EditorSceneRoots m_roots;
  NiPointer<NiNode> m_boxes;
  NiPointer<QXShaderAccumulator> m_accumulator;
  IDirect3DSurface9* m_pixel = nullptr;
  IDirect3DSurface9* m_copy = nullptr;
  bool m_ok = false;

  WindowScene() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarnwick-renderwindow-bench";
    std::filesystem::create_directories(folder / "data" / "textures");
    std::filesystem::create_directories(folder / "data" / "shaders");
    std::filesystem::current_path(folder);
    {
      const std::vector<uint8_t> texture = LitSceneBench::Texture();
      std::ofstream(folder / "data/textures/bench.dds", std::ios::binary)
          .write(reinterpret_cast<const char*>(texture.data()), static_cast<std::streamsize>(texture.size()));
      std::ifstream source(TARNWICK_SOURCE_DIR "/QXShader/Shaders/Lighting/Lighting.fx", std::ios::binary);
      std::ofstream(folder / "data/shaders/Lighting.fx", std::ios::binary) << source.rdbuf();
    }
    QXStream::RegisterBlockTypes();
    RegisterWorldFormFactories();
    RegisterObjectFormFactories();
    RegisterEditorResources();
    RegisterEditorDialogs();
    QXResource::Initialize();
    QXResource::GetLocationList()->AddLocation(
        new QXResource::LooseFileLocation((folder / "data").string().c_str()), 0);
    QXTextureDB::Initialize();
    QXShaderSDM::Startup();
    WNDCLASSA dialogClass = {};
    if (GetClassInfoA(nullptr, "#32770", &dialogClass)) {
      dialogClass.lpszClassName = "MonitorClass";
      RegisterClassA(&dialogClass);
    }
    // The render window as start-up makes it, then the scene roots and the world manager.
    m_window = std::make_unique<VLTRenderWindow>();
    m_window->Show(nullptr, nullptr);
    if (QXRendererSetup::GetRenderer() == nullptr || m_window->GetViewport() == nullptr) return;
    QXShader::SetCompileOnDemand(true);
    CreateEditorSceneRoots(m_roots);
    m_window->SetSceneRoots(&m_roots);
    if (!QRNDataHandler::HasSingleton()) QRNDataHandler::Create();
    QRN::Create(nullptr, m_roots.m_objectRoot, nullptr, m_roots.m_sky, 0);
    float ambient[18];
    for (float& value : ambient) value = 0.3f;
    const float tint[3] = {0.0f, 0.0f, 0.0f};
    QXShaderManager::SetDirectionalAmbient(ambient, tint, 1.0f);
    // 1,000 boxes 30 units apart sharing one lighting material.
    m_boxes = new NiNode;
    LitSceneBench::AttachLitBoxes(m_boxes, 1000, kBoxSide, [] { return NiPointer<QXLightingShaderProperty>(new QXLightingShaderProperty); });
    QXShaderManager::PrepareObject(m_boxes, 0, 0);
    m_roots.m_objectRoot->AttachChild(m_boxes);
    m_roots.m_sceneRoot->Update(0.0f);
    // An interior shown, the camera above the grid looking down at all of it.
    QRNObjectCELL* cell = QRNDataHandler::GetSingleton()->NewInteriorCell("BenchHall");
    m_window->ShowCell(cell, false);
    VLTRenderWindowCamera* camera = m_window->GetCameraRig();
    camera->SetView(VLTRenderWindowCamera::kTopView);
    camera->LookAt(NiPoint3(0.0f, 0.0f, 0.0f), 900.0f);
    m_accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
    m_accumulator->m_pShadowSceneNode = ShadowSceneNode::Get(0);
    IDirect3DDevice9* device = QXRendererSetup::GetRenderer()->GetD3DDevice();
    device->CreateRenderTarget(1, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &m_pixel, nullptr);
    device->CreateOffscreenPlainSurface(1, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &m_copy, nullptr);
    // One frame applies the size the dialog asked for.
    SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    m_ok = m_pixel != nullptr && m_copy != nullptr;
  }

  // The bare frame: the boxes culled, accumulated and drawn into the window's target.
  uint32_t BareFrame() {
    NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
    NiRenderTargetGroup* target = renderer->GetDefaultRenderTargetGroup();
    NiCamera* camera = m_window->GetCameraRig()->GetSceneCamera();
    renderer->BeginUsingRenderTargetGroup(target, NiRenderTargetGroup::CLEAR_ALL);
    renderer->SetCameraData(camera);
    QXShaderManager::SetCurrentCamera(camera);
    QXCullingProcess process(nullptr);
    process.SetAccumulator(m_accumulator);
    m_accumulator->StartAccumulating(camera);
    process.CullScene(camera, m_boxes, nullptr);
    m_accumulator->FinishAccumulating();
    QXBatchRenderer::EndCurrentTechnique();
    process.SetAccumulator(nullptr);
    renderer->EndUsingRenderTargetGroup();
    IDirect3DDevice9* device = renderer->GetD3DDevice();
    const RECT centre = {0, 0, 1, 1};
    device->StretchRect(target->GetColourSurface(), &centre, m_pixel, nullptr, D3DTEXF_NONE);
    device->GetRenderTargetData(m_pixel, m_copy);
    D3DLOCKED_RECT locked{};
    uint32_t value = 0;
    if (SUCCEEDED(m_copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      std::memcpy(&value, locked.pBits, 4);
      m_copy->UnlockRect();
    }
    return value;
  }
};

WindowScene& GetWindowScene() {
  static WindowScene* s_scene = new WindowScene;
  return *s_scene;
}

void BM_RenderWindowUpdateFrame(benchmark::State& state) {
  WindowScene& scene = GetWindowScene();
  if (!scene.m_ok) {
    state.SkipWithError("no renderer (no EGL display or OpenGL 3.3 core context)");
    return;
  }
  HWND dialog = scene.m_window->GetWindow();
  for (auto _ : state) {
    SendMessageA(dialog, WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    benchmark::DoNotOptimize(scene.m_window->GetViewport()->GetPresentedPixels().data());
  }
}
BENCHMARK(BM_RenderWindowUpdateFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareBatchFrame(benchmark::State& state) {
  WindowScene& scene = GetWindowScene();
  if (!scene.m_ok) {
    state.SkipWithError("no renderer (no EGL display or OpenGL 3.3 core context)");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(scene.BareFrame());
}
BENCHMARK(BM_BareBatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
