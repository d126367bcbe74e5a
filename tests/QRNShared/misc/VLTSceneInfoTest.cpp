/*
 * Checks how the scene cost figures are counted, priced and shown. A walk over references or the
 * loaded area adds up counts, using a MeasureContext that remembers which references to leave out
 * and which were seen. From the counts come milliseconds, bytes and percentages of a budget, and
 * from those the list texts, sort orders and colours. Expected values are worked out by hand in
 * case tables. The QRN singleton and the table of largest areas outlive a test, so a test that
 * sets them also clears them.
 */
#include "QRNShared/misc/VLTSceneInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTexturingProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/VLTTextureUseMap.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace {

// A shape drawn by a lighting shader (a shape without one is reported).
NiTriShape* SceneInfoShadedShape() {
  // The new shape has no holder yet, so the caller has to attach it to a node, which then keeps it
  // alive.
  auto* shape = new NiTriShape(new NiTriShapeData());
  shape->SetShaderProperty(new QXLightingShaderProperty);
  return shape;
}

}  // namespace

TEST(VLTSceneInfo, CategoriesGiveTheirNamesCapsAndCostsAndNothingAbove15) {
  struct Case {
    uint32_t category;
    const char* name;
    uint32_t exterior, interior;
  } const cases[] = {
      {0, "References", 700, 1000},          {1, "角色库", 20, 20},
      {9, "Geometry Memory", 0x500000, 0xA00000}, {10, "Texture Memory", 0x1400000, 0x6400000},
      {13, "Lights w/Excess Geom", 100, 5},  {14, "Decal Count", 500, 500},
      {15, "Havok Tri Count", 5000, 5000},  {16, "", 0, 0},
  };
  // Category 16 is one past the last, and the lookups must answer it with an empty name and zero
  // budgets.
  for (const Case& c : cases) {
    EXPECT_STREQ(VLTSceneInfo::GetCategoryName(c.category), c.name) << c.category;
    EXPECT_EQ(VLTSceneInfo::GetBudget(c.category, false), c.exterior) << c.category;
    EXPECT_EQ(VLTSceneInfo::GetBudget(c.category, true), c.interior) << c.category;
  }
  VLTSceneInfo info;
  info.counts[0] = 100;
  info.counts[9] = 0x280000;
  // A hundred references cost 2.1 ms, so each costs 0.021 ms. Memory categories have a budget in
  // bytes but no time cost, hence the 0 for category 9.
  EXPECT_NEAR(info.GetCost(0), 2.1, 1e-6);
  EXPECT_EQ(info.GetCost(9), 0.0);
  // The per-object getters take a category out of range as well and give zero, so no caller has to
  // check first.
  EXPECT_EQ(info.GetCount(16), 0u);
  EXPECT_EQ(info.GetCost(16), 0.0);
  EXPECT_EQ(info.GetPercentOfBudget(16), 0.0);
  EXPECT_NEAR(VLTSceneInfo::GetMaxMsPerFrame(), 28.0, 1e-6);
  // 2.1 ms of 28 ms; 2.5 MB of the exterior's 5 MB, of the interior's 10 MB.
  EXPECT_NEAR(info.GetPercentOfBudget(0), 7.5, 1e-4);
  EXPECT_NEAR(info.GetPercentOfBudget(9), 50.0, 1e-6);
  // The mean is taken over 13 and leaves out the memory row's 50 percent, while the maximum below
  // does include it.
  EXPECT_NEAR(info.GetAveragePercent(), 7.5 / 13.0, 1e-4);
  EXPECT_NEAR(info.GetMaxPercent(), 50.0, 1e-6);
  QRNObjectCELL hall;
  hall.SetInterior(true);
  // Setting an interior cell switches the budgets: the same 2.5 MB is now held against 10 MB and
  // falls from 50 to 25 percent.
  info.cell = &hall;
  EXPECT_TRUE(info.IsInterior());
  EXPECT_NEAR(info.GetPercentOfBudget(9), 25.0, 1e-6);
  EXPECT_EQ(info.GetSubject(), &hall);
}

TEST(VLTSceneInfo, MemoryFiguresPassToTheNextUnitOnlyAboveIt) {
  // Exactly one full unit is still printed in the smaller one: 1048576 bytes read 1024.00 KB, and
  // one byte more reads 1.00 MB. The percentage is taken from the bytes and not from the rounded
  // text: 1 of 177 MB is 0.56 percent.
  struct Case {
    uint64_t bytes;
    const char* text;
  } const cases[] = {
      {1024, "0.00% (1024 bytes / 177.00 MB)"},
      {1025, "0.00% (1.00 KB / 177.00 MB)"},
      {1048576, "0.56% (1024.00 KB / 177.00 MB)"},
      {1048577, "0.56% (1.00 MB / 177.00 MB)"},
  };
  // The expected texts hold for a run without a QRN, so an instance left behind by another test
  // has to show up here and not as a puzzling difference in the figures.
  ASSERT_EQ(QRN::GetSingletonOrNull(), nullptr);
  for (const Case& c : cases) {
    char text[128];
    VLTSceneInfo::FormatMemoryUsage(c.bytes, text, sizeof(text), false);
    EXPECT_STREQ(text, c.text) << c.bytes;
  }
}

TEST(VLTSceneInfo, TheNonActorBudgetLosesTheWastelandOrCityAdjustmentOnlyInAnExterior) {
  // This is 177 MB. The adjustments are 0x1400000 (20 MB) and 0x500000 (5 MB), which leaves 157 MB
  // or 172 MB.
  constexpr uint32_t kCap = 0xB100000;
  QRN::Create();
  QRN* world = QRN::GetSingleton();
  QRNWorldSpace wasteland, city, district;
  wasteland.SetFormID(0x0000003C, false);
  city.SetFormID(0x0000093D, false);
  district.SetFormID(0x0000093E, false);
  district.SetParent(&wasteland);
  QRNObjectCELL hall;
  hall.SetInterior(true);
  // With no world space set, the budget loses the same 5 MB as in the city. An interior cell takes
  // precedence over the world space: the last row has both and keeps the full amount.
  struct Case {
    QRNWorldSpace* space;
    QRNObjectCELL* interior;
    uint32_t budget;
  } const cases[] = {
      {&district, nullptr, kCap - 0x1400000},  // through its parent, the root is 0x3C
      {&wasteland, nullptr, kCap - 0x1400000},
      {&city, nullptr, kCap - 0x500000},
      {nullptr, nullptr, kCap - 0x500000},
      {&wasteland, &hall, kCap},
  };
  for (const Case& c : cases) {
    world->SetCurrentWorldSpace(c.space);
    world->SetCurrentInteriorCell(c.interior);
    EXPECT_EQ(VLTSceneInfo::GetNonActorMemoryBudget(), c.budget);
  }
  // The world spaces and the cell are locals, so the QRN has to drop its pointers to them before
  // they go out of scope.
  world->SetCurrentWorldSpace(nullptr);
  world->SetCurrentInteriorCell(nullptr);
  district.SetParent(nullptr);
  QRN::Destroy();
}

TEST(VLTSceneInfo, LevelledNPCsCountAsActorsAndDecalNodeChildrenAsDecals) {
  QRNObjectSTAT rock, npc, levelled;
  npc.SetFormType(kFormTypeNPC_);
  levelled.SetFormType(kFormTypeLVLN);
  // Decals are recognised by the parent's whole name, so the extra letter in "Decal Nodes" makes
  // it an ordinary node. The actor count comes from the base object's form type and does not
  // depend on the decals, so one reference can raise both.
  struct Case {
    QRNObjectSTAT* base;
    const char* decalParent;
    uint64_t actors, decals;
  } const cases[] = {
      {&rock, "Decal Node", 0, 1},
      {&rock, "Skinned Decal Node", 0, 1},
      {&rock, "Decal Nodes", 0, 0},
      {&npc, "decal node", 1, 1},  // node names match in any letter case
      {&levelled, "Body", 1, 0},
  };
  for (const Case& c : cases) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(c.base);
    NiPointer<QXFadeNode> root = new QXFadeNode();
    NiPointer<NiNode> holder = new NiNode();
    holder->SetName(c.decalParent);
    holder->AttachChild(SceneInfoShadedShape());
    root->AttachChild(holder);
    // Everything below a furniture marker is left out, whatever its letter case.
    NiPointer<NiNode> marker = new NiNode();
    marker->SetName("furnituremarker02");
    // Bait for the walk: if it went below the marker, the decal and geometry counts would each
    // come out one too high.
    NiPointer<NiNode> markerDecals = new NiNode();
    markerDecals->SetName("Decal Node");
    markerDecals->AttachChild(SceneInfoShadedShape());
    marker->AttachChild(markerDecals);
    root->AttachChild(marker);
    reference->Set3D(root, false);
    // A new context for each case, so that nothing seen or excluded carries over from the one
    // before.
    VLTSceneInfo::MeasureContext context;
    const VLTSceneInfo info = VLTSceneInfo::MeasureReference(reference, context);
    EXPECT_EQ(info.counts[VLTSceneInfo::kReferences], 1u) << c.decalParent;
    EXPECT_EQ(info.counts[VLTSceneInfo::kActorReferences], c.actors) << c.decalParent;
    EXPECT_EQ(info.counts[VLTSceneInfo::kDecals], c.decals) << c.decalParent;
    EXPECT_EQ(info.counts[VLTSceneInfo::kGeometryObjects], 1u) << c.decalParent;
    // Set3D ties the root to its reference, so the tie is undone while both still exist, and only
    // then is the reference released.
    reference->Set3D(nullptr, false);
    QRNObjectREFR::Release(reference);
  }
}

TEST(VLTSceneInfo, AReferenceCarriedInAnothersThreeDCountsAsItselfUnlessIgnoredOrDeleted) {
  QRNObjectSTAT rock, npc;
  npc.SetFormType(kFormTypeNPC_);
  // The carrier gives one reference and one shape in each case. A carried reference adds one of
  // each, and an actor too if its base is an NPC, or else nothing at all: its shape is not counted
  // for the carrier instead. The last field tells whether the walk noted the handle as seen, which
  // it does for an ignored reference but not for a deleted one.
  struct Case {
    const char* name;
    QRNObjectSTAT* base;
    bool ignored, deleted;
    uint64_t references, actors, geometry;
    bool seen;
  } const cases[] = {
      {"counted", &rock, false, false, 2, 0, 2, true},
      {"an actor", &npc, false, false, 2, 1, 2, true},
      {"ignored", &npc, true, false, 1, 0, 1, true},
      {"deleted", &rock, false, true, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    auto* carrier = new QRNObjectREFR();
    carrier->SetBaseObject(&rock);
    auto* carried = new QRNObjectREFR();
    carried->SetBaseObject(c.base);
    NiPointer<QXFadeNode> carriedRoot = new QXFadeNode();
    carriedRoot->AttachChild(SceneInfoShadedShape());
    carried->Set3D(carriedRoot, false);
    NiPointer<QXFadeNode> root = new QXFadeNode();
    root->AttachChild(SceneInfoShadedShape());
    root->AttachChild(carriedRoot);
    carrier->Set3D(root, false);
    // The owner of the root is what ties the carried 3D to its own reference; without it the cases
    // would prove nothing.
    ASSERT_EQ(carriedRoot->GetOwner(), carried);
    QXPointerHandle<QRNObjectREFR> handle;
    carried->GetHandle(handle);
    VLTSceneInfo::MeasureContext context;
    // References are ignored by handle value, not by pointer.
    if (c.ignored) context.ignoredReferences.insert(handle.GetValue());
    // Marks the reference as deleted; the bit is cleared again after the checks, before the
    // clean-up.
    if (c.deleted) carried->SetFlags(carried->GetFlags() | 0x20);
    const VLTSceneInfo info = VLTSceneInfo::MeasureReference(carrier, context);
    EXPECT_EQ(info.counts[VLTSceneInfo::kReferences], c.references) << c.name;
    EXPECT_EQ(info.counts[VLTSceneInfo::kActorReferences], c.actors) << c.name;
    EXPECT_EQ(info.counts[VLTSceneInfo::kGeometryObjects], c.geometry) << c.name;
    EXPECT_EQ(context.seenReferenceSet.count(handle.GetValue()), c.seen ? 1u : 0u) << c.name;
    carried->SetFlags(carried->GetFlags() & ~0x20u);
    carried->Set3D(nullptr, false);
    carrier->Set3D(nullptr, false);
    QRNObjectREFR::Release(carried);
    QRNObjectREFR::Release(carrier);
  }
}

TEST(VLTSceneInfo, TheBuildStringsAndTheFormTypeRange) {
  EXPECT_STREQ(GetBuildConfiguration(), "Release Beta");
  EXPECT_STREQ(GetBuildVersion(), "1.4.23.0");
  // The name depends on the machine that made the build, so the test asks only that there is one.
  EXPECT_GT(std::string(GetBuildMachineName()).size(), 0u);
  struct Case {
    uint32_t type;
    bool inRange;
  } const cases[] = {{0, false}, {31, false}, {32, true}, {35, true}, {39, true}, {40, false}, {0xFFFFFFFF, false}};
  for (const Case& c : cases) EXPECT_EQ(IsFormTypeInRange32To39(c.type), c.inRange) << c.type;
}

TEST(VLTSceneInfo, ExcludedReferencesCountNothingInLaterWalksAndANewSelectionReplacesThem) {
  QRNObjectSTAT rock;
  QRNObjectREFR* references[2];
  for (QRNObjectREFR*& reference : references) {
    reference = new QRNObjectREFR();
    reference->SetBaseObject(&rock);
    NiPointer<QXFadeNode> root = new QXFadeNode();
    root->AttachChild(SceneInfoShadedShape());
    reference->Set3D(root, false);
  }
  // The exclusions are kept in the context, so all four walks have to share this one.
  VLTSceneInfo::MeasureContext context;
  // A null entry in the selection is skipped.
  VLTSceneInfo::ExcludeReferences({references[0], nullptr}, context);
  EXPECT_EQ(VLTSceneInfo::MeasureReference(references[0], context).counts[VLTSceneInfo::kReferences], 0u);
  EXPECT_EQ(VLTSceneInfo::MeasureReference(references[1], context).counts[VLTSceneInfo::kReferences], 1u);
  // The new list takes the place of the old one and is not added to it: the first reference counts
  // again and the second no longer does, although it was counted earlier in this same context.
  VLTSceneInfo::ExcludeReferences({references[1]}, context);
  EXPECT_EQ(VLTSceneInfo::MeasureReference(references[0], context).counts[VLTSceneInfo::kGeometryObjects], 1u);
  EXPECT_EQ(VLTSceneInfo::MeasureReference(references[1], context).counts[VLTSceneInfo::kGeometryObjects], 0u);
  // The roots are held by the references alone by now, so taking the 3D off lets them go.
  for (QRNObjectREFR* reference : references) {
    reference->Set3D(nullptr, false);
    QRNObjectREFR::Release(reference);
  }
}

TEST(VLTSceneInfo, TheListTextsFollowTheirFormsAndPassToTheNextUnitOnlyAboveIt) {
  ASSERT_EQ(QRN::GetSingletonOrNull(), nullptr);
  QRNObjectSTAT rock;
  rock.SetFormID(0x0F5C1001, false);
  rock.SetEditorID("SceneInfoListRock");
  auto* reference = new QRNObjectREFR();
  reference->SetFormID(0x0F5C1002, false);
  reference->SetBaseObject(&rock);
  // A hundred references make 2.1 ms, which is 7.5 percent of the 28 ms frame. The megabyte of
  // geometry is 20 percent of the 5 MB exterior budget, which applies because no cell is set.
  VLTSceneInfo row;
  row.form = reference;
  row.counts[VLTSceneInfo::kReferences] = 100;
  row.counts[VLTSceneInfo::kGeometryMemory] = 1048576;
  VLTSceneInfo plain;
  plain.form = &rock;
  plain.counts[VLTSceneInfo::kGeometryMemory] = 1048577;
  plain.counts[VLTSceneInfo::kTextureMemory] = 1024;
  // Column 0 is the form, 1 its ID, 2 to 17 are the categories and 18 is the total time. A
  // category is therefore the column less 2: column 11 shows geometry memory (9) and column 12
  // texture memory (10). A null row is the budget row, which shows the limits themselves, and a
  // column past the last gives an empty text.
  struct Case {
    const VLTSceneInfo* row;
    int column;
    const char* text;
  } const cases[] = {
      {&row, 0, "Ref '' to 'SceneInfoListRock' (0F5C1001)"},
      {&row, 1, "0F5C1002"},
      {&row, 2, "2.10 ms (7.50 %)"},
      {&row, 11, "1024.00 KB (20.00 %)"},
      {&plain, 0, "STAT 'SceneInfoListRock'"},
      {&plain, 11, "1.00 MB (20.00 %)"},
      {&plain, 12, "1024 bytes (0.00 %)"},
      {&plain, 18, "0.00 ms (0.00 %)"},
      {nullptr, 0, "MAX VALUE"},
      {nullptr, 1, "-"},
      {nullptr, 2, ""},
      {nullptr, 11, "5.00 MB (100.00 %)"},
      {nullptr, 18, "-"},
      {&row, 19, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(VLTSceneInfo::GetFormCellText(c.row, c.column), c.text) << c.column;
  // Users: a reference, another form; their IDs.
  EXPECT_EQ(VLTSceneInfo::GetUserCellText(reference, 0), "Ref '' to 'SceneInfoListRock' (0F5C1001)");
  // Here a plain form carries its ID behind the name, which the form list above leaves out.
  EXPECT_EQ(VLTSceneInfo::GetUserCellText(&rock, 0), "STAT 'SceneInfoListRock' (0F5C1001)");
  EXPECT_EQ(VLTSceneInfo::GetUserCellText(&rock, 1), "0F5C1001");
  EXPECT_EQ(VLTSceneInfo::GetUserCellText(nullptr, 0), "");
  // Texture sizes.
  TEX_USER_DATA entry;
  // Only the count and the size are filled in, so column 0 comes out empty below.
  entry.userCount = 3;
  // The same unit limits as for the memory figures: 1024 is still in bytes and 1025 is already in
  // KB.
  for (const auto& [size, text] : {std::pair<uint32_t, const char*>{1024, "1024 bytes"}, {1025, "1.00 KB"},
                                   {1048576, "1024.00 KB"}, {1048577, "1.00 MB"}}) {
    entry.size = size;
    EXPECT_EQ(VLTSceneInfo::GetTextureCellText(entry, 1), text) << size;
  }
  EXPECT_EQ(VLTSceneInfo::GetTextureCellText(entry, 2), "3");
  EXPECT_EQ(VLTSceneInfo::GetTextureCellText(entry, 0), "");
  // The base object is a local, so the reference gives it up before it is released.
  reference->SetBaseObject(nullptr);
  QRNObjectREFR::Release(reference);
}

TEST(VLTSceneInfo, FormAndUserRowsSortByTheirColumnsReversedWhenNegativeWithTheBudgetRowFirst) {
  QRNObjectSTAT first, second;
  first.SetFormID(0x0F5C1003, false);
  first.SetEditorID("SceneInfoSortAlpha");
  second.SetFormID(0x0F5C1004, false);
  second.SetEditorID("SceneInfoSortBeta");
  VLTSceneInfo a, b;
  a.form = &first;
  b.form = &second;
  a.counts[VLTSceneInfo::kTriangles] = 50;
  b.counts[VLTSceneInfo::kTriangles] = 10;
  b.counts[VLTSceneInfo::kReferences] = 2000;  // 42 ms: an average percent of 11
  // The parameter is a column number counted from one, since zero could not carry the sign that
  // reverses the order. Row a wins on triangles (parameter 10) with 50 against 10, while b wins on
  // the total (19) through its 2000 references. The null budget row stays first in both
  // directions, so its result must not be reversed with the others.
  struct Case {
    const VLTSceneInfo* first;
    const VLTSceneInfo* second;
    int32_t parameter;
    int expected;
  } const cases[] = {
      {&a, &b, 1, -1}, {&a, &b, -1, 1}, {&a, &b, 2, -1}, {&b, &a, 2, 1}, {&a, &b, 10, 1}, {&a, &b, -10, -1},
      {&a, &b, 19, -1}, {&a, &b, -19, 1}, {&a, &a, 10, 0}, {nullptr, &a, 3, -1}, {nullptr, &a, -3, -1},
      {&a, nullptr, -3, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VLTSceneInfo::CompareFormRows(c.first, c.second, c.parameter), c.expected) << c.parameter;
  }
  // The user list has only two columns, so parameter 3 sorts by nothing and leaves the rows equal.
  EXPECT_EQ(VLTSceneInfo::CompareUserRows(&first, &second, 1), -1);
  EXPECT_EQ(VLTSceneInfo::CompareUserRows(&first, &second, -2), 1);
  EXPECT_EQ(VLTSceneInfo::CompareUserRows(&first, &second, 3), 0);
}

TEST(VLTSceneInfo, AreaCellsSumTheAreasOverAndUnderTheirBudgetsWithTheMemoryPercentAsTheMean) {
  std::vector<VLTSceneInfo> areas(2);
  areas[0].counts[VLTSceneInfo::kReferences] = 100;          // 2.1 ms: 7.5 %
  areas[0].counts[VLTSceneInfo::kTriangles] = 10000;         // 1 ms: 3.57 %
  areas[0].counts[VLTSceneInfo::kGeometryMemory] = 1048576;  // 20 % of 5 MB
  areas[0].counts[VLTSceneInfo::kTextureMemory] = 2048;
  areas[1].counts[VLTSceneInfo::kReferences] = 2000;  // 42 ms: over the frame
  areas[1].counts[VLTSceneInfo::kGeometryMemory] = 1;
  // Column 1 stands for all areas together and the columns from 2 on for one area each, so column
  // 4 has no area and stays empty. Times are added before the percentage is taken: 2.1 + 42 = 44.1
  // ms, and 44.1 / 28 = 157.5 percent. Row 16 adds the triangles' 1 ms and gets 45.1 ms. Row 17
  // adds the percentages of both memory rows: 20 for the geometry and about 0.01 for the 2048
  // bytes of texture.
  struct Case {
    uint32_t row;
    int column;
    const char* text;
  } const cases[] = {
      {0, 0, "References"},
      {0, 1, "44.10 ms (157.50%)"},
      {0, 2, "2.10 ms (7.50%)"},
      {0, 3, "42.00 ms (150.00%)"},
      {0, 4, ""},
      {9, 0, "Geometry Memory"},
      {9, 1, "1.00 MB (10.00%)"},  // the mean of 20 % and almost 0 %
      {9, 2, "1024.00 KB (20.00%)"},
      {9, 3, "1 bytes (0.00%)"},
      {16, 0, "-- Total T-Number --"},
      {16, 1, "45.10 ms (161.07%)"},
      {16, 2, "3.10 ms (11.07%)"},
      {17, 0, "-- Total M-Number --"},
      {17, 2, "1.00 MB (20.01%)"},
      {17, 3, "1 bytes (0.00%)"},
      {18, 0, ""},
      {0, -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VLTSceneInfo::GetAreaCellText(areas, c.row, c.column), c.text) << c.row << " " << c.column;
  }
  // No areas: nothing to average.
  EXPECT_EQ(VLTSceneInfo::GetAreaCellText({}, 9, 1), "0 bytes (0.00%)");
  // Column 2 would be the first area, and the list has none.
  EXPECT_EQ(VLTSceneInfo::GetAreaCellText({}, 0, 2), "");
}

TEST(VLTSceneInfo, AreaCellsAreColouredByColumnAndMemoryRowAndTheLargestAreaStandsOut) {
  // The category comes first and the index of the area second: area 1 is the largest for row 0,
  // area 0 for row 9.
  VLTSceneInfo::SetWorstArea(0, 1);
  VLTSceneInfo::SetWorstArea(9, 0);
  VLTSceneInfo::SetWorstArea(18, 0);  // no such row: ignored
  // A colour that none of the expected results uses, so that a value the call has not touched can
  // be told from one it has set.
  constexpr COLORREF kUnchanged = RGB(1, 2, 3);
  // Areas start at column 2, so the largest area 1 of row 0 is found in column 3. Its yellow wins
  // over the white or bluish background that the row would have otherwise. The first two columns
  // also set a black text, while the area columns leave the text colour as it was.
  struct Case {
    uint32_t row;
    int column;
    COLORREF background, text;
  } const cases[] = {
      {0, 0, RGB(200, 200, 200), RGB(0, 0, 0)},   {9, 0, RGB(180, 180, 220), RGB(0, 0, 0)},
      {17, 0, RGB(180, 180, 220), RGB(0, 0, 0)},  {16, 1, RGB(255, 255, 255), RGB(0, 0, 0)},
      {9, 1, RGB(200, 200, 255), RGB(0, 0, 0)},   {0, 2, RGB(255, 255, 255), kUnchanged},
      {0, 3, RGB(255, 255, 200), kUnchanged},     {9, 2, RGB(255, 255, 200), kUnchanged},
      {9, 3, RGB(220, 220, 255), kUnchanged},     {17, 2, RGB(220, 220, 255), kUnchanged},
  };
  for (const Case& c : cases) {
    NMLVCUSTOMDRAW draw = {};
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    // The row is taken from the item's own parameter, which therefore has to hold the row number.
    draw.nmcd.lItemlParam = LPARAM(c.row);
    draw.iSubItem = c.column;
    draw.clrText = kUnchanged;
    draw.clrTextBk = kUnchanged;
    // The list still draws the cell itself, but with the colours just written into the structure.
    EXPECT_EQ(VLTSceneInfo::GetAreaCellColors(&draw), CDRF_DODEFAULT);
    EXPECT_EQ(draw.clrTextBk, c.background) << c.row << " " << c.column;
    EXPECT_EQ(draw.clrText, c.text) << c.row << " " << c.column;
  }
  // Items and their sub-items are asked for.
  NMLVCUSTOMDRAW draw = {};
  // A list view sends the later draw stages only when the earlier answer asks for them: the whole
  // list has to ask for items, and each item for its sub-items. With either answer wrong, the cell
  // colours would never be requested.
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  EXPECT_EQ(VLTSceneInfo::GetAreaCellColors(&draw), CDRF_NOTIFYITEMDRAW);
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  EXPECT_EQ(VLTSceneInfo::GetAreaCellColors(&draw), CDRF_NOTIFYSUBITEMDRAW);
  // The largest areas are kept outside any object and would still be set in the next test; once
  // cleared, a row answers -1.
  VLTSceneInfo::ClearWorstAreas();
  EXPECT_EQ(VLTSceneInfo::GetWorstArea(0), -1);
  EXPECT_EQ(VLTSceneInfo::GetWorstArea(9), -1);
}

namespace {

// One column as the control reports it. The defaulted comparison lets a whole table be checked in
// one go, with a difference in text, width or alignment failing it.
struct SceneInfoColumn {
  std::string text;
  int width;
  int format;
  bool operator==(const SceneInfoColumn&) const = default;
};

// Reads the columns back from the control and not from the code that set them. The message fails
// at the first index past the last column, which ends the loop; a list without columns gives an
// empty vector.
std::vector<SceneInfoColumn> SceneInfoColumns(HWND list) {
  std::vector<SceneInfoColumn> columns;
  for (int i = 0;; ++i) {
    char text[300] = "";
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = text;
    column.cchTextMax = sizeof(text);
    if (SendMessageA(list, LVM_GETCOLUMNA, WPARAM(i), reinterpret_cast<LPARAM>(&column)) == 0) break;
    // Only the alignment bits are kept, so other format flags cannot upset the comparison.
    columns.push_back({text, column.cx, column.fmt & LVCFMT_JUSTIFYMASK});
  }
  return columns;
}

}  // namespace

TEST(VLTSceneInfo, TheFourTablesSetUpTheirColumnsByTheListsWidth) {
  // Columns exist only in the report view. The window is created without WS_VISIBLE and so never
  // appears.
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_POPUP | LVS_REPORT, 0, 0, 1204, 200, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  RECT client = {};
  GetClientRect(list, &client);
  // The widths are shares of the client area less a vertical scroll bar, which leaves room for the
  // bar to appear. They are measured here and not fixed, since borders and bar differ between
  // systems.
  const int w = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
  ASSERT_GT(w, 1000);
  // The areas: a cell and a reference (no column of its own).
  QRNObjectCELL cell;
  cell.SetFormID(0x0F5C1010, false);
  cell.SetEditorID("SceneInfoColumnHall");
  // Left without a cell in its row, so the area table must not give it a column.
  QRNObjectREFR* reference = new QRNObjectREFR();
  std::vector<VLTSceneInfo> areas(2);
  areas[0].cell = &cell;
  areas[1].form = reference;
  VLTSceneInfo::SetupAreaColumns(list, areas);
  VLTSceneInfo::SetupAreaColumns(list, areas);  // the old columns go first
  EXPECT_EQ(SceneInfoColumns(list), (std::vector<SceneInfoColumn>{{"Category", int(w * 0.15), LVCFMT_LEFT},
                                                                  {"Loaded Area", int(w * 0.15), LVCFMT_LEFT},
                                                                  {"SceneInfoColumnHall (0F5C1010)",
                                                                   int(w * 0.075), LVCFMT_LEFT}}));
  const DWORD extended = DWORD(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  EXPECT_EQ(extended & (LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES),
            DWORD(LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES));

  // The per-form table: a category column is wider than 50 pixels on a wide list.
  VLTSceneInfo::SetupFormColumns(list);
  std::vector<SceneInfoColumn> columns = SceneInfoColumns(list);
  ASSERT_EQ(columns.size(), 19u);
  // The Form ID column takes 4 pixels. The form gets 0.2 of the rest, and the remaining 0.8 is
  // split evenly over 17 columns, the 16 categories and the total: 0.8 / 17 = 0.047058824.
  const int figure = int((w - 4) * 0.047058824);
  // Makes sure that the computed share is tested here and not the lower limit of 50.
  ASSERT_GT(figure, 50);
  EXPECT_EQ(columns[0], (SceneInfoColumn{"Form", int((w - 4) * 0.2), LVCFMT_LEFT}));
  EXPECT_EQ(columns[1], (SceneInfoColumn{"Form ID", 4, LVCFMT_LEFT}));
  for (uint32_t category = 0; category < 16; ++category) {
    EXPECT_EQ(columns[category + 2],
              (SceneInfoColumn{VLTSceneInfo::GetCategoryName(category), figure, LVCFMT_CENTER}));
  }
  EXPECT_EQ(columns[18].text, "T number");
  EXPECT_EQ(columns[18].width, figure);

  VLTSceneInfo::SetupTextureColumns(list);
  EXPECT_EQ(SceneInfoColumns(list), (std::vector<SceneInfoColumn>{{"Texture File", int((w - 4) * 0.5), LVCFMT_LEFT},
                                                                  {"大小", int((w - 4) * 0.25), LVCFMT_LEFT},
                                                                  {"User Count", int((w - 4) * 0.25), LVCFMT_LEFT}}));
  VLTSceneInfo::SetupUserColumns(list);
  EXPECT_EQ(SceneInfoColumns(list), (std::vector<SceneInfoColumn>{{"Form", w - 8, LVCFMT_LEFT},
                                                                  {"Form ID", 4, LVCFMT_LEFT}}));

  // A narrow list keeps the category columns 50 pixels wide.
  MoveWindow(list, 0, 0, 300, 200, FALSE);
  // At a width of 300 the share would be at most 13 pixels, so the limit takes over.
  VLTSceneInfo::SetupFormColumns(list);
  columns = SceneInfoColumns(list);
  ASSERT_EQ(columns.size(), 19u);
  EXPECT_EQ(columns[2].width, 50);
  EXPECT_EQ(columns[18].width, 50);
  DestroyWindow(list);
  QRNObjectREFR::Release(reference);
}

namespace {

// A shaded shape of vertexCount vertices (positions, with normals when asked)
// in one triangle fan, textured with texture.
NiTriShape* SceneInfoTexturedShape(uint16_t vertexCount, bool normals, NiTexture* texture) {
  std::vector<NiPoint3> points(vertexCount);
  for (uint16_t i = 0; i < vertexCount; ++i) points[i] = NiPoint3(float(i), float(i % 2), 0.0f);
  std::vector<NiPoint3> up(vertexCount, NiPoint3(0.0f, 0.0f, 1.0f));
  auto* data = new NiTriShapeData();
  // Without normals a vertex takes 12 bytes and with them 24, a difference the memory figures rely
  // on.
  data->SetData(vertexCount, points.data(), normals ? up.data() : nullptr, nullptr, nullptr, 0);
  std::vector<uint16_t> fan;
  // All triangles share vertex 0: four vertices give (0, 1, 2) and (0, 2, 3), so the count is
  // always the vertices less two. With fewer than three vertices the loop adds none.
  for (uint16_t i = 1; i + 1 < vertexCount; ++i) fan.insert(fan.end(), {uint16_t(0), i, uint16_t(i + 1)});
  data->SetTriangles(uint16_t(fan.size() / 3), fan.data());
  auto* shape = new NiTriShape(data);
  shape->SetShaderProperty(new QXLightingShaderProperty);
  auto* texturing = new NiTexturingProperty();
  texturing->SetBaseTexture(texture);
  shape->AttachProperty(texturing);
  return shape;
}

NiPointer<NiTexture> SceneInfoTexture(uint32_t side, const char* name) {
  return NiSourceTexture::CreateFromPixelData(new NiPixelData(side, side, D3DFMT_A8R8G8B8), name,
                                              NiTexture::GetDefaultFormatPrefs());
}

}  // namespace

// An interior holding a rock and an actor, both using one shared texture, the
// actor skinned and with a texture of its own; every figure counted by hand.
TEST(VLTSceneInfo, TheMeasurementsCountActorsSkinPartitionsAndEachTextureOnce) {
  ASSERT_EQ(QRN::GetSingletonOrNull(), nullptr);
  QRN::Create();
  QRN* world = QRN::GetSingleton();
  QRNObjectCELL hall;
  hall.SetInterior(true);
  // The cell needs a 3D node of its own, because both roots are hung below it for the loaded area
  // cases.
  ASSERT_NE(hall.Create3D(), nullptr);
  world->SetCurrentInteriorCell(&hall);
  // 2 x 2 and 4 x 4 pixels of 4 bytes: 16 and 64 bytes.
  NiPointer<NiTexture> shared = SceneInfoTexture(2, "shared.dds");
  NiPointer<NiTexture> own = SceneInfoTexture(4, "own.dds");
  // Checked first, because the byte totals of the cases are built on these two sizes.
  ASSERT_EQ(VLTSceneInfo::ComputeTextureSize(shared), 16u);
  ASSERT_EQ(VLTSceneInfo::ComputeTextureSize(own), 64u);
  QRNObjectSTAT rockBase, npcBase;
  npcBase.SetFormType(kFormTypeNPC_);
  auto* rock = new QRNObjectREFR();
  rock->SetBaseObject(&rockBase);
  auto* actor = new QRNObjectREFR();
  actor->SetBaseObject(&npcBase);
  // The rock: 4 vertices with positions and normals (4 x 24 = 96 bytes), 2 triangles.
  NiPointer<QXFadeNode> rockRoot = new QXFadeNode();
  rockRoot->AttachChild(SceneInfoTexturedShape(4, true, shared));
  rock->Set3D(rockRoot, false);
  // The actor: 3 vertices of positions (36 bytes), 1 triangle, and one skin
  // partition of 1 bone (2 bytes), a 3-vertex map (6), 3 weights (12), a
  // 3-entry palette (3) and one triangle (6): 29 bytes.
  // The shared texture on the actor's root node, its own on the body.
  NiPointer<QXFadeNode> actorRoot = new QXFadeNode();
  auto* rootTexturing = new NiTexturingProperty();
  rootTexturing->SetBaseTexture(shared);
  actorRoot->AttachProperty(rootTexturing);
  NiTriShape* body = SceneInfoTexturedShape(3, false, own);
  NiSkinPartition::Partition part;
  part.m_pusBones = {0};
  part.m_pusVertexMap = {0, 1, 2};
  part.m_pfWeights = {1.0f, 1.0f, 1.0f};
  part.m_pucBonePalette = {0, 0, 0};
  part.m_pusTriList = {0, 1, 2};
  part.m_usBonesPerVertex = 1;
  NiPointer<NiSkinPartition> partition = new NiSkinPartition();
  partition->SetPartitions({part});
  auto* skin = new NiSkinInstance();
  skin->SetSkinPartition(partition);
  body->SetSkinInstance(skin);
  actorRoot->AttachChild(body);
  actor->Set3D(actorRoot, false);
  hall.Get3D()->AttachChild(rockRoot);
  hall.Get3D()->AttachChild(actorRoot);
  // The area cases depend on the root still leading back to its reference after it was attached to
  // the cell.
  ASSERT_EQ(rockRoot->GetOwner(), rock);

  // The cases run over one unchanged scene, so their differences come from the subject, the
  // texture switch and the exclusions alone. The last two fields are what the call has to write.
  struct Case {
    const char* name;
    std::vector<QRNObjectREFR*> subject;  // empty: the loaded area
    bool textures;
    std::vector<QRNObjectREFR*> excluded;
    uint64_t bytes;
    double ms;
  } const cases[] = {
      // 96 + 16; one reference 0.021, one shape 0.01, two triangles 0.0002.
      {"the rock", {rock}, true, {}, 112, 0.0312},
      // 36 + 29 + 16 + 64; a reference and an actor 0.266, a shape 0.01, a triangle 0.0001.
      {"the actor", {actor}, true, {}, 145, 0.2761},
      // 96 + 65 + 16 (once) + 64; two references 0.042, an actor 0.245, two shapes 0.02, three triangles 0.0003.
      {"both selected", {rock, actor}, true, {}, 241, 0.3073},
      // The actor counts as one, its 3D is left out: 96 + 16; 0.042 + 0.245 + 0.01 + 0.0002.
      {"the area", {}, true, {}, 112, 0.2972},
      {"the area without textures", {}, false, {}, 96, 0.2972},
      // The rock excluded: the actor alone counts, with nothing of its 3D.
      {"the area less the rock", {}, true, {rock}, 0, 0.266},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Neither start value is expected by a case, so an output that the call fails to write is
    // noticed.
    double ms = -1.0;
    uint64_t bytes = 1;
    // One reference, several or none lead to three different calls. The texture switch and the
    // exclusions have a say only in the last, and the other cases leave them at true and empty.
    if (c.subject.size() == 1) {
      VLTSceneInfo::MeasureReference(c.subject[0], ms, bytes);
    } else if (!c.subject.empty()) {
      VLTSceneInfo::MeasureSelection(c.subject, ms, bytes);
    } else {
      VLTSceneInfo::MeasureContext context;
      VLTSceneInfo::ExcludeReferences(c.excluded, context);
      VLTSceneInfo::MeasureLoadedArea(context, ms, bytes, c.textures, false);
    }
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_NEAR(ms, c.ms, 1e-5);
  }
  // The per-form record keeps its memory figures apart: texture memory is not geometry.
  VLTSceneInfo::MeasureContext context;
  const VLTSceneInfo record = VLTSceneInfo::MeasureReference(actor, context);
  // 36 bytes of vertices and 29 of skin partition make 65, and the two textures 16 + 64 = 80.
  // Together they are the 145 bytes of the actor case above.
  EXPECT_EQ(record.counts[VLTSceneInfo::kGeometryMemory], 65u);
  EXPECT_EQ(record.counts[VLTSceneInfo::kTextureMemory], 80u);
  EXPECT_EQ(record.counts[VLTSceneInfo::kActorReferences], 1u);

  // The roots leave the cell first, then the references give them up and are released. The current
  // cell is reset before the QRN goes, because the hall is a local.
  hall.Get3D()->DetachChild(rockRoot);
  hall.Get3D()->DetachChild(actorRoot);
  for (QRNObjectREFR* reference : {rock, actor}) {
    reference->Set3D(nullptr, false);
    QRNObjectREFR::Release(reference);
  }
  world->SetCurrentInteriorCell(nullptr);
  QRN::Destroy();
}
