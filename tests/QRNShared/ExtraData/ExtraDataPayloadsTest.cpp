/*
 * Checks the extras that hold more than a plain value: counted pointers, owned records, arrays and
 * alias entries sorted by quest priority. Lifetime is shown by subclasses that count their
 * destructor calls and by captured reports about bad reference counts or arrays. Alias answers
 * come through process-wide hooks for quest priority, alias keywords and the list of a form. The
 * fixture points these hooks at static maps before a test, the test fills the maps and then asks
 * the list, and TearDown undoes both. The closing test compares primitives by value and works
 * without the fixture.
 */
#include "QRNShared/ExtraData/ExtraDataList.h"

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

// Both counters outlive a single test, so SetUp sets them back to zero; the expected numbers are
// totals since the test began.
int s_bipedsDestroyed = 0;
int s_lightsDestroyed = 0;

class CountedBiped : public BipedAnim {
 public:
  // Overrides a virtual destructor, so a delete through the base class, as the list does it, is
  // counted too.
  ~CountedBiped() override { ++s_bipedsDestroyed; }
};

class CountedLight : public NiNode {
 public:
  ~CountedLight() override { ++s_lightsDestroyed; }
};

// Quests and aliases as the quest code will install them.
std::map<const QRNForm*, uint8_t>& Priorities() {
  static std::map<const QRNForm*, uint8_t> priorities;
  return priorities;
}
// Looking up a quest that was never registered inserts it with priority 0. That is a write to the
// map, so a test with threads must register its quests before it starts them.
uint8_t PriorityOf(const QRNForm* quest) { return Priorities()[quest]; }

std::map<const VLTBaseAlias*, const VLTKeywordForm*>& AliasKeywords() {
  static std::map<const VLTBaseAlias*, const VLTKeywordForm*> keywords;
  return keywords;
}
// Uses find and not the index operator, so asking never adds an entry and several threads may ask
// at once. An alias without keywords, or a null alias, gives null.
const VLTKeywordForm* KeywordsOf(const VLTBaseAlias* alias) {
  auto found = AliasKeywords().find(alias);
  return found != AliasKeywords().end() ? found->second : nullptr;
}
// Aliases are only compared and looked up by address here.
const VLTBaseAlias* Alias(uintptr_t id) { return reinterpret_cast<const VLTBaseAlias*>(id * 16); }

std::map<QRNForm*, ExtraDataList*>& Lists() {
  static std::map<QRNForm*, ExtraDataList*> lists;
  return lists;
}
// Null means that the form has no list.
ExtraDataList* ListOf(QRNForm* form) {
  auto found = Lists().find(form);
  return found != Lists().end() ? found->second : nullptr;
}

class ExtraDataPayloadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_bipedsDestroyed = 0;
    s_lightsDestroyed = 0;
    ExtraAliasInstanceArray::SetQuestPriorityFunction(&PriorityOf);
    ExtraAliasInstanceArray::SetAliasKeywordsFunction(&KeywordsOf);
    ExtraDataList::SetFormListFunction(&ListOf);
  }
  // The hooks belong to the whole process and would otherwise stay in force for later tests. The
  // maps are emptied because they hold addresses of forms and lists that do not outlive the test.
  void TearDown() override {
    ExtraAliasInstanceArray::SetQuestPriorityFunction(nullptr);
    ExtraAliasInstanceArray::SetAliasKeywordsFunction(nullptr);
    RegisterWorldFormFactories();  // start-up's hooks back
    Priorities().clear();
    AliasKeywords().clear();
    Lists().clear();
  }
  // Records the priority before the quest is handed out, so it is known by the time an alias is
  // added. The pointer stays good while m_forms grows, since the vector moves the owning pointers
  // and not the forms.
  QRNPlaceholderForm* Quest(uint8_t priority) {
    m_forms.push_back(std::make_unique<QRNPlaceholderForm>(kFormTypeQUST));
    Priorities()[m_forms.back().get()] = priority;
    return m_forms.back().get();
  }
  QRNPlaceholderForm* Form(uint8_t type) {
    m_forms.push_back(std::make_unique<QRNPlaceholderForm>(type));
    return m_forms.back().get();
  }

  ReportCapture m_reports;
  // Owns the forms until the test and TearDown are over; the maps and extras hold just their
  // addresses.
  std::vector<std::unique_ptr<QRNPlaceholderForm>> m_forms;
};

}  // namespace

TEST_F(ExtraDataPayloadsTest, SettingTheBipedAlreadyHeldLeavesItsCountAndReplacingReleasesTheOld) {
  auto* first = new CountedBiped();
  // The test's own reference, count 1. The one in the list makes it 2.
  BipedAnimPtr mine(first);
  {
    ExtraDataList list;
    ExtraBiped* extra = list.SetBiped(mine);
    EXPECT_EQ(first->GetRefCount(), 2u);
    // Setting the same biped again must not add a reference: a count of 3 would never fall back to
    // 0, and the biped would not be destroyed.
    EXPECT_EQ(list.SetBiped(mine), extra);
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(list.ItemsInList(), 1u);

    BipedAnimPtr second(new CountedBiped());
    // The same extra takes the new biped and gives back its hold on the old one, so the first
    // falls from 2 to 1.
    list.SetBiped(second);
    EXPECT_EQ(first->GetRefCount(), 1u);
    EXPECT_EQ(list.GetBiped()->Get(), second.Get());
    // The list is now the only holder of the second biped, so nothing is destroyed until the list
    // ends.
    second = nullptr;
    EXPECT_EQ(s_bipedsDestroyed, 0);
  }
  // The list's end released the second biped, its last holder.
  EXPECT_EQ(s_bipedsDestroyed, 1);
  mine = nullptr;
  EXPECT_EQ(s_bipedsDestroyed, 2);
  {
    ExtraDataList list;
    // The temporary pointer is gone after this statement, which leaves the list as last holder;
    // RemoveBiped must then destroy the biped.
    list.SetBiped(BipedAnimPtr(new CountedBiped()));
    list.RemoveBiped();
    EXPECT_EQ(s_bipedsDestroyed, 3);
  }
  EXPECT_EQ(m_reports.Count("Bad refcount"), 0);
}

// GetBiped gives the address of a pointer even when there is no biped, so a caller can look
// through it without a null test. A biped set on one list must go into that list's own extra and
// not into the shared empty pointer.
TEST_F(ExtraDataPayloadsTest, ListsWithoutABipedShareOneEmptyPointer) {
  ExtraDataList a;
  ExtraDataList b;
  const BipedAnimPtr* none = a.GetBiped();
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Get(), nullptr);
  EXPECT_EQ(b.GetBiped(), none);
  b.SetBiped(BipedAnimPtr(new CountedBiped()));
  EXPECT_NE(b.GetBiped(), none);
  EXPECT_NE(b.GetBiped()->Get(), nullptr);
}

TEST_F(ExtraDataPayloadsTest, ABipedWhoseCountIsAlreadyZeroIsReportedNotFreedTwice) {
  auto* biped = new CountedBiped();
  {
    ExtraDataList list;
    // The list holds the only reference, count 1. The next statement forces the word to 0, so the
    // release at the end of the list finds no reference to give back and has to report that and
    // leave the object alone.
    list.SetBiped(BipedAnimPtr(biped));
    *biped->GetRefCountWord() = 0;
  }
  EXPECT_EQ(m_reports.Count("Bad refcount"), 1);
  EXPECT_EQ(s_bipedsDestroyed, 0);
  // The list did not free the biped, so the test does.
  delete biped;
}

TEST_F(ExtraDataPayloadsTest, ALightRecordIsReleasedWhenReplacedAndWithItsExtra) {
  NiPointer<NiAVObject> kept = new CountedLight();
  {
    ExtraDataList list;
    auto record = std::make_unique<ExtraLightRecord>();
    // This second reference moves into the list together with the record, so the count is still 2
    // after SetLight.
    record->m_light = kept;
    EXPECT_EQ(record->m_value, 1.0f);
    ExtraLight* extra = list.SetLight(std::move(record));
    EXPECT_EQ(kept->GetRefCount(), 2u);

    auto replacement = std::make_unique<ExtraLightRecord>();
    replacement->m_light = new CountedLight();
    // The extra stays and its old record is deleted, which drops the record's hold on the kept
    // light from 2 to 1. The new light has no other holder and dies with the list.
    EXPECT_EQ(list.SetLight(std::move(replacement)), extra);
    EXPECT_EQ(kept->GetRefCount(), 1u);
    EXPECT_EQ(s_lightsDestroyed, 0);
    EXPECT_EQ(list.ItemsInList(), 1u);
  }
  EXPECT_EQ(s_lightsDestroyed, 1);
  kept = nullptr;
  EXPECT_EQ(s_lightsDestroyed, 2);
}

TEST_F(ExtraDataPayloadsTest, APackageIsOverwrittenInPlaceAndANullPackageRemovesIt) {
  ExtraDataList list;
  QRNPlaceholderForm* first = Form(kFormTypePACK);
  QRNPlaceholderForm* second = Form(kFormTypePACK);
  int a = 0;
  int b = 0;
  // Without a package nothing is created, though the other arguments are set.
  list.SetPackage(nullptr, &a, &b, 1, 2, 3);
  EXPECT_EQ(list.ItemsInList(), 0u);
  list.SetPackage(first, &a, nullptr, 1, 2, 3);
  const ExtraPackage* extra = list.Find<ExtraPackage>();
  ASSERT_NE(extra, nullptr);
  // The extra is reused, so the pointer taken before this call still holds and shows the new
  // values.
  list.SetPackage(second, &b, &a, 4, 5, 6);
  ASSERT_EQ(list.Find<ExtraPackage>(), extra);
  EXPECT_EQ(extra->m_package, second);
  EXPECT_EQ(extra->m_first, &b);
  EXPECT_EQ(extra->m_second, &a);
  EXPECT_EQ(extra->m_bytes[0], 4);
  EXPECT_EQ(extra->m_bytes[1], 5);
  EXPECT_EQ(extra->m_bytes[2], 6);
  list.SetPackage(nullptr, nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(list.ItemsInList(), 0u);
}

TEST_F(ExtraDataPayloadsTest, ATopicInfoIsKeptOnceAndANewOneGoesInFront) {
  ExtraDataList list;
  auto* first = new SayTopicInfoRecord{Form(kFormTypeINFO), 1};
  auto* second = new SayTopicInfoRecord{Form(kFormTypeINFO), 2};
  list.AddSayTopicInfoOnceADay(first);
  // The record is already there and is not linked again. Twice in the chain, it would be freed
  // twice on removal.
  list.AddSayTopicInfoOnceADay(first);
  const auto* extra = list.Find<ExtraSayTopicInfoOnceADay>();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->GetRecords().GetCount(), 1u);
  list.AddSayTopicInfoOnceADay(second);
  std::vector<SayTopicInfoRecord*> order;
  for (SayTopicInfoRecord* record : extra->GetRecords()) order.push_back(record);
  EXPECT_EQ(order, (std::vector<SayTopicInfoRecord*>{second, first}));
  EXPECT_EQ(list.ItemsInList(), 1u);
  // Removing frees both records (the sanitizer build checks it).
  list.AddSayTopicInfoOnceADay(nullptr);
  EXPECT_EQ(list.ItemsInList(), 0u);
  list.AddSayTopicInfoOnceADay(nullptr);
  EXPECT_EQ(list.ItemsInList(), 0u);
}

TEST_F(ExtraDataPayloadsTest, ADecalGroupIsReplacedReleasedAndRemoved) {
  ExtraDataList list;
  list.SetDecalGroup(nullptr);
  EXPECT_EQ(list.ItemsInList(), 0u);
  int decal = 0;
  auto group = std::make_unique<DecalGroupRecord>();
  group->m_value = 7;
  group->m_first.Add(&decal);
  group->m_second.Add(&decal);
  list.SetDecalGroup(std::move(group));
  auto replacement = std::make_unique<DecalGroupRecord>();
  replacement->m_first.Add(&decal);
  // Taken before the move, to show that the list keeps this very record and not a copy.
  DecalGroupRecord* held = replacement.get();
  list.SetDecalGroup(std::move(replacement));
  EXPECT_EQ(list.ItemsInList(), 1u);
  EXPECT_EQ(list.Find<ExtraDecalGroup>()->GetGroup(), held);
  // Empties the arrays at once while the extra goes on owning the record. The removal below then
  // meets arrays that are already freed and must not report them as invalid.
  held->Release();
  EXPECT_EQ(held->m_first.GetSize(), 0u);
  EXPECT_EQ(held->m_first.GetData(), nullptr);
  list.SetDecalGroup(nullptr);
  EXPECT_EQ(list.ItemsInList(), 0u);
  EXPECT_EQ(m_reports.Count("Invalid array"), 0);
}

TEST_F(ExtraDataPayloadsTest, AliasEntriesStayOrderedByQuestPriorityHighestFirst) {
  QRNPlaceholderForm* firstFifty = Quest(50);
  QRNPlaceholderForm* eighty = Quest(80);
  QRNPlaceholderForm* secondFifty = Quest(50);
  ExtraDataList list;
  list.AddAliasInstance(firstFifty, Alias(1), 10);
  list.AddAliasInstance(eighty, Alias(2), 20);
  // A new entry goes in front of entries with an equal priority. Adding 50, 80 and 50 thus gives
  // 80, the second 50, the first 50.
  list.AddAliasInstance(secondFifty, Alias(3), 30);
  const auto* aliases = list.Find<ExtraAliasInstanceArray>();
  ASSERT_NE(aliases, nullptr);
  ASSERT_EQ(aliases->GetCount(), 3u);
  EXPECT_EQ(aliases->GetEntry(0)->m_quest, eighty);
  EXPECT_EQ(aliases->GetEntry(1)->m_quest, secondFifty);
  EXPECT_EQ(aliases->GetEntry(2)->m_quest, firstFifty);
  EXPECT_EQ(aliases->GetEntry(1)->m_alias, Alias(3));
  EXPECT_EQ(aliases->GetEntry(1)->m_value, 30u);

  // Lower and higher priorities go to the ends.
  QRNPlaceholderForm* low = Quest(1);
  QRNPlaceholderForm* high = Quest(255);
  list.AddAliasInstance(low, nullptr, 0);
  list.AddAliasInstance(high, nullptr, 0);
  ASSERT_EQ(aliases->GetCount(), 5u);
  EXPECT_EQ(aliases->GetEntry(0)->m_quest, high);
  EXPECT_EQ(aliases->GetEntry(4)->m_quest, low);
  list.RemoveAliasInstances();
  EXPECT_EQ(list.ItemsInList(), 0u);
}

TEST_F(ExtraDataPayloadsTest, TheAliasKeywordTestAsksEachAliasInOrder) {
  QRNPlaceholderForm* keyword = Form(kFormTypeKYWD);
  QRNPlaceholderForm* otherKeyword = Form(kFormTypeKYWD);
  VLTKeywordForm holding;
  holding.AddKeyword(keyword);
  VLTKeywordForm other;
  other.AddKeyword(otherKeyword);
  // Alias 1 has just the other keyword and alias 2 the wanted one. Entries with no alias or no
  // keywords must be stepped over and must not end the search.
  AliasKeywords()[Alias(1)] = &other;
  AliasKeywords()[Alias(2)] = &holding;

  ExtraAliasInstanceArray empty;
  EXPECT_FALSE(empty.HasKeyword(keyword));

  ExtraDataList list;
  EXPECT_FALSE(list.HasAliasKeyword(keyword));
  list.AddAliasInstance(Quest(90), nullptr, 0);     // no alias
  list.AddAliasInstance(Quest(80), Alias(9), 0);    // an alias without keywords
  list.AddAliasInstance(Quest(70), Alias(1), 0);
  EXPECT_FALSE(list.HasAliasKeyword(keyword));
  EXPECT_TRUE(list.HasAliasKeyword(otherKeyword));
  // Priority 60 is the lowest so far, so this entry stands last and is found only by a search
  // through the whole array.
  list.AddAliasInstance(Quest(60), Alias(2), 0);
  EXPECT_TRUE(list.HasAliasKeyword(keyword));
}

// A list can name another reference by handle. While that reference lives, the list's own aliases
// answer; once it is marked deleted, its list, found through the form list hook, answers in their
// place.
TEST_F(ExtraDataPayloadsTest, ARecordNamingADeletedReferenceAnswersFromThatReferencesAliases) {
  QRNPlaceholderForm* keyword = Form(kFormTypeKYWD);
  VLTKeywordForm holding;
  holding.AddKeyword(keyword);
  AliasKeywords()[Alias(1)] = &holding;

  QRNObjectREFR named;
  ExtraDataList namedList;
  Lists()[&named] = &namedList;
  namedList.AddAliasInstance(Quest(10), Alias(1), 0);
  ExtraDataList list;
  QXPointerHandle<QRNObjectREFR> handle;
  named.GetHandle(handle);
  list.SetReferenceHandle(handle);

  // A living reference: this list's own aliases (none) answer.
  EXPECT_FALSE(list.HasAliasKeyword(keyword));
  named.SetDeleted(true);
  EXPECT_TRUE(list.HasAliasKeyword(keyword));
  EXPECT_EQ(named.GetRefCount(), 1u);  // the handle table's count only

  // The deleted reference answers even when this list has aliases of its own.
  QRNPlaceholderForm* ownKeyword = Form(kFormTypeKYWD);
  VLTKeywordForm own;
  own.AddKeyword(ownKeyword);
  AliasKeywords()[Alias(2)] = &own;
  list.AddAliasInstance(Quest(10), Alias(2), 0);
  EXPECT_FALSE(list.HasAliasKeyword(ownKeyword));
  named.SetDeleted(false);
  EXPECT_TRUE(list.HasAliasKeyword(ownKeyword));
}

TEST_F(ExtraDataPayloadsTest, KeywordTestsRunBesideAnInsertingThread) {
  QRNPlaceholderForm* keyword = Form(kFormTypeKYWD);
  VLTKeywordForm holding;
  holding.AddKeyword(keyword);
  AliasKeywords()[Alias(1)] = &holding;
  std::vector<QRNPlaceholderForm*> quests;
  // The priorities run from 0 to 6, so later entries are inserted in the middle and shift others
  // while the readers walk the array. All quests are registered before the threads start, because
  // the priority map has no lock.
  for (int i = 0; i < 200; ++i) quests.push_back(Quest(uint8_t(i % 7)));
  ExtraAliasInstanceArray aliases;
  // The one entry with the keyword is in place before any reader runs. A miss can therefore only
  // mean that a reader saw the array halfway through an insertion.
  aliases.Add(quests[0], Alias(1), 0);
  std::atomic<int> misses{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        if (!aliases.HasKeyword(keyword)) ++misses;
        std::this_thread::yield();
      }
    });
  }
  // These aliases are null and cannot answer the test; the array grows and moves around the single
  // entry that can.
  for (uint32_t i = 1; i < quests.size(); ++i) aliases.Add(quests[i], nullptr, i);
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(misses.load(), 0);
  EXPECT_EQ(aliases.GetCount(), 200u);
  for (uint32_t i = 1; i < aliases.GetCount(); ++i) {
    EXPECT_GE(PriorityOf(aliases.GetEntry(i - 1)->m_quest), PriorityOf(aliases.GetEntry(i)->m_quest));
  }
}

TEST_F(ExtraDataPayloadsTest, FactionChangesMergeRanksAndAppendNewFactions) {
  QRNPlaceholderForm* a = Form(kFormTypeFACT);
  QRNPlaceholderForm* b = Form(kFormTypeFACT);
  QRNPlaceholderForm* c = Form(kFormTypeFACT);
  ExtraFactionChanges incoming;
  incoming.GetPairs().Add({a, 1});
  incoming.GetPairs().Add({b, 2});
  incoming.m_flags = 9;
  incoming.m_value = 77;

  ExtraDataList list;
  // The list owns this extra after AddExtra. The pointer is kept to show that the merge changes it
  // in place.
  auto* existing = new ExtraFactionChanges();
  existing->GetPairs().Add({b, 0});
  existing->GetPairs().Add({c, 5});
  existing->m_flags = 3;
  list.AddExtra(existing);
  // Faction b is known, so its rank goes from 0 to 2 in its place; c is left alone and a is
  // appended. The flags stay 3, but the value 77 is taken over.
  list.SetFactionChanges(&incoming);
  ASSERT_EQ(list.Find<ExtraFactionChanges>(), existing);
  const QXTArray<FactionChangePair>& pairs = existing->GetPairs();
  ASSERT_EQ(pairs.GetSize(), 3u);
  EXPECT_EQ(pairs[0].m_faction, b);
  EXPECT_EQ(pairs[0].m_rank, 2);
  EXPECT_EQ(pairs[1].m_faction, c);
  EXPECT_EQ(pairs[1].m_rank, 5);
  EXPECT_EQ(pairs[2].m_faction, a);
  EXPECT_EQ(pairs[2].m_rank, 1);
  EXPECT_EQ(existing->m_flags, 3);
  EXPECT_EQ(existing->m_value, 77u);
}

TEST_F(ExtraDataPayloadsTest, FactionChangesOfAListWithoutThemAreACopy) {
  QRNPlaceholderForm* a = Form(kFormTypeFACT);
  QRNPlaceholderForm* b = Form(kFormTypeFACT);
  ExtraFactionChanges incoming;
  incoming.GetPairs().Add({a, -1});
  incoming.GetPairs().Add({b, 4});
  incoming.m_flags = 9;
  incoming.m_value = 77;
  ExtraDataList list;
  list.SetFactionChanges(nullptr);
  EXPECT_EQ(list.ItemsInList(), 0u);
  // With nothing to merge into, the list gets a separate copy, flags included. It cannot take over
  // the incoming extra itself, which lives on the stack.
  list.SetFactionChanges(&incoming);
  const auto* copy = list.Find<ExtraFactionChanges>();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &incoming);
  ASSERT_EQ(copy->GetPairs().GetSize(), 2u);
  EXPECT_EQ(copy->GetPairs()[0].m_faction, a);
  EXPECT_EQ(copy->GetPairs()[0].m_rank, -1);
  EXPECT_EQ(copy->GetPairs()[1].m_faction, b);
  EXPECT_EQ(copy->m_flags, 9);
  EXPECT_EQ(copy->m_value, 77u);
  EXPECT_FALSE(copy->IsNotEqual(&incoming));
}

// A working copy holds a copy of the primitive: the lists differ only when
// what a save writes differs (shape type, bounds, colour).
TEST(ExtraPrimitiveCompare, CopiedPrimitivesAreEqualAndEachSavedValueMakesThemDiffer) {
  const NiPoint3 bounds{64.0f, 32.0f, 16.0f};
  const VLTPrimitive::Colour colour{0.1f, 0.9f, 0.2f, 0.6f};
  const ExtraPrimitive original(std::make_unique<VLTPrimitiveBox>(bounds, colour));
  EXPECT_FALSE(original.IsNotEqual(&original));
  const ExtraPrimitive copy(std::make_unique<VLTPrimitiveBox>(bounds, colour));
  EXPECT_FALSE(original.IsNotEqual(&copy));
  VLTPrimitive::Colour fainter = colour;
  fainter.a = 0.5f;
  // These differ from the original in a bound (17 for 16), in the colour's alpha (0.5 for 0.6) and
  // in the shape (a sphere).
  const ExtraPrimitive others[] = {
      ExtraPrimitive(std::make_unique<VLTPrimitiveBox>(NiPoint3{64.0f, 32.0f, 17.0f}, colour)),
      ExtraPrimitive(std::make_unique<VLTPrimitiveBox>(bounds, fainter)),
      ExtraPrimitive(std::make_unique<VLTPrimitiveSphere>(64.0f, colour)),
  };
  for (const ExtraPrimitive& other : others) EXPECT_TRUE(original.IsNotEqual(&other));
}
