// Placing a reference's 3D in a loaded cell: each kind of reference goes
// under the node of its kind and reaches its registrations (shadow scene
// object list, emittance, placeable water, decals, animated lights), its
// fade node learns its owner and the cell's water height, and removing the
// reference takes the registrations back.

#include <gtest/gtest.h>

#include "QXMain/QXPortalGraph.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/LoadedCellData.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "Platform/Gamebryo/NiLight.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"

namespace {

// An activator whose water type is set (placeable water).
class WaterActivator : public QRNObjectACTI {
 public:
  // Answers true with no water form set, so a bare activator counts as placeable water in the
  // tests that use this type.
  bool HasWaterType() const override { return true; }
};

// The cell's registration lists are searched by raw handle value, so the tests need the number
// behind a reference's handle. GetHandle fills the handle passed to it, and the reference must
// still be alive when this is called.
uint32_t HandleValue(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle.GetValue();
}

// Linear search that works on each of the registration lists whatever its container, as long as
// the elements compare with a uint32_t.
template <typename List>
bool Holds(const List& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// One cell takes a reference of each kind in turn, and each row compares the name of the node the
// model ended up under. The rows share the cell, so the first reference in it is the NPC, which
// the last part of the test fetches by index 0.
TEST(CellReferencePlacement, EachKindGoesUnderItsNodeAndIntoTheShadowSceneList) {
  ReportCapture capture;
  DataFolderScope data;
  // The marker rows below look up built-in forms, which have to exist by then; the ASSERT on
  // row.base stops the test if a lookup yields null.
  data->CreateDefaultObjects();
  // The bases are declared ahead of the cell. Locals are destroyed in reverse order, so the cell
  // and its references go first and no reference is left pointing at a dead base.
  QRNBoundObject npc(kFormTypeNPC_);
  QRNBoundObject sound(kFormTypeSOUN);
  QRNObjectACTI lever;
  WaterActivator pool;
  QRNBoundObject rock(kFormTypeSTAT);
  QRNBoundObject tree(kFormTypeTREE);
  QRNBoundObject chair(kFormTypeMISC);
  struct Case {
    QRNForm* base;
    const char* parent;
  };
  // The pool and the lever are both activators and differ only in HasWaterType, which is enough to
  // send one to the water node and the other to the dynamic node. Statics and trees share a node,
  // as do plain activators and misc objects.
  const Case cases[] = {
      {&npc, "ActorNode"},
      {QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker), "MultiBoundNode Node"},
      {QRNBuiltInForms::Get(BuiltInForm::RoomMarker), "Portal Node"},
      {QRNBuiltInForms::Get(BuiltInForm::PortalMarker), "Portal Node"},
      {QRNBuiltInForms::Get(BuiltInForm::PlaneMarker), "OcclusionPlane Node"},
      {QRNBuiltInForms::Get(BuiltInForm::CollisionMarker), "Collision Node"},
      {QRNBuiltInForms::Get(BuiltInForm::XMarker), "MarkerNode"},
      {&sound, "SoundMarker Node"},
      {&lever, "EditorDynamicNode"},
      {&pool, "EditorWaterNode"},
      {&rock, "EditorStaticNode"},
      {&tree, "EditorStaticNode"},
      {&chair, "EditorDynamicNode"},
  };
  LoadedCell loaded;
  for (const Case& row : cases) {
    ASSERT_NE(row.base, nullptr) << row.parent;
    QRNObjectREFR* reference = loaded.Place(row.base);
    NiAVObject* model = reference->Get3D();
    // Fatal on purpose: the next line reads the parent's name and would crash on a null parent.
    ASSERT_NE(model->GetParent(), nullptr) << row.parent;
    EXPECT_STREQ(model->GetParent()->GetName(), row.parent);
    // The second argument selects one of two lists. The model has to be in the list for false and
    // absent from the one for true, so an object entered in both would fail.
    EXPECT_TRUE(ShadowSceneNode::Get(0)->IsObjectRegistered(model, false)) << row.parent;
    EXPECT_FALSE(ShadowSceneNode::Get(0)->IsObjectRegistered(model, true)) << row.parent;
    // The cast is unchecked and relies on the root of the placed model being a fade node.
    EXPECT_EQ(static_cast<QXFadeNode*>(model)->GetOwner(), reference);
  }
  // A temporary portal marker is placed as any other marker.
  auto* temporary = new QRNObjectREFR();
  temporary->SetBaseObject(QRNBuiltInForms::Get(BuiltInForm::PortalMarker));
  // The flag is or-ed in so the form's other flags survive, and it is set before AddReference,
  // which must already see it to skip the placing.
  temporary->SetFlags(temporary->GetFlags() | QRNForm::kFlagTemporary);
  temporary->Set3D(new QXFadeNode(), false);
  loaded.cell.AddReference(temporary);
  EXPECT_EQ(temporary->Get3D()->GetParent(), nullptr);  // a temporary reference is not placed when added
  // Calling AddReference3D directly places it after all, but under the general marker node,
  // whereas the lasting portal marker in the table went under the portal node.
  loaded.cell.AddReference3D(temporary);
  EXPECT_STREQ(temporary->Get3D()->GetParent()->GetName(), "MarkerNode");
  // Letting the 3D go takes it out of the shadow scene list and clears the owner.
  NiPointer<NiAVObject> model(loaded.cell.GetReferenceAt(0)->Get3D());
  // The smart pointer taken above keeps the model alive once the reference drops it, so its
  // registration and owner can still be queried.
  loaded.cell.GetReferenceAt(0)->Set3D(nullptr, false);
  EXPECT_FALSE(ShadowSceneNode::Get(0)->IsObjectRegistered(model, false));
  EXPECT_EQ(static_cast<QXFadeNode*>(static_cast<NiAVObject*>(model))->GetOwner(), nullptr);
}

TEST(CellReferencePlacement, AnUnloadedCellPlacesNothingAndRegistersNothing) {
  ReportCapture capture;
  DataFolderScope data;
  // There is no LoadedCell in this test, so it makes the shadow scene itself. The inner block ends
  // the cell's life before DestroyMain runs.
  ShadowSceneNode::CreateMain();
  QRNBoundObject rock(kFormTypeSTAT);
  {
    QRNObjectCELL cell;
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(&rock);
    reference->Set3D(new QXFadeNode(), false);
    // A second owner for the model: the cell makes the reference drop it, and the parent check
    // below would otherwise read freed memory.
    NiPointer<NiAVObject> model(reference->Get3D());
    cell.AddReference(reference);
    // A cell that is not loaded lets the reference's 3D go.
    EXPECT_EQ(reference->Get3D(), nullptr);
    EXPECT_EQ(model->GetParent(), nullptr);
    EXPECT_EQ(cell.GetLoadedData(), nullptr);
    EXPECT_EQ(ShadowSceneNode::Get(0)->GetRegisteredObjectCount(false), 0u);
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    // Without loaded data there are no lists to enter the handle in. The water call has to return
    // without touching them, and the decal call reports the refusal by returning false.
    cell.AddWaterReference(handle);
    EXPECT_FALSE(cell.AddDecalReference(handle));
    // RemoveReference takes the reference out of the cell but leaves it alive, so the test then
    // releases it itself.
    cell.RemoveReference(reference);
    QRNObjectREFR::Release(reference);
  }
  ShadowSceneNode::DestroyMain();
}

TEST(CellReferencePlacement, TheFadeNodeTakesTheCellsWaterHeightTruncated) {
  struct Case {
    bool hasWater;
    float height;
    int16_t stored;
  };
  const Case cases[] = {{true, 12.7f, 12},       {true, -12.7f, -12},   {true, -40000.0f, -32768},
                        {true, 40000.0f, 32767}, {false, 12.0f, -32768}, {true, FLT_MAX, -32768}};
  ReportCapture capture;
  DataFolderScope data;
  QRNBoundObject rock(kFormTypeSTAT);
  for (const Case& row : cases) {
    // A new cell for each row, with the water flag and height set before Place, because the fade
    // node is given the height while it is being placed.
    LoadedCell loaded;
    loaded.cell.SetCellFlag(QRNObjectCELL::kCellFlagHasWater, row.hasWater);
    loaded.cell.SetWaterHeightValue(row.height);
    QRNObjectREFR* reference = loaded.Place(&rock);
    EXPECT_EQ(static_cast<QXFadeNode*>(reference->Get3D())->GetWaterHeight(), row.stored) << row.height;
  }
}

// Four references in one interior cell each exercise a different registration. The first three are
// then removed while the cell stays loaded, so its lists can still be read afterwards.
TEST(CellReferencePlacement, WaterDecalAndEmittanceReferencesAreRegisteredAndRemovedWithTheReference) {
  ReportCapture capture;
  DataFolderScope data;
  // The world object holds the count of placeable water and the water system holds the water
  // objects, so both are created before the cell and destroyed after the block that contains it.
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  QRNWaterSystem::CreateSingleton();
  WaterActivator pool;
  QRNBoundObject textureSet(kFormTypeTXST);
  QRNBoundObject lamp(kFormTypeLIGH);
  QRNBoundObject rock(kFormTypeSTAT);
  QRNBoundObject region(kFormTypeREGN);
  {
    LoadedCell loaded;
    loaded.cell.SetAltered(false);
    QRNObjectREFR* water = loaded.Place(&pool);
    QRNObjectREFR* decal = loaded.Place(&textureSet);
    // The second argument is the emittance source. The lamp serves as its own source, while the
    // rock below takes a region.
    QRNObjectREFR* light = loaded.Place(&lamp, &lamp);
    QRNObjectREFR* lit = loaded.Place(&rock, &region);  // its model takes no outside emittance
    LoadedCellData* registered = loaded.cell.GetLoadedData();
    ASSERT_NE(registered, nullptr);
    // Placeable water: counted, listed, made a water object, and the interior cell has water now.
    EXPECT_EQ(world->GetPlaceableWaterCount(), 1u);
    EXPECT_TRUE(Holds(registered->GetWaterReferences(), HandleValue(water)));
    // The water system is asked for the water surface inside the model, not for the model's root
    // node.
    EXPECT_NE(QRNWaterSystem::GetSingleton()->FindWaterObject(WaterSurfaceOf(water->Get3D())), nullptr);
    EXPECT_TRUE(loaded.cell.GetCellFlags() & QRNObjectCELL::kCellFlagHasWater);
    // A texture set places decals.
    EXPECT_TRUE(Holds(registered->GetDecalReferences(), HandleValue(decal)));
    EXPECT_TRUE(registered->DecalsNeedUpdate());
    // A light with an emittance source: its node is entered; a model without support only warns.
    EXPECT_EQ(registered->GetLightNode(HandleValue(light)), light->Get3D());
    // 0 means that no reference was entered for the region: the rock's model was turned down.
    EXPECT_EQ(registered->GetEmittanceReference(&region), 0u);
    // Exactly one warning, so the lamp, which also has an emittance source, was accepted without
    // one.
    EXPECT_EQ(capture.Count("does not support external emittance but ref has explicit emittance data"), 1);
    // The warning does not stop the placing; the rock still gets its parent node.
    EXPECT_NE(lit->Get3D()->GetParent(), nullptr);
    // Removal takes each registration back.
    for (QRNObjectREFR* reference : {water, decal, light}) loaded.cell.RemoveReference(reference);
    EXPECT_FALSE(Holds(registered->GetWaterReferences(), HandleValue(water)));
    EXPECT_FALSE(Holds(registered->GetDecalReferences(), HandleValue(decal)));
    EXPECT_EQ(registered->GetLightNode(HandleValue(light)), nullptr);
    // Released in a second loop because the checks above still ask these references for their
    // handles.
    for (QRNObjectREFR* reference : {water, decal, light}) QRNObjectREFR::Release(reference);
  }
  QRNWaterSystem::DestroySingleton();
  QRN::Destroy();
}

// The radius is half the diagonal of the bounds. With y and z at zero it is half the x extent:
// (3000 + 3000) / 2 = 3000 for the small light and (3001 + 3000) / 2 = 3000.5 for the large one.
// The limit is exclusive, so exactly 3000 does not count as large.
TEST(CellReferencePlacement, AnimatedLightsNeedTheir3DAndLargeOnesHaveARadiusAbove3000) {
  ReportCapture capture;
  DataFolderScope data;
  QRNBoundObject small(kFormTypeLIGH);
  small.SetBounds({3000, 0, 0, -3000, 0, 0});  // radius 3000
  QRNBoundObject large(kFormTypeLIGH);
  large.SetBounds({3001, 0, 0, -3000, 0, 0});  // radius 3000.5
  LoadedCell loaded;
  QRNObjectREFR* smallLight = loaded.Place(&small);
  QRNObjectREFR* largeLight = loaded.Place(&large);
  // These handles are rebuilt from the raw value, which is enough for the cell to find the
  // reference again.
  QXPointerHandle<QRNObjectREFR> smallHandle(HandleValue(smallLight));
  QXPointerHandle<QRNObjectREFR> largeHandle(HandleValue(largeLight));
  loaded.cell.AddAnimatedLight(smallHandle);
  loaded.cell.AddAnimatedLight(smallHandle);  // once only
  loaded.cell.AddAnimatedLight(largeHandle);
  loaded.cell.AddAttachedAnimatedLight(largeHandle);
  const LoadedCellData* registered = loaded.cell.GetLoadedData();
  // Three calls leave two entries: the small light's second call adds nothing. The large light is
  // counted here as well, so the list of large lights is an addition to the general list and not
  // an alternative.
  EXPECT_EQ(registered->GetAnimatedLights().size(), 2u);
  EXPECT_FALSE(Holds(registered->GetLargeAnimatedLights(), smallHandle.GetValue()));
  EXPECT_TRUE(Holds(registered->GetLargeAnimatedLights(), largeHandle.GetValue()));
  EXPECT_TRUE(Holds(registered->GetAttachedAnimatedLights(), largeHandle.GetValue()));
  // Without 3D: reported, nothing added.
  auto* early = new QRNObjectREFR();
  early->SetBaseObject(&large);
  // This reference never had Set3D called, so the cell holds it but has no model for it when the
  // light is added.
  loaded.cell.AddReference(early);
  QXPointerHandle<QRNObjectREFR> earlyHandle(HandleValue(early));
  loaded.cell.AddAnimatedLight(earlyHandle);
  EXPECT_EQ(capture.Count("Anim ref being added too soon, or ref is invalid"), 1);
  EXPECT_EQ(registered->GetAnimatedLights().size(), 2u);
  // Removal empties all three lists of the light.
  loaded.cell.RemoveReference(largeLight);
  EXPECT_FALSE(Holds(registered->GetAnimatedLights(), largeHandle.GetValue()));
  EXPECT_FALSE(Holds(registered->GetLargeAnimatedLights(), largeHandle.GetValue()));
  EXPECT_FALSE(Holds(registered->GetAttachedAnimatedLights(), largeHandle.GetValue()));
  QRNObjectREFR::Release(largeLight);
}

// The primitive's extents are 100, 60 and 50. A plane uses x as half width and z as half height
// and drops the 60; a box keeps all three as half extents. A sphere gets no occlusion shape, yet
// its marker still hangs under the same node.
TEST(CellReferencePlacement, APlaneMarkerGetsTheOcclusionShapeOfItsPrimitiveAtItsPlace) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::PlaneMarker);
  ASSERT_NE(marker, nullptr);
  LoadedCell loaded;
  struct Case {
    uint32_t shapeType;
    bool plane;
    bool box;
  };
  const Case cases[] = {{VLTPrimitive::kPlane, true, false}, {VLTPrimitive::kBox, false, true},
                        {VLTPrimitive::kSphere, false, false}};
  for (const Case& row : cases) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(marker);
    // Position and primitive are set before AddReference, because the shape is built during the
    // placing and takes its centre from the position.
    reference->SetPosition({10.0f, 20.0f, 30.0f});
    reference->GetExtraDataList().AddPrimitive(
        VLTPrimitive::Create(row.shapeType, NiPoint3(100.0f, 60.0f, 50.0f), VLTPrimitive::Colour()));
    reference->Set3D(new QXFadeNode(), false);
    loaded.cell.AddReference(reference);
    EXPECT_STREQ(reference->Get3D()->GetParent()->GetName(), "OcclusionPlane Node");
    QXOcclusionShape* shape = reference->GetExtraDataList().GetOcclusionShape();
    EXPECT_EQ(shape != nullptr, row.plane || row.box) << row.shapeType;
    // The sphere row ends here, since the rest of the loop reads the shape.
    if (shape == nullptr) continue;
    EXPECT_EQ(shape->GetCenter(), NiPoint3(10.0f, 20.0f, 30.0f));
    if (auto* plane = NiDynamicCast<QXOcclusionPlane>(shape)) {
      EXPECT_TRUE(row.plane);
      EXPECT_FLOAT_EQ(plane->GetHalfWidth(), 100.0f);
      EXPECT_FLOAT_EQ(plane->GetHalfHeight(), 50.0f);
    } else {
      auto* box = NiDynamicCast<QXOcclusionBox>(shape);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->GetHalfExtents(), NiPoint3(100.0f, 60.0f, 50.0f));
    }
    // The occluder joined the cell's graph, which culls by it; placed again,
    // the reference keeps its shape and the graph holds it once.
    const auto occluders = [&]() {
      QXPortalGraph* graph = loaded.cell.GetPortalGraph();
      uint32_t held = 0;
      // Adds one for each entry that is this very shape, compared by address. Without a graph the
      // count stays 0, which fails the checks for 1 below.
      for (uint32_t i = 0; graph != nullptr && i < graph->GetOccluderCount(); ++i) held += graph->GetOccluder(i) == shape;
      return held;
    };
    EXPECT_EQ(occluders(), 1u);
    loaded.cell.AddReference3D(reference);
    EXPECT_EQ(reference->GetExtraDataList().GetOcclusionShape(), shape);
    EXPECT_EQ(occluders(), 1u);
  }
}

TEST(CellReferencePlacement, AMarkerLightHangsUnderTheLightMarkerNodeAndASteadyOneIsNotAnimated) {
  DataFolderScope data;
  data->CreateDefaultObjects();
  constexpr uint32_t kMarkerFlag = 0x800000;
  // The bases outlive the cell's references.
  QRNBoundObject markerLight(kFormTypeLIGH);
  // The marker flag goes on the base form, not on the reference, so it applies to whatever
  // reference uses that base. Or-ing keeps the other flags.
  markerLight.SetFlags(markerLight.GetFlags() | kMarkerFlag);
  QRNBoundObject lamp(kFormTypeLIGH);
  struct Case {
    const char* what;
    QRNForm* base;
    const char* parent;
  };
  const Case cases[] = {
      {"a marker light", &markerLight, "LightMarker Node"},
      {"a light that is no marker", &lamp, "EditorDynamicNode"},
  };
  LoadedCell loaded;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    QRNObjectREFR* reference = loaded.Place(row.base);
    ASSERT_NE(reference->Get3D()->GetParent(), nullptr);
    EXPECT_STREQ(reference->Get3D()->GetParent()->GetName(), row.parent);
    // Being placed is not enough to enter a light in the attached animated list; neither of these
    // two bases is animated.
    EXPECT_FALSE(Holds(loaded.cell.GetLoadedData()->GetAttachedAnimatedLights(), HandleValue(reference)));
  }
}

// The same room is placed twice, in worldspaces that differ only in the fixed dimensions flag. The
// warning must come once without the flag and not at all with it.
TEST(CellReferencePlacement, ARoomInAWorldspaceWithoutFixedDimensionsIsReported) {
  const std::string warning = "which is in a non-\"fixed dimension\" worldspace. This room will not function correctly.";
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    // Made anew in each pass, so a report from the first pass cannot be counted in the second.
    ReportCapture capture;
    DataFolderScope data;
    data->CreateDefaultObjects();
    ExteriorPhysicsScope physics;
    auto* world = new QRNWorldSpace();
    world->SetDataFlag(QRNWorldSpace::kDataFixedDimensions, fixed);
    data->AddForm(world);
    QRNObjectCELL* cell = data->GetCellFromCellCoord(0, 0, world, true);
    ASSERT_NE(cell, nullptr);
    auto* room = new QRNObjectREFR();
    room->SetBaseObject(QRNBuiltInForms::Get(BuiltInForm::RoomMarker));
    room->Set3D(new QXFadeNode(), false);
    // The parent cell is set by hand and AddReference is not called, so the room never enters the
    // cell's reference list. The test therefore has to undo each step itself at the end.
    room->SetParentCell(cell);
    cell->AddReference3D(room);
    int reported = 0;
    // The report holds more text than the part compared, so a substring search is used; each match
    // adds 1.
    for (const auto& report : capture.m_reports) reported += report.m_text.find(warning) != std::string::npos;
    EXPECT_EQ(reported, fixed ? 0 : 1);
    // The room is detached from its cell, gives up its 3D and is released before the cell's loaded
    // data is destroyed, and all this happens while the data and physics scopes of this pass are
    // still alive.
    room->SetParentCell(nullptr);
    room->Set3D(nullptr, false);
    QRNObjectREFR::Release(room);
    cell->DestroyLoadedData();
  }
}

TEST(CellReferencePlacement, OnlyATemporaryWaterActivatorLeavesTheCellUnaltered) {
  DataFolderScope data;
  data->CreateDefaultObjects();
  // The bases outlive the cell's references.
  QRNBoundObject waterForm(kFormTypeWATR);
  QRNObjectACTI temporaryWater;
  temporaryWater.SetWaterForm(&waterForm);
  // This activator flag is the one difference between the two bases. It makes the base temporary,
  // unlike the form flag kFlagTemporary, which the placement test sets on the reference.
  temporaryWater.SetActivatorFlags(0x4);
  QRNObjectACTI pool;
  pool.SetWaterForm(&waterForm);
  LoadedCell loaded;
  struct Case {
    const char* what;
    QRNForm* base;
    bool altered;
  };
  for (const Case& row : {Case{"a temporary water activator", &temporaryWater, false}, Case{"a pool", &pool, true}}) {
    SCOPED_TRACE(row.what);
    // Cleared before each row, so that neither the cell's setup nor an earlier row can account for
    // the result.
    loaded.cell.SetAltered(false);
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(row.base);
    // No 3D was set, so the altered state comes from adding the reference and not from placing a
    // model.
    loaded.cell.AddReference(reference);
    EXPECT_EQ(loaded.cell.IsAltered(), row.altered);
  }
}

TEST(CellReferencePlacement, ALightTakenByALoadedCellGetsItsLightAndADeletedOneNone) {
  ReportCapture capture;
  // A real light form and not a bound object with the light type, since this test needs an actual
  // light to be made from it.
  QRNObjectLIGH lampBase;
  LoadedCell loaded;
  QRNObjectREFR* lamp = loaded.Place(&lampBase);
  auto* deleted = new QRNObjectREFR();
  deleted->SetBaseObject(&lampBase);
  // Marked deleted before it gets 3D or joins the cell. It is otherwise set up like the lamp, so
  // the flag is what denies it a light.
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  deleted->Set3D(new QXFadeNode(), false);
  loaded.cell.AddReference(deleted);
  ShadowSceneNode::Get(0)->UpdateLighting(nullptr);
  // The smart pointer keeps the first light alive to the end of the test. The later search for it
  // therefore cannot be confused by a new light allocated at the same address.
  NiPointer<NiLight> light = dynamic_cast<NiLight*>(lamp->GetLight());
  ASSERT_NE(light, nullptr);
  EXPECT_NE(ShadowSceneNode::Get(0)->FindLight(light), nullptr);
  EXPECT_EQ(deleted->GetLight(), nullptr);
  // Taken again (moved within its cell's loaded area), it keeps one light.
  QRNObjectCELL other;
  // Set up by hand to act as a loaded cell: interior, with its 3D made and its state attached
  // before it takes the lamp, which would otherwise lose its 3D as in the unloaded cell test.
  other.SetInterior(true);
  other.Create3D();
  other.SetLoadState(QRNObjectCELL::kLoadStateAttached);
  other.AddReference(lamp);
  ShadowSceneNode::Get(0)->UpdateLighting(nullptr);
  NiPointer<NiLight> rebuilt = dynamic_cast<NiLight*>(lamp->GetLight());
  ASSERT_NE(rebuilt, nullptr);
  // The old light must be gone and the current one found, so the two are different objects: the
  // light was made again and the first one did not stay behind as a second.
  EXPECT_EQ(ShadowSceneNode::Get(0)->FindLight(light), nullptr);
  EXPECT_NE(ShadowSceneNode::Get(0)->FindLight(rebuilt), nullptr);
  // This cell is not managed by the LoadedCell fixture, so its references are released explicitly
  // before it goes out of scope.
  ReleaseReferences(other);
}

TEST(CellReferencePlacement, APlaceableWaterIsRegisteredWithItsPlaced3DAndUnregisteredWhenThe3DGoes) {
  ReportCapture capture;
  DataFolderScope data;
  QRNWaterSystem::CreateSingleton();
  QRNWaterSystem* system = QRNWaterSystem::GetSingleton();
  WaterActivator pool;
  {
    LoadedCell loaded;
    QRNObjectREFR* water = loaded.Place(&pool);
    // Holding the surface keeps it valid as a search key after the reference has moved on to
    // another model.
    NiPointer<NiAVObject> first(WaterSurfaceOf(water->Get3D()));
    ASSERT_NE(water->GetLoadedData(), nullptr);
    EXPECT_NE(system->FindWaterObject(first), nullptr);
    EXPECT_TRUE(water->GetLoadedData()->HasState(LoadedReferenceData::kWaterRegistered));
    // A new 3D in place of the old: the old one's registration goes, the new one is registered when placed.
    water->Set3D(MakeWaterModel(), false);
    EXPECT_EQ(system->FindWaterObject(first), nullptr);
    EXPECT_FALSE(water->GetLoadedData()->HasState(LoadedReferenceData::kWaterRegistered));
    loaded.cell.AddReference3D(water);
    NiPointer<NiAVObject> second(WaterSurfaceOf(water->Get3D()));
    EXPECT_NE(system->FindWaterObject(second), nullptr);
    // One object and not two: replacing the model left no entry for the first surface.
    EXPECT_EQ(system->GetWaterObjectCount(), 1u);
    // Released, the water system keeps nothing of it.
    water->Set3D(nullptr, false);
    EXPECT_EQ(system->FindWaterObject(second), nullptr);
    EXPECT_EQ(system->GetWaterObjectCount(), 0u);
  }
  QRNWaterSystem::DestroySingleton();
}

// A static that a weather marked as a sky static joins the sky's list when
// its 3D is placed, tinted by the sky's live Sky Statics colour and hidden
// while no weather lists it; its 3D going takes it out of the list. A plain
// static stays out of it.
TEST(CellReferencePlacement, ASkyStaticJoinsTheSkyWhenPlacedAndLeavesItWhenIts3DGoes) {
  ReportCapture capture;
  DataFolderScope data;
  QRNObjectSTAT moonRock, rock;
  moonRock.SetSkyStatic(true);
  {
    LoadedCell loaded;
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(&moonRock);
    // The test keeps its own pointer to the model, so the same model can be taken away and set
    // again further down.
    NiPointer<QXFadeNode> model = new QXFadeNode();
    NiPointer<NiTriShape> shape = new NiTriShape();
    NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty();
    property->SetFlag(29, true);
    // Starts at half opacity so that the 0 expected after placing can only come from the sky
    // hiding it.
    property->SetAlpha(0.5f);
    shape->SetShaderProperty(property);
    model->AttachChild(shape);
    reference->Set3D(model, false);
    loaded.cell.AddReference(reference);
    QRNObjectREFR* plain = loaded.Place(&rock);
    Sky* sky = Sky::GetSingletonOrNull();
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(reference->IsSkyStatic());
    EXPECT_FALSE(plain->IsSkyStatic());
    EXPECT_EQ(sky->GetSkyStaticCount(), 1u);
    // Compares addresses, not values: the property points straight at the sky's own colour, so it
    // follows later changes without being registered again.
    EXPECT_EQ(property->GetExternalEmittance(), &sky->GetColor(QRNWeather::kSkyStatics).r);
    EXPECT_TRUE(model->GetAppCulled());  // no weather lists it
    EXPECT_EQ(property->GetAlpha(), 0.0f);
    // The sky colour does not pass through the cell's emittance registrations, so that count stays
    // at zero.
    EXPECT_EQ(loaded.cell.GetLoadedData()->GetEmittanceCount(), 0u);
    reference->Set3D(nullptr, false);
    EXPECT_EQ(sky->GetSkyStaticCount(), 0u);
    loaded.cell.AddReference3D(reference);  // nothing without 3D
    EXPECT_EQ(sky->GetSkyStaticCount(), 0u);
    reference->Set3D(model, false);
    loaded.cell.AddReference3D(reference);
    EXPECT_EQ(sky->GetSkyStaticCount(), 1u);
    // The reference still has its 3D at this point, so removal from the cell takes it off the
    // sky's list without a Set3D(nullptr) call from the test.
    loaded.cell.RemoveReference(reference);
    EXPECT_EQ(sky->GetSkyStaticCount(), 0u);
    QRNObjectREFR::Release(reference);
  }
  // Runs after the block, once the cell and its references are gone, so nothing is still on the
  // sky's list or pointing at its colour.
  Sky::ReleaseSingleton();
}
