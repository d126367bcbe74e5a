// Binding tread blocks of controller sequences to the scene: the tread
// controller is made, chained after the manager, and moves the named links.

#include <gtest/gtest.h>

#include "Gamebryo/CoreLibs/NiAnimation/QXMultiTargetTreadTransfController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXTreadTransfInterpolator.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiMultiTargetTransformController.h"
#include "Platform/Gamebryo/NiTransformInterpolator.h"
#include "Platform/Gamebryo/NiNode.h"

namespace {

// Plays sequences on a tank with three links and checks that the links move. AddSequence stores
// node names in the poses of a tread interpolator; activating the sequence through the manager
// looks these names up, makes or reuses the tread controller behind the manager, and gives each
// node found a slot. Updating the root then moves the links. Activation therefore has to follow
// the building of scene and sequence, and comes before the updates. The fixture's root holds links
// and manager, so tests can use plain pointers to them.
class TreadBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = new NiNode;
    m_root->SetName("Tank");
    const char* names[] = {"Link00", "Link01", "Link02"};
    for (const char* name : names) {
      NiNodePtr link = new NiNode;
      link->SetName(name);
      link->SetFlags(NiAVObject::SELECTIVE_UPDATE_MASK);
      m_root->AttachChild(link);
    }
    m_manager = new NiControllerManager;
    m_manager->SetActive(true);
    m_root->PrependController(m_manager);
  }

  // A sequence with one tread block whose poses name the given nodes; pose B is x + offset.
  NiControllerSequence* AddSequence(const char* name, std::vector<const char*> targets, float offset) {
    NiPointer<NiFloatData> data = new NiFloatData;
    // The value rises from 0 to 1 in one second and is the share of pose B, so a link's x is
    // offset * time.
    NiFloatKey keys[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    data->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
    NiPointer<QXTreadTransfInterpolator> tread = new QXTreadTransfInterpolator;
    tread->SetFloatData(data);
    // The poses exist only once their count is set; GetPose would have nothing to return before.
    tread->SetPoseCount(static_cast<uint32_t>(targets.size()));
    for (uint32_t i = 0; i < targets.size(); ++i) {
      QXTreadPose* pose = tread->GetPose(i);
      pose->m_kTargetName = targets[i];
      pose->m_kPoseA = NiQuatTransform(NiPoint3(0, 0, 0), NiQuaternion::IDENTITY, 1.0f);
      pose->m_kPoseB = NiQuatTransform(NiPoint3(offset, 0, 0), NiQuaternion::IDENTITY, 1.0f);
    }
    NiControllerSequencePtr sequence = new NiControllerSequence(name);
    sequence->SetKeyTimes(0.0f, 1.0f);
    // The tag names the tank and the controller type, while the links to move are named only in
    // the poses. The type in the tag is not the class that gets made, which is
    // QXMultiTargetTreadTransfController.
    sequence->AddInterpolator(tread, NiControllerSequence::IDTag("Tank", nullptr, "QXTreadTransfController", nullptr,
                                                                 nullptr));
    EXPECT_TRUE(m_manager->AddSequence(sequence));
    // The manager holds the sequence from here on, which is why a plain pointer can be returned
    // after the local smart pointer ends.
    return sequence;
  }

  NiAVObject* Link(uint32_t index) const { return m_root->GetAt(index); }

  NiNodePtr m_root;
  NiControllerManagerPtr m_manager;
};

TEST_F(TreadBindingTest, ActivatingASequenceMakesTheTreadControllerAfterTheManager) {
  AddSequence("Forward", {"Link00", "Link01", "Link02"}, 10.0f);
  ASSERT_TRUE(m_manager->ActivateSequence("Forward"));
  auto* tread = NiDynamicCast<QXMultiTargetTreadTransfController>(m_manager->GetNext());
  ASSERT_NE(tread, nullptr);
  EXPECT_EQ(tread->GetTarget(), m_root);
  EXPECT_TRUE(tread->GetManagerControlled());
  EXPECT_EQ(tread->GetBlendInterpolatorCount(), 1);
  // Slots follow the order of the poses, so slot 2 belongs to the third link.
  ASSERT_EQ(tread->GetTargetSlotCount(), 3);
  EXPECT_EQ(tread->GetTargetSlot(2)->m_pkTarget, Link(2));
  EXPECT_TRUE(tread->GetBlendInterpolator(0)->GetManagerControlled());
  EXPECT_TRUE(Link(0)->GetFlags() & QXMultiTargetTreadTransfController::TREAD_TARGET_FLAG);

  m_root->Update(0.0f);
  // The first update, at 0, starts the sequence; this one is halfway through, and 10 * 0.5 = 5.
  m_root->Update(0.5f);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_NEAR(Link(i)->GetTranslate().x, 5.0f, 1e-5f) << i;
}

TEST_F(TreadBindingTest, AnUnknownNameIsSkippedAndASecondSequenceOverwritesTheSlots) {
  AddSequence("First", {"Link00", "Nowhere", "Link02"}, 10.0f);
  AddSequence("Second", {"Link00", "Link01"}, 20.0f);
  ASSERT_TRUE(m_manager->ActivateSequence("First"));
  auto* tread = NiDynamicCast<QXMultiTargetTreadTransfController>(m_manager->GetNext());
  ASSERT_NE(tread, nullptr);
  // The unknown pose leaves its slot free; the next pose takes it.
  EXPECT_EQ(tread->FindTarget(Link(1)), 0xFFFF);
  // The poses are Link00, Nowhere and Link02. Link00 takes slot 0 and Link02 slot 1, while slot 2
  // stays empty because three were made. FindTarget answers 0xFFFF for a node without a slot, so
  // callers must test for it before using the index.
  EXPECT_EQ(tread->FindTarget(Link(2)), 1);
  EXPECT_EQ(tread->GetTargetSlot(2)->m_pkTarget, nullptr);

  m_manager->DeactivateSequence("First");
  ASSERT_TRUE(m_manager->ActivateSequence("Second"));
  EXPECT_EQ(m_manager->GetNext(), tread);  // the same controller is used again
  EXPECT_EQ(tread->FindTarget(Link(0)), 0);
  // Link00 is found in slot 0 and keeps it. Link01 is new and takes the free slot 2, as slot 1
  // still holds Link02 from the first sequence. Slot order thus need not match pose order once a
  // controller is used again.
  EXPECT_EQ(tread->FindTarget(Link(1)), 2);
  m_root->Update(0.0f);
  m_root->Update(0.25f);
  // Both follow the second sequence's poses now (B at x = 20).
  EXPECT_NEAR(Link(0)->GetTranslate().x, 5.0f, 1e-5f);
  // 20 * 0.25 = 5, whereas the first sequence would give 10 * 0.25 = 2.5, so the value tells which
  // poses are in use.
  EXPECT_NEAR(Link(1)->GetTranslate().x, 5.0f, 1e-5f);
}

TEST_F(TreadBindingTest, AClonedSceneBindsItsSequencesToItsOwnLinks) {
  AddSequence("Forward", {"Link00", "Link01", "Link02"}, 10.0f);
  // The copy is made before any activation, so the clone's manager has to bind the names by
  // itself, below its own root.
  NiPointer<NiObject> copy = m_root->CloneWithDefaultProcess();
  auto* root = NiDynamicCast<NiNode>(static_cast<NiObject*>(copy));
  ASSERT_NE(root, nullptr);
  auto* manager = NiDynamicCast<NiControllerManager>(root->GetControllers());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetTarget(), root);
  ASSERT_NE(manager->GetSequenceByName("Forward"), nullptr);
  ASSERT_TRUE(manager->ActivateSequence("Forward"));
  root->Update(0.0f);
  root->Update(0.5f);
  EXPECT_NEAR(root->GetAt(1)->GetTranslate().x, 5.0f, 1e-5f);
  EXPECT_EQ(Link(1)->GetTranslate().x, 0.0f);  // the source scene is untouched
}

TEST_F(TreadBindingTest, TheTransformControllerHasRoomForThePaletteObjectsTheTreadDoesNotMove) {
  NiNodePtr turret = new NiNode;
  turret->SetName("Turret");
  // The turret joins the scene before activation, so its name can be found when the sequence is
  // bound.
  m_root->AttachChild(turret);
  NiControllerSequence* sequence = AddSequence("Drive", {"Link00", "Link01", "Link02"}, 10.0f);
  NiPointer<NiTransformData> data = new NiTransformData;
  // The turret moves along z and the links along x, so neither controller's effect can be taken
  // for the other's: 8 * 0.5 = 4 against 10 * 0.5 = 5.
  NiPosKey keys[] = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 8}}};
  data->ReplacePosAnim(keys, 2, NiAnimationKey::LINKEY);
  sequence->AddInterpolator(new NiTransformInterpolator(data),
                            NiControllerSequence::IDTag("Turret", nullptr, "NiTransformController", nullptr, nullptr));
  ASSERT_TRUE(m_manager->ActivateSequence("Drive"));

  NiMultiTargetTransformController* transform = nullptr;
  QXMultiTargetTreadTransfController* tread = nullptr;
  // Walking the whole list keeps the test independent of the order in which the two controllers
  // were chained.
  for (NiTimeController* c = m_root->GetControllers(); c; c = c->GetNext()) {
    if (!transform) transform = NiDynamicCast<NiMultiTargetTransformController>(c);
    if (!tread) tread = NiDynamicCast<QXMultiTargetTreadTransfController>(c);
  }
  ASSERT_NE(transform, nullptr);
  ASSERT_NE(tread, nullptr);
  // Five named objects (the tank, three links, the turret) minus the three tread poses.
  EXPECT_EQ(transform->GetSize(), 2);
  // The size is the room set aside, not the number of objects moved; the turret has the first
  // place.
  EXPECT_EQ(transform->GetInterpolatorTarget(0), turret);

  m_root->Update(0.0f);
  m_root->Update(0.5f);
  EXPECT_NEAR(turret->GetTranslate().z, 4.0f, 1e-5f);
  EXPECT_NEAR(Link(0)->GetTranslate().x, 5.0f, 1e-5f);
}

TEST(NiControllerSequenceTest, AnIDTagHoldsItsFiveNamesInOrder) {
  NiControllerSequence::IDTag empty;
  EXPECT_FALSE(empty.GetAVObjectName().Exists());
  EXPECT_FALSE(empty.GetInterpolatorID().Exists());
  // All five arguments are plain strings, so swapping two would still compile. Five different
  // values make such a swap show up in the checks below.
  NiControllerSequence::IDTag tag("Bip01", "NiAlphaProperty", "NiAlphaController", "A", "B");
  EXPECT_STREQ(tag.GetAVObjectName(), "Bip01");
  EXPECT_STREQ(tag.GetPropertyType(), "NiAlphaProperty");
  EXPECT_STREQ(tag.GetCtlrType(), "NiAlphaController");
  EXPECT_STREQ(tag.GetCtlrID(), "A");
  EXPECT_STREQ(tag.GetInterpolatorID(), "B");
}

}  // namespace
