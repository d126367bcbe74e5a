// Frames read back from a 64 x 64 target: rooms seen through portals, a
// fading model, and the shader utilities' capture and conversion of textures.

#include "ReadBackTestSupport.h"

#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/QXPortalGraphEntry.h"
#include "QXMain/QXPortalSharedNode.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXOrderedNode.h"
#include "Platform/D3D9/D3D9BlockDecoder.h"
#include "QXShader/QXShaderUtil.h"

using namespace ReadBackTest;

namespace {

// The bytes of a pixel run alpha, red, green, blue from the highest down, so shifts of 16, 8 and 0
// give red, green and blue in the tests below.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The camera at the origin looking along +x (screen right is +z), 90 degrees across.
NiPointer<NiCamera> Camera() {
  NiPointer<NiCamera> camera = new NiCamera;
  // With these planes a point at depth d and sideways offset z falls in column 32 + 32 * z / d of
  // the 64 pixel target; rows follow from the height in the same way. The pixel positions in the
  // tests come from this.
  camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 2000.0f, false));
  camera->Update(0.0f);
  return camera;
}

NiPointer<QXMultiBoundRoom> Room(const NiPoint3& centre) {
  NiPointer<QXMultiBoundRoom> room = new QXMultiBoundRoom;
  QXMultiBoundPtr bound = new QXMultiBound;
  // The second vector holds half sizes: a room centred on the origin reaches from -50 to 50, so
  // rooms 100 apart share a wall, and that is where their portal stands.
  bound->SetShape(new QXMultiBoundAABB(centre, NiPoint3(50, 50, 50)));
  room->SetMultiBound(bound);
  return room;
}

NiPointer<QXPortal> Portal(const NiPoint3& centre, const NiMatrix3& rotation, QXMultiBoundRoom* a,
                           QXMultiBoundRoom* b) {
  NiPointer<QXPortal> portal = new QXPortal(centre, 20.0f, 20.0f, rotation);
  // The link has to be made in both directions. The portal learns its two rooms here, and each
  // room gets the portal in its own list below.
  portal->SetRooms(a, b);
  portal->SetSharedNode(new QXPortalSharedNode(portal));
  a->AddPortal(portal);
  b->AddPortal(portal);
  return portal;
}

class ShadowScenePictureTest : public ReadBackFixture {};

}  // namespace

TEST_F(ShadowScenePictureTest, ARoomDrawsWhenSeenThroughAPortalInViewAndNotThroughOneOutsideIt) {
  // Room A holds the camera; B lies ahead through portal AB at x = 50; C lies
  // ahead to the right, in view, but joins A only through portal AC at z = 50, beside the camera.
  NiPointer<QXMultiBoundRoom> a = Room(NiPoint3(0, 0, 0));
  NiPointer<QXMultiBoundRoom> b = Room(NiPoint3(100, 0, 0));
  NiPointer<QXMultiBoundRoom> c = Room(NiPoint3(100, 0, 100));
  NiPointer<NiTriShape> inB = Box("in B", NiPoint3(100, 0, 0), 10.0f, "white");
  // The box's centre falls in column 32 + 32 * 90 / 120 = 56, well inside the view. If pixel (56,
  // 32) stays black, it is the portals that hide the box and not the edge of the picture.
  NiPointer<NiTriShape> inC = Box("in C", NiPoint3(120, 0, 90), 10.0f, "white");
  b->AttachChild(inB);
  c->AttachChild(inC);
  NiPointer<QXPortal> ab = Portal(NiPoint3(50, 0, 0), NiMatrix3(NiPoint3(0, 1, 0), NiPoint3(0, 0, 1), NiPoint3(1, 0, 0)), a, b);
  NiPointer<QXPortal> ac = Portal(NiPoint3(0, 0, 50), NiMatrix3(NiPoint3(1, 0, 0), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0)), a, c);
  NiPointer<QXPortalGraph> graph = new QXPortalGraph;
  NiPointer<NiNode> cell = new NiNode;
  for (QXMultiBoundRoom* room : {static_cast<QXMultiBoundRoom*>(a), static_cast<QXMultiBoundRoom*>(b), static_cast<QXMultiBoundRoom*>(c)}) {
    graph->AddRoom(room);
    cell->AttachChild(room);
  }
  m_node->SetAt(5, cell);
  m_node->SetPortalGraph(graph);
  // Bounds must be current and the shapes prepared for drawing before the first frame, so these
  // two calls come after the rooms have been attached.
  m_node->Update(0.0f);
  QXShaderManager::PrepareObject(cell, 0, 0);
  NiPointer<NiCamera> camera = Camera();
  QXCullingProcess process(nullptr);
  process.SetPortalGraphEntry(new QXPortalGraphEntry);
  // This walk starts in room A, where the camera is, and follows the portals from there. The
  // frustum planes are read each time the lambda runs, not when it is created, so both draws use
  // the planes the process has at that moment.
  const auto fromA = [&] { m_node->TraversePortals(a, process, process.GetFrustumPlanes(), true, false); };
  std::vector<uint32_t> pixels = Draw(camera, process, kBlack, fromA);
  EXPECT_EQ(At(pixels, 32, 32), kWhite) << "B through the portal";
  EXPECT_EQ(At(pixels, 56, 32), kBlack) << "C behind its portal";
  EXPECT_EQ(At(pixels, 2, 2), kBlack);
  // Culling mode 3 culls by the camera alone: both draw.
  process.SetCullingMode(QXCullingProcess::CULL_FRUSTUM_ONLY);
  pixels = Draw(camera, process, kBlack, fromA);
  EXPECT_EQ(At(pixels, 32, 32), kWhite);
  EXPECT_EQ(At(pixels, 56, 32), kWhite);
  // The node is given no graph again before the local rooms and the graph go out of scope.
  m_node->SetPortalGraph(nullptr);
}

TEST_F(ShadowScenePictureTest, AModelAtHalfFadeOverWhiteReadsBackHalfway) {
  NiPointer<QXFadeNode> model = new QXFadeNode;
  NiPointer<NiTriShape> box = Box("box", NiPoint3(100, 0, 0), 30.0f, "black");
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  alpha->SetFlags(0xED);
  box->AttachProperty(alpha);
  model->AttachChild(box);
  m_node->SetAt(5, model);
  m_node->Update(0.0f);
  QXShaderManager::PrepareObject(model, 0, 0);
  // Both fade values are set after the model has been prepared and before the first draw, and the
  // process is told below to leave them alone. Otherwise the camera's distance would decide the
  // fade.
  model->SetCurrentFade(0.5f);
  model->SetFadedIn(true);
  NiPointer<NiCamera> camera = Camera();
  QXCullingProcess process(nullptr);
  process.SetDistanceFade(0);  // the fade stays where it is
  const std::vector<uint32_t> pixels = Draw(camera, process, kWhite);
  const uint32_t pixel = At(pixels, 32, 32);
  // Half of black over white is 127.5 in each colour channel, which can be rounded either way,
  // hence 128 with a tolerance of 2. The corner pixel shows that the background itself is
  // untouched.
  for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), 128, 2) << shift;
  EXPECT_EQ(At(pixels, 2, 2), kWhite);
  // Fully faded in, the box covers the background.
  model->SetCurrentFade(1.0f);
  EXPECT_EQ(At(Draw(camera, process, kWhite), 32, 32), kBlack);
}

TEST_F(ShadowScenePictureTest, ACapturedTargetHoldsTheClearColourInThreeOrFourBytesAPixel) {
  // The target is only borrowed and has to be given back to the texture manager, which happens
  // near the end of the test.
  QXRenderTargetGroup* target = BorrowTarget();
  ASSERT_NE(target, nullptr);
  m_device->SetRenderTarget(0, target->GetCurrentBuffer()->GetColourSurface());
  // All four bytes of the clear colour differ, so a swapped or missing channel shows. As a
  // little-endian number 0x80402010 lies in memory as 10 20 40 80, which is blue, green, red,
  // alpha.
  m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80402010u, 1.0f, 0);
  for (bool keepAlpha : {false, true}) {
    NiPointer<NiSourceTexture> texture = QXShaderUtil::CaptureRenderTarget(target, keepAlpha);
    ASSERT_NE(texture, nullptr) << keepAlpha;
    EXPECT_STREQ(texture->GetFilename().c_str(), "BackgroundConvertedTexture");
    NiPixelData* pixels = texture->GetSourcePixelData();
    ASSERT_NE(pixels, nullptr);
    const size_t size = keepAlpha ? 4 : 3;
    // The rows are packed without padding: 64 * 64 * 3 = 12288 bytes without alpha, 16384 with it.
    ASSERT_EQ(pixels->GetSizeInBytes(0), 64u * 64u * size);
    const uint8_t expected[4] = {0x10, 0x20, 0x40, 0x80};  // B, G, R, A in memory
    const uint8_t* bytes = pixels->GetPixels(0);
    // The first and the last pixel are compared. The last one sits at index 4095, so a wrong pixel
    // size or row length would put it in the wrong place.
    for (size_t at : {size_t(0), size_t(64 * 64 - 1)}) {
      for (size_t k = 0; k < size; ++k) EXPECT_EQ(bytes[at * size + k], expected[k]) << keepAlpha << " " << at;
    }
  }
  QXShaderManager::GetTextureManager()->ReturnRenderTarget(target);
  EXPECT_EQ(QXShaderUtil::CaptureRenderTarget(nullptr, false), nullptr);
}

TEST_F(ShadowScenePictureTest, ConvertingToA8R8G8B8StoresRedGreenBlueAlpha) {
  // A 1 x 1 texture whose pixel is B = 1, G = 2, R = 3, A = 4 in memory.
  NiPointer<NiPixelData> source = new NiPixelData(1, 1, D3DFMT_A8R8G8B8, 1);
  const uint8_t texel[4] = {1, 2, 3, 4};
  std::memcpy(source->GetPixels(0), texel, 4);
  NiPointer<NiSourceTexture> texture =
      NiSourceTexture::CreateFromPixelData(source, "one.dds", NiTexture::GetDefaultFormatPrefs());
  ASSERT_NE(texture, nullptr);
  // Both format numbers must lead to the same byte order. The source bytes 1, 2, 3, 4 come out as
  // 3, 2, 1, 4: red and blue change places, green and alpha stay.
  for (uint32_t format : {21u, 32u}) {
    NiPointer<NiSourceTexture> converted = QXShaderUtil::ConvertTexture(texture, format);
    ASSERT_NE(converted, nullptr) << format;
    EXPECT_STREQ(converted->GetFilename().c_str(), "ConvertedTexture");
    const uint8_t* bytes = converted->GetSourcePixelData()->GetPixels(0);
    // The extra parentheses are needed because the preprocessor would take the commas inside the
    // braces as separators between macro arguments.
    EXPECT_EQ((std::vector<uint8_t>(bytes, bytes + 4)), (std::vector<uint8_t>{3, 2, 1, 4})) << format;
    EXPECT_EQ(converted->GetFormatPreferences().m_eMipMapped, NiTexture::FormatPrefs::NO);
  }
  // Other formats and a missing source: none.
  EXPECT_EQ(QXShaderUtil::ConvertTexture(texture, D3DFMT_R5G6B5), nullptr);
  EXPECT_EQ(QXShaderUtil::ConvertTexture(nullptr, 21), nullptr);
}

TEST_F(ShadowScenePictureTest, ConvertingToDXTCompressesEveryLevel) {
  // An 8 x 8 texture of two levels: opaque red-orange, then half-transparent blue.
  const uint32_t colours[2] = {0xFFC02010u, 0x800000FFu};
  NiPointer<NiPixelData> source = new NiPixelData(8, 8, D3DFMT_A8R8G8B8, 2);
  for (uint32_t level = 0; level < 2; ++level) {
    uint8_t* bytes = source->GetPixels(level);
    // Level 0 has 64 texels and level 1, at 4 x 4, has 16. Each level gets a single colour of its
    // own, so a level compressed from the wrong source would show.
    for (uint32_t at = 0; at < source->GetWidth(level) * source->GetHeight(level); ++at)
      std::memcpy(bytes + at * 4, &colours[level], 4);
  }
  NiPointer<NiSourceTexture> texture =
      NiSourceTexture::CreateFromPixelData(source, "two.dds", NiTexture::GetDefaultFormatPrefs());
  ASSERT_NE(texture, nullptr);
  for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
    NiPointer<NiSourceTexture> converted = QXShaderUtil::ConvertTexture(texture, format);
    ASSERT_NE(converted, nullptr) << format;
    NiPixelData* pixels = converted->GetSourcePixelData();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->GetPixelFormat(), format);
    ASSERT_EQ(pixels->GetNumMipmapLevels(), 2u);
    for (uint32_t level = 0; level < 2; ++level) {
      uint32_t texels[16];
      // A block covers 4 x 4 texels: level 1 is exactly one block, and the first of the four in
      // level 0 is enough because the whole level has one colour.
      D3D9BlockDecoder::DecodeBlock(format, pixels->GetPixels(level), texels);
      // Within the 5-6-5 colour steps and DXT3's 4-bit alpha; DXT1 has no
      // partial alpha to compare.
      for (int shift : {16, 8, 0}) {
        EXPECT_NEAR(int((texels[5] >> shift) & 0xFF), int((colours[level] >> shift) & 0xFF), 8)
            << format << " level " << level << " shift " << shift;
      }
      if (format != D3DFMT_DXT1) {
        // DXT3 keeps alpha in steps of 17, so 0x80 = 128 can only become 119 or 136. The
        // difference is 9 at most, which sets the tolerance.
        EXPECT_NEAR(int(texels[5] >> 24), int(colours[level] >> 24), 9) << format;
      }
    }
  }
}

TEST_F(ShadowScenePictureTest, TheLitPassTakesItsLODByteFromTheFadeNodesMeshLevel) {
  NiPointer<QXFadeNode> model = new QXFadeNode;
  NiPointer<NiTriShape> box = Box("box", NiPoint3(100, 0, 0), 30.0f, "white");
  // The mask is set on the box as well as on the fade node, both before the model is prepared.
  box->SetFlags(box->GetFlags() | QXFadeNode::kMeshLODMask);
  model->AttachChild(box);
  model->SetFlags(model->GetFlags() | QXFadeNode::kMeshLODMask);
  model->Update(0.0f);
  QXShaderManager::PrepareObject(model, 0, 0);
  model->SetCurrentFade(1.0f);
  model->SetExtendedFlags(0);  // distances not scaled by the bound
  model->UpdateMeshLOD(3500.0f);  // level 2
  ASSERT_EQ(model->GetMeshLODLevel(), 2u);
  auto* property = NiDynamicCast<QXShaderProperty>(box->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  // No frame is drawn here, so the accumulator has to be given its scene node by hand before the
  // passes are asked for.
  accumulator->m_pShadowSceneNode = m_node;
  QXRenderPass** passes = property->GetRenderPasses(box, 0, accumulator);
  // Two things are checked, the list and its first entry, since both are followed below.
  ASSERT_TRUE(passes != nullptr && *passes != nullptr);
  EXPECT_EQ((*passes)->m_ucLOD, 2u);
  EXPECT_EQ((*passes)->m_ucPassType, 14u);
  // Half faded: blended, in the fading group.
  model->SetCurrentFade(0.5f);
  // The passes must be asked for again after the fade has changed. The same box now answers with
  // pass type 8 instead of 14, and the property's alpha has taken over the fade of 0.5.
  passes = property->GetRenderPasses(box, 0, accumulator);
  ASSERT_TRUE(passes != nullptr && *passes != nullptr);
  EXPECT_EQ((*passes)->m_ucPassType, 8u);
  EXPECT_FLOAT_EQ(property->GetAlpha(), 0.5f);
}

TEST_F(ShadowScenePictureTest, TheAlphaTestFunctionIsSetOnlyOutsideANesting) {
  NiDX9RenderState* state = m_renderer->GetRenderState();
  ASSERT_NE(state, nullptr);
  const int32_t nesting = QXShaderUtil::GetAlphaTestNesting();
  // The last argument changes the nesting, but only after the call has decided whether to set the
  // state. This call still finds 0, sets the state and raises the nesting to 1. The next finds 1,
  // sets nothing and lowers it to 0, so the third sets the state again.
  QXShaderUtil::SetAlphaTestFunction(QXShaderUtil::AlphaFunction::Greater, 128, 1);
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHAFUNC), 5u);
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHAREF), 128u);
  // Nested: unchanged until the nesting is back to 0.
  QXShaderUtil::SetAlphaTestFunction(QXShaderUtil::AlphaFunction::Never, 3, -1);
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHAFUNC), 5u);
  QXShaderUtil::SetAlphaTestFunction(QXShaderUtil::AlphaFunction::Always, 0, 0);
  EXPECT_EQ(state->GetRenderState(D3DRS_ALPHAFUNC), 8u);
  // The changes of 1, -1 and 0 add up to nothing, so the nesting ends where it began and other
  // tests find it as it was.
  EXPECT_EQ(QXShaderUtil::GetAlphaTestNesting(), nesting);
}

TEST_F(ShadowScenePictureTest, TranslucentChildrenOfAnOrderedNodeBlendAsOneGroupAtItsStaticBound) {
  WriteTexture("data/textures/red.dds", 0xFFFF0000u);
  WriteTexture("data/textures/blue.dds", 0xFF0000FFu);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  alpha->SetFlags(0xED);
  // All three boxes share one alpha property and get a material alpha of 0.5, so each one drawn
  // mixes its colour half and half with what is already there. The result therefore depends on the
  // drawing order.
  const auto translucent = [&](const char* name, const NiPoint3& centre, float half, const char* texture) {
    NiPointer<NiTriShape> box = Box(name, centre, half, texture);
    box->AttachProperty(alpha);
    static_cast<QXLightingShaderProperty*>(box->GetShaderProperty())->SetMaterialAlpha(0.5f);
    return box;
  };
  // A red box at depth 100 alone; two blue ones nearer than it (depths 40 and 60)
  // under an ordered node whose static bound lies behind it, at depth 300.
  NiPointer<NiNode> scene = new NiNode;
  NiPointer<QXOrderedNode> ordered = new QXOrderedNode;
  ordered->AttachChild(translucent("blue near", NiPoint3(40, 0, 0), 5.0f, "blue"));
  ordered->AttachChild(translucent("blue far", NiPoint3(60, 0, 0), 5.0f, "blue"));
  // Translucent things are drawn from far to near. With its bound at depth 300 the ordered node
  // counts as farther than the red box at 100, so both blues are drawn before the red although
  // they stand in front of it.
  ordered->SetStaticBound(NiBound(NiPoint3(300, 0, 0), 10.0f), true);
  scene->AttachChild(ordered);
  scene->AttachChild(translucent("red", NiPoint3(100, 0, 0), 60.0f, "red"));
  m_node->SetAt(5, scene);
  m_node->Update(0.0f);
  QXShaderManager::PrepareObject(scene, 0, 0);
  NiPointer<NiCamera> camera = Camera();
  QXCullingProcess process(nullptr);
  process.SetDistanceFade(0);
  // Each channel of the centre pixel, 0-255.
  const auto centre = [&](int shift) {
    // Every call draws a new frame, so a change made to the scene between two calls shows in the
    // next value.
    return static_cast<int>((At(Draw(camera, process, kWhite), 32, 32) >> shift) & 0xFF);
  };
  // White, then the two blues (each halves red and green), then the red over them: (0.625, 0.125, 0.5).
  EXPECT_NEAR(centre(16), 159, 3);
  EXPECT_NEAR(centre(8), 32, 3);
  EXPECT_NEAR(centre(0), 128, 3);
  // Without the static bound the group sorts by the blues' own bound, in front of the red:
  // white, red, then the blues: (0.25, 0.125, 0.875).
  ordered->SetStaticBound(ordered->GetStaticBound(), false);
  m_node->Update(0.0f);
  EXPECT_NEAR(centre(16), 64, 3);
  EXPECT_NEAR(centre(8), 32, 3);
  EXPECT_NEAR(centre(0), 223, 3);
}
