// A cell's water height, water form and placed water, and its max-height
// data cast down the loaded cell's land and statics in the exterior world.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxWorldM.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// An attached exterior cell whose land is flat at height, with its collision.
struct AttachedCell {
  QRNObjectCELL cell;
  // The land's data is loaded twice: once before the heights are written and once after, so that
  // the second load works with the new heights. FinishAttach comes last, when the land is
  // complete. The default position (2, -1) appears in the warning texts the tests expect.
  explicit AttachedCell(float height, int32_t x = 2, int32_t y = -1) {
    cell.SetGridCoordinates(x, y);
    cell.AttachCell(nullptr);
    QRNObjectLAND* land = cell.GetOrCreateLand();
    EXPECT_TRUE(land->LoadData(false, false));
    land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagVertexData);
    for (int quad = 0; quad < 4; ++quad) {
      // Sets all 4 * 289 = 1156 vertices to one height, so each sample over bare land finds the
      // same value.
      for (int vertex = 0; vertex < 289; ++vertex) land->SetVertexHeight(false, quad, vertex, height);
    }
    EXPECT_TRUE(land->LoadData(true, true));
    cell.FinishAttach(true);
  }
  // Takes the attached state down while the cell is still whole: its references first, then the
  // attachment, the land's data and the loaded state.
  ~AttachedCell() {
    ReleaseReferences(cell);
    cell.DetachCell(true);
    cell.GetLand()->UnloadData();
    cell.ClearLoadedState();
  }
  // The world point of a sample's centre.
  NiPoint3 Sample(int column, int row, float z = 0.0f) const {
    // A cell is 32 samples of 128 units wide, and 64 leads to the middle of a sample. In cell (2,
    // -1), sample (5, 7) lies at x = 8192 + 64 + 640 = 8896 and y = -4096 + 64 + 896 = -3136.
    return NiPoint3(float(cell.GetGridX()) * 4096.0f + 64.0f + 128.0f * column,
                    float(cell.GetGridY()) * 4096.0f + 64.0f + 128.0f * row, z);
  }
};

// A fixed box in the cell's world whose top is at top, standing on its base at bottom.
NiPointer<phxCollisionObject> Static(phxWorld* world, const NiPoint3& at, float bottom, float top) {
  // The box takes half sizes. At 60 it is 120 wide, so when centred on a sample it stays inside
  // that sample's 128 units and does not raise its neighbours. The caller removes the object from
  // the world again.
  NiPointer<phxBoxShape> shape = new phxBoxShape(NiPoint3(60.0f, 60.0f, (top - bottom) / 2.0f));
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_position = world->ToWorldPosition(NiPoint3(at.x, at.y, (top + bottom) / 2.0f));
  NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(info));
  world->AddObject(object);
  return object;
}

}  // namespace

TEST(CellMaxHeight, SamplesRoundUpToTheNextStepOfTheLandAndPackTheQuarterMaxima) {
  ReportCapture capture;
  ExteriorPhysicsScope physics;
  struct Case {
    float land;
    float base;
    uint32_t packed;
  };
  // The base is the land rounded up to a multiple of 128: 1000.5 gives 1024, while -128 is a
  // multiple already. The packed bytes use the height before rounding: (1000.5 + 16384) / 256 is
  // 67 whole steps, plus 1 is 68, or 0x44.
  for (const Case& test : {Case{1000.5f, 1024.0f, 0x44444444u}, Case{-128.0f, -128.0f, 0x40404040u}}) {
    AttachedCell attached(test.land);
    uint32_t packed = 0;
    ASSERT_TRUE(attached.cell.CollectMaxHeightData(256, packed)) << test.land;
    EXPECT_EQ(packed, test.packed);
    const MaxHeightData* data = attached.cell.GetExteriorData()->m_maxHeight.get();
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->m_baseHeight, test.base);
    // A stored height is the base plus 128 times its step, so flat land has steps of 0 throughout.
    for (uint8_t step : data->m_heights) ASSERT_EQ(step, 0);
    // The stored data packs the same way again.
    uint32_t again = 0;
    ASSERT_TRUE(attached.cell.ComputeLowResMaxHeights(256, again));
    // Packing now starts from the rounded 1024: (1024 + 16384) / 256 + 1 = 69, or 0x45, one more
    // than when the heights were collected.
    EXPECT_EQ(again, test.land > 0 ? 0x45454545u : 0x40404040u);  // stored heights are whole steps
  }
  EXPECT_EQ(capture.Count("Failed to calculate"), 0);
}

TEST(CellMaxHeight, AStaticWhoseTopIsAt300RaisesItsSampleTo384) {
  ReportCapture capture;
  ExteriorPhysicsScope physics;
  AttachedCell attached(0.0f);
  phxWorld* world = attached.cell.GetPhysicsWorld();
  NiPointer<phxCollisionObject> rock = Static(world, attached.Sample(5, 7), 0.0f, 300.0f);
  uint32_t packed = 0;
  ASSERT_TRUE(attached.cell.CollectMaxHeightData(256, packed));
  const MaxHeightData* data = attached.cell.GetExteriorData()->m_maxHeight.get();
  ASSERT_NE(data, nullptr);
  EXPECT_FLOAT_EQ(data->m_baseHeight, 0.0f);
  for (int column = 0; column < 32; ++column) {
    for (int row = 0; row < 32; ++row) {
      // Samples are stored column by column, so (5, 7) is entry 5 * 32 + 7 = 167. The top at 300
      // needs three steps of 128, as two reach just 256.
      ASSERT_EQ(data->m_heights[column * 32 + row], column == 5 && row == 7 ? 3 : 0) << column << " " << row;
    }
  }
  // Quarter (0, 0) holds the rock: (300 + 16384) / 256 + 1 = 66; the others (0 + 16384) / 256 + 1 = 65.
  EXPECT_EQ(packed, 0x41414142u);
  float height = 0.0f;
  bool inside = false;
  const NiPoint3 at = attached.Sample(5, 7);
  // Takes a world position, and returns the stored 384 rather than the rock's real top at 300.
  ASSERT_TRUE(attached.cell.GetMaxHeightAt(at.x, at.y, &height, &inside));
  EXPECT_TRUE(inside);
  EXPECT_FLOAT_EQ(height, 384.0f);
  world->RemoveObject(rock);
}

TEST(CellMaxHeight, ASpanBeyondByteStorageFailsAndKeepsTheDataTheCellHad) {
  ReportCapture capture;
  ExteriorPhysicsScope physics;
  AttachedCell attached(0.0f);
  uint32_t packed = 0;
  ASSERT_TRUE(attached.cell.CollectMaxHeightData(256, packed));
  const MaxHeightData* before = attached.cell.GetExteriorData()->m_maxHeight.get();
  phxWorld* world = attached.cell.GetPhysicsWorld();
  // 40000 rounds up to 313 steps, or 40064 units. A byte holds at most 255 steps, or 32640 units.
  NiPointer<phxCollisionObject> tower = Static(world, attached.Sample(20, 20), 0.0f, 40000.0f);
  // The error flag belongs to the class, not to a cell, so it is cleared before the failing call
  // and again afterwards for the tests that follow.
  QRNObjectCELL::SetMaxHeightError(false);
  // A recognisable value, to show that a failed call leaves the output alone.
  packed = 0x12345678u;
  EXPECT_FALSE(attached.cell.CollectMaxHeightData(256, packed));
  EXPECT_EQ(capture.Count("Failed to calculate Max Height data for cell (2, -1). Maximum delta of 40064 will not fit "
                          "in byte storage at Z granule of 128."),
            1);
  EXPECT_TRUE(QRNObjectCELL::HasMaxHeightError());
  EXPECT_EQ(packed, 0x12345678u);
  // The same object as before: new data replaces the old only once it is known to fit.
  EXPECT_EQ(attached.cell.GetExteriorData()->m_maxHeight.get(), before);
  world->RemoveObject(tower);
  QRNObjectCELL::SetMaxHeightError(false);
  // A cell that is not attached is refused.
  QRNObjectCELL idle;
  idle.SetGridCoordinates(-3, 4);
  EXPECT_FALSE(idle.CollectMaxHeightData(256, packed));
  EXPECT_EQ(capture.Count("Calling CollectMaxHeightData on cell (-3, 4) before cell has complete data."), 1);
}

TEST(CellMaxHeight, StoredDataPacksItsQuarterMaximaAndRefusesWhatDoesNotFit) {
  ReportCapture capture;
  QRNObjectCELL cell;
  cell.SetGridCoordinates(0, 0);
  uint32_t packed = 0;
  EXPECT_FALSE(cell.ComputeLowResMaxHeights(256, packed));
  auto data = std::make_unique<MaxHeightData>();
  // With this base the sum of height and 16384 is simply step * 128, so step 2 gives 256 / 256 + 1
  // = 2.
  data->m_baseHeight = -16384.0f;
  // Quarter (column half, row half) steps: (0, 0) 0, (1, 0) 2, (0, 1) 4, (1, 1) 6 give 1, 2, 3, 4.
  for (int column = 0; column < 32; ++column) {
    for (int row = 0; row < 32; ++row) data->m_heights[column * 32 + row] = uint8_t(2 * (column / 16) + 4 * (row / 16));
  }
  cell.GetExteriorData()->m_maxHeight = std::move(data);
  ASSERT_TRUE(cell.ComputeLowResMaxHeights(256, packed));
  // Quarter (0, 0) is the lowest byte, followed by (1, 0), (0, 1) and (1, 1) at the top.
  EXPECT_EQ(packed, 0x04030201u);
  struct Case {
    float base;
    int32_t granule;
    const char* warning;
  };
  for (const Case& test : {Case{-16500.0f, 256, "Maximum low res value of -16500 is less than minimum low res max of -16384."},
                           Case{0.0f, 1, "Maximum low res value of 0 will not fit in byte storage at Z granule of 1."}}) {
    // The steps stay as set above. Quarter (0, 0) has step 0, so its maximum is the base itself,
    // the value named in each warning. At a granule of 1 it would need 0 + 16384 + 1 = 16385, far
    // beyond a byte.
    cell.GetExteriorData()->m_maxHeight->m_baseHeight = test.base;
    QRNObjectCELL::SetMaxHeightError(false);
    EXPECT_FALSE(cell.ComputeLowResMaxHeights(test.granule, packed));
    EXPECT_EQ(capture.Count(test.warning), 1) << test.warning;
    EXPECT_TRUE(QRNObjectCELL::HasMaxHeightError());
  }
  QRNObjectCELL::SetMaxHeightError(false);
}

TEST(CellWater, TheWaterHeightFallsBackOnTheWorldspaceAndItsDefaultIsNotStored) {
  QRNWorldSpace world;
  world.SetLandDataValue2(-200.0f);
  QRNObjectCELL interior;
  interior.SetInterior(true);
  interior.SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  interior.SetWaterHeightValue(10.0f);
  // An interior cell gives no height even with the flag and a value set; -FLT_MAX stands for no
  // water.
  EXPECT_EQ(interior.GetWaterHeight(), -FLT_MAX);
  QRNObjectCELL cell;
  cell.SetGridCoordinates(0, 0);
  cell.SetWaterHeightValue(10.0f);
  EXPECT_EQ(cell.GetWaterHeight(), -FLT_MAX);  // no water flag
  cell.SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  EXPECT_FLOAT_EQ(cell.GetWaterHeight(), 10.0f);
  // FLT_MAX is the stored mark for "not set" and sends the lookup on to the worldspace.
  cell.SetWaterHeightValue(FLT_MAX);
  EXPECT_EQ(cell.GetWaterHeight(), -FLT_MAX);  // not set, no worldspace
  cell.SetWorldSpace(&world);
  EXPECT_FLOAT_EQ(cell.GetWaterHeight(), -200.0f);
  // Within 0.0005 of the worldspace's -200, so it counts as the default and is stored as "not
  // set". The -150 below differs clearly and is kept.
  cell.SetWaterHeight(-199.9995f);
  EXPECT_EQ(cell.GetWaterHeightValue(), FLT_MAX);
  EXPECT_FLOAT_EQ(cell.GetWaterHeight(), -200.0f);
  cell.SetWaterHeight(-150.0f);
  EXPECT_FLOAT_EQ(cell.GetWaterHeight(), -150.0f);
  // The water form: own, else the worldspace's; the fallback is not stored.
  QRNPlaceholderForm lake(kFormTypeWATR);
  QRNPlaceholderForm sea(kFormTypeWATR);
  world.SetWater(&sea);
  EXPECT_EQ(cell.GetWaterType(), &sea);
  cell.SetWaterType(&lake);
  EXPECT_EQ(cell.GetWaterType(), &lake);
  // Setting the worldspace's own water removes the cell's entry, so the cell follows the
  // worldspace again, down to the built-in water once that has none.
  cell.SetWaterType(&sea);
  EXPECT_EQ(cell.GetExtraDataList().GetCellWaterType(), nullptr);
  EXPECT_EQ(cell.GetWaterType(), &sea);
  world.SetWater(nullptr);
  EXPECT_EQ(cell.GetWaterType(), QRNBuiltInForms::Get(BuiltInForm::DefaultWater));
  cell.SetWorldSpace(nullptr);
}

TEST(CellWater, APlacedWaterBoxRaisesTheWaterHeightInsideIt) {
  ReportCapture capture;
  ExteriorPhysicsScope physics;
  QRNPlaceholderForm activator(kFormTypeACTI);  // outlives the cell's references
  AttachedCell attached(0.0f, 0, 0);
  QRNObjectCELL& cell = attached.cell;
  cell.SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  cell.SetWaterHeightValue(10.0f);
  auto* pool = new QRNObjectREFR();
  pool->SetBaseObject(&activator);
  pool->SetPosition({1000.0f, 1000.0f, 50.0f});
  NiPointer<NiNode> model = new NiNode();
  model->SetTranslate(NiPoint3(1000.0f, 1000.0f, 50.0f));
  // Carries the translation into the node's world transform before the model is given to the
  // reference.
  model->Update(0.0f);
  pool->Set3D(model, false);
  pool->GetExtraDataList().AddPrimitive(
      VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(100.0f, 200.0f, 30.0f), VLTPrimitive::Colour()));
  cell.AddReference(pool);
  QXPointerHandle<QRNObjectREFR> handle;
  pool->GetHandle(handle);
  cell.AddWaterReference(handle);
  struct Case {
    NiPoint3 at;
    bool inside;
    float height;
  };
  // The box reaches 100 in x and 200 in y from (1000, 1000). The first point is 90 and 190 away
  // and counts as inside although it lies far below the box; the height is the pool's position,
  // 50, not the box's top. The second is 110 away in x: the result is false, but the cell's own 10
  // is still written.
  for (const Case& test : {Case{NiPoint3(1090.0f, 1190.0f, -500.0f), true, 50.0f},
                           Case{NiPoint3(1110.0f, 1000.0f, 0.0f), false, 10.0f}}) {
    float height = 0.0f;
    EXPECT_EQ(cell.GetWaterHeightAt(test.at, height), test.inside);
    EXPECT_FLOAT_EQ(height, test.height);
  }
}

TEST(CellWater, DetachingDisablesTheCellsWaterObjectsAndAttachingEnablesThem) {
  ExteriorPhysicsScope physics;
  QRNWaterSystem* system = QRNWaterSystem::CreateSingleton();
  auto surface = [] {
    NiPointer<NiTriShape> shape = new NiTriShape();
    shape->SetShaderProperty(new QXWaterShaderProperty());
    return shape;
  };
  NiPointer<NiTriShape> placed = surface();
  NiPointer<NiTriShape> automatic = surface();
  NiPointer<NiTriShape> unknown = surface();
  // unknown is deliberately left out of the water system, so the cell has to pass it over.
  ASSERT_TRUE(system->AddWaterObject(placed));
  ASSERT_TRUE(system->AddWaterObject(automatic));
  {
    QRNObjectCELL cell;
    cell.SetGridCoordinates(3, 3);
    cell.AddWaterObject(0, placed);
    cell.AddWaterObject(0, placed);
    cell.AddWaterObject(2, automatic);
    cell.AddWaterObject(1, unknown);  // not the water system's: passed over
    cell.AddWaterObject(3, placed);   // no such list
    // Adding the same object to a list twice keeps one entry.
    EXPECT_EQ(cell.GetWaterObjectCount(0), 1u);
    EXPECT_EQ(cell.GetWaterObjectCount(3), 0u);
    cell.AttachCell(nullptr);
    cell.FinishAttach(true);
    EXPECT_FALSE(system->FindWaterObject(placed)->IsDisabled());
    cell.DetachCell(true);
    for (NiAVObject* node : {static_cast<NiAVObject*>(placed), static_cast<NiAVObject*>(automatic)}) {
      EXPECT_TRUE(system->FindWaterObject(node)->IsDisabled());
      EXPECT_TRUE(node->GetAppCulled());
    }
    // The cell did not take this shape in, so detaching leaves it alone.
    EXPECT_FALSE(unknown->GetAppCulled());
    cell.AttachCell(nullptr);
    EXPECT_EQ(system->FindWaterObject(automatic)->GetState(), 0u);
    cell.DetachCell(false);
    cell.ClearLoadedState();
  }
  // Runs after the block above has destroyed the cell, whose attaching and detaching work on the
  // system's objects.
  QRNWaterSystem::DestroySingleton();
}
