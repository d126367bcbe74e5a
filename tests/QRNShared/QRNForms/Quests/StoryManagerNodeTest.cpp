// Story manager nodes (SMBN, SMEN, SMQN): the records read and written back
// byte for byte in both byte orders, the tree linked after loading in any
// load order with its warnings, and the tree and quest operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerBranchNode.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerEventNode.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerQuestNode.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/QuillenStory/VLTStoryManager.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Checks story manager nodes on two levels. Single records are built by the byte-order-aware
// helpers, loaded into a lone node and saved again, once in each byte order. Whole plugins built
// from one shared record list then go through the data handler, which links the nodes, and the
// tests inspect tree, warnings and editing calls. Built-in forms and the story manager singleton
// are process-wide state, so the single-record tests swap the root in and out, and each tree test
// loads its own data folder. Warnings come out during loading, so the capture has to exist before
// the files are loaded.
std::string Z(const char* text) { return std::string(text) + std::string(1, '\0'); }
std::string Word(bool big, uint32_t value) { return Layout(big).U32(value).Get(); }
// The value is laid out in the same byte order as the chunk around it. The array reference of five
// lets only four-character codes plus their terminator compile.
std::string Sub(bool big, const char (&code)[5], uint32_t value) { return Layout(big).Chunk(code, Word(big, value)).Get(); }

// GetIsID (72) == 1 of form, on the subject.
std::string IsIDItem(bool big, uint32_t form) {
  // 32 bytes in all: 4 zero bytes, the float 1.0, two 16-bit values, the form, three zero words
  // and a last word of all ones. The 72 has to stay a 16-bit value: in big-endian order
  // U16(72).U16(0) gives 00 48 00 00, while U32(72) would give 00 00 00 48.
  return Layout(big)
      .Raw(std::string(4, '\0')).U32(world_record_test::Bits(1.0f)).U16(72).U16(0).U32(form).U32(0).U32(0).U32(0)
      .U32(0xFFFFFFFFu)
      .Get();
}

// PNAM, SNAM, CITC (and items), DNAM, XNAM as the writer puts them.
std::string Common(bool big, uint32_t parent, uint32_t sibling, uint32_t flags, uint32_t maximum, bool item = false) {
  // CITC is present even when it counts nothing, and it comes before the items it counts. With
  // item set the count is 1 and exactly one CTDA follows, so the two must change together.
  std::string out = Sub(big, "PNAM", parent) + Sub(big, "SNAM", sibling) + Sub(big, "CITC", item ? 1 : 0);
  if (item) out += Layout(big).Chunk("CTDA", IsIDItem(big, 0x950)).Get();
  return out + Sub(big, "DNAM", flags) + Sub(big, "XNAM", maximum);
}

// The root the event nodes are saved under, put back after the test.
class RootScope {
 public:
  // The old root is read in the initialiser, before the body replaces it. Reading it after Set
  // would store this object's own m_root and leave nothing to put back.
  RootScope() : m_previous(QRNBuiltInForms::Get(BuiltInForm::StoryManagerRoot)) {
    m_root.MakeTemporary();
    // The same 0x5B is spelled out as the PNAM of the event node rows; the row that has no PNAM in
    // its input gets it from here.
    m_root.SetFormID(0x5B, false);
    QRNBuiltInForms::Set(BuiltInForm::StoryManagerRoot, &m_root);
  }
  // The destructor body runs before the members are destroyed, so the global entry stops pointing
  // at m_root while m_root still exists.
  ~RootScope() { QRNBuiltInForms::Set(BuiltInForm::StoryManagerRoot, m_previous); }

 private:
  QRNForm* m_previous;
  VLTStoryManagerBranchNode m_root;
};

// The parameter is the byte order, true for big-endian. The fixture holds no state of its own, so
// each test builds its nodes itself.
class StoryManagerNodeBytes : public ::testing::TestWithParam<bool> {};

}  // namespace

// Each row loads its input into a new node of the matching class and compares the saved bytes with
// the expected output. Rows with equal input and output test the round trip; the others pin down
// what the writer adds, drops or corrects.
TEST_P(StoryManagerNodeBytes, RecordsLoadAndSaveBackAsTheLayoutSays) {
  const bool big = GetParam();
  RootScope root;
  const std::string edid = Layout(big).Chunk("EDID", Z("Node")).Get();
  // Hours are floats in the record. Taking their bits first lets the 32-bit helper put them in the
  // byte order under test.
  const uint32_t hours6 = world_record_test::Bits(6.0f);
  const uint32_t hours24 = world_record_test::Bits(24.0f);
  // NNAM opens an entry, and the FNAM and RNAM after it belong to that entry. Quest 0x960 has
  // flags 2 and 6 hours; 0x961 has neither and comes back as a bare NNAM.
  const std::string quests = Sub(big, "NNAM", 0x960) + Sub(big, "FNAM", 2) + Sub(big, "RNAM", hours6) +
                             Sub(big, "NNAM", 0x961);
  struct Case {
    const char* name;
    const char* signature;
    std::string in;
    std::string out;
  };
  // The writer fills in common chunks the input lacks. In the second row only PNAM holds a usable
  // value, so SNAM, CITC, DNAM and XNAM come back as 0; the two-byte DNAM leaves the flags at 0.
  const Case cases[] = {
      {"a branch node with a condition", "SMBN", edid + Common(big, 0x940, 0x941, 0x80000003u, 7, true),
       edid + Common(big, 0x940, 0x941, 0x80000003u, 7, true)},
      {"VMAD and OBND are read over and never written; a short DNAM is ignored", "SMBN",
       edid + Layout(big).Chunk("VMAD", std::string(6, '\0')).Chunk("OBND", std::string(12, '\0')).Chunk("DNAM", "ab").Get() +
           Sub(big, "PNAM", 0x940),
       edid + Common(big, 0x940, 0, 0, 0)},
      {"an event node", "SMEN", Common(big, 0x5B, 0x942, 0, 0) + Sub(big, "ENAM", MakeChunkID("SCPT")),
       Common(big, 0x5B, 0x942, 0, 0) + Sub(big, "ENAM", MakeChunkID("SCPT"))},
      {"an event node without a parent is written under the root", "SMEN", Sub(big, "ENAM", MakeChunkID("KILL")),
       Common(big, 0x5B, 0, 0, 0) + Sub(big, "ENAM", MakeChunkID("KILL"))},
      {"a quest node with its number to run set", "SMQN",
       edid + Common(big, 0x940, 0, 0x40000, 0) + Sub(big, "MNAM", 5) + Sub(big, "QNAM", 2) + quests,
       edid + Common(big, 0x940, 0, 0x40000, 0) + Sub(big, "MNAM", 5) + Sub(big, "QNAM", 2) + quests},
      {"MNAM is not written without flag 0x40000", "SMQN",
       edid + Common(big, 0x940, 0, 0, 0) + Sub(big, "MNAM", 5) + Sub(big, "QNAM", 0),
       edid + Common(big, 0x940, 0, 0, 0) + Sub(big, "QNAM", 0)},
      {"FNAM bit 0 gives 24 hours; flags 0 and hours 0 are not written", "SMQN",
       edid + Common(big, 0x940, 0, 0, 0) + Sub(big, "QNAM", 2) + Sub(big, "NNAM", 0x960) + Sub(big, "FNAM", 1) +
           Sub(big, "NNAM", 0x961) + Sub(big, "FNAM", 0) + Sub(big, "RNAM", 0),
       edid + Common(big, 0x940, 0, 0, 0) + Sub(big, "QNAM", 2) + Sub(big, "NNAM", 0x960) + Sub(big, "FNAM", 1) +
           Sub(big, "RNAM", hours24) + Sub(big, "NNAM", 0x961)},
      {"the QNAM count is not trusted: entries come from NNAM up to the end", "SMQN",
       edid + Common(big, 0x940, 0, 0, 0) + Sub(big, "QNAM", 1000) + Sub(big, "NNAM", 0x960),
       edid + Common(big, 0x940, 0, 0, 0) + Sub(big, "QNAM", 1) + Sub(big, "NNAM", 0x960)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    std::unique_ptr<VLTStoryManagerNodeBase> node;
    // As a std::string the signature is compared by its text; == on the two char pointers would
    // compare addresses.
    const std::string signature = c.signature;
    if (signature == "SMBN") node = std::make_unique<VLTStoryManagerBranchNode>();
    if (signature == "SMEN") node = std::make_unique<VLTStoryManagerEventNode>();
    if (signature == "SMQN") node = std::make_unique<VLTStoryManagerQuestNode>();
    // The loader is given an array of five characters, not a pointer. Zero-filling leaves the
    // terminator in place after the four copied letters, so a row's signature must be exactly four
    // characters long.
    char code[5] = {};
    std::copy(signature.begin(), signature.end(), code);
    const char(&sig)[5] = code;
    // A failed load ends the whole test here, later rows included, because a node that did not
    // load has nothing meaningful to save.
    ASSERT_TRUE(world_record_test::LoadOneRecord(sig, c.in, *node, big));
    const std::string saved = world_record_test::SavedSubRecords(*node, big);
    // Records are binary, so the strings are compared with == and a failure reports the first
    // difference.
    EXPECT_TRUE(saved == c.out) << FirstDifference(saved, c.out);
  }
}

// The byte comparison would still pass if two fields of the same size were swapped both on reading
// and on writing. Reading each value through its getter rules that out.
TEST_P(StoryManagerNodeBytes, LoadedValuesLandInTheirFields) {
  const bool big = GetParam();
  VLTStoryManagerQuestNode plain;
  // Flags 0x10001 do not include 0x40000 and there is no MNAM, so the number of quests to run is
  // the default of a new node.
  ASSERT_TRUE(world_record_test::LoadOneRecord("SMQN", Common(big, 0x940, 0x941, 0x10001, 3, true) + Sub(big, "QNAM", 0), plain, big));
  EXPECT_EQ(plain.GetNumQuestsToRun(), 1u);  // no MNAM
  EXPECT_EQ(plain.GetParentID(), 0x940u);
  EXPECT_EQ(plain.GetPreviousSiblingID(), 0x941u);
  EXPECT_EQ(plain.GetNodeFlags(), 0x10001u);
  EXPECT_EQ(plain.GetMaxConcurrentQuests(), 3u);
  EXPECT_EQ(plain.GetConditions()->GetCount(), 1u);
  VLTStoryManagerEventNode event;
  ASSERT_TRUE(world_record_test::LoadOneRecord("SMEN", Sub(big, "ENAM", MakeChunkID("SCPT")), event, big));
  // This node is loaded alone and never linked, so it still has its placeholder name although the
  // event code is already stored. Linking replaces the name, as the tree test shows for 0x900 and
  // 0x930.
  EXPECT_STREQ(event.GetFormEditorID(), "(Uninitialized event node)");
  EXPECT_EQ(event.GetEventCode(), MakeChunkID("SCPT"));
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, StoryManagerNodeBytes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

namespace {

// A zero ID leaves its chunk out instead of writing a zero, so Link(0x900, 0) is a PNAM alone.
std::string Link(uint32_t parent, uint32_t sibling) {
  std::string out;
  if (parent != 0) out += Bytes().Chunk("PNAM", Bytes().U32(parent).Get()).Get();
  if (sibling != 0) out += Bytes().Chunk("SNAM", Bytes().U32(sibling).Get()).Get();
  return out;
}
std::string EventOf(const char (&code)[5]) { return Bytes().Chunk("ENAM", Bytes().U32(MakeChunkID(code)).Get()).Get(); }
// The count covers the list as given, zeros and repeats included: five IDs give a QNAM of 5 and
// five NNAM chunks.
std::string QuestList(const std::vector<uint32_t>& ids) {
  std::string out = Bytes().Chunk("QNAM", Bytes().U32(uint32_t(ids.size())).Get()).Get();
  for (uint32_t id : ids) out += Bytes().Chunk("NNAM", Bytes().U32(id).Get()).Get();
  return out;
}

// The story manager tree of the linking test: an event node with a branch
// holding A, B, C (saved in that order, written to the file C, A, B), a
// branch whose sibling lies under another parent, broken links, a loop of
// parents and two quest nodes.
std::vector<TestRecord> TreeRecords() {
  // The sound part links as 0x5B > 0x900 > 0x901 > (0x902, 0x903, 0x904), with 0x910 under 0x902,
  // and 0x905 > 0x906 also under 0x900. The root 0x5B is not among the records. Three tests share
  // this list and count exact warnings, so a new or changed record can shift their numbers.
  return {
      {"QUST", 0x920, "ScriptQuest", 0, EventOf("SCPT")},
      {"QUST", 0x921, "KillQuest", 0, EventOf("KILL")},
      {"SMEN", 0x900, "", 0, Link(0x5B, 0) + EventOf("SCPT")},
      {"SMEN", 0x930, "", 0, Link(0x5B, 0) + EventOf("ZZZZ")},
      {"SMBN", 0x901, "Parent", 0, Link(0x900, 0)},
      {"SMBN", 0x904, "C", 0, Link(0x901, 0x903)},
      {"SMBN", 0x902, "A", 0, Link(0x901, 0)},
      {"SMBN", 0x903, "B", 0, Link(0x901, 0x902)},
      {"SMBN", 0x905, "Stranger", 0, Link(0x900, 0x902)},
      {"SMBN", 0x906, "MissSib", 0, Link(0x905, 0x9FF)},
      {"SMBN", 0x907, "MissParent", 0, Link(0x9FE, 0)},
      {"SMBN", 0x908, "Loose", 0, ""},
      {"SMBN", 0x90A, "LoopA", 0, Link(0x90B, 0)},
      {"SMBN", 0x90B, "LoopB", 0, Link(0x90A, 0)},
      {"SMBN", 0x90C, "WrongParent", 0, Link(0x920, 0)},
      {"SMQN", 0x910, "Quests", 0, Link(0x902, 0) + QuestList({0x920, 0x920, 0, 0x9FD, 0x921})},
      {"SMQN", 0x911, "Orphan", 0, Link(0x90A, 0) + QuestList({0x921})},
  };
}

}  // namespace

TEST(StoryManagerTree, LoadedNodesLinkTheSameInAnyOrderAndReportBrokenLinks) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed file order" : "file order");
    ReportCapture capture;
    DataFolderScope data;
    std::vector<TestRecord> records = TreeRecords();
    if (reversed) std::reverse(records.begin(), records.end());
    data.WriteFile("Story.qdp", BuildDataFile(false, {}, records));
    data.Select({}, "Story.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    // The result is null both for an unknown ID and for a form that is not a story manager node.
    auto node = [](uint32_t id) { return dynamic_cast<VLTStoryManagerNodeBase*>(QRNForm::LookupByID(id)); };
    auto* root = dynamic_cast<VLTStoryManagerBranchNode*>(node(0x5B));
    auto* event = dynamic_cast<VLTStoryManagerEventNode*>(node(0x900));
    auto* parent = dynamic_cast<VLTStoryManagerBranchNode*>(node(0x901));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(event, nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(VLTStoryManager::GetSingleton().GetRoot(), root);
    EXPECT_EQ(VLTStoryManager::GetSingleton().FindEventNode(event->GetEvent()), event);
    EXPECT_GE(root->IndexOfChild(event), 0);
    EXPECT_EQ(event->GetParent(), root);
    EXPECT_STREQ(event->GetFormEditorID(), "Script Event");

    // A, B, C in their saved order, each linked to the one before.
    ASSERT_EQ(parent->GetChildCount(), 3u);
    EXPECT_EQ(parent->GetChild(0), node(0x902));
    EXPECT_EQ(parent->GetChild(1), node(0x903));
    EXPECT_EQ(parent->GetChild(2), node(0x904));
    EXPECT_EQ(node(0x903)->GetPreviousSibling(), node(0x902));
    // A sibling under another parent: appended to its own parent.
    ASSERT_EQ(event->GetChildCount(), 2u);
    // 0x905 names 0x902 as its sibling, but 0x902 lies under 0x901. Only membership is checked
    // here, so the order of the event node's two children is left open.
    EXPECT_GE(event->IndexOfChild(node(0x905)), 0);
    EXPECT_GE(event->IndexOfChild(parent), 0);
    EXPECT_EQ(node(0x906)->GetParent(), node(0x905));
    // The event is found by walking up the parents: 0x906, 0x905, then the event node 0x900. The
    // missing sibling did not cost the node its parent.
    EXPECT_EQ(node(0x906)->GetEventID(), MakeChunkID("SCPT"));

    EXPECT_EQ(capture.Count("Missing sibling 000009FF found in story manager node 'MissSib' 00000906 under parent node "
                            "'Stranger' (00000905).", int(WarningCategory::MasterFile)), 1);
    EXPECT_EQ(capture.Count("Missing node parent 000009FE found in story manager node 'MissParent' 00000907.",
                            int(WarningCategory::MasterFile)), 1);
    // A parent of the wrong form type counts as missing.
    EXPECT_EQ(capture.Count("Missing node parent 00000920 found in story manager node 'WrongParent' 0000090C.",
                            int(WarningCategory::MasterFile)), 1);
    EXPECT_EQ(capture.Count("Story manager node 'Loose' 00000908 has no parent.", int(WarningCategory::MasterFile)), 1);
    // Only 0x908 counts. Nodes whose PNAM names something unusable, such as 0x907 and 0x90C, get
    // the missing-parent warning instead of this one.
    EXPECT_EQ(capture.Count("has no parent."), 1);  // the root and the event nodes warn nothing
    // The loop of parents: one link refused, every walk ends.
    EXPECT_EQ(capture.Count("Missing node parent 0000090"), 1);
    // The text counted above stops before the last digit, so it matches 0x90A or 0x90B, whichever
    // link is refused, but neither 000009FE nor 00000920. With one link refused, the walk up from
    // either node ends without meeting an event node.
    EXPECT_EQ(node(0x90A)->GetEventID(), VLTStoryManagerNodeBase::kNoEvent);
    EXPECT_EQ(node(0x90B)->GetEventID(), VLTStoryManagerNodeBase::kNoEvent);

    // An unknown event: no event, not registered.
    auto* unknown = dynamic_cast<VLTStoryManagerEventNode*>(node(0x930));
    ASSERT_NE(unknown, nullptr);
    EXPECT_STREQ(unknown->GetFormEditorID(), "(No event)");
    EXPECT_EQ(root->IndexOfChild(unknown), -1);
    // 'Z' is 0x5A, so the code ZZZZ prints as 5A5A5A5A in either byte order.
    EXPECT_EQ(capture.Count("Unknown event ID 5A5A5A5A in Event Node 00000930", int(WarningCategory::AI)), 1);

    // The quest node keeps each found quest once, the one of the wrong event included.
    auto* quests = dynamic_cast<VLTStoryManagerQuestNode*>(node(0x910));
    ASSERT_NE(quests, nullptr);
    auto* script = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(0x920));
    auto* kill = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(0x921));
    // Of the five listed IDs 0x920 is kept, its repeat is dropped, 0 and the unknown 0x9FD give no
    // quest, and 0x921 is kept.
    ASSERT_EQ(quests->GetQuestCount(), 2u);
    EXPECT_EQ(quests->GetQuest(0), script);
    EXPECT_EQ(quests->GetQuest(1), kill);
    EXPECT_EQ(quests->GetParent(), node(0x902));
    const int quest = int(WarningCategory::Quests);
    EXPECT_EQ(capture.Count("'KillQuest' (00000921) is in quest node 'Quests' (00000910) under the wrong event type.", quest), 1);
    EXPECT_EQ(capture.Count("Missing quest 000009FD in quest node 00000910.", quest), 1);
    // Two null quests: the listed 0 and the unresolved 0x9FD, which is reported as missing as
    // well.
    EXPECT_EQ(capture.Count("STORY MANAGER: Quest node 'Quests' (00000910) contains a null quest.", quest), 2);
    EXPECT_EQ(capture.Count("STORY MANAGER: Quest node 'Quests' (00000910) contains duplicate instances of quest "
                            "'ScriptQuest' (00000920).", quest), 1);
    // Under the loop there is no event: orphaned, and no quest is compared with an event.
    EXPECT_EQ(capture.Count("STORY MANAGER: Quest node 'Orphan' (00000911) is orphaned.", quest), 1);
    EXPECT_EQ(capture.Count("in quest node 'Orphan'"), 0);
    EXPECT_EQ(capture.Count("is orphaned."), 1);
  }
}

// The steps build on each other: B must leave its branch before it is inserted elsewhere, and the
// quest indexes and counts further down depend on the calls before them.
TEST(StoryManagerTree, NodesMoveBetweenBranchesAndQuestsJoinAndLeaveQuestNodes) {
  ReportCapture capture;
  DataFolderScope data;
  data.WriteFile("Story.qdp", BuildDataFile(false, {}, TreeRecords()));
  data.Select({}, "Story.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto node = [](uint32_t id) { return dynamic_cast<VLTStoryManagerNodeBase*>(QRNForm::LookupByID(id)); };
  auto* parent = dynamic_cast<VLTStoryManagerBranchNode*>(node(0x901));
  auto* stranger = dynamic_cast<VLTStoryManagerBranchNode*>(node(0x905));
  VLTStoryManagerNodeBase* a = node(0x902);
  VLTStoryManagerNodeBase* b = node(0x903);
  VLTStoryManagerNodeBase* c = node(0x904);

  // A branch is refused as its own child, which would close a loop of parents.
  EXPECT_FALSE(parent->InsertChild(parent, 0, true));
  // B out: C follows A, altered; B has no parent.
  EXPECT_TRUE(parent->RemoveChild(b, true));
  EXPECT_FALSE(parent->RemoveChild(b, true));
  EXPECT_EQ(b->GetParent(), nullptr);
  // C followed B until now. The previous sibling is saved in C's own SNAM, so taking B out changes
  // C's record too.
  EXPECT_EQ(c->GetPreviousSibling(), a);
  EXPECT_TRUE(c->IsAltered());
  // B first under another branch: its sibling is none, the old first child follows it.
  VLTStoryManagerNodeBase* first = stranger->GetChild(0);
  // The old first child, 0x906, had to be fetched before this call; afterwards GetChild(0) is B.
  EXPECT_TRUE(stranger->InsertChild(b, 0, true));
  EXPECT_EQ(b->GetParent(), stranger);
  EXPECT_EQ(b->GetPreviousSibling(), nullptr);
  EXPECT_EQ(first->GetPreviousSibling(), b);
  EXPECT_EQ(b->GetEventID(), MakeChunkID("SCPT"));

  auto* quests = dynamic_cast<VLTStoryManagerQuestNode*>(node(0x910));
  auto* script = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(0x920));
  auto* kill = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(0x921));
  // The return value is the index the quest had, or -1 when it is not listed.
  EXPECT_EQ(quests->RemoveQuest(script), 0);
  EXPECT_EQ(quests->RemoveQuest(script), -1);
  EXPECT_EQ(quests->AddQuest(nullptr, -1), -1);
  // Index 0 puts the quest back in front of the other one. Adding it again changes nothing and
  // returns the index it already has, so the count stays 2.
  EXPECT_EQ(quests->AddQuest(script, 0), 0);
  EXPECT_EQ(quests->AddQuest(script, -1), 0);  // already listed
  EXPECT_EQ(quests->GetQuestCount(), 2u);
  quests->SetQuestResetHours(kill, 12.0f);
  EXPECT_EQ(quests->GetQuestResetHours(kill), 12.0f);
  EXPECT_EQ(quests->GetQuestResetHours(script), 0.0f);

  // A working copy: equal until a field differs; the quest maps are not copied.
  VLTStoryManagerQuestNode copy;
  copy.MakeTemporary();
  copy.CopyForm(quests);
  // The copy has 0 reset hours for the quest where the original has 12, yet the two compare as
  // equal: the comparison does not look at reset hours.
  EXPECT_FALSE(copy.IsDifferentForm(quests));
  EXPECT_EQ(copy.GetParent(), quests->GetParent());
  EXPECT_EQ(copy.GetQuestResetHours(kill), 0.0f);
  copy.SetNumQuestsToRun(4);
  EXPECT_TRUE(copy.IsDifferentForm(quests));
  // The number goes back to the original's value first, so that the removed quest is the only
  // difference left for the next check.
  copy.SetNumQuestsToRun(quests->GetNumQuestsToRun());
  copy.RemoveQuest(kill);
  EXPECT_TRUE(copy.IsDifferentForm(quests));

  // Deleting a quest takes it out of the node.
  quests->RemoveFormReferences(kill);
  // The count falls from 2 to 1, which also shows that removing the quest from the copy left this
  // node's list alone.
  EXPECT_EQ(quests->GetQuestCount(), 1u);

  // Deleting a branch deletes its subtree; restoring restores it.
  EXPECT_TRUE(parent->SetChildFormsDeleted(true, nullptr, nullptr));
  EXPECT_TRUE(a->IsDeleted());
  // The quest node is two levels below the branch (0x901 > 0x902 > 0x910), so the call reaches
  // past the direct children.
  EXPECT_TRUE(quests->IsDeleted());
  EXPECT_TRUE(parent->SetChildFormsDeleted(false, nullptr, nullptr));
  EXPECT_FALSE(a->IsDeleted());
  EXPECT_FALSE(quests->IsDeleted());
}

TEST(StoryManagerTree, EventNodesAreListedInTheObjectWindowAndTheOtherNodesAreNot) {
  struct Case {
    uint8_t type;
    const char* object;
    uint32_t category;
    uint32_t group;
  };
  // A null object name stands for a type not offered in the object window. For those two types
  // category and group are not checked, and their zeros only fill the row.
  for (const Case& c : {Case{kFormTypeSMEN, "模型事件节点", 93, 5}, Case{kFormTypeSMBN, nullptr, 0, 0},
                        Case{kFormTypeSMQN, nullptr, 0, 0}}) {
    IFormFactory* factory = IFormFactory::GetFormFactory(c.type);
    // The cast makes a failure print a number; a uint8_t would be streamed as a character.
    ASSERT_NE(factory, nullptr) << int(c.type);
    std::unique_ptr<QRNForm> form(factory->Create());
    EXPECT_NE(dynamic_cast<VLTStoryManagerNodeBase*>(form.get()), nullptr) << int(c.type);
    EXPECT_EQ(form->GetFormType(), c.type);
    if (c.object == nullptr) {
      EXPECT_EQ(factory->GetObjectName(), nullptr) << int(c.type);
      continue;
    }
    ASSERT_NE(factory->GetObjectName(), nullptr);
    // EXPECT_STREQ compares bytes, so this source file and the one defining the name must agree on
    // the text encoding.
    EXPECT_STREQ(factory->GetObjectName(), c.object);
    EXPECT_EQ(factory->GetObjectCategory(), c.category);
    EXPECT_EQ(factory->GetObjectCategoryGroup(), c.group);
  }
}

TEST(StoryManagerTree, AQuestScopedByAnEventOutsideTheTreeIsReportedAfterLoading) {
  ReportCapture capture;
  DataFolderScope data;
  std::vector<TestRecord> records = TreeRecords();
  // No quest node lists 0x922, but its event ties it to the story manager, so it is reported.
  // 0x923 is not listed either, but has no event and stays silent.
  records.push_back({"QUST", 0x922, "LostQuest", 0, EventOf("SCPT")});
  records.push_back({"QUST", 0x923, "FreeQuest", 0, ""});
  data.WriteFile("Story.qdp", BuildDataFile(false, {}, records));
  data.Select({}, "Story.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_EQ(capture.Count("Quest LostQuest (00000922) has not been added to the story manager."), 1);
  // The total of 1 also covers 0x921: it sits in a quest node under the wrong event, and that
  // still counts as added.
  EXPECT_EQ(capture.Count("has not been added to the story manager."), 1);
  EXPECT_TRUE(TreeContainsQuest(dynamic_cast<VLTStoryManagerTreeForm*>(QRNForm::LookupByID(0x5B)),
                                          dynamic_cast<QRNQuest*>(QRNForm::LookupByID(0x920))));
}
