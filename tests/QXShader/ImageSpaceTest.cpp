// Image space: the effect base and its textures, the blurs, the manager's
// table and chain, the shaders drawn from our package, the effect classes'
// values, and the debug texture viewer. The drawn cases render into small
// targets on the offscreen device and read the pixels back.

#include "ShaderTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/IDirect3DShader9.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "Platform/Gamebryo/NiRenderedTexture.h"
#include "QXShader/DebugTextureViewer.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/ImageSpaceEffectBlur.h"
#include "QXShader/ImageSpaceEffectDepthOfField.h"
#include "QXShader/ImageSpaceEffectFullScreenBlur.h"
#include "QXShader/ImageSpaceEffectHDR.h"
#include "QXShader/ImageSpaceEffectNoise.h"
#include "QXShader/ImageSpaceEffectWaterDisplacement.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/QXImagespaceShader.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXRenderTargetStack.h"
#include "QXShader/QXTextureManager.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/FxpPack/FxpBuilder.h"

using namespace ShaderTest;

namespace {

// --- Values that need no device ------------------------------------------------

TEST(ImageSpaceBlurTest, WeightRowsAreNormalisedGaussiansOfTheRadius) {
  // A row has 15 weights centred on index 7, so radius r fills indices 7 - r to 7 + r and the rest
  // are zero. The expected values fit a Gaussian whose deviation is half the radius: for radius 1,
  // 0.78699 / 0.10651 is about e^2. They add up to 1, so a blur keeps the brightness.
  const float* one = ImageSpaceEffectBlur::GetWeightRow(1);
  EXPECT_NEAR(one[6], 0.10651f, 1e-5);
  EXPECT_NEAR(one[7], 0.78699f, 1e-5);
  EXPECT_NEAR(one[8], 0.10651f, 1e-5);
  EXPECT_EQ(one[5], 0.0f);
  const float three[7] = {0.03663f, 0.11128f, 0.21675f, 0.27068f, 0.21675f, 0.11128f, 0.03663f};
  const float* row = ImageSpaceEffectBlur::GetWeightRow(3);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(row[4 + i], three[i], 1e-5) << i;
  // Index 3 is four steps from the centre, one beyond radius 3.
  EXPECT_EQ(row[3], 0.0f);
  // Radius 1 at amount 1 is row 1; radius 3 at 2.5 is rows 2 and 3 half and half.
  float weights[15];
  ImageSpaceEffectBlur::GetWeights(1, 1.0f, weights);
  for (int i = 0; i < 15; ++i) EXPECT_FLOAT_EQ(weights[i], one[i]);
  ImageSpaceEffectBlur::GetWeights(3, 2.5f, weights);
  const float* two = ImageSpaceEffectBlur::GetWeightRow(2);
  for (int i = 0; i < 15; ++i) EXPECT_NEAR(weights[i], 0.5f * (two[i] + row[i]), 1e-6) << i;
}

TEST(ImageSpaceBlurTest, ARadiusOutsideTheTableIsReportedAndGivesTheBlurNoPasses) {
  AssertionCapture reports;
  // Zero and negative radii are as invalid as 8, one past the last row. SetBlurRadius and Setup
  // together report twice for each radius, which makes the six reports counted below, and the blur
  // ends with no passes instead of reading outside the table.
  for (int32_t radius : {0, 8, -1}) {
    ImageSpaceEffectBlur blur;
    blur.SetBlurRadius(radius);
    blur.Setup(nullptr);
    EXPECT_EQ(blur.GetPassCount(), 0u) << radius;
  }
  EXPECT_EQ(reports.Count("Blur radius must be 1 to 7"), 6);
}

TEST(ImageSpaceBlurTest, TheFullScreenBlurCopiesAndBlendsBelowOneAndDrawsOpaqueAbove) {
  bool blended = false;
  // The strength picks the middle passes: 0.4 takes pass 1 and 3.2 takes pass 4, the next whole
  // number up, while 9.0 has no such pass and goes straight from 0 to 8. Below one, pass 9 is put
  // in before the final pass 8 and the blend flag is set.
  EXPECT_EQ(ImageSpaceEffectFullScreenBlur::GetPassOrder(0.4f, &blended), (std::vector<uint32_t>{0, 1, 9, 8}));
  EXPECT_TRUE(blended);
  EXPECT_EQ(ImageSpaceEffectFullScreenBlur::GetPassOrder(3.2f, &blended), (std::vector<uint32_t>{0, 4, 8}));
  EXPECT_FALSE(blended);
  EXPECT_EQ(ImageSpaceEffectFullScreenBlur::GetPassOrder(9.0f, &blended), (std::vector<uint32_t>{0, 8}));
}

TEST(ImageSpaceEffectClassesTest, HDRLevelsBloomRadiusAndAdaptationFollowTheirWords) {
  using Levels = std::vector<std::pair<uint32_t, uint32_t>>;
  // Each level is a quarter of the one before, rounded up, until 1 x 1 is reached: 180 / 4 = 45,
  // 45 / 4 = 11.25 gives 12, 12 / 4 = 3, 3 / 4 gives 1. Rounding up keeps a side from becoming
  // zero.
  EXPECT_EQ(ImageSpaceEffectHDR::GetDownsampleLevels(320, 180), (Levels{{80, 45}, {20, 12}, {5, 3}, {2, 1}, {1, 1}}));
  // The radius word is cut to a whole number and held to 1..7, the rows of the blur table: 3.9
  // gives 3, 0.5 is raised to 1 and 12 is lowered to 7.
  EXPECT_EQ(ImageSpaceEffectHDR::GetBloomRadius(0.5f), 1);
  EXPECT_EQ(ImageSpaceEffectHDR::GetBloomRadius(12.0f), 7);
  EXPECT_EQ(ImageSpaceEffectHDR::GetBloomRadius(3.9f), 3);
  // For a frame of 1/30 second the factor equals the rate that was passed in.
  EXPECT_NEAR(ImageSpaceEffectHDR::GetAdaptationFactor(0.03f, 1.0f / 30.0f), 0.03f, 1e-6);
  EXPECT_EQ(ImageSpaceEffectHDR::GetToneMapPass(0.0f), 2u);
  EXPECT_EQ(ImageSpaceEffectHDR::GetToneMapPass(0.5f), 3u);
}

TEST(ImageSpaceEffectClassesTest, DepthOfFieldFlagsChooseModeRadiusAndShader) {
  struct Case {
    float flags;
    int32_t mode, radius, entry;
    bool flag;
    float nearOn, farOn;
  };
  // The flags are an integer kept in a float. The low two bits are the mode, bit 2 is the flag,
  // and the bits from 3 up are the radius: 44 = 5 * 8 + 4 gives mode 0, the flag and radius 5. A
  // radius of 0 becomes 3 and 15 is held at 7. Mode 1 turns the far side off; mode 2 turns the
  // near side off and is the case that picks entry 42 instead of 41.
  const Case cases[] = {
      {2.0f, 2, 3, 42, false, 0.0f, 1.0f},   // distant blur, radius bits 0
      {44.0f, 0, 5, 41, true, 1.0f, 1.0f},   // mode 0, bit 2, radius 5
      {1.0f, 1, 3, 41, false, 1.0f, 0.0f},
      {120.0f, 0, 7, 41, false, 1.0f, 1.0f},  // radius 15 would leave the blur table
  };
  for (const Case& c : cases) {
    const ImageSpaceEffectDepthOfField::Choice choice = ImageSpaceEffectDepthOfField::Choose(c.flags);
    EXPECT_EQ(choice.m_iMode, c.mode) << c.flags;
    EXPECT_EQ(choice.m_iRadius, c.radius) << c.flags;
    EXPECT_EQ(choice.m_iShaderEntry, c.entry) << c.flags;
    EXPECT_EQ(choice.m_bFlag, c.flag) << c.flags;
    EXPECT_EQ(choice.m_fNearOn, c.nearOn) << c.flags;
    EXPECT_EQ(choice.m_fFarOn, c.farOn) << c.flags;
  }
}

TEST(ImageSpaceEffectClassesTest, WaterStepsInFixedQuartersOfATenthAndCarriesTheRest) {
  ImageSpaceEffectWaterDisplacement water;
  // Constructing the effect is enough to make it the instance that GetInstance returns.
  EXPECT_EQ(ImageSpaceEffectWaterDisplacement::GetInstance(), &water);
  // A step is 0.025 seconds. 0.06 holds two of them, so 0.05 is simulated and 0.01 is carried;
  // with the next 0.016 that makes 0.026, enough for one step with 0.001 left. The carry keeps the
  // simulation in pace with real time at any frame rate.
  EXPECT_EQ(water.Advance(0.06f), 2u);
  EXPECT_NEAR(water.GetTime() - water.GetSimulatedTime(), 0.01f, 1e-6);
  EXPECT_EQ(water.Advance(0.016f), 1u);  // 0.026 waiting
  EXPECT_NEAR(water.GetTime() - water.GetSimulatedTime(), 0.001f, 1e-6);
}

TEST(ImageSpaceEffectClassesTest, NoiseSeedZeroRotatesThePermutationBy34) {
  EXPECT_EQ(ImageSpaceEffectNoise::GetSeedOffset(0), 34u);
  ImageSpaceEffectNoise noise;
  EXPECT_EQ(noise.GetPermutation()[0], 151);
  // These are read before Reseed, which changes the table in place: entry i then holds what entry
  // i + 34 held.
  const uint8_t reference34 = noise.GetPermutation()[34];
  const uint8_t reference35 = noise.GetPermutation()[35];
  noise.Reseed(0);
  EXPECT_EQ(noise.GetPermutation()[0], reference34);
  EXPECT_EQ(noise.GetPermutation()[1], reference35);
  // Entry 256 repeats entry 0, so a lookup that runs past 255 finds the wrapped value without
  // masking its index. Reseed has to keep both halves in step.
  EXPECT_EQ(noise.GetPermutation()[256], reference34);
}

TEST(DebugTextureViewerTest, SevenTexturesPutTheSeventhAtRowOneColumnZero) {
  // The arguments are index, texture count, target size and texture size. Rows hold six cells, so
  // index 6 is the first cell of row 1.
  const DebugTextureViewer::Cell first = DebugTextureViewer::GetCell(0, 7, 600, 600, 64, 64);
  const DebugTextureViewer::Cell seventh = DebugTextureViewer::GetCell(6, 7, 600, 600, 64, 64);
  // Six cells and seven margins of 2% share the width: (600 - 84) / 6 = 86 pixels, which is about
  // 0.287 in clip space, where the target is 2 wide.
  const float cell = ((600.0f - 7 * 0.02f * 600.0f) / 6) / 600.0f * 2;
  EXPECT_FLOAT_EQ(seventh.m_fLeft, first.m_fLeft);
  EXPECT_FLOAT_EQ(first.m_fLeft, 0.02f - 1.0f);
  EXPECT_FLOAT_EQ(seventh.m_fTop, 1.0f - 2 * 0.02f - cell);
  EXPECT_FLOAT_EQ(seventh.m_fWidth, cell);
  // Clip-space y grows upwards and a cell hangs down from its top edge, so the height is negative.
  EXPECT_FLOAT_EQ(seventh.m_fHeight, -cell);
}

TEST(DebugTextureViewerTest, CellsAreSizedFromTheWidthAndShapedByTheTargetAndTextureAspects) {
  // 24 textures: four rows of cells a sixth of the width less the margins.
  const float cell = ((1600.0f - 7 * 0.02f * 1600.0f) / 6) / 1600.0f * 2;
  // Index 23 is row 3, column 5 (23 = 3 * 6 + 5), so five cells and six margins lie to the left of
  // it.
  const DebugTextureViewer::Cell wide = DebugTextureViewer::GetCell(23, 24, 1600, 400, 64, 64);
  EXPECT_FLOAT_EQ(wide.m_fWidth, cell);
  // On 1600 x 400 a clip unit is 800 pixels across but 200 down, so the height needs four times
  // the width's number to cover the same 229 pixels.
  EXPECT_FLOAT_EQ(wide.m_fHeight, -cell * 4);  // square in pixels on a 4:1 target
  EXPECT_FLOAT_EQ(wide.m_fLeft, 6 * 0.02f - 1 + 5 * cell);
  EXPECT_FLOAT_EQ(wide.m_fTop, 1 - 4 * 0.02f - 3 * cell);
  const DebugTextureViewer::Cell tall = DebugTextureViewer::GetCell(0, 24, 400, 1600, 64, 64);
  // The margins scale with the width, so the cell's clip-space width is the same for 400 pixels as
  // for 1600.
  EXPECT_FLOAT_EQ(tall.m_fWidth, cell);
  // A wide texture on a square target is twice as wide as high.
  const DebugTextureViewer::Cell twice = DebugTextureViewer::GetCell(0, 1, 500, 500, 128, 64);
  EXPECT_FLOAT_EQ(twice.m_fWidth, -2.0f * twice.m_fHeight);
}

TEST(DebugTextureViewerTest, ATwentyFifthTextureIsReportedAndDropped) {
  AssertionCapture reports;
  DebugTextureViewer viewer;
  // Null textures take up a place too, so the limit of 24 can be tested without a device. The 25th
  // is reported and the first 24 stay.
  for (int i = 0; i < 25; ++i) viewer.AddTexture(nullptr);
  EXPECT_EQ(viewer.GetCount(), 24u);
  EXPECT_EQ(reports.Count("Too Many Debug Textures"), 1);
  // Render empties the list even without a target, so textures have to be added again before each
  // Render.
  viewer.Render(nullptr);
  EXPECT_EQ(viewer.GetCount(), 0u);
}

// --- Drawn through the device ----------------------------------------------------

const std::vector<uint8_t>& PackageBytes() {
  // The shaders are built on the first call and the bytes kept, because building them for each
  // test would repeat the same work.
  static std::vector<uint8_t> s_bytes;
  if (s_bytes.empty()) {
    std::string error;
    EXPECT_TRUE(FxpPack::BuildImageSpaceShaders(TARNWICK_SOURCE_DIR "/QXShader/Shaders/ImageSpace", &s_bytes, &error))
        << error;
  }
  return s_bytes;
}

// The folders are made first because an output stream does not create them. Binary mode keeps
// newline bytes inside the package from being translated on Windows.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A HAL device made the kit renderer's with a 64 x 64 default group, the
// image-space package in the working folder, and the shader manager started
// (which makes the pool and the image-space manager).
class ImageSpaceTest : public ShaderFixture {
 protected:
  // The order matters: the renderer wraps the device, the default group needs the renderer, and
  // the package has to be on disk before Initialize, because the shaders get their programs there.
  // Clearing the errors last leaves each test with just its own messages.
  void SetUp() override {
    ShaderFixture::SetUp();
    CreateTestDevice(D3DDEVTYPE_HAL, &m_direct3D, &m_device);
    D3D9_SKIP_WITHOUT_GL(m_device != nullptr && !m_device->IsSystemMemoryOnly());
    m_renderer = std::make_unique<NiDX9Renderer>(m_device);
    NiDX9Renderer::SetRenderer(m_renderer.get());
    ASSERT_TRUE(m_renderer->CreateDefaultRenderTargetGroup(64, 64));
    if (m_writePackage) WriteBytes(m_folder.GetPath() / "data/SHADERSFX/Imagespace002.fxp", m_package);
    QXShaderManager::SetColorRange(1.0f);
    QXShaderManager::Initialize();
    m_manager = ImageSpaceManager::GetSingleton();
    ASSERT_NE(m_manager, nullptr);
    Errors().clear();
  }
  // The test framework calls this even when SetUp stopped early, so renderer and device may still
  // be null. Open groups and the frame are ended first. The targets are let go before Shutdown
  // takes down the texture manager that made them, and the renderer goes before the device it
  // uses.
  void TearDown() override {
    QXRenderTargetStack::EndAllRenderTargetGroups();
    if (m_renderer && m_renderer->IsInFrame()) m_renderer->EndFrame();
    if (m_renderer) m_renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_NONE);
    m_targets.clear();
    // The effects switch and the colour range are static, so they are put back for the tests that
    // follow.
    ImageSpaceManager::SetEffectsSwitch(true);
    QXShaderManager::SetColorRange(0.0f);
    QXShaderManager::Shutdown(true);
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device) {
      // Release returns the number of references left. Anything that still holds the device, such
      // as a surface that was not released, makes this fail.
      EXPECT_EQ(m_device->Release(), 0u);
    }
    if (m_direct3D) m_direct3D->Release();
    ShaderFixture::TearDown();
  }

  // The fixture keeps a reference in m_targets, so the raw pointer stays valid until TearDown. The
  // group has no depth buffer.
  QXRenderTargetGroup* Target(uint32_t width, uint32_t height, D3DFORMAT format = D3DFMT_A8R8G8B8) {
    QXTextureManager::Description description;
    description.m_pkRenderer = m_renderer.get();
    description.m_uiWidth = width;
    description.m_uiHeight = height;
    description.m_eFormat = format;
    description.m_uiFlags = QXTextureManager::kFlagNoDepth;
    m_targets.push_back(QXShaderManager::GetTextureManager()->CreateRenderedTexture(description));
    return m_targets.back();
  }
  // Clears the target, or a rectangle of it, to an A8R8G8B8 colour.
  void Fill(QXRenderTargetGroup* target, uint32_t colour, const D3DRECT* rect = nullptr) {
    // The target stays bound afterwards. BeginFrame binds the default group again before it
    // clears, so a target filled earlier keeps its contents. Direct3D wants a rectangle count of 0
    // with a null list, and then clears the whole target.
    ASSERT_EQ(m_device->SetRenderTarget(0, target->GetCurrentBuffer()->GetColourSurface()), D3D_OK);
    ASSERT_EQ(m_device->Clear(rect != nullptr ? 1 : 0, rect, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
  }
  std::vector<uint32_t> Pixels(QXRenderTargetGroup* target) {
    // A render target in video memory cannot be locked directly, so it is copied to a
    // system-memory surface, which has to match it in size and format. This therefore works for
    // A8R8G8B8 targets, the default of Target.
    NiRenderTargetGroup* group = target->GetCurrentBuffer();
    const uint32_t w = group->GetWidth(), h = group->GetHeight();
    IDirect3DSurface9* copy = nullptr;
    std::vector<uint32_t> pixels(size_t(w) * h);
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    EXPECT_EQ(m_device->GetRenderTargetData(group->GetColourSurface(), copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Rows are copied one by one because the pitch, the distance between rows in bytes, may be
    // larger than width * 4.
    for (uint32_t y = 0; y < h; ++y)
      std::memcpy(&pixels[size_t(y) * w], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, w * 4);
    copy->UnlockRect();
    // The copy holds a reference to the device, which would break the count checked in TearDown.
    copy->Release();
    return pixels;
  }
  // A frame open for display, as the render window has around the chain.
  void BeginFrame() {
    // The frame's begin clears the device's target: make that the default group's.
    m_device->SetRenderTarget(0, m_renderer->GetDefaultRenderTargetGroup()->GetColourSurface());
    ASSERT_TRUE(m_renderer->BeginFrame());
    m_renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_DISPLAY);
  }
  // Shift 16 is red, 8 green and 0 blue; the result runs from 0 to 1.
  static float Channel(uint32_t pixel, int shift) { return float((pixel >> shift) & 0xFF) / 255.0f; }

  // Built once during static initialisation and shared by the tests; a test that needs a damaged
  // package edits a copy.
  static inline const std::vector<uint8_t> m_package = PackageBytes();
  // SetUp reads this, so a derived fixture has to change it before calling the base SetUp.
  bool m_writePackage = true;
  TemporaryWorkingFolder m_folder;
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  ImageSpaceManager* m_manager = nullptr;
  std::vector<QXRenderTargetGroupPtr> m_targets;
};

TEST_F(ImageSpaceTest, TheManagerMakesItsTableOnceAndEveryShaderReadsItsOwnPrograms) {
  EXPECT_TRUE(m_manager->IsInitialized());
  const char* names[] = {"ImageSpaceEffectWorldMap", "ImageSpaceEffectHDR", "ImageSpaceEffectRefraction",
                         "ImageSpaceEffect",         "ImageSpaceEffectDepthOfField", "ImageSpaceEffectRadialBlur",
                         "ImageSpaceEffectFullScreenBlur", "ImageSpaceEffectGetHit", "ImageSpaceEffectMap"};
  for (int32_t i = 0; i < 9; ++i) {
    ASSERT_NE(m_manager->GetEffect(i), nullptr) << i;
    EXPECT_STREQ(m_manager->GetEffect(i)->GetName(), names[i]) << i;
  }
  // The blurs lie in three runs of seven, ordered by radius: HDR at 9 to 15, plain at 16 to 22 and
  // bright-pass at 23 to 29. Radius 1 is thus at 9, 16 and 23.
  for (int32_t r = 1; r <= 7; ++r) {
    auto* hdr = dynamic_cast<ImageSpaceEffectBlur*>(m_manager->GetEffect(8 + r));
    auto* plain = dynamic_cast<ImageSpaceEffectBlur*>(m_manager->GetEffect(15 + r));
    auto* bright = dynamic_cast<ImageSpaceEffectBlur*>(m_manager->GetEffect(22 + r));
    ASSERT_TRUE(hdr && plain && bright) << r;
    EXPECT_TRUE(hdr->GetBlurRadius() == r && hdr->IsHDR() && !hdr->IsBrightPass());
    EXPECT_TRUE(plain->GetBlurRadius() == r && !plain->IsHDR() && !plain->IsBrightPass());
    EXPECT_TRUE(bright->GetBlurRadius() == r && bright->IsBrightPass());
  }
  // Every shader has its own technique's programs; FXAA is entry 3 and enabled.
  int32_t shaders = 0;
  for (int32_t i = 3; i < ImageSpaceManager::kEntryCount; ++i) {
    // The range also holds effects that are not shaders, such as the blurs; the cast returns null
    // for those and they are passed over.
    auto* shader = dynamic_cast<QXImagespaceShader*>(m_manager->GetEffect(i));
    if (shader == nullptr) continue;
    ++shaders;
    EXPECT_TRUE(shader->HasPrograms()) << shader->GetClassName();
    QXVertexShader* vertex = nullptr;
    ASSERT_TRUE(shader->GetVertexShaders().Find(0, vertex));
    // The technique name ties the loaded program to the class that uses it. A shader that had read
    // its neighbour's record would still have programs, but under another name.
    EXPECT_EQ(vertex->m_pShader->GetBlob().m_technique, shader->GetTechniqueName());
    EXPECT_EQ(shader->GetShaderType(), 5);
  }
  EXPECT_EQ(shaders, 59);
  EXPECT_STREQ(static_cast<QXImagespaceShader*>(m_manager->GetEffect(32))->GetClassName(), "QXImagespaceShaderCopy");
  EXPECT_FALSE(m_manager->GetEffect(3)->IsEnabled());  // "bFXAAEnabled:Display" is off by default
  // The three held targets, and nothing more made by a second Initialize.
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  const uint32_t lent = pool->GetLentCount();
  EXPECT_EQ(lent, 3u);
  ImageSpaceEffect* copy = m_manager->GetEffect(32);
  // Neither the table nor the held targets may be made again, so both the entry's address and the
  // number of lent targets are compared.
  m_manager->Initialize();
  EXPECT_EQ(m_manager->GetEffect(32), copy);
  EXPECT_EQ(pool->GetLentCount(), lent);
  // Shutdown twice: the second does nothing; the targets are back.
  m_manager->Shutdown();
  m_manager->Shutdown();
  EXPECT_EQ(pool->GetLentCount(), 0u);
  EXPECT_EQ(m_manager->GetEffect(32), nullptr);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// The device callback is a plain function pointer with no context argument, so the messages go to
// a static list. Each is copied into a string and does not depend on the caller's buffer.
std::vector<std::string>& DeviceMessages() {
  static std::vector<std::string> s_messages;
  return s_messages;
}
void RecordDeviceMessage(const char* message) { DeviceMessages().push_back(message); }

TEST_F(ImageSpaceTest, EveryShadersProgramsLinkAndDrawOnTheDevice) {
  QXRenderTargetGroup* input = Target(8, 8);
  QXRenderTargetGroup* output = Target(8, 8);
  Fill(input, 0xFF808080u);
  ImageSpaceTexture extra;
  extra.SetRenderTarget(input);
  DeviceMessages().clear();
  D3D9SetMessageCallback(&RecordDeviceMessage);
  BeginFrame();
  int32_t drawn = 0;
  for (int32_t entry = 3; entry < ImageSpaceManager::kEntryCount; ++entry) {
    auto* shader = dynamic_cast<QXImagespaceShader*>(m_manager->GetEffect(entry));
    if (shader == nullptr) continue;
    // Slots 0 and 1 are the output and the input, which the manager fills in. The others get a
    // real texture here, so that no sampler is left empty during the draw.
    for (uint32_t t = 2; t < shader->GetTextureCount(); ++t) shader->SetTexture(t, &extra, 0);
    // The caller owns the block that CreateParams returns.
    std::unique_ptr<ImageSpaceShaderParam> block(m_manager->CreateParams(entry));
    m_manager->RenderEffectByIndex(entry, m_renderer.get(), input, output, block.get(), true);
    // The slots are emptied before the next entry, because the extra texture is local to this test
    // while the shaders belong to the manager.
    for (uint32_t t = 0; t < shader->GetTextureCount(); ++t) shader->SetTexture(t, nullptr, 0);
    ++drawn;
  }
  D3D9SetMessageCallback(nullptr);
  EXPECT_EQ(drawn, 59);
  // The shaders are linked when they are drawn, so problems between a vertex and a pixel program
  // show up as device messages and not at load time.
  EXPECT_TRUE(DeviceMessages().empty()) << DeviceMessages()[0];
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(ImageSpaceTest, TheDefaultBlockIsZeroButWordSixAndTheManagerHoldsTheFramesValues) {
  const float* base = m_manager->GetBaseData();
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(base[i], i == 6 ? 1.0f : 0.0f) << i;
  // The addresses are compared: the static accessor hands out the manager's own record, not a
  // copy, so writes through either are seen by both.
  EXPECT_EQ(&QXShaderManager::GetImageSpaceData(), &m_manager->GetData());
  float block[20] = {};
  block[7] = 3.0f;
  QXShaderManager::SetImageSpaceBaseData(block);
  QXShaderManager::UpdateImageSpaceData();
  EXPECT_EQ(m_manager->GetData().m_afData[7], 3.0f);
  // The block is a local array, so the base is put back to the default before the test ends.
  QXShaderManager::SetImageSpaceBaseData(nullptr);
  EXPECT_EQ(m_manager->GetBaseData(), ImageSpaceManager::GetDefaultBaseData());
  EXPECT_EQ(QXImagespaceShader::GetDefaultParams()->vertexConstantCount, 0);
  EXPECT_EQ(QXImagespaceShader::GetDefaultParams()->pixelConstantCount, 0);
  EXPECT_EQ(QXImagespaceShader::GetDefaultParams()->clearFlags, 0u);
}

TEST_F(ImageSpaceTest, WithNoActiveEffectTheDestinationEqualsTheSourcePixelForPixel) {
  QXRenderTargetGroup* source = Target(16, 16);
  QXRenderTargetGroup* destination = Target(16, 16);
  Fill(source, 0xFF102030u);
  for (LONG i = 0; i < 16; ++i) {
    // One pixel is set per column, and as 7 and 16 share no factor each row gets exactly one too.
    // For i = 2 it is at (2, 14) with red 32, green 237 and blue 10. A copy that is shifted,
    // mirrored or has its channels swapped therefore differs.
    const D3DRECT pixel{i, (i * 7) % 16, i + 1, (i * 7) % 16 + 1};
    Fill(source, 0xFF000000u | uint32_t(i * 16) << 16 | uint32_t(255 - i * 9) << 8 | uint32_t(i * 5), &pixel);
  }
  Fill(destination, 0xFFFFFFFFu);
  // With the effects off, Process still has to bring the image to the destination, and reports -1
  // as the last active effect.
  ImageSpaceManager::SetEffectsSwitch(false);
  BeginFrame();
  m_manager->Process(m_renderer.get(), source, destination);
  EXPECT_EQ(m_manager->GetFinalTarget(), destination);
  EXPECT_EQ(m_manager->GetLastActive(), -1);
  EXPECT_EQ(Pixels(destination), Pixels(source));
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// Records what the chain hands it.
class ChainEffect : public ImageSpaceEffect {
 public:
  // The log belongs to the test and is shared by the effects, so its order is the order in which
  // the chain ran them.
  ChainEffect(int32_t id, std::vector<std::pair<int32_t, std::pair<QXRenderTargetGroup*, QXRenderTargetGroup*>>>* log)
      : m_id(id), m_log(log) {
    SetTextureCount(2);
  }
  bool IsActive() override { return m_active; }
  void Render(NiGeometry*, NiDX9Renderer*, ImageSpaceShaderParam*, bool) override {
    // Slot 1 is the input and slot 0 the output, so an entry reads as id, source, target.
    m_log->push_back({m_id, {GetTexture(1)->GetRenderTarget(), GetTexture(0)->GetRenderTarget()}});
  }
  int32_t m_id;
  bool m_active = true;
  std::vector<std::pair<int32_t, std::pair<QXRenderTargetGroup*, QXRenderTargetGroup*>>>* m_log;
};

TEST_F(ImageSpaceTest, TheChainPingPongsThroughTheIntermediateAndOnlyTheLastWritesTheDestination) {
  std::vector<std::pair<int32_t, std::pair<QXRenderTargetGroup*, QXRenderTargetGroup*>>> log;
  std::vector<std::unique_ptr<ChainEffect>> mine;
  std::vector<ImageSpaceEffect*> table;
  for (int32_t i = 0; i < 32; ++i) {
    mine.push_back(std::make_unique<ChainEffect>(i, &log));
    mine.back()->m_active = i == 1 || i == 3 || i == 6 || i >= 8;  // 8-31 answer active but never run
    // ReplaceEffect returns the effect it displaces. The old ones are kept so that they can be put
    // back, as the table must not be left pointing at objects that this test destroys.
    table.push_back(m_manager->ReplaceEffect(i, mine.back().get()));
  }
  QXRenderTargetGroup* source = Target(8, 8);
  QXRenderTargetGroup* destination = Target(8, 8);
  QXRenderTargetGroup* intermediate = m_manager->GetIntermediateTarget();
  ASSERT_NE(intermediate, nullptr);
  m_manager->Process(m_renderer.get(), source, destination);
  using Step = std::pair<int32_t, std::pair<QXRenderTargetGroup*, QXRenderTargetGroup*>>;
  // Effect 1 writes to the intermediate, 3 reads that and writes back over the source, and 6 reads
  // the source and writes to the destination. A chain this long therefore overwrites the caller's
  // source image.
  EXPECT_EQ(log, (std::vector<Step>{{1, {source, intermediate}}, {3, {intermediate, source}}, {6, {source, destination}}}));
  // One active effect reads the source and writes straight to the destination.
  log.clear();
  mine[1]->m_active = mine[3]->m_active = false;
  m_manager->Process(m_renderer.get(), source, destination);
  EXPECT_EQ(log, (std::vector<Step>{{6, {source, destination}}}));
  // The table back, so that the manager frees its own.
  for (int32_t i = 0; i < 32; ++i) m_manager->ReplaceEffect(i, table[size_t(i)]);
}

TEST_F(ImageSpaceTest, ASingleWhitePixelThroughTheRadiusOneBlurSpreadsByTheRowOneWeights) {
  QXRenderTargetGroup* source = Target(16, 16);
  QXRenderTargetGroup* intermediate = Target(16, 16);
  QXRenderTargetGroup* destination = Target(16, 16);
  Fill(source, 0xFF000000u);
  // The right and bottom edges are exclusive, so this is the single pixel (8, 8).
  const D3DRECT centre{8, 8, 9, 9};
  Fill(source, 0xFFFFFFFFu, &centre);
  Fill(intermediate, 0xFF000000u);
  Fill(destination, 0xFF000000u);
  ImageSpaceEffect* blur = m_manager->GetEffect(ImageSpaceManager::kNonHDRBlurs);  // entry 16
  ImageSpaceTexture lent;
  lent.SetRenderTarget(intermediate);
  // The blur runs in two passes, one per axis, and slot 2 is the target that holds the
  // half-blurred image between them.
  blur->SetTexture(2, &lent, 0);
  // The amount is shared by all blurs; at 1 a radius-1 blur uses row 1 unchanged.
  ImageSpaceEffectBlur::SetBlurAmount(1.0f);
  BeginFrame();
  m_manager->RenderEffectByIndex(16, m_renderer.get(), source, destination, nullptr, true);
  blur->SetTexture(2, nullptr, 0);
  const std::vector<uint32_t> pixels = Pixels(destination);
  auto at = [&](int x, int y) { return Channel(pixels[size_t(y) * 16 + x], 8); };
  const float centreWeight = 0.78699f, side = 0.10651f;
  // Each pixel gets the product of its horizontal and vertical weights: 0.787 * 0.787 = 0.619 at
  // the centre, 0.0838 beside it and 0.0113 on the diagonal. The tolerance of 1.5 steps allows for
  // rounding to eight bits in both passes.
  EXPECT_NEAR(at(8, 8), centreWeight * centreWeight, 1.5f / 255);
  EXPECT_NEAR(at(7, 8), centreWeight * side, 1.5f / 255);
  EXPECT_NEAR(at(8, 9), centreWeight * side, 1.5f / 255);
  EXPECT_NEAR(at(9, 9), side * side, 1.5f / 255);
  EXPECT_NEAR(at(7, 7), side * side, 1.5f / 255);
  // Two pixels from the centre is outside radius 1, so the value has to be exactly zero and not
  // merely small.
  EXPECT_EQ(at(6, 8), 0.0f);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// The grey keeps its exposure whatever the frame's average and the target
// word; Reinhard's operator keeping "Param" y of the highlights:
// L (1 + y L) / (1 + L).
TEST_F(ImageSpaceTest, AUniformGreyThroughHDRComesOutToneMappedByItsWords) {
  struct Case {
    uint32_t grey;
    float target;
    float white;  // word 5: "Param" y is its square
  };
  // Traced: grey 0x40 is 0.251, and word 5 at 0.5 gives y = 0.25, so 0.251 * 1.0627 / 1.251 =
  // 0.213. With y = 0 it falls to 0.201, and with y = 1 the fraction cancels and 0xC0 comes out
  // unchanged.
  for (const Case& c : {Case{0x40, 0.5f, 0.5f}, Case{0x40, 0.1f, 0.0f}, Case{0x80, 0.15f, 0.15f}, Case{0xC0, 0.15f, 1.0f}}) {
    float block[20] = {};
    block[1] = 1.0f;  // bloom radius 1
    block[2] = 4.0f;  // a bloom threshold above everything: no bloom
    block[3] = 1.0f;
    block[4] = c.target;
    block[5] = c.white;
    block[9] = 1.0f;  // saturation
    block[10] = 1.0f;  // brightness
    block[11] = 1.0f;  // contrast
    m_manager->SetBaseData(block);
    // Setting the base alone does not reach the frame's record; the update carries the block's
    // words over before the chain reads them.
    m_manager->UpdateData();
    ImageSpaceManager::SetNoAdaptation(true);
    QXRenderTargetGroup* source = Target(64, 64);
    QXRenderTargetGroup* destination = Target(64, 64);
    Fill(source, 0xFF000000u | c.grey << 16 | c.grey << 8 | c.grey);
    Fill(destination, 0xFF000000u);
    BeginFrame();
    m_manager->Process(m_renderer.get(), source, destination);
    // FXAA off and every amount 0: HDR is the one active effect.
    EXPECT_EQ(m_manager->GetLastActive(), ImageSpaceManager::kHDR);
    EXPECT_EQ(m_manager->GetActiveCount(), 1);
    // The switch is static, so it is turned off again as soon as the chain has run.
    ImageSpaceManager::SetNoAdaptation(false);
    const float y = c.white * c.white;
    const float lit = float(c.grey) / 255.0f;
    const float expected = lit * (1.0f + y * lit) / (1.0f + lit);
    const std::vector<uint32_t> pixels = Pixels(destination);
    // The first, an inner and the last pixel are checked, so a quad that misses a corner of the
    // target is noticed as well.
    for (size_t i : {size_t(0), size_t(33 * 64 + 20), pixels.size() - 1}) {
      EXPECT_NEAR(Channel(pixels[i], 16), expected, 1.5f / 255) << c.target << " " << c.white << " " << i;
      EXPECT_NEAR(Channel(pixels[i], 0), expected, 1.5f / 255) << c.target << " " << c.white << " " << i;
    }
    // The next round begins a frame of its own, so this one has to be ended first.
    if (m_renderer->IsInFrame()) m_renderer->EndFrame();
  }
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// Direct3D 9 puts pixel centres on whole coordinates and texel centres on halves, so a full-screen
// quad has to be shifted by half a texel or the image is smeared. The input is 16 x 16 here, which
// shows that the shift comes from the output's size.
TEST_F(ImageSpaceTest, AnOutputOf1280By720GivesHalfATexelAsGeometryOffset) {
  QXRenderTargetGroup* source = Target(16, 16);
  QXRenderTargetGroup* destination = Target(1280, 720);
  BeginFrame();
  m_manager->RenderEffectByIndex(ImageSpaceManager::kCopyShader, m_renderer.get(), source, destination, nullptr, true);
  // The staging copy of the vertex registers still holds the values of the last pass, so they can
  // be read after the draw.
  const float* geometryOffset = QXShader::GetVertexStaging();  // register c0
  EXPECT_FLOAT_EQ(geometryOffset[0], 0.5f / 1280);
  EXPECT_FLOAT_EQ(geometryOffset[1], 0.5f / 720);
  EXPECT_FLOAT_EQ(geometryOffset[2], 0.5f / 1280);
  EXPECT_FLOAT_EQ(geometryOffset[3], 0.5f / 720);
  EXPECT_EQ(QXImagespaceShader::GetCurrentParams(), nullptr);  // cleared after the pass
}

// The local map's outline pass: a white square on grey comes out with both
// sides of its edges black, where a neighbour one "TexelSize" step away
// differs; flat parts keep their colour, opaque. Without a texel step
// nothing differs.
TEST_F(ImageSpaceTest, TheLocalMapShaderOutlinesBothSidesOfAnEdge) {
  struct Case {
    float texel;
    uint32_t squareEdge, insideEdge;  // (11, 8) and (3, 8): the square's right edge and the grey left of it
  };
  // A step of 1/16 reaches exactly one texel on a 16 x 16 source. With a step of 0 each pixel is
  // compared with itself, so the second case expects the plain colours.
  for (const Case& c : {Case{1.0f / 16, 0xFF000000u, 0xFF000000u}, Case{0.0f, 0xFFFFFFFFu, 0xFF808080u}}) {
    QXRenderTargetGroup* source = Target(16, 16);
    QXRenderTargetGroup* destination = Target(16, 16);
    Fill(source, 0xFF808080u);
    const D3DRECT square{4, 4, 12, 12};
    Fill(source, 0xFFFFFFFFu, &square);
    // The fill has zero alpha and a colour found nowhere in the source, so a pixel that is not
    // drawn, or drawn without opaque alpha, fails the comparison.
    Fill(destination, 0x00123456u);
    std::unique_ptr<ImageSpaceShaderParam> block(m_manager->CreateParams(ImageSpaceManager::kLocalMapShader));
    ASSERT_EQ(block->pixelConstantCount, 1);
    block->SetPixelConstant(0, c.texel, c.texel, 0.0f, 0.0f);
    BeginFrame();
    m_manager->RenderEffectByIndex(ImageSpaceManager::kLocalMapShader, m_renderer.get(), source, destination,
                                   block.get(), true);
    const std::vector<uint32_t> pixels = Pixels(destination);
    auto at = [&](int x, int y) { return pixels[size_t(y) * 16 + x]; };
    // The square covers 4 to 11 on both axes. Columns 4 and 11 and row 11 are its inner edge;
    // columns 3 and 12 and row 12 are the grey just outside. (2, 8) is two steps away and has to
    // stay grey, so the outline is one pixel wide on each side.
    EXPECT_EQ(at(8, 8), 0xFFFFFFFFu) << c.texel;
    EXPECT_EQ(at(1, 1), 0xFF808080u) << c.texel;
    EXPECT_EQ(at(11, 8), c.squareEdge) << c.texel;
    EXPECT_EQ(at(3, 8), c.insideEdge) << c.texel;
    EXPECT_EQ(at(8, 11), c.squareEdge) << c.texel;
    EXPECT_EQ(at(4, 8), c.squareEdge) << c.texel;
    EXPECT_EQ(at(12, 8), c.insideEdge) << c.texel;
    EXPECT_EQ(at(8, 12), c.insideEdge) << c.texel;
    EXPECT_EQ(at(2, 8), 0xFF808080u) << c.texel;
    if (m_renderer->IsInFrame()) m_renderer->EndFrame();
  }
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// An image-space pass draws its whole quad whatever the scene drawn before it
// left in the render state (either cull mode, blending, the scissor test and
// the stencil test), and leaves those states as it found them.
TEST_F(ImageSpaceTest, APassDrawsItsQuadWhateverTheSceneLeftInTheRenderState) {
  struct Case {
    D3DRENDERSTATETYPE state;
    uint32_t value;
  };
  // Both cull modes are tried because one of them would drop the quad, whichever way it is wound.
  for (const Case& c : {Case{D3DRS_CULLMODE, D3DCULL_CW}, Case{D3DRS_CULLMODE, D3DCULL_CCW},
                        Case{D3DRS_ALPHABLENDENABLE, TRUE}, Case{D3DRS_SCISSORTESTENABLE, TRUE},
                        Case{D3DRS_STENCILENABLE, TRUE}}) {
    QXRenderTargetGroup* source = Target(16, 16);
    QXRenderTargetGroup* destination = Target(16, 16);
    Fill(source, 0xFF4080C0u);
    Fill(destination, 0x00000000u);
    NiDX9RenderState* state = m_renderer->GetRenderState();
    // These settings make each enable harmful: the blend factors keep the destination and discard
    // the source, the stencil function never passes and the scissor rectangle is empty. They take
    // effect once the state of the current case turns them on.
    state->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    state->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    state->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NEVER);
    const RECT nothing{0, 0, 0, 0};
    m_device->SetScissorRect(&nothing);
    state->SetRenderState(c.state, c.value);
    BeginFrame();
    m_manager->RenderEffectByIndex(ImageSpaceManager::kCopyShader, m_renderer.get(), source, destination, nullptr,
                                   true);
    EXPECT_EQ(Pixels(destination)[5 * 16 + 7], 0xFF4080C0u) << c.state << " " << c.value;
    // The pass must not just override the state but restore it, because the code that draws next
    // relies on what it set before.
    EXPECT_EQ(state->GetRenderState(c.state), c.value) << "put back after the pass";
    if (m_renderer->IsInFrame()) m_renderer->EndFrame();
    // The device is shared by the cases, so the Direct3D defaults are put back here; otherwise one
    // case's setting would still be on in the next.
    state->SetRenderState(c.state, c.state == D3DRS_CULLMODE ? uint32_t(D3DCULL_CCW) : uint32_t(FALSE));
    state->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    state->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    state->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
  }
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(ImageSpaceTest, TheDebugViewerDrawsTheSeventhOfSevenTexturesAtRowOneColumnZero) {
  QXRenderTargetGroup* screen = Target(120, 120);
  Fill(screen, 0xFF000000u);
  DebugTextureViewer* viewer = QXShaderManager::GetDebugTextureViewer();
  for (uint32_t i = 0; i < 7; ++i) {
    QXRenderTargetGroup* texture = Target(8, 8);
    // The seventh texture alone is green, so its colour shows which cell it was drawn in.
    Fill(texture, i == 6 ? 0xFF00FF00u : 0xFF0000FFu);
    viewer->AddTexture(texture->GetTexture());
  }
  BeginFrame();
  viewer->Render(screen);
  EXPECT_EQ(viewer->GetCount(), 0u);
  const std::vector<uint32_t> pixels = Pixels(screen);
  const DebugTextureViewer::Cell cell = DebugTextureViewer::GetCell(6, 7, 120, 120, 8, 8);
  // Clip space is turned into pixels: x from -1..1 to 0..120, and y flipped because rows count
  // downwards. The seventh cell's centre, about (-0.837, 0.53), is pixel (9, 28). The mask drops
  // alpha, which is not under test.
  auto pixelAt = [&](float sx, float sy) {
    const int x = int((sx + 1.0f) * 0.5f * 120), y = int((1.0f - sy) * 0.5f * 120);
    return pixels[size_t(y) * 120 + x] & 0xFFFFFFu;
  };
  EXPECT_EQ(pixelAt(cell.m_fLeft + cell.m_fWidth * 0.5f, cell.m_fTop + cell.m_fHeight * 0.5f), 0x00FF00u);
  const DebugTextureViewer::Cell first = DebugTextureViewer::GetCell(0, 7, 120, 120, 8, 8);
  EXPECT_EQ(pixelAt(first.m_fLeft + first.m_fWidth * 0.5f, first.m_fTop + first.m_fHeight * 0.5f), 0x0000FFu);
  EXPECT_EQ(pixelAt(0.95f, -0.95f), 0x000000u);  // outside every cell
  EXPECT_EQ(m_manager->GetEffectGeometry(), m_manager->GetEffectGeometry());
}

TEST_F(ImageSpaceTest, CopyingABorrowedTextureMovesTheDutyToReturnIt) {
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  const uint32_t lent = pool->GetLentCount();
  ImageSpaceTexture borrowed;
  // Borrowing takes a buffer from the pool and raises its lent count by one until Return is
  // called.
  borrowed.Borrow(QXTextureManager::kGetHitBuffer);
  ASSERT_TRUE(borrowed.IsBorrowed());
  EXPECT_EQ(pool->GetLentCount(), lent + 1);
  ImageSpaceTexture fresh;
  // Assignment moves the obligation instead of sharing it. If both objects kept it the buffer
  // would be returned twice; if neither did, it would stay lent.
  fresh = borrowed;
  EXPECT_TRUE(fresh.IsBorrowed());
  EXPECT_FALSE(borrowed.IsBorrowed());
  borrowed.Return();  // nothing: the copy owes it
  EXPECT_EQ(pool->GetLentCount(), lent + 1);
  fresh.Return();
  EXPECT_EQ(pool->GetLentCount(), lent);
  EXPECT_TRUE(fresh.IsEmpty());
  // A plain texture is released without the pool.
  ImageSpaceTexture plain;
  plain.SetTexture(Target(4, 4)->GetTexture());
  // The texture is marked as borrowed although it did not come from the pool's lending. Return has
  // to empty the object and leave the lent count as it was.
  plain.SetBorrowed(true);
  plain.Return();
  EXPECT_TRUE(plain.IsEmpty());
  EXPECT_EQ(pool->GetLentCount(), lent);
  EXPECT_EQ(m_reports.Count("Trying to assign to borrowed texture."), 0);
}

class ImageSpaceWithoutPackageTest : public ImageSpaceTest {
 protected:
  void SetUp() override {
    // This has to come first, because the base SetUp decides by it whether to write the package.
    m_writePackage = false;
    ImageSpaceTest::SetUp();
  }
};

TEST_F(ImageSpaceWithoutPackageTest, AShaderWithoutProgramsSkipsItsPassAndSaysSoOnce) {
  QXRenderTargetGroup* source = Target(8, 8);
  QXRenderTargetGroup* destination = Target(8, 8);
  Fill(source, 0xFFFFFFFFu);
  Fill(destination, 0xFF000000u);
  BeginFrame();
  // Two passes are drawn but one message is expected: the shader reports its lack of programs
  // once, not on each frame.
  for (int i = 0; i < 2; ++i)
    m_manager->RenderEffectByIndex(ImageSpaceManager::kCopyShader, m_renderer.get(), source, destination, nullptr, true);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"QXImagespaceShaderCopy has no programs; its image space passes are skipped."}));
  // The destination keeps its black fill, so a skipped pass neither draws nor clears.
  EXPECT_EQ(Pixels(destination)[0], 0xFF000000u);
}

TEST_F(ImageSpaceWithoutPackageTest, RecordsOutOfCreationOrderAreRefusedAsCorrupted) {
  // The first two shaders' records swapped: FXAA reads the copy's programs.
  std::vector<uint8_t> swapped;
  ASSERT_FALSE(m_package.empty());
  // The fixture has already started the shader manager. It is shut down here so that the
  // Initialize below reads the package anew.
  QXShaderManager::Shutdown(true);
  // The package: the copy's pair first, then FXAA's, then the rest as made.
  const std::vector<uint8_t>& bytes = m_package;
  // A record is a 12-byte header, whose last four bytes give the size of the data, then the data,
  // then a tail of 36 bytes for a vertex record or 78 for any other. The walk has to match this
  // exactly, or the next start falls inside a record.
  auto recordSize = [&](size_t at) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[at + 8], 4);
    const bool vertex = std::memcmp(&bytes[at], "QXVS", 4) == 0;
    return size_t(12) + size + (vertex ? 4 + 32 : 4 + 52 + 22);
  };
  size_t at = 0;
  std::vector<size_t> starts;
  // Each shader has a vertex and a pixel record, so starts 0 and 2 begin the first two shaders and
  // start 4 marks the end of the second pair.
  for (int i = 0; i < 5; ++i) {
    starts.push_back(at);
    at += recordSize(at);
  }
  // Whole pairs are exchanged and the total length stays the same, so the records from the third
  // shader on keep their offsets.
  swapped.insert(swapped.end(), bytes.begin() + starts[2], bytes.begin() + starts[4]);
  swapped.insert(swapped.end(), bytes.begin() + starts[0], bytes.begin() + starts[2]);
  swapped.insert(swapped.end(), bytes.begin() + starts[4], bytes.end());
  WriteBytes(m_folder.GetPath() / "data/SHADERSFX/Imagespace002.fxp", swapped);
  Errors().clear();
  QXShaderManager::Initialize();
  // The singleton is fetched again because the pointer from SetUp belongs to the manager that was
  // shut down.
  m_manager = ImageSpaceManager::GetSingleton();
  auto* fxaa = dynamic_cast<QXImagespaceShader*>(m_manager->GetEffect(3));
  auto* copy = dynamic_cast<QXImagespaceShader*>(m_manager->GetEffect(32));
  ASSERT_TRUE(fxaa && copy);
  EXPECT_FALSE(fxaa->HasPrograms());
  EXPECT_FALSE(copy->HasPrograms());
  // The next shader still loads, so a refused record does not put the reading of the following
  // ones out of step.
  EXPECT_TRUE(dynamic_cast<QXImagespaceShader*>(m_manager->GetEffect(33))->HasPrograms());
  // One message is expected for each of the two refused shaders.
  EXPECT_EQ(std::count(Errors().begin(), Errors().end(), "Shader package file SHADERSFX/Imagespace002.fxp is corrupted\n"),
            2);
}

}  // namespace
