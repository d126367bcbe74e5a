// The orderings of the text search window's topic list and of the leveled
// actor report.

#include "Mondrel/misc/Reports/LvlActorUsage.h"
#include "Mondrel/misc/Search/SearchResultOrdering.h"

#include <gtest/gtest.h>

#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

namespace {

// One call of a comparison function: two rows, passed as untyped addresses so that both row types
// fit, the sort key, and the result wanted.
struct Case {
  const void* first;
  const void* second;
  LPARAM key;
  int expected;
};

// Hands over the row addresses as LPARAM, the way a list view's sort callback receives them.
// Results are compared exactly, so a comparison returning 5 where 1 is expected fails although its
// sign is right.
void ExpectCases(int(CALLBACK* compare)(LPARAM, LPARAM, LPARAM), std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(compare((LPARAM)c.first, (LPARAM)c.second, c.key), c.expected) << "key " << c.key;
  }
}

}  // namespace

// Even keys sort upwards and the odd key after each reverses it. Key 0 shows that case is ignored:
// by bytes "Topic" (T is 84) would come before "combat" (c is 99), yet a comes first.
TEST(ReportRowOrdering, TopicRowsSortByCategoryWithoutCaseThenByEditorIDByByteValue) {
  ReportCapture capture;
  QRNPlaceholderForm lower(kFormTypeDIAL), upper(kFormTypeDIAL);
  lower.SetFormID(0x900, false);
  lower.SetEditorID("apple");
  upper.SetFormID(0x901, false);
  upper.SetEditorID("Banana");
  TopicSearchRow a, b;
  a.m_topic = &lower;
  a.m_categoryName = "combat";
  b.m_topic = &upper;
  b.m_categoryName = "Topic";
  ExpectCases(CompareTopicSearchRows, {
                                          {&a, &b, 0, -1}, {&b, &a, 0, 1}, {&a, &b, 1, 1}, {&b, &a, 1, -1},
                                          {&a, &a, 0, 1},  {&a, &a, 1, -1},  // equal values never give 0
                                          {&b, &a, 2, -1}, {&a, &b, 2, 1},   // "B" (66) before "a" (97)
                                          {&b, &a, 3, 1},  {&a, &b, 4, 1},   {&a, &b, 5, -1},
                                      });
}

// Here the key's sign gives the direction, and equal rows do give 0. For key 3 the counts are 3
// and 5, so a follows b and the result is 1; key -3 turns it into -1.
TEST(ReportRowOrdering, LeveledActorRowsSortByNamesThenByCountsLargestFirst) {
  ReportCapture capture;
  QRNPlaceholderForm bandit(kFormTypeNPC_), wolf(kFormTypeNPC_), zone(kFormTypeECZN);
  bandit.SetFormID(0x900, false);
  bandit.SetEditorID("bandit");
  wolf.SetFormID(0x901, false);
  wolf.SetEditorID("Wolf");
  zone.SetFormID(0x902, false);
  zone.SetEditorID("Cave");
  LvlActorUsage a, b;
  a.m_actor = &bandit;
  a.m_counts[LvlActorUsage::kEasy] = 3;
  a.m_counts[LvlActorUsage::kNone] = 1;
  b.m_actor = &wolf;
  b.m_zone = &zone;
  b.m_counts[LvlActorUsage::kEasy] = 5;
  b.m_counts[LvlActorUsage::kNone] = 1;
  ExpectCases(CompareLeveledActorRows, {
                                           {&a, &b, 1, -1}, {&a, &b, -1, 1}, {&a, &a, 1, 0},
                                           {&a, &b, 2, -1}, {&b, &a, 2, 1},     // no zone sorts as ""
                                           {&a, &b, 3, 1},  {&b, &a, 3, -1}, {&a, &b, -3, -1},
                                           {&a, &b, 7, 0},  {&a, &b, 4, 0},
                                           {&a, &b, 8, 0},  {&a, &b, 0, 0},     // no such column
                                       });
}
