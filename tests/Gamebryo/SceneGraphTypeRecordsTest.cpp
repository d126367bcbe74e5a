// The run-time type records of the studio's scene-graph classes, those kept
// with the kit's code first: each record's name and its base's name, every
// chain reaching the kit's roots, the kind tests that follow, and the names
// extra-data objects are attached under.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "Gamebryo/CoreLibs/NiAnimation/NiQXBoneLODController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXAnimNote.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXBlendTreadTransfInterpolator.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXFrustumFOVController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXGrabIKNote.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXLookIKNote.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXMultiTargetTreadTransfController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXRotAccumTransfInterpolator.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXTreadTransfInterpolator.h"
#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Gamebryo/CoreLibs/NiMain/QXLODMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXPackedAdditionalGeometryData.h"
#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysScaleModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysStripUpdateModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysSubTexModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXParentVelocityModifier.h"
#include "QXMain/QXAnimInteractionMarker.h"
#include "QXMain/QXBehaviorGraphExtraData.h"
#include "QXMain/QXBoneLODExtraData.h"
#include "QXMain/QXBoneMap.h"
#include "QXMain/QXBound.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXDecalPlacementVectorExtraData.h"
#include "QXMain/QXFlattenedBoneTree.h"
#include "QXMain/QXFurnitureMarkerNode.h"
#include "QXMain/QXInstanceTriShape.h"
#include "QXMain/QXInvMarker.h"
#include "QXMain/QXLagBoneController.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundCapsule.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXMultiBoundShape.h"
#include "QXMain/QXMultiBoundSphere.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"
#include "QXMain/QXNiNode.h"
#include "QXMain/QXNodeReferences.h"
#include "QXMain/QXNonUniformScaleExtraData.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXMain/QXOcclusionShape.h"
#include "QXMain/QXPSysArrayEmitter.h"
#include "QXMain/QXPSysMultiTargetEmitterCtlr.h"
#include "QXMain/QXParticleSystemManager.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalSharedNode.h"
#include "QXMain/QXProceduralLightningController.h"
#include "QXMain/QXRangeNode.h"
#include "QXMain/QXReference.h"
#include "QXMain/QXTempNode.h"
#include "QXMain/QXTempNodeManager.h"
#include "QXMain/QXValueNode.h"
#include "QXMain/QXWArray.h"
#include "QXMain/QXWindModifier.h"
#include "QXMain/QXXFlags.h"

namespace {

// Checks the static type records of the scene-graph classes by what they answer, not by how they
// are built. The rows of kRecords hold each record beside its expected name and base name; the
// first test compares them and then climbs the base links to a root. The second test asks IsKindOf
// about chosen pairs, in both directions for some of them. The third leaves the records alone and
// follows an extra-data object from its construction, through its name, to the node that finds it
// again. No test depends on another having run.
struct RecordCase {
  // Only the record's address is taken here. Building the table therefore reads nothing from the
  // records, and the order in which static objects of different source files are set up does not
  // matter to it.
  const NiRTTI* record;
  // Spelled out as a literal, independent of the record, so a record carrying the wrong text shows
  // up as a difference. It also labels the row in failures and is the key for finding repeated
  // rows.
  const char* name;
  // The immediate base only, not the root. QXPortal lists QXOcclusionPlane; the link from there to
  // QXOcclusionShape is checked by the row of QXOcclusionPlane itself. Bases that have no row of
  // their own, such as NiTriShape, are covered only by the walk to the root.
  const char* base;
};

// In start-up order. QXMultiBoundRoom, QXOcclusionPlane, QXOcclusionBox and
// QXDismemberSkinInstance name the classes they derive from as their bases.
const RecordCase kRecords[] = {
    {&QXMultiTargetTreadTransfController::ms_RTTI, "QXMultiTargetTreadTransfController", "NiInterpController"},
    {&QXFrustumFOVController::ms_RTTI, "QXFrustumFOVController", "NiFloatInterpController"},
    {&QXBlendTreadTransfInterpolator::ms_RTTI, "QXBlendTreadTransfInterpolator", "NiBlendInterpolator"},
    {&QXTreadTransfInterpolator::ms_RTTI, "QXTreadTransfInterpolator", "NiKeyBasedInterpolator"},
    {&QXRotAccumTransfInterpolator::ms_RTTI, "QXRotAccumTransfInterpolator", "NiTransformInterpolator"},
    {&QXLookIKNote::ms_RTTI, "QXLookIKNote", "QXAnimNote"},
    {&QXGrabIKNote::ms_RTTI, "QXGrabIKNote", "QXAnimNote"},
    {&QXAnimNote::ms_RTTI, "QXAnimNote", "NiObject"},
    {&QXAnimNotes::ms_RTTI, "QXAnimNotes", "NiObject"},
    {&QXDismemberSkinInstance::ms_RTTI, "QXDismemberSkinInstance", "NiSkinInstance"},
    {&QXFlattenedBoneTree::ms_RTTI, "QXFlattenedBoneTree", "NiNode"},
    {&QXSegmentedTriShape::ms_RTTI, "QXSegmentedTriShape", "NiTriShape"},
    {&QXLODTriShape::ms_RTTI, "QXLODTriShape", "NiTriShape"},
    {&QXPackedAdditionalGeometryData::ms_RTTI, "QXPackedAdditionalGeometryData", "NiAdditionalGeometryData"},
    {&QXMultiStreamInstanceTriShape::ms_RTTI, "QXMultiStreamInstanceTriShape", "QXInstanceTriShape"},
    {&QXMasterParticleSystem::ms_RTTI, "QXMasterParticleSystem", "NiNode"},
    {&QXWindModifier::ms_RTTI, "QXWindModifier", "NiPSysModifier"},
    {&QXParticleSystemManager::ms_RTTI, "QXParticleSystemManager", "NiNode"},
    {&QXCullingProcess::ms_RTTI, "QXCullingProcess", "NiCullingProcess"},
    {&QXMultiBoundNode::ms_RTTI, "QXMultiBoundNode", "QXNiNode"},
    {&QXXFlags::ms_RTTI, "QXXFlags", "NiIntegerExtraData"},
    {&QXFurnitureMarkerNode::ms_RTTI, "QXFurnitureMarkerNode", "NiExtraData"},
    {&QXMultiBound::ms_RTTI, "QXMultiBound", "NiObject"},
    {&QXMultiBoundOBB::ms_RTTI, "QXMultiBoundOBB", "QXMultiBoundAABB"},
    {&QXMultiBoundAABB::ms_RTTI, "QXMultiBoundAABB", "QXMultiBoundShape"},
    {&QXMultiBoundRoom::ms_RTTI, "QXMultiBoundRoom", "QXMultiBoundNode"},
    {&QXValueNode::ms_RTTI, "QXValueNode", "QXNiNode"},
    {&QXTempNodeManager::ms_RTTI, "QXTempNodeManager", "NiNode"},
    {&QXTempNode::ms_RTTI, "QXTempNode", "NiNode"},
    {&QXOcclusionShape::ms_RTTI, "QXOcclusionShape", "NiObject"},
    {&QXPSysArrayEmitter::ms_RTTI, "QXPSysArrayEmitter", "NiPSysVolumeEmitter"},
    {&QXMultiBoundShape::ms_RTTI, "QXMultiBoundShape", "NiObject"},
    {&QXMultiBoundSphere::ms_RTTI, "QXMultiBoundSphere", "QXMultiBoundShape"},
    {&QXOcclusionPlane::ms_RTTI, "QXOcclusionPlane", "QXOcclusionShape"},
    {&QXOcclusionBox::ms_RTTI, "QXOcclusionBox", "QXOcclusionShape"},
    {&QXPortal::ms_RTTI, "QXPortal", "QXOcclusionPlane"},
    {&QXPortalSharedNode::ms_RTTI, "QXPortalSharedNode", "NiNode"},
    {&QXBehaviorGraphExtraData::ms_RTTI, "QXBehaviorGraphExtraData", "NiExtraData"},
    {&NiQXBoneLODController::ms_RTTI, "NiQXBoneLODController", "NiTimeController"},
    {&QXBound::ms_RTTI, "QXBound", "NiExtraData"},
    {&QXBoneMap::ms_RTTI, "QXBoneMap", "NiExtraData"},
    {&QXInstanceTriShape::ms_RTTI, "QXInstanceTriShape", "NiTriShape"},
    {&QXPSysMultiTargetEmitterCtlr::ms_RTTI, "QXPSysMultiTargetEmitterCtlr", "NiPSysEmitterCtlr"},
    {&QXNiNode::ms_RTTI, "QXNiNode", "NiNode"},
    {&QXMultiIndexTriShape::ms_RTTI, "QXMultiIndexTriShape", "NiTriShape"},
    {&QXLODMultiIndexTriShape::ms_RTTI, "QXLODMultiIndexTriShape", "QXMultiIndexTriShape"},
    {&QXNonUniformScaleExtraData::ms_RTTI, "QXNonUniformScaleExtraData", "NiExtraData"},
    {&QXLagBoneController::ms_RTTI, "QXLagBoneController", "NiTimeController"},
    {&QXProceduralLightningController::ms_RTTI, "QXProceduralLightningController", "NiInterpController"},
    {&QXBoneLODExtraData::ms_RTTI, "QXBoneLODExtraData", "NiExtraData"},
    {&QXPSysScaleModifier::ms_RTTI, "QXPSysScaleModifier", "NiPSysModifier"},
    {&QXPSysSubTexModifier::ms_RTTI, "QXPSysSubTexModifier", "NiPSysModifier"},
    {&QXPSysStripUpdateModifier::ms_RTTI, "QXPSysStripUpdateModifier", "NiPSysModifier"},
    {&QXDebrisNode::ms_RTTI, "QXDebrisNode", "QXRangeNode"},
    {&QXMultiBoundCapsule::ms_RTTI, "QXMultiBoundCapsule", "QXMultiBoundShape"},
    {&QXBlastNode::ms_RTTI, "QXBlastNode", "QXRangeNode"},
    {&QXDamageStage::ms_RTTI, "QXDamageStage", "QXRangeNode"},
    {&QXWArray::ms_RTTI, "QXWArray", "NiIntegersExtraData"},
    {&QXInvMarker::ms_RTTI, "QXInvMarker", "NiExtraData"},
    {&QXAnimInteractionMarker::ms_RTTI, "QXAnimInteractionMarker", "NiExtraData"},
    {&QXParentVelocityModifier::ms_RTTI, "QXParentVelocityModifier", "NiPSysModifier"},
    {&QXDecalPlacementVectorExtraData::ms_RTTI, "QXDecalPlacementVectorExtraData", "NiIntegerExtraData"},
    {&QXReference::ms_RTTI, "QXReference", "NiObject"},
    {&QXNodeReferences::ms_RTTI, "QXNodeReferences", "NiObject"},
    {&QXRangeNode::ms_RTTI, "QXRangeNode", "QXNiNode"},
};

TEST(SceneGraphTypeRecords, EachRecordNamesItsClassAndItsBaseAndReachesTheKitsRoots) {
  // Lives outside the loop because it gathers the names of the rows already seen. It takes the
  // table's names, but as each must also equal its record's name, a clean pass means that no two
  // records share a name.
  std::set<std::string> names;
  for (const RecordCase& c : kRecords) {
    // Adds the class name to each failure reported within this pass of the loop; without it the
    // failures of all rows would point to the same source lines.
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.record->GetName(), c.name);
    // insert returns a pair whose second part is false when the name was already in the set, so a
    // class entered twice fails here at its second row.
    EXPECT_TRUE(names.insert(c.name).second) << "named twice";
    // Must be an ASSERT, as the next line follows the pointer. It also states a rule for the
    // table: a root record, which has no base, cannot be given a row. A failure ends the whole
    // test, leaving the later rows unchecked.
    ASSERT_NE(c.record->GetBaseRTTI(), nullptr);
    EXPECT_STREQ(c.record->GetBaseRTTI()->GetName(), c.base);
    const NiRTTI* root = c.record;
    // Climbs until a record has no base. For QXPortal the steps are QXOcclusionPlane,
    // QXOcclusionShape, NiObject: three, after which the null base ends the loop. The limit of 32
    // keeps a chain that loops back on itself from hanging the test; a class hierarchy deeper than
    // that would need a higher limit.
    for (int steps = 0; root->GetBaseRTTI() != nullptr && steps < 32; ++steps) root = root->GetBaseRTTI();
    // Two roots are accepted because the culling processes form a chain of their own:
    // QXCullingProcess stops at NiCullingProcess and does not pass through NiObject. Addresses are
    // compared, so another record with the same name would not do. On failure the message names
    // the record at which the walk stopped.
    EXPECT_TRUE(root == &NiObject::ms_RTTI || root == &NiCullingProcess::ms_RTTI) << root->GetName();
  }
}

// A record is of a kind when that kind is the record itself or lies further up its chain.
// QXMultiBoundOBB is a QXMultiBoundShape two links up, by way of QXMultiBoundAABB, and
// QXDebrisNode reaches NiNode through QXRangeNode and QXNiNode.
TEST(SceneGraphTypeRecords, KindTestsFollowTheChains) {
  const struct {
    // The record that is asked, where the climb begins; swapping it with kind reverses the
    // question.
    const NiRTTI* record;
    const NiRTTI* kind;
    // The false rows ask a base about a class derived from it. They would catch a test that
    // ignores the direction of the links or accepts any two records of one family.
    bool is;
  } cases[] = {
      {&QXMultiBoundOBB::ms_RTTI, &QXMultiBoundShape::ms_RTTI, true},
      {&QXMultiBoundAABB::ms_RTTI, &QXMultiBoundShape::ms_RTTI, true},
      {&QXMultiBoundShape::ms_RTTI, &QXMultiBoundShape::ms_RTTI, true},
      {&QXMultiBoundOBB::ms_RTTI, &QXMultiBoundOBB::ms_RTTI, true},
      {&QXMultiBoundAABB::ms_RTTI, &QXMultiBoundOBB::ms_RTTI, false},
      {&QXMultiBoundShape::ms_RTTI, &QXMultiBoundOBB::ms_RTTI, false},
      {&QXPortal::ms_RTTI, &QXOcclusionPlane::ms_RTTI, true},
      {&QXOcclusionPlane::ms_RTTI, &QXPortal::ms_RTTI, false},
      {&QXDebrisNode::ms_RTTI, &QXRangeNode::ms_RTTI, true},
      {&QXBlastNode::ms_RTTI, &QXRangeNode::ms_RTTI, true},
      {&QXDamageStage::ms_RTTI, &QXRangeNode::ms_RTTI, true},
      {&QXRangeNode::ms_RTTI, &QXNiNode::ms_RTTI, true},
      {&QXDebrisNode::ms_RTTI, &NiNode::ms_RTTI, true},
      {&QXNiNode::ms_RTTI, &QXRangeNode::ms_RTTI, false},
      {&QXLookIKNote::ms_RTTI, &QXAnimNote::ms_RTTI, true},
      {&QXLODMultiIndexTriShape::ms_RTTI, &QXMultiIndexTriShape::ms_RTTI, true},
  };
  for (const auto& c : cases) {
    // An EXPECT, so one wrong pair does not hide the others. Both names are printed because the
    // rows carry no label of their own.
    EXPECT_EQ(c.record->IsKindOf(c.kind), c.is) << c.record->GetName() << " of " << c.kind->GetName();
  }
}

// The address of a constructor cannot be taken, so each class gets a small function instead. All
// of them have the same signature, which lets the table below hold them in one column. The class
// must derive from NiExtraData for the return to compile.
template <class ExtraData>
NiExtraData* Make() {
  // Hands out a raw pointer that nobody holds yet; the caller has to put it into a smart pointer
  // at once.
  return new ExtraData;
}

// Each extra-data class's name is one interned string: the object made in
// code carries it and a node finds the object by it.
TEST(SceneGraphTypeRecords, ExtraDataIsAttachedUnderItsClasssName) {
  const struct {
    const char* text;
    // A function and not a string, so the name is asked for only while the loop runs, not when the
    // table is built.
    const NiFixedString& (*name)();
    NiExtraData* (*make)();
  } cases[] = {
    {"QXX", &QXXFlags::GetDefaultName, &Make<QXXFlags>},
    {"FRN", &QXFurnitureMarkerNode::GetDefaultName, &Make<QXFurnitureMarkerNode>},
    {"BGED", &QXBehaviorGraphExtraData::GetDefaultName, &Make<QXBehaviorGraphExtraData>},
    {"BBX", &QXBound::GetDefaultName, &Make<QXBound>},
    {"BOM", &QXBoneMap::GetDefaultName, &Make<QXBoneMap>},
    {"QXNUScale", &QXNonUniformScaleExtraData::GetDefaultName, &Make<QXNonUniformScaleExtraData>},
    {"QXBoneLOD", &QXBoneLODExtraData::GetDefaultName, &Make<QXBoneLODExtraData>},
    {"QXW", &QXWArray::GetDefaultName, &Make<QXWArray>},
    {"INV", &QXInvMarker::GetDefaultName, &Make<QXInvMarker>},
    {"INT", &QXAnimInteractionMarker::GetDefaultName, &Make<QXAnimInteractionMarker>},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(c.name() == NiFixedString(c.text));
    // The smart pointer keeps the object alive for the rest of the row, apart from any hold the
    // node takes on it, so it can still be compared after it is attached.
    NiExtraDataPtr item = c.make();
    // Nothing has set a name since the object was made, so a match shows that the default
    // constructor gave it.
    EXPECT_TRUE(item->GetName() == c.name());
    // A new node for each row, so an object attached by an earlier row cannot be the one found.
    NiNodePtr node = new NiNode;
    // No key is passed along with the object; the lookup that follows can succeed only through the
    // name it already carries.
    node->AddExtraData(item);
    // Compares identity: the node must return this very object, not one that merely has an equal
    // name. The cast turns the smart pointer into the plain pointer type that FindExtraData's
    // result is compared with.
    EXPECT_EQ(node->FindExtraData(c.name()), static_cast<NiExtraData*>(item));
  }
}

}  // namespace
