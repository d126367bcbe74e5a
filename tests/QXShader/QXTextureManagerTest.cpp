// The render-target pool: kinds lent and returned, matching, purging, sizes
// and formats, the start-up set with the HDR chain, and the stack of render
// target groups with the renderer's frame states and render lock.

#include "ShaderTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderedCubeMap.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiRenderedTexture.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXMain/GeometryTestSupport.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXRenderTargetStack.h"
#include "QXShader/QXShaderPackageFile.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXShadowDirectionalLight.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/QXVertexShader.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "tools/FxpPack/FxpBuilder.h"
#include "QXShader/QXTextureManager.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using namespace ShaderTest;

namespace {

// A HAL device made the kit renderer's with a 64 x 48 default group, and a pool.
class TextureManagerTest : public ShaderFixture {
 protected:
  // The order matters. The renderer needs the device, and the default group has to be there before
  // the pool, since the tests expect screen-sized targets to be 64 x 48 and the default group to
  // use the pool's shared depth buffer.
  void SetUp() override {
    ShaderFixture::SetUp();
    CreateTestDevice(D3DDEVTYPE_HAL, &m_direct3D, &m_device);
    // SetUp may leave here, before a renderer or pool exists. TearDown still runs after that,
    // which is why it tests the device and Direct3D pointers before using them.
    D3D9_SKIP_WITHOUT_GL(m_device != nullptr && !m_device->IsSystemMemoryOnly());
    m_renderer = std::make_unique<NiDX9Renderer>(m_device);
    NiDX9Renderer::SetRenderer(m_renderer.get());
    ASSERT_TRUE(m_renderer->CreateDefaultRenderTargetGroup(64, 48));
    m_pool = new QXTextureManager(m_renderer.get());
  }
  // Teardown goes from user to owner: open groups, pool, renderer, then device. Direct3D 9
  // resources hold a reference on their device, so a surface or texture that a test forgot to give
  // back shows up here as a release count other than 0.
  void TearDown() override {
    QXRenderTargetStack::EndAllRenderTargetGroups();
    m_pool = nullptr;
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device) {
      EXPECT_EQ(m_device->Release(), 0u);
    }
    if (m_direct3D) m_direct3D->Release();
    ShaderFixture::TearDown();
  }
  // Fills in a request for BorrowFromPool, which takes sizes and flags directly, where
  // BorrowRenderTarget works them out from a kind. A width and height of 0 ask for the screen's
  // size.
  QXTextureManager::Description Describe(uint32_t width, uint32_t height, uint32_t flags,
                                         D3DFORMAT format = D3DFMT_A8R8G8B8, uint32_t kind = 6) {
    QXTextureManager::Description description;
    description.m_pkRenderer = m_renderer.get();
    description.m_uiWidth = width;
    description.m_uiHeight = height;
    description.m_uiFlags = flags;
    description.m_eFormat = format;
    description.m_uiKind = kind;
    return description;
  }

  // These two are plain pointers released by hand in TearDown. The renderer and pool below are
  // smart pointers, but TearDown clears them early as well, since both have to be gone before the
  // device's count is checked.
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  NiPointer<QXTextureManager> m_pool;
};

TEST_F(TextureManagerTest, KindFourIsLentTwiceAndTheFirstReturnedComesBackToTheThirdBorrower) {
  QXRenderTargetGroup* first = m_pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kImageSpaceSwap, 0, 0, 0);
  // The first target is still out, so a second request of the same kind has to produce another one
  // instead of sharing it.
  QXRenderTargetGroup* second = m_pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kImageSpaceSwap, 0, 0, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(m_pool->GetLentCount(), 2u);
  // Screen-sized, A16B16G16R16F ("bFloatPointRenderTarget:Display" is on), named after the kind.
  auto* texture = NiDynamicCast<NiRenderedTexture>(first->GetTexture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 64u);
  EXPECT_EQ(texture->GetHeight(), 48u);
  EXPECT_EQ(texture->GetFormat(), D3DFMT_A16B16G16R16F);
  EXPECT_STREQ(texture->GetName().c_str(), "IMAGESPACE_SWAP");
  ASSERT_NE(first->GetCurrentBuffer(), nullptr);
  EXPECT_EQ(first->GetCurrentBuffer()->GetDepthStencilBuffer(), m_pool->GetSharedDepthStencilBuffer());

  m_pool->ReturnRenderTarget(first);
  m_pool->ReturnRenderTarget(second);
  EXPECT_EQ(m_pool->GetFreeCount(), 2u);
  // Free targets are served from the front of the list and returned to its back. With first
  // returned before second, the next borrower gets first, and second moves up to entry 0.
  EXPECT_EQ(m_pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kImageSpaceSwap, 0, 0, 0), first);
  QXTextureManager::EntryInfo info{};
  ASSERT_TRUE(m_pool->GetFreeEntry(0, &info));
  EXPECT_EQ(info.m_pkTarget, second);
  // The entry now at the front is second, lent once and returned once. first has been lent twice
  // by now but is out, so it is not among the free entries.
  EXPECT_EQ(info.m_uiTimesLent, 1u);
  EXPECT_EQ(info.m_uiTimesReturned, 1u);
  m_pool->ReturnRenderTarget(first);

  // A reserved argument, a kind outside 1-32: nothing is lent.
  EXPECT_EQ(m_pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kImageSpaceSwap, 0, 1, 0), nullptr);
  EXPECT_EQ(m_pool->BorrowRenderTarget(m_renderer.get(), 33, 0, 0, 0), nullptr);
  EXPECT_EQ(m_pool->BorrowRenderTarget(m_renderer.get(), 0, 0, 0, 0), nullptr);
  // Two reports for three refusals: kinds 33 and 0 are reported as invalid, while the non-zero
  // reserved argument is turned down without this message.
  EXPECT_EQ(m_reports.Count("Invalid render target kind."), 2);
  EXPECT_EQ(m_pool->GetLentCount(), 0u);
}

TEST_F(TextureManagerTest, APurgeReleasesFreeTargetsNotLentSinceTheLastOneUnlessTheyAreKept) {
  // Three sizes: 0 and 0x20 would match each other.
  for (uint32_t flags : {0x00u, 0x20u, 0x200u}) {
    // The widths come out as 16, 17 and 32: 0x20 / 0x20 adds 1 and 0x200 / 0x20 adds 16.
    QXRenderTargetGroup* target = m_pool->BorrowFromPool(Describe(16 + flags / 0x20, 16, flags));
    ASSERT_NE(target, nullptr);
    m_pool->ReturnRenderTarget(target);
  }
  m_pool->PurgeUnused(false);  // lent this frame: all stay, their marks cleared
  EXPECT_EQ(m_pool->GetFreeCount(), 3u);
  m_pool->PurgeUnused(true);  // keep all
  EXPECT_EQ(m_pool->GetFreeCount(), 3u);
  // The marks were cleared by the first purge and nothing has been lent since, so this one may
  // release. The target with flags 0 goes, while those with 0x20 and 0x200 stay, in their old
  // order.
  m_pool->PurgeUnused(false);
  ASSERT_EQ(m_pool->GetFreeCount(), 2u);
  QXTextureManager::EntryInfo info{};
  ASSERT_TRUE(m_pool->GetFreeEntry(0, &info));
  EXPECT_EQ(info.m_uiFlags, 0x20u);
  ASSERT_TRUE(m_pool->GetFreeEntry(1, &info));
  EXPECT_EQ(info.m_uiFlags, 0x200u);
  // 0x02 and 0x20 play no part in matching: the kept target serves a request without them.
  QXRenderTargetGroup* kept = m_pool->BorrowFromPool(Describe(17, 16, 0x02));
  // The free count falling from 2 to 1 proves that the request was served from the list. A newly
  // made target would have left it at 2.
  EXPECT_EQ(m_pool->GetFreeCount(), 1u);
  m_pool->ReturnRenderTarget(kept);
  m_pool->ResetFrameStatistics();
  // Returned targets go to the back, so the one just given back is entry 1, behind the 0x200
  // target. Resetting the statistics zeroes its counters but leaves it in the pool.
  ASSERT_TRUE(m_pool->GetFreeEntry(1, &info));
  EXPECT_EQ(info.m_uiTimesLent, 0u);
  EXPECT_EQ(info.m_uiTimesReturned, 0u);
}

TEST_F(TextureManagerTest, SizesFollowTheScreenAndThePowerOfTwoRule) {
  // Width and height 0 match a screen-sized entry.
  QXRenderTargetGroup* screen = m_pool->BorrowFromPool(Describe(64, 48, 0));
  m_pool->ReturnRenderTarget(screen);
  EXPECT_EQ(m_pool->BorrowFromPool(Describe(0, 0, 0)), screen);
  m_pool->ReturnRenderTarget(screen);
  // A 0-sized request makes a screen-sized target.
  QXRenderTargetGroup* made = m_pool->BorrowFromPool(Describe(0, 0, 0, D3DFMT_R32F));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTexture()->GetWidth(), 64u);
  m_pool->ReturnRenderTarget(made);

  // Square powers of two on a renderer that wants them; the depth buffer is
  // shared only while it covers the target.
  m_renderer->SetAllowNonPowerOfTwoTextures(false);
  // Both sides become the power of two that covers the longer one: 320 x 180 gives 512 x 512. The
  // shared depth buffer, 1024 x 2048, still covers that, so it is used.
  QXRenderTargetGroup* squared = m_pool->BorrowFromPool(Describe(320, 180, 0));
  ASSERT_NE(squared, nullptr);
  EXPECT_EQ(squared->GetTexture()->GetWidth(), 512u);
  EXPECT_EQ(squared->GetTexture()->GetHeight(), 512u);
  EXPECT_EQ(squared->GetCurrentBuffer()->GetDepthStencilBuffer(), m_pool->GetSharedDepthStencilBuffer());
  // 3000 rounds up to 4096, wider than the shared buffer's 1024. Direct3D 9 needs a depth buffer
  // at least as large as the colour target, so this one gets its own, 4096 wide.
  QXRenderTargetGroup* wide = m_pool->BorrowFromPool(Describe(3000, 16, 0));
  ASSERT_NE(wide, nullptr);
  EXPECT_NE(wide->GetCurrentBuffer()->GetDepthStencilBuffer(), m_pool->GetSharedDepthStencilBuffer());
  EXPECT_EQ(wide->GetCurrentBuffer()->GetDepthStencilBuffer()->GetWidth(), 4096u);
  // No depth, or a depth buffer of its own.
  QXRenderTargetGroup* bare = m_pool->BorrowFromPool(Describe(8, 8, QXTextureManager::kFlagNoDepth));
  EXPECT_EQ(bare->GetCurrentBuffer()->GetDepthStencilBuffer(), nullptr);
  // An 8 x 8 target would fit the shared buffer easily, so the separate 8-wide buffer here comes
  // from the flag and not from the size.
  QXRenderTargetGroup* own = m_pool->BorrowFromPool(Describe(8, 8, QXTextureManager::kFlagOwnDepth));
  EXPECT_NE(own->GetCurrentBuffer()->GetDepthStencilBuffer(), m_pool->GetSharedDepthStencilBuffer());
  EXPECT_EQ(own->GetCurrentBuffer()->GetDepthStencilBuffer()->GetWidth(), 8u);
  for (QXRenderTargetGroup* target : {squared, wide, bare, own}) m_pool->ReturnRenderTarget(target);

  // The shared buffer covers the screen and a 1024-wide, 2048-high shadow map.
  EXPECT_EQ(QXTextureManager::GetShadowMapSize(), 1024);
  // Each side is the larger of the screen's and the shadow map's: the wider of 64 and 1024, and
  // the higher of 48 and 2048. A bigger screen or shadow map setting changes these numbers.
  EXPECT_EQ(m_pool->GetSharedDepthStencilBuffer()->GetWidth(), 1024u);
  EXPECT_EQ(m_pool->GetSharedDepthStencilBuffer()->GetHeight(), 2048u);
  EXPECT_EQ(m_renderer->GetDefaultRenderTargetGroup()->GetDepthStencilBuffer(), m_pool->GetSharedDepthStencilBuffer());
}

TEST_F(TextureManagerTest, KindsDescribeTheirSizesFormatsAndFlags) {
  // The format columns hold D3DFORMAT values, for example 21 for D3DFMT_A8R8G8B8 and 113 for
  // D3DFMT_A16B16G16R16F. Sizes that follow the screen are worked out from 64 x 48: kind 1 is a
  // quarter of it, 16 x 12.
  const struct {
    uint32_t kind;
    uint32_t width, height, format, flags, poolFormat;
  } cases[] = {
      {1, 16, 12, 21, 0x26, 21},        {2, 256, 256, 21, 0x26, 0},        {5, 64, 48, 113, 0x122, 21},
      {7, 64, 48, 21, 0x22, 0},         {8, 512, 512, 36, 0x02, 0},        {11, 256, 256, 113, 0x50, 0},
      {17, 128, 128, 23, 0x04, 0},      {20, 64, 48, 21, 0x22, 21},        {21, 64, 48, 114, 0x02, 0},
      {26, 1024, 1024, 111, 0x02, 0},   {27, 1024, 2048, 111, 0x22, 0},    {28, 64, 48, 21, 0x22, 0},
      {31, 8, 8, 0, 0x00, 0},
  };
  for (const auto& c : cases) {
    QXTextureManager::Description description;
    ASSERT_TRUE(m_pool->DescribeKind(m_renderer.get(), c.kind, 0, &description));
    EXPECT_EQ(description.m_uiWidth, c.width) << c.kind;
    EXPECT_EQ(description.m_uiHeight, c.height) << c.kind;
    EXPECT_EQ(uint32_t(description.m_eFormat), c.format) << c.kind;
    EXPECT_EQ(description.m_uiFlags, c.flags) << c.kind;
    EXPECT_EQ(description.m_uiPoolFormat, c.poolFormat) << c.kind;
  }
  // Multisampling: kind 5 takes 0xE2 and the count; kind 9 its reflection's own count.
  m_pool->GetInputs().m_uiMultisampleCount = 4;
  m_pool->GetInputs().m_uiWaterReflectionSamples = 2;
  QXTextureManager::Description description;
  ASSERT_TRUE(m_pool->DescribeKind(m_renderer.get(), 5, 0, &description));
  // Against the table's 0x122, kind 5 has lost 0x100 and gained 0x40 and 0x80.
  EXPECT_EQ(description.m_uiFlags, 0xE2u);
  EXPECT_EQ(description.m_uiMultisampleCount, 4u);
  ASSERT_TRUE(m_pool->DescribeKind(m_renderer.get(), 9, 0, &description));
  EXPECT_EQ(description.m_uiMultisampleCount, 2u);
  ASSERT_TRUE(m_pool->DescribeKind(m_renderer.get(), 20, 0, &description));
  // Kind 20 goes the other way, from 0x22 to 0x122. It takes no sample count because 0x40 is not
  // among its flags.
  EXPECT_EQ(description.m_uiFlags, 0x122u);
  EXPECT_EQ(description.m_uiMultisampleCount, 0u);  // no 0x40
  // The level is the power of two: 8 samples are 2 to the 3rd, so 3. A count that is no power of
  // two, such as 3, gives 0.
  EXPECT_EQ(QXTextureManager::GetMultisampleLevel(8), 3u);
  EXPECT_EQ(QXTextureManager::GetMultisampleLevel(3), 0u);
  EXPECT_STREQ(QXTextureManager::GetKindName(28), "SHADOWS_DEFERREDMASK");
}

TEST_F(TextureManagerTest, TheStartupSetEndsWithTheHDRDownsampleChain) {
  m_pool->CreateStartupTargets(m_renderer.get());
  // Making the start-up set means borrowing and returning, so nothing may still be lent and the
  // whole set can be read from the free list.
  EXPECT_EQ(m_pool->GetLentCount(), 0u);
  std::vector<std::string> chain;
  QXTextureManager::EntryInfo info{};
  for (uint32_t i = 0; m_pool->GetFreeEntry(i, &info); ++i)
    if (info.m_uiKind == 1 && info.m_uiFlags == 0x24)
      chain.push_back(std::to_string(info.m_uiWidth) + "x" + std::to_string(info.m_uiHeight) + ":" +
                      std::to_string(info.m_uiFormat));
  // Each step is a quarter of the one before, rounded up: 45 / 4 gives 12, 12 / 4 gives 3, and 5 x
  // 3 gives 2 x 1. The first size does not follow the 64 x 48 screen. The two float 1 x 1 targets
  // close the chain, and their order in the list counts.
  EXPECT_EQ(chain, (std::vector<std::string>{"80x45:21", "20x12:21", "5x3:21", "2x1:21", "1x1:113", "1x1:113"}));
  // Four low shadow maps, the kept high one.
  uint32_t low = 0, high = 0;
  for (uint32_t i = 0; m_pool->GetFreeEntry(i, &info); ++i) {
    // Each comparison adds 1 when it holds. Kind 27 is counted only with flags 0x22, so a high
    // shadow map made with other flags would not be found.
    low += info.m_uiKind == 26;
    high += info.m_uiKind == 27 && info.m_uiFlags == 0x22;
  }
  EXPECT_EQ(low, 4u);
  EXPECT_EQ(high, 1u);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(TextureManagerTest, ReturningATargetThatIsNotLentWarnsWithItsName) {
  InitMessageHandler(true, false, true, true, nullptr);
  MessageHandler* initial = GetMessageHandler();
  // The capture is created after the plain handler and deleted before it, so the two are taken
  // down in the reverse order of their making.
  auto* warnings = new GeometryTest::WarningCapture;
  QXRenderTargetGroup* target = m_pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kDOFMask, 0, 0, 0);
  m_pool->ReturnRenderTarget(target);
  m_pool->ReturnRenderTarget(target);
  m_pool->ReturnRenderTarget(nullptr);
  EXPECT_EQ(warnings->Count("Trying to return a rendered texture (DOF_MASK) that doesn't look like it was borrowed "
                            "(or it's already been returned.)"),
            1);
  // The second return must not add the target to the free list again. Two entries for one target
  // would let the pool lend it to two borrowers at once. Returning null adds neither an entry nor
  // this warning.
  EXPECT_EQ(m_pool->GetFreeCount(), 1u);
  delete warnings;
  delete initial;
}

TEST_F(TextureManagerTest, ACubeTargetHasAGroupPerFaceAndEachFaceIsDrawnAlone) {
  QXRenderTargetGroup* cube = m_pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kEnvMapWindows, 0, 0, 0);
  ASSERT_NE(cube, nullptr);
  ASSERT_TRUE(cube->IsCubeMap());
  auto* texture = NiDynamicCast<NiRenderedCubeMap>(cube->GetTexture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 256u);
  for (uint32_t face = 0; face < 6; ++face) {
    ASSERT_NE(cube->GetBuffer(face), nullptr);
    EXPECT_EQ(cube->GetBuffer(face)->GetColourSurface(), texture->GetFaceSurface(face));
  }
  // The current face decides which group GetCurrentBuffer hands out, so it has to be chosen before
  // the group is begun. The clear then reaches face 2 alone.
  cube->SetCurrentFace(2);
  EXPECT_EQ(cube->GetCurrentBuffer(), cube->GetBuffer(2));
  m_renderer->SetBackgroundColor(0xFFFF0000u);
  QXRenderTargetStack::BeginRenderTargetGroup(NiRenderTargetGroup::CLEAR_ALL, cube->GetCurrentBuffer());
  QXRenderTargetStack::EndRenderTargetGroup();
  // A render target in video memory cannot simply be locked, so the face is copied to a
  // system-memory surface first. The texel at (40, 40) lies 40 rows of Pitch bytes plus 40 * 4
  // bytes in; Pitch may be larger than 256 * 4, so it must not be replaced by the width.
  auto texelOf = [&](uint32_t face) {
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(256, 256, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    EXPECT_EQ(m_device->GetRenderTargetData(texture->GetFaceSurface(face), copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    uint32_t value = 0;
    std::memcpy(&value, static_cast<uint8_t*>(locked.pBits) + 40 * locked.Pitch + 40 * 4, 4);
    copy->UnlockRect();
    copy->Release();
    return value;
  };
  EXPECT_EQ(texelOf(2), 0xFFFF0000u);
  EXPECT_EQ(texelOf(0), 0x00000000u);
  m_pool->ReturnRenderTarget(cube);
}

TEST_F(TextureManagerTest, InitializeMakesThePoolWithItsStartupTargetsAndShutdownReleasesIt) {
  // An empty working folder makes the missing package and texture certain, so the list of errors
  // below can be compared exactly and in order.
  TemporaryWorkingFolder folder;  // no shared package or blood flare texture here
  QXShaderManager::Initialize();
  NiPointer<QXTextureManager> pool = QXShaderManager::GetTextureManager();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->GetLentCount(), 3u);  // the image-space manager holds kinds 5, 20 and 4
  EXPECT_GE(pool->GetFreeCount(), 20u);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"QXBloodSplatterShader: Unable to load Textures\\Blood\\FXBloodFlare.dds",
                                                "invalid package file : SHADERSFX/Shaders001.fxp"}));
  QXShaderManager::Reinitialize();
  // The local pointer keeps the old pool alive across the reinitialize. Without it the new pool
  // might be given the same address, and the comparison would mean nothing.
  EXPECT_NE(QXShaderManager::GetTextureManager(), pool);  // a new pool after a device reset
  // The old pool has to go before the shutdown and teardown, because its targets would keep
  // references on the device.
  pool = nullptr;
  EXPECT_GE(QXShaderManager::GetTextureManager()->GetFreeCount(), 20u);
  QXShaderManager::Shutdown(true);
  EXPECT_EQ(QXShaderManager::GetTextureManager(), nullptr);
}

TEST_F(TextureManagerTest, AReinitializeTakesTheShadowLightsMapsBackBeforeTheNewPool) {
  TemporaryWorkingFolder folder;
  QXShaderManager::Initialize();
  ShadowSceneNode* node = ShadowSceneNode::CreateMain();
  QXShadowDirectionalLight* sun = node->GetSunShadowLight();
  ASSERT_NE(sun, nullptr);
  NiPointer<QXTextureManager> pool = QXShaderManager::GetTextureManager();
  ShadowMapData& record = sun->GetShadowMapData(0);
  // The light's record holds a borrowed target as the renderer's own code would leave it.
  // Reinitialize has to clear this pointer; otherwise the light would go on holding a target of
  // the old pool.
  record.m_spShadowMap = pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kShadowMapLow, 0, 0, 0);
  ASSERT_NE(record.m_spShadowMap, nullptr);
  QXShaderManager::Reinitialize();
  EXPECT_EQ(record.m_spShadowMap, nullptr);
  EXPECT_NE(QXShaderManager::GetTextureManager(), pool);
  pool = nullptr;
  // The scene node and its light are destroyed while the shader manager is still up, and the local
  // pool reference is dropped before both.
  ShadowSceneNode::DestroyMain();
  QXShaderManager::Shutdown(true);
}

TEST_F(TextureManagerTest, WithINTZTheMainImageSpaceTargetMakesTheDepthTextureAndNoSceneDepthTargetIsMade) {
  TemporaryWorkingFolder folder;
  QXShaderManager::Initialize();
  ASSERT_TRUE(QXShaderManager::IsINTZSupported());
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->GetInputs().m_bUsesINTZ);
  // A size of 0, 0 works only once the texture exists; the first call has to supply one. The
  // report count at the end of the test shows that the start-up target had already made it.
  NiTexture* depth = QXShaderManager::GetINTZDepthTexture(0, 0);  // made by the start-up kind-5 target
  ASSERT_NE(depth, nullptr);
  ASSERT_NE(depth->GetRendererData(), nullptr);
  EXPECT_EQ(depth->GetRendererData()->GetWidth(), 64u);
  QXTextureManager::EntryInfo info{};
  // Kind 21 is the separate scene depth target, which is not needed when depth can be read from
  // the INTZ texture.
  for (uint32_t i = 0; pool->GetFreeEntry(i, &info); ++i) EXPECT_NE(info.m_uiKind, 21u);
  EXPECT_EQ(m_reports.Count("The first time GetINTZDepthTexture a width and height must be supplied."), 0);
  QXShaderManager::Shutdown(true);
}

// --- The group stack ----------------------------------------------------------------

TEST_F(TextureManagerTest, GroupsNestOnTheStackAndHoldTheRenderLockWhileBegunOnTheDevice) {
  QXRenderTargetGroup* target = m_pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kDOFMask, 0, 0, 0);
  NiRenderTargetGroup* group = target->GetCurrentBuffer();
  // Outside a frame a group is stacked but not begun on the device.
  QXRenderTargetStack::SetRenderTargetGroup(group, 0);
  EXPECT_FALSE(m_renderer->IsInRenderTargetGroup());
  EXPECT_EQ(QXRenderTargetStack::GetCount(), 1u);
  QXRenderTargetStack::EndAllRenderTargetGroups();

  QXRenderTargetStack::BeginRenderTargetGroup(NiRenderTargetGroup::CLEAR_ALL, group);
  EXPECT_EQ(m_renderer->GetFrameState(), uint32_t(NiDX9Renderer::FRAMESTATE_OFFSCREEN));
  EXPECT_TRUE(m_renderer->IsInRenderTargetGroup());
  EXPECT_EQ(m_renderer->GetCurrentRenderTargetGroup(), group);
  EXPECT_TRUE(m_renderer->GetRenderLock().IsHeldByCurrentThread());
  EXPECT_EQ(group->GetUseCount(), 2u);
  // Another thread waits for the lock while the group is begun.
  std::atomic<bool> taken{false};
  std::atomic<bool> started{false};
  std::thread other([&] {
    started = true;
    m_renderer->GetRenderLock().Lock();
    taken = true;
    m_renderer->GetRenderLock().Unlock();
  });
  while (!started) std::this_thread::yield();
  // The started flag is raised before the thread calls Lock, so it shows only that the thread is
  // running. The pause gives it time to reach the lock. Were it too short, the check of taken
  // would prove less, but it would not fail wrongly.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the other thread waits on the lock
  // Nesting the default group, then restoring the first: the lock stays held across each switch.
  QXRenderTargetStack::SetRenderTargetGroup(nullptr, 0);
  EXPECT_EQ(m_renderer->GetCurrentRenderTargetGroup(), m_renderer->GetDefaultRenderTargetGroup());
  EXPECT_EQ(QXRenderTargetStack::GetCount(), 2u);
  QXRenderTargetStack::RestoreRenderTargetGroup();
  EXPECT_EQ(m_renderer->GetCurrentRenderTargetGroup(), group);
  // Had the lock been let go while switching groups, the waiting thread could have taken it and
  // set this flag.
  EXPECT_FALSE(taken);
  QXRenderTargetStack::EndRenderTargetGroup();
  // The join returns only if ending the group released the lock; a lock still held would hang the
  // test here.
  other.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(m_renderer->GetFrameState(), uint32_t(NiDX9Renderer::FRAMESTATE_NONE));
  EXPECT_FALSE(m_renderer->IsInRenderTargetGroup());
  EXPECT_EQ(QXRenderTargetStack::GetCount(), 0u);

  // The displayed form: state 1, then 3 awaiting display, then 0.
  QXRenderTargetStack::BeginDisplayedRenderTargetGroup(0, group);
  EXPECT_EQ(m_renderer->GetFrameState(), uint32_t(NiDX9Renderer::FRAMESTATE_DISPLAY));
  // Ending takes two calls: the first finishes drawing and leaves the frame awaiting display, the
  // second brings the state back to none.
  QXRenderTargetStack::EndDisplayedRenderTargetGroup();
  EXPECT_EQ(m_renderer->GetFrameState(), uint32_t(NiDX9Renderer::FRAMESTATE_AWAITING_DISPLAY));
  QXRenderTargetStack::EndDisplayedRenderTargetGroup();
  EXPECT_EQ(m_renderer->GetFrameState(), uint32_t(NiDX9Renderer::FRAMESTATE_NONE));

  // Ten fit; an eleventh, a null group and a restore of an empty stack are refused.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(QXRenderTargetStack::PushRenderTargetGroup(group));
  EXPECT_FALSE(QXRenderTargetStack::PushRenderTargetGroup(group));
  EXPECT_EQ(m_reports.Count("Render target group stack overflow."), 1);
  QXRenderTargetStack::EndAllRenderTargetGroups();
  EXPECT_FALSE(QXRenderTargetStack::PushRenderTargetGroup(nullptr));
  QXRenderTargetStack::RestoreRenderTargetGroup();
  EXPECT_EQ(m_reports.Count("Restoring a render target group with none set."), 1);
  m_pool->ReturnRenderTarget(target);
}

// --- A program pair from a built package drawn into a borrowed target --------------------

const char kQuadFx[] =
    "#ifdef VSHADER\n"
    "in vec4 POSITION;\n"
    "uniform vec4 Scale : register(c3);\n"
    "vec4 QuadVS() { return vec4(POSITION.xy * Scale.xy + Scale.zw, 0.5, 1.0); }\n"
    "#endif\n"
    "#ifdef PSHADER\n"
    "uniform vec4 Colour : register(c5);\n"
    "vec4 QuadPS() { return Colour; }\n"
    "#endif\n"
    "technique Quad\n{\n  pass\n  {\n"
    "    VertexShader = compile vs_3_0 QuadVS();\n"
    "    PixelShader = compile ps_3_0 QuadPS();\n"
    "  }\n}\n";

// Draws with the programs in its maps: the quad in the bottom half, in HDR green.
class PackagedShader : public QXShader {
 public:
  PackagedShader() : QXShader(3) {}
  // One ID is passed for both halves of the program pair, so the vertex and the pixel program in
  // the package must carry the same technique ID, 0x2C.
  bool SetupTechnique(uint32_t technique) override { return BeginTechnique(technique, technique); }
  void RestoreTechnique(uint32_t) override { EndTechnique(); }
  void SetupGeometry(QXRenderPass*) override {
    // The vertex program computes y * 0.5 - 0.5, which takes -1 to -1 and 1 to 0. The full-screen
    // quad therefore fills the lower half of the target and leaves the upper half at the clear
    // colour.
    const float scale[4] = {1.0f, 0.5f, 0.0f, -0.5f};
    const float colour[4] = {0.25f, 2.5f, 0.0f, 1.0f};  // past 1: the float target keeps it
    // The shift and multiplication drop the low two bits, giving a float index at the start of a
    // four-float register: 14 becomes 12. Entry 0 is the first name in the program's constant
    // list, here Scale for the vertex program and Colour for the pixel program.
    std::memcpy(GetVertexStaging() + (GetCurrentVertexShader()->m_ausConstants[0] >> 2) * 4, scale, sizeof(scale));
    std::memcpy(GetPixelStaging() + (GetCurrentPixelShader()->m_ausConstants[0] >> 2) * 4, colour, sizeof(colour));
    // The copies above only fill the staging arrays; the commit must follow both for the draw to
    // use them.
    CommitConstants();
  }
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry*, QXShaderProperty*) override { return m_declaration; }
  // The test creates the declaration and releases it by hand. The shader just hands it out and
  // does not own it.
  IDirect3DVertexDeclaration9* m_declaration = nullptr;
};

// Turns a finite 16-bit float (1 sign, 5 exponent, 10 mantissa bits) into a float. The 25 is the
// bias 15 plus the 10 mantissa bits: 0x3C00 has exponent 15 and mantissa 0, so 1024 * 2^-10 = 1.
// Exponent 0 has no hidden bit, which covers zero and the smallest values.
float HalfToFloat(uint16_t half) {
  const int exponent = (half >> 10) & 0x1F, mantissa = half & 0x3FF;
  const float sign = (half & 0x8000) != 0 ? -1.0f : 1.0f;
  if (exponent == 0) return sign * std::ldexp(float(mantissa), -24);
  return sign * std::ldexp(float(mantissa | 0x400), exponent - 25);
}

TEST_F(TextureManagerTest, AProgramPairFromABuiltPackageDrawsIntoABorrowedImageSpaceTarget) {
  // The package: the pair in the utility shader's section, the other sections empty.
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "data" / "shaders");
  std::ofstream(folder.GetPath() / "data" / "shaders" / "Quad.fx", std::ios::binary) << kQuadFx;
  std::vector<FxpPack::Program> sections[FxpPack::kSectionCount];
  for (bool vertex : {true, false}) {
    FxpPack::ProgramSource source;
    source.m_vertex = vertex;
    source.m_techniqueID = 0x2C;
    source.m_fxPath = (folder.GetPath() / "data/shaders/Quad.fx").string();
    source.m_technique = "Quad";
    // Each program lists a single constant, which therefore becomes entry 0, the one
    // PackagedShader::SetupGeometry reads. Adding a name in front of it would send the data to the
    // wrong register.
    source.m_constants = {vertex ? "Scale" : "Colour"};
    FxpPack::Program program;
    std::string error;
    ASSERT_TRUE(FxpPack::CompileProgram(source, &program, &error)) << error;
    sections[FxpPack::FindSection("Utility")].push_back(program);
  }
  std::string error;
  ASSERT_TRUE(FxpPack::WriteBytes((folder.GetPath() / "data/SHADERSFX/Shaders001.fxp").string(),
                                  FxpPack::SharedPackageBytes(sections), &error));

  // Read as the shader manager reads it: sections before the utility shader's dropped.
  QXShaderPackageManager::Create();
  QXShaderPackageManager* packages = QXShaderPackageManager::GetSingleton();
  NiPointer<PackagedShader> shader = new PackagedShader;
  {
    // The inner block closes the stream and the package before the queues are processed and the
    // shaders are looked at.
    QXResource::StreamPtr stream;
    ASSERT_EQ(QXShaderPackageManager::GetDataLocation().OpenStream("SHADERSFX/Shaders001.fxp", stream, 0), 0u);
    QXShaderPackageFile package(stream, "SHADERSFX/Shaders001.fxp");
    // Sections are read in file order and cannot be skipped without a call. Seven are dropped, the
    // eighth is the utility section that holds the pair, and the ninth is dropped after it.
    for (uint32_t section = 0; section < 7; ++section) ASSERT_TRUE(packages->DropProgramSection(package));
    ASSERT_TRUE(packages->ReadProgramSection(package, &shader->GetVertexShaders(), &shader->GetPixelShaders()));
    ASSERT_TRUE(packages->DropProgramSection(package));
  }
  // The counts are checked only after the queues have run, since reading a section queues work
  // that has to be finished first.
  packages->ProcessQueues();
  ASSERT_EQ(shader->GetVertexShaders().GetCount(), 1u);
  ASSERT_EQ(shader->GetPixelShaders().GetCount(), 1u);
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
  ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &shader->m_declaration), D3D_OK);

  // A borrowed kind-4 target, begun through the group stack and cleared.
  QXRenderTargetGroup* target = m_pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kImageSpaceSwap, 0, 0, 0);
  ASSERT_NE(target, nullptr);
  auto* texture = NiDynamicCast<NiRenderedTexture>(target->GetTexture());
  ASSERT_EQ(texture->GetFormat(), D3DFMT_A16B16G16R16F);
  m_renderer->SetBackgroundColor(0xFF000080u);
  QXRenderTargetStack::BeginRenderTargetGroup(NiRenderTargetGroup::CLEAR_ALL, target->GetCurrentBuffer());
  ASSERT_TRUE(m_renderer->IsInRenderTargetGroup());

  const NiPoint3 corners[4] = {NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, 1, 0)};
  // Both triangles run clockwise with y pointing up: top left, top right, bottom right, then top
  // left, bottom right, bottom left. Direct3D culls counter-clockwise faces by default, so the
  // reverse order could leave nothing drawn.
  const uint16_t triangles[6] = {3, 2, 1, 3, 1, 0};
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(4, corners, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(2, triangles);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->Update(0.0f);
  NiPointer<TestProperty> property = new TestProperty;
  shape->SetShaderProperty(property);
  QXRenderPass* pass = QXShaderProperty::AddRenderPass(property->GetRenderPassList(), shader, property, shape, 0x2C, 0);
  QXBatchRenderer::DrawPass(pass, 0x2C, false, false);
  // DrawPass leaves its technique current so that passes can share it. It has to be ended by hand,
  // before the group it draws into is ended.
  QXBatchRenderer::EndCurrentTechnique();
  QXRenderTargetStack::EndRenderTargetGroup();
  EXPECT_TRUE(Errors().empty()) << Errors()[0];

  // Read back in the target's own format (four half floats a texel).
  IDirect3DSurface9* copy = nullptr;
  ASSERT_EQ(m_device->CreateOffscreenPlainSurface(64, 48, D3DFMT_A16B16G16R16F, D3DPOOL_SYSTEMMEM, &copy, nullptr),
            D3D_OK);
  ASSERT_EQ(m_device->GetRenderTargetData(texture->GetSurface(), copy), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  auto texel = [&](int x, int y) {
    uint16_t halves[4];
    // A texel is four halves, 8 bytes, in the order red, green, blue, alpha.
    std::memcpy(halves, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 8, 8);
    return std::vector<float>{HalfToFloat(halves[0]), HalfToFloat(halves[1]), HalfToFloat(halves[2]),
                              HalfToFloat(halves[3])};
  };
  EXPECT_EQ(texel(32, 36), (std::vector<float>{0.25f, 2.5f, 0.0f, 1.0f}));            // the quad, bottom half
  const std::vector<float> clear = texel(32, 12);  // the clear colour, to half precision
  EXPECT_EQ(clear[0], 0.0f);
  // The clear blue is 0x80, or 128 / 255, about 0.502. Halves just above 0.5 are 1 / 2048 apart,
  // so a tolerance of 1 / 1024 allows for either way of rounding.
  EXPECT_NEAR(clear[2], 128.0f / 255.0f, 1.0f / 1024.0f);
  copy->UnlockRect();
  copy->Release();

  // The pass refers to the shader, the property and the shape, so it is freed while all three
  // still exist. The declaration is released before the shader that holds the only pointer to it.
  QXShaderProperty::FreeRenderPasses(property->GetRenderPassList());
  m_pool->ReturnRenderTarget(target);
  shader->m_declaration->Release();
  shader = nullptr;
  QXShaderPackageManager::Destroy();
}

}  // namespace

namespace {

// The first texel of a render-target surface, read back in its format (at most 8 bytes).
uint64_t FirstTexel(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
  D3DSURFACE_DESC description{};
  surface->GetDesc(&description);
  IDirect3DSurface9* copy = nullptr;
  EXPECT_EQ(device->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                D3DPOOL_SYSTEMMEM, &copy, nullptr),
            D3D_OK);
  // A failed copy has already been recorded as a test failure; returning 0 avoids using a null
  // surface.
  if (copy == nullptr) return 0;
  EXPECT_EQ(device->GetRenderTargetData(surface, copy), D3D_OK);
  D3DLOCKED_RECT locked{};
  copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
  uint64_t value = 0;
  // Only the wide float format is read as 8 bytes. A 4-byte texel fills the low half of the value
  // on a little-endian machine and leaves the upper half zero, so it compares directly with a
  // 32-bit colour.
  std::memcpy(&value, locked.pBits, description.Format == D3DFMT_A16B16G16R16F ? 8 : 4);
  copy->UnlockRect();
  copy->Release();
  return value;
}

}  // namespace

TEST_F(TextureManagerTest, MultisampledKindsAreLentAndResolvedIntoTheirTexturesWhenTheGroupEnds) {
  // The renderer's count is set to 4 for the kinds borrowed at the end. The loop gives each
  // description its own count, so 2 and 8 are tried too.
  m_pool->GetInputs().m_uiMultisampleCount = 4;
  for (uint32_t samples : {2u, 4u, 8u}) {
    // Sizes differ: the pool matches entries without their sample counts (the renderer's count is one).
    QXTextureManager::Description description = Describe(16 * samples, 16, 0x62, D3DFMT_A8R8G8B8, QXTextureManager::kMainMenuBackground);
    description.m_uiMultisampleCount = samples;
    QXRenderTargetGroup* target = m_pool->BorrowFromPool(description);
    ASSERT_NE(target, nullptr) << samples;
    auto* texture = NiDynamicCast<NiRenderedTexture>(target->GetTexture());
    ASSERT_NE(texture, nullptr);
    NiRenderTargetGroup* group = target->GetCurrentBuffer();
    D3DSURFACE_DESC colour{};
    group->GetColourSurface()->GetDesc(&colour);
    EXPECT_EQ(colour.MultiSampleType, static_cast<D3DMULTISAMPLE_TYPE>(samples));
    ASSERT_NE(group->GetResolveSurface(), nullptr);
    EXPECT_EQ(group->GetResolveSurface(), texture->GetResolveSurface());
    // The shared depth buffer has one sample: the target gets one of its own samples.
    ASSERT_NE(group->GetDepthStencilBuffer(), nullptr);
    EXPECT_NE(group->GetDepthStencilBuffer(), m_pool->GetSharedDepthStencilBuffer());
    EXPECT_EQ(group->GetDepthStencilBuffer()->GetMultiSampleType(), static_cast<D3DMULTISAMPLE_TYPE>(samples));

    // The sample count is added to the colour, giving for example 0xFF20C042 for 2 samples. A
    // texel left from an earlier round could not pass for this one.
    m_renderer->SetBackgroundColor(0xFF20C040u + samples);
    QXRenderTargetStack::BeginRenderTargetGroup(NiRenderTargetGroup::CLEAR_ALL, group);
    QXRenderTargetStack::EndRenderTargetGroup();
    // The resolve texture is read only after the group has ended, because ending it is what copies
    // the multisampled surface there.
    EXPECT_EQ(FirstTexel(m_device, texture->GetResolveSurface()), 0xFF20C040u + samples);
    m_pool->ReturnRenderTarget(target);
  }

  // The start-up kinds that take the renderer's count: the main image space and the reflection cube.
  QXRenderTargetGroup* main = m_pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kMainImageSpace, 0, 0, 0);
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main->GetCurrentBuffer()->GetResolveSurface(), nullptr);
  QXRenderTargetGroup* cube =
      m_pool->BorrowRenderTarget(m_renderer.get(), QXTextureManager::kWaterReflectionCubeMap, 0, 0, 0);
  ASSERT_NE(cube, nullptr);
  auto* cubeMap = NiDynamicCast<NiRenderedCubeMap>(cube->GetTexture());
  ASSERT_NE(cubeMap, nullptr);
  cube->SetCurrentFace(3);
  ASSERT_EQ(cube->GetCurrentBuffer()->GetResolveSurface(), cubeMap->GetResolveSurface(3));
  // Opaque blue in half floats is 0, 0, 0x3C00, 0x3C00. Read as one little-endian value, red is in
  // the lowest 16 bits and alpha in the highest, which gives the number expected below.
  m_renderer->SetBackgroundColor(0xFF0000FFu);
  QXRenderTargetStack::BeginRenderTargetGroup(NiRenderTargetGroup::CLEAR_ALL, cube->GetCurrentBuffer());
  QXRenderTargetStack::EndRenderTargetGroup();
  // A16B16G16R16F: blue and alpha are half-float ones.
  EXPECT_EQ(FirstTexel(m_device, cubeMap->GetResolveSurface(3)), 0x3C003C0000000000ull);
  // A face that was not begun must stay zero: the resolve goes to the current face and leaves the
  // others alone.
  EXPECT_EQ(FirstTexel(m_device, cubeMap->GetResolveSurface(0)), 0u);
  m_pool->ReturnRenderTarget(cube);
  m_pool->ReturnRenderTarget(main);
  EXPECT_EQ(m_reports.Count("Unable to create rendered texture"), 0);
}

TEST_F(TextureManagerTest, TextureDataIsMadeUnderTheTextureLockAndPrecachingUnderTheRenderLock) {
  const bool preloading = NiSourceTexture::GetUsePreloading();
  // With preloading off, the texture is created without renderer data, so the threads below have
  // something to make. The setting is static, so its old value is put back straight after.
  NiSourceTexture::SetUsePreloading(false);
  NiPointer<NiSourceTexture> texture = NiSourceTexture::CreateFromPixelData(
      new NiPixelData(4, 4, NiPixelData::kRGBA32), "locked.dds", NiTexture::GetDefaultFormatPrefs());
  NiSourceTexture::SetUsePreloading(preloading);
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->GetRendererData(), nullptr);
  // Another thread waits for each lock while this one holds it.
  for (NiReentrantSpinLock* lock : {&m_renderer->GetTextureLock(), &m_renderer->GetRenderLock()}) {
    const bool precache = lock == &m_renderer->GetRenderLock();
    std::atomic<bool> done{false};
    lock->Lock();
    std::thread other([&] {
      if (precache) {
        m_renderer->PrecacheTexture(texture);
        m_renderer->PerformPrecache();
      } else {
        m_renderer->CreateSourceTextureRendererData(texture);
      }
      done = true;
    });
    // The other thread gets 30 milliseconds in which it could finish if it did not wait for the
    // lock. A slow start can hide a missing lock but cannot make a correct one fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done) << precache;
    lock->Unlock();
    other.join();
    EXPECT_TRUE(done) << precache;
    EXPECT_NE(texture->GetRendererData(), nullptr) << precache;
    // The data is removed so that the second round starts without any. Otherwise the check above
    // would pass there even if precaching did nothing.
    texture->SetRendererData(nullptr);
  }
}

// The shadow map's size is copied from the preference's compiled default when
// the program starts: a preferences file saying 2048 changes the setting, not
// the copy (1024) nor its double (2048).
TEST(TextureManagerShadowMapSize, AWrittenPreferenceLeavesTheStartUpCopies) {
  INIPrefSettingCollection* preferences = INIPrefSettingCollection::GetSingleton();
  Setting* resolution = preferences->Find("iShadowMapResolution:Display");
  ASSERT_NE(resolution, nullptr);
  EXPECT_EQ(INISettingCollection::GetSingleton()->Find("iShadowMapResolution:Display"), nullptr);
  EXPECT_EQ(resolution->GetInt(), 1024);

  TemporaryWorkingFolder folder;
  const std::filesystem::path file = folder.GetPath() / "VardelEditorPrefs.ini";
  std::ofstream(file) << "[Display]\r\niShadowMapResolution=2048\r\n";
  // The path is copied into a string before SetPath replaces it. An empty copy stands for no path,
  // and is turned back into null when the path is restored.
  const std::string oldPath = preferences->GetPath() != nullptr ? preferences->GetPath() : "";
  preferences->SetPath(file.string().c_str());
  preferences->ReadSetting(resolution);
  preferences->SetPath(oldPath.empty() ? nullptr : oldPath.c_str());
  const int32_t read = resolution->GetInt();
  // The setting is shared by the whole program, so the value read is kept in a local and 1024 is
  // put back before anything is checked.
  resolution->SetInt(1024);

  EXPECT_EQ(read, 2048);
  // The setting did read 2048, yet the copies still say 1024 and 2 * 1024 = 2048. Code that needs
  // the file's value cannot get it from these two.
  EXPECT_EQ(QXTextureManager::GetShadowMapSize(), 1024);
  EXPECT_EQ(QXTextureManager::GetDoubledShadowMapSize(), 2048);
}
