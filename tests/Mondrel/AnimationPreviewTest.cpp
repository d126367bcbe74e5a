// Animation and face previews: the animation preview's controls, list and
// speed; the kit-transform conversion; the face control and the hair lookup.
// The sample behaviour project gives the preview its skeleton, animation
// names and bindings; face animation data is not loaded yet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Havok/hkbAnimationBindingSet.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Previews/FreeformFaceControl.h"
#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/FaceGen/QXFaceGenStaticData.h"
#include "Mondrel/misc/Previews/HavokAnimationPreviewControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXHavok/phxConvert.h"
#include "QXShader/ShadowSceneNode.h"
#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXhkbUtils.h"
#include "tests/QXAnimation/SampleBehaviorProjectFixture.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/SampleData/SampleDataBuilder.h"
#include "tools/SampleData/SampleRagdollChain.h"

namespace {

constexpr int kList = 5320, kSpin = 5321, kEdit = 5322, kButton = 5323, kCheck = 5324;

INT_PTR CALLBACK HostProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

struct AnimationFixture {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  HWND dialog;
  AnimationFixture() {
    Win32DialogTemplate t;
    t.caption = "Animations";
    t.style = WS_POPUP | WS_CAPTION;
    t.cx = 300;
    t.cy = 200;
    t.items.push_back({WORD(kList), "SysListView32", "", WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0, 0, 0, 150, 120});
    t.items.push_back({WORD(kSpin), "msctls_updown32", "", WS_VISIBLE, 0, 160, 0, 10, 12});
    t.items.push_back({WORD(kEdit), "Edit", "", WS_VISIBLE, 0, 175, 0, 40, 12});
    t.items.push_back({WORD(kButton), "Button", "", WS_VISIBLE, 0, 160, 20, 40, 14});
    t.items.push_back({WORD(kCheck), "Button", "", WS_VISIBLE | BS_AUTOCHECKBOX, 0, 160, 40, 40, 14});
    t.items.push_back({WORD(2175), "Static", "", WS_VISIBLE, 0, 0, 130, 80, 60});
    t.items.push_back({WORD(FreeformFaceControl::kStatusItem), "Static", "x", WS_VISIBLE, 0, 100, 130, 80, 12});
    Win32RegisterDialogTemplate("AnimationHost", t);
    dialog = CreateDialogParamA(nullptr, "AnimationHost", nullptr, &HostProc, 0);
    QRNDialog::CreateExtraList(dialog);
    AnimationPreviewSpeed().SetFloat(1.0f);
    AnimationAllowMovement().SetBool(false);
  }
  ~AnimationFixture() {
    QRNDialog::DestroyExtraList(dialog);
    DestroyWindow(dialog);
    ShadowSceneNode::DestroyMain();
  }
  std::string Text(int id) const {
    char text[128] = {};
    GetDlgItemTextA(dialog, id, text, int(sizeof(text)));
    return text;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    HWND list = GetDlgItem(dialog, kList);
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[128] = {};
      LVITEMA item = {};
      item.iItem = i;
      item.pszText = text;
      item.cchTextMax = int(sizeof(text));
      SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(i), LPARAM(&item));
      rows.emplace_back(text);
    }
    return rows;
  }
};

}  // namespace

TEST(HavokAnimationPreview, ControlsShowTheSpeedTheListAndThePlayPauseCaptions) {
  AnimationFixture f;
  constexpr int ids[4] = {kList, kSpin, kEdit, kButton};
  QXTSmartPointer<HavokAnimationPreviewControl> preview;
  QRNDialog::AddHavokAnimationPreview(f.dialog, 11, ids, kCheck, "Actors\\Character\\DefaultMale.hkx", nullptr, preview);
  ASSERT_NE(preview.Get(), nullptr);
  QXTSmartPointer<HavokAnimationPreviewControl> again;
  QRNDialog::GetHavokAnimationPreview(f.dialog, 11, again);
  EXPECT_EQ(again.Get(), preview.Get());
  QRNDialog::GetHavokAnimationPreview(f.dialog, 12, again);
  EXPECT_EQ(again.Get(), nullptr);

  preview->InitControls(f.dialog);
  EXPECT_EQ(ListViewGetColumnCount(GetDlgItem(f.dialog, kList)), 1);
  EXPECT_EQ(f.Text(kEdit), "1.0000");
  EXPECT_EQ(f.Text(kButton), "播放");  // set-up names the state the other way round

  // One spin step changes the speed by 0.1, shown with four decimals.
  NMUPDOWN change = {};
  change.hdr.idFrom = kSpin;
  change.hdr.code = UDN_DELTAPOS;
  change.iDelta = 1;
  INT_PTR result = 0;
  EXPECT_FALSE(preview->HandleMessage(f.dialog, WM_NOTIFY, kSpin, LPARAM(&change), &result));
  EXPECT_NEAR(AnimationPreviewSpeed().GetFloat(), 0.9f, 1e-6f);
  EXPECT_EQ(f.Text(kEdit), "0.9000");
  SetDlgItemTextA(f.dialog, kEdit, "2.0");
  preview->HandleMessage(f.dialog, WM_COMMAND, MAKEWPARAM(kEdit, EN_CHANGE), 0, &result);
  EXPECT_FLOAT_EQ(AnimationPreviewSpeed().GetFloat(), 2.0f);

  // Play/pause flips the caption and the speed controls.
  EXPECT_TRUE(preview->HandleMessage(f.dialog, WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED), 0, &result));
  EXPECT_TRUE(preview->IsPaused());
  EXPECT_EQ(f.Text(kButton), "播放");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.dialog, kEdit)));
  EXPECT_TRUE(preview->HandleMessage(f.dialog, WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED), 0, &result));
  EXPECT_EQ(f.Text(kButton), "暂停");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(f.dialog, kSpin)));
  CheckDlgButton(f.dialog, kCheck, BST_CHECKED);
  EXPECT_TRUE(preview->HandleMessage(f.dialog, WM_COMMAND, MAKEWPARAM(kCheck, BN_CLICKED), 0, &result));
  EXPECT_TRUE(AnimationAllowMovement().GetBool());

  // The list: " NONE", then each .hkx of the character's folder once.
  const std::filesystem::path animations = f.folder.GetPath() / "Data/Meshes/Actors/Character/Animations";
  std::filesystem::create_directories(animations);
  for (const char* name : {"Walk.hkx", "Idle.hkx", "Notes.txt"}) std::ofstream(animations / name) << "x";
  preview->FillAnimationList(f.dialog);
  std::vector<std::string> rows = f.Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], " NONE");
  std::sort(rows.begin() + 1, rows.end());
  EXPECT_EQ(rows[1], "Idle.hkx");
  EXPECT_EQ(rows[2], "Walk.hkx");

  // Choosing a row loads that file; " NONE" is no animation file: the warning names the path.
  ListViewSelectItem(GetDlgItem(f.dialog, kList), 0, false);
  NMLISTVIEW changed = {};
  changed.hdr.idFrom = kList;
  changed.hdr.code = UINT(LVN_ITEMCHANGED);
  changed.uNewState = LVIS_SELECTED;
  EXPECT_TRUE(preview->HandleMessage(f.dialog, WM_NOTIFY, kList, LPARAM(&changed), &result));
  EXPECT_EQ(f.reports.Count("Could not load animation file Data\\Meshes\\Actors\\Character\\Animations\\ NONE",
                            int(WarningCategory::Animation)),
            1);

  // The container lives by its name without regard to case; an empty name drops it.
  HavokAnimationPreviewContainer* container = preview->GetContainer();
  preview->SetSource("ACTORS\\character\\defaultmale.hkx", nullptr);
  EXPECT_EQ(preview->GetContainer(), container);
  preview->SetSource("", nullptr);
  EXPECT_EQ(preview->GetContainer(), nullptr);
  // A model without skeleton is reported by name.
  HavokAnimationPreviewContainer lone("Actors\\Wolf\\Wolf.hkx");
  NiPointer<NiNode> model = new NiNode;
  model->SetName("WolfModel");
  lone.SetModel(model);
  EXPECT_EQ(f.reports.Count("Havok Animation Preview for WolfModel has no skeleton.", int(WarningCategory::Animation)), 1);
}

TEST(phxConvert, KitTransformsBecomeSceneTransformsWithUniformScale) {
  ReportCapture reports;
  hkQsTransform in;
  in.m_translation = {1.0f, 2.0f, 3.0f, 0.0f};
  in.m_rotation = {0.0f, 0.0f, 2.0f, 2.0f};  // 90 degrees about z, not normalised
  in.m_scale = {2.0f, 2.0f, 2.0f, 0.0f};
  NiTransform out;
  phxConvert::HK2NINS(in, out);
  EXPECT_FLOAT_EQ(out.m_Translate.y, 2.0f);
  EXPECT_FLOAT_EQ(out.m_fScale, 2.0f);
  EXPECT_NEAR(out.m_Rotate.GetEntry(0, 1), -1.0f, 1e-6f);
  EXPECT_NEAR(out.m_Rotate.GetEntry(1, 0), 1.0f, 1e-6f);
  EXPECT_TRUE(reports.m_reports.empty());
  in.m_scale = {1.0f, 1.0f, 1.002f, 0.0f};
  phxConvert::HK2NINS(in, out);
  EXPECT_EQ(reports.Count("phxConvert:: HK2NINS() - Conversion assumes uniform scale.", int(WarningCategory::Havok)), 1);
}

TEST(FreeformFaceControl, TheFaceShowsWithoutPlateAndTheHairIsFoundByItsExactName) {
  AnimationFixture f;
  const uint32_t record[3] = {2175, 0, 0};
  FreeformFaceControl* face = QRNDialog::AddFreeformFaceControl(f.dialog, record);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(QRNDialog::GetFreeformFaceControl(f.dialog, 2175), face);
  EXPECT_EQ(QRNDialog::GetFreeformFaceControl(f.dialog, 2176), nullptr);
  ASSERT_NE(face->GetPreview(), nullptr);
  EXPECT_FALSE(face->GetPreview()->IsGroundShown());
  NiPointer<NiNode> head = new NiNode;
  head->SetFlags(4 | 16 | 1);
  NiPointer<NiNode> hairNode = new NiNode;
  hairNode->SetName("FaceGenHair");
  NiPointer<NiTriShape> almost = new NiTriShape;
  almost->SetName("FaceGenHairs");
  NiPointer<NiTriShape> hair = new NiTriShape;
  hair->SetName("FaceGenHair");
  head->AttachChild(hairNode);
  head->AttachChild(almost);
  head->AttachChild(hair);
  EXPECT_EQ(FindFaceGenHairGeometry(head), hair.operator->());
  EXPECT_EQ(FindFaceGenHairGeometry(hairNode), nullptr);

  face->SetFace(head);
  EXPECT_EQ(head->GetFlags(), 1u);
  EXPECT_EQ(head->GetParent(), face->GetRoot());
  EXPECT_FALSE(face->HasFace());
  NiPointer<NiNode> other = new NiNode;
  face->SetFaceObject(other);
  EXPECT_TRUE(face->HasFace());
  face->Update(0.5f);
  EXPECT_EQ(f.Text(FreeformFaceControl::kStatusItem), "");
  QRNDialog::AddOpenFormDialog(f.dialog);
  QRNDialog::RefreshAllPreviews(false);
  QRNDialog::RemoveOpenFormDialog(f.dialog);
}

TEST(FreeformFaceControl, TheStatusTextListsTheDominantExpressionAndTheActiveModifiersAndPhonemes) {
  AnimationFixture f;
  QXFaceGenStaticData::Create();
  QXFaceGenManager::Create();
  QXFaceGenManager::GetSingleton()->SetAnimatingFaces(false);
  const uint32_t record[3] = {2175, 0, 0};
  FreeformFaceControl* control = QRNDialog::AddFreeformFaceControl(f.dialog, record);
  ASSERT_NE(control, nullptr);
  NiPointer<QXFaceGenNiNode> face = new QXFaceGenNiNode;
  face->AttachChild(new NiTriShape);
  NiPointer<QXFaceGenAnimationData> animation = new QXFaceGenAnimationData;
  face->SetAnimationData(animation);
  control->SetFace(face);
  control->SetFaceObject(face);

  // Only an expression: the expression part alone.
  animation->GetExpressionBase().SetValue(2, 0.5f);  // DialogueHappy
  control->Update(0.1f);
  EXPECT_EQ(f.Text(FreeformFaceControl::kStatusItem), "DialogueHappy: 0.500000");
  // Modifiers and phonemes with weights above 0 follow, in their order; head yaw is not listed.
  animation->GetExpressionBase().SetValue(12, 0.75f);  // MoodSurprise
  animation->GetModifierBase().SetValue(0, 0.25f);     // BlinkLeft
  animation->GetModifierBase().SetValue(11, 1.0f);     // LookUp
  animation->GetModifierBase().SetValue(16, 1.0f);     // HeadYaw
  animation->GetPhonemeBase().SetValue(15, 0.5f);      // W
  control->Update(0.1f);
  EXPECT_EQ(f.Text(FreeformFaceControl::kStatusItem),
            "MoodSurprise: 0.750000 BlinkLeft: 0.250000 LookUp: 1.000000 W: 0.500000");

  QRNDialog::DestroyExtraList(f.dialog);
  QRNDialog::CreateExtraList(f.dialog);
  QXFaceGenManager::Destroy();
  QXFaceGenStaticData::Destroy();
}

namespace {

class SampleAnimationPreview : public SampleBehaviorProjectFixture {};

}  // namespace

TEST_F(SampleAnimationPreview, TheSampleCharacterBringsItsSkeletonAnimationsAndBindings) {
  HavokAnimationPreviewContainer container(SampleData::kSampleBehaviorProject);
  std::vector<std::string> names;
  for (const auto& [name, index] : container.GetAnimations()) names.emplace_back(name.c_str());
  EXPECT_EQ(names, (std::vector<std::string>{"Animations\\Idle.hkx", "Animations\\Walk.hkx", "Animations\\Hit.hkx"}));
  ASSERT_NE(container.GetSkeleton(), nullptr);
  EXPECT_EQ(container.GetSkeleton()->m_name, "SampleSkeleton");

  // A model with the skeleton's bones has a skeleton root; the chosen file's
  // binding plays, its clock looping over the animation's length.
  NiPointer<NiNode> model = new NiNode;
  model->SetName("SampleModel");
  NiNode* bone = new NiNode;
  bone->SetName("Bip01");
  model->AttachChild(bone);
  container.SetModel(model);
  EXPECT_TRUE(container.HasSkeleton());
  container.LoadAnimation("Data\\Meshes\\Actors\\Sample\\Animations\\Hit.hkx");
  ASSERT_NE(container.GetBinding(), nullptr);
  EXPECT_EQ(container.GetBinding()->m_annotationTexts, (std::vector<std::string>{"Hit.left"}));
  container.Update(1.0f, false);
  EXPECT_NEAR(container.GetTime(), 0.2f, 1e-5f);

  // A missing file keeps the warning and the playing binding.
  container.LoadAnimation("Data\\Meshes\\Actors\\Sample\\Animations\\Run.hkx");
  EXPECT_EQ(m_messages->CountWarnings("Could not load animation file Data\\Meshes\\Actors\\Sample\\Animations\\Run.hkx"), 1);
  EXPECT_NE(container.GetBinding(), nullptr);
  EXPECT_EQ(m_messages->CountWarnings("has no skeleton"), 0);

  // The whole project loads as a graph: both behaviours, the rig's two skeletons.
  auto* character = new hkbCharacter();
  QXEntryHandle entry;
  std::string projectName;
  std::vector<hkbBehaviorGraph*> graphs;
  ASSERT_NE(QXhkbUtils::LoadProject("Actors\\Sample", "Sample.hkx", *character, entry, projectName, graphs), nullptr);
  EXPECT_EQ(graphs.size(), 2u);
  EXPECT_EQ(projectName, "Sample");
  EXPECT_EQ(m_messages->CountWarnings(""), 1);
  character->removeReference();

  // An animation graph of the project links it and builds the project's tables once.
  QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
  ASSERT_TRUE(graph->Load(SampleData::kSampleBehaviorProject, false));
  EXPECT_EQ(graph->GetBehaviorGraphs().size(), 2u);
  const auto* project = QXhkbHkxDB::GetData(entry.Get())->GetProjectData();
  EXPECT_EQ(project->GetSetupState(), 4u);
  EXPECT_EQ(project->GetEventNames(), (std::vector<std::string>{"Idle", "Walk", "Hit", "attackStart"}));
  EXPECT_EQ(project->GetStateNames(), (std::vector<std::string>{"SampleMachine"}));
  // Animations left for later: one empty binding per animation, each file's ID for loading on demand.
  ASSERT_NE(project->GetAnimationBindingSet(), nullptr);
  ASSERT_EQ(project->GetAnimationBindingSet()->GetSize(), 3u);
  EXPECT_EQ(project->GetAnimationBindingSet()->Get(2)->GetBinding(), nullptr);
  ASSERT_EQ(project->GetAnimationFiles().size(), 3u);
  char path[QXhkbHkxDB::kMaxPath];
  EXPECT_EQ(project->GetAnimationFiles()[2].m_id,
            QXResource::ID(QXhkbHkxDB::MakePath("Actors\\Sample\\Animations\\Hit.hkx", path)));
  EXPECT_EQ(m_messages->CountWarnings(""), 1);

  // The attack data page's clip data reads the project's events and the
  // clips their transitions lead to.
  const bool made = !AnimationClipDataSingleton::HasSingleton();
  if (made) AnimationClipDataSingleton::Create();
  AnimationClipDataSingleton* clips = AnimationClipDataSingleton::GetSingletonOrNull();
  clips->Clear();
  ASSERT_TRUE(clips->LoadProject(SampleData::kSampleBehaviorProject));
  const AnimationProjectData* data = clips->FindProject("Sample");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_eventNames, (std::vector<std::string>{"Idle", "Walk", "Hit", "attackStart"}));
  const std::vector<const AnimationClipData*> walk = clips->GetEventClips("Sample", "Walk", 0);
  ASSERT_EQ(walk.size(), 1u);
  EXPECT_EQ(walk[0]->m_name, "Animations\\Walk.hkx");
  EXPECT_FALSE(clips->LoadProject("Actors\\Sample\\Missing.hkx"));
  clips->Clear();
  if (made) AnimationClipDataSingleton::Destroy();
}

namespace {

// The sample creature's bones: Bip01 > Bip01 Spine > Bip01 Head.
NiPointer<NiNode> SampleSkeletonModel() {
  NiPointer<NiNode> model = new NiNode;
  model->SetName("SampleModel");
  NiNode* parent = model;
  for (const char* name : {"Bip01", "Bip01 Spine", "Bip01 Head"}) {
    NiNode* bone = new NiNode;
    bone->SetName(name);
    if (parent != model) bone->SetTranslate(NiPoint3(0, 0, 10));
    parent->AttachChild(bone);
    parent = bone;
  }
  return model;
}

// The angle (degrees) a bone's rotation turns away from its parent's.
float TurnDegrees(const NiAVObject* bone) {
  const NiMatrix3& m = bone->GetRotate();
  const float trace = m.GetEntry(0, 0) + m.GetEntry(1, 1) + m.GetEntry(2, 2);
  return std::acos(std::clamp((trace - 1.0f) * 0.5f, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
}

}  // namespace

// The sample idle turns the spine 45 degrees at its start and end and 90 half
// way through its two seconds: the preview poses the model's bones so, and
// the head, which has no turn of its own, keeps its place on the spine.
TEST_F(SampleAnimationPreview, ThePlayingAnimationPosesTheModelsBones) {
  HavokAnimationPreviewContainer container(SampleData::kSampleBehaviorProject);
  NiPointer<NiNode> model = SampleSkeletonModel();
  container.SetModel(model);
  ASSERT_TRUE(container.HasSkeleton());
  NiAVObject* spine = model->GetObjectByName(NiFixedString("Bip01 Spine"));
  NiAVObject* head = model->GetObjectByName(NiFixedString("Bip01 Head"));
  container.Update(1.0f, false);
  EXPECT_NEAR(TurnDegrees(spine), 0.0f, 0.01f) << "nothing plays before an animation is chosen";

  container.LoadAnimation("Data\\Meshes\\Actors\\Sample\\Animations\\Idle.hkx");
  const struct {
    float m_step, m_spine;
  } steps[] = {{0.0f, 45.0f}, {1.0f, 90.0f}, {0.5f, 67.5f}, {0.5f, 45.0f}, {0.5f, 67.5f} /* looped */};
  for (const auto& step : steps) {
    container.Update(step.m_step, false);
    EXPECT_NEAR(TurnDegrees(spine), step.m_spine, 1.0f) << container.GetTime();
    EXPECT_NEAR(head->GetTranslate().z, 10.0f, 1e-4f);
  }
  // The world transforms follow: the head swings round with the spine.
  EXPECT_GT((head->GetWorldTranslate() - NiPoint3(0, 0, 20)).Length(), 1.0f);
  EXPECT_EQ(m_messages->CountWarnings(""), 0);
}

// The doll's rig holds its ragdoll skeleton first: the preview still finds
// the animation skeleton and the model's bones.
TEST_F(SampleAnimationPreview, ARigsRagdollSkeletonIsNotTakenForTheAnimationSkeleton) {
  SampleData::Result result;
  ASSERT_TRUE(SampleData::WriteSampleRagdollChainProject(m_folder.Path(), 2, result)) << result.m_error;
  HavokAnimationPreviewContainer container(SampleData::kSampleRagdollChainProject);
  ASSERT_NE(container.GetSkeleton(), nullptr);
  EXPECT_EQ(container.GetSkeleton()->m_name, "Doll");
  NiPointer<NiNode> model = new NiNode;
  model->SetName("DollModel");
  NiNode* root = new NiNode;
  root->SetName(SampleData::SampleRagdollChainBoneName(0).c_str());
  model->AttachChild(root);
  container.SetModel(model);
  EXPECT_TRUE(container.HasSkeleton());
  EXPECT_EQ(m_messages->CountWarnings("has no skeleton"), 0);
}
