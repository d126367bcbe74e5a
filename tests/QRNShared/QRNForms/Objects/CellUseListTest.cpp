// The cell-use list's walk for references it does not list yet: the listed
// cells' references of the owning object, less the skipped ones.

#include "QRNShared/QRNForms/Objects/QRNCellUseList.h"

#include <gtest/gtest.h>

#include <vector>

#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

TEST(QRNCellUseList, UnlistedReferencesAreTheListedCellsReferencesOfTheObjectLessTheSkipped) {
  QRNBoundObject rock(kFormTypeSTAT);
  QRNBoundObject tree(kFormTypeSTAT);
  QRNObjectCELL cave;
  QRNObjectCELL field;
  std::vector<QRNObjectREFR*> references;
  auto place = [&](QRNObjectCELL& cell, QRNBoundObject& base) {
    auto* reference = new QRNObjectREFR();
    reference->IncRefCount();
    reference->SetBaseObject(&base);
    cell.AddReference(reference);
    references.push_back(reference);
    return reference;
  };
  QRNObjectREFR* first = place(cave, rock);
  place(cave, tree);
  QRNObjectREFR* second = place(field, rock);

  std::vector<QXHandleRefPointer<QRNObjectREFR>> found;
  EXPECT_FALSE(rock.CollectUnlistedReferences({}, &found));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Get(), first);
  EXPECT_EQ(found[1].Get(), second);

  // Skipped references are left out; with all skipped the answer is true.
  found.clear();
  EXPECT_FALSE(rock.CollectUnlistedReferences({first}, &found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Get(), second);
  EXPECT_TRUE(rock.CollectUnlistedReferences({first, second}, nullptr));
  // Without a result array only the answer counts.
  EXPECT_FALSE(tree.CollectUnlistedReferences({}, nullptr));
  QRNBoundObject unused(kFormTypeSTAT);
  EXPECT_TRUE(unused.CollectUnlistedReferences({}, nullptr));

  found.clear();
  for (QRNObjectREFR* reference : references) {
    reference->GetParentCell()->RemoveReference(reference);
    reference->DecRefCount();
  }
}

}  // namespace
