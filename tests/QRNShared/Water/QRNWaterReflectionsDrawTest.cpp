// A planar water reflection drawn for real (llvmpipe): its render target
// holds the scene seen from the camera mirrored in the water plane, and the
// clip plane keeps out what lies below the water.

#include "QXShader/ReadBackTestSupport.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <fstream>

#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/QXDeferredRelease.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "tools/FxpPack/FxpBuilder.h"

using namespace ReadBackTest;

namespace {

// Keeps an unsigned setting's value for the scope.
class ReflectionSettingScope {
 public:
  ReflectionSettingScope(const char* name, uint32_t value)
      : m_setting(INISettingCollection::GetSingleton()->Find(name)) {
    m_old = m_setting->GetUnsigned();
    m_setting->SetUnsigned(value);
  }
  ~ReflectionSettingScope() { m_setting->SetUnsigned(m_old); }
  ReflectionSettingScope(const ReflectionSettingScope&) = delete;
  ReflectionSettingScope& operator=(const ReflectionSettingScope&) = delete;

 private:
  Setting* m_setting;
  uint32_t m_old = 0;
};

class WaterReflectionDrawTest : public ReadBackFixture {
 protected:
  void SetUp() override {
    ReadBackFixture::SetUp();
    if (m_device == nullptr) return;
    m_background = QXRenderer::GetBackgroundColorPacked();
    m_system = QRNWaterSystem::CreateSingleton();
    QXMultiBoundNode::SetCullingDisabled(true);
  }
  void TearDown() override {
    if (m_device != nullptr) {
      if (m_box != nullptr) m_node->DetachChild(m_box);
      QRNWaterSystem::DestroySingleton();
      FlushDeferredReleases();
      QXMultiBoundNode::SetCullingDisabled(false);
      QXRenderer::SetBackgroundColorPacked(m_background);
    }
    ReadBackFixture::TearDown();
  }
  // The reflection target's pixels (0xAARRGGBB), side by side.
  std::vector<uint32_t> ReadTarget(QXRenderTargetGroup* target, uint32_t& side) {
    IDirect3DSurface9* surface = target->GetCurrentBuffer()->GetColourSurface();
    D3DSURFACE_DESC description{};
    surface->GetDesc(&description);
    side = description.Width;
    std::vector<uint32_t> pixels(size_t(description.Width) * description.Height);
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(description.Width, description.Height, D3DFMT_A8R8G8B8,
                                                    D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    if (copy == nullptr) return {};
    EXPECT_EQ(m_device->GetRenderTargetData(surface, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (uint32_t y = 0; y < description.Height; ++y)
      std::memcpy(&pixels[size_t(y) * description.Width], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                  description.Width * 4);
    copy->UnlockRect();
    copy->Release();
    return pixels;
  }

  // Water at height 0 under a camera 100 above it looking down at a white
  // box above the water to the west (see the first test); the reflection
  // that mirrors it, drawn once.
  QRNWaterReflections* DrawMirroredBox(const char* boxName, const NiRect<float>& port) {
    QXRenderer::SetBackgroundColorPacked(0xFF204060u);
    m_box = Box(boxName, NiPoint3(-40.0f, 0.0f, 30.0f), 10.0f, "white");
    m_node->AttachChild(m_box);
    m_node->Update(0.0f);
    m_holder = new QXMultiBoundNode();
    m_water = new NiTriShape();
    m_water->SetName("MirroringWaterOfTheBox");
    auto* shader = new QXWaterShaderProperty();
    shader->SetWaterFlag(6, true);
    m_water->SetShaderProperty(shader);
    m_holder->AttachChild(m_water);
    m_holder->Update(0.0f);
    if (!m_system->AddWaterObject(m_water, nullptr, FLT_MAX, false, false)) return nullptr;
    m_camera = new NiCamera();
    m_camera->SetTranslate(NiPoint3(0.0f, 0.0f, 100.0f));
    NiMatrix3 down;
    down.SetEntry(0, 0, 0.0f);
    down.SetEntry(2, 0, -1.0f);
    down.SetEntry(0, 2, 1.0f);
    down.SetEntry(2, 2, 0.0f);
    m_camera->SetRotate(down);
    m_camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, false));
    m_camera->SetViewPort(port);
    m_camera->UpdateWorldData();
    return DrawAgain();
  }
  // The next frame of the water system from the same camera.
  QRNWaterReflections* DrawAgain() {
    QXCullingProcess process(nullptr);
    process.SetCamera(m_camera);
    m_system->Update(&process, m_system->GetLastUpdateFrame() + 1);
    QRNWaterReflections* reflection = m_system->FindWaterObject(m_water)->GetReflections();
    return reflection != nullptr && reflection->WasRendered() ? reflection : nullptr;
  }
  // The pixels of the target's middle row.
  std::vector<uint32_t> MiddleRow(QRNWaterReflections* reflection, uint32_t& side) {
    const std::vector<uint32_t> pixels = ReadTarget(reflection->GetRenderTarget(), side);
    if (pixels.size() != size_t(side) * side) return {};
    const size_t middle = side / 2;
    std::vector<uint32_t> row(pixels.begin() + middle * side, pixels.begin() + (middle + 1) * side);
    for (uint32_t& pixel : row) pixel &= 0xFFFFFFu;
    return row;
  }

  uint32_t m_background = 0;
  QRNWaterSystem* m_system = nullptr;
  NiPointer<NiTriShape> m_box;
  NiPointer<QXMultiBoundNode> m_holder;
  NiPointer<NiTriShape> m_water;
  NiPointer<NiCamera> m_camera;
};

// Keeps the renderer's camera mode and camera-data switch for the scope.
class CameraModeScope {
 public:
  CameraModeScope(uint32_t mode, bool on)
      : m_mode(QXRenderer::GetCameraMode()), m_on(QXRenderer::GetCameraDataSwitch()) {
    QXRenderer::SetCameraMode(mode);
    QXRenderer::SetCameraDataSwitch(on);
  }
  ~CameraModeScope() {
    QXRenderer::SetCameraMode(m_mode);
    QXRenderer::SetCameraDataSwitch(m_on);
  }
  CameraModeScope(const CameraModeScope&) = delete;
  CameraModeScope& operator=(const CameraModeScope&) = delete;

 private:
  uint32_t m_mode;
  bool m_on;
};

}  // namespace

// Water at height 0 under a camera 100 above it looking down; a white box
// above the water to the west, another below it to the east. The mirrored
// camera, 100 below the water looking up, draws the western box where the
// water shows its mirror image and not the eastern one, which the clip
// plane cuts.
TEST_F(WaterReflectionDrawTest, ThePlanarTargetHoldsTheMirroredSceneAndNothingBelowTheWater) {
  ReflectionSettingScope cubeMaps("bUseCubeMapReflections:Water", 0);
  ReflectionSettingScope wholeScene("bForceHighDetailReflections:Water", 1);
  QXRenderer::SetBackgroundColorPacked(0xFF204060u);
  NiPointer<NiTriShape> above = Box("ReflectedBoxAboveTheWater", NiPoint3(-40.0f, 0.0f, 30.0f), 10.0f, "white");
  NiPointer<NiTriShape> below = Box("ReflectedBoxBelowTheWater", NiPoint3(40.0f, 0.0f, -30.0f), 10.0f, "white");
  m_node->AttachChild(above);
  m_node->AttachChild(below);
  m_node->Update(0.0f);

  NiPointer<QXMultiBoundNode> holder = new QXMultiBoundNode();
  NiPointer<NiTriShape> water = new NiTriShape();
  water->SetName("ReflectingWaterSurface");
  auto* shader = new QXWaterShaderProperty();
  shader->SetWaterFlag(6, true);
  water->SetShaderProperty(shader);
  holder->AttachChild(water);
  holder->Update(0.0f);
  ASSERT_TRUE(m_system->AddWaterObject(water, nullptr, FLT_MAX, false, false));
  QRNWaterReflections* reflection = m_system->FindWaterObject(water)->GetReflections();
  ASSERT_NE(reflection, nullptr);
  EXPECT_EQ(reflection->GetMode() & ~QRNWaterReflections::kModeUpdate, QRNWaterReflections::kModeWholeScene);
  EXPECT_TRUE(reflection->GetData()->m_bPlanar);

  NiPointer<NiCamera> camera = new NiCamera();
  camera->SetTranslate(NiPoint3(0.0f, 0.0f, 100.0f));
  NiMatrix3 down;
  down.SetEntry(0, 0, 0.0f);
  down.SetEntry(2, 0, -1.0f);
  down.SetEntry(0, 2, 1.0f);
  down.SetEntry(2, 2, 0.0f);
  camera->SetRotate(down);
  camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, false));
  camera->UpdateWorldData();
  QXCullingProcess process(nullptr);
  process.SetCamera(camera);
  m_system->Update(&process, m_system->GetLastUpdateFrame() + 1);
  ASSERT_TRUE(reflection->WasRendered());
  EXPECT_EQ(reflection->GetCamera()->GetWorldTranslate().z, -100.0f);
  ASSERT_NE(reflection->GetRenderTarget(), nullptr);
  EXPECT_EQ(reflection->GetData()->m_spRenderTarget, reflection->GetRenderTarget()->GetTexture());

  uint32_t side = 0;
  const std::vector<uint32_t> pixels = ReadTarget(reflection->GetRenderTarget(), side);
  ASSERT_EQ(pixels.size(), size_t(side) * side);
  // The boxes' centres 130 and 70 in front of the mirrored camera, 40 to the side.
  const auto column = [side](float x, float depth) { return uint32_t((x / depth + 1.0f) * 0.5f * float(side)); };
  const uint32_t middle = side / 2;
  EXPECT_EQ(pixels[middle * side + column(-40.0f, 130.0f)] & 0xFFFFFFu, 0xFFFFFFu);  // above the water: reflected
  EXPECT_EQ(pixels[middle * side + column(40.0f, 70.0f)] & 0xFFFFFFu, 0x204060u);    // below it: cut
  EXPECT_EQ(pixels[2 * side + 2] & 0xFFFFFFu, 0x204060u);
  EXPECT_EQ(QXRenderer::GetBackgroundColorPacked(), 0xFF204060u);
  m_node->DetachChild(above);
  m_node->DetachChild(below);
}

// A camera that sees through the right half of the screen: in camera modes
// 1 and 2 with the camera-data switch on the reflection is drawn into the
// right half of its target, else over the whole of it.
TEST_F(WaterReflectionDrawTest, TheCamerasViewportPlacesTheReflectionOnlyInCameraModesOneAndTwoWithTheSwitchOn) {
  ReflectionSettingScope cubeMaps("bUseCubeMapReflections:Water", 0);
  ReflectionSettingScope wholeScene("bForceHighDetailReflections:Water", 1);
  struct Case {
    uint32_t mode;
    bool on, ported;
  };
  const Case cases[] = {{0, true, false}, {1, true, true}, {2, true, true}, {1, false, false}, {2, false, false},
                        {3, true, false}};
  QRNWaterReflections* reflection = DrawMirroredBox("ViewportedReflectedBox", NiRect<float>(0.5f, 1.0f, 1.0f, 0.0f));
  ASSERT_NE(reflection, nullptr);
  for (const Case& c : cases) {
    CameraModeScope scope(c.mode, c.on);
    ASSERT_EQ(DrawAgain(), reflection) << c.mode;
    uint32_t side = 0;
    const std::vector<uint32_t> row = MiddleRow(reflection, side);
    ASSERT_EQ(row.size(), side) << c.mode;
    // The box's centre 130 in front of the mirrored camera, 40 to the side.
    const float across = (-40.0f / 130.0f + 1.0f) * 0.5f;
    const uint32_t whole = uint32_t(across * float(side)), half = uint32_t((0.5f + across * 0.5f) * float(side));
    EXPECT_EQ(row[whole], c.ported ? 0x204060u : 0xFFFFFFu) << c.mode << " " << c.on;
    EXPECT_EQ(row[half], c.ported ? 0xFFFFFFu : 0x204060u) << c.mode << " " << c.on;
  }
}

// With the blur setting on the reflection's sharp box edge comes out soft
// (pixels between the box's white and the background); off, every pixel is
// one or the other. The blur's intermediate target goes back to the pool.
TEST_F(WaterReflectionDrawTest, TheReflectionBlurSoftensTheEdgesOfTheTargetAndGivesItsTargetBack) {
  std::vector<uint8_t> package;
  std::string error;
  ASSERT_TRUE(FxpPack::BuildImageSpaceShaders(TARNWICK_SOURCE_DIR "/QXShader/Shaders/ImageSpace", &package, &error))
      << error;
  std::filesystem::create_directories(m_folder.GetPath() / "data" / "SHADERSFX");
  std::ofstream(m_folder.GetPath() / "data" / "SHADERSFX" / "Imagespace002.fxp", std::ios::binary)
      .write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  ASSERT_NE(manager, nullptr);
  manager->Shutdown();
  manager->Initialize();
  ReflectionSettingScope cubeMaps("bUseCubeMapReflections:Water", 0);
  ReflectionSettingScope wholeScene("bForceHighDetailReflections:Water", 1);
  QRNWaterReflections* reflection = DrawMirroredBox("BlurredReflectedBox", NiRect<float>(0.0f, 1.0f, 1.0f, 0.0f));
  ASSERT_NE(reflection, nullptr);
  const uint32_t lent = QXShaderManager::GetTextureManager()->GetLentCount();
  // An amount past the blur table (radius 1 to 7) leaves the target sharp.
  struct Case {
    uint32_t on, amount;
    bool blurred;
  };
  const Case cases[] = {{0, 1, false}, {1, 1, true}, {1, 7, false}, {1, uint32_t(-1), false}, {1, 0, true}, {0, 1, false}};
  for (const Case& c : cases) {
    const bool blurred = c.blurred;
    ReflectionSettingScope blur("bUseWaterReflectionBlur:Water", c.on);
    ReflectionSettingScope amount("iWaterBlurAmount:Water", c.amount);
    // Inside the render window's frame, as the water system draws.
    m_device->SetRenderTarget(0, m_renderer->GetDefaultRenderTargetGroup()->GetColourSurface());
    ASSERT_TRUE(m_renderer->BeginFrame());
    m_renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_DISPLAY);
    QRNWaterReflections* drawn = DrawAgain();
    m_renderer->EndFrame();
    m_renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_NONE);
    ASSERT_EQ(drawn, reflection) << blurred;
    EXPECT_EQ(QXShaderManager::GetTextureManager()->GetLentCount(), lent) << blurred;
    uint32_t side = 0;
    const std::vector<uint32_t> row = MiddleRow(reflection, side);
    ASSERT_EQ(row.size(), side) << blurred;
    const size_t between = size_t(std::count_if(
        row.begin(), row.end(), [](uint32_t pixel) { return pixel != 0xFFFFFFu && pixel != 0x204060u; }));
    EXPECT_GT(std::count(row.begin(), row.end(), 0xFFFFFFu), 0) << blurred;
    if (blurred) {
      EXPECT_GE(between, 2u * (c.amount + 1)) << c.amount;  // both edges, the blur's radius each
    } else {
      EXPECT_EQ(between, 0u) << c.on << " " << c.amount;
    }
  }
}
