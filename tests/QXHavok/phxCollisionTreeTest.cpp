// The collision-tree operations: adding a tree puts all its objects in one
// collision group (the first object's, else a new one from the filter's
// counter), trees need the physics flag unless forced, and the table's
// other operations (motion types, fixed to keyframed, active counts,
// layers, moves, flags, detaching, debug display, collision enabling) each
// act on every object of the walk; a moving body's collision is carried to
// another node at an offset, with its constraints; the world's display switch
// acts on the tree it is given (never on ground bodies); linked objects are
// cleared over a tree.

#include "QXHavok/phxCollisionTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "QXHavok/phxBallAndSocketConstraint.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxRigidBodyT.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/QXXFlags.h"

namespace {

NiPointer<phxCollisionObject> Box(hkpMotionType motion, uint32_t filterInfo, float x) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = motion;
  info.m_mass = motion == hkpMotionType::MOTION_FIXED ? 0.0f : 1.0f;
  info.m_collisionFilterInfo = filterInfo;
  info.m_position = {x, 0.0f, 0.0f, 0.0f};
  NiPointer<phxRigidBody> body = new phxRigidBody(info);
  body->SetShapeWrapper(shape);
  return new phxCollisionObject(body);
}

// A root with a body and two children with bodies (the second child's under a node of its own).
struct Tree {
  NiPointer<NiNode> root = new NiNode();
  NiPointer<phxCollisionObject> objects[3];
  explicit Tree(uint32_t firstInfo, hkpMotionType motion = hkpMotionType::MOTION_DYNAMIC) {
    NiPointer<NiNode> a = new NiNode(), b = new NiNode(), c = new NiNode();
    root->AttachChild(a);
    a->AttachChild(b);
    root->AttachChild(c);
    objects[0] = Box(motion, firstInfo, 0.0f);
    objects[1] = Box(motion, 1, 2.0f);
    objects[2] = Box(hkpMotionType::MOTION_FIXED, 1, 4.0f);
    root->SetCollisionObject(objects[0]);
    b->SetCollisionObject(objects[1]);
    c->SetCollisionObject(objects[2]);
    root->Update(0.0f);
  }
  void MarkPhysics() {
    NiPointer<QXXFlags> flags = new QXXFlags();
    flags->SetFlags(QXXFlags::HAVOK);
    root->AddExtraData(flags);
  }
  uint32_t InfoOf(int i) const { return objects[i]->GetRigidBody()->GetBody()->getCollisionFilterInfo(); }
};

class phxCollisionTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    hkpWorldCinfo info;
    info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
    m_world = new phxWorld(info);
  }
  void TearDown() override {
    phxCollisionTree::ResetOperations();
    phxCollisionTree::SetKeyframeNewTrees(false);
  }
  phxWorldPtr m_world;
};

}  // namespace

TEST_F(phxCollisionTreeTest, AnAddedTreeSharesOneCollisionGroupTheFirstObjectsOrANewOne) {
  ASSERT_NE(phxCollisionFilter::Get(), nullptr);
  // No group on the first object: a new one from the counter, for all three.
  Tree fresh(4);
  ASSERT_TRUE(m_world->AddCollisionTree(fresh.root, true, false, 0, true));
  const uint32_t group = phxCollisionFilter::GroupOf(fresh.InfoOf(0));
  EXPECT_GE(group, 10u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(phxCollisionFilter::GroupOf(fresh.InfoOf(i)), group) << i;
    EXPECT_TRUE(m_world->ContainsObject(fresh.objects[i])) << i;
  }
  EXPECT_EQ(phxCollisionFilter::LayerOf(fresh.InfoOf(0)), 4u);  // layers stay
  // The first object already in group 7: every object joins it.
  Tree seven(7u << 16 | 4);
  ASSERT_TRUE(m_world->AddCollisionTree(seven.root, true, true, 0, true));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(phxCollisionFilter::GroupOf(seven.InfoOf(i)), 7u) << i;
  // Keyframed marks the first object only.
  EXPECT_NE(seven.objects[0]->GetFlags() & phxCollisionObject::kNotifyFlag, 0);
  EXPECT_EQ(seven.objects[1]->GetFlags() & phxCollisionObject::kNotifyFlag, 0);
  // Without the physics flag a tree is refused unless forced; with it, it is taken.
  Tree plain(4);
  EXPECT_FALSE(m_world->AddCollisionTree(plain.root, true, false, 0, false));
  EXPECT_FALSE(m_world->ContainsObject(plain.objects[0]));
  NiPointer<QXXFlags> flags = new QXXFlags();
  flags->SetFlags(QXXFlags::HAVOK);
  plain.root->AddExtraData(flags);
  EXPECT_TRUE(m_world->AddCollisionTree(plain.root, false, false, 0, false));
  EXPECT_TRUE(m_world->ContainsObject(plain.objects[0]));
  EXPECT_FALSE(m_world->ContainsObject(plain.objects[1]));  // not recursed
  EXPECT_FALSE(m_world->AddCollisionTree(nullptr, true, false, 0, true));
  for (Tree* tree : {&fresh, &seven, &plain})
    for (auto& object : tree->objects) m_world->RemoveObject(object);
}

TEST_F(phxCollisionTreeTest, TheTablesOperationsActOnEveryObjectOfTheWalk) {
  Tree tree(4);
  // 5: motion types; 18 skips the fixed body.
  EXPECT_TRUE(phxWorld::SetCollisionTreeMotionType(tree.root, hkpMotionType::MOTION_KEYFRAMED, true, true, false));
  EXPECT_EQ(tree.objects[2]->GetRigidBody()->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  phxCollisionTreeParams moving;
  moving.m_operation = phxCollisionTree::kSetMovingMotionType;
  moving.m_first = uintptr_t(hkpMotionType::MOTION_DYNAMIC);
  tree.objects[2]->GetRigidBody()->SetMotionType(hkpMotionType::MOTION_FIXED);
  phxWorld::ApplyCollisionOperation(tree.root, moving);
  EXPECT_EQ(tree.objects[0]->GetRigidBody()->GetMotionType(), hkpMotionType::MOTION_DYNAMIC);
  EXPECT_EQ(tree.objects[2]->GetRigidBody()->GetMotionType(), hkpMotionType::MOTION_FIXED);
  // 10: the fixed body becomes keyframed, the others stay; a new tree does it first while the flag is set.
  phxCollisionTreeParams keyframe;
  keyframe.m_operation = phxCollisionTree::kKeyframeFixed;
  phxWorld::ApplyCollisionOperation(tree.root, keyframe);
  EXPECT_EQ(tree.objects[2]->GetRigidBody()->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  EXPECT_EQ(tree.objects[0]->GetRigidBody()->GetMotionType(), hkpMotionType::MOTION_DYNAMIC);
  Tree later(4);
  phxCollisionTree::SetKeyframeNewTrees(true);
  ASSERT_TRUE(m_world->AddCollisionTree(later.root, true, false, 0, true));
  EXPECT_EQ(later.objects[2]->GetRigidBody()->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  // 8: the first body with a kit body counts when active and stops the descent.
  phxCollisionTreeParams count;
  count.m_operation = phxCollisionTree::kCountActive;
  phxWorld::ApplyCollisionOperation(later.root, count);
  EXPECT_EQ(count.m_first, 1u);
  EXPECT_FALSE(count.m_recurse);
  // 9: layer 4 becomes 6 only where the layer is 4.
  phxCollisionTreeParams layer;
  layer.m_operation = phxCollisionTree::kSetLayer;
  layer.m_first = 4;
  layer.m_second = 6;
  phxWorld::ApplyCollisionOperation(tree.root, layer);
  EXPECT_EQ(phxCollisionFilter::LayerOf(tree.InfoOf(0)), 6u);
  EXPECT_EQ(phxCollisionFilter::LayerOf(tree.InfoOf(1)), 1u);
  // 11: every body moves by the vector.
  const hkVector4 shift{0.0f, 0.0f, 3.0f, 0.0f};
  phxCollisionTreeParams move;
  move.m_operation = phxCollisionTree::kMove;
  move.m_first = reinterpret_cast<uintptr_t>(&shift);
  phxWorld::ApplyCollisionOperation(tree.root, move);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(tree.objects[i]->GetRigidBody()->GetPosition().z, 3.0f) << i;
  // 3: the active flag.
  EXPECT_TRUE(phxWorld::SetCollisionTreeActive(tree.root, false, true, true));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tree.objects[i]->GetFlags() & phxCollisionObject::kActiveFlag, 0) << i;
  // 16: friction from the argument's float bits.
  phxCollisionTreeParams friction;
  friction.m_operation = phxCollisionTree::kSetFriction;
  friction.m_first = std::bit_cast<uint32_t>(0.25f);
  phxWorld::ApplyCollisionOperation(tree.root, friction);
  EXPECT_FLOAT_EQ(tree.objects[1]->GetRigidBody()->GetBody()->getFriction(), 0.25f);
  // An unset entry does nothing; a replaced one runs instead.
  phxCollisionTreeParams blend;
  blend.m_operation = phxCollisionTree::kSetBlending;
  phxWorld::ApplyCollisionOperation(tree.root, blend);
  EXPECT_EQ(blend.m_count, 0u);
  phxCollisionTree::SetOperation(phxCollisionTree::kSetBlending,
                                 [](phxCollisionObject*, phxCollisionTreeParams& params) { ++params.m_count; });
  phxWorld::ApplyCollisionOperation(tree.root, blend);
  EXPECT_EQ(blend.m_count, 3u);
  // 4: detached, the nodes hold no collision.
  EXPECT_TRUE(phxWorld::DetachCollisionTree(tree.root, true, true));
  EXPECT_EQ(tree.root->GetCollisionObject(), nullptr);
  EXPECT_EQ(tree.objects[1]->GetSceneObject(), nullptr);
  for (auto& object : later.objects) m_world->RemoveObject(object);
}

TEST_F(phxCollisionTreeTest, TheDebugDisplayAndCollisionEnablingOperationsActOnEveryObject) {
  Tree tree(4);
  // 6: every object gets its display node, then hides it.
  phxCollisionTreeParams display;
  display.m_operation = phxCollisionTree::kSetDebugDisplay;
  display.m_first = 1;
  phxWorld::ApplyCollisionOperation(tree.root, display);
  for (int i = 0; i < 3; ++i) {
    NiNode* node = phxWorld::FindDebugDisplayNode(tree.objects[i]);
    ASSERT_NE(node, nullptr) << i;
    EXPECT_FALSE(node->GetAppCulled()) << i;
  }
  display.m_first = 0;
  phxWorld::ApplyCollisionOperation(tree.root, display);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(phxWorld::FindDebugDisplayNode(tree.objects[i])->GetAppCulled()) << i;
  // 14: off sets the no-collision bit, on clears it, the layer stays.
  phxCollisionTreeParams enable;
  enable.m_operation = phxCollisionTree::kSetCollisionEnabled;
  phxWorld::ApplyCollisionOperation(tree.root, enable);
  for (int i = 0; i < 3; ++i) EXPECT_NE(tree.InfoOf(i) & phxWorldObject::kNoCollisionBit, 0u) << i;
  EXPECT_EQ(phxCollisionFilter::LayerOf(tree.InfoOf(0)), 4u);
  enable.m_first = 1;
  phxWorld::ApplyCollisionOperation(tree.root, enable);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tree.InfoOf(i) & phxWorldObject::kNoCollisionBit, 0u) << i;
}

TEST_F(phxCollisionTreeTest, AMovingBodysCollisionIsCarriedToTheTargetAtAnOffsetWithItsConstraints) {
  // Target: the root, turned a quarter about z at (70, 0, 0); source: its child b at local (0, 140, 0).
  Tree tree(4);
  tree.MarkPhysics();
  NiMatrix3 turn;
  turn.SetEntry(0, 0, 0.0f), turn.SetEntry(0, 1, -1.0f), turn.SetEntry(1, 0, 1.0f), turn.SetEntry(1, 1, 0.0f);
  tree.root->SetRotate(turn);
  tree.root->SetTranslate(NiPoint3(70.0f, 0.0f, 0.0f));
  NiNode* a = tree.root->GetAt(0)->IsNode();
  NiNode* source = a->GetAt(0)->IsNode();
  source->SetTranslate(NiPoint3(0.0f, 140.0f, 0.0f));
  tree.root->SetCollisionObject(nullptr);
  tree.root->Update(0.0f);
  ASSERT_TRUE(m_world->AddCollisionTree(tree.root, true, false, 0, true));
  phxCollisionObject* carried = tree.objects[1];
  phxRigidBody* before = carried->GetRigidBody();
  // A joint linked to the carried body, to the fixed body of c.
  NiPointer<phxBallAndSocketConstraint> joint = new phxBallAndSocketConstraint();
  bool built = false;
  phxConstraintCinfo* info = joint->GetConstraintCinfo(built);
  info->EnsureData();
  info->m_entityA = before->GetBody();
  info->m_entityB = tree.objects[2]->GetRigidBody()->GetBody();
  joint->CreateHavokObject(info);
  before->AddLinked(joint);
  m_world->RemoveObject(carried);
  m_world->AddObject(carried);
  ASSERT_NE(joint->GetConstraintInstance()->getOwner(), nullptr);
  const hkVector4 kitBefore = before->GetBody()->getPosition();

  EXPECT_TRUE(m_world->MoveCollisionToTarget(source, tree.root));
  EXPECT_TRUE(m_world->WasCollisionAdded());
  EXPECT_EQ(source->GetCollisionObject(), nullptr);
  ASSERT_EQ(tree.root->GetCollisionObject(), carried);
  EXPECT_EQ(carried->GetSceneObject(), static_cast<NiAVObject*>(tree.root));
  auto* offset = NiDynamicCast<phxRigidBodyT>(carried->GetRigidBody());
  ASSERT_NE(offset, nullptr);
  EXPECT_TRUE(m_world->ContainsObject(carried));
  // The kit body stays where it was; its owner's frame is the target's.
  const hkVector4 kitAfter = offset->GetBody()->getPosition();
  EXPECT_NEAR(kitAfter.x, kitBefore.x, 1e-4f);
  EXPECT_NEAR(kitAfter.y, kitBefore.y, 1e-4f);
  const hkTransform owner = offset->GetTransform();
  EXPECT_NEAR(owner.m_translation.x, 70.0f / 69.99125f, 1e-4f);
  EXPECT_NEAR(owner.m_translation.y, 0.0f, 1e-4f);
  const hkTransform target = m_world->ToPhysicsTransform(tree.root->GetWorldTransform());
  EXPECT_NEAR(owner.m_rotation.m_col0.x, target.m_rotation.m_col0.x, 1e-4f);
  EXPECT_NEAR(owner.m_rotation.m_col0.y, target.m_rotation.m_col0.y, 1e-4f);
  // The child's place, in the target's physics frame (whose turn is the scene's transposed).
  EXPECT_NEAR(offset->GetLocalTranslation().x, 0.0f, 1e-3f);
  EXPECT_NEAR(std::abs(offset->GetLocalTranslation().y), 140.0f / 69.99125f, 1e-3f);
  // The joint went with the body and still holds it.
  ASSERT_EQ(offset->GetLinkedCount(), 1u);
  EXPECT_EQ(offset->GetLinkedAt(0), static_cast<phxSerializable*>(joint));
  EXPECT_NE(joint->GetConstraintInstance()->getOwner(), nullptr);
  EXPECT_EQ(reinterpret_cast<phxRigidBody*>(offset->GetBody()->m_userData), offset);
  // Once stepped, the target's node follows the body by the offset.
  offset->GetBody()->setLinearVelocity({0.0f, 0.0f, 1.0f, 0.0f});
  m_world->GetWorld()->removeConstraint(joint->GetConstraintInstance());
  for (int step = 0; step < 60; ++step) m_world->Step(1.0f / 60.0f);
  EXPECT_NEAR(tree.root->GetWorldTranslate().z, 69.99125f, 2.0f);
  EXPECT_NEAR(tree.root->GetWorldTranslate().x, 70.0f, 0.5f);
  for (auto& object : tree.objects) m_world->RemoveObject(object);
}

TEST_F(phxCollisionTreeTest, AFixedBodyIsNotCarriedButTheTargetsTreeIsStillKeyframedAndAdded) {
  Tree tree(4, hkpMotionType::MOTION_FIXED);
  tree.MarkPhysics();
  phxCollisionTree::SetKeyframeNewTrees(true);
  NiAVObject* source = tree.root->GetAt(0)->IsNode()->GetAt(0);
  EXPECT_FALSE(m_world->MoveCollisionToTarget(source, tree.root));
  EXPECT_EQ(source->GetCollisionObject(), tree.objects[1]);
  EXPECT_EQ(tree.objects[1]->GetRigidBody()->GetRTTI(), &phxRigidBody::ms_RTTI);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tree.objects[i]->GetRigidBody()->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED) << i;
    EXPECT_TRUE(m_world->ContainsObject(tree.objects[i])) << i;
  }
  // Without the target's physics flag, or without a node, nothing happens.
  Tree plain(4);
  EXPECT_FALSE(m_world->MoveCollisionToTarget(plain.root->GetAt(0), plain.root));
  EXPECT_FALSE(m_world->ContainsObject(plain.objects[0]));
  EXPECT_FALSE(m_world->MoveCollisionToTarget(nullptr, tree.root));
  for (auto& object : tree.objects) m_world->RemoveObject(object);
}

TEST_F(phxCollisionTreeTest, TheWorldsDisplaySwitchShowsOnlyTheGivenTreeAndNeverTheGround) {
  // Tree a holds a ground body (layer 17) at its root; tree b is left out of the call.
  Tree a(17), b(4);
  ASSERT_TRUE(m_world->AddCollisionTree(a.root, true, false, 0, true));
  ASSERT_TRUE(m_world->AddCollisionTree(b.root, true, false, 0, true));
  m_world->SetDebugDisplay(a.root, true);
  EXPECT_TRUE(m_world->IsDebugDisplayOn());
  EXPECT_EQ(phxWorld::FindDebugDisplayNode(a.objects[0]), nullptr);
  for (int i = 1; i < 3; ++i) {
    ASSERT_NE(phxWorld::FindDebugDisplayNode(a.objects[i]), nullptr) << i;
    EXPECT_FALSE(phxWorld::FindDebugDisplayNode(a.objects[i])->GetAppCulled()) << i;
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(phxWorld::FindDebugDisplayNode(b.objects[i]), nullptr) << i;
  // On twice builds one display node.
  m_world->SetDebugDisplay(a.root, true);
  NiNode* owner = a.root->GetAt(1)->IsNode();
  uint32_t displays = 0;
  for (uint32_t i = 0; i < owner->GetArrayCount(); ++i) {
    NiAVObject* child = owner->GetAt(i);
    const char* name = child != nullptr ? static_cast<const char*>(child->GetName()) : nullptr;
    if (name != nullptr && std::strcmp(name, phxWorld::kDebugDisplayNodeName) == 0) ++displays;
  }
  EXPECT_EQ(displays, 1u);
  // A tree added while the switch is on shows at once; off hides the given tree only.
  Tree c(4);
  ASSERT_TRUE(m_world->AddCollisionTree(c.root, true, false, 0, true));
  ASSERT_NE(phxWorld::FindDebugDisplayNode(c.objects[0]), nullptr);
  m_world->SetDebugDisplay(a.root, false);
  EXPECT_FALSE(m_world->IsDebugDisplayOn());
  for (int i = 1; i < 3; ++i) EXPECT_TRUE(phxWorld::FindDebugDisplayNode(a.objects[i])->GetAppCulled()) << i;
  EXPECT_FALSE(phxWorld::FindDebugDisplayNode(c.objects[0])->GetAppCulled());
  // Without a node every object of the world follows, the ground still without display.
  m_world->SetDebugDisplay(nullptr, true);
  EXPECT_TRUE(m_world->IsDebugDisplayOn());
  EXPECT_FALSE(phxWorld::FindDebugDisplayNode(a.objects[1])->GetAppCulled());
  EXPECT_NE(phxWorld::FindDebugDisplayNode(b.objects[0]), nullptr);
  EXPECT_EQ(phxWorld::FindDebugDisplayNode(a.objects[0]), nullptr);
}

TEST_F(phxCollisionTreeTest, TheBlendingOperationSwitchesBlendObjectsOnlyAndLinkedObjectsAreClearedOverATree) {
  Tree tree(4);
  // The second object becomes a blend object on its node, with the same body.
  NiAVObject* node = tree.objects[1]->GetSceneObject();
  NiPointer<phxRigidBody> body = tree.objects[1]->GetPhysicsObject();
  node->SetCollisionObject(nullptr);
  NiPointer<phxBlendCollisionObject> blend = new phxBlendCollisionObject(node);
  blend->SetPhysicsObject(body);
  const uint16_t plainFlags = tree.objects[0]->GetFlags();
  phxCollisionTreeParams params;
  params.m_operation = phxCollisionTree::kSetBlending;
  params.m_first = 1;
  phxWorld::ApplyCollisionOperation(tree.root, params);
  EXPECT_NE(blend->GetFlags() & phxBlendCollisionObject::kAlwaysBlendFlag, 0);
  EXPECT_EQ(tree.objects[0]->GetFlags(), plainFlags);
  params.m_first = 0;
  phxWorld::ApplyCollisionOperation(tree.root, params);
  EXPECT_EQ(blend->GetFlags() & phxBlendCollisionObject::kAlwaysBlendFlag, 0);

  // A joint between the first two bodies, linked to both: clearing the tree
  // takes it out of the world and empties both lists; the third body keeps its link.
  ASSERT_TRUE(m_world->AddCollisionTree(tree.root, true, false, 0, true));
  auto makeJoint = [](phxRigidBody* first, phxRigidBody* second) {
    NiPointer<phxBallAndSocketConstraint> joint = new phxBallAndSocketConstraint();
    bool built = false;
    phxConstraintCinfo* info = joint->GetConstraintCinfo(built);
    info->EnsureData();
    info->m_entityA = first->GetBody();
    info->m_entityB = second->GetBody();
    joint->CreateHavokObject(info);
    return joint;
  };
  phxRigidBody* first = tree.objects[0]->GetRigidBody();
  phxRigidBody* third = tree.objects[2]->GetRigidBody();
  NiPointer<phxBallAndSocketConstraint> joint = makeJoint(first, body);
  first->AddLinked(joint);
  body->AddLinked(joint);
  // Linked objects enter the world with their body.
  m_world->RemoveObject(tree.objects[0]);
  m_world->AddObject(tree.objects[0]);
  ASSERT_NE(joint->GetConstraintInstance()->getOwner(), nullptr);
  NiPointer<phxBallAndSocketConstraint> kept = makeJoint(third, first);
  third->AddLinked(kept);
  NiNode* a = tree.root->GetAt(0)->IsNode();
  phxRigidBody::ClearLinkedInTree(a);  // the subtree holding the blend object's node only
  EXPECT_EQ(body->GetLinkedCount(), 0u);
  EXPECT_EQ(first->GetLinkedCount(), 1u);
  phxRigidBody::ClearLinkedInTree(tree.root);
  EXPECT_EQ(first->GetLinkedCount(), 0u);
  EXPECT_EQ(third->GetLinkedCount(), 0u);
  EXPECT_EQ(joint->GetConstraintInstance()->getOwner(), nullptr);
  phxRigidBody::ClearLinkedInTree(nullptr);
}

TEST(phxCollisionTreeRefilter, ALayerOrGroupChangedByTheTreeTakesEffectOnABodyAlreadyInTheWorld) {
  phxWorld::InitPhysics();
  const phxCollisionFilter* filter = phxCollisionFilter::Get();
  ASSERT_NE(filter, nullptr);
  constexpr uint32_t kStatic = 1, kClutter = 4, kNonCollidable = 15;
  constexpr uint32_t kFloorGroup = 0x20, kCrateGroup = 0x21;
  const uint32_t floorInfo = kFloorGroup << 16 | kStatic;
  // The premise: clutter rests on static ground, a non-collidable layer or the ground's own group does not.
  ASSERT_TRUE(filter->IsCollisionEnabled(kCrateGroup << 16 | kClutter, floorInfo));
  ASSERT_FALSE(filter->IsCollisionEnabled(kCrateGroup << 16 | kNonCollidable, floorInfo));
  ASSERT_FALSE(filter->IsCollisionEnabled(kFloorGroup << 16 | kClutter, floorInfo));
  struct Case {
    const char* name;
    uint32_t operation;
    uintptr_t first;
    uintptr_t second;
  };
  const Case cases[] = {
      {"layer 9 to non-collidable", phxCollisionTree::kSetLayer, 0, kNonCollidable},
      {"group 7 to the floor's", phxCollisionTree::kSetGroup, kFloorGroup, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    phxWorldPtr world = new phxWorld(hkpWorldCinfo());
    NiPointer<phxBoxShape> slab = new phxBoxShape({20.0f, 20.0f, 0.5f, 0.0f}, 0.0f);
    NiPointer<phxRigidBody> floor = new phxRigidBody(
        PhysicsTest::BodyInfo(slab->GetShape(), hkpMotionType::MOTION_FIXED, {0.0f, 0.0f, -0.5f, 0.0f}, {}, floorInfo));
    NiPointer<NiNode> crateNode = new NiNode();
    crateNode->SetCollisionObject(new phxCollisionObject(PhysicsTest::UnitBox(
        hkpMotionType::MOTION_DYNAMIC, {0.0f, 0.0f, 0.6f, 0.0f}, {}, kCrateGroup << 16 | kClutter)));
    phxRigidBody* crate = static_cast<phxCollisionObject*>(crateNode->GetCollisionObject())->GetRigidBody();
    world->LockForWrite();
    world->GetWorld()->addEntity(floor->GetBody());
    world->GetWorld()->addEntity(crate->GetBody());
    world->UnlockWrite();
    PhysicsTest::RunFrames(world, 1.0f);
    EXPECT_NEAR(crate->GetBody()->getPosition().z, 0.5f, 0.05f);
    phxCollisionTreeParams params;
    params.m_operation = test.operation;
    params.m_first = test.first;
    params.m_second = test.second;
    phxWorld::ApplyCollisionOperation(crateNode, params);
    PhysicsTest::RunFrames(world, 1.0f);
    EXPECT_LT(crate->GetBody()->getPosition().z, -1.0f);
    world->LockForWrite();
    world->GetWorld()->removeEntity(crate->GetBody());
    world->GetWorld()->removeEntity(floor->GetBody());
    world->UnlockWrite();
  }
}
