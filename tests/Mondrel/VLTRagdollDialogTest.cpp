// The ragdoll dialog driven by messages: its six pages open one by one,
// Preview of a ragdoll without a skeleton model builds no controller and
// shows the three failure statuses, Preview after choosing another body
// part data resets the settings (the same one keeps them), and
// leaving the general page drops a body part data that Preview did not apply;
// with the sample skeleton in the preview control, Space let go over a body
// on the feedback page pushes it along the mouse ray, and Space on the pose
// matching page holds it on a mouse spring until it is let go; the body is
// half transparent while a skeleton is shown; the impulse
// edits keep to whole numbers, 99 for one above 100.

#include "Mondrel/QRNForms/Character/VLTRagdollDialog.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/Character/VLTRagdoll.h"
#include "QRNShared/RecordsTestSupport.h"
#include "Mondrel/LooseModelFolderScope.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxRagdollController.h"
#include "QXHavok/phxRagdollSettings.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXRendererWindow.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXMain/QXStream.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "tools/SampleData/SamplePhysics.h"

#include <cmath>
#include <vector>

namespace {

void SelectTab(HWND dialog, int page) {
  HWND tabs = GetDlgItem(dialog, VLTRagdollDialog::kTabs);
  SendMessageA(tabs, TCM_SETCURSEL, WPARAM(page), 0);
  NMHDR header = {tabs, UINT_PTR(VLTRagdollDialog::kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(dialog, WM_NOTIFY, VLTRagdollDialog::kTabs, reinterpret_cast<LPARAM>(&header));
}

bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

// A renderer window that draws nothing, so the preview control gets its camera.
struct RagdollPreviewTargetStandIn {};
class RagdollPreviewRendererStandIn : public QXRendererWindow {
 public:
  void SetFrustum(NiCamera*, int, int, float) override {}
  QXRenderTargetGroup* CreateRenderTargetGroup(HWND) override { return reinterpret_cast<QXRenderTargetGroup*>(&m_target); }
  void RemoveRenderTargetGroup(QXRenderTargetGroup*) override {}
  void Draw(NiCamera*, NiNode*, NiCullingProcess*, QXRenderTargetGroup*, ShadowSceneNode*, bool) override {}
  RagdollPreviewTargetStandIn m_target;
};

// Loads file as the active plugin and opens the dialog of ragdoll id; null when either fails.
HWND OpenRagdollDialog(DataFolderScope& data, const std::string& file, uint32_t id) {
  data.WriteFile("Ragdolls.qdp", file);
  data.Select({}, "Ragdolls.qdp");
  if (!data->LoadFiles(false)) return nullptr;
  VLTRagdollDialog::Install();
  auto* form = dynamic_cast<VLTRagdoll*>(QRNForm::LookupByID(id));
  if (form == nullptr) return nullptr;
  QRNDialog::OpenFormDialog(form, nullptr, false, 1);
  return QRNDialog::FindFormDialog(form);
}

}  // namespace

TEST(VLTRagdollDialogTest, ThePagesOpenAndPreviewWithoutAControllerShowsTheFailureStatuses) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  HWND dialog = OpenRagdollDialog(
      data, b.File(b.Group(0, CodeOf("RGDL"), b.Record("RGDL", 0x9E1, b.Text("EDID", "WolfRagdoll")))), 0x9E1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, VLTRagdollDialog::kTabs), TCM_GETITEMCOUNT, 0, 0), 6);
  EXPECT_EQ(VLTRagdollDialog::ShownPage(dialog), 377);

  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTRagdollDialog::kPreviewButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, VLTRagdollDialog::kPreviewButton)));
  EXPECT_TRUE(Visible(dialog, 5135));
  EXPECT_TRUE(Visible(dialog, 5136));
  EXPECT_TRUE(Visible(dialog, 5133));
  EXPECT_FALSE(Visible(dialog, 5132));
  EXPECT_FALSE(Visible(dialog, 5141));

  for (int page = 1; page < VLTRagdollDialog::kPageCount; ++page) {
    SelectTab(dialog, page);
    EXPECT_EQ(VLTRagdollDialog::ShownPage(dialog), VLTRagdollDialog::kPageTemplates[page]);
  }
  // Without a controller the systems cannot be switched on.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 5184)));
  EXPECT_EQ(capture.Count("Failed to create tab window."), 0);
  // The feedback page's impulse edits show the whole number typed, 99 above 100.
  SelectTab(dialog, 1);
  ASSERT_EQ(VLTRagdollDialog::ShownPage(dialog), 3335);
  struct Typed {
    const char* text;
    const char* shown;
  } typed[] = {{"150", "99"}, {"100", "100"}, {"42.7", "42"}, {"x", "0"}};
  for (int id : {1009, 1010}) {
    for (const Typed& t : typed) {
      SCOPED_TRACE(testing::Message() << id << " " << t.text);
      SetDlgItemTextA(dialog, id, t.text);
      char shown[32] = "";
      GetDlgItemTextA(dialog, id, shown, sizeof(shown));
      EXPECT_STREQ(shown, t.shown);
    }
  }
  QRNDialog::CloseAllFormDialogs();
}

TEST(VLTRagdollDialogTest, PreviewAfterChoosingAnotherBodyPartDataResetsTheSettingsToTheirDefaults) {
  DataFolderScope data;
  FixtureBuilder b(false);
  HWND dialog = OpenRagdollDialog(
      data,
      b.File(b.Group(0, CodeOf("BPTD"),
                     b.Record("BPTD", 0x9E0, b.Text("EDID", "WolfBody") + b.Text("MODL", "Actors\\Wolf.nif"))) +
             b.Group(0, CodeOf("RGDL"), b.Record("RGDL", 0x9E1, b.Text("EDID", "WolfRagdoll")))),
      0x9E1);
  ASSERT_NE(dialog, nullptr);
  // The dialog edits its own copy of the ragdoll.
  auto* form = dynamic_cast<VLTRagdoll*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(form, nullptr);
  auto* body = dynamic_cast<VLTBodyPartData*>(QRNForm::LookupByID(0x9E0));
  ASSERT_NE(body, nullptr);
  const float gain = VLTRagdollFeedbackGains::kRagdollDefaults[0];
  auto preview = [&](VLTBodyPartData* chosen) {
    ASSERT_GE(ComboBoxSelectByData(GetDlgItem(dialog, VLTRagdollDialog::kBodyPartDataCombo), chosen), 0);
    form->m_feedback.m_gains.m_values[0] = gain + 0.25f;
    form->m_poseMatchingEnabled = 1;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTRagdollDialog::kPreviewButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, VLTRagdollDialog::kPreviewButton)));
  };
  // The same (no) body part data keeps the settings.
  preview(nullptr);
  EXPECT_FLOAT_EQ(form->m_feedback.m_gains.m_values[0], gain + 0.25f);
  EXPECT_EQ(form->m_poseMatchingEnabled, 1);
  // Another one puts them back to their defaults before the controller is built.
  preview(body);
  EXPECT_FLOAT_EQ(form->m_feedback.m_gains.m_values[0], gain);
  EXPECT_EQ(form->m_poseMatchingEnabled, 0);
  QRNDialog::CloseAllFormDialogs();
}

TEST(VLTRagdollDialogTest, OverThePreviewSpacePushesTheBodyUnderTheMouseAndHoldsItOnASpring) {
  ReportCapture capture;
  DataFolderScope data;
  phxWorld::InitPhysics();
  FixtureBuilder b(false);
  data.WriteFile("Ragdolls.qdp",
                 b.File(b.Group(0, CodeOf("RGDL"),
                                b.Record("RGDL", 0x9E2,
                                         b.Text("EDID", "SkeletonRagdoll") + b.Text("MODL", SampleData::kSampleRagdollModel) +
                                             Layout(false).Chunk("DATA", std::string(14, '\0')).Get()))));
  data.Select({}, "Ragdolls.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // The skeleton model as a loose file the model loader finds.
  LooseModelFolderScope models(data);
  NiPointer<NiNode> skeleton = SampleData::SampleRagdollSkeleton();
  // One kit animation on the skeleton, for the animation list.
  {
    auto* manager = new NiControllerManager();
    skeleton->PrependController(manager);
    auto* wave = new NiControllerSequence("Wave");
    wave->SetKeyTimes(0.0f, 1.0f);
    manager->AddSequence(wave);
  }
  ASSERT_TRUE(models.WriteModel("Meshes/Actors/Sample/SampleRagdoll.nif", skeleton));
  VLTRagdollDialog::Install();
  RagdollPreviewRendererStandIn renderer;
  QXRenderer::SetRendererWindow(&renderer);
  struct RendererScope {
    ~RendererScope() {
      QRNDialog::CloseAllFormDialogs();
      QXRenderer::SetRendererWindow(nullptr);
      ShadowSceneNode::DestroyMain();
    }
  } rendererScope;
  auto* form = dynamic_cast<VLTRagdoll*>(QRNForm::LookupByID(0x9E2));
  ASSERT_NE(form, nullptr);
  QRNDialog::OpenFormDialog(form, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(form);
  ASSERT_NE(dialog, nullptr);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTRagdollDialog::kPreviewButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, VLTRagdollDialog::kPreviewButton)));
  ASSERT_TRUE(Visible(dialog, 5132));
  // The sample skeleton has no bone levels of detail.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 2181)));
  // Its kit animation is listed stopped (image 0); a double click plays it
  // (image 1) and another stops it.
  {
    HWND animations = GetDlgItem(dialog, 2114);
    ASSERT_EQ(SendMessageA(animations, LVM_GETITEMCOUNT, 0, 0), 1);
    auto image = [&]() {
      LVITEMA item{};
      item.mask = LVIF_IMAGE;
      SendMessageA(animations, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      return item.iImage;
    };
    EXPECT_EQ(image(), 0);
    auto* wave = static_cast<NiControllerSequence*>(ListViewGetItemData(animations, 0));
    ASSERT_NE(wave, nullptr);
    NMITEMACTIVATE activate{};
    activate.hdr = {animations, 2114, UINT(NM_DBLCLK)};
    activate.iItem = 0;
    SendMessageA(dialog, WM_NOTIFY, 2114, reinterpret_cast<LPARAM>(&activate));
    EXPECT_EQ(image(), 1);
    EXPECT_TRUE(wave->IsActive());
    EXPECT_EQ(SendDlgItemMessageA(dialog, 2180, TBM_GETPOS, 0, 0), 100);
    SendMessageA(dialog, WM_TIMER, 376, 0);
    SendMessageA(dialog, WM_NOTIFY, 2114, reinterpret_cast<LPARAM>(&activate));
    EXPECT_EQ(image(), 0);
    EXPECT_FALSE(wave->IsActive());
  }
  QRNPreviewControl* control = QRNDialog::FindPreviewControl(dialog, 2175);
  ASSERT_NE(control, nullptr);
  NiAVObject* root = control->GetPreviewObject();
  ASSERT_NE(root, nullptr);
  phxWorld* world = control->GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  std::vector<hkpRigidBody*> bodies;
  std::vector<hkpConstraintInstance*> constraints;
  phxRagdollController::CollectRagdollParts(root, bodies, constraints);
  ASSERT_EQ(bodies.size(), 4u);
  for (hkpRigidBody* body : bodies) {
    phxRagdollController::MakeBodyDynamic(body);
    EXPECT_EQ(body->getWorld(), world->GetWorld());
  }

  NiCamera* camera = control->GetCamera();
  ASSERT_NE(camera, nullptr);
  // The skeleton has no geometry, so no bound: the camera frames its bones,
  // every one of them in view.
  for (const char* name : {"Bip01", "Bip01 Pelvis", "Bip01 Head", "Bip01 R UpperArm"}) {
    const NiAVObject* bone = root->GetObjectByName(NiFixedString(name));
    ASSERT_NE(bone, nullptr) << name;
    float boneX = -1.0f, boneY = -1.0f;
    ASSERT_TRUE(camera->WorldPtToScreenPt(bone->GetWorldTranslate(), boneX, boneY)) << name;
    EXPECT_GT(boneX, 0.0f) << name;
    EXPECT_LT(boneX, 1.0f) << name;
    EXPECT_GT(boneY, 0.0f) << name;
    EXPECT_LT(boneY, 1.0f) << name;
  }
  const NiPoint3 pelvis = world->FromWorldPosition(bodies[0]->getPosition());
  // Framed on the skeleton, the camera is within the impulse ray's 500 units of it.
  EXPECT_LT((pelvis - camera->GetWorldTranslate()).Length(), 500.0f);
  // The mouse over the pelvis body, as the camera sees it.
  float x = 0.0f, y = 0.0f;
  ASSERT_TRUE(camera->WorldPtToScreenPt(pelvis, x, y));
  RECT item{};
  GetWindowRect(GetDlgItem(dialog, 2175), &item);
  ASSERT_GT(item.right - item.left, 0);
  POINT point{item.left + LONG(x * float(item.right - item.left)), item.top + LONG((1.0f - y) * float(item.bottom - item.top))};
  ScreenToClient(dialog, &point);
  SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
  NiPoint3 origin, direction;
  camera->ViewPointToRay(x, y, origin, direction);

  // Feedback page: Space let go gives the hit body a velocity along the ray.
  SelectTab(dialog, 1);
  SetDlgItemInt(dialog, 1009, 5, TRUE);
  SendMessageA(dialog, WM_KEYUP, VK_SPACE, 0);
  hkpRigidBody* pushed = nullptr;
  for (hkpRigidBody* body : bodies) {
    const hkVector4 v = body->getLinearVelocity();
    if (std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) > 0.0f) pushed = body;
  }
  ASSERT_NE(pushed, nullptr);
  const hkVector4 v = pushed->getLinearVelocity();
  const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  EXPECT_GT((v.x * direction.x + v.y * direction.y + v.z * direction.z) / speed, 0.99f);
  // 5000 along the ray in physics units on a body of mass 2.
  EXPECT_NEAR(speed, 5000.0f / 69.99125f / 2.0f, 0.5f);

  // Pose matching page: Space down holds the body on a spring, Space up with
  // the mouse off the preview lets it go.
  SelectTab(dialog, 5);
  EXPECT_EQ(world->GetWorld()->getNumActions(), 0u);
  SendMessageA(dialog, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(world->GetWorld()->getNumActions(), 1u);
  SendMessageA(dialog, WM_KEYDOWN, VK_SPACE, 0);  // a held key repeats: still one spring
  EXPECT_EQ(world->GetWorld()->getNumActions(), 1u);
  SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
  SendMessageA(dialog, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(world->GetWorld()->getNumActions(), 0u);
  // A tick with a skeleton shown and no body held: the body (a shaded shape
  // hung under the preview's root) is drawn half transparent; with no
  // skeleton shown, opaque.
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  {
    NiPointer<NiTriShape> body = new NiTriShape(new NiTriShapeData());
    body->SetShaderProperty(property);
    ASSERT_NE(NiDynamicCast<NiNode>(root), nullptr);
    NiDynamicCast<NiNode>(root)->AttachChild(body);
  }
  auto bodyAlpha = [&]() { return property->GetAlpha(); };
  CheckDlgButton(dialog, 5119, BST_CHECKED);
  SendMessageA(dialog, WM_TIMER, 376, 0);
  EXPECT_FLOAT_EQ(bodyAlpha(), 0.5f);
  CheckDlgButton(dialog, 5119, BST_UNCHECKED);
  SendMessageA(dialog, WM_TIMER, 376, 0);
  EXPECT_FLOAT_EQ(bodyAlpha(), 1.0f);
  CheckDlgButton(dialog, 5130, BST_CHECKED);
  SendMessageA(dialog, WM_TIMER, 376, 0);
  EXPECT_FLOAT_EQ(bodyAlpha(), 0.5f);
  CheckDlgButton(dialog, 5130, BST_UNCHECKED);

  // The pose sliders reach the form and the controller on every tick; they
  // follow the page's switch.
  auto click = [&](int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  };
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 5244)));
  CheckDlgButton(dialog, 5184, BST_CHECKED);
  click(5184);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 5244)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 5257)));
  SendDlgItemMessageA(dialog, 5244, TBM_SETPOS, TRUE, 20);  // motor strength 2000
  SendDlgItemMessageA(dialog, 5246, TBM_SETPOS, TRUE, 15);  // delay 1.5 s
  SendDlgItemMessageA(dialog, 5249, TBM_SETPOS, TRUE, 40);  // allowance 0.4
  SendDlgItemMessageA(dialog, 5251, TBM_SETPOS, TRUE, 30);  // displacement 3
  SendMessageA(dialog, WM_TIMER, 376, 0);
  phxRagdollController* controller = VLTRagdollDialog::GetPreviewController(dialog);
  ASSERT_NE(controller, nullptr);
  // The dialog edits a working copy of the form.
  auto* edited = dynamic_cast<VLTRagdoll*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(edited, nullptr);
  EXPECT_FLOAT_EQ(edited->m_poseMatching.m_values[VLTRagdollPoseMatching::kMotorStrength], 2000.0f);
  EXPECT_FLOAT_EQ(edited->m_poseMatching.m_values[VLTRagdollPoseMatching::kActivationDelay], 1.5f);
  EXPECT_FLOAT_EQ(edited->m_poseMatching.m_values[VLTRagdollPoseMatching::kErrorAllowance], 0.4f);
  EXPECT_FLOAT_EQ(controller->m_poseMatchingDelay, 1500.0f);
  EXPECT_FLOAT_EQ(controller->m_displacementThreshold, 3.0f);
  EXPECT_FLOAT_EQ(phxRagdollSettings::GetPoseMatchTolerance(), 0.4f);

  // Feedback page: its gains follow its switch and reach the controller's
  // control data every tick, the form only when the page is read back.
  SelectTab(dialog, 1);
  const bool feedbackOn = IsDlgButtonChecked(dialog, 5180) == BST_CHECKED;
  EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 1016)) != FALSE, feedbackOn);
  CheckDlgButton(dialog, 5180, BST_CHECKED);
  click(5180);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1016)));
  const float acceleration = edited->m_feedback.m_gains.m_values[VLTRagdollFeedbackGains::kAccelerationGain];
  SendDlgItemMessageA(dialog, 1016, TBM_SETPOS, TRUE, 37);  // the acceleration gain's slider
  SetDlgItemTextA(dialog, 5123, "0.75");                     // snap maximum linear distance
  SendMessageA(dialog, WM_TIMER, 376, 0);
  const float* controlData = reinterpret_cast<const float*>(controller->GetControlData());
  EXPECT_FLOAT_EQ(controlData[2], 0.37f);   // acceleration gain
  EXPECT_FLOAT_EQ(controlData[10], 0.75f);  // snap maximum linear distance
  EXPECT_FLOAT_EQ(edited->m_feedback.m_gains.m_values[VLTRagdollFeedbackGains::kAccelerationGain], acceleration);
  SelectTab(dialog, 0);
  EXPECT_FLOAT_EQ(edited->m_feedback.m_gains.m_values[VLTRagdollFeedbackGains::kAccelerationGain], 0.37f);
  EXPECT_FLOAT_EQ(edited->m_feedback.m_gains.m_values[VLTRagdollFeedbackGains::kSnapMaxLinearDistance], 0.75f);
  QRNDialog::CloseAllFormDialogs();
}
