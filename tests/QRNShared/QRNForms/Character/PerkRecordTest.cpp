// Perks (PERK): the record read and written back byte for byte in both byte
// orders with every entry kind and function data type, older records
// converted, wrong sizes refused, the entry order, fragment IDs, copies and
// comparisons, texts, the references resolved after a load, and the
// condition-tab filters.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/VLTEntryPointFunction.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using world_record_test::Bits;

// Gives a text sub-record's body with its terminating zero. The zero is added by count because a
// std::string built from a C string stops before the terminator, and appending "\0" as a literal
// would add nothing.
std::string Z(const char* text) { return std::string(text) + std::string(1, '\0'); }
// Builds raw bytes from ints, so a body can hold zeros, as in B({0, 5, 3, 1, 0}), which a C string
// would cut short. Each int is narrowed to one byte, so a value has to stay within 0 to 255.
std::string B(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(char(b));
  return out;
}
// Four bytes in the byte order under test. It serves for form IDs and, together with Bits, for
// floats.
std::string Word(bool big, uint32_t value) { return Layout(big).U32(value).Get(); }

// GetIsID (72) == 1 of form.
std::string GetIsIDItem(bool big, uint32_t form) {
  // One condition of 32 bytes: 4 raw bytes, the comparison value 1.0 as float bits, the function
  // number 72, the form as the first parameter, and the remaining fields. Numbers go through
  // Layout so that they follow the byte order, while raw bytes stay as they are.
  return Layout(big)
      .Raw(std::string(4, '\0')).U32(Bits(1.0f)).U16(72).U16(0).U32(form).U32(0).U32(0).U32(0).U32(0xFFFFFFFFu)
      .Get();
}

// Frames a body as one perk entry: PRKE with type, rank and priority opens it, and an empty PRKF
// closes it. The body is not checked, which lets the failure tests pass in malformed ones.
std::string Entry(bool big, uint8_t type, uint8_t rank, uint8_t priority, const std::string& body) {
  return Layout(big).Chunk("PRKE", B({type, rank, priority})).Get() + body + Layout(big).Chunk("PRKF", "").Get();
}

// A minimal valid start of a perk. The five DATA bytes are trait 0, level 5, rank count 3,
// playable 1 and hidden 0, in the order that EveryFieldIsRead checks.
std::string Head(bool big) {
  return Layout(big).Chunk("EDID", Z("Sneaky")).Chunk("DATA", B({0, 5, 3, 1, 0})).Get();
}

// Every kind of entry and data, in the entry order.
std::string FullPerk(bool big) {
  const Layout l(big);
  // An entry point's own DATA: the entry point, its function and the number of condition tabs. The
  // tab count limits which PRKC numbers are valid, so 3 tabs allow 0 to 2.
  auto epData = [&](uint8_t entryPoint, uint8_t function, uint8_t tabs) {
    return Layout(big).Chunk("DATA", B({entryPoint, function, tabs})).Get();
  };
  // Entries stand by ascending rank and, within a rank, by descending priority, because saving
  // writes them in that order and the test expects the same bytes back. Other tests pick entries
  // by position: 0 is the quest, 2 the float value, 5 the choice with label "Pick", 7 the graph
  // variable "bSneak" and 8 the text "Steal". An entry inserted in between shifts these indices
  // and the count of 13.
  return Layout(big)
             .Chunk("EDID", Z("Sneaky")).Chunk("FULL", Z("Sneak Master")).Chunk("DESC", Z("Hides well"))
             .Chunk("ICON", Z("Icons\\Sneak.dds")).Chunk("CTDA", GetIsIDItem(big, 0x901))
             .Chunk("DATA", B({1, 20, 3, 0, 1})).Chunk("NNAM", Word(big, 0x902))
             .Get() +
         Entry(big, 0, 0, 9, Layout(big).Chunk("DATA", Layout(big).U32(0x903).Raw(B({10, 1, 2, 3})).Get()).Get()) +
         Entry(big, 1, 0, 9, Layout(big).Chunk("DATA", Word(big, 0x904)).Get()) +
         // Three tabs, only tab 2 with conditions.
         Entry(big, 2, 0, 8,
               epData(0, 1, 3) + Layout(big).Chunk("PRKC", B({2})).Chunk("CTDA", GetIsIDItem(big, 0x905))
                                     .Chunk("EPFT", B({1})).Chunk("EPFD", Word(big, Bits(1.5f))).Get()) +
         Entry(big, 2, 0, 7,
               epData(0, 5, 3) + Layout(big).Chunk("EPFT", B({2}))
                                     .Chunk("EPFD", Layout(big).U32(Bits(-1.0f)).U32(Bits(2.0f)).Get()).Get()) +
         Entry(big, 2, 0, 6, epData(9, 8, 2) + Layout(big).Chunk("EPFT", B({3})).Chunk("EPFD", Word(big, 0x906)).Get()) +
         Entry(big, 2, 0, 5,
               epData(14, 9, 2) + Layout(big).Chunk("EPFT", B({4})).Chunk("EPF2", Z("Pick"))
                                      .Chunk("EPF3", Layout(big).U16(3).U16(7).Get()).Chunk("EPFD", Word(big, 0x907)).Get()) +
         Entry(big, 2, 0, 4, epData(51, 10, 3) + Layout(big).Chunk("EPFT", B({5})).Chunk("EPFD", Word(big, 0x908)).Get()) +
         Entry(big, 2, 0, 3, epData(54, 11, 1) + Layout(big).Chunk("EPFT", B({6})).Chunk("EPFD", Z("bSneak")).Get()) +
         Entry(big, 2, 0, 2, epData(81, 15, 2) + Layout(big).Chunk("EPFT", B({7})).Chunk("EPFD", Z("Steal")).Get()) +
         // Empty texts and label: EPFD with one zero byte, no EPF2.
         Entry(big, 2, 1, 0,
               epData(14, 9, 2) + Layout(big).Chunk("EPFT", B({4})).Chunk("EPF3", Layout(big).U16(0).U16(8).Get()).Get()) +
         Entry(big, 2, 1, 0, epData(54, 11, 1) + Layout(big).Chunk("EPFT", B({6})).Chunk("EPFD", B({0})).Get()) +
         Entry(big, 2, 1, 0, epData(81, 15, 2) + Layout(big).Chunk("EPFT", B({7})).Chunk("EPFD", B({0})).Get()) +
         // An ability without spell: PRKE, PRKF.
         Entry(big, 1, 2, 0, "");
}

// A PERK record of the given form version, loaded into perk.
bool LoadPerkRecord(const std::string& chunks, VLTPerk& perk, bool big, uint16_t formVersion) {
  // Loads from a real file because the form version sits in the record header, which a string of
  // sub-records does not carry. The folder object has to outlive the reading below.
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  // The size field counts the sub-records alone, not the 24 bytes of header before them. The
  // record starts at offset 0 of the file, with no file header or group around it.
  const std::string record = Layout(big).Sig("PERK").U32(uint32_t(chunks.size())).U32(0).U32(0x990).U32(0)
                                 .U16(formVersion).U16(0).Raw(chunks).Get();
  folder.Write("Data/Perk.qdp", record);
  QRNFile file("Perk.qdp");
  if (!file.OpenForRead()) return false;
  // Has to come before ReadNextRecord, since the header's size and form version are themselves
  // stored in the chosen byte order.
  file.SetNeedsByteSwap(big);
  if (!file.ReadNextRecord()) return false;
  // The result is kept rather than returned at once, so that the loop below also runs after a
  // failed load. The perk belongs to the caller and outlives the local file, so it must not go on
  // naming that file as its source.
  const bool loaded = perk.Load(&file);
  while (perk.GetFile(-1) == &file) perk.AddFile(nullptr);
  file.CloseQRN();
  return loaded;
}

// The parameter is the byte order: true for big-endian records, false for little-endian ones.
class PerkRecordBytes : public ::testing::TestWithParam<bool> {};

}  // namespace

// Loads each input into a fresh perk, saves it and compares the bytes with the expected output.
// Input and output differ where loading converts, sorts or drops something.
TEST_P(PerkRecordBytes, RecordsLoadAndSaveBackAsTheLayoutSays) {
  const bool big = GetParam();
  // The full five-byte DATA of a perk with trait 1, level 10, 2 ranks, playable 1 and hidden 0. It
  // is also what the 3-byte form must become: the two bytes it lacks keep the values of a new
  // perk, playable 1 and hidden 0.
  const std::string tail = Layout(big).Chunk("DATA", B({1, 10, 2, 1, 0})).Get();
  // In the sorting case, the inputs have (rank, priority) of (1, 5), (0, 2), (1, 50) and are saved
  // as (0, 2), (1, 50), (1, 5): lower rank first, then higher priority. A 3-byte EPFD does not
  // fail the load; the value stays 0 and is saved as a full four-byte EPFD.
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"every entry kind and data type", FullPerk(big), FullPerk(big)},
      {"a 3-byte DATA keeps playable and hidden", Layout(big).Chunk("DATA", B({1, 10, 2})).Get(), tail},
      {"a 4-byte DATA keeps hidden", Layout(big).Chunk("DATA", B({1, 10, 2, 0})).Get(),
       Layout(big).Chunk("DATA", B({1, 10, 2, 0, 0})).Get()},
      {"entries saved in the entry order",
       tail + Entry(big, 1, 1, 5, "") + Entry(big, 0, 0, 2, Layout(big).Chunk("DATA", std::string(8, '\0')).Get()) +
           Entry(big, 2, 1, 50, Layout(big).Chunk("DATA", B({3, 1, 2})).Get()),
       tail + Entry(big, 0, 0, 2, Layout(big).Chunk("DATA", std::string(8, '\0')).Get()) +
           Entry(big, 2, 1, 50, Layout(big).Chunk("DATA", B({3, 1, 2})).Get()) + Entry(big, 1, 1, 5, "")},
      {"a function data sub-record of the wrong size is not read",
       tail + Entry(big, 2, 0, 0, Layout(big).Chunk("DATA", B({0, 1, 3})).Chunk("EPFT", B({1}))
                                      .Chunk("EPFD", B({1, 2, 3})).Get()),
       tail + Entry(big, 2, 0, 0, Layout(big).Chunk("DATA", B({0, 1, 3})).Chunk("EPFT", B({1}))
                                      .Chunk("EPFD", Word(big, 0)).Get())},
      {"old script sub-records are dropped",
       tail + Entry(big, 2, 0, 0, Layout(big).Chunk("DATA", B({14, 9, 2})).Chunk("EPFT", B({4}))
                                      .Chunk("EPF3", Layout(big).U16(1).U16(0).Get()).Chunk("SCTX", Z("old"))
                                      .Chunk("SCDA", std::string(4, 'x')).Get()),
       tail + Entry(big, 2, 0, 0, Layout(big).Chunk("DATA", B({14, 9, 2})).Chunk("EPFT", B({4}))
                                      .Chunk("EPF3", Layout(big).U16(1).U16(0).Get()).Get())},
      {"an entry point and a function past the tables are kept",
       tail + Entry(big, 2, 0, 0, Layout(big).Chunk("DATA", B({200, 99, 0})).Get()),
       tail + Entry(big, 2, 0, 0, Layout(big).Chunk("DATA", B({200, 99, 0})).Get())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    VLTPerk perk;
    ASSERT_TRUE(world_record_test::LoadOneRecord("PERK", c.in, perk, big));
    // Saving uses the same byte order as loading, otherwise the numbers would differ even in an
    // unchanged record.
    const std::string saved = world_record_test::SavedSubRecords(perk, big);
    // Compared with == inside EXPECT_TRUE so that a failure prints the first differing place
    // instead of two long binary strings.
    EXPECT_TRUE(saved == c.out) << FirstDifference(saved, c.out);
  }
}

// Sizes that frame the record are strict: a wrong PRKE, DATA or EPFT fails the whole load, unlike
// a wrong-sized EPFD, which is skipped. Order matters too, since conditions need the entry's DATA
// first and function data needs its EPFT first.
TEST_P(PerkRecordBytes, WrongSizesAndMisplacedSubRecordsFailTheLoad) {
  const bool big = GetParam();
  const std::string head = Head(big);
  // Puts a body into an entry point entry behind a valid head, so that a refusal can come from the
  // body alone.
  auto ep = [&](const std::string& body) { return head + Entry(big, 2, 0, 0, body); };
  // The accepted sizes, for comparison: PRKE 3 bytes, quest DATA 8, ability DATA 4, entry point
  // DATA 3, EPFT 1, and a perk's own DATA 3, 4 or 5. The entry types in use are 0 to 2 and the
  // function data types 1 to 7, so 3 and 8 are the first values past them.
  const struct {
    const char* name;
    std::string in;
  } cases[] = {
      {"PRKE of 2 bytes", head + Layout(big).Chunk("PRKE", B({0, 0})).Get()},
      {"entry type 3", head + Entry(big, 3, 0, 0, "")},
      {"quest DATA of 4 bytes", head + Entry(big, 0, 0, 0, Layout(big).Chunk("DATA", Word(big, 1)).Get())},
      {"ability DATA of 3 bytes", head + Entry(big, 1, 0, 0, Layout(big).Chunk("DATA", B({1, 2, 3})).Get())},
      {"entry point DATA of 4 bytes", ep(Layout(big).Chunk("DATA", Word(big, 1)).Get())},
      {"a CTDA before the entry's DATA", ep(Layout(big).Chunk("CTDA", GetIsIDItem(big, 1)).Get())},
      {"EPFT of 2 bytes", ep(Layout(big).Chunk("DATA", B({0, 1, 1})).Chunk("EPFT", B({1, 0})).Get())},
      {"EPFT type 8", ep(Layout(big).Chunk("DATA", B({0, 1, 1})).Chunk("EPFT", B({8})).Get())},
      {"EPFD without function data", ep(Layout(big).Chunk("DATA", B({0, 1, 1})).Chunk("EPFD", Word(big, 0)).Get())},
      {"perk DATA of 2 bytes", Layout(big).Chunk("DATA", B({1, 2})).Get()},
      {"perk DATA of 6 bytes", Layout(big).Chunk("DATA", B({1, 2, 3, 4, 5, 6})).Get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    VLTPerk perk;
    EXPECT_FALSE(world_record_test::LoadOneRecord("PERK", c.in, perk, big));
  }
  // This case stands apart from the table because it also checks the message. A new capture counts
  // the reports of this load alone.
  ReportCapture capture;
  VLTPerk perk;
  EXPECT_FALSE(world_record_test::LoadOneRecord(
      "PERK", ep(Layout(big).Chunk("DATA", B({14, 9, 2})).Chunk("EPF3", Word(big, 0)).Get()), perk, big));
  EXPECT_EQ(capture.Count("Function data chunk is loading without function data existing on perk entry",
                          int(WarningCategory::MasterFile)),
            1);
}

// Records of form version 34 hold an EPF3 of two bytes, the flags without a fragment ID. Loading
// hands out IDs in reading order, and saving writes the four-byte form with flags and ID.
TEST_P(PerkRecordBytes, OldActivateChoicesGetTheNextFragmentIDsAndSaveAFourByteEPF3) {
  const bool big = GetParam();
  // The old layout: EPF3 with the flags only. Rank and priority are 0 for every choice, so the
  // sort gives no order between two of them.
  auto choice = [&](uint16_t flags) {
    return Entry(big, 2, 0, 0, Layout(big).Chunk("DATA", B({14, 9, 2})).Chunk("EPFT", B({4}))
                                   .Chunk("EPF3", Layout(big).U16(flags).Get()).Get());
  };
  // The same entry as it must be saved, with the assigned ID behind the flags.
  auto saved = [&](uint16_t flags, uint16_t id) {
    return Entry(big, 2, 0, 0, Layout(big).Chunk("DATA", B({14, 9, 2})).Chunk("EPFT", B({4}))
                                   .Chunk("EPF3", Layout(big).U16(flags).U16(id).Get()).Get());
  };
  VLTPerk perk;
  ASSERT_TRUE(LoadPerkRecord(Head(big) + choice(1) + choice(2), perk, big, 34));
  ASSERT_EQ(perk.GetEntries().size(), 2u);
  EXPECT_NE(perk.GetEntries()[0]->GetFragmentID(), perk.GetEntries()[1]->GetFragmentID());
  // The two choices took IDs 0 and 1, which leaves 2 as the next one.
  EXPECT_EQ(perk.GetNextFragmentID(), 2);
  const std::string out = world_record_test::SavedSubRecords(perk, big);
  // Both entries tie in rank and priority, so either order is accepted. The pairing is fixed,
  // though: flags 1 were read first and have ID 0, flags 2 have ID 1.
  EXPECT_TRUE(out == Head(big) + saved(1, 0) + saved(2, 1) || out == Head(big) + saved(2, 1) + saved(1, 0))
      << FirstDifference(out, Head(big) + saved(1, 0) + saved(2, 1));
  // A newer record's EPF3 of 2 bytes is not read.
  VLTPerk newer;
  // The same bytes under version 35 are treated as an EPF3 of the wrong size. The load still
  // succeeds, but no ID is handed out.
  ASSERT_TRUE(LoadPerkRecord(Head(big) + choice(1), newer, big, 35));
  // 0xFFFF marks a choice without a fragment ID, which is why the numbering must skip this value.
  EXPECT_EQ(newer.GetEntries()[0]->GetFragmentID(), 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, PerkRecordBytes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Big" : "Little"; });

TEST(PerkRecord, EveryFieldIsRead) {
  ReportCapture capture;
  VLTPerk perk;
  // Little-endian alone is enough here, as the byte-order tests cover both. The expected values
  // are those written in FullPerk, where DATA is {1, 20, 3, 0, 1}.
  ASSERT_TRUE(world_record_test::LoadOneRecord("PERK", FullPerk(false), perk, false));
  EXPECT_EQ(perk.GetTrait(), 1);
  EXPECT_EQ(perk.GetLevel(), 20);
  EXPECT_EQ(perk.GetRankCount(), 3);
  EXPECT_EQ(perk.GetPlayable(), 0);
  EXPECT_EQ(perk.GetHidden(), 1);
  EXPECT_EQ(perk.GetStoredNextPerkID(), 0x902u);
  ASSERT_EQ(perk.GetEntries().size(), 13u);
  const auto* quest = dynamic_cast<const VLTQuestPerkEntry*>(perk.GetEntries()[0]);
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->GetStoredQuestID(), 0x903u);
  // The quest entry's DATA is the quest ID, the stage byte 10 and three reserved bytes 1, 2, 3.
  // Loading keeps the reserved bytes, so that the record can be saved back unchanged.
  EXPECT_EQ(quest->GetStage(), 10);
  EXPECT_EQ(quest->GetReserved()[2], 3);
  // Clones carry zeros in the reserved bytes.
  std::unique_ptr<VLTPerkEntry> clone(quest->Clone());
  EXPECT_EQ(static_cast<VLTQuestPerkEntry*>(clone.get())->GetReserved()[0], 0);
  // The comparison leaves the reserved bytes out; otherwise the clone, with its zeros, would count
  // as different from its source.
  EXPECT_FALSE(clone->IsDifferent(quest));
  const auto* tabs = dynamic_cast<const VLTEntryPointPerkEntry*>(perk.GetEntries()[2]);
  ASSERT_NE(tabs, nullptr);
  // The tab count comes from the entry's DATA, not from the PRKC sub-records present. Tabs 0 and 1
  // therefore exist although the record has conditions for tab 2 alone.
  ASSERT_EQ(tabs->GetTabCount(), 3);
  EXPECT_TRUE(tabs->GetConditions(0)->IsEmpty());
  EXPECT_EQ(tabs->GetConditions(2)->GetCount(), 1u);
  const auto* choice =
      dynamic_cast<const VLTEntryPointFunctionDataActivateChoice*>(perk.GetEntries()[5]->GetFunctionData());
  ASSERT_NE(choice, nullptr);
  EXPECT_STREQ(choice->GetLabel().GetText(), "Pick");
  EXPECT_EQ(choice->GetFlags(), 3);
  EXPECT_EQ(choice->GetFragmentID(), 7);
  // Loading registers the IDs of all activate choices with the perk: 7 from the choice at position
  // 5 and 8 from the unlabelled one at position 9.
  EXPECT_TRUE(perk.IsFragmentIDUsed(7));
  EXPECT_TRUE(perk.IsFragmentIDUsed(8));
  // The function data points back to the perk that owns its fragment ID, so a load has to set this
  // pointer.
  EXPECT_EQ(choice->GetPerk(), &perk);
}

TEST(PerkRecord, ConditionsOfATabPastTheEntrysTabsAreDroppedWithAWarning) {
  ReportCapture capture;
  VLTPerk past;
  // With 2 tabs the valid numbers are 0 and 1, so PRKC 2 is just past the end. Its two conditions
  // have to be read past without ending up in another tab, and the following PRKC 1 must work
  // normally again.
  const std::string body = Layout(false).Chunk("DATA", B({0, 1, 2})).Chunk("PRKC", B({2}))
                               .Chunk("CTDA", GetIsIDItem(false, 1)).Chunk("CTDA", GetIsIDItem(false, 2))
                               .Chunk("PRKC", B({1})).Chunk("CTDA", GetIsIDItem(false, 3)).Get();
  ASSERT_TRUE(world_record_test::LoadOneRecord("PERK", Head(false) + Entry(false, 2, 0, 0, body), past, false));
  // One warning covers both dropped conditions, and the load itself still succeeds.
  EXPECT_EQ(capture.Count("Perk 'Sneaky' (00000990): conditions for tab 2 of an entry with 2 condition tabs are dropped.",
                          int(WarningCategory::MasterFile)),
            1);
  const auto* entry = dynamic_cast<const VLTEntryPointPerkEntry*>(past.GetEntries()[0]);
  EXPECT_TRUE(entry->GetConditions(0)->IsEmpty());
  EXPECT_EQ(entry->GetConditions(1)->GetCount(), 1u);
}

TEST(PerkRecord, FragmentIDsAreRegisteredAndTheNextOneSkipsUsedIDs) {
  ReportCapture capture;
  VLTPerk perk;
  perk.SetEditorID("Sneaky");
  // Makes an activate choice with a given fragment ID. Building the function data does not claim
  // the ID; that happens when AddEntry puts the entry into the perk.
  auto choice = [&](uint16_t id) {
    auto* entry = static_cast<VLTEntryPointPerkEntry*>(VLTPerkEntry::Create(VLTPerkEntry::kEntryPoint, &perk));
    entry->SetFunctionData(VLTEntryPointFunctionData::Create(VLTEntryPointFunctionData::kActivateChoice, &perk, id));
    return entry;
  };
  // The next ID is the first free one going up, not the highest plus one: with 0, 1 and 3 in use
  // it is 2.
  for (uint16_t id : {0, 1, 3}) ASSERT_TRUE(perk.AddEntry(choice(id)));
  EXPECT_EQ(perk.GetNextFragmentID(), 2);
  // A second choice with ID 1 is still added and draws a warning, so there are 4 entries but 3
  // distinct IDs. Adding the same pointer again, or null, is refused; the warning count of 1 shows
  // that the refused call did not report the ID again.
  VLTPerkEntry* twice = choice(1);
  EXPECT_TRUE(perk.AddEntry(twice));
  EXPECT_FALSE(perk.AddEntry(twice));
  EXPECT_FALSE(perk.AddEntry(nullptr));
  EXPECT_EQ(capture.Count("Perk entry ID 1 on perk Sneaky (00000000) is already in use.", int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(perk.GetEntries().size(), 4u);
  EXPECT_EQ(perk.GetUsedFragmentIDCount(), 3u);
  // Taking 2 makes the numbering look at 3, find it in use and stop at 4.
  ASSERT_TRUE(perk.AddEntry(choice(2)));
  EXPECT_EQ(perk.GetNextFragmentID(), 4);
  // Removing an entry frees its ID but leaves the next ID alone.
  perk.RemoveEntry(perk.GetEntries().back());
  EXPECT_EQ(perk.GetNextFragmentID(), 4);
  // After 0xFFFE comes 0, never 0xFFFF.
  VLTPerk wrap;
  // The counter is set directly, as reaching the top of the 16-bit range through AddEntry would
  // take tens of thousands of entries.
  wrap.SetNextFragmentID(0xFFFE);
  wrap.UseFragmentID(0xFFFE);
  EXPECT_EQ(wrap.GetNextFragmentID(), 0);
  wrap.UseFragmentID(0);
  EXPECT_EQ(wrap.GetNextFragmentID(), 1);
}

TEST(PerkRecord, CopiesCompareEqualAndTextsFollowTheTables) {
  VLTPerk source;
  ASSERT_TRUE(world_record_test::LoadOneRecord("PERK", FullPerk(false), source, false));
  VLTPerk copy;
  copy.SetFlags(copy.GetFlags() | QRNForm::kFlagTemporary);
  // A new perk differs from the loaded one, which shows that the comparison after CopyForm does
  // not pass by default.
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  copy.CopyForm(&source);
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  EXPECT_EQ(copy.GetNextFragmentID(), source.GetNextFragmentID());
  ASSERT_EQ(copy.GetEntries().size(), source.GetEntries().size());
  // A copy keeps its choices' fragment IDs instead of drawing new ones, and the next ID is copied
  // along with them.
  EXPECT_EQ(copy.GetEntries()[5]->GetFragmentID(), 7);
  // Plain texts differing in case only are not different; localized texts are.
  auto* plain = dynamic_cast<VLTEntryPointFunctionDataBooleanGraphVariable*>(copy.GetEntries()[7]->GetFunctionData());
  ASSERT_NE(plain, nullptr);
  plain->SetText("BSNEAK");
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  auto* text = dynamic_cast<VLTEntryPointFunctionDataText*>(copy.GetEntries()[8]->GetFunctionData());
  ASSERT_NE(text, nullptr);
  // The perks still compared equal just before, so this change of case alone must make the
  // difference.
  text->GetText().SetText("steal");
  EXPECT_TRUE(copy.IsDifferentForm(&source));

  char buffer[260];
  // Clears the buffer first, so a column that writes nothing reads as an empty string instead of
  // the previous call's text.
  auto column = [&](size_t entry, uint32_t id) {
    buffer[0] = '\0';
    source.GetEntries()[entry]->GetColumnText(id, buffer, sizeof(buffer));
    return std::string(buffer);
  };
  // The rank is stored from 0 and shown from 1. Column 4 depends on the entry type: the stage for
  // a quest, the function's name for an entry point.
  EXPECT_EQ(column(0, 0), "1");
  EXPECT_EQ(column(0, 1), "9");
  EXPECT_EQ(column(0, 2), "任务");
  EXPECT_EQ(column(0, 4), "10");
  EXPECT_EQ(column(1, 2), "Ability");
  EXPECT_EQ(column(2, 2), "切入点");
  EXPECT_EQ(column(2, 3), "Calculate Weapon Damage");
  EXPECT_EQ(column(2, 4), "Set Value");
  EXPECT_EQ(column(2, 5), "1.50");
  // The first of the two floats is an actor value number, and -1 is shown as "None". The second is
  // a plain number with two decimals.
  EXPECT_EQ(column(3, 5), "None");  // actor value -1
  EXPECT_EQ(column(3, 6), "2.00");
  EXPECT_EQ(column(5, 5), "Pick");
  EXPECT_EQ(column(7, 5), "bSneak");
  EXPECT_EQ(column(8, 5), "Steal");
  EXPECT_EQ(column(0, 7), "");
  // A size of 6 leaves room for five characters and the terminator, so the name is cut to "Calcu".
  source.GetEntries()[2]->GetColumnText(3, buffer, 6);
  EXPECT_STREQ(buffer, "Calcu");

  // The summary: "-NONE-", a single entry without comma, pieces that fit.
  VLTPerk empty;
  empty.GetEntrySummary(buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "-NONE-");
  VLTPerk two;
  two.AddEntry(VLTPerkEntry::Create(VLTPerkEntry::kAbility, &two));
  two.GetEntrySummary(buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "Ability");
  auto* ep = static_cast<VLTEntryPointPerkEntry*>(VLTPerkEntry::Create(VLTPerkEntry::kEntryPoint, &two));
  ep->SetEntryPoint(14);
  // Rank 1 places the entry point behind the ability, which fixes the order of the pieces in the
  // summary.
  ep->SetRank(1);
  two.AddEntry(ep);
  two.GetEntrySummary(buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "Ability, 切入点 - Activate");
  // Twelve bytes cannot hold the second piece, so the summary ends after "Ability". Unlike column
  // text, a piece is left out whole, together with its comma, rather than cut.
  two.GetEntrySummary(buffer, 12);
  EXPECT_STREQ(buffer, "Ability");
  // A number past the table gives an empty string, not null, so callers can print the result
  // directly. The trailing blank in the lockpick name below belongs to the stored text.
  EXPECT_STREQ(entry_point_functions::GetFunctionName(16), "");
  EXPECT_STREQ(perk_entry_points::GetEntryPointName(65), "Make lockpicks unbreakable ");
  EXPECT_STREQ(perk_entry_points::GetEntryPointName(91), "");
}

TEST(PerkLoad, ReferencesResolveAfterTheLoadAndMissingOnesAreReported) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // The form IDs 0x9F0 to 0x9F4 have no record in the file, so each reference stays open until the
  // forms are resolved and then fails. The perk covers the next perk, a quest, an ability, a
  // leveled list and a spell.
  const std::string perk =
      Layout(false).Chunk("EDID", Z("Sneaky")).Chunk("DATA", B({0, 0, 1, 1, 0})).Chunk("NNAM", Word(false, 0x9F0)).Get() +
      Entry(false, 0, 0, 0, Layout(false).Chunk("DATA", Layout(false).U32(0x9F1).Raw(std::string(4, '\0')).Get()).Get()) +
      Entry(false, 1, 0, 0, Layout(false).Chunk("DATA", Word(false, 0x9F2)).Get()) +
      Entry(false, 2, 0, 0, Layout(false).Chunk("DATA", B({9, 8, 2})).Chunk("EPFT", B({3}))
                                .Chunk("EPFD", Word(false, 0x9F3)).Get()) +
      Entry(false, 2, 0, 0, Layout(false).Chunk("DATA", B({51, 10, 3})).Chunk("EPFT", B({5}))
                                .Chunk("EPFD", Word(false, 0x9F4)).Get());
  // A perk without EDID, which makes the message name its owner by form ID instead of editor ID.
  const std::string anonymous = Layout(false).Chunk("DATA", B({0, 0, 1, 1, 0})).Get() +
                                Entry(false, 1, 0, 0, Layout(false).Chunk("DATA", Word(false, 0x9F5)).Get());
  data.WriteFile("Perks.qdp", b.File(b.Group(0, CodeOf("PERK"), b.Record("PERK", 0x8A0, perk) + b.Record("PERK", 0x8A1, anonymous))));
  data.Select({}, "Perks.qdp");
  // Missing references are warnings, not errors: the load succeeds and the perk can be looked up
  // afterwards.
  ASSERT_TRUE(data->LoadFiles(false));
  auto* loaded = dynamic_cast<VLTPerk*>(QRNForm::LookupByID(0x8A0));
  ASSERT_NE(loaded, nullptr);
  const struct {
    const char* text;
  } warnings[] = {
      {"Could not find next perk (000009F0) in init for 'Sneaky' (000008A0)."},
      {"Unable to find quest (000009F1) on owner object \"Sneaky\"."},
      {"Unable to find ability (000009F2) on owner object \"Sneaky\"."},
      {"Unable to find leveled list (000009F3) on owner object \"Sneaky\"."},
      {"Could not find spell (000009F4) for entry point!"},
      {"Unable to find ability (000009F5) on owner object (000008A1)."},
  };
  for (const auto& w : warnings) EXPECT_EQ(capture.Count(w.text, int(WarningCategory::MasterFile)), 1) << w.text;
  EXPECT_EQ(loaded->GetNextPerk(), nullptr);
  // Saved without NNAM, without the ability's DATA and without the data's EPFD afterwards.
  const std::string saved = world_record_test::SavedSubRecords(*loaded);
  EXPECT_EQ(saved.find("NNAM"), std::string::npos);
  EXPECT_EQ(saved.find("EPFD"), std::string::npos);
}

TEST(PerkConditionFilters, EachTabIsTestedOnItsFilterForm) {
  ReportCapture capture;
  DataHandlerScope handler{0x900};
  QRNObjectSTAT rock;
  rock.SetFormID(0x8B0, false);
  QRNObjectSTAT tree;
  tree.SetFormID(0x8B1, false);
  VLTPerk perk;
  auto* entry = static_cast<VLTEntryPointPerkEntry*>(VLTPerkEntry::Create(VLTPerkEntry::kEntryPoint, &perk));
  // The entry is not added to the perk, so the test has to delete it itself.
  std::unique_ptr<VLTPerkEntry> owned(entry);
  entry->SetEntryPoint(3);
  entry->ResetConditionTabs(2);
  QRNConditionItem item;  // GetIsID == 1
  item.m_parameters.SetForm(0, &rock);
  entry->GetConditions(1)->AppendItem(item);
  // One filter form for each tab. Tab 0 has no conditions, so its null form does no harm; tab 1
  // asks whether its form is the rock.
  QRNForm* filters[2] = {nullptr, &rock};
  EXPECT_TRUE(entry->CheckConditionFilters(2, filters));
  filters[1] = &tree;
  EXPECT_FALSE(entry->CheckConditionFilters(2, filters));
  filters[1] = nullptr;  // a tab with conditions and no form fails
  EXPECT_FALSE(entry->CheckConditionFilters(2, filters));
  // The number of filters has to match the number of tabs, here 1 against 2. The call fails with a
  // warning whose "2 conditions" counts tabs, as the entry holds a single condition.
  EXPECT_FALSE(entry->CheckConditionFilters(1, filters));
  EXPECT_EQ(capture.Count("VLTEntryPointPerkEntry::CheckConditionFilters() for entry point 'Calculate Mine Explode "
                          "Chance' was called with 1 filter forms, but there are 2 conditions",
                          int(WarningCategory::Forms)),
            1);
  // Threads share the temporary reference one at a time.
  std::atomic<int> failures{0};
  // The threads ask for opposite answers: the rock must pass and the tree must fail. If one
  // thread's form got into the other's check, at least one answer would flip and be counted.
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        QRNForm* mine[2] = {nullptr, t == 0 ? static_cast<QRNForm*>(&rock) : &tree};
        if (entry->CheckConditionFilters(2, mine) != (t == 0)) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Read after both joins, so the count is final. The threads count instead of asserting, which
  // leaves one result to check here.
  EXPECT_EQ(failures.load(), 0);
}

// A check-in of a perk needs the forms its own conditions and its entry
// points' conditions name; the report names each one missing.
TEST(PerkCheckIn, TheOwnAndTheEntryPointConditionsMustHaveTheirFormsCheckedIn) {
  QRNObjectSTAT statue;
  statue.SetFormID(0x901, false);
  statue.SetEditorID("Statue");
  QRNObjectSTAT bench;
  bench.SetFormID(0x902, false);
  bench.SetEditorID("Bench");
  VLTPerk perk;
  perk.SetFormID(0x900, false);
  perk.SetEditorID("Sculptor");
  // Builds a GetIsID condition naming the given form. The item holds a pointer, so the statue and
  // the bench are declared before the perk and outlive it.
  auto item = [](QRNForm* form) {
    QRNConditionItem condition;
    condition.SetFunction(72);  // GetIsID
    condition.m_parameters.SetForm(0, form);
    return condition;
  };
  perk.GetConditions().AppendItem(item(&statue));
  auto* entry = static_cast<VLTEntryPointPerkEntry*>(VLTPerkEntry::Create(VLTPerkEntry::kEntryPoint, &perk));
  entry->SetEntryPoint(14);
  entry->ResetConditionTabs(1);
  entry->GetConditions(0)->AppendItem(item(&bench));
  ASSERT_TRUE(perk.AddEntry(entry));
  // The statue is named by the perk's own conditions and the bench by a tab of the entry point.
  // Leaving out one form at a time shows that both places are searched.
  const struct {
    const char* name;
    std::vector<QRNForm*> listed;
    const char* missing;  // in the report; null: the check passes
  } cases[] = {
      {"both listed", {&statue, &bench}, nullptr},
      {"the perk's own condition", {&bench}, "Condition function param (00000901) 'Statue', "},
      {"an entry point's condition", {&statue}, "Condition function param (00000902) 'Bench', "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QRNFormList list;
    for (QRNForm* form : c.listed) list.Add(form);
    // The check and the report have to agree: the check passes exactly in the case where no
    // missing form is expected in the report.
    EXPECT_EQ(perk.CheckFormReferences(&list), c.missing == nullptr);
    QXString report;
    perk.ReportFormReferences(&list, report);
    const std::string text = report.c_str();
    if (c.missing != nullptr) {
      EXPECT_NE(text.find(c.missing), std::string::npos) << text;
    }
    // The first parameter message has to be the expected one, so a listed form reported ahead of
    // it fails the test. With both forms listed there must be no such message.
    EXPECT_EQ(text.find("Condition function param"), c.missing == nullptr ? std::string::npos : text.find(c.missing)) << text;
  }
}
