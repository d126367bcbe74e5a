// The scene information's collection: which grid places are measured for
// each grid size, and an ignored reference leaving every count until it is
// considered again.

#include "Mondrel/misc/SceneInfo/SceneInfoDialog.h"

#include <gtest/gtest.h>

#include <set>

#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXShader/QXFadeNode.h"

TEST(SceneInfoDialog, AtMostTheMiddleFiveByFiveCellsOfTheGridAreMeasured) {
  struct Case {
    uint32_t dimension;
    size_t places;
    uint32_t first, last;
  } cases[] = {{5, 25, 0, 4}, {3, 9, 0, 2}, {7, 25, 1, 5}, {1, 1, 0, 0}, {9, 25, 2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dimension);
    const auto places = SceneInfoDialog::MeasuredGridPlaces(c.dimension);
    ASSERT_EQ(places.size(), c.places);
    EXPECT_EQ(places.front(), std::make_pair(c.first, c.first));
    EXPECT_EQ(places.back(), std::make_pair(c.last, c.last));
  }
}

TEST(SceneInfoDialog, AnIgnoredReferenceLeavesEveryCountAndComesBackWhenConsidered) {
  QRNObjectSTAT rock;
  QRNObjectCELL cell;
  std::vector<QRNObjectREFR*> references;
  std::set<uint32_t> ignored;
  for (int i = 0; i < 3; ++i) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(&rock);
    cell.AddReference(reference);
    if (i < 2) reference->Set3D(new QXFadeNode(), false);  // the third has no 3D
    references.push_back(reference);
  }
  EXPECT_EQ(SceneInfoDialog::MeasureCell(&cell, ignored).counts[0], 2u);
  QXPointerHandle<QRNObjectREFR> handle;
  references[0]->GetHandle(handle);
  ignored.insert(handle.GetValue());
  EXPECT_EQ(SceneInfoDialog::MeasureCell(&cell, ignored).counts[0], 1u);
  ignored.clear();
  EXPECT_EQ(SceneInfoDialog::MeasureCell(&cell, ignored).counts[0], 2u);
  // A deleted reference is not counted either.
  references[1]->SetFlags(references[1]->GetFlags() | 0x20);
  EXPECT_EQ(SceneInfoDialog::MeasureCell(&cell, ignored).counts[0], 1u);
  references[1]->SetFlags(references[1]->GetFlags() & ~0x20u);
  // Each reference costs 0.021 ms by default.
  EXPECT_NEAR(SceneInfoDialog::StatisticTime(0, 10), 0.21, 1e-6);
  EXPECT_EQ(SceneInfoDialog::StatisticTime(9, 1000), 0.0);
  for (QRNObjectREFR* reference : references) {
    reference->Set3D(nullptr, false);
    cell.RemoveReference(reference);
    QRNObjectREFR::Release(reference);
  }
}
