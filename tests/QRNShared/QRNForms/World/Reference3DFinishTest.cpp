// The last steps of a loaded reference 3D: a map marker's radius circle, the
// fade node's reference-fades flag, settling of flagged references onto the
// world below, and a room marker's room leaving the portal graph when its 3D
// is released.

#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortalGraph.h"

namespace {

// Counts direct children only, so a match deeper in the tree is not seen. The array may hold empty
// slots and nodes without a name, and both are passed over before strcmp. The argument must be a
// NiNode, as the result of IsNode is used untested.
uint32_t CountChildrenNamed(NiAVObject* node, const char* name) {
  NiNode* root = node->IsNode();
  uint32_t count = 0;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    NiAVObject* child = root->GetAt(i);
    if (child != nullptr && child->GetName().c_str() != nullptr && std::strcmp(child->GetName().c_str(), name) == 0) {
      ++count;
    }
  }
  return count;
}

// A controller with a chosen flag word.
class FlagController : public NiTimeController {
 public:
  explicit FlagController(uint16_t flags) { SetFlags(flags); }
  // Does nothing, so the flag word is all that such a controller brings to a test.
  void Update(float) override {}
};

class Reference3DFinishTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    (*m_handler)->CreateDefaultObjects();
    m_loaded = std::make_unique<LoadedCell>();
  }
  void TearDown() override {
    // The cell has to go first: m_loaded is declared before the bases, so by member order alone it
    // would be destroyed after the forms its references point to.
    m_loaded.reset();
    WorldFixture::TearDown();
  }
  // A reference of base with a fade node 3D at the point, in the loaded cell.
  QRNObjectREFR* Place(QRNForm* base, const QRNPoint3& at = {0.0f, 0.0f, 0.0f}, NiAVObject* model = nullptr) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    reference->SetPosition(at);
    // Without a model the reference gets a new QXFadeNode, which is what lets FadeFlags cast its
    // 3D unchecked.
    reference->Set3D(model != nullptr ? model : new QXFadeNode(), false);
    m_loaded->cell.AddReference(reference);
    return reference;
  }
  // Gives zero or the kReferenceFadesBit itself, so tests compare with 0 and not with 1. The
  // reference's 3D must be a QXFadeNode.
  static uint8_t FadeFlags(QRNObjectREFR* reference) {
    return static_cast<QXFadeNode*>(reference->Get3D())->GetExtendedFlags() & QXFadeNode::kReferenceFadesBit;
  }

  std::unique_ptr<LoadedCell> m_loaded;
  // Bases outlive the cell's references.
  QRNPlaceholderForm m_plain{kFormTypeMISC};
  QRNPlaceholderForm m_fading{kFormTypeMISC};
  QRNPlaceholderForm m_light{kFormTypeLIGH};
};

}  // namespace

TEST_F(Reference3DFinishTest, AMapMarkerGetsOneRadiusCircleHoweverOftenItIsLoaded) {
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::MapMarker);
  ASSERT_NE(marker, nullptr);
  QRNObjectREFR* reference = Place(marker);
  ASSERT_NE(reference->Load3D(), nullptr);
  // The second load meets a root that already has its circle and must not add another.
  ASSERT_NE(reference->Load3D(), nullptr);
  EXPECT_EQ(CountChildrenNamed(reference->Get3D(), "MapMarkerRadius"), 1u);
  // The circle lies at the marker's radius, white.
  NiNode* root = reference->Get3D()->IsNode();
  NiLines* circle = nullptr;
  // Each pass overwrites the result, so the cast of the last slot is what remains: the circle has
  // to be the root's last child.
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) circle = NiDynamicCast<NiLines>(root->GetAt(i));
  ASSERT_NE(circle, nullptr);
  // The first vertex lies on the x axis, so its x alone equals the radius.
  const NiPoint3 first = circle->GetModelData()->GetVertices()[0];
  EXPECT_FLOAT_EQ(first.x, reference->GetRadius());
  // Another base gets none.
  QRNObjectREFR* other = Place(&m_plain);
  other->Load3D();
  EXPECT_EQ(CountChildrenNamed(other->Get3D(), "MapMarkerRadius"), 0u);
}

TEST_F(Reference3DFinishTest, OnlyAReferenceWithARadiusOfItsOwnGetsARadiusSphere) {
  // Only the first row expects a sphere. Each of the others differs from it in one respect: no
  // radius, the kFlagSkyPost flag, a light as base, or the map marker as base.
  const struct {
    QRNForm* base;
    float radius;
    uint32_t flags;
    uint32_t spheres;
  } cases[] = {
      {&m_plain, 30.0f, 0, 1},
      {&m_plain, 0.0f, 0, 0},
      {&m_plain, 30.0f, QRNObjectREFR::kFlagSkyPost, 0},
      {&m_light, 30.0f, 0, 0},
      {QRNBuiltInForms::Get(BuiltInForm::MapMarker), 30.0f, 0, 0},
  };
  for (const auto& c : cases) {
    QRNObjectREFR* reference = Place(c.base);
    reference->GetExtraDataList().SetRadius(c.radius);
    // The flag is added to those the reference already has, and before Load3D, which decides about
    // the sphere.
    reference->SetFlags(reference->GetFlags() | c.flags);
    ASSERT_NE(reference->Load3D(), nullptr);
    EXPECT_EQ(CountChildrenNamed(reference->Get3D(), "RadiusSphere"), c.spheres)
        << c.base->GetFormType() << " " << c.radius << " " << c.flags;
  }
}

TEST_F(Reference3DFinishTest, TheFadeFlagFollowsTheBasesFadeTestOrARootControllerFlag) {
  // m_fading has the same form type as m_plain, so this flag is all that sets the two bases apart.
  m_fading.SetFlags(m_fading.GetFlags() | 0x100u);
  QRNObjectREFR* fading = Place(&m_fading);
  fading->Load3D();
  EXPECT_NE(FadeFlags(fading), 0);
  QRNObjectREFR* plain = Place(&m_plain);
  plain->Load3D();
  EXPECT_EQ(FadeFlags(plain), 0);
  NiPointer<QXFadeNode> animated = new QXFadeNode();
  // The base is the plain one here, so the fade flag can only come from the 0x100 in the root
  // controller's flag word.
  animated->PrependController(new FlagController(0x100));
  QRNObjectREFR* controlled = Place(&m_plain, {0.0f, 0.0f, 0.0f}, animated);
  controlled->Load3D();
  EXPECT_NE(FadeFlags(controlled), 0);
  NiPointer<QXFadeNode> other = new QXFadeNode();
  // The counter-case: a controller on the root is not enough when its flag word lacks 0x100.
  other->PrependController(new FlagController(0x8));
  QRNObjectREFR* uncontrolled = Place(&m_plain, {0.0f, 0.0f, 0.0f}, other);
  uncontrolled->Load3D();
  EXPECT_EQ(FadeFlags(uncontrolled), 0);
}

TEST_F(Reference3DFinishTest, AFlaggedReferenceSettlesOntoTheFloorBelowWhenItsModelLoads) {
  phxWorld* world = m_loaded->cell.GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  NiPointer<phxBoxShape> floorShape = new phxBoxShape({20.0f, 20.0f, 1.0f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo floorInfo;
  floorInfo.m_shape = floorShape->GetShape();
  // The box is 1 physics unit high on each side of its centre, so a centre 1 unit below zero puts
  // the floor's top at z = 0.
  floorInfo.m_position = world->ToWorldPosition(NiPoint3(0.0f, 0.0f, -PhysicsGlue::ToWorld(1.0f)));
  NiPointer<phxRigidBody> floor = new phxRigidBody(floorInfo);
  world->GetWorld()->addEntity(floor->GetBody());
  // A settled crate rests with its lower face at z = 0, so its centre stands at its half height of
  // 0.5 physics units, converted to world units.
  const float half = PhysicsGlue::ToWorld(0.5f);
  // The flagged crate goes first, while only the floor has been put below it. The second run shows
  // that a crate without the flag stays at 300.
  for (const bool flagged : {true, false}) {
    NiPointer<QXFadeNode> model = new QXFadeNode();
    NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo info;
    info.m_shape = shape->GetShape();
    model->SetCollisionObject(new phxCollisionObject(new phxRigidBody(info)));
    QRNObjectREFR* crate = Place(&m_plain, {0.0f, 0.0f, 300.0f}, model);
    // Set before Load3D, since settling is part of the load.
    if (flagged) crate->SetFlags(crate->GetFlags() | 0x100000u);
    crate->Load3D();
    EXPECT_NEAR(crate->GetPosition().z, flagged ? half : 300.0f, 0.5f) << flagged;
    // Settling has to move the node as well as the reference's stored position, or the crate would
    // be drawn away from where it is recorded.
    EXPECT_NEAR(crate->Get3D()->GetTranslate().z, flagged ? half : 300.0f, 0.5f) << flagged;
  }
  // The floor was added straight to the Havok world and belongs to no reference, so the test takes
  // it out itself.
  world->GetWorld()->removeEntity(floor->GetBody());
}

TEST_F(Reference3DFinishTest, ARoomMarkersRoomLeavesThePortalGraphWhenIts3DIsReleased) {
  // The graph is made before the marker is placed, so it is there when the cell takes the marker
  // in.
  QXPortalGraph* graph = m_loaded->cell.CreatePortalGraph();
  ASSERT_NE(graph, nullptr);
  QRNObjectREFR* marker = Place(QRNBuiltInForms::Get(BuiltInForm::RoomMarker));
  // The cell gave the marker its room in the graph.
  NiPointer<QXMultiBoundRoom> room = marker->GetExtraDataList().GetRoom();
  ASSERT_NE(room, nullptr);
  // Counted after placing, so the test holds however many other rooms the graph has.
  const uint32_t rooms = graph->GetRoomCount();
  ASSERT_GE(rooms, 1u);
  marker->Set3D(nullptr, false);
  EXPECT_EQ(graph->GetRoomCount(), rooms - 1);
  // A lower count alone could mean that another room was dropped. The test's own pointer keeps the
  // room alive, so the comparison is with a live object.
  for (uint32_t i = 0; i < graph->GetRoomCount(); ++i) EXPECT_NE(graph->GetRoom(i), room);
}
