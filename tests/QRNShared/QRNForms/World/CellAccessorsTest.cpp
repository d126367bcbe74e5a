// A cell's owner, image space, land height, block label and navmesh array, the worldspace
// of a dialog's working copy, its regions' value at a point, its grass
// entries, and the grass a destroyed cell leaves behind.

#include <gtest/gtest.h>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraCellGrassData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/Regions/QRNRegionDataGrass.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXShader/ImageSpaceData.h"

// Sets up single cells, some through the data handler and some on the stack, and checks what their
// accessors answer when the cell's own value, a fallback or nothing at all applies. The tables
// list one situation per row and use a new cell for it, so settings from one row cannot reach the
// next. Forms and cells made through the handler are dropped by ClearData at the end of a test,
// while stack cells go with their scope. GrassRegionFixture supplies the overlapping regions for
// the region value test.
TEST(CellAccessors, TheOwnerIsTheCellsOwnElseItsZonesUnlessThatIsTheDefaultZone) {
  HandlerTestScope handler;
  auto* world = new QRNWorldSpace();
  handler->AddForm(world);
  QRNForm ownOwner, zoneOwner, worldOwner;
  // The handler takes over the zone, so the returned pointer is good until ClearData.
  auto makeZone = [&](uint32_t formID, QRNForm* owner) {
    auto* zone = new VLTEncounterZone();
    zone->SetFormID(formID, false);
    zone->SetOwner(owner);
    zone->SetInitialized(true);
    handler->AddForm(zone);
    return zone;
  };
  VLTEncounterZone* zone = makeZone(0x931, &zoneOwner);
  VLTEncounterZone* worldZone = makeZone(0x932, &worldOwner);
  // The default zone is given a real owner on purpose: a null answer then shows that the zone was
  // rejected by its ID, not that it had no owner.
  VLTEncounterZone* defaultZone = makeZone(VLTEncounterZone::kNoZoneZoneID, &zoneOwner);
  struct Case {
    const char* what;
    bool interior;
    QRNForm* owner;
    VLTEncounterZone* zone;
    VLTEncounterZone* worldZone;
    const QRNForm* expected;
  };
  const Case cases[] = {
      {"own owner first", true, &ownOwner, zone, nullptr, &ownOwner},
      {"the zone's owner", true, nullptr, zone, nullptr, &zoneOwner},
      {"the default zone gives none", true, nullptr, defaultZone, nullptr, nullptr},
      {"nothing", true, nullptr, nullptr, nullptr, nullptr},
      {"an exterior takes its worldspace's zone", false, nullptr, nullptr, worldZone, &worldOwner},
      {"an exterior's own zone comes first", false, nullptr, zone, worldZone, &zoneOwner},
  };
  int32_t x = 0;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // The grid x counts up so that the two exterior rows get different cells, at x 0 and 1. With a
    // shared cell, a zone set for one row would still be there for the next.
    QRNObjectCELL* cell =
        row.interior ? handler->NewInteriorCell("OwnedHall") : handler->GetCellFromCellCoord(x++, 0, world, true);
    ASSERT_NE(cell, nullptr);
    world->SetEncounterZone(row.worldZone);
    if (row.owner != nullptr) cell->GetExtraDataList().SetOwner(row.owner);
    if (row.zone != nullptr) cell->GetExtraDataList().SetEncounterZone(row.zone);
    EXPECT_EQ(cell->GetOwner(), row.expected);
  }
  world->SetEncounterZone(nullptr);
  // Runs while the three owner forms on the stack still exist. The handler is declared before them
  // and would otherwise outlive the forms its zones and cells point to.
  handler->ClearData();
}

TEST(CellAccessors, TheImageSpaceIsTheCellsOwnTheStandardOneOrTheDefaults) {
  HandlerTestScope handler;
  auto* world = new QRNWorldSpace();
  handler->AddForm(world);
  auto makeImageSpace = [&](uint32_t formID, float eyeAdaptation) {
    auto* imageSpace = new QRNImageSpace();
    imageSpace->SetFormID(formID, false);
    imageSpace->SetValue(QRNImageSpace::kEyeAdaptationSpeed, eyeAdaptation);
    handler->AddForm(imageSpace);
    return imageSpace;
  };
  QRNImageSpace* own = makeImageSpace(0x941, 7.0f);
  const ImageSpaceData defaults;
  QRNObjectCELL* hall = handler->NewInteriorCell("ImageHall");
  QRNObjectCELL* outside = handler->GetCellFromCellCoord(1, 1, world, true);
  ASSERT_NE(outside, nullptr);
  // Without any image space everyone sees the defaults.
  EXPECT_EQ(hall->GetImageSpace()[0], defaults.m_afData[0]);
  // Creating the form under the default ID is all it takes: the cell is not told, and its next
  // query finds the form.
  QRNImageSpace* standard = makeImageSpace(QRNWeather::kDefaultImageSpaceID, 5.0f);
  // This compares the address of the block, so the cell must hand out the form's own data and not
  // a copy with equal values. The pointer is therefore good only as long as the form is.
  EXPECT_EQ(hall->GetImageSpace(), standard->GetBlock());
  hall->SetImageSpaceForm(own);
  EXPECT_EQ(hall->GetImageSpaceForm(), own);
  EXPECT_EQ(hall->GetImageSpace(), own->GetBlock());
  // Sky lighting treats the interior like an exterior.
  hall->SetUseSkyLighting(true);
  EXPECT_EQ(hall->GetImageSpace()[0], defaults.m_afData[0]);
  // An image space set on an exterior is stored but not used by GetImageSpace, which still answers
  // with the defaults.
  outside->SetImageSpaceForm(own);
  EXPECT_EQ(outside->GetImageSpace()[0], defaults.m_afData[0]);
  hall->SetImageSpaceForm(nullptr);
  EXPECT_EQ(hall->GetImageSpaceForm(), nullptr);
  handler->ClearData();
}

TEST(CellAccessors, SettingTheNavMeshArrayDestroysTheOldOnesAndAdoptsTheNewInOrder) {
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.SetFormID(0x0000A002, false);
  // Gives the cell a navmesh to lose, so replacing the array is tested on one that is not empty.
  cell.AddNavMesh(new NavMesh());
  NavMeshArray replacement;
  NavMesh* first = new NavMesh();
  NavMesh* second = new NavMesh();
  ASSERT_TRUE(replacement.AddNavMesh(first));
  ASSERT_TRUE(replacement.AddNavMesh(second));
  cell.SetNavMeshArray(&replacement);
  // The navmeshes are moved and not copied: the source array ends up empty, so the two arrays
  // never own the same navmesh. The caller keeps the empty array, here on the stack.
  EXPECT_EQ(replacement.GetCount(), 0u);
  ASSERT_EQ(cell.GetNavMeshArray().GetCount(), 2u);
  EXPECT_EQ(cell.GetNavMeshAt(0), first);
  EXPECT_EQ(cell.GetNavMeshAt(1), second);
  EXPECT_EQ(first->GetParentCell(), &cell);
  // Null means an empty array. The cell had adopted both navmeshes, so the pointers first and
  // second must not be used after this call.
  cell.SetNavMeshArray(nullptr);
  EXPECT_EQ(cell.GetNavMeshCount(), 0u);
}

TEST(CellAccessors, WithoutLandTheLandHeightIsZeroAndFalse) {
  QRNObjectCELL cell;
  // Starts at a value other than 0, so the check shows that a failed query writes 0 and does not
  // leave the output as it was.
  float height = 12.0f;
  EXPECT_FALSE(cell.GetLandHeight(QRNPoint3{10.0f, 10.0f, 0.0f}, height));
  EXPECT_EQ(height, 0.0f);
}

TEST(CellAccessors, TheBlockLabelIsTheInteriorsSubBlockOrTheExteriorsGridSubBlock) {
  struct Case {
    bool interior;
    uint32_t formID;
    int32_t x, y;
    uint32_t label;
  };
  // An interior drops the top byte of its form ID and takes the tens digit: 74565 / 10 = 7456, and
  // 7456 % 10 = 6. An exterior divides each coordinate by 8, rounding down, with x in the high
  // word and y in the low: (-3, 12) gives -1 and 1, (17, -9) gives 2 and -2. Rounding toward zero
  // would give 0 for -3. The y part is cut to 16 bits, or its sign bits would overwrite x.
  const Case cases[] = {{true, 0x01012345, 0, 0, 6},  // 0x12345 = 74565
                        {true, 0x00000009, 0, 0, 0},
                        {false, 0x00000A01, -3, 12, 0xFFFF0001},
                        {false, 0x00000A02, 17, -9, 0x0002FFFE}};
  for (const Case& c : cases) {
    QRNObjectCELL cell;
    cell.SetFormID(c.formID, false);
    cell.SetInterior(c.interior);
    if (!c.interior) cell.SetGridCoordinates(c.x, c.y);
    EXPECT_EQ(cell.GetBlockLabel(), c.label) << std::hex << c.formID;
  }
}

TEST(CellAccessors, ADialogsWorkingCopyAnswersTheWorldspaceOfTheCellItEdits) {
  HandlerTestScope handler;
  auto* world = new QRNWorldSpace();
  handler->AddForm(world);
  QRNObjectCELL* cell = handler->GetCellFromCellCoord(3, -2, world, true);
  ASSERT_NE(cell, nullptr);
  ASSERT_EQ(cell->GetWorldSpace(), world);
  {
    QRNObjectCELL copy;
    // The copy is marked temporary before CopyForm fills it, so it never holds the real cell's
    // data as an ordinary form.
    copy.MakeTemporary();
    copy.CopyForm(cell);
    ASSERT_TRUE(copy.IsTemporary());
    EXPECT_EQ(copy.GetWorldSpace(), world);
  }
  // The copy has been destroyed by now. Its end must not remove the edited cell from the form
  // lookup.
  EXPECT_EQ(QRNForm::LookupByID(cell->GetFormID()), cell);
  handler->ClearData();
}

TEST(CellAccessors, ADestroyedCellTakesItsGrassAway) {
  VLTGrassManager* grass = VLTGrassManager::Create();
  // The count is compared with this starting value and not with 0, so the test asks only that the
  // cell's own grass is gone.
  const uint32_t before = grass->GetGeometryCount();
  {
    QRNObjectCELL cell;
    cell.SetGridCoordinates(2, 2);
    grass->CreateGrassForCell(&cell, nullptr);
    ASSERT_TRUE(grass->HasCellGrass(&cell));
  }
  EXPECT_EQ(grass->GetGeometryCount(), before);
  VLTGrassManager::Destroy();
}

namespace {

// A region over the square (x0, y0) - (x1, y1) with a grass block.
struct GrassRegionFixture {
  // The region owns the grass block and the block owns its entry; m_grass and m_entry merely point
  // into them. Removing the block from the region leaves both pointers dangling.
  GrassRegionFixture(float x0, float y0, float x1, float y1) {
    QRNRegionPointList* area = m_region.AddArea();
    area->AppendPoint({x0, y0});
    area->AppendPoint({x1, y0});
    area->AppendPoint({x1, y1});
    area->AppendPoint({x0, y1});
    m_grass = static_cast<QRNRegionDataGrass*>(m_region.GetDataList().Add(std::make_unique<QRNRegionDataGrass>()));
    m_entry = m_grass->AddGrass(std::make_unique<QRNRegionGrassObject>(&m_grassForm, nullptr));
  }
  QRNRegion m_region;
  QRNGrass m_grassForm;
  QRNRegionDataGrass* m_grass = nullptr;
  QRNRegionGrassObject* m_entry = nullptr;
};

}  // namespace

TEST(CellAccessors, TheRegionValueWeighsTheRegionsByOverrideAndPriority) {
  // At (256, 2048) the cell's own square weighs 0.25 (256 units inside its
  // edge, fall-off 1024) and the wide square around it 1.
  enum : uint32_t { kNone = 0, kOverride = 1, kDeleted = 2, kIgnored = 4, kNoBlock = 8 };
  struct Side {
    uint32_t flags;
    uint32_t priority;
  };
  struct Case {
    const char* what;
    Side edge, wide;
    int filter;  // 0 none, 1 the edge region's entry, 2 the wide region's
    float expected;
  };
  // Plain regions combine to the smallest weight, min(0.25, 1) = 0.25. One overriding region shuts
  // out the plain ones whatever their priority, so 10 beats 90, and among overriding ones the
  // higher priority wins. The third and fourth rows swap the priorities, so the order in which the
  // regions are listed cannot be what decides.
  const Case cases[] = {
      {"the weakest of plain regions", {kNone, 50}, {kNone, 50}, 0, 0.25f},
      {"an overriding region replaces plain ones", {kNone, 90}, {kOverride, 10}, 0, 1.0f},
      {"the higher overriding priority wins", {kOverride, 60}, {kOverride, 40}, 0, 0.25f},
      {"the higher overriding priority wins, listed later", {kOverride, 40}, {kOverride, 60}, 0, 1.0f},
      {"a deleted region does not count", {kDeleted, 50}, {kNone, 50}, 0, 1.0f},
      {"an ignored block does not count", {kIgnored, 50}, {kNone, 50}, 0, 1.0f},
      {"a region without the kind does not count", {kNoBlock, 50}, {kNone, 50}, 0, 1.0f},
      {"no region taken gives 0", {kNoBlock, 50}, {kDeleted, 50}, 0, 0.0f},
      {"a filter takes only the regions holding it", {kNone, 50}, {kNone, 50}, 2, 1.0f},
      {"a filter held by the edge region", {kNone, 50}, {kNone, 50}, 1, 0.25f},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    GrassRegionFixture edge(0.0f, 0.0f, 4096.0f, 4096.0f);
    // The point lies 256 + 4096 = 4352 units inside the nearest edge of this square, far beyond
    // the fall-off of 1024, which is why its weight is the full 1.
    GrassRegionFixture wide(-4096.0f, -4096.0f, 8192.0f, 8192.0f);
    for (auto [fixture, side] : {std::pair{&edge, row.edge}, std::pair{&wide, row.wide}}) {
      fixture->m_grass->SetOverride((side.flags & kOverride) != 0);
      fixture->m_grass->SetIgnored((side.flags & kIgnored) != 0);
      ASSERT_TRUE(fixture->m_grass->SetPriority(side.priority));
      if ((side.flags & kDeleted) != 0) fixture->m_region.SetFlags(QRNForm::kFlagDeleted);
      // Has to come last: it destroys the block that m_grass points to, so the settings above must
      // already be done.
      if ((side.flags & kNoBlock) != 0) fixture->m_region.GetDataList().RemoveByType(QRNRegionData::kGrass);
    }
    QRNObjectCELL cell;
    cell.SetGridCoordinates(0, 0);
    cell.GetRegionList(true)->AddRegion(&edge.m_region);
    cell.GetRegionList(true)->AddRegion(&wide.m_region);
    // The filter is matched by the entry object itself. Both regions hold an entry of the same
    // kind, but only one holds this one.
    const QRNRegionObjectBase* filter = row.filter == 1 ? edge.m_entry : row.filter == 2 ? wide.m_entry : nullptr;
    const QRNPoint3 point{256.0f, 2048.0f, 0.0f};
    EXPECT_FLOAT_EQ(cell.GetRegionValueAt(point, QRNRegionData::kGrass, filter), row.expected);
    // Neither region has weather data, so the query finds no region to weigh and gives 0, however
    // the grass flags are set.
    EXPECT_EQ(cell.GetRegionValueAt(point, QRNRegionData::kWeather, nullptr), 0.0f);
  }
}

TEST(CellAccessors, AnInteriorHasNoRegionValueAndMakesNoRegionList) {
  QRNObjectCELL hall;
  hall.SetInterior(true);
  EXPECT_EQ(hall.GetRegionValueAt(QRNPoint3{0.0f, 0.0f, 0.0f}, QRNRegionData::kGrass, nullptr), 0.0f);
  // Passing false asks for the list without creating it, so null here shows that the query above
  // did not leave an empty list on the interior.
  EXPECT_EQ(hall.GetRegionList(false), nullptr);
}

TEST(CellAccessors, TheGrassDataEntryIsFoundByItsGrassForm) {
  QRNObjectCELL cell;
  cell.SetGridCoordinates(1, 1);
  QRNForm fern, moss;
  fern.MakeTemporary();
  moss.MakeTemporary();
  fern.SetFormID(0x951, false);
  moss.SetFormID(0x952, false);
  EXPECT_EQ(cell.FindGrassData(&fern), nullptr);
  auto entry = std::make_unique<CellGrassEntry>();
  // Only the form ID is filled in, and the entry is still found by its form, so the match is made
  // on the ID and not on a form pointer.
  entry->m_key.m_formID = fern.GetFormID();
  // The extra data takes the entry over and is created by the true argument if missing. The plain
  // pointer is kept for the comparison and dangles once RemoveCellGrassData has run.
  CellGrassEntry* kept = cell.GetExtraDataList().GetCellGrassData(true)->AddEntry(std::move(entry));
  EXPECT_EQ(cell.FindGrassData(&fern), kept);
  EXPECT_EQ(cell.FindGrassData(&moss), nullptr);
  EXPECT_EQ(cell.FindGrassData(nullptr), nullptr);
  cell.GetExtraDataList().RemoveCellGrassData();
  EXPECT_EQ(cell.FindGrassData(&fern), nullptr);
}
