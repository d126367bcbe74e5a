// Render and preview controls in a dialog item: the construction paths
// (missing item, no renderer window), the item's forwarding, keys and
// mouse, physics of attached objects, the far distance, the ground plate
// and the attach operation. A recording renderer window stands in for the
// renderer core's.

#include "Mondrel/misc/Previews/QRNPreviewControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Mondrel/misc/MainWindow/PreferencesDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXRendererWindow.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// One id serves as the template item's id, the first word of the fixture's record and the wParam
// of WM_DRAWITEM. The three have to agree for a control to find its item and answer for it.
constexpr int kItem = 2175;
// Gives the renderer window something to point at. Even an empty struct takes up at least one
// byte, so array elements have distinct addresses; the pointers are compared and never read
// through.
struct QXRenderTargetGroupStandIn {};

// Each override stores its arguments or raises a counter and touches no device. Stored arguments
// are those of the latest call, while the counters run on for the life of the fixture.
class RecordingRendererWindow : public QXRendererWindow {
 public:
  void SetFrustum(NiCamera*, int width, int height, float farLimit) override {
    m_width = width;
    m_height = height;
    m_farLimit = farLimit;
  }
  QXRenderTargetGroup* CreateRenderTargetGroup(HWND window) override {
    ++m_created;
    m_targetWindow = window;
    // The counter is raised first, so the first target is slot 1, then 2, 3, 0 and 1 again.
    // Neighbouring targets therefore differ, which the check after WM_EXITSIZEMOVE needs.
    return reinterpret_cast<QXRenderTargetGroup*>(&m_groups[m_created % 4]);
  }
  void RemoveRenderTargetGroup(QXRenderTargetGroup*) override { ++m_removed; }
  void Draw(NiCamera*, NiNode* scene, NiCullingProcess*, QXRenderTargetGroup* target, ShadowSceneNode*,
            bool wireframe) override {
    ++m_draws;
    m_lastScene = scene;
    m_lastTarget = target;
    m_lastWireframe = wireframe;
    // Read during the call because the mode is back at 0 once the control's message handler
    // returns; a later read could not see it.
    m_passModeInDraw = QXRenderer::GetRenderPassMode();
  }
  int m_width = 0, m_height = 0;
  float m_farLimit = 0.0f;
  int m_created = 0, m_removed = 0, m_draws = 0;
  HWND m_targetWindow = nullptr;
  NiNode* m_lastScene = nullptr;
  QXRenderTargetGroup* m_lastTarget = nullptr;
  bool m_lastWireframe = false;
  uint32_t m_passModeInDraw = 0;
  QXRenderTargetGroupStandIn m_groups[4];
};

// File-wide because a dialog procedure has no access to the fixture. The fixture empties it after
// the dialog is made, so messages from the creation are not counted.
std::vector<UINT> s_dialogMessages;
LPARAM s_lastMouse = 0;

// Returns FALSE for what it records, which leaves the default handling in place. WM_INITDIALOG
// returns before the recording.
INT_PTR CALLBACK HostProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  s_dialogMessages.push_back(message);
  if (message == WM_MOUSEMOVE) s_lastMouse = lParam;
  return FALSE;
}

// The two kinds of dialog are registered under separate names, so neither template replaces the
// other. The extra list made here is destroyed by the fixture, not by this function.
HWND MakeDialog(bool withItem) {
  Win32DialogTemplate t;
  t.caption = "Preview Host";
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 300;
  t.cy = 200;
  if (withItem) t.items.push_back({WORD(kItem), "Static", "", WS_VISIBLE, 0, 20, 10, 100, 80});
  Win32RegisterDialogTemplate(withItem ? "PreviewHost" : "PreviewHostBare", t);
  HWND dialog = CreateDialogParamA(nullptr, withItem ? "PreviewHost" : "PreviewHostBare", nullptr, &HostProc, 0);
  QRNDialog::CreateExtraList(dialog);
  return dialog;
}

// A box-shaped model of the given half size with a collision box of its own.
NiPointer<NiNode> Model(float half, bool collision) {
  // The near edge lies at height 0 and the far edge at height half, so this is one tilted quad.
  // From the middle of its bounding box to a corner is 1.5 times half: sqrt(1 + 1 + 0.25) = 1.5.
  const NiPoint3 corners[4] = {{-half, -half, 0.0f}, {half, -half, 0.0f}, {half, half, half}, {-half, half, half}};
  // Both triangles share corners 0 and 2. Each model thus adds two triangles, the number the
  // preview's triangle counts build on.
  const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
  auto* data = new NiTriShapeData;
  data->SetData(4, corners, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(2, triangles);
  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  node->AttachChild(shape);
  if (collision) {
    // The box has the same size whatever half is. The tests only count bodies in the physics
    // world, so it need not fit the visible shape.
    NiPointer<phxBoxShape> box = new phxBoxShape({1.0f, 1.0f, 1.0f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo info;
    info.m_shape = box->GetShape();
    node->SetCollisionObject(new phxCollisionObject(new phxRigidBody(info)));
  }
  return node;
}

// Declare it before the control in a test: locals are destroyed in reverse order, so the control
// goes while its dialog and renderer window still exist.
struct ControlFixture {
  ReportCapture reports;
  RecordingRendererWindow renderer;
  HWND dialog;
  // The dialog is made in the initialiser list, ahead of the clearing of the message list. Without
  // rendererWindow nothing is registered, and the null left by the previous fixture's destructor
  // stays in force.
  explicit ControlFixture(bool rendererWindow, bool withItem = true) : dialog(MakeDialog(withItem)) {
    s_dialogMessages.clear();
    if (rendererWindow) QXRenderer::SetRendererWindow(&renderer);
  }
  ~ControlFixture() {
    // The extra list is looked up by the dialog's handle, so it goes before the window does.
    QRNDialog::DestroyExtraList(dialog);
    DestroyWindow(dialog);
    // The registered pointer leads into this fixture and would dangle for the next test if it were
    // left in place.
    QXRenderer::SetRendererWindow(nullptr);
    ShadowSceneNode::DestroyMain();
  }
  // The words after the item id are what GetRecordWord counts from 0, so GetRecordWord(0) gives 7.
  // AddPreviewControl also tells controls apart by dialog and record.
  const uint32_t record[3] = {uint32_t(kItem), 7, 9};
};

}  // namespace

TEST(QRNRenderControl, WithoutItemOrRendererWindowItWarnsAndLaterCallsAreSafe) {
  {
    // This block has a renderer window and no item, the next one an item and no renderer window,
    // so each reaches its own warning. The braces end one fixture before the other starts.
    ControlFixture f(true, false);
    QRNRenderControl control(f.dialog, f.record);
    EXPECT_EQ(f.reports.Count("Failed to create QRNRenderControl - invalid display handles.",
                              int(WarningCategory::Default)),
              1);
    EXPECT_EQ(control.GetSceneRoot(), nullptr);
    // The model has a collision object, so the call would reach the physics world too if it did
    // not stop for want of a scene root.
    control.AttachObject(Model(10.0f, true));
    control.Update(0.5f, false);
    control.Render();
    INT_PTR result = 0;
    EXPECT_TRUE(control.HandleMessage(f.dialog, WM_DRAWITEM, kItem, 0, &result));  // answered, nothing drawn
    EXPECT_EQ(f.renderer.m_draws, 0);
    // The physics world is made before the item is looked at: cube, no gravity, simulation off.
    ASSERT_NE(control.GetPhysicsWorld(), nullptr);
    EXPECT_FLOAT_EQ(control.GetPhysicsWorld()->GetWorld()->getBroadPhaseWorldSize(), 2048.0f);
    EXPECT_FLOAT_EQ(control.GetPhysicsWorld()->GetWorld()->getGravity().z, 0.0f);
    EXPECT_FALSE(control.GetPhysicsWorld()->IsSimulationActive());
    EXPECT_EQ(control.GetPhysicsWorld()->GetWorld()->getNumEntityListeners(), 1u);
  }
  {
    ControlFixture f(false);
    QRNPreviewControl control(f.dialog, f.record);
    EXPECT_EQ(f.reports.Count("Failed to create QRNRenderControl - could not find NiWindow."), 1);
    EXPECT_EQ(control.GetSceneRoot(), nullptr);
    // A control that failed to build does not join the shared list; the next test finds a working
    // one at its front.
    EXPECT_TRUE(QRNRenderControl::GetControls().empty());
    control.SetPreviewObject(Model(10.0f, false), true);
    control.ResetCamera();
    INT_PTR result = 0;
    EXPECT_TRUE(control.HandleMessage(f.dialog, WM_DRAWITEM, kItem, 0, &result));  // answered, nothing drawn
    // The item forwards its keys to the dialog all the same, and its mouse
    // in the dialog's client coordinates (the item sits 20, 10 dialog units in).
    HWND item = GetDlgItem(f.dialog, kItem);
    // Sent to the item, not to the dialog, so the dialog can only record it if the item passes it
    // on. A count of one also rules out passing it on twice.
    SendMessageA(item, WM_KEYDOWN, 'W', 0);
    EXPECT_EQ(std::count(s_dialogMessages.begin(), s_dialogMessages.end(), UINT(WM_KEYDOWN)), 1);
    // The expected point is worked out by the window system from the item's real position, so the
    // test does not depend on how many pixels a dialog unit has.
    POINT expected = {3, 4};
    MapWindowPoints(item, f.dialog, &expected, 1);
    SendMessageA(item, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
    EXPECT_EQ(GET_X_LPARAM(s_lastMouse), expected.x);
    EXPECT_EQ(GET_Y_LPARAM(s_lastMouse), expected.y);
    // Shows that the mapping moved the point. If both windows had the same origin, unmapped
    // coordinates would pass the checks above.
    EXPECT_GT(expected.x, 3);
    EXPECT_EQ(GetFocus(), item);
  }
}

TEST(QRNRenderControl, DrawsThroughTheRendererWindowAndFollowsKeysAndMoves) {
  ControlFixture f(true);
  ShadowSceneNode::CreateMain();
  QRNRenderControl control(f.dialog, f.record);
  ASSERT_NE(control.GetSceneRoot(), nullptr);
  EXPECT_EQ(QRNRenderControl::GetControls().front(), &control);
  EXPECT_EQ(control.GetRecordWord(0), 7u);
  EXPECT_EQ(f.renderer.m_targetWindow, GetDlgItem(f.dialog, kItem));
  // This is the limit handed to the renderer window with the item's size; the camera's own far
  // distance, checked below, is a separate and smaller number.
  EXPECT_FLOAT_EQ(f.renderer.m_farLimit, 65535.0f);
  EXPECT_GT(f.renderer.m_width, 0);
  EXPECT_FLOAT_EQ(control.GetCamera()->GetViewFrustum().m_fNear, 0.1f);
  EXPECT_FLOAT_EQ(control.GetCamera()->GetViewFrustum().m_fFar, 10000.0f);
  // The ratio has to allow the chosen planes: 10000 / 0.1 = 100000.
  EXPECT_FLOAT_EQ(control.GetCamera()->GetMaxFarNearRatio(), 100000.0f);
  EXPECT_EQ(control.GetCamera()->GetParent(), control.GetCameraRoot());
  EXPECT_FLOAT_EQ(control.GetLight()->GetDiffuseColor().g, 1.0f);

  INT_PTR result = 0;
  EXPECT_TRUE(control.HandleMessage(f.dialog, WM_DRAWITEM, kItem, 0, &result));
  // Two answers are given: the return value says that the message was handled, and result carries
  // what the dialog procedure is to hand back.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(f.renderer.m_draws, 1);
  EXPECT_EQ(f.renderer.m_lastScene, control.GetSceneRoot());
  EXPECT_EQ(f.renderer.m_passModeInDraw, 2u);
  // The control puts the mode back after drawing, so that a preview does not leave its pass mode
  // set for whatever draws next.
  EXPECT_EQ(QXRenderer::GetRenderPassMode(), 0u);

  // W twice restores solid drawing; keys count only while the item has the focus.
  EXPECT_FALSE(control.HandleMessage(f.dialog, WM_KEYDOWN, 'W', 0, &result));
  SetFocus(GetDlgItem(f.dialog, kItem));
  EXPECT_TRUE(control.HandleMessage(f.dialog, WM_KEYDOWN, 'W', 0, &result));
  EXPECT_TRUE(control.IsWireframe());
  // The key only changes the control's own state. It takes another draw for the flag to reach the
  // renderer window.
  control.HandleMessage(f.dialog, WM_DRAWITEM, kItem, 0, &result);
  EXPECT_TRUE(f.renderer.m_lastWireframe);
  EXPECT_TRUE(control.HandleMessage(f.dialog, WM_KEYDOWN, 'W', 0, &result));
  EXPECT_FALSE(control.IsWireframe());
  EXPECT_TRUE(control.HandleMessage(f.dialog, WM_KEYDOWN, VK_F4, 0, &result));
  EXPECT_TRUE(control.GetPhysicsWorld()->IsDebugDisplayOn());
  EXPECT_TRUE(control.HandleMessage(f.dialog, WM_KEYDOWN, VK_F5, 0, &result));
  // No message loop runs in this test, so the refresh has to reach the dialog procedure before
  // HandleMessage returns.
  EXPECT_EQ(std::count(s_dialogMessages.begin(), s_dialogMessages.end(), QRNRenderControl::kRefreshMessage), 1);

  // The end of a move rebuilds the render target; the scene keeps drawing into the new one.
  const QXRenderTargetGroup* before = control.GetRenderTarget();
  control.HandleMessage(f.dialog, WM_EXITSIZEMOVE, 0, 0, &result);
  EXPECT_EQ(f.renderer.m_removed, 1);
  EXPECT_NE(control.GetRenderTarget(), before);
  control.HandleMessage(f.dialog, WM_DRAWITEM, kItem, 0, &result);
  EXPECT_EQ(f.renderer.m_lastTarget, control.GetRenderTarget());

  // A press inside the item captures the mouse for the dialog.
  RECT item;
  GetWindowRect(GetDlgItem(f.dialog, kItem), &item);
  // GetWindowRect gives screen coordinates, but the message goes in as one of the dialog's, so the
  // point is turned into the dialog's client coordinates first.
  POINT inside = {item.left + 5, item.top + 5};
  ScreenToClient(f.dialog, &inside);
  // The key state is set as well as the MK_LBUTTON flag, so both sources say that the button is
  // down. It is global and is released again below for the tests that follow.
  Win32SetKeyDown(VK_LBUTTON, true);
  control.HandleMessage(f.dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y), &result);
  EXPECT_TRUE(control.IsMouseCaptured());
  // The dialog holds the capture, not the item, because the control gets its messages through the
  // dialog.
  EXPECT_EQ(GetCapture(), f.dialog);
  control.HandleMessage(f.dialog, WM_LBUTTONUP, 0, 0, &result);
  Win32SetKeyDown(VK_LBUTTON, false);
  EXPECT_FALSE(control.IsMouseCaptured());
}

TEST(QRNRenderControl, ActorCollisionIsStrippedAndOtherModelsJoinThePhysicsWorld) {
  ControlFixture f(true);
  QRNRenderControl control(f.dialog, f.record);
  QRNNPC npc;
  QRNObjectSTAT rock;
  QRNObjectREFR actor, stone;
  actor.SetBaseObject(&npc);
  stone.SetBaseObject(&rock);
  // The test keeps its own reference, so the model can still be examined after the control has
  // changed or detached it.
  NiPointer<NiNode> actorModel = Model(10.0f, true);
  control.AttachObject(actorModel, &actor);
  EXPECT_EQ(control.GetPhysicsWorld()->GetObjectCount(), 0u);
  // The collision object is taken off the model that was passed in, not merely kept out of the
  // physics world.
  EXPECT_EQ(actorModel->GetCollisionObject(), nullptr);
  NiPointer<NiNode> stoneModel = Model(10.0f, true);
  control.AttachObject(stoneModel, &stone);
  EXPECT_EQ(control.GetPhysicsWorld()->GetObjectCount(), 1u);
  control.DetachObject(stoneModel);
  EXPECT_EQ(control.GetPhysicsWorld()->GetObjectCount(), 0u);
  // Detaching undoes both halves of the attachment: the body leaves the physics world and the node
  // leaves the scene.
  EXPECT_EQ(stoneModel->GetParent(), nullptr);
  // The references let go of their base forms while all four objects are still alive.
  actor.SetBaseObject(nullptr);
  stone.SetBaseObject(nullptr);
}

TEST(QRNPreviewControl, FarDistanceGroundPlateAndCameraFollowThePartsRules) {
  ControlFixture f(true);
  QRNPreviewControl* preview = QRNDialog::AddPreviewControl(f.dialog, f.record);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(QRNDialog::AddPreviewControl(f.dialog, f.record), nullptr);  // same key
  ASSERT_NE(preview->GetShadowSceneNode(), nullptr);
  EXPECT_EQ(ShadowSceneNode::Get(0), preview->GetShadowSceneNode());
  EXPECT_EQ(preview->GetSceneRoot()->GetParent(), preview->GetShadowSceneNode());

  // The plate: one keyframed box of 512k x 512k x 5k half extents.
  ASSERT_TRUE(preview->IsGroundShown());
  EXPECT_EQ(preview->GetPhysicsWorld()->GetObjectCount(), 1u);
  NiAVObject* quad = preview->GetGround()->GetAt(0);
  ASSERT_NE(quad, nullptr);
  // Casting a null pointer gives null, so the check may follow the cast.
  auto* collision = static_cast<phxCollisionObject*>(quad->GetCollisionObject());
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(collision->GetRigidBody()->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  const auto* box = static_cast<const hkpBoxShape*>(collision->GetRigidBody()->GetBody()->getShape());
  // This is the k in the sizes above: a conversion factor, not a thousand.
  const float k = PhysicsGlue::kGameUnitsPerMetre;
  EXPECT_FLOAT_EQ(box->getHalfExtents().x, 512.0f * k);
  EXPECT_FLOAT_EQ(box->getHalfExtents().y, 512.0f * k);
  EXPECT_FLOAT_EQ(box->getHalfExtents().z, 5.0f * k);
  // The plate alone accounts for these two. The count becomes 4 with a model attached and returns
  // to 2 at the end.
  EXPECT_EQ(preview->GetTriangleCount(), 2u);

  // G twice leaves the plate as it was.
  SetFocus(GetDlgItem(f.dialog, kItem));
  INT_PTR result = 0;
  EXPECT_TRUE(preview->HandleMessage(f.dialog, WM_KEYDOWN, 'G', 0, &result));
  EXPECT_FALSE(preview->IsGroundShown());
  // Hiding the plate takes its body out of the physics world too, so nothing can collide with a
  // plate that is not shown.
  EXPECT_EQ(preview->GetPhysicsWorld()->GetObjectCount(), 0u);
  EXPECT_TRUE(preview->HandleMessage(f.dialog, WM_KEYDOWN, 'G', 0, &result));
  EXPECT_TRUE(preview->IsGroundShown());
  EXPECT_EQ(preview->GetPhysicsWorld()->GetObjectCount(), 1u);

  // A model larger than a fifth of the far distance pushes it to five times its radius.
  NiPointer<NiNode> big = Model(3000.0f, false);
  preview->SetPreviewObject(big, true);
  EXPECT_EQ(preview->GetPreviewObject(), big.operator->());
  // Read once the model is in the scene, since a world bound is filled in when the scene graph is
  // updated.
  const float radius = big->GetWorldBound().GetRadius();
  // The starting far distance is 10000, and a fifth of it is 2000. A smaller model would leave the
  // distance alone and the next checks would prove nothing.
  ASSERT_GT(radius, 2000.0f);
  EXPECT_FLOAT_EQ(preview->GetCamera()->GetViewFrustum().m_fFar, 5.0f * radius);
  // The near plane stays at 0.1, so the ratio is 5 * radius / 0.1 = 50 * radius. For a radius of
  // 4500 the far distance is 22500 and the ratio 225000.
  EXPECT_FLOAT_EQ(preview->GetCamera()->GetMaxFarNearRatio(), 50.0f * radius);
  EXPECT_EQ(preview->GetTriangleCount(), 4u);

  // The camera reset looks at the model alone, 2.2 radii back along Y.
  preview->ResetCamera();
  const NiPoint3& at = preview->GetCameraRoot()->GetTranslate();
  // With a radius of 4500 and the model centred on Y 0, the camera stands near -9900. The
  // tolerance of 1 allows for float rounding at that size.
  EXPECT_NEAR(at.y, big->GetWorldBound().GetCenter().y - 2.2f * radius, 1.0f);

  // A starts and stops the animation timer; the wheel moves the camera root along its view axis.
  EXPECT_TRUE(preview->HandleMessage(f.dialog, WM_KEYDOWN, 'A', 0, &result));
  EXPECT_TRUE(preview->IsAnimating());
  // Sent by hand, because no message loop runs that could deliver the timer.
  EXPECT_TRUE(preview->HandleMessage(f.dialog, WM_TIMER, QRNPreviewControl::kAnimationTimer, 0, &result));
  EXPECT_TRUE(preview->HandleMessage(f.dialog, WM_KEYDOWN, 'A', 0, &result));
  EXPECT_FALSE(preview->IsAnimating());
  const float y = preview->GetCameraRoot()->GetTranslate().y;
  // The wheel distance sits in the high word, and 120 is one notch; the low word says that no keys
  // or buttons are held.
  EXPECT_TRUE(preview->HandleMessage(f.dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, &result));
  const float moved = preview->GetCameraRoot()->GetTranslate().y - y;
  EXPECT_NE(moved, 0.0f);
  EXPECT_LE(std::fabs(moved), 2048.0f);  // clamped

  // The refresh of every preview goes through the open form dialogs.
  QRNDialog::AddOpenFormDialog(f.dialog);
  QRNDialog::RefreshAllPreviews(true);
  QRNDialog::RemoveOpenFormDialog(f.dialog);
  preview->DetachObject(big);
  EXPECT_EQ(preview->GetTriangleCount(), 2u);
}

TEST(QRNPreviewControl, RightClickOpensPreferencesOnThePreviewCameraTab) {
  ControlFixture f(true);
  QRNPreviewControl* preview = QRNDialog::AddPreviewControl(f.dialog, f.record);
  ASSERT_NE(preview, nullptr);
  // The dialog is shared by the whole program. One left open by an earlier test would make the
  // first click act like the second.
  ASSERT_EQ(GetPreferencesDialog(), nullptr);
  INT_PTR result = 0;
  preview->HandleMessage(f.dialog, WM_RBUTTONDOWN, 0, MAKELPARAM(30, 40), &result);
  HWND preferences = GetPreferencesDialog();
  ASSERT_NE(preferences, nullptr);
  EXPECT_EQ(GetPreferencesTab(), kPreferencesPreviewTab);
  EXPECT_NE(GetDlgItem(preferences, 1034), nullptr);  // the preview zoom ortho field

  // Open already: a second right click leaves it on the tab it shows.
  OpenPreferencesDialog(nullptr, 2);
  preview->HandleMessage(f.dialog, WM_RBUTTONDOWN, 0, MAKELPARAM(30, 40), &result);
  EXPECT_EQ(GetPreferencesDialog(), preferences);
  EXPECT_EQ(GetPreferencesTab(), 2);
  // Destroying the window also clears the shared handle, which the next test to open the dialog
  // depends on.
  DestroyWindow(preferences);
  EXPECT_EQ(GetPreferencesDialog(), nullptr);
}
