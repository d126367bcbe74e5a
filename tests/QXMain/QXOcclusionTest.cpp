// Occlusion planes and boxes: their activity tests, the volumes they hide, and
// occlusion queries through the device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CullingTestSupport.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXMain/QXOcclusionQuery.h"
#include "QXMain/QXPortal.h"

namespace {

using CullingTest::MakeCamera;
using CullingTest::MakeShape;

// A wall-like plane at y = 20 facing the camera, 10 x 10 units.
QXOcclusionPlanePtr MakeWall(float y = 20.0f, float halfSize = 5.0f) {
  return new QXOcclusionPlane(NiPoint3(0, y, 0), halfSize, halfSize, NiMatrix3::IDENTITY);
}

std::vector<std::string> CullWith(QXCompoundFrustum& frustum, NiNode* root, const NiCamera* camera) {
  QXCullingProcess process(nullptr);
  process.SetCompoundFrustum(&frustum);
  NiVisibleArray visible;
  process.CullScene(camera, root, &visible);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < visible.GetCount(); ++i) names.push_back(visible.GetAt(i)->GetName().c_str());
  return names;
}

TEST(QXOcclusionPlane, CornersFollowTheRectangleLayout) {
  QXOcclusionPlanePtr wall = MakeWall();
  NiPoint3 corners[4];
  wall->GetCorners(corners);
  EXPECT_EQ(corners[0], NiPoint3(5, 20, 5));
  EXPECT_EQ(corners[1], NiPoint3(5, 20, -5));
  EXPECT_EQ(corners[2], NiPoint3(-5, 20, -5));
  EXPECT_EQ(corners[3], NiPoint3(-5, 20, 5));
  EXPECT_TRUE(wall->IsPlane());
  EXPECT_EQ(wall->GetDebugLineVertexCount(), 16u);
}

TEST(QXOcclusionPlane, AnOccluderHidesTheBoxBehindItAndNotTheOneBesideIt) {
  NiCameraPtr camera = MakeCamera();
  QXOcclusionPlanePtr wall = MakeWall();
  NiNodePtr root = new NiNode;
  root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
  root->AttachChild(MakeShape(NiPoint3(0, 40, 0), 2.0f, "hidden"));
  root->AttachChild(MakeShape(NiPoint3(14, 40, 0), 2.0f, "beside"));
  root->AttachChild(MakeShape(NiPoint3(0, 10, 0), 2.0f, "in front"));
  root->AttachChild(MakeShape(NiPoint3(10, 40, 0), 2.0f, "half hidden"));  // on the edge of the hidden cone

  QXCompoundFrustum frustum;
  frustum.Reset(camera);
  frustum.BeginAllGroup();
  frustum.AddPlaneOccluder(*wall);
  frustum.EndGroup();
  frustum.Prethread();
  EXPECT_EQ(CullWith(frustum, root, camera), (std::vector<std::string>{"beside", "in front", "half hidden"}));
}

TEST(QXOcclusionPlane, EdgeFlagsMarkTheEdgesWhollyOutsideAPlane) {
  NiCameraPtr camera = MakeCamera();
  NiFrustumPlanes planes(*camera);
  // Wholly left of the view at y = 20 (the left plane there is x = -20).
  QXOcclusionPlanePtr left = new QXOcclusionPlane(NiPoint3(-40, 20, 0), 5, 5, NiMatrix3::IDENTITY);
  EXPECT_FALSE(left->ComputeEdgeFlags(planes));
  // Crossing only the left plane: corners 2 and 3 (x = -25) are outside.
  QXOcclusionPlanePtr crossing = new QXOcclusionPlane(NiPoint3(-20, 20, 0), 5, 5, NiMatrix3::IDENTITY);
  EXPECT_TRUE(crossing->ComputeEdgeFlags(planes));
  const uint8_t* flags = crossing->GetEdgeOutsideFlags();
  EXPECT_EQ(flags[0], 0);  // c0-c1 inside
  EXPECT_EQ(flags[1], 1);  // c2-c3 outside
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(flags[3], 0);
  EXPECT_EQ(crossing->GetInsideEdgeMask(), 0xDu);
}

TEST(QXOcclusionPlane, CloseToTheRectangleAPortalIsActiveAndAnOccluderIsNot) {
  NiCameraPtr camera = MakeCamera();
  NiFrustumPlanes planes(*camera);
  // The camera 2 units in front of the plane, right over the rectangle: z = s + (near distance) = 2 - 1 ... within [-5, 5).
  QXOcclusionPlanePtr occluder = MakeWall(2.0f);
  QXPortalPtr portal = new QXPortal(NiPoint3(0, 2, 0), 5, 5, NiMatrix3::IDENTITY);
  EXPECT_TRUE(portal->IsActiveFor(planes, camera->GetWorldLocation()));
  EXPECT_FALSE(occluder->IsActiveFor(planes, camera->GetWorldLocation()));
  // Far away both go on to the visibility test (and are in view).
  QXOcclusionPlanePtr far = MakeWall(40.0f);
  QXPortalPtr farPortal = new QXPortal(NiPoint3(0, 40, 0), 5, 5, NiMatrix3::IDENTITY);
  EXPECT_TRUE(far->IsActiveFor(planes, camera->GetWorldLocation()));
  EXPECT_TRUE(farPortal->IsActiveFor(planes, camera->GetWorldLocation()));
}

TEST(QXOcclusionPlane, ASphereTouchesThePortalOnlyNearItsRectangle) {
  QXPortalPtr portal = new QXPortal(NiPoint3::ZERO, 5, 5, NiMatrix3::IDENTITY);
  EXPECT_TRUE(portal->TouchesSphere(NiBound(NiPoint3(0, 0.5f, 0), 1.0f)));
  EXPECT_FALSE(portal->TouchesSphere(NiBound(NiPoint3(0, 3, 0), 1.0f)));
  EXPECT_FALSE(portal->TouchesSphere(NiBound(NiPoint3(9, 0, 0), 1.0f)));
}

TEST(QXOcclusionBox, ABoxHoldingTheCameraIsInactiveWhileTheSettingIsOn) {
  NiCameraPtr camera = MakeCamera();
  NiFrustumPlanes planes(*camera);
  QXOcclusionBoxPtr box = new QXOcclusionBox(NiPoint3(0, 0, 0), NiPoint3(10, 10, 10), NiMatrix3::IDENTITY);
  EXPECT_FALSE(box->IsActive(*camera, planes));
  QXOcclusionBox::SetDisableShapesContainingCamera(false);
  EXPECT_TRUE(box->IsActive(*camera, planes));
  QXOcclusionBox::SetDisableShapesContainingCamera(true);
  QXOcclusionBoxPtr behind = new QXOcclusionBox(NiPoint3(0, -50, 0), NiPoint3(5, 5, 5), NiMatrix3::IDENTITY);
  EXPECT_FALSE(behind->IsActive(*camera, planes));
}

TEST(QXOcclusionBox, AFaceOnBoxHasAFourCornerSilhouetteAndHidesWhatIsBehindIt) {
  NiCameraPtr camera = MakeCamera();
  QXOcclusionBoxPtr box = new QXOcclusionBox(NiPoint3(0, 30, 0), NiPoint3(5, 5, 5), NiMatrix3::IDENTITY);
  ASSERT_TRUE(box->BuildOcclusionVolume(*camera));
  EXPECT_EQ(box->GetSilhouetteCount(), 4u);
  // Only the face towards the camera (y = 25) caps the volume.
  int caps = 0;
  for (uint32_t face = 0; face < 6; ++face) caps += box->GetFaceCode(face) >= 0 ? 1 : 0;
  EXPECT_EQ(caps, 1);

  NiNodePtr root = new NiNode;
  root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
  root->AttachChild(MakeShape(NiPoint3(0, 60, 0), 2.0f, "behind"));
  root->AttachChild(MakeShape(NiPoint3(20, 60, 0), 2.0f, "aside"));
  root->AttachChild(MakeShape(NiPoint3(0, 15, 0), 2.0f, "before"));
  box->SetState(QXOcclusionShape::STATE_UNTESTED);
  QXCompoundFrustum frustum;
  frustum.Reset(camera);
  frustum.BeginAllGroup();
  EXPECT_EQ(frustum.AddOcclusionShape(*box, nullptr), QXOcclusionShape::STATE_ACTIVE);
  frustum.EndGroup();
  frustum.Prethread();
  EXPECT_EQ(CullWith(frustum, root, camera), (std::vector<std::string>{"aside", "before"}));
}

TEST(QXMultiBoundShape, AShapeBehindAnActiveOccluderIsMarkedHidden) {
  NiCameraPtr camera = MakeCamera();
  QXCullingProcess process(nullptr);
  process.SetCamera(camera);
  QXOcclusionShape::SetCameraRelativePlanes(process.GetFrustumPlanes(), camera->GetWorldLocation());
  QXOcclusionPlanePtr wall = MakeWall();
  NiPointer<QXMultiBoundAABB> behind = new QXMultiBoundAABB(NiPoint3(0, 40, 0), NiPoint3(2, 2, 2));
  NiPointer<QXMultiBoundAABB> aside = new QXMultiBoundAABB(NiPoint3(30, 40, 0), NiPoint3(2, 2, 2));
  EXPECT_FALSE(behind->TestOccluder(camera->GetWorldLocation(), process, wall));
  EXPECT_EQ(wall->GetState(), QXOcclusionShape::STATE_ACTIVE);
  EXPECT_EQ(behind->GetCullResult(), QXMultiBoundShape::CULL_HIDDEN);
  EXPECT_TRUE(aside->TestOccluder(camera->GetWorldLocation(), process, wall));
  process.SetCullingMode(QXCullingProcess::CULL_FRUSTUM_ONLY);
  EXPECT_TRUE(behind->TestOccluder(camera->GetWorldLocation(), process, wall));
  process.SetCullingMode(QXCullingProcess::CULL_NORMAL);
  EXPECT_TRUE(behind->TestOccluder(camera->GetWorldLocation(), process, nullptr));
  // An occluder out of view is found inactive once and then left alone.
  QXOcclusionPlanePtr hiddenWall = new QXOcclusionPlane(NiPoint3(0, -40, 0), 5, 5, NiMatrix3::IDENTITY);
  EXPECT_TRUE(behind->TestOccluder(camera->GetWorldLocation(), process, hiddenWall));
  EXPECT_EQ(hiddenWall->GetState(), QXOcclusionShape::STATE_INACTIVE_TESTED);
}

TEST(QXOcclusionQuery, NoQueryIsMadeUnlessTheWindowIsFocusedAndOnlyOneOpensAtATime) {
  IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(direct3D, nullptr);
  D3DPRESENT_PARAMETERS parameters{};
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                   &parameters, &device),
            D3D_OK);
  {
    QXOcclusionQuery unfocused;
    unfocused.CreateQuery(device);
    EXPECT_FALSE(unfocused.HasQuery());
    EXPECT_FALSE(unfocused.Begin());
  }
  if (device->GetGLContext()) {
    QXOcclusionQuery::SetRenderWindowFocused(true);
    QXOcclusionQuery first, second;
    first.CreateQuery(device);
    second.CreateQuery(device);
    ASSERT_TRUE(first.HasQuery());
    EXPECT_TRUE(first.Begin());
    EXPECT_FALSE(second.Begin());  // one open query at a time
    EXPECT_FALSE(first.Begin());
    first.End();
    EXPECT_FALSE(QXOcclusionQuery::IsQueryOpen());
    uint32_t count = 99;
    bool ready = false;
    for (int attempt = 0; attempt < 100000 && !ready; ++attempt) ready = first.GetResult(count, true);
    EXPECT_TRUE(ready);
    EXPECT_EQ(count, 0u);
    QXOcclusionQuery::SetRenderWindowFocused(false);
  }
  device->Release();
  direct3D->Release();
}

}  // namespace
