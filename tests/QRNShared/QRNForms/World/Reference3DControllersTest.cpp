// A loaded reference's own controllers when no behaviour graph drives it:
// which sequence plays or poses, the warnings of faulty models, controllers
// aimed at the root, skinned geometry ordered before its bones, and the
// controllers running with the loaded cell's frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiTransformData.h"
#include "Platform/Gamebryo/NiTransformInterpolator.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/FormComponents/VLTOpenCloseForm.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXValueNode.h"
#include "QXMain/QXXFlags.h"

namespace {

// The door cases need a base form that is also an open-and-close form; the plain placeholder
// covers the others.
class OpenCloseBase : public QRNPlaceholderForm, public VLTOpenCloseForm {
 public:
  explicit OpenCloseBase(uint8_t type) : QRNPlaceholderForm(type) {}
};

// A controller that only records its target.
class AimedController : public NiTimeController {
 public:
  // Doing nothing here keeps the controller from moving any node, so tests can look purely at its
  // target, its start time and its place in a controller list.
  void Update(float) override {}
};

// A fade node root with a "Panel" child and a controller manager; each
// sequence moves the panel's x from `from` to `to` over one second.
struct Model {
  struct Sequence {
    const char* name;
    float from;
    float to;
    uint32_t cycle;
  };
  explicit Model(std::vector<Sequence> sequences) {
    root = new QXFadeNode();
    root->SetName("Root");
    panel = new NiNode();
    panel->SetName("Panel");
    root->AttachChild(panel);
    manager = new NiControllerManager();
    manager->SetActive(true);
    root->PrependController(manager);
    for (const Sequence& s : sequences) {
      NiPointer<NiTransformData> data = new NiTransformData;
      // Two linear keys make the position easy to predict: from 0 to 10, a time of 0.25 gives x =
      // 2.5.
      NiPosKey keys[] = {{0.0f, {s.from, 0, 0}}, {1.0f, {s.to, 0, 0}}};
      data->ReplacePosAnim(keys, 2, NiAnimationKey::LINKEY);
      NiControllerSequencePtr sequence = new NiControllerSequence(s.name);
      sequence->SetKeyTimes(0.0f, 1.0f);
      sequence->SetCycleType(s.cycle);
      // The tag ties the interpolator to its node by name, so "Panel" must match the name given to
      // the child above.
      sequence->AddInterpolator(new NiTransformInterpolator(data),
                                NiControllerSequence::IDTag("Panel", nullptr, "NiTransformController", nullptr, nullptr));
      manager->AddSequence(sequence);
    }
  }
  // The lookup result is used unchecked, so the name must be one of the sequences the model was
  // built with.
  bool Active(const char* name) const { return manager->GetSequenceByName(name)->IsActive(); }
  NiPointer<QXFadeNode> root;
  NiPointer<NiNode> panel;
  NiPointer<NiControllerManager> manager;
};

// The array count covers slots, including empty ones, so children are counted by testing each
// slot.
uint32_t CountChildren(NiNode* node) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) count += node->GetAt(i) != nullptr ? 1 : 0;
  return count;
}

constexpr uint32_t kLoop = NiTimeController::LOOP;
constexpr uint32_t kClamp = NiTimeController::CLAMP;

class Reference3DControllersTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    // The cell is created after the world is set up and released before the world is torn down.
    // TearDown keeps the reverse order.
    WorldFixture::SetUp();
    m_loaded = std::make_unique<LoadedCell>();
  }
  void TearDown() override {
    m_loaded.reset();
    WorldFixture::TearDown();
  }
  // Puts a reference with the given model into the loaded cell and loads its 3D. The base, the
  // open-by-default flag and the model are all set before Load3D, because that call decides how
  // the controllers start.
  QRNObjectREFR* Load(QRNForm* base, NiAVObject* model, bool openByDefault = false) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    if (openByDefault) reference->GetExtraDataList().AddActionFlags(QRNObjectREFR::kActionOpenByDefault);
    reference->Set3D(model, false);
    m_loaded->cell.AddReference(reference);
    EXPECT_NE(reference->Load3D(), nullptr);
    return reference;
  }

  // Held by pointer so that TearDown can destroy the cell at a chosen moment. The base forms below
  // are plain members, which live until after TearDown and so outlast the references that point to
  // them.
  std::unique_ptr<LoadedCell> m_loaded;
  QRNPlaceholderForm m_static{kFormTypeMSTT};
  OpenCloseBase m_door{kFormTypeDOOR};
};

}  // namespace

TEST_F(Reference3DControllersTest, ALoopingIdlePlaysAndMovesWithTheCellsFrames) {
  // The two ranges do not overlap, 0 to 10 against 50 to 60, so the panel's x tells which sequence
  // moves it.
  Model model({{"Idle", 0.0f, 10.0f, kLoop}, {"Other", 50.0f, 60.0f, kLoop}});
  QRNObjectREFR* reference = Load(&m_static, model.root);
  ASSERT_NE(reference->Get3D()->GetParent(), nullptr);
  EXPECT_TRUE(model.Active("Idle"));
  EXPECT_FALSE(model.Active("Other"));
  // Frames of a quarter second each: the panel follows the running time, not the step.
  std::vector<float> xs;
  // The running times are 0.25, 0.5 and 0.75, giving 2.5, 5 and 7.5. If the step were used as the
  // time, x would stay at 2.5.
  for (int frame = 0; frame < 3; ++frame) {
    m_loaded->cell.UpdateLoadedCell(0.25f);
    xs.push_back(model.panel->GetTranslate().x);
  }
  EXPECT_NEAR(xs[0], 2.5f, 1e-3f);
  EXPECT_NEAR(xs[1], 5.0f, 1e-3f);
  EXPECT_NEAR(xs[2], 7.5f, 1e-3f);
  // Bad steps leave the clock alone.
  m_loaded->cell.UpdateLoadedCell(-1.0f);
  EXPECT_NEAR(model.panel->GetTranslate().x, 7.5f, 1e-3f);
}

TEST_F(Reference3DControllersTest, TheSequencesAModelStartsWithFollowItsNamesAndBase) {
  // Each row gives the sequences, whether the base is a door and whether it is open by default,
  // then the sequences expected to be active, the panel's expected x and the number of looping
  // warnings. An empty active list with a position means the model is posed without anything
  // playing.
  const struct {
    const char* what;
    std::vector<Model::Sequence> sequences;
    bool door;
    bool open;
    std::vector<const char*> active;
    float panelX;
    int idleWarnings;
  } cases[] = {
      {"special idle", {{"SpecialIdle", 3.0f, 4.0f, kClamp}, {"Walk", 50.0f, 60.0f, kLoop}}, false, false,
       {"SpecialIdle"}, 3.0f, 0},
      {"non-looping idle", {{"Idle", 7.0f, 8.0f, kClamp}, {"Walk", 50.0f, 60.0f, kLoop}}, false, false, {}, 0.0f, 1},
      {"no idle: the first sequence's start", {{"Walk", 20.0f, 30.0f, kLoop}, {"Run", 40.0f, 50.0f, kLoop}}, false,
       false, {}, 20.0f, 0},
      {"closed door", {{"Open", 0.0f, 90.0f, kClamp}, {"Close", 90.0f, 0.0f, kClamp}}, true, false, {}, 0.0f, 0},
      {"open door", {{"Open", 0.0f, 90.0f, kClamp}, {"Close", 90.0f, 0.0f, kClamp}}, true, true, {}, 90.0f, 0},
  };
  for (const auto& c : cases) {
    Model model(c.sequences);
    // No sequence in the table reaches -1, so an expected x of 0 proves that a pose was applied
    // and not that the panel was left alone.
    model.panel->SetTranslate(NiPoint3(-1.0f, 0.0f, 0.0f));
    // The capture keeps counting across the cases, so each case compares against its own starting
    // count.
    const int before = m_capture->CountText("Idle animation must be looping");
    Load(c.door ? static_cast<QRNForm*>(&m_door) : &m_static, model.root, c.open);
    for (const Model::Sequence& s : c.sequences) {
      // The names are compared as text, since equal string literals need not share an address.
      const bool expected = std::find_if(c.active.begin(), c.active.end(), [&](const char* name) {
                              return std::string(name) == s.name;
                            }) != c.active.end();
      EXPECT_EQ(model.Active(s.name), expected) << c.what << ": " << s.name;
    }
    // The position is checked only for rows without a warning. For the open door x must be 90,
    // where "Open" ends and "Close" starts; for the closed door it must be 0, the other end of
    // both.
    if (c.idleWarnings == 0) EXPECT_NEAR(model.panel->GetTranslate().x, c.panelX, 1e-3f) << c.what;
    EXPECT_EQ(m_capture->CountText("Idle animation must be looping") - before, c.idleWarnings) << c.what;
  }
}

TEST_F(Reference3DControllersTest, ACumulativeManagerAndRootControllersAreReportedAndTheAimedControllersGo) {
  Model model({{"Idle", 0.0f, 10.0f, kLoop}});
  model.manager->SetCumulative(true);
  NiPointer<AimedController> aimed = new AimedController();
  model.panel->PrependController(aimed);
  // This controller hangs in the panel's list but aims at the root, which is the combination that
  // gets reported and removed.
  aimed->SetTarget(model.root);
  NiPointer<AimedController> own = new AimedController();
  // Prepending puts this one ahead of the aimed controller. Once that one is removed, this must be
  // the head of the list with nothing after it.
  model.panel->PrependController(own);
  own->SetTarget(model.panel);
  Load(&m_static, model.root);
  EXPECT_EQ(m_capture->CountText("has a controller that targets the root 3D."), 1);
  EXPECT_EQ(m_capture->CountText("is cumulative. This is not allowed."), 1);
  EXPECT_EQ(model.panel->GetControllers(), static_cast<NiTimeController*>(own));
  EXPECT_EQ(own->GetNext(), nullptr);
}

TEST_F(Reference3DControllersTest, SkinnedGeometryBeforeItsBonesMovesBehindThem) {
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiTriShape> skinned = new NiTriShape();
  NiPointer<NiTriShape> plain = new NiTriShape();
  NiPointer<NiNode> skeleton = new NiNode();
  NiPointer<NiNode> bone = new NiNode();
  // The bone sits one level down, so the skinned shape has to move behind the skeleton, the root's
  // child that contains the bone.
  skeleton->AttachChild(bone);
  NiPointer<NiSkinInstance> skin = new NiSkinInstance();
  skin->SetBones({bone});
  skinned->SetSkinInstance(skin);
  root->AttachChild(skinned);
  root->AttachChild(plain);
  root->AttachChild(skeleton);
  // The children in order, without the slots left free.
  auto order = [&root] {
    std::vector<NiAVObject*> children;
    for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
      if (root->GetAt(i) != nullptr) children.push_back(root->GetAt(i));
    }
    return children;
  };
  // The start order is skinned, plain, skeleton. Only the skinned shape changes place, and the
  // other two keep their order.
  const std::vector<NiAVObject*> mended = {plain, skeleton, skinned};
  // False means that the order had to be changed; a second call on the mended tree returns true.
  EXPECT_FALSE(QRNObjectREFR::CheckSkinning(root));
  EXPECT_EQ(order(), mended);
  EXPECT_EQ(m_capture->CountText("Skinned Scenegraph Issue NULL... (sorry) : had to rearrange"), 1);
  // In order now: nothing moves, nothing is reported.
  EXPECT_TRUE(QRNObjectREFR::CheckSkinning(root));
  EXPECT_EQ(order(), mended);
  // The shorter text would also match a differently worded report of the same issue, so a count of
  // 1 shows that the second call added none.
  EXPECT_EQ(m_capture->CountText("Skinned Scenegraph Issue"), 1);
}

TEST_F(Reference3DControllersTest, TheControllerPhaseReachesEveryControllerOfTheTree) {
  Model model({{"Idle", 0.0f, 10.0f, kLoop}});
  NiPointer<AimedController> child = new AimedController();
  // The manager hangs on the root and this controller on its child, so the checks cover both
  // levels of the tree.
  model.panel->PrependController(child);
  QRNObjectREFR::SetControllerPhase(model.root, 4.5f);
  EXPECT_EQ(model.manager->m_fStartTime, 4.5f);
  EXPECT_EQ(child->m_fStartTime, 4.5f);
  // The phase is random, so repeated draws check the range, with both ends allowed.
  for (int i = 0; i < 50; ++i) {
    const float phase = QRNObjectREFR::RandomControllerPhase();
    EXPECT_GE(phase, 0.0f);
    EXPECT_LE(phase, 9.99f);
  }
}

TEST_F(Reference3DControllersTest, AddonMarkersGetTheirModelOnceAndLoseItWithThe3D) {
  auto* addon = new VLTAddonNode();
  // The index is what links an add-on to its marker: the marker with value 7 gets this add-on's
  // model, and the one with value 8 belongs to the master add-on below.
  addon->SetNodeIndex(7);
  addon->SetModelPath("Box.nif");
  (*m_handler)->AddForm(addon);
  auto* master = new VLTAddonNode();
  master->SetNodeIndex(8);
  master->SetModelPath("Box.nif");
  master->SetNodeFlags(VLTAddonNode::kFlagMasterParticleSystem);
  (*m_handler)->AddForm(master);
  NiPointer<QXFadeNode> root = new QXFadeNode();
  auto* flags = new QXXFlags();
  flags->SetFlags(QXXFlags::ADDON);
  root->AddExtraData(flags);
  NiPointer<QXValueNode> marker = new QXValueNode();
  marker->SetValue(7);
  root->AttachChild(marker);
  NiPointer<QXValueNode> masterMarker = new QXValueNode();
  masterMarker->SetValue(8);
  root->AttachChild(masterMarker);

  QRNObjectREFR* reference = Load(&m_static, root);
  ASSERT_NE(reference->GetLoadedData(), nullptr);
  EXPECT_TRUE(reference->GetLoadedData()->HasState(LoadedReferenceData::kHasAddons));
  ASSERT_EQ(CountChildren(marker), 1u);
  // The master add-on has a model path too, yet loading puts no child under its marker.
  EXPECT_EQ(CountChildren(masterMarker), 0u);
  // Loading again replaces the model instead of adding a second.
  reference->Load3D();
  EXPECT_EQ(CountChildren(marker), 1u);
  // Master particle markers wait culled until the cell attaches.
  QRNObjectREFR::MarkAddonNodes(root);
  // Marking culls the master marker alone. Attaching the effects then makes it visible again, and
  // the ordinary marker is not culled by the marking.
  EXPECT_TRUE(masterMarker->GetAppCulled());
  EXPECT_FALSE(marker->GetAppCulled());
  QRNObjectREFR::AttachAddonNodeEffects(root);
  EXPECT_FALSE(masterMarker->GetAppCulled());
  // Releasing the 3D takes the model off its marker.
  reference->Set3D(nullptr, false);
  // The test's own pointer keeps the marker alive, so it can still be examined after the reference
  // has given up its 3D.
  EXPECT_EQ(CountChildren(marker), 0u);
}

// A reference's 3D leaving with its detached cell culls its master particle add-on
// markers again; its other markers stay as they are.
TEST_F(Reference3DControllersTest, DetachingAReferenceCullsItsMasterParticleAddonMarkers) {
  auto* master = new VLTAddonNode();
  master->SetNodeIndex(8);
  master->SetModelPath("Box.nif");
  master->SetNodeFlags(VLTAddonNode::kFlagMasterParticleSystem);
  (*m_handler)->AddForm(master);
  auto* addon = new VLTAddonNode();
  addon->SetNodeIndex(7);
  addon->SetModelPath("Box.nif");
  (*m_handler)->AddForm(addon);
  NiPointer<QXFadeNode> root = new QXFadeNode();
  auto* flags = new QXXFlags();
  flags->SetFlags(QXXFlags::ADDON);
  root->AddExtraData(flags);
  NiPointer<QXValueNode> masterMarker = new QXValueNode();
  masterMarker->SetValue(8);
  root->AttachChild(masterMarker);
  NiPointer<QXValueNode> marker = new QXValueNode();
  marker->SetValue(7);
  root->AttachChild(marker);
  ASSERT_NE(Load(&m_static, root), nullptr);
  // The marker must be visible before the detach; otherwise the culled state checked afterwards
  // could be left over from loading.
  QRNObjectREFR::AttachAddonNodeEffects(root);
  ASSERT_FALSE(masterMarker->GetAppCulled());
  m_loaded->cell.DetachCell(false);
  EXPECT_TRUE(masterMarker->GetAppCulled());
  // The ordinary marker guards against culling every add-on marker on detach.
  EXPECT_FALSE(marker->GetAppCulled());
}
