// The small accessors of a placed reference: the base-dependent flag
// switches, the water use count, the place in the world and the starting
// place, the navmesh import option, the held light and the range a scaled
// shadow light keeps.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/LightRecordTestSupport.h"
#include "QRNShared/ExtraData/ExtraLinkedRefChildren.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QXShader/QXShadowFrustumLight.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// One row for a flag that has meaning for a single base type. The setter and getter are member
// pointers, so one loop can drive them all.
struct FlagSwitch {
  const char* name;
  uint8_t baseType;
  uint32_t mask;
  void (QRNObjectREFR::*set)(bool);
  bool (QRNObjectREFR::*get)() const;
};

}  // namespace

TEST(ReferenceAccessors, FlagSwitchesActOnlyForTheirBaseType) {
  // The mask 0x200 appears for three base types with a different meaning for each, which is why
  // the switches have to look at the base before they touch or read the bit.
  const FlagSwitch switches[] = {
      {"starts dead", kFormTypeNPC_, 0x200, &QRNObjectREFR::SetStartsDead, &QRNObjectREFR::IsStartsDead},
      {"light never fades", kFormTypeLIGH, 0x200, &QRNObjectREFR::SetLightNeverFades,
       &QRNObjectREFR::GetLightNeverFades},
      {"light 0x10000", kFormTypeLIGH, 0x10000, &QRNObjectREFR::SetLightFlag10000, &QRNObjectREFR::GetLightFlag10000},
      {"movable static 0x200", kFormTypeMSTT, 0x200, &QRNObjectREFR::SetMovableStaticFlag200,
       &QRNObjectREFR::GetMovableStaticFlag200},
      {"door 0x100", kFormTypeDOOR, 0x100, &QRNObjectREFR::SetDoorFlag100, &QRNObjectREFR::GetDoorFlag100},
      {"door hidden on the local map", kFormTypeDOOR, 0x40, &QRNObjectREFR::SetDoorHiddenOnLocalMap,
       &QRNObjectREFR::IsDoorHiddenOnLocalMap},
  };
  for (const FlagSwitch& test : switches) {
    QRNPlaceholderForm own(test.baseType);
    // No row uses this type, so it is the wrong base for every switch.
    QRNPlaceholderForm other(kFormTypeACTI);
    QRNObjectREFR fitting, unfitting;
    fitting.SetBaseObject(&own);
    unfitting.SetBaseObject(&other);
    // The whole flag word is kept, so a setter that changed some other bit on the wrong base would
    // be caught too.
    const uint32_t before = unfitting.GetFlags();
    (fitting.*test.set)(true);
    (unfitting.*test.set)(true);
    EXPECT_NE(fitting.GetFlags() & test.mask, 0u) << test.name;
    EXPECT_TRUE((fitting.*test.get)()) << test.name;
    EXPECT_EQ(unfitting.GetFlags(), before) << test.name;
    // A flag set some other way still reads false for the wrong base.
    unfitting.SetFlags(unfitting.GetFlags() | test.mask);
    // The bit is now set, so a getter that read the flag word without asking for the base type
    // would answer true here.
    EXPECT_FALSE((unfitting.*test.get)()) << test.name;
    (fitting.*test.set)(false);
    EXPECT_EQ(fitting.GetFlags() & test.mask, 0u) << test.name;
    EXPECT_FALSE((fitting.*test.get)()) << test.name;
  }
  // This reference has no base object at all: these two flags do not depend on one.
  QRNObjectREFR any;
  any.SetDontHavokSettle(true);
  EXPECT_TRUE(any.IsDontHavokSettle());
  EXPECT_NE(any.GetFlags() & 0x20000000u, 0u);
  any.SetFlag40000(true);
  EXPECT_NE(any.GetFlags() & 0x40000u, 0u);
}

TEST(ReferenceAccessors, TheWaterUseCountNeverFallsBelowZeroAndMarksOtherReferencesWhileInUse) {
  QRNObjectSTAT statue;
  // A door uses 0x40 for SetDoorHiddenOnLocalMap, so the water count must not write that bit on a
  // door.
  QRNPlaceholderForm door(kFormTypeDOOR);
  QRNObjectREFR reference, doorway;
  reference.SetBaseObject(&statue);
  doorway.SetBaseObject(&door);
  // Without loaded data nothing is counted.
  reference.SetInWater(true);
  EXPECT_FALSE(reference.IsInWater());
  EXPECT_EQ(reference.GetFlags() & 0x40u, 0u);
  // The count is kept in the loaded data, so both references need it before the steps below can
  // count anything.
  reference.GetOrCreateLoadedData();
  doorway.GetOrCreateLoadedData();
  const struct {
    bool up;
    int16_t count;
    bool flagged;
  } steps[] = {{true, 1, true}, {true, 2, true}, {false, 1, true}, {false, 0, false}, {false, 0, false}};
  for (const auto& step : steps) {
    reference.SetInWater(step.up);
    doorway.SetInWater(step.up);
    EXPECT_EQ(reference.GetLoadedData()->m_useCount, step.count);
    EXPECT_EQ(reference.IsInWater(), step.count > 0);
    EXPECT_EQ((reference.GetFlags() & 0x40u) != 0, step.flagged);
    EXPECT_EQ(doorway.GetFlags() & 0x40u, 0u);  // doors keep the flag for their own use
  }
  reference.SetLoadedStateBits(LoadedReferenceData::kWaterRegistered, true);
  EXPECT_TRUE(reference.GetLoadedData()->HasState(LoadedReferenceData::kWaterRegistered));
  reference.SetLoadedStateBits(LoadedReferenceData::kWaterRegistered, false);
  EXPECT_FALSE(reference.GetLoadedData()->HasState(LoadedReferenceData::kWaterRegistered));
}

TEST(ReferenceAccessors, TheWorldLocationNamesTheWorldspaceOrTheInteriorCell) {
  QRNObjectSTAT statue;
  QRNWorldSpace world;
  QRNObjectCELL exterior, interior;
  // The worldspace makes the first cell an exterior one whose references answer with the world,
  // while the interior cell has none and is itself the space.
  exterior.SetWorldSpace(&world);
  exterior.SetGridCoordinates(0, 0);
  interior.SetInterior(true);
  QRNObjectREFR outside, inside, nowhere;
  for (QRNObjectREFR* reference : {&outside, &inside, &nowhere}) reference->SetBaseObject(&statue);
  outside.SetParentCell(&exterior);
  inside.SetParentCell(&interior);
  outside.SetPosition({10.0f, 20.0f, 30.0f});
  const struct {
    QRNObjectREFR* reference;
    QRNWorldSpace* worldSpace;
    QRNForm* space;
  } cases[] = {{&outside, &world, &world}, {&inside, nullptr, &interior}, {&nowhere, nullptr, nullptr}};
  for (const auto& test : cases) {
    EXPECT_EQ(test.reference->GetWorldSpace(), test.worldSpace);
    VLTWorldLocation location;
    // The call succeeds even for the reference without a cell. Having no space is told by a null
    // m_space and not by the return value, so a caller has to look at both.
    EXPECT_TRUE(test.reference->GetWorldLocation(location));
    EXPECT_EQ(location.m_space, test.space);
    EXPECT_FLOAT_EQ(location.m_position.x, test.reference->GetPosition().x);
  }
  NiTransform transform;
  outside.SetScale(2.0f);
  outside.GetTransform(transform);
  EXPECT_FLOAT_EQ(transform.m_fScale, 2.0f);
  EXPECT_FLOAT_EQ(transform.m_Translate.z, 30.0f);
  // The cells were set with SetParentCell alone and never took the references in, so the links are
  // cleared by hand before the locals are destroyed.
  outside.SetParentCell(nullptr);
  inside.SetParentCell(nullptr);
}

TEST(ReferenceAccessors, TheStartingLocationIsKnownForFixedReferencesAndForMovedOnes) {
  QRNObjectSTAT statue;                       // cannot move
  QRNPlaceholderForm crate(kFormTypeMISC);     // can
  QRNWorldSpace world;
  QRNObjectCELL exterior;
  exterior.SetWorldSpace(&world);
  QRNObjectREFR fixed, movable, moved;
  fixed.SetBaseObject(&statue);
  movable.SetBaseObject(&crate);
  moved.SetBaseObject(&crate);
  fixed.SetPosition({1.0f, 2.0f, 3.0f});
  movable.SetPosition({4.0f, 5.0f, 6.0f});  // the first move of a movable reference records its start
  // Both position and angle are still zero here, and this is what the starting place has to show
  // later.
  moved.SetAngle({0.0f, 0.0f, 1.0f});  // this first change records where it stood
  moved.SetPosition({70.0f, 80.0f, 90.0f});
  // This has to follow the move, which would otherwise write the record again. It leaves a movable
  // reference that has been moved but has no known start.
  movable.GetExtraDataList().RemoveExtra(kExtraStartingPosition);
  QRNPoint3 position, angle;
  QRNForm* space = nullptr;
  // Without any space nothing is known.
  EXPECT_FALSE(fixed.GetStartingLocation(position, angle, space, nullptr));
  // An exterior cell as the hint gives its worldspace.
  ASSERT_TRUE(fixed.GetStartingLocation(position, angle, space, &exterior));
  // A base that cannot move makes the present position the starting one, so the fixed reference
  // needs no record, only a space from the hint.
  EXPECT_EQ(space, &world);
  EXPECT_FLOAT_EQ(position.z, 3.0f);
  // The hint supplies a space, but without a record the present position of something that can
  // move says nothing about where it began.
  EXPECT_FALSE(movable.GetStartingLocation(position, angle, space, &exterior));
  ASSERT_TRUE(moved.GetStartingLocation(position, angle, space, &exterior));
  // The later SetPosition must not replace the first record. Had the start been taken at that
  // second change, the angle below would read 1 and not 0.
  EXPECT_FLOAT_EQ(position.x, 0.0f);
  EXPECT_FLOAT_EQ(angle.z, 0.0f);
  EXPECT_FLOAT_EQ(moved.GetPosition().x, 70.0f);
}

TEST(ReferenceAccessors, TheNavMeshImportOptionFallsBackOnTheBaseObject) {
  QRNObjectSTAT statue;
  // The base's option is 2, a value no row sets on the reference, so an answer of 2 can only have
  // come from the base.
  statue.SetNavMeshImportOption(2);
  QRNObjectREFR reference;
  reference.SetBaseObject(&statue);
  const struct {
    uint32_t own;
    uint32_t answer;
  } cases[] = {{0, 2}, {4, 2}, {1, 1}, {3, 3}};
  // The same reference is used for all rows, so each option replaces the one before. Both 0 and 4
  // fall back on the base, while 1 and 3 are the reference's own answer: being nonzero is not
  // enough to override.
  for (const auto& test : cases) {
    reference.SetNavMeshImportOption(test.own);
    EXPECT_EQ(reference.GetNavMeshImportOption(), test.answer) << test.own;
  }
}

TEST(ReferenceAccessors, AReleasedLightLeavesTheShadowSceneAndTheReference) {
  ShadowSceneNode::CreateMain();
  {
    QRNObjectREFR lamp;
    NiPointer<NiPointLight> light = new NiPointLight();
    lamp.SetLight(light);
    EXPECT_EQ(lamp.GetLight(), static_cast<NiAVObject*>(light));
    ShadowSceneNode::Get(0)->AddLight(light, false);
    // UpdateLighting runs after the light is added and again after it is released, each time
    // before FindLight is asked, so the test does not rely on either change showing at once.
    ShadowSceneNode::Get(0)->UpdateLighting(nullptr);
    ASSERT_NE(ShadowSceneNode::Get(0)->FindLight(light), nullptr);
    lamp.ReleaseLight();
    ShadowSceneNode::Get(0)->UpdateLighting(nullptr);
    EXPECT_EQ(lamp.GetLight(), nullptr);
    // The local pointer still holds the light, so the scene is asked about a live object that it
    // no longer lists.
    EXPECT_EQ(ShadowSceneNode::Get(0)->FindLight(light), nullptr);
  }
  // The inner block has ended, so the lamp and the light are gone before the scene node is
  // destroyed.
  ShadowSceneNode::DestroyMain();
}

TEST(ReferenceAccessors, ScalingAShadowLightsRadiusKeepsItsShadowsWithinTheScaledBaseRadius) {
  LightRecords records;
  QRNForm* base = records.Load(0, false);  // radius 256
  ShadowSceneNode::CreateMain();
  struct Case {
    float radius, factor, range;
  };
  // The range is the smaller of the scaled base radius and the scaled own radius, but at least 1.
  // With a base of 256 and a factor of 2, 356 gives min(512, 712) = 512 and 156 gives min(512,
  // 312) = 312. In the last row both come to 0.256, which is raised to 1.
  const Case cases[] = {
      {356.0f, 2.0f, 512.0f},  // the base radius scaled is the nearer
      {156.0f, 2.0f, 312.0f},  // the light's own radius is the nearer
      {256.0f, 0.001f, 1.0f},  // never below 1 unit
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << row.radius << " x " << row.factor);
    QRNObjectREFR lamp;
    lamp.SetBaseObject(base);
    lamp.SetRadius(row.radius);
    NiPointer<NiPointLight> light = new NiPointLight();
    // The light carries its radius in the red part of its specular colour, so this is set to agree
    // with the reference's own radius.
    light->SetSpecularColor(NiColor(row.radius, 0.0f, 0.0f));
    lamp.SetLight(light);
    ShadowSceneNode::LightParams params;
    // Without this the scene would not hold a shadow light, and the cast to QXShadowFrustumLight
    // below would give null.
    params.m_bCastsShadow = true;
    ShadowSceneNode::Get(0)->AddLight(light, params);
    ShadowSceneNode::Get(0)->UpdateLighting(nullptr);
    auto* shadow = dynamic_cast<QXShadowFrustumLight*>(ShadowSceneNode::Get(0)->FindLight(light));
    ASSERT_NE(shadow, nullptr);
    lamp.ScaleRadius(row.factor);
    // The reference's radius is scaled without any limit: it becomes 0.256 in the last row
    // although the shadow range stops at 1.
    EXPECT_NEAR(lamp.GetRadius(), row.radius * row.factor, 0.001f);
    EXPECT_FLOAT_EQ(shadow->GetShadowRange(), row.range);
    // The spot light's camera reaches as far.
    EXPECT_FLOAT_EQ(shadow->GetFarDistance(), row.range);
    EXPECT_FLOAT_EQ(shadow->GetCamera()->GetViewFrustum().m_fFar, row.range);
    // Each row takes its light out again, so the next one starts without it in the scene.
    lamp.ReleaseLight();
    ShadowSceneNode::Get(0)->UpdateLighting(nullptr);
  }
  ShadowSceneNode::DestroyMain();
}

TEST(ReferenceAccessors, ScalingALightKeepsItsShownRadiusAtItsSize) {
  for (bool shown : {true, false}) {
    QRNObjectLIGH lamp;
    // Set before the reference is scaled, because the rescaling below depends on whether radii are
    // being shown.
    lamp.UpdateRadiusDisplays(shown);
    QRNObjectREFR reference;
    reference.SetBaseObject(&lamp);
    reference.Store3D(new NiNode());
    // The parent owns this node once it is attached, so the plain pointer is good only until the
    // 3D is released at the end of the pass.
    auto* radius = new NiNode();
    radius->SetName("LightRadius");
    reference.Get3D()->IsNode()->AttachChild(radius, true);
    reference.SetScale(2.0f);
    EXPECT_FLOAT_EQ(reference.Get3D()->GetScale(), 2.0f);
    // The child inherits its parent's scale of 2, so it needs 1 / 2 = 0.5 to be drawn at its old
    // size. When radii are not shown the child is left at 1.
    EXPECT_FLOAT_EQ(radius->GetScale(), shown ? 0.5f : 1.0f) << shown;
    reference.Set3D(nullptr, false);
  }
}

TEST(ReferenceAccessors, AReleasedReferenceLeavesTheListsThatKnowItByItsHandle) {
  // The singletons may already exist from elsewhere in the run, so the test creates only what is
  // absent and later destroys only what it created.
  const bool hadWater = QRNWaterSystem::GetSingletonOrNull() != nullptr;
  if (!hadWater) QRNWaterSystem::CreateSingleton();
  QRNPlaceholderForm door(kFormTypeDOOR);
  QRNObjectSTAT statue;
  auto* doorway = new QRNObjectREFR();
  auto* reflected = new QRNObjectREFR();
  doorway->SetBaseObject(&door);
  reflected->SetBaseObject(&statue);
  // The obstacle manager is asked about doors by form ID, so the door needs one before it is
  // reported open.
  doorway->SetFormID(0x00FE0201, false);
  QXPointerHandle<QRNObjectREFR> doorHandle, reflectedHandle;
  // Handles are taken while the references live. After the release their values are still good for
  // asking the lists, where the pointers would not be.
  doorway->GetHandle(doorHandle);
  reflected->GetHandle(reflectedHandle);
  const bool ownsObstacles = !NavMeshObstacleManager::HasSingleton();
  if (ownsObstacles) NavMeshObstacleManager::Create();
  NavMeshObstacleManager* obstacles = NavMeshObstacleManager::GetSingleton();
  obstacles->OnDoorOpened(doorway);
  ASSERT_TRUE(obstacles->IsDoorOpen(0x00FE0201));
  ASSERT_TRUE(QRNWaterSystem::GetSingleton()->AddAutoReflectedReference(reflectedHandle.GetValue()));
  QRNObjectREFR::Release(doorway);
  QRNObjectREFR::Release(reflected);
  EXPECT_FALSE(obstacles->IsDoorOpen(0x00FE0201));
  // Leaving the open list must not turn the door into a closed one: the manager should no longer
  // know it in either state.
  EXPECT_FALSE(obstacles->IsDoorClosed(0x00FE0201));
  EXPECT_FALSE(QRNWaterSystem::GetSingleton()->IsAutoReflected(reflectedHandle.GetValue()));
  // The manager may outlive this test, so nothing of it is left behind.
  obstacles->Clear();
  if (ownsObstacles) NavMeshObstacleManager::Destroy();
  if (!hadWater) QRNWaterSystem::DestroySingleton();
}

TEST(ReferenceAccessors, AReleasedInitialisedReferenceLeavesTheLinksOfTheOthersAndAnUninitialisedOneTouchesNone) {
  // The back-link its target keeps is a handle and is left: it resolves to nothing.
  for (bool initialised : {true, false}) {
    SCOPED_TRACE(initialised);
    QRNObjectSTAT statue;
    QRNPlaceholderForm keyword(kFormTypeKYWD);
    // going links to target, is an activate child of parent and the activate
    // parent of child; linker links to going.
    QRNObjectREFR* going = new QRNObjectREFR();
    QRNObjectREFR target, parent, child, linker;
    for (QRNObjectREFR* reference : {going, &target, &parent, &child, &linker}) reference->SetBaseObject(&statue);
    QXPointerHandle<QRNObjectREFR> goingHandle, linkerHandle;
    going->GetHandle(goingHandle);
    linker.GetHandle(linkerHandle);
    // From here on the links are written in pairs, one entry on each side, because these setters
    // are called on one reference's extra data at a time.
    going->GetExtraDataList().SetLinkedRef(&target, &keyword);
    target.GetExtraDataList().AddLinkedRefChild(goingHandle.GetValue(), &keyword);
    linker.GetExtraDataList().SetLinkedRef(going, &keyword);
    going->GetExtraDataList().AddLinkedRefChild(linkerHandle.GetValue(), &keyword);
    going->GetExtraDataList().AddActivateParent(&parent);
    parent.GetExtraDataList().AddActivateRefChild(going);
    child.GetExtraDataList().AddActivateParent(going);
    going->GetExtraDataList().AddActivateRefChild(&child);
    // Set last, just before the release that reads it, so the links above are built alike in both
    // passes.
    going->SetInitialized(initialised);
    QRNObjectREFR::Release(going);
    // The comparison works both ways: initialised, the list must be gone, and otherwise it must
    // still be there. The released reference was its only entry, so removing that entry leaves no
    // list at all and the getter gives null.
    EXPECT_EQ(parent.GetExtraDataList().GetActivateRefChildren() == nullptr, initialised);
    EXPECT_EQ(child.GetExtraDataList().GetActivateParents() == nullptr, initialised);
    EXPECT_EQ(linker.GetExtraDataList().GetLinkedRef(&keyword) == nullptr, initialised);
    // The lists left (all of the uninitialised case's) are emptied here.
    target.GetExtraDataList().RemoveExtra(kExtraLinkedRefChildren);
    // In the uninitialised pass these lists still name the released reference, so they are taken
    // off before the local references are destroyed. In the other pass there is nothing left to
    // remove here.
    parent.GetExtraDataList().RemoveExtra(kExtraActivateRefChildren);
    child.GetExtraDataList().RemoveExtra(kExtraActivateRef);
    linker.GetExtraDataList().RemoveAllLinkedRefs();
  }
}
