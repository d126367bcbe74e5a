// The cube-map camera: face orientations, which faces a mask draws and in
// which render mode, what a release drops, the renderer state it leaves, and
// a read-back of the +Y face showing the object above the camera.

#include "ReadBackTestSupport.h"

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiRenderedCubeMap.h"
#include "QXShader/QXCubeMapCamera.h"
#include "QXShader/QXRenderer.h"

using namespace ReadBackTest;

namespace {

// What a lighting property was asked while the camera drew: the render
// mode and the camera's view direction and up, per request.
struct Request {
  int32_t m_mode;
  NiPoint3 m_direction;
  NiPoint3 m_up;
  float m_colour[4];
};

// Requests of every recording property, in order.
std::vector<Request>& Requests() {
  static std::vector<Request> s_requests;
  return s_requests;
}

class RecordingProperty : public QXLightingShaderProperty {
 public:
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override {
    const NiCamera* camera = accumulator != nullptr ? accumulator->GetAccumulationCamera() : nullptr;
    Request request{renderMode, camera ? camera->GetWorldDirection() : NiPoint3(0, 0, 0),
                    camera ? camera->GetWorldUpVector() : NiPoint3(0, 0, 0), {}};
    if (accumulator != nullptr)
      for (int i = 0; i < 4; ++i) request.m_colour[i] = accumulator->m_afSilhouetteColor[i];
    m_requests.push_back(request);
    Requests().push_back(request);
    return QXLightingShaderProperty::GetRenderPasses(geometry, renderMode, accumulator);
  }
  std::vector<Request> m_requests;
};

bool Near(const NiPoint3& a, const NiPoint3& b) {
  return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

class CubeMapCameraTest : public ReadBackFixture {
 protected:
  void SetUp() override {
    ReadBackFixture::SetUp();
    if (m_device == nullptr) return;
    // A cube target the test can read back: 64 x 64 faces of A8R8G8B8 over a depth buffer.
    QXTextureManager::Description description;
    description.m_pkRenderer = m_renderer.get();
    description.m_uiWidth = 64;
    description.m_uiHeight = 64;
    description.m_eFormat = D3DFMT_A8R8G8B8;
    description.m_uiFlags = QXTextureManager::kFlagCube | QXTextureManager::kFlagOwnDepth;
    m_target = QXShaderManager::GetTextureManager()->BorrowFromPool(description);
    ASSERT_NE(m_target, nullptr);
    ASSERT_TRUE(m_target->IsCubeMap());
    m_camera = new QXCubeMapCamera(0);
    m_camera->SetTranslate(NiPoint3(0, 0, 0));
    m_camera->Update(0.0f);
  }
  void TearDown() override {
    m_camera = nullptr;
    if (m_target != nullptr) QXShaderManager::GetTextureManager()->ReturnRenderTarget(m_target);
    ReadBackFixture::TearDown();
  }
  // A white box of half-size 10 at centre, with a recording lighting property.
  NiPointer<NiTriShape> RecordedBox(const NiPoint3& centre, RecordingProperty*& property) {
    NiPointer<NiTriShape> shape = Box("Above", centre, 10.0f, "white");
    NiPointer<RecordingProperty> recording = new RecordingProperty;
    recording->SetMaterial(NiDynamicCast<QXShaderProperty>(shape->GetShaderProperty())->GetMaterial(), true);
    recording->GetLightingMaterial()->OnLoadTextureSet(nullptr, nullptr, false);
    shape->SetShaderProperty(recording);
    shape->Update(0.0f);
    property = recording;
    return shape;
  }
  // Face face of the cube, read back (0xAARRGGBB).
  std::vector<uint32_t> Face(uint32_t face) {
    auto* cube = static_cast<NiRenderedCubeMap*>(m_target->GetTexture());
    return ReadBack(cube->GetFaceSurface(face));
  }
  // The camera draws inside the owner's displayed frame, as the water system's calls do.
  void Render(QXCubeMapCamera* camera, uint32_t mask, bool reflection, bool release, bool twoGroup) {
    m_renderer->BeginFrame();
    m_renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_DISPLAY);
    camera->Render(mask, reflection, release, twoGroup);
    QXBatchRenderer::EndCurrentTechnique();
    m_renderer->EndFrame();
    m_renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_NONE);
  }
  void RenderObject(NiAVObject* object, uint32_t mask, bool reflection, bool release, bool twoGroup) {
    m_camera->SetTargetGroup(m_target);
    m_camera->GetObjects().Add(NiPointer<NiAVObject>(object));
    Render(m_camera, mask, reflection, release, twoGroup);
  }

  QXRenderTargetGroup* m_target = nullptr;
  NiPointer<QXCubeMapCamera> m_camera;
};

}  // namespace

TEST(CubeMapCameraShapeTest, TheCameraHasASquareNinetyDegreeFrustumAndTheCubeFaceOrientations) {
  NiPointer<QXCubeMapCamera> camera = new QXCubeMapCamera(0);
  const NiFrustum& frustum = camera->GetViewFrustum();
  EXPECT_NEAR(frustum.m_fLeft, -1.0f, 1e-6f);
  EXPECT_NEAR(frustum.m_fRight, 1.0f, 1e-6f);
  EXPECT_NEAR(frustum.m_fTop, 1.0f, 1e-6f);
  EXPECT_NEAR(frustum.m_fBottom, -1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(frustum.m_fNear, 1.0f);
  EXPECT_FLOAT_EQ(frustum.m_fFar, 2048.0f);
  EXPECT_FALSE(frustum.m_bOrtho);
  EXPECT_NE(camera->GetAccumulator(), nullptr);
  EXPECT_EQ(camera->GetSecondAccumulator(), nullptr);
  EXPECT_EQ(camera->GetSecondCamera(), nullptr);
  EXPECT_STREQ(camera->GetRTTI()->GetName(), "QXCubeMapCamera");
  const NiPoint3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  const struct {
    NiPoint3 direction, up, third;
  } faces[6] = {{X, Y, -Z}, {-X, Y, Z}, {Y, -Z, X}, {-Y, Z, X}, {Z, Y, X}, {-Z, Y, -X}};
  for (uint32_t face = 0; face < 6; ++face) {
    camera->SetFaceOrientation(face);
    EXPECT_TRUE(Near(camera->GetWorldDirection(), faces[face].direction)) << face;
    EXPECT_TRUE(Near(camera->GetWorldUpVector(), faces[face].up)) << face;
    EXPECT_TRUE(Near(camera->GetWorldRightVector(), faces[face].third)) << face;
  }
  camera->SetFaceOrientation(6);
  EXPECT_TRUE(Near(camera->GetWorldDirection(), X));
  EXPECT_TRUE(Near(camera->GetWorldUpVector(), Y));
  // Mode 3 makes the second accumulator and camera.
  NiPointer<QXCubeMapCamera> third = new QXCubeMapCamera(3);
  EXPECT_NE(third->GetSecondAccumulator(), nullptr);
  EXPECT_NE(third->GetSecondCamera(), nullptr);
}

TEST_F(CubeMapCameraTest, FacePlusYShowsTheObjectAboveTheCameraAndTheOtherFacesTheBackground) {
  RecordingProperty* property = nullptr;
  NiPointer<NiTriShape> above = RecordedBox(NiPoint3(0, 100, 0), property);
  QXRenderer::SetBackgroundColorPacked(0xFF204060u);
  RenderObject(above, QXCubeMapCamera::kAllFaces, false, false, false);
  const std::vector<uint32_t> plusY = Face(2);
  EXPECT_EQ(At(plusY, 32, 32) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(At(plusY, 2, 2) & 0xFFFFFF, 0x204060u);
  for (uint32_t face : {0u, 1u, 3u, 4u, 5u}) EXPECT_EQ(At(Face(face), 32, 32) & 0xFFFFFF, 0x204060u) << face;
  // Only the +Y face saw it, looking along +Y in render mode 0.
  ASSERT_EQ(property->m_requests.size(), 1u);
  EXPECT_TRUE(Near(property->m_requests[0].m_direction, NiPoint3(0, 1, 0)));
  EXPECT_EQ(property->m_requests[0].m_mode, 0);
  // The background colour and clockwise culling as before the call; the objects stay without release.
  EXPECT_EQ(QXRenderer::GetBackgroundColorPacked(), 0xFF204060u);
  EXPECT_EQ(m_renderer->GetRenderState()->GetRenderState(D3DRS_CULLMODE), static_cast<uint32_t>(D3DCULL_CW));
  EXPECT_FALSE(m_renderer->GetRenderState()->IsRenderStateLocked(D3DRS_CULLMODE));
  EXPECT_EQ(m_camera->GetObjects().GetSize(), 1u);
  EXPECT_EQ(m_camera->GetTargetGroup(), m_target);
}

TEST_F(CubeMapCameraTest, AllSixFacesAreDrawnInCubeFaceOrder) {
  // One box on each side of the camera, each seen by its own face only.
  const NiPoint3 directions[6] = {NiPoint3(1, 0, 0), NiPoint3(-1, 0, 0), NiPoint3(0, 1, 0),
                                  NiPoint3(0, -1, 0), NiPoint3(0, 0, 1), NiPoint3(0, 0, -1)};
  NiPointer<NiNode> root = new NiNode;
  for (int side = 5; side >= 0; --side) {
    RecordingProperty* property = nullptr;
    root->AttachChild(RecordedBox(directions[side] * 100.0f, property));
  }
  root->Update(0.0f);
  Requests().clear();
  RenderObject(root, QXCubeMapCamera::kAllFaces, false, false, false);
  ASSERT_EQ(Requests().size(), 6u);
  for (uint32_t face = 0; face < 6; ++face)
    EXPECT_TRUE(Near(Requests()[face].m_direction, directions[face])) << face;
  for (uint32_t face = 0; face < 6; ++face) EXPECT_EQ(At(Face(face), 32, 32) & 0xFFFFFF, 0xFFFFFFu) << face;
}

TEST_F(CubeMapCameraTest, AMaskBitDrawsOnlyItsFaceInTheModeTheSwitchesChoose) {
  RecordingProperty* property = nullptr;
  NiPointer<NiTriShape> above = RecordedBox(NiPoint3(0, 100, 0), property);
  m_camera->SetReflectionColor(0.1f, 0.2f, 0.3f, 0.4f);
  struct Case {
    bool reflection, twoGroup;
    int32_t mode;
  };
  for (const Case& c : {Case{true, true, 27}, Case{false, true, 25}, Case{false, false, 0}}) {
    property->m_requests.clear();
    m_camera->GetObjects().Clear(true);
    RenderObject(above, 0x4, c.reflection, false, c.twoGroup);
    ASSERT_EQ(property->m_requests.size(), 1u) << c.mode;
    const Request& request = property->m_requests[0];
    EXPECT_EQ(request.m_mode, c.mode);
    // Face 2 looks along +Y with up -Z.
    EXPECT_TRUE(Near(request.m_direction, NiPoint3(0, 1, 0)));
    EXPECT_TRUE(Near(request.m_up, NiPoint3(0, 0, -1)));
    if (c.reflection) {
      EXPECT_FLOAT_EQ(request.m_colour[0], 0.1f);
      EXPECT_FLOAT_EQ(request.m_colour[3], 0.4f);
    }
  }
}

TEST_F(CubeMapCameraTest, ReleaseDropsTheObjectsTheTargetAndTheReferencesEvenWithAnEmptyMask) {
  RecordingProperty* property = nullptr;
  NiPointer<NiTriShape> above = RecordedBox(NiPoint3(0, 100, 0), property);
  NiPointer<NiNode> held = new NiNode;
  m_camera->SetReference(3, held);
  RenderObject(above, 0, false, true, false);
  EXPECT_TRUE(property->m_requests.empty());
  EXPECT_EQ(m_camera->GetObjects().GetSize(), 0u);
  EXPECT_EQ(m_camera->GetTargetGroup(), nullptr);
  EXPECT_EQ(m_camera->GetReference(3), nullptr);
  // A camera of another mode draws nothing but still releases.
  NiPointer<QXCubeMapCamera> other = new QXCubeMapCamera(3);
  other->SetTargetGroup(m_target);
  other->GetObjects().Add(NiPointer<NiAVObject>(static_cast<NiTriShape*>(above)));
  Render(other, QXCubeMapCamera::kAllFaces, false, true, false);
  EXPECT_TRUE(property->m_requests.empty());
  EXPECT_EQ(other->GetTargetGroup(), nullptr);
  EXPECT_EQ(other->GetObjects().GetSize(), 1u);
}

TEST_F(CubeMapCameraTest, WithoutObjectsTheSelectedFacesAreClearedToTheBackground) {
  // Two calls in one frame, each clearing its face to the background of the moment.
  m_renderer->BeginFrame();
  m_renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_DISPLAY);
  m_camera->SetTargetGroup(m_target);
  QXRenderer::SetBackgroundColorPacked(0xFF0000FFu);
  m_camera->Render(0x1, false, false, false);
  QXRenderer::SetBackgroundColorPacked(0xFF00FF00u);
  m_camera->Render(0x2, false, false, false);
  m_renderer->EndFrame();
  m_renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_NONE);
  EXPECT_EQ(At(Face(0), 10, 10) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(At(Face(1), 10, 10) & 0xFFFFFF, 0x00FF00u);
}
