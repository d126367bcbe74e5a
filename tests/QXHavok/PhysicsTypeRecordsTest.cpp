// The run-time type records of the particle, physics-wrapper and late
// scene-graph classes: each record's name and its base's name, every chain
// reaching a root record, and the kind tests that follow from them.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysHavokUpdateModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysInheritVelocityModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysRecycleBoundModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripParticleSystem.h"
#include "QXHavok/phxAabbPhantom.h"
#include "QXHavok/phxAction.h"
#include "QXHavok/phxAngularDashpotAction.h"
#include "QXHavok/phxAttachmentCollisionObject.h"
#include "QXHavok/phxBallAndSocketConstraint.h"
#include "QXHavok/phxBallSocketConstraintChain.h"
#include "QXHavok/phxBinaryAction.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxBlendController.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxBreakableConstraint.h"
#include "QXHavok/phxBvTreeShape.h"
#include "QXHavok/phxCachingShapePhantom.h"
#include "QXHavok/phxCapsuleShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxCompressedMeshShape.h"
#include "QXHavok/phxCompressedMeshShapeData.h"
#include "QXHavok/phxConstraint.h"
#include "QXHavok/phxConstraintChain.h"
#include "QXHavok/phxConvexSweepShape.h"
#include "QXHavok/phxConvexTransformShape.h"
#include "QXHavok/phxConvexTranslateShape.h"
#include "QXHavok/phxConvexVerticesShape.h"
#include "QXHavok/phxCylinderShape.h"
#include "QXHavok/phxDashpotAction.h"
#include "QXHavok/phxExtraData.h"
#include "QXHavok/phxFixedConstraint.h"
#include "QXHavok/phxGenericConstraint.h"
#include "QXHavok/phxGroupConstraint.h"
#include "QXHavok/phxHeightFieldShape.h"
#include "QXHavok/phxHingeConstraint.h"
#include "QXHavok/phxHingeLimitsConstraint.h"
#include "QXHavok/phxLimitedHingeConstraint.h"
#include "QXHavok/phxLiquidAction.h"
#include "QXHavok/phxListShape.h"
#include "QXHavok/phxMalleableConstraint.h"
#include "QXHavok/phxMoppBvTreeShape.h"
#include "QXHavok/phxMotorAction.h"
#include "QXHavok/phxMouseSpringAction.h"
#include "QXHavok/phxMultiSphereShape.h"
#include "QXHavok/phxNiCollisionObject.h"
#include "QXHavok/phxNiTriStripsShape.h"
#include "QXHavok/phxOrientHingedBodyAction.h"
#include "QXHavok/phxPCollisionObject.h"
#include "QXHavok/phxPackedNiTriStripsShape.h"
#include "QXHavok/phxPhantom.h"
#include "QXHavok/phxPlaneShape.h"
#include "QXHavok/phxPoseArray.h"
#include "QXHavok/phxPositionConstraintMotor.h"
#include "QXHavok/phxPrismaticConstraint.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "QXHavok/phxRagdollLimitsConstraint.h"
#include "QXHavok/phxRagdollTemplate.h"
#include "QXHavok/phxRagdollTemplateData.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxRigidBodyT.h"
#include "QXHavok/phxSPCollisionObject.h"
#include "QXHavok/phxSerializable.h"
#include "QXHavok/phxShapeCollection.h"
#include "QXHavok/phxShapePhantom.h"
#include "QXHavok/phxSimpleShapePhantom.h"
#include "QXHavok/phxSphereShape.h"
#include "QXHavok/phxSpringAction.h"
#include "QXHavok/phxSpringDamperConstraintMotor.h"
#include "QXHavok/phxStiffSpringConstraint.h"
#include "QXHavok/phxTransformShape.h"
#include "QXHavok/phxTriSampledHeightFieldBvTreeShape.h"
#include "QXHavok/phxTriangleShape.h"
#include "QXHavok/phxUnaryAction.h"
#include "QXHavok/phxVelocityConstraintMotor.h"
#include "QXHavok/phxWheelConstraint.h"
#include "QXHavok/phxWorld.h"
#include "QXHavok/phxWorldM.h"
#include "QXHavok/phxWorldObject.h"
#include "QXMain/QXGeometryListCullingProcess.h"
#include "QXMain/QXParabolicCullingProcess.h"
#include "QXMain/QXTextureData.h"

namespace {

// A row sets the address of one class's static record beside the two names expected from it. The
// strings are literals and the record belongs to its class, so a row owns nothing and the table
// can be constant.
struct RecordCase {
  // Only the address is stored here, and taking it does not read the record, so the table does not
  // depend on the records being constructed before it.
  const NiRTTI* record;
  // Serves three times in the loop: as the expected record name, as the label of a failure and as
  // the key that finds a class listed twice.
  const char* name;
  // Compared as text with the name of the base's record, so a base with no row of its own, such as
  // NiPSysModifier, can still be named.
  const char* base;  // null: the record has no base
};

// In start-up order. QXStripPSysData keeps the kit's particle data as its base
// and phxBallSocketConstraintChain the constraint chain it derives from.
const RecordCase kRecords[] = {
    {&QXStripPSysData::ms_RTTI, "QXStripPSysData", "NiParticlesData"},
    {&QXStripParticleSystem::ms_RTTI, "QXStripParticleSystem", "NiParticleSystem"},
    {&QXPSysInheritVelocityModifier::ms_RTTI, "QXPSysInheritVelocityModifier", "NiPSysModifier"},
    {&QXPSysRecycleBoundModifier::ms_RTTI, "QXPSysRecycleBoundModifier", "NiPSysModifier"},
    {&QXPSysHavokUpdateModifier::ms_RTTI, "QXPSysHavokUpdateModifier", "NiPSysMeshUpdateModifier"},
    {&phxNiCollisionObject::ms_RTTI, "phxNiCollisionObject", "NiCollisionObject"},
    {&phxWorldObject::ms_RTTI, "phxWorldObject", "phxSerializable"},
    {&phxWorld::ms_RTTI, "phxWorld", "phxRefObject"},
    {&phxRefObject::ms_RTTI, "phxRefObject", "NiObject"},
    {&phxSerializable::ms_RTTI, "phxSerializable", "phxRefObject"},
    {&phxShape::ms_RTTI, "phxShape", "phxSerializable"},
    {&phxEntity::ms_RTTI, "phxEntity", "phxWorldObject"},
    {&phxCollisionObject::ms_RTTI, "phxCollisionObject", "phxNiCollisionObject"},
    {&phxSphereRepShape::ms_RTTI, "phxSphereRepShape", "phxShape"},
    {&phxConvexShape::ms_RTTI, "phxConvexShape", "phxSphereRepShape"},
    {&phxBoxShape::ms_RTTI, "phxBoxShape", "phxConvexShape"},
    {&phxRigidBody::ms_RTTI, "phxRigidBody", "phxEntity"},
    {&phxAttachmentCollisionObject::ms_RTTI, "phxAttachmentCollisionObject", "phxBlendCollisionObject"},
    {&phxBinaryAction::ms_RTTI, "phxBinaryAction", "phxAction"},
    {&phxConstraint::ms_RTTI, "phxConstraint", "phxSerializable"},
    {&phxTransformShape::ms_RTTI, "phxTransformShape", "phxShape"},
    {&phxMalleableConstraint::ms_RTTI, "phxMalleableConstraint", "phxConstraint"},
    {&phxLimitedHingeConstraint::ms_RTTI, "phxLimitedHingeConstraint", "phxConstraint"},
    {&phxCapsuleShape::ms_RTTI, "phxCapsuleShape", "phxConvexShape"},
    {&phxPhantom::ms_RTTI, "phxPhantom", "phxWorldObject"},
    {&phxShapePhantom::ms_RTTI, "phxShapePhantom", "phxPhantom"},
    {&phxSimpleShapePhantom::ms_RTTI, "phxSimpleShapePhantom", "phxShapePhantom"},
    {&phxWorldM::ms_RTTI, "phxWorldM", "phxWorld"},
    {&phxPCollisionObject::ms_RTTI, "phxPCollisionObject", "phxNiCollisionObject"},
    {&phxBvTreeShape::ms_RTTI, "phxBvTreeShape", "phxShape"},
    {&phxPackedNiTriStripsShape::ms_RTTI, "phxPackedNiTriStripsShape", "phxShapeCollection"},
    {&phxNiTriStripsShape::ms_RTTI, "phxNiTriStripsShape", "phxShapeCollection"},
    {&phxRigidBodyT::ms_RTTI, "phxRigidBodyT", "phxRigidBody"},
    {&phxBlendCollisionObject::ms_RTTI, "phxBlendCollisionObject", "phxCollisionObject"},
    {&phxTriSampledHeightFieldBvTreeShape::ms_RTTI, "phxTriSampledHeightFieldBvTreeShape", "phxBvTreeShape"},
    {&phxAabbPhantom::ms_RTTI, "phxAabbPhantom", "phxPhantom"},
    {&phxCachingShapePhantom::ms_RTTI, "phxCachingShapePhantom", "phxShapePhantom"},
    {&phxAction::ms_RTTI, "phxAction", "phxSerializable"},
    {&phxUnaryAction::ms_RTTI, "phxUnaryAction", "phxAction"},
    {&phxMouseSpringAction::ms_RTTI, "phxMouseSpringAction", "phxUnaryAction"},
    {&phxGroupConstraint::ms_RTTI, "phxGroupConstraint", "phxConstraint"},
    {&phxMoppBvTreeShape::ms_RTTI, "phxMoppBvTreeShape", "phxBvTreeShape"},
    {&phxPoseArray::ms_RTTI, "phxPoseArray", "NiObject"},
    {&phxRagdollTemplateData::ms_RTTI, "phxRagdollTemplateData", "NiObject"},
    {&phxRagdollTemplate::ms_RTTI, "phxRagdollTemplate", "NiExtraData"},
    {&phxExtraData::ms_RTTI, "phxExtraData", "NiExtraData"},
    {&phxBlendController::ms_RTTI, "phxBlendController", "NiTimeController"},
    {&phxSPCollisionObject::ms_RTTI, "phxSPCollisionObject", "phxPCollisionObject"},
    {&phxSpringAction::ms_RTTI, "phxSpringAction", "phxBinaryAction"},
    {&phxOrientHingedBodyAction::ms_RTTI, "phxOrientHingedBodyAction", "phxUnaryAction"},
    {&phxMotorAction::ms_RTTI, "phxMotorAction", "phxUnaryAction"},
    {&phxLiquidAction::ms_RTTI, "phxLiquidAction", "phxUnaryAction"},
    {&phxDashpotAction::ms_RTTI, "phxDashpotAction", "phxBinaryAction"},
    {&phxAngularDashpotAction::ms_RTTI, "phxAngularDashpotAction", "phxBinaryAction"},
    {&phxBreakableConstraint::ms_RTTI, "phxBreakableConstraint", "phxConstraint"},
    {&phxWheelConstraint::ms_RTTI, "phxWheelConstraint", "phxConstraint"},
    {&phxStiffSpringConstraint::ms_RTTI, "phxStiffSpringConstraint", "phxConstraint"},
    {&phxRagdollLimitsConstraint::ms_RTTI, "phxRagdollLimitsConstraint", "phxConstraint"},
    {&phxRagdollConstraint::ms_RTTI, "phxRagdollConstraint", "phxConstraint"},
    {&phxPrismaticConstraint::ms_RTTI, "phxPrismaticConstraint", "phxConstraint"},
    {&phxFixedConstraint::ms_RTTI, "phxFixedConstraint", "phxGenericConstraint"},
    {&phxHingeLimitsConstraint::ms_RTTI, "phxHingeLimitsConstraint", "phxConstraint"},
    {&phxHingeConstraint::ms_RTTI, "phxHingeConstraint", "phxConstraint"},
    {&phxBallSocketConstraintChain::ms_RTTI, "phxBallSocketConstraintChain", "phxConstraintChain"},
    {&phxBallAndSocketConstraint::ms_RTTI, "phxBallAndSocketConstraint", "phxConstraint"},
    {&phxListShape::ms_RTTI, "phxListShape", "phxShapeCollection"},
    {&phxTriangleShape::ms_RTTI, "phxTriangleShape", "phxConvexShape"},
    {&phxSphereShape::ms_RTTI, "phxSphereShape", "phxConvexShape"},
    {&phxPlaneShape::ms_RTTI, "phxPlaneShape", "phxHeightFieldShape"},
    {&phxMultiSphereShape::ms_RTTI, "phxMultiSphereShape", "phxSphereRepShape"},
    {&phxCylinderShape::ms_RTTI, "phxCylinderShape", "phxConvexShape"},
    {&phxConvexVerticesShape::ms_RTTI, "phxConvexVerticesShape", "phxConvexShape"},
    {&phxConvexTranslateShape::ms_RTTI, "phxConvexTranslateShape", "phxConvexShape"},
    {&phxConvexTransformShape::ms_RTTI, "phxConvexTransformShape", "phxConvexShape"},
    {&phxConvexSweepShape::ms_RTTI, "phxConvexSweepShape", "phxConvexShape"},
    {&phxCompressedMeshShape::ms_RTTI, "phxCompressedMeshShape", "phxShapeCollection"},
    {&phxCompressedMeshShapeData::ms_RTTI, "phxCompressedMeshShapeData", "NiObject"},
    {&phxGenericConstraint::ms_RTTI, "phxGenericConstraint", "phxConstraint"},
    {&phxPositionConstraintMotor::ms_RTTI, "phxPositionConstraintMotor", nullptr},
    {&phxVelocityConstraintMotor::ms_RTTI, "phxVelocityConstraintMotor", nullptr},
    {&phxSpringDamperConstraintMotor::ms_RTTI, "phxSpringDamperConstraintMotor", nullptr},
    {&phxShapeCollection::ms_RTTI, "phxShapeCollection", "phxShape"},
    {&phxConstraintChain::ms_RTTI, "phxConstraintChain", "phxConstraint"},
    {&phxHeightFieldShape::ms_RTTI, "phxHeightFieldShape", "phxShape"},
    {&QXTextureData::ms_RTTI, "QXTextureData", "NiExtraData"},
    {&QXGeometryListCullingProcess::ms_RTTI, "QXGeometryListCullingProcess", "QXCullingProcess"},
    {&QXParabolicCullingProcess::ms_RTTI, "QXParabolicCullingProcess", "QXCullingProcess"},
};

// Follows the base pointers up to a record that has none and returns it. From phxBoxShape the walk
// goes through phxConvexShape, phxSphereRepShape, phxShape, phxSerializable and phxRefObject to
// NiObject, six steps. The record passed in must not be null, since it is read at once; a record
// without a base is returned as its own root.
const NiRTTI* RootOf(const NiRTTI* record) {
  // The limit of 32 steps ends the walk even if base pointers formed a loop. The record reached by
  // then is returned as it is, and the caller's comparison with the known roots decides whether it
  // is acceptable.
  for (int steps = 0; record->GetBaseRTTI() != nullptr && steps < 32; ++steps) record = record->GetBaseRTTI();
  return record;
}

// The table is the reference and the live records are measured against it, so a class is covered
// here only once it has a row. A new row needs no change in the loop unless its class has no base
// or its chain ends at a root other than the two accepted below.
TEST(PhysicsTypeRecords, EachRecordNamesItsClassAndItsBaseAndReachesARoot) {
  // The records allowed to have no base, held by address. Without this list, a null base in the
  // table would be accepted for any class whose record had lost its link.
  const std::set<const NiRTTI*> motors = {&phxPositionConstraintMotor::ms_RTTI, &phxVelocityConstraintMotor::ms_RTTI,
                                          &phxSpringDamperConstraintMotor::ms_RTTI};
  // Holds std::string so that equal names collide by their text; a set of const char* would
  // compare addresses.
  std::set<std::string> names;
  for (const RecordCase& c : kRecords) {
    // Adds the row's name to failures raised in this pass of the loop, since the lines below are
    // the same for every row. The label goes away at the end of the pass, also through the
    // continue.
    SCOPED_TRACE(c.name);
    // Compares characters. EXPECT_EQ on two C strings would compare their addresses, which may
    // differ for equal text.
    EXPECT_STREQ(c.record->GetName(), c.name);
    // The second member is false when the name was already in the set. As the name has just been
    // matched with the record's own, a repeat means a class listed twice or two records sharing
    // one name.
    EXPECT_TRUE(names.insert(c.name).second) << "named twice";
    // Records without a base are settled here, before the lines that read the base's record. The
    // continue also skips the root check: a motor's record is its own root, and that is neither
    // NiObject nor NiCullingProcess.
    if (c.base == nullptr) {
      EXPECT_EQ(c.record->GetBaseRTTI(), nullptr);
      // Fails for a row with a null base that is not one of the three motors, even if its record
      // really has no base.
      EXPECT_TRUE(motors.count(c.record) != 0);
      continue;
    }
    // An ASSERT, because the next line reads through this pointer. It leaves the whole test on
    // failure, so the rows after this one are then not checked.
    ASSERT_NE(c.record->GetBaseRTTI(), nullptr);
    // Checks one link per row. Longer chains are covered link by link where the base has its own
    // row: phxBoxShape names phxConvexShape, and that row in turn names phxSphereRepShape.
    EXPECT_STREQ(c.record->GetBaseRTTI()->GetName(), c.base);
    // Scene objects end at the kit's object record, the culling processes at theirs.
    const NiRTTI* root = RootOf(c.record);
    // The root is compared by address, so another record that merely had the same name would not
    // pass. On failure the streamed name tells where the walk stopped.
    EXPECT_TRUE(root == &NiObject::ms_RTTI || root == &NiCullingProcess::ms_RTTI) << root->GetName();
  }
}

// A record whose base's record is made later in start-up holds that record
// itself, so kind tests through it hold whatever the order.
TEST(PhysicsTypeRecords, KindTestsFollowTheBasesWhateverTheirOrderOfConstruction) {
  // Compares addresses, not names: the link must lead to the one static record of
  // phxGenericConstraint, although that class comes long after phxFixedConstraint in the table's
  // order.
  EXPECT_EQ(phxFixedConstraint::ms_RTTI.GetBaseRTTI(), &phxGenericConstraint::ms_RTTI);
  // Two links up, from fixed to generic to phxConstraint, so the base's own link must be in place
  // as well.
  EXPECT_TRUE(phxFixedConstraint::ms_RTTI.IsKindOf(&phxConstraint::ms_RTTI));
  // Another base that comes later in the table than the class derived from it.
  EXPECT_TRUE(phxPlaneShape::ms_RTTI.IsKindOf(&phxHeightFieldShape::ms_RTTI));
  // Three links up, through phxBlendCollisionObject and phxCollisionObject; the first of these
  // also has a later row than the attachment class.
  EXPECT_TRUE(phxAttachmentCollisionObject::ms_RTTI.IsKindOf(&phxNiCollisionObject::ms_RTTI));
  // Three links through phxUnaryAction and phxAction, both of which follow phxMouseSpringAction in
  // the table.
  EXPECT_TRUE(phxMouseSpringAction::ms_RTTI.IsKindOf(&phxSerializable::ms_RTTI));
  // This chain goes through QXCullingProcess to the second root, so kind tests must also work on
  // records that do not end at NiObject.
  EXPECT_TRUE(QXParabolicCullingProcess::ms_RTTI.IsKindOf(&NiCullingProcess::ms_RTTI));
  // The relation runs from derived to base only: a generic constraint is a constraint, but not the
  // other way round.
  EXPECT_FALSE(phxConstraint::ms_RTTI.IsKindOf(&phxGenericConstraint::ms_RTTI));
  // Both classes have phxRefObject as their base. Sharing a base does not make either a kind of
  // the other.
  EXPECT_FALSE(phxWorld::ms_RTTI.IsKindOf(&phxSerializable::ms_RTTI));
}

// Objects answer their own class's record: the exterior world is a world of
// its own kind, a motor names its class and has no base.
TEST(PhysicsTypeRecords, ObjectsAnswerTheirOwnClasssRecord) {
  phxWorldMPtr world = new phxWorldM(hkpWorldCinfo(), {100.0f, 100.0f, 100.0f, 0.0f}, {10.0f, 10.0f, 10.0f, 0.0f});
  // The cast leaves only a phxWorld pointer, so the exact test can pass only if the object itself
  // answers with the derived record.
  EXPECT_TRUE(NiIsExactKindOf(&phxWorldM::ms_RTTI, static_cast<phxWorld*>(world)));
  // The same object also passes for its base, because the kind test climbs from phxWorldM to
  // phxWorld where the exact test stops at the first record.
  EXPECT_TRUE(NiIsKindOf(&phxWorld::ms_RTTI, static_cast<phxWorld*>(world)));
  // Held by a plain pointer, so the reference that comes with creation has to be given up by hand
  // at the end.
  auto* motor = new phxVelocityConstraintMotor();
  EXPECT_EQ(motor->GetRTTI(), &phxVelocityConstraintMotor::ms_RTTI);
  EXPECT_STREQ(motor->GetTypeName(), "phxVelocityConstraintMotor");
  // Must stay after the last use of the motor. The checks above are EXPECTs, which do not leave
  // the test, so this line is reached even when they fail.
  motor->removeReference();
}

}  // namespace
