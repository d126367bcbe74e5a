// The animated door's collision check at InitItem ("bCheckDoorCollisionOnInit:General"):
// a door whose model plays "Open" and "Close" is reported unless a keyframed
// body somewhere in its 3D lies on collision layer 2 or 3.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXModelDB.h"
#include "QXShader/QXFadeNode.h"

namespace {

// A body of the motion type and filter word on a collision object.
NiPointer<phxCollisionObject> DoorBody(hkpMotionType motion, uint32_t filterInfo) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = motion;
  info.m_collisionFilterInfo = filterInfo;
  return new phxCollisionObject(new phxRigidBody(info));
}

// Each row hangs one body in a three-level tree. The layer is the low seven bits of the filter
// word: 0x00010002 gives 2, 0x83 gives 3 and 0x82 gives 2, so the higher bits must not affect the
// result.
struct DoorLayerCase {
  const char* name;
  hkpMotionType motion;
  uint32_t filterInfo;
  bool onRoot;  // else on a grandchild
  bool found;
};

// The name doubles as editor ID and model file name, so it must differ from row to row to keep the
// registered models and the reported texts apart.
struct DoorSequenceCase {
  const char* name;
  std::vector<const char*> sequences;
  bool reported;
};

class DoorCollisionCheckTest : public WorldTest::WorldFixture {
 protected:
  // The setting belongs to a singleton that outlasts the test, so it goes back to off before the
  // world is taken down; otherwise later tests would run with the check on.
  void TearDown() override {
    SetCheck(false);
    WorldFixture::TearDown();
  }
  static void SetCheck(bool on) {
    Setting* setting = INISettingCollection::GetSingleton()->Find("bCheckDoorCollisionOnInit:General");
    ASSERT_NE(setting, nullptr);
    setting->SetBool(on);
  }
  // A door of the model, registered under "Meshes\" + model with the sequences.
  QRNObjectDOOR* MakeDoor(const std::string& model, const char* editorID, const std::vector<const char*>& sequences) {
    NiPointer<QXFadeNode> root = new QXFadeNode();
    // Without sequences no controller manager is attached at all, so that row covers a model with
    // no manager, not one with an empty manager.
    if (!sequences.empty()) {
      auto* manager = new NiControllerManager();
      for (const char* sequence : sequences) manager->AddSequence(new NiControllerSequence(NiFixedString(sequence)));
      root->PrependController(manager);
    }
    QXEntryHandle handle;
    // The model database is keyed with the folder prefix, while the door below holds the path
    // without it.
    EXPECT_EQ(QXModelDB::AddModel(("Meshes\\" + model).c_str(), root, handle, 0), 0u);
    auto* door = new QRNObjectDOOR();
    door->SetEditorID(editorID);
    door->SetModelPath(model.c_str());
    (*m_handler)->AddForm(door);
    door->SetInitialized(false);  // as a load leaves it
    return door;
  }
};

}  // namespace

TEST(QRNObjectDOOR, TheAnimatedLayerIsAKeyframedBodyOnLayerTwoOrThreeAnywhereInTheTree) {
  const std::vector<DoorLayerCase> cases = {
      {"keyframed on layer 2 at the root", hkpMotionType::MOTION_KEYFRAMED, 0x00010002, true, true},
      {"keyframed on layer 3 below", hkpMotionType::MOTION_KEYFRAMED, 0x83, false, true},
      {"keyframed on layer 1", hkpMotionType::MOTION_KEYFRAMED, 0x1, false, false},
      {"keyframed on layer 130 (low seven bits 2)", hkpMotionType::MOTION_KEYFRAMED, 0x82, false, true},
      {"fixed on layer 2", hkpMotionType::MOTION_FIXED, 0x2, true, false},
      {"dynamic on layer 3", hkpMotionType::MOTION_DYNAMIC, 0x3, false, false},
  };
  for (const DoorLayerCase& c : cases) {
    // The body sits on the root or two levels down, behind an empty first sibling, so a search
    // that stops at the first child or looks only one level deep fails the second row.
    NiPointer<NiNode> root = new NiNode();
    NiPointer<NiNode> child = new NiNode();
    NiPointer<NiNode> grandchild = new NiNode();
    root->AttachChild(new NiNode());
    root->AttachChild(child);
    child->AttachChild(grandchild);
    (c.onRoot ? root : grandchild)->SetCollisionObject(DoorBody(c.motion, c.filterInfo));
    EXPECT_EQ(QRNObjectDOOR::HasAnimatedCollisionLayer(root), c.found) << c.name;
  }
  EXPECT_FALSE(QRNObjectDOOR::HasAnimatedCollisionLayer(nullptr));
  // A missing collision object reads as motion type 5, which differs from the 4 of a keyframed
  // body, so it cannot pass for one.
  EXPECT_EQ(QRNObjectDOOR::GetRigidBodyMotionType(nullptr), 5);
  EXPECT_EQ(QRNObjectDOOR::GetRigidBodyMotionType(DoorBody(hkpMotionType::MOTION_KEYFRAMED, 0)), 4);
}

TEST_F(DoorCollisionCheckTest, InitItemReportsADoorPlayingOpenAndCloseWithoutTheAnimatedLayer) {
  const std::vector<DoorSequenceCase> cases = {
      {"OpenAndClose", {"Open", "Close"}, true},
      {"OnlyOpen", {"Open"}, false},
      {"NoSequences", {}, false},
  };
  StartWorld();
  SetCheck(true);
  for (const DoorSequenceCase& c : cases) {
    QRNObjectDOOR* door = MakeDoor(std::string(c.name) + ".nif", c.name, c.sequences);
    door->InitItem();
    char text[256];
    // The whole text, with editor ID and eight-digit form ID, is rebuilt for each door, so a
    // reported door must name itself correctly.
    std::snprintf(text, sizeof text,
                  "Animating door '%s' (%08X) does not have collision layer L_ANIMSTATIC or L_TRANSPARENT on a keyframed "
                  "body.",
                  c.name, unsigned(door->GetFormID()));
    EXPECT_EQ(m_capture->CountText(text), c.reported ? 1 : 0) << c.name;
    // The temporary reference went with its 3D.
    EXPECT_EQ(door->GetReferenceCount(), 0u) << c.name;
  }
  // Counted over all three doors the shorter text still occurs once, which rules out a report
  // under a wrong name or ID.
  EXPECT_EQ(m_capture->CountText("does not have collision layer"), 1);
  // Off (the default), nothing is checked.
  SetCheck(false);
  // These are the sequences of the reported row, so only the setting keeps this door silent; the
  // count is cumulative and stays at 1.
  MakeDoor("Unchecked.nif", "Unchecked", {"Open", "Close"})->InitItem();
  EXPECT_EQ(m_capture->CountText("does not have collision layer"), 1);
}
