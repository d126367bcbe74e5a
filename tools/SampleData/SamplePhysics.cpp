/*
 * Builds the collision objects and small node trees that the sample data's models carry. Most
 * shapes go through Made, which fills the wrapper's record before the Havok object is created from
 * it; BodyOn then puts the shape on a rigid body and returns the collision object holding it.
 * AttachRagdollBodies makes keyframed bodies of its own and then joins them, since a joint needs
 * bodies that already exist. SampleActionsModel places bodies on child nodes and links constraints
 * and actions to them. Shapes and body positions are in physics units and node translations in
 * world units, with 69.99125 world units to one physics unit.
 */
#include "tools/SampleData/SamplePhysics.h"

#include <iterator>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxAngularDashpotAction.h"
#include "QXHavok/phxBallSocketConstraintChain.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxDashpotAction.h"
#include "QXHavok/phxExtraData.h"
#include "QXHavok/phxLiquidAction.h"
#include "QXHavok/phxMotorAction.h"
#include "QXHavok/phxSpringAction.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxCompressedMeshShape.h"
#include "QXHavok/phxCompressedMeshShapeData.h"
#include "QXHavok/phxConvexTransformShape.h"
#include "QXHavok/phxConvexVerticesShape.h"
#include "QXHavok/phxCylinderShape.h"
#include "QXHavok/phxListShape.h"
#include "QXHavok/phxMoppBvTreeShape.h"
#include "QXHavok/phxPositionConstraintMotor.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/QXXFlags.h"
#include "QXShader/QXFadeNode.h"
#include "tools/Physics/CompressedMeshBuilder.h"

namespace SampleData {
namespace {

// About 0.514 physics units. The cube, the cylinders, the sword and the spacing of the action
// model are scaled from it.
constexpr float kHalf = kSamplePhysicsHalfSize;
// Layers of the bodies' filter words: static geometry and clutter.
constexpr uint32_t kStaticLayer = 1;
constexpr uint32_t kClutterLayer = 4;

// A wrapper made as a file's link makes it: its record filled, then its kit object.
template <class Wrapper, class Cinfo, class Fill>
NiPointer<Wrapper> Made(Fill fill, Wrapper* shape = new Wrapper()) {
  // Held from the start, so a wrapper passed in raw, or made by the default argument, has an owner
  // while its record is filled.
  NiPointer<Wrapper> held = shape;
  bool created = false;
  // The cast is unchecked: Cinfo has to be the record type that this wrapper's GetCinfo returns.
  auto* cinfo = static_cast<Cinfo*>(held->GetCinfo(created));
  fill(*cinfo);
  // Comes after fill because the Havok object is made from the record; a value written later would
  // miss this creation.
  held->CreateHavokObject(cinfo);
  return held;
}

// A collision object holding a body on shape: dynamic of the mass, or fixed when the mass is 0.
NiPointer<phxCollisionObject> BodyOn(phxShape* shape, float mass, uint32_t layer, const hkVector4& place = {}) {
  NiPointer<phxRigidBody> body = new phxRigidBody();
  // Set before the body is created below, so callers hand over a shape that is already built.
  body->SetShapeWrapper(shape);
  bool created = false;
  auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
  record->m_mass = mass;
  // The mass alone picks the motion: 10 gives a dynamic body, 0 a fixed one. The quality type
  // below is overwritten for a mass of exactly 0, and otherwise keeps the record's own value.
  record->m_motionType = static_cast<int8_t>(mass > 0.0f ? hkpMotionType::MOTION_DYNAMIC : hkpMotionType::MOTION_FIXED);
  record->m_filterInfo = layer;
  record->m_position[0] = place.x, record->m_position[1] = place.y, record->m_position[2] = place.z;
  if (mass == 0.0f) record->m_qualityType = 0;
  body->CreateHavokObject(record);
  NiPointer<phxCollisionObject> collision = new phxCollisionObject();
  collision->SetPhysicsObject(body);
  return collision;
}

// Bits 0, 1 and 2 of i pick the signs of x, y and z, so 0 to 7 give the cube's eight corners:
// Corner(5), binary 101, is (+kHalf, -kHalf, +kHalf). The face table in SampleRockCollision relies
// on this numbering.
hkVector4 Corner(int i) { return {i & 1 ? kHalf : -kHalf, i & 2 ? kHalf : -kHalf, i & 4 ? kHalf : -kHalf, 0.0f}; }

// A cylinder along x across the half size, of radius a third of it, turned
// by quarterTurns about z and raised by z (physics units).
NiPointer<phxShape> PlacedCylinder(int quarterTurns, float z) {
  NiPointer<phxCylinderShape> cylinder = Made<phxCylinderShape, phxCylinderShapeCinfo>([](phxCylinderShapeCinfo& c) {
    // Just the x of each end is written, so the axis runs from about -0.514 to 0.514, and the
    // radius comes to about 0.171.
    c.m_vertexA[0] = -kHalf;
    c.m_vertexB[0] = kHalf;
    c.m_cylinderRadius = kHalf / 3.0f;
  });
  auto* placed = new phxConvexTransformShape();
  // The child is attached before Made creates the transform's Havok object, which wraps the
  // cylinder's.
  placed->SetChild(cylinder);
  NiPointer<phxConvexTransformShape> made = Made<phxConvexTransformShape, phxConvexTransformShapeCinfo>(
      [&](phxConvexTransformShapeCinfo& c) {
        // A cylinder along x looks the same after a half turn, so the parity is enough: 0 and 2
        // leave the record's rotation alone, while 1 and 3 write the turn that takes (1, 0, 0) to
        // (0, 1, 0).
        if (quarterTurns % 2 != 0) {
          // Rows of the rotation (x, y, z, pad): x goes to y.
          const float turned[12] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
          std::copy(std::begin(turned), std::end(turned), c.m_rotation);
        }
        c.m_translation[2] = z;
        c.m_translation[3] = 1.0f;
      },
      placed);
  return NiPointer<phxShape>(static_cast<phxConvexTransformShape*>(made));
}

}  // namespace

NiPointer<phxCollisionObject> SampleCrateCollision() {
  NiPointer<phxConvexVerticesShape> hull =
      Made<phxConvexVerticesShape, phxConvexVerticesShapeCinfo>([](phxConvexVerticesShapeCinfo& c) {
        for (int i = 0; i < 8; ++i) c.m_vertices.push_back(Corner(i));
      });
  // The mass above 0 makes BodyOn choose dynamic motion, unlike the door below, which has the same
  // corners.
  return BodyOn(hull, 10.0f, kClutterLayer);
}

NiPointer<phxCollisionObject> SampleNavDoorCollision(uint32_t layer) {
  NiPointer<phxConvexVerticesShape> hull =
      Made<phxConvexVerticesShape, phxConvexVerticesShapeCinfo>([](phxConvexVerticesShapeCinfo& c) {
        for (int i = 0; i < 8; ++i) c.m_vertices.push_back(Corner(i));
      });
  // Mass 0 fixes the cube in place. The layer is the caller's whole filter word for the body, so
  // it decides what the door counts as.
  return BodyOn(hull, 0.0f, layer);
}

NiPointer<phxCollisionObject> SampleSwordCollision() {
  constexpr uint32_t kWeaponLayer = 5;
  NiPointer<phxConvexVerticesShape> hull =
      Made<phxConvexVerticesShape, phxConvexVerticesShapeCinfo>([](phxConvexVerticesShapeCinfo& c) {
        for (int i = 0; i < 8; ++i) {
          const hkVector4 corner = Corner(i);
          // The cube shrinks to half extents of about 0.032, 0.032 and 0.257: in world units, a
          // bar 4.5 by 4.5 across and 36 long. Dividing keeps each corner's sign, so the hull
          // stays centred on the origin.
          c.m_vertices.push_back({corner.x / 16.0f, corner.y / 16.0f, corner.z / 2.0f, 0.0f});
        }
      });
  return BodyOn(hull, 0.0f, kWeaponLayer);
}

NiPointer<phxCollisionObject> SampleCylindersCollision() {
  // The shift in z equals the cylinders' radius, so the two touch at z = 0: the lower spans about
  // -0.343 to 0 and the upper 0 to 0.343. The upper's one quarter turn lays it along y, across the
  // lower one.
  NiPointer<phxShape> lower = PlacedCylinder(0, -kHalf / 3.0f);
  NiPointer<phxShape> upper = PlacedCylinder(1, kHalf / 3.0f);
  NiPointer<phxListShape> list = Made<phxListShape, phxListShapeCinfo>([&](phxListShapeCinfo& c) {
    c.m_children.push_back(lower);
    c.m_children.push_back(upper);
  });
  return BodyOn(list, 0.0f, kStaticLayer);
}

NiPointer<phxCollisionObject> SampleRockCollision() {
  CompressedMeshInput input;
  for (int i = 0; i < 8; ++i) input.m_vertices.push_back(Corner(i));
  // The six faces wound outwards, two triangles each.
  const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  // Each quad is split along the diagonal from its first to its third corner, which keeps the
  // winding: {0, 2, 3, 1} gives 0, 2, 3 and 0, 3, 1, both facing -z. A face listed the other way
  // round would turn its triangles inwards.
  for (const auto& face : faces) {
    input.m_triangles.push_back({{face[0], face[1], face[2]}, 0, false});
    input.m_triangles.push_back({{face[0], face[2], face[3]}, 0, false});
  }
  // The mesh carries the static layer in its own material entry, besides the one BodyOn writes
  // into the body's filter.
  input.m_meshMaterials = {{kStaticLayer, 0}};
  NiPointer<phxCompressedMeshShapeData> data = CompressedMeshBuilder::Build(input);
  NiPointer<phxCompressedMeshShape> mesh =
      Made<phxCompressedMeshShape, phxCompressedMeshShapeCinfo>([&](phxCompressedMeshShapeCinfo& c) { c.m_data = data; });
  // The tree's record needs nothing filled in, so it is created directly instead of through Made.
  // The child goes in first because the tree is built over that mesh.
  auto* tree = new phxMoppBvTreeShape();
  tree->SetChild(mesh);
  bool created = false;
  tree->CreateHavokObject(tree->GetCinfo(created));
  return BodyOn(tree, 0.0f, kStaticLayer);
}

NiPointer<phxCollisionObject> SampleBoxCollision(const hkVector4& halfExtents) {
  NiPointer<phxBoxShape> box = Made<phxBoxShape, phxBoxShapeCinfo>([&](phxBoxShapeCinfo& c) {
    c.m_halfExtents[0] = halfExtents.x, c.m_halfExtents[1] = halfExtents.y, c.m_halfExtents[2] = halfExtents.z;
  });
  return BodyOn(box, 0.0f, kStaticLayer);
}

// Differs from SampleBoxCollision in the layer alone, which sits in the body's filter word and not
// in the shape.
NiPointer<phxCollisionObject> SampleTreeCollision(const hkVector4& halfExtents) {
  constexpr uint32_t kTreesLayer = 9;
  NiPointer<phxBoxShape> box = Made<phxBoxShape, phxBoxShapeCinfo>([&](phxBoxShapeCinfo& c) {
    c.m_halfExtents[0] = halfExtents.x, c.m_halfExtents[1] = halfExtents.y, c.m_halfExtents[2] = halfExtents.z;
  });
  return BodyOn(box, 0.0f, kTreesLayer);
}

NiPointer<phxCollisionObject> SampleFloatingBoxCollision(float halfSize, uint32_t material) {
  // World to physics units: a halfSize of 35 becomes about 0.5.
  const float half = halfSize / 69.99125f;
  NiPointer<phxBoxShape> box = Made<phxBoxShape, phxBoxShapeCinfo>([&](phxBoxShapeCinfo& c) {
    c.m_material = material;
    c.m_halfExtents[0] = half, c.m_halfExtents[1] = half, c.m_halfExtents[2] = half;
  });
  return BodyOn(box, 10.0f, kClutterLayer);
}

NiPointer<phxCollisionObject> SampleGroundCollision(const std::vector<hkVector4>& corners) {
  NiPointer<phxConvexVerticesShape> hull =
      Made<phxConvexVerticesShape, phxConvexVerticesShapeCinfo>([&](phxConvexVerticesShapeCinfo& c) {
        c.m_vertices = corners;
        c.m_radius = 0.0f;  // the hull is the slab itself, with no margin over it
      });
  return BodyOn(hull, 0.0f, kStaticLayer);
}

// Works in two passes: the first stands a body at each bone, the second joins the bodies. The two
// lists run in parallel, so parents needs an entry for each bone. Places are summed from
// translations alone; a bone's rotation or scale is not taken into account.
void AttachRagdollBodies(const std::vector<NiNode*>& bones, const std::vector<int>& parents, float halfSize) {
  std::vector<NiPoint3> places;
  std::vector<NiPointer<phxRigidBody>> bodies;
  for (size_t i = 0; i < bones.size(); ++i) {
    const int parent = parents[i];
    // Reads the parent's finished place, which is why a parent has to precede its children. In the
    // sample ragdoll the pelvis is at z 70, the spine at 70 + 20 = 90 and the head at 90 + 20 =
    // 110.
    const NiPoint3 place = (parent < 0 ? NiPoint3(0, 0, 0) : places[size_t(parent)]) + bones[i]->GetTranslate();
    places.push_back(place);
    NiPointer<phxBoxShape> shape = new phxBoxShape({halfSize, halfSize, halfSize, 0.0f}, 0.0f);
    NiPointer<phxRigidBody> body = new phxRigidBody();
    body->SetShapeWrapper(shape);
    bool created = false;
    auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
    record->m_mass = 2.0f;
    // A keyframed body moves as it is told and does not fall, even though it has a mass.
    record->m_motionType = static_cast<int8_t>(hkpMotionType::MOTION_KEYFRAMED);
    record->m_filterInfo = 8;  // the biped layer
    record->m_position[0] = place.x / 69.99125f;
    record->m_position[1] = place.y / 69.99125f;
    record->m_position[2] = place.z / 69.99125f;
    body->CreateHavokObject(record);
    auto* collision = new phxBlendCollisionObject();
    collision->SetPhysicsObject(body);
    bones[i]->SetCollisionObject(collision);
    bodies.push_back(body);
  }
  for (size_t i = 0; i < bones.size(); ++i) {
    // A top bone has no parent body to hang from, so it gets no joint.
    if (parents[i] < 0) continue;
    const size_t parent = size_t(parents[i]);
    NiPointer<phxRagdollConstraint> joint = new phxRagdollConstraint();
    bool built = false;
    phxConstraintCinfo* info = joint->GetConstraintCinfo(built);
    // Has to run before GetData, whose result is written through below.
    info->EnsureData();
    auto* data = static_cast<hkpRagdollConstraintData*>(info->GetData());
    // The joint stands where the child bone turns, at its origin.
    const NiPoint3 pivot = (places[i] - places[parent]) * (1.0f / 69.99125f);
    // The bodies are created unrotated, so the difference of their places is already in the parent
    // body's frame. For the sample's upper arm, 15 along x and 10 up give about (0.214, 0, 0.143).
    data->m_transforms.m_transformB.m_translation = {pivot.x, pivot.y, pivot.z, 0.0f};
    // One motor serves twist, plane and cone. The creating reference is dropped after the three
    // setters; dropped before them, it would destroy the motor while the data still needs it.
    auto* motor = new phxPositionConstraintMotor();
    data->setTwistMotor(motor);
    data->setPlaneMotor(motor);
    data->setConeMotor(motor);
    motor->removeReference();
    // A is the child and B the parent, to match the pivot written into transform B; swapped, the
    // pivot would be read in the child's frame.
    info->m_entityA = bodies[i]->GetBody();
    info->m_entityB = bodies[parent]->GetBody();
    joint->CreateHavokObject(info);
    bodies[i]->AddLinked(joint);
  }
}

namespace {

// The sample ragdoll's bones and bodies under root.
void AttachSampleRagdollBones(NiNode* root) {
  struct Bone {
    const char* m_name;
    int m_parent;  // index into the bones, -1 for the node above the pelvis
    NiPoint3 m_local;
  };
  // Translations are relative to the parent bone, and parent indices point at earlier entries. The
  // arm's parent 0 is the pelvis, so it stands at (15, 0, 80) under root.
  const Bone bones[] = {{"Bip01 Pelvis", -1, NiPoint3(0, 0, 70)},
                        {"Bip01 Spine", 0, NiPoint3(0, 0, 20)},
                        {"Bip01 Head", 1, NiPoint3(0, 0, 20)},
                        {"Bip01 R UpperArm", 0, NiPoint3(15, 0, 10)}};
  auto* bip = new NiNode();
  bip->SetName("Bip01");
  root->AttachChild(bip);
  std::vector<NiNode*> nodes;
  std::vector<int> parents;
  for (const Bone& bone : bones) {
    auto* node = new NiNode();
    node->SetName(bone.m_name);
    node->SetTranslate(bone.m_local);
    (bone.m_parent < 0 ? bip : nodes[size_t(bone.m_parent)])->AttachChild(node);
    nodes.push_back(node);
    parents.push_back(bone.m_parent);
  }
  // A half edge of 0.06 physics units is about 4.2 world units. "Bip01" is not in the lists, so it
  // gets no body and the pelvis no joint.
  AttachRagdollBodies(nodes, parents, 0.06f);
}

}  // namespace

NiPointer<NiNode> SampleRagdollSkeleton() {
  NiPointer<NiNode> root = new NiNode();
  root->SetName("SampleRagdoll");
  AttachSampleRagdollBones(root);
  root->Update(0.0f);
  return root;
}

NiPointer<NiNode> SamplePosedRagdollModel() {
  NiPointer<NiNode> root = new QXFadeNode();
  root->SetName("SamplePosedRagdoll");
  AttachSampleRagdollBones(root);
  root->Update(0.0f);
  return root;
}

namespace {

// A small box body (half edge kSampleActionBodyHalfSize) on its own child node at place (physics units).
phxRigidBody* SampleActionBody(NiNode* root, const char* name, const hkVector4& place, float mass) {
  const float half = kSampleActionBodyHalfSize / 69.99125f;
  NiPointer<phxBoxShape> box = new phxBoxShape({half, half, half, 0.0f}, 0.0f);
  // The same place goes to the body here and, in world units, to the node below, so the two start
  // out together. The anchor's height of 4 steps is about 2.057 physics units, or 144 world units.
  NiPointer<phxCollisionObject> collision = BodyOn(box, mass, mass > 0.0f ? kClutterLayer : kStaticLayer, place);
  phxRigidBody* body = collision->GetPhysicsObject();
  NiPointer<NiNode> node = new NiNode();
  node->SetName(name);
  NiPoint3 at;
  ConvertPhysicsToWorldUnits(at, place);
  node->SetTranslate(at);
  node->SetCollisionObject(collision);
  root->AttachChild(node);
  // Not an owning pointer: the node holds the collision object and root holds the node, so it
  // stays good while they do.
  return body;
}

template <class Action, class Cinfo, class Fill>
NiPointer<Action> SampleAction(Fill fill) {
  // The fills below call GetBody, so the bodies an action works on have to be created before it.
  return Made<Action, Cinfo>(fill);
}

}  // namespace

NiPointer<NiNode> SampleActionsModel() {
  // A fade node, so a placed reference is picked through it; flagged as a
  // model of many moving bodies, so the whole tree joins a cell's world, and
  // holding a fixed body that neither collides nor shows, so the reference
  // has a body at its root.
  NiPointer<NiNode> root = new QXFadeNode();
  root->SetName("SamplePhysicsActions");
  auto* flags = new QXXFlags();
  flags->SetFlags(QXXFlags::HAVOK | QXXFlags::COMPLEX | QXXFlags::DYNAMIC);
  root->AddExtraData(flags);
  // A step is 36 world units, five times the bodies' half edge, so boxes one step apart have a gap
  // of 21.6 between them.
  const float step = kHalf;
  NiPointer<phxBoxShape> holder = new phxBoxShape({step / 10.0f, step / 10.0f, step / 10.0f, 0.0f}, 0.0f);
  root->SetCollisionObject(BodyOn(holder, 0.0f, phxWorld::kNoDisplayLayer | phxWorldObject::kNoCollisionBit));
  // The order of these calls sets the root's child order given in the header; a body added in
  // between would shift those after it.
  phxRigidBody* anchor = SampleActionBody(root, "Anchor", {0, 0, 4 * step, 0}, 0.0f);
  phxRigidBody* link = SampleActionBody(root, "Link", {0, 0, 3 * step, 0}, 2.0f);
  phxRigidBody* lamp = SampleActionBody(root, "Lamp", {0, 0, 2 * step, 0}, 4.0f);
  phxRigidBody* fan = SampleActionBody(root, "Fan", {3 * step, 0, step, 0}, 3.0f);
  phxRigidBody* springA = SampleActionBody(root, "SpringA", {-3 * step, 0, step, 0}, 2.0f);
  // Two steps from SpringA, while the spring below rests at one, so the pair starts out stretched
  // and is pulled together.
  phxRigidBody* springB = SampleActionBody(root, "SpringB", {-3 * step, 2 * step, step, 0}, 2.0f);
  phxRigidBody* liquid1 = SampleActionBody(root, "Liquid1", {0, -3 * step, step, 0}, 1.0f);
  phxRigidBody* liquid2 = SampleActionBody(root, "Liquid2", {0.5f * step, -3 * step, step, 0}, 1.0f);

  // The lamp hangs from the anchor on two ball-socket links a step long.
  NiPointer<phxBallSocketConstraintChain> chain = new phxBallSocketConstraintChain();
  bool built = false;
  auto* chainInfo = static_cast<phxBallSocketConstraintChainCinfo*>(chain->GetConstraintCinfo(built));
  chainInfo->EnsureData();
  // Each link pins the point half a step under one body's centre to the point half a step over the
  // next one's. With the bodies at 4, 3 and 2 steps, the pins meet at 3.5 and 2.5, so the chain
  // starts with no gap to close.
  for (int i = 0; i < 2; ++i) chainInfo->Data()->addConstraintInfoInBodySpace({0, 0, -step / 2, 0}, {0, 0, step / 2, 0});
  // Two links need three bodies, listed from the anchor down as the links run. Entities A and B
  // repeat the first two.
  chainInfo->m_chainedEntities = {anchor->GetBody(), link->GetBody(), lamp->GetBody()};
  chainInfo->m_entityA = anchor->GetBody();
  chainInfo->m_entityB = link->GetBody();
  chain->CreateHavokObject(chainInfo);
  anchor->AddLinked(chain);

  // The fan spins about its own z.
  fan->AddLinked(SampleAction<phxMotorAction, phxMotorActionCinfo>([&](phxMotorActionCinfo& c) {
    c.m_axis[2] = 1.0f;
    c.m_spinRate = 3.0f;
    c.m_entityA = fan->GetBody();
  }));
  // Two boxes on a spring a step long, damped by a dashpot and an angular dashpot.
  NiPointer<phxSpringAction> spring = SampleAction<phxSpringAction, phxSpringActionCinfo>([&](phxSpringActionCinfo& c) {
    c.m_restLength = step;
    c.m_strength = 50.0f;
    c.m_damping = 1.0f;
    c.m_entityA = springA->GetBody(), c.m_entityB = springB->GetBody();
  });
  springA->AddLinked(spring);
  springA->AddLinked(SampleAction<phxDashpotAction, phxDashpotActionCinfo>([&](phxDashpotActionCinfo& c) {
    c.m_strength = 0.5f;
    c.m_damping = 0.2f;
    c.m_entityA = springA->GetBody(), c.m_entityB = springB->GetBody();
  }));
  springA->AddLinked(SampleAction<phxAngularDashpotAction, phxAngularDashpotActionCinfo>([&](phxAngularDashpotActionCinfo& c) {
    c.m_entityA = springA->GetBody(), c.m_entityB = springB->GetBody();
  }));
  // Two liquid bodies of the root: pushed down, apart, damped.
  for (phxRigidBody* body : {liquid1, liquid2}) {
    body->AddLinked(SampleAction<phxLiquidAction, phxLiquidActionCinfo>([&](phxLiquidActionCinfo& c) {
      c.m_push = 500.0f;
      c.m_entityA = body->GetBody();
    }));
  }
  // Lists objects that are already linked to bodies, which is why chain and spring were kept in
  // variables and the other actions were not.
  NiPointer<phxExtraData> extra = new phxExtraData();
  extra->AddObject(chain);
  extra->AddObject(spring);
  root->AddExtraData(extra);
  root->Update(0.0f);
  return root;
}

}  // namespace SampleData
