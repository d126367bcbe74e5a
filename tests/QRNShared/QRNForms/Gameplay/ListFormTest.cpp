// The list form (FLST): its factory, its record read and written back in both
// byte orders, resolving its members (a missing one dropped with a warning),
// moving, finding and type-checking members, copying and comparing, and a
// deleted form leaving every list that holds it.

#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"

namespace {

// One LNAM sub-record for each ID, in the order given and in the builder's byte order. No IDs give
// an empty string, so the result can follow an EDID as it stands.
std::string Members(const FixtureBuilder& b, const std::vector<uint32_t>& ids) {
  std::string chunks;
  for (uint32_t id : ids) chunks += b.Sub().Chunk("LNAM", b.Sub().U32(id).Get()).Get();
  return chunks;
}

// Forms in memory that a list can name: types and IDs as given.
struct Forms {
  // The forms belong to m_forms, while lists and tests hold bare pointers to them. Tests declare
  // their Forms before their lists, so the lists are destroyed first, while their members still
  // exist.
  explicit Forms(const std::vector<std::pair<uint8_t, uint32_t>>& made) {
    for (const auto& [type, id] : made) {
      m_forms.push_back(std::make_unique<QRNPlaceholderForm>(type));
      m_forms.back()->SetFormID(id, false);
    }
  }
  QRNForm* operator[](size_t index) const { return m_forms[index].get(); }
  std::vector<std::unique_ptr<QRNPlaceholderForm>> m_forms;
};

// A list loaded from the IDs and resolved.
void LoadResolved(VLTListForm& list, const std::vector<uint32_t>& ids) {
  FixtureBuilder b(false);
  // Loading leaves bare IDs and InitItem then looks up the forms, so the Forms with those IDs must
  // exist before this is called. ASSERT needs a function returning void, and a failure leaves only
  // this helper: the calling test goes on with an unresolved list.
  ASSERT_TRUE(world_record_test::LoadOneRecord("FLST", b.Text("EDID", "Things") + Members(b, ids), list));
  list.InitItem();
}

}  // namespace

TEST(ListForm, ItsFactoryMakesListFormsInCategory38Group4) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeFLST);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 38u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 4u);
  // Create hands the new form to its caller, so the unique_ptr deletes it.
  std::unique_ptr<QRNForm> made(factory->Create());
  EXPECT_NE(dynamic_cast<VLTListForm*>(made.get()), nullptr);
}

TEST(ListForm, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  // No member, three members, and one member twice. The repeat must survive reading and writing,
  // although AddForm refuses a form that is already a member.
  const std::vector<std::vector<uint32_t>> cases = {{}, {0x801, 0x802, 0x803}, {0x801, 0x801}};
  for (bool big : {false, true}) {
    for (const auto& ids : cases) {
      SCOPED_TRACE(std::string(big ? "big, " : "little, ") + std::to_string(ids.size()) + " members");
      FixtureBuilder b(big);
      const std::string chunks = b.Text("EDID", "Things") + Members(b, ids);
      VLTListForm list;
      ASSERT_TRUE(world_record_test::LoadOneRecord("FLST", chunks, list, big));
      // InitItem is not called, so the list is written from the IDs it read and no forms need to
      // stand behind them.
      EXPECT_EQ(world_record_test::SavedSubRecords(list, big), chunks);
    }
  }
  // Another record type is refused; a short LNAM is skipped.
  FixtureBuilder b(false);
  VLTListForm other;
  EXPECT_FALSE(world_record_test::LoadOneRecord("KYWD", b.Text("EDID", "Sharp"), other));
  VLTListForm shortOne;
  // Two bytes cannot hold a four-byte form ID. The record still loads, but the list gets no member
  // from it, so saving gives the EDID alone.
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "FLST", b.Text("EDID", "Things") + b.Sub().Chunk("LNAM", std::string("\x01\x08", 2)).Get(), shortOne));
  EXPECT_EQ(world_record_test::SavedSubRecords(shortOne), b.Text("EDID", "Things"));
}

TEST(ListForm, InitItemDropsAMissingMemberWithOneWarningAndKeepsTheOrder) {
  // 0x802 is left out on purpose: the gap falls in the middle, which shows that the member behind
  // it moves up and keeps its order.
  Forms forms({{kFormTypeKYWD, 0x801}, {kFormTypeKYWD, 0x803}});
  ReportCapture capture;
  VLTListForm list;
  LoadResolved(list, {0x801, 0x802, 0x803});
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetAt(0), forms[0]);
  EXPECT_EQ(list.GetAt(1), forms[1]);
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_EQ(capture.Count("Unable to find form (00000802) on list form Things (00000990).",
                          int(WarningCategory::MasterFile)),
            1);
  // The shorter text would also match a warning about 0x801 or 0x803, so a count of one rules
  // those out.
  EXPECT_EQ(capture.Count("Unable to find form"), 1);
  EXPECT_TRUE(list.IsInitialized());
  // Saved: the members left, as pointers now.
  FixtureBuilder b(false);
  EXPECT_EQ(world_record_test::SavedSubRecords(list), b.Text("EDID", "Things") + Members(b, {0x801, 0x803}));
  list.FreeFormData();
}

TEST(ListForm, MembersMoveOnePlaceButNotPastTheEnds) {
  Forms forms({{kFormTypeKYWD, 0x801}, {kFormTypeKYWD, 0x802}, {kFormTypeKYWD, 0x803}, {kFormTypeKYWD, 0x804}});
  VLTListForm list;
  LoadResolved(list, {0x801, 0x802, 0x803});
  // The flag is true for down, towards the end, and false for up. A refused move answers false and
  // leaves the order as it was.
  EXPECT_FALSE(list.MoveForm(forms[0], false));  // first, up
  EXPECT_FALSE(list.MoveForm(forms[2], true));   // last, down
  EXPECT_FALSE(list.MoveForm(forms[3], true));   // no member
  EXPECT_EQ(list.IndexOf(forms[0]), 0);
  EXPECT_EQ(list.IndexOf(forms[3]), -1);
  // With A to D for the four forms, [A, B, C] becomes [B, A, C] here, and moving C up below gives
  // [B, C, A].
  EXPECT_TRUE(list.MoveForm(forms[0], true));
  EXPECT_EQ(list.IndexOf(forms[0]), 1);
  EXPECT_EQ(list.GetAt(0), forms[1]);
  EXPECT_TRUE(list.MoveForm(forms[2], false));
  EXPECT_EQ(list.GetAt(0), forms[1]);
  EXPECT_EQ(list.GetAt(1), forms[2]);
  EXPECT_EQ(list.GetAt(2), forms[0]);
  // Adding a member again does nothing; removing keeps the order of the rest.
  EXPECT_FALSE(list.AddForm(forms[1]));
  EXPECT_TRUE(list.AddForm(forms[3]));
  // D was added at the end, so [B, C, A, D] becomes [C, A, D].
  list.RemoveAt(0);
  EXPECT_EQ(list.GetAt(0), forms[2]);
  EXPECT_EQ(list.GetAt(2), forms[3]);
  list.FreeFormData();
}

TEST(ListForm, ContainsOnlyTypeHoldsForOneTypeAndForAnEmptyList) {
  Forms forms({{kFormTypePACK, 0x801}, {kFormTypePACK, 0x802}, {kFormTypeKYWD, 0x803}});
  struct Case {
    std::vector<uint32_t> ids;
    bool packagesOnly;
  };
  // The odd keyword stands between two packages, so a check of just the first or the last member
  // would miss it. An empty list passes because no member breaks the rule.
  for (const Case& c : {Case{{0x801, 0x802}, true}, Case{{0x801, 0x803, 0x802}, false}, Case{{}, true}}) {
    SCOPED_TRACE(c.ids.size());
    VLTListForm list;
    LoadResolved(list, c.ids);
    EXPECT_EQ(list.ContainsOnlyType(kFormTypePACK), c.packagesOnly);
    EXPECT_EQ(IsListOfType(&list, kFormTypePACK), c.packagesOnly);
    list.FreeFormData();
  }
  EXPECT_FALSE(IsListOfType(forms[0], kFormTypePACK));  // not a list form
}

TEST(ListForm, CopiesTakeTheMembersInOrderAndCompareByThem) {
  Forms forms({{kFormTypeKYWD, 0x801}, {kFormTypeKYWD, 0x802}});
  VLTListForm source;
  source.AddForm(forms[0]);
  source.AddForm(forms[1]);
  VLTListForm copy;
  copy.CopyForm(&source);
  EXPECT_EQ(copy.GetCount(), 2u);
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  // The copy becomes [B, A] while the source stays [A, B]: the same members in another order count
  // as a difference.
  copy.MoveForm(forms[0], true);
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  // This form carries the list form's type number but is not a VLTListForm, so the comparison must
  // find it different without reading members from it.
  QRNPlaceholderForm notList(kFormTypeFLST);
  EXPECT_TRUE(source.IsDifferentForm(&notList));
  copy.FreeFormData();
  source.FreeFormData();
}

TEST(ListForm, ADeletedFormLeavesEveryPlaceItHeldTheLastMemberTakingEach) {
  Forms forms({{kFormTypeKYWD, 0x801}, {kFormTypeKYWD, 0x802}, {kFormTypeKYWD, 0x803}, {kFormTypeKYWD, 0x804}});
  VLTListForm list;
  LoadResolved(list, {0x801, 0x802, 0x803, 0x804});
  list.RemoveFormReferences(forms[1]);  // [A, B, C, D] without B: [A, D, C]
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.GetAt(1), forms[3]);
  EXPECT_EQ(list.GetAt(2), forms[2]);
  VLTListForm twice;
  // [A, B, A, C] without A has two holes but just one member, C, to move. Whichever hole is
  // handled first, the result is [C, B].
  LoadResolved(twice, {0x801, 0x802, 0x801, 0x803});
  twice.RemoveFormReferences(forms[0]);
  EXPECT_EQ(twice.IndexOf(forms[0]), -1);
  ASSERT_EQ(twice.GetCount(), 2u);
  EXPECT_EQ(twice.GetAt(0), forms[2]);
  EXPECT_EQ(twice.GetAt(1), forms[1]);
  // Null matches no member, so the list keeps both.
  twice.RemoveFormReferences(nullptr);
  EXPECT_EQ(twice.GetCount(), 2u);
  list.FreeFormData();
  twice.FreeFormData();
}
