// Occlusion planes and boxes: their activity tests, the volumes they hide, and
// occlusion queries through the device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CullingTestSupport.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "Platform/Gamebryo/NiLines.h"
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

// Returns the names of the visible shapes in the order the culling met them, which is the order of
// attachment. The tests compare whole lists, so a shape too many or too few fails too. The names
// are copied out before the visible array goes away.
std::vector<std::string> CullWith(QXCompoundFrustum& frustum, NiNode* root, const NiCamera* camera) {
  QXCullingProcess process(nullptr);
  // The process is given the frustum's address, so the frustum has to outlive it; here the caller
  // owns it.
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
  // With the identity rotation the rectangle spans x and z at a constant y. The corners go round
  // from (+x, +z) over (+x, -z) and (-x, -z) to (-x, +z). The edge numbers used in later tests
  // build on this order.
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
  // The root gets a huge bound by hand so that it is not culled as a whole and each child is
  // judged by itself.
  root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
  // Seen from the origin, the wall's half width of 5 at y = 20 grows to 10 at y = 40. This shape
  // spans x from -2 to 2 and is hidden, "beside" starts at 12 and is clear, and "half hidden"
  // spans 8 to 12 across the border.
  root->AttachChild(MakeShape(NiPoint3(0, 40, 0), 2.0f, "hidden"));
  root->AttachChild(MakeShape(NiPoint3(14, 40, 0), 2.0f, "beside"));
  root->AttachChild(MakeShape(NiPoint3(0, 10, 0), 2.0f, "in front"));
  root->AttachChild(MakeShape(NiPoint3(10, 40, 0), 2.0f, "half hidden"));  // on the edge of the hidden cone

  QXCompoundFrustum frustum;
  frustum.Reset(camera);
  frustum.BeginAllGroup();
  frustum.AddPlaneOccluder(*wall);
  frustum.EndGroup();
  // The order matters: reset to the camera, open the group, add the occluders, close the group,
  // then Prethread before the frustum is used for culling.
  frustum.Prethread();
  // A shape that crosses the border of the hidden volume stays visible; only one lying wholly
  // inside is dropped.
  EXPECT_EQ(CullWith(frustum, root, camera), (std::vector<std::string>{"beside", "in front", "half hidden"}));
}

TEST(QXOcclusionPlane, EdgeFlagsMarkTheEdgesWhollyOutsideAPlane) {
  NiCameraPtr camera = MakeCamera();
  NiFrustumPlanes planes(*camera);
  // Wholly left of the view at y = 20 (the left plane there is x = -20).
  QXOcclusionPlanePtr left = new QXOcclusionPlane(NiPoint3(-40, 20, 0), 5, 5, NiMatrix3::IDENTITY);
  // The rectangle covers x from -45 to -35, entirely beyond the left plane, so the result is
  // false: there is nothing in view to work with.
  EXPECT_FALSE(left->ComputeEdgeFlags(planes));
  // Crossing only the left plane: corners 2 and 3 (x = -25) are outside.
  QXOcclusionPlanePtr crossing = new QXOcclusionPlane(NiPoint3(-20, 20, 0), 5, 5, NiMatrix3::IDENTITY);
  // The rectangle covers x from -25 to -15 and the plane passes at -20, so part of it is in view.
  // An edge is flagged only when both its ends are outside, so the two edges that cross the plane
  // keep a 0.
  EXPECT_TRUE(crossing->ComputeEdgeFlags(planes));
  const uint8_t* flags = crossing->GetEdgeOutsideFlags();
  EXPECT_EQ(flags[0], 0);  // c0-c1 inside
  EXPECT_EQ(flags[1], 1);  // c2-c3 outside
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(flags[3], 0);
  // The mask is the flags turned round, one bit per edge: 0xD is binary 1101, with bit 1 cleared
  // for the edge c2-c3.
  EXPECT_EQ(crossing->GetInsideEdgeMask(), 0xDu);
}

TEST(QXOcclusionPlane, CloseToTheRectangleAPortalIsActiveAndAnOccluderIsNot) {
  NiCameraPtr camera = MakeCamera();
  NiFrustumPlanes planes(*camera);
  // The camera 2 units in front of the plane, right over the rectangle: z = s + (near distance) = 2 - 1 ... within [-5, 5).
  QXOcclusionPlanePtr occluder = MakeWall(2.0f);
  QXPortalPtr portal = new QXPortal(NiPoint3(0, 2, 0), 5, 5, NiMatrix3::IDENTITY);
  EXPECT_TRUE(portal->IsActiveFor(planes, camera->GetWorldLocation()));
  // The portal and the occluder have the same position and size, so the different answers come
  // from their classes.
  EXPECT_FALSE(occluder->IsActiveFor(planes, camera->GetWorldLocation()));
  // Far away both go on to the visibility test (and are in view).
  QXOcclusionPlanePtr far = MakeWall(40.0f);
  QXPortalPtr farPortal = new QXPortal(NiPoint3(0, 40, 0), 5, 5, NiMatrix3::IDENTITY);
  EXPECT_TRUE(far->IsActiveFor(planes, camera->GetWorldLocation()));
  EXPECT_TRUE(farPortal->IsActiveFor(planes, camera->GetWorldLocation()));
}

TEST(QXOcclusionPlane, ASphereTouchesThePortalOnlyNearItsRectangle) {
  QXPortalPtr portal = new QXPortal(NiPoint3::ZERO, 5, 5, NiMatrix3::IDENTITY);
  // The sphere has to reach both the plane and the rectangle. The first centre is 0.5 from the
  // plane with radius 1. The second is 3 away from it. The third lies in the plane, but 4 units
  // past the edge at x = 5.
  EXPECT_TRUE(portal->TouchesSphere(NiBound(NiPoint3(0, 0.5f, 0), 1.0f)));
  EXPECT_FALSE(portal->TouchesSphere(NiBound(NiPoint3(0, 3, 0), 1.0f)));
  EXPECT_FALSE(portal->TouchesSphere(NiBound(NiPoint3(9, 0, 0), 1.0f)));
}

TEST(QXOcclusionBox, ABoxHoldingTheCameraIsInactiveWhileTheSettingIsOn) {
  NiCameraPtr camera = MakeCamera();
  NiFrustumPlanes planes(*camera);
  QXOcclusionBoxPtr box = new QXOcclusionBox(NiPoint3(0, 0, 0), NiPoint3(10, 10, 10), NiMatrix3::IDENTITY);
  EXPECT_FALSE(box->IsActive(*camera, planes));
  // The setting is static and applies to all boxes, so it is put back below before other tests can
  // see it.
  QXOcclusionBox::SetDisableShapesContainingCamera(false);
  EXPECT_TRUE(box->IsActive(*camera, planes));
  QXOcclusionBox::SetDisableShapesContainingCamera(true);
  // This box spans y from -55 to -45, wholly behind the camera, so it is inactive although it does
  // not contain the camera.
  QXOcclusionBoxPtr behind = new QXOcclusionBox(NiPoint3(0, -50, 0), NiPoint3(5, 5, 5), NiMatrix3::IDENTITY);
  EXPECT_FALSE(behind->IsActive(*camera, planes));
}

TEST(QXOcclusionBox, AFaceOnBoxHasAFourCornerSilhouetteAndHidesWhatIsBehindIt) {
  NiCameraPtr camera = MakeCamera();
  QXOcclusionBoxPtr box = new QXOcclusionBox(NiPoint3(0, 30, 0), NiPoint3(5, 5, 5), NiMatrix3::IDENTITY);
  ASSERT_TRUE(box->BuildOcclusionVolume(*camera));
  // The near face decides the outline because it looks larger: its half width is 5/25 = 0.2 as
  // seen from the camera, against 5/35 = 0.14 for the far face. The far corners fall inside it.
  EXPECT_EQ(box->GetSilhouetteCount(), 4u);
  // Only the face towards the camera (y = 25) caps the volume.
  int caps = 0;
  // A negative code means that the face does not cap the volume.
  for (uint32_t face = 0; face < 6; ++face) caps += box->GetFaceCode(face) >= 0 ? 1 : 0;
  EXPECT_EQ(caps, 1);

  NiNodePtr root = new NiNode;
  root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
  // At y = 60 the hidden half width is 5 * 60 / 25 = 12. "behind" reaches to x = 2 and is hidden,
  // "aside" starts at x = 18 and is not, and "before" lies in front of the near face.
  root->AttachChild(MakeShape(NiPoint3(0, 60, 0), 2.0f, "behind"));
  root->AttachChild(MakeShape(NiPoint3(20, 60, 0), 2.0f, "aside"));
  root->AttachChild(MakeShape(NiPoint3(0, 15, 0), 2.0f, "before"));
  // The state goes back to untested so that adding the shape runs its activity test, and the
  // ACTIVE result below comes from that test.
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
  // These planes are static, shared by all occlusion shapes, and must match the camera in use.
  // They are taken from the process after SetCamera, since the camera determines them.
  QXOcclusionShape::SetCameraRelativePlanes(process.GetFrustumPlanes(), camera->GetWorldLocation());
  QXOcclusionPlanePtr wall = MakeWall();
  // The wall hides x from -10 to 10 at y = 40. This box spans -2 to 2, and the one aside starts at
  // 28.
  NiPointer<QXMultiBoundAABB> behind = new QXMultiBoundAABB(NiPoint3(0, 40, 0), NiPoint3(2, 2, 2));
  NiPointer<QXMultiBoundAABB> aside = new QXMultiBoundAABB(NiPoint3(30, 40, 0), NiPoint3(2, 2, 2));
  // The result answers whether the shape is still visible. The call also tests the untested wall
  // and leaves it active, and it records the reason for hiding in the shape.
  EXPECT_FALSE(behind->TestOccluder(camera->GetWorldLocation(), process, wall));
  EXPECT_EQ(wall->GetState(), QXOcclusionShape::STATE_ACTIVE);
  EXPECT_EQ(behind->GetCullResult(), QXMultiBoundShape::CULL_HIDDEN);
  EXPECT_TRUE(aside->TestOccluder(camera->GetWorldLocation(), process, wall));
  // In this mode occluders are not consulted, so the same box behind the same wall counts as
  // visible.
  process.SetCullingMode(QXCullingProcess::CULL_FRUSTUM_ONLY);
  EXPECT_TRUE(behind->TestOccluder(camera->GetWorldLocation(), process, wall));
  process.SetCullingMode(QXCullingProcess::CULL_NORMAL);
  // A null occluder is allowed and hides nothing.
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
    // Relies on the focus setting being off at the start, which is why the code below turns it off
    // again. Without a query object, Begin refuses rather than fails.
    QXOcclusionQuery unfocused;
    unfocused.CreateQuery(device);
    EXPECT_FALSE(unfocused.HasQuery());
    EXPECT_FALSE(unfocused.Begin());
  }
  // The part that needs real queries runs only where the device has a GL context. Elsewhere the
  // test ends with the unfocused checks.
  if (device->GetGLContext()) {
    QXOcclusionQuery::SetRenderWindowFocused(true);
    QXOcclusionQuery first, second;
    first.CreateQuery(device);
    second.CreateQuery(device);
    ASSERT_TRUE(first.HasQuery());
    EXPECT_TRUE(first.Begin());
    EXPECT_FALSE(second.Begin());  // one open query at a time
    // Even the query that is open cannot begin again; it has to be ended first. The open state is
    // shared by all queries, so End on the first also frees the way for the second.
    EXPECT_FALSE(first.Begin());
    first.End();
    EXPECT_FALSE(QXOcclusionQuery::IsQueryOpen());
    // Starts at 99 so that the 0 expected below must have been written by GetResult. Nothing is
    // drawn between Begin and End, so no samples pass.
    uint32_t count = 99;
    bool ready = false;
    // The result arrives some time after End, so it is polled. The limit on attempts turns a
    // result that never comes into a failure instead of a hang.
    for (int attempt = 0; attempt < 100000 && !ready; ++attempt) ready = first.GetResult(count, true);
    EXPECT_TRUE(ready);
    EXPECT_EQ(count, 0u);
    QXOcclusionQuery::SetRenderWindowFocused(false);
  }
  // The queries went out of scope in the blocks above, before the device they were made on is
  // released.
  device->Release();
  direct3D->Release();
}


// The camera-relative frustum of the test camera, as the portal traversal sets it.
void UseCameraRelativePlanes(const NiCamera& camera) {
  QXOcclusionShape::SetCameraRelativePlanes(NiFrustumPlanes(camera), camera.GetWorldLocation());
}

// Counts the silhouette edges whose plane survived pruning. Each plane set has six slots, so edge
// j sits in set j / 6 at slot j % 6; edge 7, for example, is slot 1 of set 1.
uint32_t EnabledEdgePlanes(const QXOcclusionBox& box) {
  uint32_t count = 0;
  for (uint32_t j = 0; j < box.GetSilhouetteCount(); ++j) {
    count += box.GetVolumePlanes(j / 6).IsPlaneActive(j % 6) ? 1 : 0;
  }
  return count;
}

TEST(QXOcclusionBox, PruningKeepsTheEdgePlanesInViewAndOpensTheVisibleCap) {
  NiCameraPtr camera = MakeCamera();
  // Building a volume prunes it against the shared planes, so they must be set for this camera
  // first, or those left by an earlier test would be used.
  UseCameraRelativePlanes(*camera);
  // Face-on in the middle of the view: every edge plane stays, the near face (face 2, y = 25) caps.
  QXOcclusionBoxPtr middle = new QXOcclusionBox(NiPoint3(0, 30, 0), NiPoint3(5, 5, 5), NiMatrix3::IDENTITY);
  ASSERT_TRUE(middle->BuildOcclusionVolume(*camera));
  EXPECT_EQ(EnabledEdgePlanes(*middle), 4u);
  // The code is the number of the plane that the face occupies. The four silhouette edges take
  // planes 0 to 3, so the cap gets 4.
  EXPECT_EQ(middle->GetFaceCode(2), 4);
  EXPECT_TRUE(middle->GetVolumePlanes(0).IsPlaneActive(4));

  // Across the left edge of the view: the silhouette edges wholly left of it lose their planes,
  // and the box edges under them are flagged.
  QXOcclusionBoxPtr edge = new QXOcclusionBox(NiPoint3(-28, 30, 0), NiPoint3(5, 5, 5), NiMatrix3::IDENTITY);
  ASSERT_TRUE(edge->BuildOcclusionVolume(*camera));
  const uint32_t silhouette = edge->GetSilhouetteCount();
  const uint32_t enabled = EnabledEdgePlanes(*edge);
  EXPECT_LT(enabled, silhouette);
  EXPECT_GT(enabled, 0u);
  uint32_t flaggedSilhouetteEdges = 0;
  for (uint32_t j = 0; j < silhouette; ++j) {
    // The modulo joins the last silhouette corner back to the first, as the outline is a closed
    // loop.
    const uint8_t a = edge->GetSilhouette()[j], b = edge->GetSilhouette()[(j + 1) % silhouette];
    for (uint32_t e = 0; e < 12; ++e) {
      // The edge table may name the two corners in either order, so both are tried.
      const bool joins = (QXOcclusionBox::kEdges[e][0] == a && QXOcclusionBox::kEdges[e][1] == b) ||
                         (QXOcclusionBox::kEdges[e][0] == b && QXOcclusionBox::kEdges[e][1] == a);
      if (!joins) continue;
      EXPECT_EQ(edge->GetEdgeFlags()[e], edge->GetVolumePlanes(j / 6).IsPlaneActive(j % 6) ? 0 : 1);
      flaggedSilhouetteEdges += edge->GetEdgeFlags()[e];
    }
  }
  // Also catches a silhouette edge that matches no box edge: the loop above would skip it without
  // a check, but the flagged total would then no longer equal the number of planes removed.
  EXPECT_EQ(flaggedSilhouetteEdges, silhouette - enabled);

  // Wholly left of the view no cap face shows: no volume.
  QXOcclusionBoxPtr outside = new QXOcclusionBox(NiPoint3(-80, 30, 0), NiPoint3(5, 5, 5), NiMatrix3::IDENTITY);
  EXPECT_FALSE(outside->BuildOcclusionVolume(*camera));
}

TEST(QXOcclusionBox, PruningWithoutASilhouetteIsReported) {
  CullingTest::ReportCapture capture;
  QXOcclusionBoxPtr box = new QXOcclusionBox(NiPoint3(0, 30, 0), NiPoint3(5, 5, 5), NiMatrix3::IDENTITY);
  // BuildOcclusionVolume was not called, so there is no silhouette to prune. The call must report
  // this and return false.
  EXPECT_FALSE(box->CullVolumePlanes(NiPoint3::ZERO));
  EXPECT_TRUE(capture.Saw(" QXOcclusionBox, attempting to test an invalid convex hull."));
}

// Colours are kept per vertex and each line has two vertices of its own, so line n starts at
// vertex 2n.
NiColorA LineColour(NiLines& lines, uint32_t vertex) { return lines.GetModelData()->GetColors()[vertex]; }

TEST(QXOcclusionShape, DebugGeometryShowsTheOutlineByStateAndTheFacesByColour) {
  NiCameraPtr camera = MakeCamera();
  const NiColorA colour(0.2f, 0.4f, 0.6f, 0.5f);
  // All three state colours take their alpha from the colour passed in, which is 0.5.
  const NiColorA green(0.1f, 1.0f, 0.1f, 0.5f), yellow(1.0f, 1.0f, 0.1f, 0.5f), darkRed(0.7f, 0.15f, 0.15f, 0.5f);
  // Each build below refills these same two objects, even with different vertex counts, so data
  // pointers are fetched again after a build.
  NiPointer<NiLines> lines = new NiLines;
  NiTriShapePtr triangles = static_cast<NiTriShape*>(NiTriShape::CreateObject());

  // A plane crossing the left edge of the view: edge flag 1 (c2-c3) is outside.
  QXOcclusionPlanePtr plane = new QXOcclusionPlane(NiPoint3(-20, 20, 0), 5, 5, NiMatrix3::IDENTITY);
  plane->BuildDebugGeometry(NiPoint3::ZERO, *lines, *triangles, colour, false);
  ASSERT_EQ(lines->GetModelData()->GetVertexCount(), plane->GetDebugLineVertexCount());
  EXPECT_EQ(LineColour(*lines, 0), darkRed);  // not yet tested: inactive
  // The edge flags and the state both have to be set before the rebuild, because the line colours
  // are chosen from them: an active plane is green, with yellow for an edge outside the view.
  ASSERT_TRUE(plane->ComputeEdgeFlags(NiFrustumPlanes(*camera)));
  plane->SetState(QXOcclusionShape::STATE_ACTIVE);
  plane->BuildDebugGeometry(NiPoint3::ZERO, *lines, *triangles, colour, true);
  NiPoint3 corners[4];
  plane->GetCorners(corners);
  const NiPoint3* points = lines->GetModelData()->GetVertices();
  EXPECT_EQ(points[2], corners[3]);  // line 1 runs c3-c2
  EXPECT_EQ(points[3], corners[2]);
  EXPECT_EQ(LineColour(*lines, 0), green);
  EXPECT_EQ(LineColour(*lines, 2), yellow);
  EXPECT_EQ(LineColour(*lines, 4), green);
  const uint8_t* flags = lines->GetFlags();
  // The flags are per vertex and say whether it is joined to the next one. A line is therefore 1
  // followed by 0, and a 0 at vertex 8 means that the fifth line is not drawn.
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[8], 0);  // no portal lines
  ASSERT_EQ(triangles->GetModelData()->GetVertexCount(), plane->GetDebugTriangleVertexCount());
  auto* data = static_cast<NiTriShapeData*>(triangles->GetModelData());
  // The triangle count stays fixed whatever is shown. Slots that are not needed repeat an index,
  // which gives them no area.
  EXPECT_EQ(data->GetTriangleCount(), 10u);
  EXPECT_EQ(data->GetColors()[0], NiColorA(0.2f, 0.4f, 0.6f, 0.2f));
  const uint16_t* list = data->GetTriList();
  EXPECT_EQ(list[5], 5u);
  EXPECT_EQ(list[6], list[8]);  // the unused slots are degenerate

  // A portal adds its two cross lines, in the colour's alpha as grey.
  QXPortalPtr portal = new QXPortal(NiPoint3(0, 20, 0), 5, 5, NiMatrix3::IDENTITY);
  portal->BuildDebugGeometry(NiPoint3::ZERO, *lines, *triangles, colour, false);
  EXPECT_EQ(lines->GetFlags()[8], 1);
  EXPECT_EQ(LineColour(*lines, 8), NiColorA(0.5f, 0.5f, 0.5f, 1.0f));
  // The corner is (5, 20, 5) and the second row of the identity is (0, 1, 0), so the line's first
  // point is (5, 20 + 30, 5).
  EXPECT_EQ(lines->GetModelData()->GetVertices()[8], NiPoint3(5, 50, 5));  // c0 + 30 x the rotation's second row
  EXPECT_EQ(triangles->GetModelData()->GetColors()[0].a, 0.1f);

  // A box: silhouette edges green, hidden edges white, once its volume is built.
  UseCameraRelativePlanes(*camera);
  QXOcclusionBoxPtr box = new QXOcclusionBox(NiPoint3(0, 30, 0), NiPoint3(5, 5, 5), NiMatrix3::IDENTITY);
  ASSERT_TRUE(box->BuildOcclusionVolume(*camera));
  box->SetState(QXOcclusionShape::STATE_ACTIVE);
  box->BuildDebugGeometry(NiPoint3::ZERO, *lines, *triangles, colour, true);
  // Twelve edges with two ends each make 24 line vertices, and six faces of two triangles make 36
  // triangle vertices.
  ASSERT_EQ(lines->GetModelData()->GetVertexCount(), 24u);
  ASSERT_EQ(triangles->GetModelData()->GetVertexCount(), 36u);
  for (uint32_t e = 0; e < 12; ++e) {
    EXPECT_EQ(LineColour(*lines, 2 * e),
              box->GetEdgeFlags()[e] ? NiColorA(1.0f, 1.0f, 1.0f, 0.5f) : green) << "edge " << e;
  }
  // Each face takes six vertices, so vertex 6 is the first one of face 1.
  EXPECT_EQ(triangles->GetModelData()->GetVertices()[6], box->GetCorner(QXOcclusionBox::kFaces[1][0]));
}

TEST(QXCompoundFrustum, TwoHalvesOfAWallHideWhatLiesBehindTheirSeam) {
  NiCameraPtr camera = MakeCamera();
  QXOcclusionPlanePtr left = new QXOcclusionPlane(NiPoint3(-5, 20, 0), 5, 5, NiMatrix3::IDENTITY);
  QXOcclusionPlanePtr right = new QXOcclusionPlane(NiPoint3(5, 20, 0), 5, 5, NiMatrix3::IDENTITY);
  NiNodePtr root = new NiNode;
  root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
  // The halves cover x from -10 to 0 and from 0 to 10. At y = 40 they hide -20 to 0 and 0 to 20.
  // This shape spans -2 to 2 across the seam, so neither half hides all of it; the other starts at
  // 22, outside both.
  root->AttachChild(MakeShape(NiPoint3(0, 40, 0), 2.0f, "seam"));
  root->AttachChild(MakeShape(NiPoint3(24, 40, 0), 2.0f, "beside"));

  // Alone, each half leaves the object on the seam visible.
  QXCompoundFrustum single;
  single.Reset(camera);
  single.BeginAllGroup();
  single.AddPlaneOccluder(*left);
  single.AddPlaneOccluder(*right);
  single.EndGroup();
  single.Prethread();
  EXPECT_EQ(CullWith(single, root, camera), (std::vector<std::string>{"seam", "beside"}));

  // Paired through the second link (the seam is the left half's edge c0-c1,
  // the right half's c2-c3): the seam's planes open and the object is hidden.
  left->SetSideState(1);
  left->SetSideFlags(1);
  left->SetLinkedShape(1, right);
  right->SetState(QXOcclusionShape::STATE_ACTIVE);
  QXCompoundFrustum paired;
  paired.Reset(camera);
  paired.BeginAllGroup();
  // Taken after BeginAllGroup, so the range read below holds just what adding the pair puts in.
  const int32_t before = paired.GetOpCount();
  paired.AddPlaneOccluder(*left);
  std::vector<int32_t> codes;
  for (int32_t i = before; i < paired.GetOpCount(); ++i) codes.push_back(paired.GetOp(i).m_iCode);
  using F = QXCompoundFrustum;
  // Each test is followed by its operand.
  ASSERT_EQ(codes.size(), 12u);
  EXPECT_EQ(codes[0], F::OP_BEGIN_ALL);
  EXPECT_EQ(codes[1], F::OP_TEST_NOT_OCCLUDED);
  EXPECT_EQ(codes[3], F::OP_TEST_NOT_OCCLUDED);
  // The last two tests form an inner group of which one must pass, placed inside the outer group
  // in which all must.
  EXPECT_EQ(codes[5], F::OP_BEGIN_ANY);
  EXPECT_EQ(codes[6], F::OP_TEST_NOT_OCCLUDED);
  EXPECT_EQ(codes[8], F::OP_TEST_NOT_OCCLUDED);
  EXPECT_EQ(codes[10], F::OP_END_GROUP);
  EXPECT_EQ(codes[11], F::OP_END_GROUP);
  // The pair's four plane sets are the last ones, so counting from the end works however many came
  // before. The first still has its plane 2 active, while the last two have planes 2 and 3 open at
  // the seam.
  const int32_t sets = paired.GetPlaneSetCount();
  EXPECT_TRUE(paired.GetPlaneSet(sets - 4).m_kPlanes.IsPlaneActive(2));
  EXPECT_FALSE(paired.GetPlaneSet(sets - 2).m_kPlanes.IsPlaneActive(2));
  EXPECT_FALSE(paired.GetPlaneSet(sets - 1).m_kPlanes.IsPlaneActive(3));
  // Side state 2 leaves the pair to its partner.
  right->SetSideState(2);
  right->SetLinkedShape(0, left);
  left->SetState(QXOcclusionShape::STATE_ACTIVE);
  const int32_t afterLeft = paired.GetOpCount();
  paired.AddPlaneOccluder(*right);
  // The left half has already added the tests for both, so adding the right one must leave the
  // operations unchanged.
  EXPECT_EQ(paired.GetOpCount(), afterLeft);
  paired.EndGroup();
  paired.Prethread();
  EXPECT_EQ(CullWith(paired, root, camera), (std::vector<std::string>{"beside"}));
  // The two halves hold counts on each other.
  left->SetLinkedShape(1, nullptr);
  right->SetLinkedShape(0, nullptr);
}

}  // namespace
