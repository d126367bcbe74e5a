// A planar water reflection drawn for real (llvmpipe): its render target
// holds the scene seen from the camera mirrored in the water plane, and the
// clip plane keeps out what lies below the water.

#include "QXShader/ReadBackTestSupport.h"

#include <cfloat>

#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/QXDeferredRelease.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QRNShared/Water/QRNWaterSystem.h"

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

  uint32_t m_background = 0;
  QRNWaterSystem* m_system = nullptr;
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
