/*
 * Exercises how references point at each other through their extra data: linked references and
 * their back-links, activation, reflections, lit water, single partners, rooms, portals and water
 * current zones. The fixture pairs reference and list by index and installs a lookup hook, so code
 * that starts from one reference can find the list of another. Most tests change one list and then
 * read the lists at both ends, because a link has to agree with its back-link. Handles are
 * compared by value, and several tests delete a reference first to show what happens once its
 * handle no longer resolves. The lookup map and the water system outlive a single test, so the
 * fixture clears both.
 */
#include "QRNShared/ExtraData/ExtraDataList.h"

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

// The map holds plain pointers and lives as long as the process. The fixture owns the lists, so
// its TearDown has to empty the map before they are destroyed.
std::map<QRNForm*, ExtraDataList*>& Lists() {
  static std::map<QRNForm*, ExtraDataList*> lists;
  return lists;
}

// An unregistered form gives null instead of a new map entry, which is why this uses find and not
// operator[].
ExtraDataList* ListOf(QRNForm* form) {
  auto found = Lists().find(form);
  return found != Lists().end() ? found->second : nullptr;
}

// GetHandle writes to an out parameter. Child lists, room records and reflection arrays hold the
// raw value, so expected values are built from it.
uint32_t HandleOf(QRNObjectREFR& reference) {
  ExtraRefHandle handle;
  reference.GetHandle(handle);
  return handle.GetValue();
}

// Records every child it is shown and answers 1 until it has seen limit children.
class RecordingVisitor : public LinkedRefChildVisitor {
 public:
  explicit RecordingVisitor(size_t limit) : m_limit(limit) {}
  // The child is recorded before the limit is checked, so the one that ends the walk is in m_seen
  // too. With limit 1 the first visit makes the size 1, 1 < 1 is false, and the answer is 0.
  uint32_t Visit(QRNForm* keyword, QRNObjectREFR* child) override {
    m_seen.push_back({keyword, child});
    return m_seen.size() < m_limit ? 1 : 0;
  }
  std::vector<std::pair<QRNForm*, QRNObjectREFR*>> m_seen;

 private:
  size_t m_limit;
};

// Owns the references and their lists. Index i means the same reference in m_references and
// m_lists, and indices never shift, because Delete leaves an empty slot behind.
class ReferenceLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook goes in before the first reference exists, so code under test can already find
    // lists while references are being set up.
    ExtraDataList::SetFormListFunction(&ListOf);
    // Indices 0 to 4 get form IDs 0xA00 to 0xA04. The reflector test relies on this when it names
    // references by form ID.
    for (uint32_t index = 0; index < 5; ++index) AddReference(0xA00 + index);
    m_keyword.SetFormID(0x980, false);
    m_otherKeyword.SetFormID(0x981, false);
  }
  void TearDown() override {
    QRNWaterSystem::DestroySingleton();
    // Has to happen here, while the lists still exist; the members are destroyed only after
    // TearDown returns.
    Lists().clear();
    RegisterWorldFormFactories();  // start-up's hooks back
  }
  // Both vectors hold pointers, so references and lists keep their addresses when a test adds
  // hundreds more and the vectors grow.
  QRNObjectREFR& AddReference(uint32_t formID) {
    m_references.push_back(std::make_unique<QRNObjectREFR>());
    m_references.back()->SetFormID(formID, false);
    m_references.back()->SetBaseObject(&m_base);
    m_lists.push_back(std::make_unique<ExtraDataList>());
    Lists()[m_references.back().get()] = m_lists.back().get();
    return *m_references.back();
  }
  QRNObjectREFR& Ref(size_t index) { return *m_references[index]; }
  // Deletes reference index the way its cell does; returns its old handle.
  ExtraRefHandle Delete(size_t index) {
    // Taken first, because the reference can't be asked for its handle after the release below.
    const ExtraRefHandle handle = Handle(index);
    Lists().erase(m_references[index].get());
    // release() leaves null in the slot, so Ref(index) and Handle(index) must not be used for this
    // index again. List(index) stays valid, since its list is owned separately.
    QRNObjectREFR::Release(m_references[index].release());
    return handle;
  }
  ExtraDataList& List(size_t index) { return *m_lists[index]; }
  ExtraRefHandle Handle(size_t index) { return ExtraRefHandle(HandleOf(Ref(index))); }

  // The {keyword, child} pairs of a list's linked-reference children.
  std::vector<std::pair<QRNForm*, uint32_t>> Children(size_t index) {
    std::vector<std::pair<QRNForm*, uint32_t>> pairs;
    // A list without the extra gives an empty vector, so tests that care whether the extra itself
    // is gone check HasType instead.
    if (const auto* children = List(index).Find<ExtraLinkedRefChildren>()) {
      for (const LinkedRefChild& child : children->GetChildren()) pairs.push_back({child.m_keyword, child.m_child});
    }
    return pairs;
  }
  // Changes the link of reference index under keyword the way the reference
  // code does: back-links off, link set, back-links on.
  void Relink(size_t index, QRNObjectREFR* target, QRNForm* keyword) {
    // Must come before SetLinkedRef: the old target is known only from the link that is about to
    // be replaced. Done afterwards, the old target would keep a back-link to a reference that no
    // longer links to it.
    List(index).UnlinkLinkedRefs(&Ref(index), false);
    List(index).SetLinkedRef(target, keyword);
    // Puts back the back-links for all links in the list, not just the changed one, since the
    // unlink above took them all off.
    List(index).RegisterAsLinkedRefChild(&Ref(index));
  }
  // Room data for reference index: flag and linked rooms.
  void MakeRoomData(size_t index, uint8_t flag, std::vector<size_t> rooms) {
    auto record = std::make_unique<RoomRecord>();
    record->m_flag = flag;
    // PushFront reverses, so the rooms are walked backwards to keep the caller's order. For {1, 2}
    // it pushes 2, then 1, and the list reads 1, 2.
    for (auto room = rooms.rbegin(); room != rooms.rend(); ++room) record->m_linkedRooms.PushFront(HandleOf(Ref(*room)));
    List(index).SetRoomRefData(std::move(record));
  }

  // Members are destroyed in reverse order: references first, then their lists, then the keywords
  // and the base object. A reference therefore never outlives its base object, and reports are
  // captured until the end.
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  QRNPlaceholderForm m_base{kFormTypeSTAT};
  QRNPlaceholderForm m_keyword{kFormTypeKYWD};
  QRNPlaceholderForm m_otherKeyword{kFormTypeKYWD};
  std::vector<std::unique_ptr<ExtraDataList>> m_lists;
  std::vector<std::unique_ptr<QRNObjectREFR>> m_references;
};

}  // namespace

// ---- linked references --------------------------------------------------------

TEST_F(ReferenceLinksTest, SettingALinkForAKeywordReplacesItsReferenceAndKeepsOnePairPerKeyword) {
  // The null keyword is a key like the others. Three calls use two keys, so the third replaces
  // reference 1 with 3 and two pairs remain.
  List(0).SetLinkedRef(&Ref(1), &m_keyword);
  List(0).SetLinkedRef(&Ref(2), nullptr);
  List(0).SetLinkedRef(&Ref(3), &m_keyword);
  const auto& links = List(0).Find<ExtraLinkedRef>()->GetLinks();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(List(0).GetLinkedRef(&m_keyword), &Ref(3));
  EXPECT_EQ(List(0).GetLinkedRef(nullptr), &Ref(2));

  // Null for a keyword without a link changes nothing.
  List(0).SetLinkedRef(nullptr, &m_otherKeyword);
  EXPECT_EQ(List(0).Find<ExtraLinkedRef>()->GetLinks().size(), 2u);

  List(0).SetLinkedRef(nullptr, &m_keyword);
  EXPECT_EQ(List(0).GetLinkedRef(&m_keyword), nullptr);
  // This takes away the last pair, and the extra goes with it; an empty link extra is not kept.
  List(0).SetLinkedRef(nullptr, nullptr);
  EXPECT_FALSE(List(0).HasType(kExtraLinkedRef));
  // Null on a list without links creates nothing.
  List(1).SetLinkedRef(nullptr, &m_keyword);
  EXPECT_FALSE(List(1).HasType(kExtraLinkedRef));
}

TEST_F(ReferenceLinksTest, BothEndsOfALinkAgreeThroughSetReplaceAndRemove) {
  Relink(0, &Ref(1), &m_keyword);
  // The second Relink first removes the back-link made by the first one, then registers both links
  // again. Reference 1 therefore ends with one entry per keyword, in the order in which the links
  // were set.
  Relink(0, &Ref(1), &m_otherKeyword);
  const uint32_t child = HandleOf(Ref(0));
  EXPECT_EQ(Children(1), (std::vector<std::pair<QRNForm*, uint32_t>>{{&m_keyword, child}, {&m_otherKeyword, child}}));

  // Replacing the keyword's target moves its back-link.
  Relink(0, &Ref(2), &m_keyword);
  // Only the pair for m_keyword moves to reference 2. The other link of the same child still
  // points at reference 1 and keeps its back-link.
  EXPECT_EQ(Children(1), (std::vector<std::pair<QRNForm*, uint32_t>>{{&m_otherKeyword, child}}));
  EXPECT_EQ(Children(2), (std::vector<std::pair<QRNForm*, uint32_t>>{{&m_keyword, child}}));

  Relink(0, nullptr, &m_otherKeyword);
  // Reference 1 has lost its last child, so the children extra is removed and not left empty.
  EXPECT_FALSE(List(1).HasType(kExtraLinkedRefChildren));
  Relink(0, nullptr, &m_keyword);
  EXPECT_FALSE(List(2).HasType(kExtraLinkedRefChildren));
  EXPECT_FALSE(List(0).HasType(kExtraLinkedRef));
}

TEST_F(ReferenceLinksTest, RemovingAReferenceClearsItsBackLinksOnBothSides) {
  Relink(0, &Ref(1), &m_keyword);  // 0 -> 1
  Relink(2, &Ref(0), &m_keyword);  // 2 -> 0
  Relink(3, &Ref(0), &m_otherKeyword);  // 3 -> 0

  // With true the call also works on incoming links: it takes 0 out of the children of 1, and it
  // clears the links 2 -> 0 and 3 -> 0 in the lists of those children.
  List(0).UnlinkLinkedRefs(&Ref(0), true);
  EXPECT_FALSE(List(1).HasType(kExtraLinkedRefChildren));
  EXPECT_EQ(List(2).GetLinkedRef(&m_keyword), nullptr);
  EXPECT_EQ(List(3).GetLinkedRef(&m_otherKeyword), nullptr);
  EXPECT_FALSE(List(2).HasType(kExtraLinkedRef));
  EXPECT_FALSE(List(0).HasType(kExtraLinkedRefChildren));
  // Its own links stay until the reference drops them.
  EXPECT_EQ(List(0).GetLinkedRef(&m_keyword), &Ref(1));
  List(0).RemoveAllLinkedRefs();
  EXPECT_FALSE(List(0).HasType(kExtraLinkedRef));
}

TEST_F(ReferenceLinksTest, AStaleBackLinkDoesNotCostTheChildItsNewLink) {
  Relink(1, &Ref(0), &m_keyword);
  // Reference 1 links the keyword elsewhere without telling reference 0.
  List(1).SetLinkedRef(&Ref(2), &m_keyword);
  // Reference 0 still lists {m_keyword, 1}, but 1 now links that keyword to 2. The unlink has to
  // check that the child's link really leads here before clearing it; going by the keyword alone
  // would lose 1 -> 2.
  List(0).UnlinkLinkedRefs(&Ref(0), true);
  EXPECT_EQ(List(1).GetLinkedRef(&m_keyword), &Ref(2));
  EXPECT_FALSE(List(0).HasType(kExtraLinkedRefChildren));
}

TEST_F(ReferenceLinksTest, ALinkedRefChildIsAddedOnceAndOnlyWhenItsHandleResolves) {
  // Five adds leave two entries. The repeat of the same pair is dropped, the null keyword makes a
  // separate pair, and the zero handle and the deleted reference's handle are refused.
  List(0).AddLinkedRefChild(HandleOf(Ref(1)), &m_keyword);
  List(0).AddLinkedRefChild(HandleOf(Ref(1)), &m_keyword);
  List(0).AddLinkedRefChild(HandleOf(Ref(1)), nullptr);
  List(0).AddLinkedRefChild(0, &m_keyword);
  const uint32_t gone = Delete(2).GetValue();
  List(0).AddLinkedRefChild(gone, &m_keyword);
  EXPECT_EQ(Children(0), (std::vector<std::pair<QRNForm*, uint32_t>>{{&m_keyword, HandleOf(Ref(1))},
                                                                       {nullptr, HandleOf(Ref(1))}}));
  // The handle is refused before the extra is created, so a list without children stays without
  // the extra.
  List(4).AddLinkedRefChild(gone, &m_keyword);
  EXPECT_FALSE(List(4).HasType(kExtraLinkedRefChildren));
}

TEST_F(ReferenceLinksTest, TheChildWalkSkipsChildrenThatAreGoneAndStopsWhenTheVisitorSaysSo) {
  Relink(1, &Ref(0), &m_keyword);
  Relink(2, &Ref(0), &m_keyword);
  Relink(3, &Ref(0), &m_otherKeyword);
  Delete(1);

  // The limit is far above the number of children, so only the end of the list stops this walk.
  // Child 1 is missing because its handle no longer resolves, not because the visitor stopped.
  RecordingVisitor all(100);
  List(0).ForEachLinkedRefChild(all);
  EXPECT_EQ(all.m_seen, (std::vector<std::pair<QRNForm*, QRNObjectREFR*>>{{&m_keyword, &Ref(2)},
                                                                           {&m_otherKeyword, &Ref(3)}}));
  // The first visit answers 0 while another live child is still waiting, so a walk that ignored
  // the answer would record two.
  RecordingVisitor first(1);
  List(0).ForEachLinkedRefChild(first);
  EXPECT_EQ(first.m_seen.size(), 1u);
}

TEST_F(ReferenceLinksTest, LinkedRefsWithTheSamePairsInAnotherOrderCompareEqualAndAreLeftSorted) {
  // The extras are put into lists, not kept as locals, so that CompareList can be checked on the
  // same data below.
  auto* mine = static_cast<ExtraLinkedRef*>(List(0).AddExtra(new ExtraLinkedRef()));
  auto* theirs = static_cast<ExtraLinkedRef*>(List(1).AddExtra(new ExtraLinkedRef()));
  mine->SetLink(&m_keyword, &Ref(3));
  mine->SetLink(&m_otherKeyword, &Ref(2));
  mine->SetLink(nullptr, &Ref(2));
  theirs->SetLink(nullptr, &Ref(2));
  theirs->SetLink(&m_keyword, &Ref(3));
  theirs->SetLink(&m_otherKeyword, &Ref(2));
  // Comparing sorts both sides in place, so link order is not stable across a comparison; code
  // that holds an index into the links must not rely on it afterwards.
  EXPECT_FALSE(mine->IsNotEqual(theirs));
  // The sort key is the reference address, then the keyword address. Two of the pairs share
  // reference 2, so the keyword has to break the tie. Addresses vary between runs, which is why
  // the ordering is tested and not a fixed sequence.
  auto sorted = [](const ExtraLinkedRef* extra) {
    const auto& links = extra->GetLinks();
    for (size_t index = 1; index < links.size(); ++index) {
      const auto previous = std::make_pair(reinterpret_cast<uintptr_t>(links[index - 1].m_reference),
                                           reinterpret_cast<uintptr_t>(links[index - 1].m_keyword));
      const auto current = std::make_pair(reinterpret_cast<uintptr_t>(links[index].m_reference),
                                          reinterpret_cast<uintptr_t>(links[index].m_keyword));
      if (current < previous) return false;
    }
    return true;
  };
  EXPECT_TRUE(sorted(mine));
  EXPECT_TRUE(sorted(theirs));
  // CompareList answers whether the lists differ, so false means equal here.
  EXPECT_FALSE(List(0).CompareList(&List(1)));

  // Same keywords, but one target differs. The next lines restore it and then drop a pair, so the
  // last check compares three pairs with two.
  theirs->SetLink(&m_keyword, &Ref(4));
  EXPECT_TRUE(mine->IsNotEqual(theirs));
  theirs->SetLink(&m_keyword, &Ref(3));
  theirs->RemoveLink(nullptr);
  EXPECT_TRUE(mine->IsNotEqual(theirs));
}

// ---- activate parents and children -----------------------------------------------

TEST_F(ReferenceLinksTest, RemovingTheLastActivateParentRemovesTheExtraOnlyWithoutFlags) {
  List(0).AddActivateParent(&Ref(1));
  List(0).AddActivateParent(&Ref(2));
  List(0).RemoveActivateParent(&Ref(3));  // not a parent
  List(0).RemoveActivateParent(&Ref(1));
  EXPECT_EQ(List(0).FindActivateParentEntry(&Ref(1)), nullptr);
  EXPECT_NE(List(0).FindActivateParentEntry(&Ref(2)), nullptr);
  // No flag was ever set on this list, so once the last parent is gone the extra holds nothing and
  // is removed.
  List(0).RemoveActivateParent(&Ref(2));
  EXPECT_FALSE(List(0).HasType(kExtraActivateRef));

  List(1).SetActivateParentFlag(true);
  List(1).AddActivateParent(&Ref(2));
  List(1).RemoveActivateParent(&Ref(2));
  // The flag is data in its own right. Removing the extra together with its last parent would lose
  // it.
  ASSERT_TRUE(List(1).HasType(kExtraActivateRef));
  EXPECT_TRUE(List(1).IsActivateParentFlagSet());
}

TEST_F(ReferenceLinksTest, RemovingTheLastActivateChildRemovesTheExtra) {
  List(0).AddActivateRefChild(&Ref(1));
  List(0).AddActivateRefChild(&Ref(2));
  List(0).RemoveActivateRefChild(&Ref(1));
  ASSERT_NE(List(0).GetActivateRefChildren(), nullptr);
  EXPECT_EQ(List(0).GetActivateRefChildren()->GetChildren().size(), 1u);
  // Removing a reference that is not a child must leave the remaining child, and with it the
  // extra, alone.
  List(0).RemoveActivateRefChild(&Ref(3));
  EXPECT_NE(List(0).GetActivateRefChildren(), nullptr);
  List(0).RemoveActivateRefChild(&Ref(2));
  EXPECT_EQ(List(0).GetActivateRefChildren(), nullptr);
}

TEST_F(ReferenceLinksTest, ActivateParentsCompareByFlagsAndEntriesWhateverTheirOrder) {
  struct Case {
    const char* name;
    uint8_t flags;
    std::vector<std::pair<size_t, float>> parents;
    // The expected result of IsNotEqual, so true means that the case must be told apart from base
    // with flags 1.
    bool differs;
  };
  const std::vector<std::pair<size_t, float>> base = {{1, 0.5f}, {2, 1.0f}};
  const Case cases[] = {
      {"same entries", 1, {{1, 0.5f}, {2, 1.0f}}, false},
      {"other order", 1, {{2, 1.0f}, {1, 0.5f}}, false},
      {"other flags", 0, {{1, 0.5f}, {2, 1.0f}}, true},
      {"other delay", 1, {{1, 0.5f}, {2, 2.0f}}, true},
      {"other parent", 1, {{1, 0.5f}, {3, 1.0f}}, true},
      {"fewer entries", 1, {{1, 0.5f}}, true},
  };
  // Built once and compared with a fresh counterpart per case. The shorter case is a prefix of
  // base, so a comparison that only walked the shorter list would miss the difference.
  ExtraActivateRef mine;
  mine.m_flags = 1;
  for (const auto& [parent, delay] : base) mine.PushParent(HandleOf(Ref(parent)), delay);
  for (const Case& test : cases) {
    ExtraActivateRef theirs;
    theirs.m_flags = test.flags;
    for (const auto& [parent, delay] : test.parents) theirs.PushParent(HandleOf(Ref(parent)), delay);
    EXPECT_EQ(mine.IsNotEqual(&theirs), test.differs) << test.name;
  }
}

// ---- reflections and lit water ---------------------------------------------------

TEST_F(ReferenceLinksTest, AddingTheSameReflectorTwiceLeavesOneEntryAndRemovingLeavesTheExtra) {
  List(0).SetReflectorRef(&Ref(1), true);
  List(0).SetReflectorRef(&Ref(2), true);
  // Adding reference 1 again neither duplicates nor moves it: the handles stay {1, 2}.
  List(0).SetReflectorRef(&Ref(1), true);
  ASSERT_NE(List(0).GetReflectorRefs(), nullptr);
  EXPECT_EQ(List(0).GetReflectorRefs()->GetHandles(), (std::vector<uint32_t>{HandleOf(Ref(1)), HandleOf(Ref(2))}));
  List(0).SetReflectorRef(&Ref(1), false);
  List(0).SetReflectorRef(&Ref(2), false);
  // Unlike activate children, an emptied reflector extra stays in the list, so callers have to
  // test IsEmpty as well as null.
  ASSERT_NE(List(0).GetReflectorRefs(), nullptr);
  EXPECT_TRUE(List(0).GetReflectorRefs()->IsEmpty());

  // Removing from a list without the extra must not create one, and neither must adding a null
  // reference below.
  List(1).SetReflectedRef(&Ref(3), false);
  EXPECT_EQ(List(1).GetReflectedRefs(), nullptr);
  List(1).SetReflectedRef(&Ref(3), true);
  List(1).SetReflectedRef(&Ref(3), true);
  EXPECT_EQ(List(1).GetReflectedRefs()->GetCount(), 1u);
  List(1).SetReflectorRef(nullptr, true);
  EXPECT_EQ(List(1).GetReflectorRefs(), nullptr);
}

TEST_F(ReferenceLinksTest, ReflectionArraysCopyInOrderAndDifferWhenTheOrderDiffers) {
  ExtraReflectorRefs source;
  source.AddUnique(HandleOf(Ref(2)));
  source.AddUnique(HandleOf(Ref(1)));
  ExtraReflectorRefs copy;
  // Gives the target an entry of its own, which shows that copying replaces the contents and does
  // not append to them.
  copy.AddUnique(HandleOf(Ref(3)));
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.GetHandles(), source.GetHandles());
  EXPECT_FALSE(copy.IsNotEqual(&source));

  ExtraReflectorRefs reversed;
  reversed.AddUnique(HandleOf(Ref(1)));
  reversed.AddUnique(HandleOf(Ref(2)));
  // The same two handles in another order count as different, unlike the entries of linked
  // references and activate parents.
  EXPECT_TRUE(reversed.IsNotEqual(&source));

  // Another type is not copied.
  ExtraReflectedRefs reflected;
  reflected.AddUnique(HandleOf(Ref(4)));
  copy.CopyFrom(&reflected);
  EXPECT_EQ(copy.GetHandles(), source.GetHandles());
  ExtraReflectedRefs reflectedCopy;
  reflectedCopy.CopyFrom(&reflected);
  EXPECT_FALSE(reflectedCopy.IsNotEqual(&reflected));
}

TEST_F(ReferenceLinksTest, ReflectorResolutionReportsAndDropsWhatItCannotUse) {
  QRNObjectREFR& water = Ref(1);
  QRNObjectREFR& lake = Ref(2);
  water.SetPersistent(true);
  lake.SetPersistent(true);  // reference 3 is not persistent
  // The water system knows the surface in the water's 3D, not the lake's.
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiTriShape> surface = new NiTriShape();
  surface->SetShaderProperty(new QXWaterShaderProperty());
  root->AttachChild(surface);
  water.Set3D(root, false);
  lake.Set3D(new NiNode(), false);
  QRNWaterSystem::CreateSingleton()->AddWaterObject(surface);

  auto* reflectors = static_cast<ExtraReflectorRefs*>(List(0).AddExtra(new ExtraReflectorRefs()));
  // Before InitItem the array holds form IDs, not handles, so they are pushed directly and not
  // through AddUnique. 0xA01 and 0xA02 resolve, 0x7777 has no form, 0xA03 is not persistent, and
  // the second 0xA01 is a duplicate.
  for (uint32_t formID : {0xA01u, 0x7777u, 0xA03u, 0xA02u, 0xA01u}) reflectors->GetHandles().push_back(formID);
  reflectors->InitItem(&Ref(0));

  EXPECT_EQ(m_reports.Count("Unable to find water reflector reference 00007777."), 1);
  EXPECT_EQ(m_reports.Count("Reference 00000A03 is not persistent so cannot reflect other references."), 1);
  // The array is now rewritten with handles: water and lake, in their first order, without the two
  // reported entries and the duplicate.
  EXPECT_EQ(reflectors->GetHandles(), (std::vector<uint32_t>{HandleOf(water), HandleOf(lake)}));
  const uint32_t owner = HandleOf(Ref(0));
  ASSERT_NE(List(1).GetReflectedRefs(), nullptr);
  EXPECT_EQ(List(1).GetReflectedRefs()->GetHandles(), (std::vector<uint32_t>{owner}));
  // The lake gets its back-link although the water system knows no surface of it.
  EXPECT_EQ(List(2).GetReflectedRefs()->GetHandles(), (std::vector<uint32_t>{owner}));
  EXPECT_EQ(List(3).GetReflectedRefs(), nullptr);
  const QRNWaterObject* object = QRNWaterSystem::GetSingleton()->FindWaterObject(surface);
  ASSERT_NE(object, nullptr);
  // The water was listed twice but counts once for this owner, so the duplicate must be dropped
  // before it reaches the water object.
  EXPECT_EQ(object->GetReflectionCount(owner), 1u);
  EXPECT_EQ(object->GetReflectedCount(), 1u);
  // Takes the 3D off both references while the water system still exists; TearDown destroys the
  // system before the references.
  water.Set3D(nullptr, false);
  lake.Set3D(nullptr, false);
}

TEST_F(ReferenceLinksTest, WaterLightAndLitWaterListsPutNewReferencesFirstAndOnlyLitWaterGoesWhenEmpty) {
  List(0).SetWaterLightRef(&Ref(1), true);
  List(0).SetWaterLightRef(&Ref(2), true);
  // A reference that is already present keeps its place. The list is {2, 1} after two adds and
  // stays so; moving 1 to the front would give {1, 2}.
  List(0).SetWaterLightRef(&Ref(1), true);
  std::vector<QRNObjectREFR*> lights;
  for (QRNObjectREFR* reference : List(0).GetWaterLightRefs()->GetReferences()) lights.push_back(reference);
  EXPECT_EQ(lights, (std::vector<QRNObjectREFR*>{&Ref(2), &Ref(1)}));
  List(0).SetWaterLightRef(&Ref(1), false);
  List(0).SetWaterLightRef(&Ref(2), false);
  ASSERT_NE(List(0).GetWaterLightRefs(), nullptr);
  EXPECT_TRUE(List(0).GetWaterLightRefs()->IsEmpty());

  List(1).SetLitWaterRef(&Ref(3), true);
  List(1).SetLitWaterRef(&Ref(4), true);
  List(1).SetLitWaterRef(&Ref(2), false);  // not in the list
  List(1).SetLitWaterRef(&Ref(3), false);
  ASSERT_NE(List(1).GetLitWaterRefs(), nullptr);
  List(1).SetLitWaterRef(&Ref(4), false);
  // Lit water is removed with its last reference, while the water light extra above stays behind
  // empty.
  EXPECT_EQ(List(1).GetLitWaterRefs(), nullptr);
}

TEST_F(ReferenceLinksTest, ReferenceListsCopyEveryReferenceInOrderFromTheirOwnTypeOnly) {
  ExtraLitWaterRefs source;
  source.AddUnique(&Ref(1));
  source.AddUnique(&Ref(2));
  ExtraLitWaterRefs copy;
  copy.AddUnique(&Ref(3));
  copy.CopyFrom(&source);
  std::vector<QRNObjectREFR*> copied;
  for (QRNObjectREFR* reference : copy.GetReferences()) copied.push_back(reference);
  // AddUnique puts new entries first, so the source reads {2, 1}. A copy that simply re-added them
  // front to back would come out reversed.
  EXPECT_EQ(copied, (std::vector<QRNObjectREFR*>{&Ref(2), &Ref(1)}));
  EXPECT_FALSE(copy.IsNotEqual(&source));

  ExtraWaterLightRefs lights;
  lights.AddUnique(&Ref(4));
  // A source of another extra type is ignored and the target is not cleared, so the two copied
  // references remain.
  copy.CopyFrom(&lights);
  EXPECT_EQ(copy.GetReferences().GetCount(), 2u);
  ExtraWaterLightRefs lightsCopy;
  lightsCopy.CopyFrom(&lights);
  EXPECT_TRUE(lightsCopy.Contains(&Ref(4)));
}

// ---- single partners -------------------------------------------------------------

TEST_F(ReferenceLinksTest, AHeadingTargetIsStoredAndFlaggedOnlyWhileItResolves) {
  List(0).SetHeadingTarget(Handle(1));
  ASSERT_NE(List(0).Find<ExtraHeadingTarget>(), nullptr);
  EXPECT_EQ(List(0).Find<ExtraHeadingTarget>()->GetValue().GetValue(), HandleOf(Ref(1)));
  // Setting the target also marks the target itself, by a bit in its flags.
  EXPECT_NE(Ref(1).GetFlags() & 0x40000u, 0u);

  // The handle no longer resolves. Setting it stores nothing and also removes the target that was
  // set above, just as the null handle does below.
  List(0).SetHeadingTarget(Delete(2));
  EXPECT_FALSE(List(0).HasType(kExtraHeadingTarget));
  List(0).SetHeadingTarget(Handle(3));
  List(0).SetHeadingTarget(ExtraRefHandle());
  EXPECT_FALSE(List(0).HasType(kExtraHeadingTarget));
}

TEST_F(ReferenceLinksTest, AnOpenCloseActivatePartnerIsStoredOnlyWhileItResolves) {
  List(0).SetOpenCloseActivateRef(Handle(1));
  ExtraRefHandle partner;
  List(0).GetOpenCloseActivateRef(partner);
  EXPECT_EQ(partner.GetValue(), HandleOf(Ref(1)));
  List(0).SetOpenCloseActivateRef(ExtraRefHandle());
  List(0).GetOpenCloseActivateRef(partner);
  EXPECT_TRUE(partner.IsNull());
  EXPECT_FALSE(List(0).HasType(kExtraOpenCloseActivateRef));
}

TEST_F(ReferenceLinksTest, TheAttachReferenceIsNullOnceItsHandleNoLongerResolves) {
  QXHandleRefPointer<QRNObjectREFR> attached;
  List(0).GetAttachRef(attached);
  EXPECT_EQ(attached.Get(), nullptr);
  List(0).SetAttachRef(Handle(1));
  List(0).GetAttachRef(attached);
  EXPECT_EQ(attached.Get(), &Ref(1));
  Delete(1);
  // The pointer still holds the earlier result, so the call has to overwrite it with null and not
  // merely leave it alone.
  List(0).GetAttachRef(attached);
  EXPECT_EQ(attached.Get(), nullptr);
}

// ---- rooms and portals -----------------------------------------------------------

TEST_F(ReferenceLinksTest, FindRoomFollowsTheRoomChainToTheRoomThatLinksNoFurther) {
  // 0 -> 1 -> 2 -> 3; only 3 has its flag set.
  MakeRoomData(0, 0, {1});
  MakeRoomData(1, 0, {2});
  MakeRoomData(2, 0, {3});
  // Room 3 links back to 0, but its flag ends the chain before that link is followed.
  MakeRoomData(3, 1, {0});
  ExtraRefHandle room;
  List(0).FindRoom(room);
  EXPECT_EQ(room.GetValue(), HandleOf(Ref(3)));

  // A room without room data ends the chain too.
  MakeRoomData(2, 0, {4});
  List(0).FindRoom(room);
  EXPECT_EQ(room.GetValue(), HandleOf(Ref(4)));

  // A flagged or empty start finds nothing.
  List(3).FindRoom(room);
  EXPECT_TRUE(room.IsNull());
  List(4).FindRoom(room);
  EXPECT_TRUE(room.IsNull());
}

TEST_F(ReferenceLinksTest, FindRoomOnALoopOfRoomsReturnsTheNullHandle) {
  MakeRoomData(0, 0, {1});
  MakeRoomData(1, 0, {0});
  // Starts as a valid handle, so the null result must have been written by FindRoom.
  ExtraRefHandle room(HandleOf(Ref(2)));
  List(0).FindRoom(room);
  EXPECT_TRUE(room.IsNull());
  // A loop is noticed by meeting a visited room again and ends quietly, unlike a chain that is too
  // long.
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(ReferenceLinksTest, FindRoomStopsWithAReportWhenMoreThan256RoomsAreVisited) {
  for (uint32_t index = 0; index < 300; ++index) AddReference(0xB00 + index);
  const size_t first = 5;
  const size_t count = 300;
  // Links the 300 added rooms into a ring: the last one, 299, links to (299 + 1) % 300 = 0, the
  // first. No room repeats within 256 steps, so the size limit is reached before the loop can be
  // noticed.
  for (size_t index = 0; index < count; ++index) MakeRoomData(first + index, 0, {first + (index + 1) % count});
  ExtraRefHandle room;
  List(first).FindRoom(room);
  EXPECT_TRUE(room.IsNull());
  EXPECT_EQ(m_reports.Count("FixedSizeScatterTableAllocator: Not enough static memory for map"), 1);
}

TEST_F(ReferenceLinksTest, SettingAPortalSideToTheNullHandleMakesNoRecordAndClearsThatSide) {
  NiPointer<QXPortal> portal = new QXPortal();
  NiPointer<QXMultiBoundRoom> before = new QXMultiBoundRoom();
  // Both sides start with a room, so the checks can tell the cleared side from the untouched one.
  portal->SetRooms(before, before);
  List(0).SetPortal(portal);
  List(0).SetPortalConnection(1, ExtraRefHandle());
  EXPECT_EQ(List(0).GetPortalRefData(), nullptr);
  EXPECT_EQ(portal->GetRoom(1), nullptr);
  EXPECT_EQ(portal->GetRoom(0), before);
}

TEST_F(ReferenceLinksTest, APortalSideGetsTheRoomObjectOfTheRoomItsReferenceBelongsTo) {
  NiPointer<QXPortal> portal = new QXPortal();
  NiPointer<QXMultiBoundRoom> hall = new QXMultiBoundRoom();
  NiPointer<QXMultiBoundRoom> cellar = new QXMultiBoundRoom();
  List(0).SetPortal(portal);
  // Reference 1 links to room 2; room 3 is a room itself.
  MakeRoomData(1, 0, {2});
  List(2).SetRoom(hall);
  List(3).SetRoom(cellar);
  List(0).SetPortalConnection(0, Handle(1));
  List(0).SetPortalConnection(1, Handle(3));
  ASSERT_NE(List(0).GetPortalRefData(), nullptr);
  ExtraRefHandle side;
  List(0).GetPortalConnection(side, 0);
  // The record keeps the reference that was set, 1, while the portal gets the room object of room
  // 2, to which that reference's room data leads.
  EXPECT_EQ(side.GetValue(), HandleOf(Ref(1)));
  EXPECT_EQ(portal->GetRoom(0), hall);
  EXPECT_EQ(portal->GetRoom(1), cellar);

  // A room reference without a room object leaves the side without one.
  List(0).SetPortalConnection(1, Handle(4));
  EXPECT_EQ(portal->GetRoom(1), nullptr);
  // A gone reference clears the side of the record.
  List(0).SetPortalConnection(1, Delete(4));
  List(0).GetPortalConnection(side, 1);
  EXPECT_TRUE(side.IsNull());
  // Sides other than 0 and 1 change nothing.
  List(0).SetPortalConnection(2, Handle(3));
  EXPECT_EQ(portal->GetRoom(0), hall);
  EXPECT_EQ(portal->GetRoom(1), nullptr);
}

TEST_F(ReferenceLinksTest, PortalAndRoomExtrasCountTheirSceneObjects) {
  NiPointer<QXMultiBoundRoom> room = new QXMultiBoundRoom();
  // Counts are compared with this starting value, so the check depends only on what the extra adds
  // and gives back.
  const uint32_t count = room->GetRefCount();
  List(0).SetRoom(room);
  EXPECT_EQ(room->GetRefCount(), count + 1);
  EXPECT_EQ(List(0).GetRoom(), room);
  List(0).SetRoom(nullptr);
  EXPECT_FALSE(List(0).HasType(kExtraRoom));
  EXPECT_EQ(room->GetRefCount(), count);

  NiPointer<QXPortal> portal = new QXPortal();
  NiPointer<QXPortal> other = new QXPortal();
  List(0).SetPortal(portal);
  List(0).SetPortal(other);
  EXPECT_EQ(List(0).GetPortal(), other);
  // Only the local pointer still holds the first portal: replacing it released the extra's count
  // and reused the one extra.
  EXPECT_EQ(portal->GetRefCount(), 1u);
  EXPECT_EQ(List(0).ItemsInList(), 1u);
}

// ---- water current zone ----------------------------------------------------------

TEST_F(ReferenceLinksTest, AWaterCurrentZoneIsCreatedOnlyForAnActionOrANonZeroVector) {
  // With false the call only looks the map up; with true, as used further down, it creates the
  // extra when there is none.
  EXPECT_EQ(List(0).GetCurrentZoneMap(false), nullptr);
  List(0).SetCurrentZoneCell(nullptr, nullptr);
  List(0).SetCurrentZoneVectorL(QRNPoint3{});
  List(0).SetCurrentZoneVectorR(QRNPoint3{});
  EXPECT_FALSE(List(0).HasType(kExtraWaterCurrentZoneData));

  // One non-zero component is enough to create the extra. The fields that were not set must start
  // as zero or null, which the checks below confirm.
  List(0).SetCurrentZoneVectorR(QRNPoint3{0.0f, 2.0f, 0.0f});
  const auto* zone = List(0).Find<ExtraWaterCurrentZoneData>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->m_vectorR.y, 2.0f);
  EXPECT_EQ(zone->m_vectorL.x, 0.0f);
  EXPECT_EQ(zone->m_cell, nullptr);
  EXPECT_EQ(zone->m_cellAction, nullptr);
  EXPECT_EQ(zone->GetMap().GetCount(), 0u);

  CurrentZoneMap* map = List(1).GetCurrentZoneMap(true);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(List(1).GetCurrentZoneMap(false), map);
  // A made-up address that serves only as a distinct non-null value; the test compares it and
  // never reads through it.
  auto* action = reinterpret_cast<QXCurrentAction*>(uintptr_t(3));
  List(2).SetCurrentZoneCell(nullptr, action);
  EXPECT_EQ(List(2).Find<ExtraWaterCurrentZoneData>()->m_cellAction, action);
}

TEST_F(ReferenceLinksTest, WaterCurrentZonesDifferWhenAVectorComponentDiffers) {
  ExtraWaterCurrentZoneData mine;
  ExtraWaterCurrentZoneData theirs;
  EXPECT_FALSE(mine.IsNotEqual(&theirs));
  theirs.GetMap().Insert(HandleOf(Ref(1)), nullptr);  // the map does not count
  EXPECT_FALSE(mine.IsNotEqual(&theirs));
  theirs.m_vectorL.z = 1.0f;
  EXPECT_TRUE(mine.IsNotEqual(&theirs));
  // Makes the left vectors equal again, so the remaining difference lies in the right vector
  // alone.
  mine.m_vectorL.z = 1.0f;
  mine.m_vectorR.x = -1.0f;
  EXPECT_TRUE(mine.IsNotEqual(&theirs));
}
