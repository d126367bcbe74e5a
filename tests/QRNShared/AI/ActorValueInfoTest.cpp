// The actor value table and the AVIF record: the 164 values with their
// fixed form IDs, flags, extra indices and lookups; clamping; AVIF records
// that load into the registered forms and save back byte for byte in both
// byte orders, with skill data and a perk tree; every data load building the
// values again before the records are read; the abbreviation export and
// import.

#include "QRNShared/AI/ActorValueInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/VLTSkillPerkTreeNode.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using world_record_test::Bits;
using world_record_test::LoadOneRecord;
using world_record_test::SavedSubRecords;

namespace {

// The table filled for one test and cleared after it.
struct FilledActorValues {
  // The table is one shared singleton, so the values live just as long as this object. Tests that
  // also need a data handler declare it first; locals are destroyed in reverse order, so the
  // values are cleared while the handler still exists.
  FilledActorValues() { ActorValueTable::GetSingleton()->Fill(); }
  ~FilledActorValues() { ActorValueTable::GetSingleton()->Clear(); }
};

// Gives the bare four payload bytes in the chosen byte order. The tag and size come from the Chunk
// call that wraps them.
std::string ActorValueWord(bool big, uint32_t value) { return Layout(big).U32(value).Get(); }

// A float goes through its bit pattern, so U32 can apply the byte order to it as to an integer:
// 1.0f becomes 0x3F800000 before it is laid out.
std::string ActorValueFloats(bool big, std::initializer_list<float> values) {
  Layout out(big);
  for (float value : values) out.U32(Bits(value));
  return out.Get();
}

// One perk tree node's sub-records.
std::string PerkTreeNodeBytes(bool big, uint32_t perk, uint32_t x, uint32_t y, uint32_t skill,
                              std::vector<uint32_t> children, uint32_t index) {
  // The order is part of the format: PNAM opens a node and INAM closes it, with one CNAM per child
  // in between. A child is named by the INAM value of its node, not by its position in the record,
  // so it may name a node that comes later or none at all.
  Layout out(big);
  out.Chunk("PNAM", ActorValueWord(big, perk))
      .Chunk("FNAM", ActorValueWord(big, 1))
      .Chunk("XNAM", ActorValueWord(big, x))
      .Chunk("YNAM", ActorValueWord(big, y))
      .Chunk("HNAM", ActorValueWord(big, Bits(0.5f)))
      .Chunk("VNAM", ActorValueWord(big, Bits(0.0f)))
      .Chunk("SNAM", ActorValueWord(big, skill));
  for (uint32_t child : children) out.Chunk("CNAM", ActorValueWord(big, child));
  out.Chunk("INAM", ActorValueWord(big, index));
  return out.Get();
}

// The parameter is the byte order, true for big-endian. The suite is instantiated with both
// values, so a TEST_P on this class runs twice and has to build its expected bytes with the same
// flag.
class ActorValueRecord : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST(ActorValueTable, TheValuesHaveTheirFixedFormIDsNamesFlagsAndExtraIndices) {
  HandlerTestScope handler;
  FilledActorValues values;
  // An extra index of -1 means the value has none. In the rows below a first extra index goes with
  // flag 0x40000 and a second with 0x80000: 0x88000 has only the second bit, hence -1 and 22.
  struct Case {
    uint32_t index;
    uint32_t formID;
    const char* storedName;
    uint32_t flags;
    int32_t firstExtra;
    int32_t secondExtra;
    const char* type;
  };
  // The rows sit at the edges of the form ID runs, where an offset error would show. They fit
  // index + 1200 up to 5, index + 1094 from 6, index + 976 from 24 and index + 1447 from 39: value
  // 39 gives 1486 and value 163 gives 1610.
  const Case cases[] = {
      {0, 1200, "Aggression", 0x44100, 0, -1, "Actor Value"},
      {5, 1205, "Assistance", 0x44100, 2, -1, "Actor Value"},
      {6, 1100, "OneHanded", 0xC0010, 13, 4, "Skill"},
      {18, 1112, "Alteration", 0xC0012, 25, 16, "Skill"},
      {24, 1000, "生命值", 0xC0000, 3, 0, "Derived Attribute"},
      {38, 1014, "VoiceRate", 0x40800, 12, -1, "Derived Attribute"},
      {39, 1486, "DamageResist", 0x800, -1, -1, "Actor Value"},
      {52, 1499, "BrainCondition", 0x22820, -1, -1, "Actor Value"},
      {53, 1500, "Paralysis", 0x48000, 31, -1, "Actor Value"},
      {87, 1534, "BowStaggerBonus", 0x88000, -1, 22, "Actor Value"},
      {157, 1604, "StaminaRateMult", 0x60000, 44, -1, "Actor Value"},
      {158, 1605, "DEPRECATED01", 0x2000, -1, -1, "Actor Value"},
      {163, 1610, "ReflectDamage", 0x8000, -1, -1, "Actor Value"},
  };
  for (const Case& c : cases) {
    ActorValueInfo* info = GetActorValueInfo(c.index);
    ASSERT_NE(info, nullptr) << c.index;
    EXPECT_EQ(info->GetFormID(), c.formID) << c.index;
    // The lookup has to return the very same object. A record in a data file reaches its value
    // through this form ID.
    EXPECT_EQ(QRNForm::LookupByID(c.formID), info) << c.index;
    EXPECT_STREQ(info->GetStoredName(), c.storedName) << c.index;
    // Editor IDs keep ASCII letters and digits only: health's is "AV".
    EXPECT_EQ(std::string(info->GetFormEditorID()), c.index == 24 ? std::string("AV") : std::string("AV") + c.storedName)
        << c.index;
    EXPECT_EQ(info->GetFlags(), c.flags) << c.index;
    EXPECT_EQ(info->GetFirstExtraIndex(), c.firstExtra) << c.index;
    EXPECT_EQ(info->GetSecondExtraIndex(), c.secondExtra) << c.index;
    EXPECT_STREQ(info->GetTypeText(), c.type) << c.index;
    // Skill data belongs to indices 6 to 23 alone; of the rows above those are OneHanded and
    // Alteration.
    EXPECT_EQ(info->GetSkillData() != nullptr, c.index >= 6 && c.index <= 23) << c.index;
  }
  // The last index is 163, so 164 is the first one without an info. Lookups by index past the end
  // answer null instead of failing.
  EXPECT_EQ(GetActorValueInfo(164), nullptr);
  EXPECT_EQ(GetActorValueName(200), nullptr);
  EXPECT_EQ(FindActorValueByName("sneak"), 15u);
  // A name that is not found gives 164, the number of values, not -1 or 0. Callers have to compare
  // with that before they use the result as an index. The match ignores case, as "sneak" finds 15.
  EXPECT_EQ(FindActorValueByName("Nothing"), 164u);
  EXPECT_STREQ(GetActorValueEnumerationText(4, 8), "UNDEFINED");
  EXPECT_EQ(GetActorValueEnumerationText(4, 9), nullptr);
  EXPECT_EQ(FindSkillUsage("bash"), 2u);
  EXPECT_EQ(FindSkillUsage("Jump"), 5u);
  EXPECT_STREQ(GetSkillUsageName(1), "蓄力攻击");
  // Starts at a value no call returns, so a call that left the output alone would be noticed.
  float derived = -1.0f;
  EXPECT_TRUE(GetDerivedActorValue(nullptr, 38, &derived));
  EXPECT_EQ(derived, 5.0f);
  EXPECT_TRUE(GetDerivedActorValue(nullptr, 78, &derived));
  EXPECT_EQ(derived, 0.5f);
  // A value that is not derived returns false and still writes the output: the 0.5 of the call
  // before becomes 0.0. A caller cannot keep a default in the variable across a failed call.
  EXPECT_FALSE(GetDerivedActorValue(nullptr, 0, &derived));
  EXPECT_EQ(derived, 0.0f);
  // Filling again keeps the infos; a clear and a fill hand out the extra indices from 0 again.
  ActorValueInfo* first = GetActorValueInfo(0);
  ActorValueTable::GetSingleton()->Fill();
  // Pointers to infos stay good over a second Fill but not over a Clear, after which form 1200 is
  // no longer registered. The pointer held here must not be used past that point.
  EXPECT_EQ(GetActorValueInfo(0), first);
  ActorValueTable::GetSingleton()->Clear();
  EXPECT_EQ(QRNForm::LookupByID(1200), nullptr);
  ActorValueTable::GetSingleton()->Fill();
  // The same 44 as in the table above. Had Clear left the counters running, the second fill would
  // have gone on from where the first one stopped.
  EXPECT_EQ(GetActorValueInfo(157)->GetFirstExtraIndex(), 44);
}

TEST(ActorValueTable, ClampingFollowsTheFlags) {
  FilledActorValues values;
  // The index field has two uses: in the first array it is a value index, in the second it holds
  // the flags word itself.
  struct Case {
    uint32_t index;
    float value;
    float clamped;
  };
  // 6 carries 0x10, 18 0x10|0x02; 46 has neither; 164 has no info.
  const Case cases[] = {{6, 150.0f, 100.0f}, {6, -3.0f, 0.0f}, {6, 42.0f, 42.0f}, {18, 100.0f, 100.0f},
                        {46, 150.0f, 150.0f}, {164, -7.0f, -7.0f}};
  // Flag 0x10 bounds a value to 0 to 100: 150 becomes 100, -3 becomes 0 and 42 stays. An index
  // without an info gives the input back. Exact comparison is fine here, since the result is
  // either the input or a bound.
  for (const Case& c : cases) EXPECT_EQ(ClampActorValue(c.index, c.value), c.clamped) << c.index << " " << c.value;
  // No fixed value has 0x08: the rule of the flags alone.
  const Case tens[] = {{0x0C, 0.0f, 1.0f}, {0x0C, 12.0f, 10.0f}, {0x08, -2.0f, 0.0f}, {0x08, 5.5f, 5.5f},
                       {0x18, 150.0f, 100.0f}, {0x04, -2.0f, -2.0f}};
  for (const Case& c : tens) {
    EXPECT_EQ(ClampActorValueByFlags(c.index, c.value), c.clamped) << c.index << " " << c.value;
  }
}

TEST_P(ActorValueRecord, ASkillWithAPerkTreeLoadsIntoItsFormAndSavesBackByteForByte) {
  const bool big = GetParam();
  ReportCapture capture;
  HandlerTestScope handler;
  FilledActorValues values;
  ActorValueInfo* oneHanded = GetActorValueInfo(6);
  // Three nodes: the root leads to 1 and 2, node 2 to 1 again; node 1 is written once.
  const std::string record = Layout(big)
                                 .Chunk("EDID", std::string("AVOneHanded", 12))
                                 .Chunk("ANAM", std::string("1H", 3))
                                 .Chunk("CNAM", ActorValueWord(big, 1))
                                 .Chunk("AVSK", ActorValueFloats(big, {2.0f, 0.5f, 3.0f, 40.0f}))
                                 .Raw(PerkTreeNodeBytes(big, 0, 0, 0, 1100, {1, 2}, 0))
                                 .Raw(PerkTreeNodeBytes(big, 0, 1, 1, 1100, {}, 1))
                                 .Raw(PerkTreeNodeBytes(big, 0, 2, 1, 1101, {1}, 2))
                                 .Get();
  // The lengths given to the strings count the terminating null, 12 for the eleven letters of
  // AVOneHanded. Without it the loaded name might be the same, but the saved bytes could not match
  // the record.
  ASSERT_TRUE(LoadOneRecord("AVIF", record, *oneHanded, big, 1100));
  EXPECT_STREQ(oneHanded->GetAbbreviation(), "1H");
  // CNAM has two meanings. Before the first PNAM it is the skill category, 1 here; inside a node
  // it is a child index. The position in the record is what tells them apart.
  EXPECT_EQ(oneHanded->GetSkillCategory(), 1u);
  ASSERT_NE(oneHanded->GetSkillData(), nullptr);
  EXPECT_EQ(oneHanded->GetSkillData()->m_improveOffset, 40.0f);
  const std::vector<VLTSkillPerkTreeNode*> nodes = oneHanded->GetPerkTreeNodes();
  ASSERT_EQ(nodes.size(), 3u);
  // The root and node 2 both name index 1, so node 1 has two parents but is listed once. A walk
  // that did not skip nodes already seen would list four entries and save node 1 twice.
  EXPECT_EQ(nodes[1]->GetParents().size(), 2u);
  // Saved before InitItem, so the skill IDs have to be written while they are still unresolved
  // numbers, 1101 for node 2.
  EXPECT_EQ(SavedSubRecords(*oneHanded, big), record);

  // The node's skill resolves to the registered form; the perk 0 stays none.
  oneHanded->InitItem();
  // Form ID 1101 is index 7, one after OneHanded.
  EXPECT_EQ(nodes[2]->GetSkill(), GetActorValueInfo(7));
  EXPECT_TRUE(nodes[0]->IsUnpositioned() == false);
  EXPECT_EQ(capture.Count("MASTERFILE"), 0);

  // The list window's working copy compares equal; a changed float differs.
  ActorValueInfo copy;
  copy.MakeTemporary();
  copy.CopyForm(oneHanded);
  EXPECT_STREQ(copy.GetTypeText(), "Skill");
  EXPECT_FALSE(copy.IsDifferentForm(oneHanded));
  // The offset was loaded as 0.5. The difference shows that the copy owns its skill data: with a
  // shared pointer the change would reach both forms and they would still compare equal.
  copy.GetSkillData()->m_useOffset = 0.25f;
  EXPECT_TRUE(copy.IsDifferentForm(oneHanded));
}

TEST_P(ActorValueRecord, AChildIndexNamingNoNodeIsSavedBackInItsPlaceAndLinksNothing) {
  const bool big = GetParam();
  ReportCapture capture;
  HandlerTestScope handler;
  FilledActorValues values;
  ActorValueInfo* archery = GetActorValueInfo(8);
  // The root names 1, 9 and 2; there is no node 9.
  const std::string nodes = Layout(big)
                                .Raw(PerkTreeNodeBytes(big, 0, 0, 0, 1102, {1, 9, 2}, 0))
                                .Raw(PerkTreeNodeBytes(big, 0, 1, 1, 1102, {}, 1))
                                .Raw(PerkTreeNodeBytes(big, 0, 2, 1, 1102, {}, 2))
                                .Get();
  const std::string record = Layout(big)
                                 .Chunk("EDID", std::string("AVMarksman", 11))
                                 .Chunk("ANAM", std::string(1, '\0'))
                                 .Chunk("CNAM", ActorValueWord(big, 0))
                                 .Chunk("AVSK", ActorValueFloats(big, {1.0f, 0.0f, 1.0f, 20.0f}))
                                 .Get() +
                             nodes;
  ASSERT_TRUE(LoadOneRecord("AVIF", record, *archery, big, 1102));
  VLTSkillPerkTreeNode* root = archery->GetPerkTreeRoot();
  ASSERT_NE(root, nullptr);
  // Children and child indices do not run in parallel once an index is missing: GetChildren()[1]
  // is node 2, while GetChildIndices()[1] is 9. Never use a position from one list in the other.
  ASSERT_EQ(root->GetChildren().size(), 2u);
  EXPECT_EQ(root->GetChildren()[0]->GetIndex(), 1u);
  EXPECT_EQ(root->GetChildren()[1]->GetIndex(), 2u);
  EXPECT_EQ(root->GetChildIndices(), (std::vector<uint32_t>{1, 9, 2}));
  EXPECT_EQ(SavedSubRecords(*archery, big), record);
  // A linked copy keeps the missing index too; removing a child keeps 9 in its place.
  VLTSkillPerkTreeNode other(0, archery);
  other.CopyFrom(root);
  VLTSkillPerkTreeNode* one = root->GetChildren()[0];
  VLTSkillPerkTreeNode* two = root->GetChildren()[1];
  // CopyFrom brings the indices and LinkChildren looks them up among the nodes it is given. 1 and
  // 2 are found, 9 is not and stays a bare index.
  other.LinkChildren({&other, one, two});
  EXPECT_EQ(other.GetChildIndices(), (std::vector<uint32_t>{1, 9, 2}));
  EXPECT_FALSE(root->IsDifferent(&other));
  root->RemoveChild(one);
  EXPECT_EQ(root->GetChildIndices(), (std::vector<uint32_t>{9, 2}));
  EXPECT_TRUE(root->IsDifferent(&other));
  // The missing index has no node to be a parent of or to compare.
  EXPECT_EQ(two->GetParents().size(), 2u);
  // Node 2 has the root and the local node as parents. Unlinking both children here leaves no tree
  // node with a parent that ends with this test.
  other.RemoveChild(one);
  other.RemoveChild(two);
  // Taken out of the tree, the node is no longer reached by the tree's deletion.
  delete one;
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ActorValueRecord, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // gtest takes only letters and digits for a parameter name, so the two
                           // words carry no hyphen.
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(ActorValueRecordTest, DefaultsRecordsOfOtherTypesAndBadNodes) {
  ReportCapture capture;
  HandlerTestScope handler;
  FilledActorValues values;
  // The defaults of a skill and of another value.
  EXPECT_EQ(SavedSubRecords(*GetActorValueInfo(15)),
            Layout()
                .Chunk("EDID", std::string("AVSneak", 8))
                .Chunk("ANAM", std::string(1, '\0'))
                .Chunk("CNAM", ActorValueWord(false, 0))
                .Chunk("AVSK", ActorValueFloats(false, {1.0f, 0.0f, 1.0f, 20.0f}))
                .Get());
  // A value without skill data saves no AVSK. The other three are written even at their defaults,
  // and an empty abbreviation is one null byte, not a sub-record of size 0.
  EXPECT_EQ(SavedSubRecords(*GetActorValueInfo(39)), Layout()
                                                         .Chunk("EDID", std::string("AVDamageResist", 15))
                                                         .Chunk("ANAM", std::string(1, '\0'))
                                                         .Chunk("CNAM", ActorValueWord(false, 0))
                                                         .Get());
  // ANAM without AVSK keeps the skill defaults; an AVSK of a value without skill data is passed over.
  ActorValueInfo* block = GetActorValueInfo(9);
  ASSERT_TRUE(LoadOneRecord("AVIF", Layout().Chunk("ANAM", std::string("BL", 3)).Get(), *block, false, 1103));
  EXPECT_EQ(block->GetSkillData()->m_useMultiplier, 1.0f);
  EXPECT_EQ(block->GetSkillData()->m_useOffset, 0.0f);
  EXPECT_EQ(block->GetSkillData()->m_improveMultiplier, 1.0f);
  EXPECT_EQ(block->GetSkillData()->m_improveOffset, 20.0f);
  ActorValueInfo* fame = GetActorValueInfo(60);
  ASSERT_TRUE(LoadOneRecord("AVIF", Layout().Chunk("AVSK", ActorValueFloats(false, {2.0f, 2.0f, 2.0f, 2.0f})).Get(),
                            *fame, false, 1507));
  EXPECT_EQ(fame->GetSkillData(), nullptr);
  // A record of another type reads nothing.
  ActorValueInfo* mood = GetActorValueInfo(4);
  EXPECT_FALSE(LoadOneRecord("MISC", Layout().Chunk("ANAM", std::string("MD", 3)).Get(), *mood, false, 1204));
  EXPECT_STREQ(mood->GetAbbreviation(), "");
  // A node with a foreign sub-record is dropped with a warning; the next one loads.
  ActorValueInfo* sneak = GetActorValueInfo(15);
  // Dropping the node must not lose the reading position: the reader has to get past this node's
  // INAM 4 to the next PNAM for node 5 to load.
  const std::string bad = Layout().Chunk("PNAM", ActorValueWord(false, 0)).Chunk("ZNAM", ActorValueWord(false, 0))
                              .Chunk("INAM", ActorValueWord(false, 4)).Get();
  ASSERT_TRUE(LoadOneRecord("AVIF", bad + PerkTreeNodeBytes(false, 0, 3, 3, 0, {}, 5), *sneak, false, 1109));
  EXPECT_EQ(capture.Count("MASTERFILE: Could not load perk tree node for skill 'AVSneak' (00000455) during import."), 1);
  ASSERT_NE(sneak->GetPerkTreeRoot(), nullptr);
  // The one node that survives is the root although its index is 5, so a root cannot be recognised
  // by index 0.
  EXPECT_EQ(sneak->GetPerkTreeRoot()->GetIndex(), 5u);
  EXPECT_EQ(sneak->GetPerkTreeNodes().size(), 1u);
  // A record that ends inside a node drops the node too.
  ActorValueInfo* alchemy = GetActorValueInfo(16);
  // The load still succeeds. A dropped node costs the tree, not the record.
  ASSERT_TRUE(LoadOneRecord("AVIF", Layout().Chunk("PNAM", ActorValueWord(false, 0)).Get(), *alchemy, false, 1110));
  EXPECT_EQ(alchemy->GetPerkTreeRoot(), nullptr);
  // Makes a root with index 0 when the value has no tree, as after the dropped node above.
  alchemy->EnsurePerkTree();
  ASSERT_NE(alchemy->GetPerkTreeRoot(), nullptr);
  EXPECT_EQ(alchemy->GetPerkTreeRoot()->GetIndex(), 0u);
}

TEST(ActorValueAbbreviations, TheExportListsTheShownValuesAndTheImportSetsAnAbbreviation) {
  ReportCapture capture;
  HandlerTestScope handler;
  FilledActorValues values;
  TemporaryWorkingFolder folder;
  // The tab is there to collide with the column separator. The export writes it as [TAB], which
  // keeps the line at three columns.
  GetActorValueInfo(6)->SetAbbreviation("1H\tX");
  const std::string path = (folder.GetPath() / "av.txt").string();
  ASSERT_TRUE(ExportActorValueAbbreviationsToFile(path.c_str()));
  const std::string text = folder.Read("av.txt");
  std::vector<std::string> lines;
  // Steps over the two bytes of each line end. The last line needs its line end too, or the search
  // fails and the test stops.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // 13 of the 164 values are left out; the three names searched for below are among them.
  ASSERT_EQ(lines.size(), 151u);
  // An empty abbreviation is exported as one space, so the third column is never empty. 0x4B0 is
  // 1200, the form ID of value 0.
  EXPECT_EQ(lines[0], "FormID: 000004B0\tAVAggression\t ");
  EXPECT_EQ(lines[6], "FormID: 0000044C\tAVOneHanded\t1H[TAB]X");
  EXPECT_EQ(text.find("AVPerceptionCondition"), std::string::npos);
  EXPECT_EQ(text.find("AVDEPRECATED01"), std::string::npos);
  EXPECT_EQ(text.find("AVIgnoreCrippledLimbs"), std::string::npos);

  folder.Write("in.txt", "FormID: 000005CE\tDR\r\n\r\n\tFormID: 000005CF\tPR\r\n000004B0\tAV\tAGG\r\n"
                         "FormID: 00000999\tXX\r\n");
  // Cleared first, so that the flag seen after the import can only come from the import.
  GetActorValueInfo(39)->SetAltered(false);
  ASSERT_TRUE(ImportActorValueAbbreviationsFromFile((folder.GetPath() / "in.txt").string().c_str()));
  EXPECT_STREQ(GetActorValueInfo(39)->GetAbbreviation(), "DR");
  EXPECT_TRUE(GetActorValueInfo(39)->IsAltered());
  EXPECT_STREQ(GetActorValueInfo(40)->GetAbbreviation(), "");  // a line starting with a tab is skipped
  // The "FormID: " prefix is optional: this line starts with the bare ID, and the field right
  // after it is taken.
  EXPECT_STREQ(GetActorValueInfo(0)->GetAbbreviation(), "AV");
  // An ID that names no value costs one warning. The import goes on and returns true, while a file
  // that cannot be opened returns false.
  EXPECT_EQ(capture.Count("00000999", int(WarningCategory::MasterFile)), 1);
  EXPECT_FALSE(ImportActorValueAbbreviationsFromFile((folder.GetPath() / "missing.txt").string().c_str()));
}

TEST(ActorValueLoad, EveryLoadBuildsTheValuesAgainAndTheirRecordsLoadIntoThem) {
  LoadCapture capture;
  DataFolderScope data;
  // Empties the table so that the infos found after the first load must have been built by
  // LoadFiles.
  ActorValueTable::GetSingleton()->Clear();
  const std::string sneak = Bytes().Chunk("ANAM", std::string("SNK", 4)).Chunk("AVSK", ActorValueFloats(false, {2.0f, 1.0f, 3.0f, 4.0f})).Get();
  // 0x455 is 1109, the fixed ID of value 15. 0x900 is outside the fixed IDs.
  const std::string master = BuildDataFile(true, {}, {{"AVIF", 0x455, "AVSneak", 0, sneak}, {"AVIF", 0x900, "AVOther"}});
  data.WriteFile("Base.qdm", master, 20);
  data.Select({"Base.qdm"});
  // The second pass loads over a table that is already filled, where old infos could be left
  // behind or an ID could be taken twice.
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(data->LoadFiles(false)) << load;
    ActorValueInfo* info = GetActorValueInfo(15);
    ASSERT_NE(info, nullptr) << load;
    EXPECT_EQ(QRNForm::LookupByID(0x455), info) << load;
    EXPECT_STREQ(info->GetAbbreviation(), "SNK") << load;
    EXPECT_EQ(info->GetSkillData()->m_improveOffset, 4.0f) << load;
    // The file has no record for value 163. The table supplies it, not the data.
    EXPECT_EQ(GetActorValueInfo(163)->GetFormID(), 1610u) << load;
    // A record of no fixed ID is a form of its own that belongs to no index.
    auto* other = dynamic_cast<ActorValueInfo*>(QRNForm::LookupByID(0x900));
    ASSERT_NE(other, nullptr) << load;
    // 164 also marks a form that is no value of the table, so the type text is empty and there is
    // no skill data.
    EXPECT_EQ(other->GetValueIndex(), 164u) << load;
    EXPECT_STREQ(other->GetTypeText(), "") << load;
    EXPECT_EQ(other->GetSkillData(), nullptr) << load;
  }
  EXPECT_EQ(capture.Count("wrong type"), 0);
  EXPECT_EQ(capture.Count("bashing"), 0);
  EXPECT_EQ(capture.Count("not freed"), 0);
  // No FilledActorValues is used here, so the test itself has to leave the shared table empty.
  ActorValueTable::GetSingleton()->Clear();
}
