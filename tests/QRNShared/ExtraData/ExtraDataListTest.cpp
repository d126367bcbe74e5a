/*
 * Builds extra data lists through their setters and through AddExtra, then checks lookup, order,
 * removal, comparison and copying of the linked extras. Results are read back with the getters or
 * with a walk along the chain that collects the type bytes. CompareList and IsNotEqual answer true
 * for a difference, so an EXPECT_FALSE on them means that both sides match. Many owners and other
 * forms are bare numbers cast to pointers, which the list may store and compare but must not read
 * through. The closing test applies a container entry to a list and uses real placeholder forms,
 * because there the form type decides the outcome.
 */
#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ContainerItemExtra.h"
#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

// Follows the next links from the head, so the result shows both which extras are present and
// their order in the chain.
std::vector<uint8_t> Types(const ExtraDataList& list) {
  std::vector<uint8_t> types;
  for (const QXExtraData* extra = list.GetHead(); extra != nullptr; extra = extra->GetNext()) types.push_back(extra->GetType());
  return types;
}

// Yields an address with no object behind it. Use it only where the pointer is stored or compared;
// code that asks the form for its type needs a QRNPlaceholderForm instead.
QRNForm* FakeForm(uintptr_t value) { return reinterpret_cast<QRNForm*>(value); }

}  // namespace

TEST(ExtraDataListTest, AnEmptyListFindsNothingAndComparesEqual) {
  ExtraDataList list;
  ExtraDataList other;
  EXPECT_EQ(list.GetExtraData(kExtraOwnership), nullptr);
  EXPECT_EQ(list.ItemsInList(), 0u);
  EXPECT_TRUE(list.IsPlainStack(false));
  EXPECT_FALSE(list.CompareList(&other));
}

// Teleport is added after ownership and still comes out ahead of it, while scale, added last,
// stays last. The expected order therefore differs from the order of the calls.
TEST(ExtraDataListTest, FrontTypesGoFirstAndOthersAreAppended) {
  ExtraDataList list;
  list.SetOwner(FakeForm(0x10));
  list.AddExtra(new QXExtraData(kExtraTeleport));
  list.SetScale(2.0f);
  EXPECT_EQ(Types(list), (std::vector<uint8_t>{kExtraTeleport, kExtraOwnership, kExtraScale}));
}

// AddExtra does not merge extras of one type, so two ranks can stand in the list together. Removal
// by type takes away just the earlier one, and the next lookup has to find the second instead of
// the deleted first.
TEST(ExtraDataListTest, LookupAndRemovalActOnTheFirstOfTwoExtrasOfOneType) {
  ExtraDataList list;
  QXExtraData* first = list.AddExtra(new ExtraRank(1));
  QXExtraData* second = list.AddExtra(new ExtraRank(2));
  EXPECT_EQ(list.GetExtraData(kExtraRank), first);
  list.RemoveExtra(kExtraRank);
  EXPECT_EQ(list.GetExtraData(kExtraRank), second);
}

TEST(ExtraDataListTest, RemovingWithoutDeletionLeavesTheExtraAliveAndUnlinked) {
  ExtraDataList list;
  list.SetOwner(FakeForm(0x10));
  QXExtraData* count = list.AddExtra(new ExtraCount(5));
  list.SetScale(2.0f);
  // With false the caller gets the extra back as its own and deletes it below. The count sits
  // between two others, so ownership must be joined to scale and the removed extra's own link
  // cleared.
  list.RemoveExtra(count, false);
  EXPECT_EQ(count->GetNext(), nullptr);
  EXPECT_EQ(Types(list), (std::vector<uint8_t>{kExtraOwnership, kExtraScale}));
  delete count;
  ExtraDataList other;
  // The list does hold an extra of this type, so a removal that matched by type and not by address
  // would drop the wrong one.
  QXExtraData stranger(kExtraScale);
  list.RemoveExtra(&stranger, false);  // not in the list: nothing happens
  EXPECT_EQ(list.ItemsInList(), 2u);
}

TEST(ExtraDataListTest, AnotherThreadsRemovalIsNotServedFromThisThreadsCache) {
  ExtraDataList list;
  list.SetCount(5);
  ASSERT_EQ(list.GetCount(), 5);  // cached now
  // Joining at once runs the threads one after the other. What is tested is a remembered lookup
  // that went stale, not access at the same moment.
  std::thread([&list] { list.SetCount(0); }).join();
  EXPECT_EQ(list.GetExtraData(kExtraCount), nullptr);
  // Without a count extra the count reads as 1.
  EXPECT_EQ(list.GetCount(), 1);
  std::thread([&list] { list.SetCount(7); }).join();
  EXPECT_EQ(list.GetCount(), 7);
}

// An extra of a type that is not copied is no difference, whichever side has it. A count is one: 5
// differs from 6, and 5 also differs from a list without any count.
TEST(ExtraDataListTest, CompareListCountsOnlyCopyableExtras) {
  ExtraDataList withCell3D;
  withCell3D.AddExtra(new QXExtraData(kExtraCell3D));
  ExtraDataList empty;
  EXPECT_FALSE(withCell3D.CompareList(&empty));
  EXPECT_FALSE(empty.CompareList(&withCell3D));
  ExtraDataList five;
  five.SetCount(5);
  ExtraDataList six;
  six.SetCount(6);
  EXPECT_TRUE(five.CompareList(&six));
  EXPECT_TRUE(five.CompareList(&empty));
}

// The counts 5 and 9 play no part here. With true, ownership alone makes the lists differ, even
// when both name the same owner; with false, equal owners match.
TEST(ExtraDataListTest, CompareListForContainerIgnoresCountsAndMayRejectAnyOwnership) {
  ExtraDataList mine;
  mine.SetCount(5);
  mine.SetOwner(FakeForm(0x10));
  ExtraDataList other;
  other.SetCount(9);
  EXPECT_FALSE(mine.CompareListForContainer(&other, true));
  other.SetOwner(FakeForm(0x10));
  EXPECT_FALSE(mine.CompareListForContainer(&other, true));
  EXPECT_TRUE(mine.CompareListForContainer(&other, false));
}

TEST(ExtraDataListTest, RemoveNonPersistentCellDataKeepsOnlyTheRegionList) {
  ExtraDataList list;
  list.AddExtra(new ExtraRegionList(nullptr));
  list.SetCellWaterType(FakeForm(0x20));
  list.SetOwner(FakeForm(0x10));
  list.SetRadius(3.0f);
  list.RemoveNonPersistentCellData();
  EXPECT_EQ(Types(list), (std::vector<uint8_t>{kExtraRegionList}));
}

// Each reset passes the value that means "nothing special", such as scale 1.0 after 2.0. The
// setter has to delete the extra and not store that value, or the list would differ from one that
// was never touched.
TEST(ExtraDataListTest, NeutralValuesRemoveTheirExtra) {
  struct Case {
    const char* m_name;
    // These are plain function pointers, so the lambdas in the table cannot capture anything.
    void (*m_set)(ExtraDataList&);
    void (*m_reset)(ExtraDataList&);
  };
  const Case cases[] = {
      {"rank", [](ExtraDataList& l) { l.SetRank(3); }, [](ExtraDataList& l) { l.SetRank(-1); }},
      {"health", [](ExtraDataList& l) { l.SetHealth(5.0f); }, [](ExtraDataList& l) { l.SetHealth(-1.0f); }},
      {"scale", [](ExtraDataList& l) { l.SetScale(2.0f); }, [](ExtraDataList& l) { l.SetScale(1.0f); }},
      {"health perc", [](ExtraDataList& l) { l.SetHealthPerc(0.5f); }, [](ExtraDataList& l) { l.SetHealthPerc(1.0f); }},
      {"seed", [](ExtraDataList& l) { l.SetSeed(3); }, [](ExtraDataList& l) { l.SetSeed(0xFF); }},
      {"modifier", [](ExtraDataList& l) { l.SetLevCreaModifier(2); }, [](ExtraDataList& l) { l.SetLevCreaModifier(4); }},
      {"head tracking", [](ExtraDataList& l) { l.SetHeadTrackingWeight(0.5f); },
       [](ExtraDataList& l) { l.SetHeadTrackingWeight(1.0f); }},
      {"favor", [](ExtraDataList& l) { l.SetFavorCost(2.0f); }, [](ExtraDataList& l) { l.SetFavorCost(0.0f); }},
      {"count", [](ExtraDataList& l) { l.SetCount(4); }, [](ExtraDataList& l) { l.SetCount(0); }},
      {"ammo", [](ExtraDataList& l) { l.SetAmmo(FakeForm(0x30), 3); }, [](ExtraDataList& l) { l.SetAmmo(FakeForm(0x30), 0); }},
      {"editor flags", [](ExtraDataList& l) { l.SetEditorFlags(0x6, true); },
       [](ExtraDataList& l) { l.SetEditorFlags(0x6, false); }},
  };
  for (const Case& c : cases) {
    ExtraDataList list;
    ExtraDataList never;
    c.m_set(list);
    EXPECT_EQ(list.ItemsInList(), 1u) << c.m_name;
    c.m_reset(list);
    EXPECT_EQ(list.ItemsInList(), 0u) << c.m_name;
    EXPECT_FALSE(list.CompareList(&never)) << c.m_name;
  }
}

// Charge -1, time 0 and a unique ID with a zero part are stored like other values, which gives the
// three extras counted below. A count of 1 adds none, because that is what a missing count already
// reads as.
TEST(ExtraDataListTest, SettersWithoutRemovingValuesKeepTheirExtra) {
  ExtraDataList list;
  list.SetCount(1);
  EXPECT_EQ(list.ItemsInList(), 0u);
  list.SetCharge(-1.0f);
  list.SetTimeLeft(0.0f);
  list.SetUniqueID(0, 5);
  EXPECT_EQ(list.ItemsInList(), 3u);
  // A poison count of 0 is stored as 1.
  list.SetPoison(FakeForm(0x40), 0);
  EXPECT_EQ(list.Find<ExtraPoison>()->m_count, 1u);
  EXPECT_FALSE(list.IsWorn(false, false));
  // The first argument picks one of two worn marks: setting the one for true must not show when
  // the one for false is asked.
  list.SetWorn(true, true);
  EXPECT_FALSE(list.IsWorn(false, false));
  EXPECT_TRUE(list.IsWorn(true, false));
  list.SetPackageStartLocation(FakeForm(0x50), nullptr, QRNPoint3{1, 2, 3}, 9);
  // The second call updates the extra in place. The location comes from the second form when the
  // first is null, while the value stays 9 although 1 is passed.
  list.SetPackageStartLocation(nullptr, FakeForm(0x60), QRNPoint3{4, 5, 6}, 1);
  EXPECT_EQ(list.Find<ExtraPackageStartLocation>()->m_value, 9u);
  EXPECT_EQ(list.Find<ExtraPackageStartLocation>()->m_location, FakeForm(0x60));
}

TEST(ExtraDataListTest, ActionFlagsAndLightDataFollowTheirDefaults) {
  ExtraDataList list;
  EXPECT_TRUE(list.IsActionFlagSet(1));
  EXPECT_FALSE(list.IsActionFlagSet(2));
  list.SetActionFlags(1);
  EXPECT_EQ(list.ItemsInList(), 0u);
  // The extra now holds a value besides its flags. Setting the default flags must keep it, or the
  // 5 would be lost.
  list.GetOrCreateAction()->m_value = 5;
  list.SetActionFlags(1);
  ASSERT_NE(list.Find<ExtraAction>(), nullptr);
  EXPECT_EQ(list.Find<ExtraAction>()->m_flags, 1);

  ExtraDataList light;
  // Light data goes away once all of its values are defaults. A fade of 0 is a default but the
  // bias of 0.5 is not, so the extra stays until the bias returns to 1.
  light.SetLightShadowDepthBias(0.5f);
  light.SetLightFade(0.0f);
  EXPECT_NE(light.Find<ExtraLightData>(), nullptr);
  light.SetLightShadowDepthBias(1.0f);
  EXPECT_EQ(light.Find<ExtraLightData>(), nullptr);
  EXPECT_EQ(light.GetLinkColor(1), 0xFFFFu);
}

TEST(ExtraDataListTest, ValueComparisonsFollowTheirClass) {
  const float nan = std::nanf("");
  // NaN is unequal to itself, so two healths holding the same NaN count as different.
  EXPECT_TRUE(ExtraHealth(nan).IsNotEqual(&*std::make_unique<ExtraHealth>(nan)));
  ExtraHealth half(0.5f);
  EXPECT_FALSE(ExtraHealth(0.5f).IsNotEqual(&half));
  auto lock = [](uint8_t level) {
    auto record = std::make_unique<LockRecord>();
    record->m_level = level;
    return std::make_unique<ExtraLock>(std::move(record));
  };
  // Lock levels are not compared as plain bytes: 30 and 40 count as equal, 50 and 51 do not.
  EXPECT_FALSE(lock(30)->IsNotEqual(lock(40).get()));
  EXPECT_TRUE(lock(50)->IsNotEqual(lock(51).get()));
  ExtraDataList regions;
  auto* regionList = new QRNRegionList();
  regions.SetRegionList(regionList);
  regions.RemoveAll(true);
  EXPECT_EQ(regionList->GetCount(), 0u);  // still alive: the extra does not own it
  delete regionList;
}

// The target keeps its region list, whose type is not copied, and loses its scale, which the
// source lacks. The source's cell 3D extra stays behind for the same reason as the region list.
TEST(ExtraDataListTest, CopyListReplacesOnlyCopyableExtras) {
  ExtraDataList source;
  source.AddExtra(new QXExtraData(kExtraCell3D));
  source.SetOwner(FakeForm(0x10));
  source.SetAlphaCutoff(3, 3);
  ExtraDataList target;
  auto* regions = new QRNRegionList();
  target.SetRegionList(regions);
  target.SetScale(2.0f);
  target.CopyList(&source);
  EXPECT_EQ(Types(target), (std::vector<uint8_t>{kExtraRegionList, kExtraOwnership, kExtraAlphaCutoff}));
  EXPECT_EQ(target.GetOwner(), FakeForm(0x10));
  // Detaches the region list before it is deleted, so the target is not left with a pointer to
  // freed memory.
  target.SetRegionList(nullptr);
  delete regions;
}

// Copying replaces the copyable extras of the target. With the same list on both sides they would
// be gone before they were read, so that case must leave the list alone, when moving too. A null
// source does clear them.
TEST(ExtraDataListTest, CopyingAListOntoItselfKeepsItsExtras) {
  ExtraDataList list;
  list.SetOwner(FakeForm(0x10));
  list.SetScale(2.0f);
  list.CopyList(&list);
  list.CopyListForReference(&list, true);
  EXPECT_EQ(Types(list), (std::vector<uint8_t>{kExtraOwnership, kExtraScale}));
  list.CopyList(nullptr);
  EXPECT_EQ(list.ItemsInList(), 0u);
}

// Ownership and scale are carried over to a reference, count and radius are not. With false the
// source keeps all four extras; with true the two carried ones leave it.
TEST(ExtraDataListTest, CopyListForReferenceMovesOnlyItsTypes) {
  ExtraDataList source;
  source.SetOwner(FakeForm(0x10));
  source.SetCount(5);
  source.SetScale(2.0f);
  source.SetRadius(4.0f);
  ExtraDataList target;
  target.CopyListForReference(&source, false);
  EXPECT_EQ(source.ItemsInList(), 4u);
  EXPECT_EQ(Types(target), (std::vector<uint8_t>{kExtraOwnership, kExtraScale}));
  ExtraDataList moved;
  moved.CopyListForReference(&source, true);
  EXPECT_EQ(Types(source), (std::vector<uint8_t>{kExtraCount, kExtraRadius}));
  EXPECT_EQ(moved.GetScale(), 2.0f);
}

TEST(ExtraDataListTest, CopyOfATypeWithoutRuleIsReported) {
  ReportCapture reports;
  ExtraDataList target;
  QXExtraData unknown(153);
  target.CopyExtra(&unknown);
  EXPECT_EQ(reports.Count("No Copy function available for Extra Data type 153.", int(WarningCategory::AI)), 1);
  EXPECT_EQ(target.ItemsInList(), 0u);
}

TEST(ContainerItemExtraTest, ApplyingSetsOwnerRankAndArmourHealth) {
  QRNPlaceholderForm faction(kFormTypeFACT);
  QRNPlaceholderForm weapon(kFormTypeWEAP);
  QRNPlaceholderForm misc(kFormTypeMISC);
  ContainerItemExtra entry;
  entry.SetOwnerKeepRank(&faction);
  entry.SetRank(-1);
  // This is near enough to 1 to count as full condition, so no health extra is made and GetHealth
  // gives -1, its answer for a list without one.
  entry.SetItemCondition(1.00005f);
  ExtraDataList list;
  entry.ApplyToExtraDataList(&list, &weapon);
  EXPECT_EQ(list.GetOwner(), &faction);
  EXPECT_EQ(list.GetRank(), -1);
  EXPECT_EQ(list.GetHealth(), -1.0f);
  entry.SetItemCondition(0.75f);
  // A condition of 0.75 is well below full, yet a misc item gets no health from it; the weapon
  // below does.
  ExtraDataList miscList;
  entry.ApplyToExtraDataList(&miscList, &misc);
  EXPECT_EQ(miscList.GetHealth(), -1.0f);
  entry.ApplyToExtraDataList(&list, &weapon);
  EXPECT_EQ(list.GetHealth(), 0.75f);
  // Conditions are held within 0 to 2, so 3 becomes 2 and -1 becomes 0.
  entry.SetItemCondition(3.0f);
  EXPECT_EQ(entry.GetItemCondition(), 2.0f);
  entry.SetItemCondition(-1.0f);
  EXPECT_EQ(entry.GetItemCondition(), 0.0f);
  QXString text;
  entry.GetOwnerText(text);
  // The placeholder faction has no name, hence nothing between the colon and the comma.
  EXPECT_STREQ(text.c_str(), "Faction: , Rank: -1");
}
