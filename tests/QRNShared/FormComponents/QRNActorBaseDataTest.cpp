/*
 * Checks an actor's base data from raw bytes up to dialog controls: saving and loading chunks in
 * both byte orders, resolving references, walking template chains, exporting and editing. Loading
 * takes two steps: LoadChunk reads the bytes, form IDs included, and InitItem then looks up the
 * forms and drops what does not fit, so tests of loaded references call both in that order. The
 * fixture registers forms under fixed IDs and captures reports, which tests count by their text.
 * Byte order, the record buffer, the faction clipboard and game settings are shared state, so they
 * are put back after use.
 */
#include "QRNShared/FormComponents/QRNActorBaseData.h"

#include "FormComponentTestSupport.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/Character/FactionMembershipClipboard.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXCore/QXString.h"

#include <vector>

namespace {

// An NPC form with base data.
class TestNPC : public QRNPlaceholderForm, public QRNActorBaseData {
 public:
  TestNPC() : QRNPlaceholderForm(kFormTypeNPC_) {}
  // Gives tests the component side alone, apart from the members that come with
  // QRNPlaceholderForm.
  QRNActorBaseData& Data() { return *this; }
};

class QRNActorBaseDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    m_npc.SetFormID(0x990, false);
    m_npc.SetEditorID("Guard");
    m_factionA.SetFormID(0x960, false);
    m_factionA.SetEditorID("alpha");
    m_factionB.SetFormID(0x961, false);
    m_factionB.SetEditorID("Beta");
    m_voice.SetFormID(0x962, false);
    m_deathItem.SetFormID(0x963, false);
    m_leveled.SetFormID(0x964, false);
  }
  // The byte order switch and the record buffer outlive the fixture. Resetting them here keeps a
  // test that stops early from changing the bytes the next one saves.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  // Wraps the chunks in an NPC_ record and passes them to LoadChunk. InitItem is left to the
  // caller, so references are still unresolved on return.
  void Load(QRNActorBaseData& data, const std::string& chunks, bool swap = false) {
    LoadChunks(m_folder, "NPC_", chunks, [&](QRNFile* file) { data.LoadChunk(file); }, swap);
  }

  // Members are destroyed in reverse order, so the forms declared last go first, while the data
  // handler scope, the report capture and the folder still exist.
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  TestNPC m_npc;
  // The types matter as much as the IDs: InitItem turns down a form that it finds under the right
  // ID but with the wrong type.
  QRNPlaceholderForm m_factionA{kFormTypeFACT}, m_factionB{kFormTypeFACT}, m_voice{kFormTypeVTYP},
      m_deathItem{kFormTypeLVLI}, m_leveled{kFormTypeLVLN};
};

// Builds an ACBS chunk with 24 bytes of data: the 32-bit flags, then ten 16-bit fields. Apart from
// the three arguments, the values match what the save test sets (0xFFFE is a Thaumis offset of -2)
// or leaves at its default, such as the 100 for speed.
std::string ACBS(uint32_t flags, uint16_t level, uint16_t templateFlags) {
  return Bytes()
      .Chunk("ACBS", Bytes().U32(flags).U16(0xFFFE).U16(3).U16(level).U16(2).U16(9).U16(100).U16(35).U16(templateFlags)
                         .U16(7).U16(0).Get())
      .Get();
}

TEST_F(QRNActorBaseDataTest, SaveWritesByteExactInBothByteOrders) {
  QRNActorBaseData& data = m_npc.Data();
  data.SetFlag(QRNActorBaseData::kUnique, true);
  data.SetThaumisOffset(-2);
  data.SetStaminaOffset(3);
  data.SetLevel(5);
  data.SetCalcMinLevel(2);
  data.SetCalcMaxLevel(9);
  data.SetTemplateFlags(0x0003);
  data.SetHealthOffset(7);
  data.SetFactionRank(&m_factionA, 2);
  data.SetFactionRank(&m_factionB, -1);
  data.SetVoiceType(&m_voice);
  data.SetTemplate(&m_leveled);
  // A rank is one signed byte followed by three zero bytes. In little endian U32(2) gives the same
  // four bytes as U8(2) and padding, but -1 has to be spelled out as FF 00 00 00, since U32 would
  // fill the padding with FF too.
  const std::string expected = ACBS(0x20, 5, 3) + Bytes().Chunk("SNAM", Bytes().U32(0x960).U32(2).Get()).Get() +
                               Bytes().Chunk("SNAM", Bytes().U32(0x961).U8(0xFF).U8(0).U16(0).Get()).Get() +
                               Bytes().Chunk("VTCK", Bytes().U32(0x962).Get()).Get() +
                               Bytes().Chunk("TPLT", Bytes().U32(0x964).Get()).Get();
  EXPECT_EQ(SavedChunks([&] { data.Save(); }), expected);
  // Here rank 2 must be written as a byte plus padding: a swapped U32(2) would put the 2 in the
  // last byte, while a single byte stays in front in both orders.
  const std::string swapped =
      SwappedBytes()
          .Chunk("ACBS", SwappedBytes().U32(0x20).U16(0xFFFE).U16(3).U16(5).U16(2).U16(9).U16(100).U16(35).U16(3)
                             .U16(7).U16(0).Get())
          .Chunk("SNAM", SwappedBytes().U32(0x960).U8(2).U8(0).U16(0).Get())
          .Chunk("SNAM", SwappedBytes().U32(0x961).U8(0xFF).U8(0).U16(0).Get())
          .Chunk("VTCK", SwappedBytes().U32(0x962).Get())
          .Chunk("TPLT", SwappedBytes().U32(0x964).Get())
          .Get();
  EXPECT_EQ(SavedChunks([&] { data.Save(); }, true), swapped);

  for (const bool swap : {false, true}) {
    TestNPC loaded;
    Load(loaded.Data(), swap ? swapped : expected, swap);
    // The owner passed in is m_npc because loaded has no form ID of its own.
    loaded.Data().InitItem(&m_npc);
    // CompareComponent returns true when the two sides differ, so false means that the round trip
    // kept the data.
    EXPECT_FALSE(loaded.Data().CompareComponent(&data)) << swap;
  }
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(QRNActorBaseDataTest, TwoSNAMForOneFactionKeepTheSecondRank) {
  Load(m_npc.Data(), Bytes().Chunk("SNAM", Bytes().U32(0x960).U32(1).Get()).Get() +
                         Bytes().Chunk("SNAM", Bytes().U32(0x960).U32(4).Get()).Get());
  m_npc.Data().InitItem(&m_npc);
  // The second SNAM overwrites the rank of the entry made by the first, so the list does not grow.
  ASSERT_EQ(m_npc.Data().GetFactions().size(), 1u);
  EXPECT_EQ(m_npc.Data().GetFactionRank(&m_factionA, false), 4);
  // -2 stands for "not a member". It differs from -1, which is a real rank that can be stored and
  // saved.
  EXPECT_EQ(m_npc.Data().GetFactionRank(&m_factionB, false), -2);
  // Setting the rank to -2 removes the entry instead of storing the number.
  m_npc.Data().SetFactionRank(&m_factionA, -2);
  EXPECT_TRUE(m_npc.Data().GetFactions().empty());
}

TEST_F(QRNActorBaseDataTest, InitItemDropsMissingReferencesWithWarnings) {
  // Two ways to fail are mixed here: 0x7777 and 0x7778 belong to no form, while 0x962 and 0x960
  // exist with the wrong type. INAM is the one good reference and shows that the failures around
  // it do no harm. The cut TPLT has 2 bytes and leaves the ID from the TPLT before it in place,
  // which is why 0x7778 is still reported as not found.
  Load(m_npc.Data(), Bytes().Chunk("SNAM", Bytes().U32(0x7777).U32(1).Get()).Get() +
                         Bytes().Chunk("SNAM", Bytes().U32(0x962).U32(1).Get()).Get() +  // no faction
                         Bytes().Chunk("VTCK", Bytes().U32(0x960).Get()).Get() +          // no voice type
                         Bytes().Chunk("INAM", Bytes().U32(0x963).Get()).Get() +
                         Bytes().Chunk("TPLT", Bytes().U32(0x7778).Get()).Get() +
                         Bytes().Chunk("TPLT", Bytes().U32(0x7778).Get().substr(0, 2)).Get());  // short: skipped
  m_npc.Data().InitItem(&m_npc);
  EXPECT_TRUE(m_npc.Data().GetFactions().empty());
  EXPECT_EQ(m_npc.Data().GetVoiceType(), nullptr);
  EXPECT_EQ(m_npc.Data().GetDeathItem(), &m_deathItem);
  EXPECT_EQ(m_npc.Data().GetTemplate(), nullptr);
  const char* expected[] = {"Could not find faction (00007777) on ActorBase (00000990) 'Guard'.",
                            "Could not find faction (00000962) on ActorBase (00000990) 'Guard'.",
                            "Could not find voice type (00000960) on NPC (00000990) 'Guard'.",
                            "Unable to find template form (00007778) on ActorBase (00000990) 'Guard'.",
                            "TPLT of form (00000990) has 2 bytes instead of 4 and is skipped."};
  // Exactly one report for each text: a reference that fails must be neither silent nor reported
  // twice.
  for (const char* text : expected) EXPECT_EQ(m_reports.Count(text, int(WarningCategory::MasterFile)), 1) << text;
}

// With kPCLevelMult set, the level field holds a multiplier in thousandths, so 500 means 0.50. The
// allowed range is 100 to 10000. Zero is treated apart: it becomes 1000, not the lower bound,
// whereas 99 becomes 100. Template flag 0x2 together with a template leaves even a zero alone;
// flag 0x1 does not.
TEST_F(QRNActorBaseDataTest, LevelMultiplierIsClampedUnlessTheTemplateSuppliesStats) {
  struct Case {
    uint16_t level;
    uint16_t templateFlags;
    bool withTemplate;
    uint16_t expected;
    const char* warning;
  };
  const Case cases[] = {
      {0, 0, false, 1000, "Level multiplier for ActorBase (00000990) 'Guard' clamped to 1.00."},
      {99, 0, false, 100, "Level multiplier for ActorBase (00000990) 'Guard' clamped to 0.10."},
      {10001, 0, false, 10000, "Level multiplier for ActorBase (00000990) 'Guard' clamped to 10.0."},
      {500, 0, false, 500, nullptr},
      {0, 0x2, true, 0, nullptr},
      {0, 0x1, true, 1000, "clamped to 1.00."},
  };
  for (const Case& c : cases) {
    // Without this, warnings from earlier cases would be counted again, and the cases that expect
    // none would fail.
    m_reports.m_reports.clear();
    m_npc.Data().InitComponent();
    std::string chunks = ACBS(QRNActorBaseData::kPCLevelMult, c.level, c.templateFlags);
    if (c.withTemplate) chunks += Bytes().Chunk("TPLT", Bytes().U32(0x964).Get()).Get();
    Load(m_npc.Data(), chunks);
    m_npc.Data().InitItem(&m_npc);
    EXPECT_EQ(m_npc.Data().GetLevelField(), c.expected) << c.level;
    // When no warning is expected, the search uses the words that the clamping messages share, so
    // a clamp to whatever value would be noticed.
    EXPECT_EQ(m_reports.Count(c.warning != nullptr ? c.warning : "Level multiplier"), c.warning != nullptr ? 1 : 0)
        << c.level;
  }
}

// The player is found by form ID. Level 7 times 1.500 is 10.5, which is cut to 10 and then held
// within the calc bounds: a minimum of 12 gives 12 and a maximum of 9 gives 9. A bound of zero
// means no bound, otherwise {12, 0} could not give 12.
TEST_F(QRNActorBaseDataTest, GetLevelMultipliesThePlayersLevelWithinBounds) {
  TestNPC player;
  player.SetFormID(QRNActorBaseData::kPlayerFormID, false);
  player.Data().SetLevel(7);
  QRNActorBaseData& data = m_npc.Data();
  data.SetFlag(QRNActorBaseData::kPCLevelMult, true);
  data.SetLevel(1500);
  struct Case {
    uint16_t min, max, expected;
  };
  for (const Case c : {Case{12, 0, 12}, Case{0, 9, 9}, Case{0, 0, 10}, Case{0, 20, 10}}) {
    data.SetCalcMinLevel(c.min);
    data.SetCalcMaxLevel(c.max);
    EXPECT_EQ(data.GetLevel(), c.expected) << c.min << " " << c.max;
  }
  data.SetFlag(QRNActorBaseData::kPCLevelMult, false);
  // Without the flag the field is a plain level. The bounds are ignored as well: the maximum is
  // still 20 from the last case, yet 1500 comes back.
  EXPECT_EQ(data.GetLevel(), 1500);
}

// Builds the chain m_npc, middle, top, m_leveled, with template flags 7, 5 and 1 on the three
// NPCs.
TEST_F(QRNActorBaseDataTest, TemplateChainQuestions) {
  TestNPC middle, top;
  middle.SetFormID(0x991, false);
  top.SetFormID(0x992, false);
  m_npc.Data().SetTemplate(&middle);
  m_npc.Data().SetTemplateFlags(0x0007);
  middle.Data().SetTemplate(&top);
  middle.Data().SetTemplateFlags(0x0005);
  top.Data().SetTemplate(&m_leveled);
  top.Data().SetTemplateFlags(0x0001);
  uint16_t flags = 0;
  EXPECT_EQ(QRNActorBaseData::GetNonNPCTemplate(&m_npc, &flags), &m_leveled);
  // 0x0001 is the one bit that 7, 5 and 1 have in common.
  EXPECT_EQ(flags, 0x0001);
  EXPECT_TRUE(m_npc.Data().HasLeveledTemplate());
  // IsTemplateLeveled looks just at the direct template, which is another NPC here, while
  // HasLeveledTemplate follows the chain to its end.
  EXPECT_FALSE(m_npc.Data().IsTemplateLeveled());
  EXPECT_TRUE(top.Data().IsTemplateLeveled());
  // The order of arguments matters: the question is whether the first form occurs in the template
  // chain of the second.
  EXPECT_TRUE(QRNActorBaseData::IsInTemplateChain(&top, &m_npc));
  EXPECT_FALSE(QRNActorBaseData::IsInTemplateChain(&m_npc, &top));
  top.Data().SetTemplate(&m_npc);  // a loop ends the walk
  // The flags pointer may be null when the caller wants the form alone.
  EXPECT_EQ(QRNActorBaseData::GetNonNPCTemplate(&m_npc, nullptr), nullptr);
  EXPECT_FALSE(m_npc.Data().HasLeveledTemplate());
  // The argument is a bit number, not a mask. Bit 3 is not set in 0x0007, so the answer for 3 is
  // false, although 3 as a mask would match. 16, one past the highest bit of the field, is
  // answered with true.
  EXPECT_TRUE(m_npc.Data().UsesTemplateData(16));
  EXPECT_FALSE(m_npc.Data().UsesTemplateData(3));

  // Opens the loop again so that the chain ends at top, whose sex m_npc now takes over.
  top.Data().SetTemplate(nullptr);
  top.Data().SetFlag(QRNActorBaseData::kFemale, true);
  EXPECT_TRUE(m_npc.Data().IsFemale());  // traits from the template chain
  // With no template flags the NPC goes by its own data, where kFemale was never set.
  m_npc.Data().SetTemplateFlags(0);
  EXPECT_TRUE(m_npc.Data().IsMale());
}

TEST_F(QRNActorBaseDataTest, CopyCompareSortAndRemoveReferences) {
  QRNActorBaseData& data = m_npc.Data();
  data.SetFactionRank(&m_factionB, 1);
  data.SetFactionRank(&m_factionA, 3);
  data.SetTemplate(&m_leveled);
  data.SetBleedoutOverride(40);
  TestNPC copy;
  copy.SetFormID(0x993, false);
  copy.Data().CopyComponent(&data);
  EXPECT_FALSE(copy.Data().CompareComponent(&data));
  // One user is counted although m_npc and copy both list the faction.
  EXPECT_EQ(m_factionA.GetUserCount(), 1u);
  // Key 1 puts Beta with rank 1 ahead of alpha with rank 3. Key 2 goes by editor ID, and a
  // negative key reverses the order.
  copy.Data().SortFactions(1);
  EXPECT_FALSE(copy.Data().CompareComponent(&data));  // ranks are compared by faction
  EXPECT_EQ(copy.Data().GetFactions()[0].m_faction, &m_factionB);
  copy.Data().SortFactions(-2);
  EXPECT_EQ(copy.Data().GetFactions()[0].m_faction, &m_factionB);  // "Beta" after "alpha" ignoring case
  copy.Data().SortFactions(2);
  EXPECT_EQ(copy.Data().GetFactions()[0].m_faction, &m_factionA);
  copy.Data().SetFactionRank(&m_factionA, 0);
  EXPECT_TRUE(copy.Data().CompareComponent(&data));
  // Removing a referenced form drops a faction's whole entry but merely clears the template
  // pointer.
  data.RemoveComponentReferences(&m_factionA);
  data.RemoveComponentReferences(&m_leveled);
  EXPECT_EQ(data.GetFactions().size(), 1u);
  EXPECT_EQ(data.GetTemplate(), nullptr);
}

TEST_F(QRNActorBaseDataTest, OlderACBSIsLeftToTheNPCLoad) {
  // The length 30 is the 6-byte chunk header plus the 24 data bytes of ACBS. The record is built
  // by hand because the test needs its own header values.
  const std::string record = Bytes().Sig("NPC_").U32(30).U32(0).U32(0x990).U32(0).U16(28).U16(0).Raw(ACBS(1, 9, 0)).Get();
  m_folder.Write("Data/Old.qdp", record);
  QRNFile file("Old.qdp");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  // False tells the caller that the chunk was not taken. The level stays at its default of 1
  // instead of the 9 in the file.
  EXPECT_FALSE(m_npc.Data().LoadChunk(&file));
  EXPECT_EQ(m_npc.Data().GetLevelField(), 1);
  file.CloseQRN();
}

TEST_F(QRNActorBaseDataTest, ExportColumns) {
  QXString line;
  QRNActorBaseData::WriteExportColumn(line, nullptr, true);
  EXPECT_STREQ(line.c_str(), "Factions\tBarter Gold\tLevel\tThaumis\tStamina\tSpeedMult\t");
  line = "";
  QRNActorBaseData::WriteExportColumn(line, nullptr, false);
  // A row without data still gets its six tabs, so the columns that follow stay aligned.
  EXPECT_STREQ(line.c_str(), "\t\t\t\t\t\t");
  line = "";
  QRNActorBaseData::WriteExportColumn(line, &m_npc.Data(), false);
  EXPECT_STREQ(line.c_str(), "-NONE-\t1\t0\t0\t0\t100\t");
  m_npc.Data().SetFactionRank(&m_factionA, 2);
  m_npc.Data().SetFactionRank(&m_factionB, -1);
  line = "";
  QRNActorBaseData::WriteExportColumn(line, &m_npc.Data(), false);
  EXPECT_STREQ(line.c_str(), "alpha - 2, Beta - -1\t1\t0\t0\t0\t100\t");
  std::vector<std::unique_ptr<QRNPlaceholderForm>> many;
  // Nine more make eleven factions, too many for the column. The list is cut after a whole entry
  // and ends in ", ...", and the other columns still follow.
  for (uint32_t i = 0; i < 9; ++i) {
    many.push_back(std::make_unique<QRNPlaceholderForm>(kFormTypeFACT));
    many.back()->SetFormID(0xA00 + i, false);
    m_npc.Data().SetFactionRank(many.back().get(), 0);
  }
  line = "";
  QRNActorBaseData::WriteExportColumn(line, &m_npc.Data(), false);
  EXPECT_NE(std::string(line.c_str()).find(" - 0, ...\t1\t"), std::string::npos) << line.c_str();
}

// For a child window the menu argument of CreateWindowEx carries the control ID, which is how
// GetDlgItem finds it later.
HWND AddControl(HWND dialog, const char* className, int id) {
  return CreateWindowExA(0, className, "", WS_CHILD, 0, 0, 50, 20, dialog, reinterpret_cast<HMENU>(intptr_t(id)),
                         nullptr, nullptr);
}

HWND AddCheckBox(HWND dialog, int id) {
  // The check box style is needed because a plain push button does not keep a check state.
  return CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 20, dialog,
                         reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
}

TEST_F(QRNActorBaseDataTest, DialogValidatesFillsAndReadsBack) {
  // A hidden static window can play the dialog, since the dialog item functions work on a parent
  // window with child controls.
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  const int edits[] = {1063, 5305, 5304, 1013, 1066};
  const char* names[] = {"IDC_LEVEL", "IDC_THAUMIS", "IDC_STAMINA", "IDC_SPEED", "IDC_BASE_DISPOSITION"};
  // Adds the required controls one by one. A count of one per name also proves that validation
  // stops at the first missing control: if it went on, the later names would already have been
  // reported in earlier rounds.
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(m_npc.Data().ValidateComponentDialog(dialog));
    EXPECT_EQ(m_reports.Count(std::string("Dialog box missing ") + names[i] + " control in QRNActorBase form component.",
                              int(WarningCategory::Editor)),
              1);
    ASSERT_NE(AddControl(dialog, "EDIT", edits[i]), nullptr);
  }
  EXPECT_TRUE(m_npc.Data().ValidateComponentDialog(dialog));
  // These controls are optional, as validation has already passed without them.
  for (int id : {1064, 1065, 1024, 5461, 3211}) AddControl(dialog, id == 3211 ? "STATIC" : "EDIT", id);
  for (int id : {1180, 1182, 1181, 1684, 1685, 1690, 1691}) AddCheckBox(dialog, id);

  QRNActorBaseData& data = m_npc.Data();
  data.SetFlag(QRNActorBaseData::kPCLevelMult, true);
  // Shown as 1.50, because the dialog displays thousandths as a decimal number while the
  // multiplier flag is set.
  data.SetLevel(1500);
  data.SetThaumisOffset(-12);
  data.LoadDialog(dialog);
  char text[64] = {};
  GetDlgItemTextA(dialog, 1063, text, sizeof text);
  EXPECT_STREQ(text, "1.50");
  GetDlgItemTextA(dialog, 5305, text, sizeof text);
  EXPECT_STREQ(text, "-12");
  GetDlgItemTextA(dialog, 3211, text, sizeof text);
  EXPECT_STREQ(text, "等级倍数");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1064)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 5461)));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1684), UINT(BST_CHECKED));

  // Both exclusive boxes checked: protected wins.
  CheckDlgButton(dialog, 1180, BST_CHECKED);
  CheckDlgButton(dialog, 1182, BST_CHECKED);
  // Box 1691 stands for template flag 0x2.
  CheckDlgButton(dialog, 1691, BST_CHECKED);
  data.GetComponentDialog(dialog);
  EXPECT_EQ(data.GetFlags() & (QRNActorBaseData::kEssential | QRNActorBaseData::kProtected), QRNActorBaseData::kProtected);
  EXPECT_EQ(data.GetTemplateFlags(), 0x2);

  // 12.5 would be 12500 in the field and is held at 10000.
  SetDlgItemTextA(dialog, 1063, "12.5");  // above 10.0
  SetDlgItemTextA(dialog, 1064, "30");
  SetDlgItemTextA(dialog, 1065, "20");
  // The offset is a signed 16-bit value. 99999 stops at 32767 instead of wrapping round to -31073.
  SetDlgItemTextA(dialog, 5304, "99999");
  data.ReadStatControls(dialog);
  EXPECT_EQ(data.GetLevelField(), 10000);
  EXPECT_EQ(data.GetCalcMaxLevel(), 30);  // raised to calc min
  EXPECT_EQ(data.GetStaminaOffset(), 32767);
  DestroyWindow(dialog);
}

TEST_F(QRNActorBaseDataTest, TheFactionMenuCopiesAndPastesTheFactionClipboard) {
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(AddControl(dialog, WC_LISTVIEWA, 1088), nullptr);
  ASSERT_NE(AttachComponentPopupMenu(dialog, 3136), nullptr);
  m_npc.Data().SetFactionRank(&m_factionA, 2);
  m_npc.Data().SetFactionRank(&m_factionB, -1);
  INT_PTR result = 0;
  // Tells the menu which list it acts on. The test does this before both commands.
  SetComponentPopupMenuControl(dialog, 3136, 1088);
  EXPECT_TRUE(m_npc.Data().HandleComponentDialogMessage(dialog, WM_COMMAND, 40915, 0, &result));
  ASSERT_EQ(FactionMembershipClipboard::GetEntries().size(), 2u);

  TestNPC other;
  other.SetFormID(0x991, false);
  other.Data().SetFactionRank(&m_factionB, 4);
  SetComponentPopupMenuControl(dialog, 3136, 1088);
  // Pasting merges: alpha is added with rank 2, and the rank of Beta goes from 4 to the copied -1.
  // The list view is filled again, so it shows both.
  EXPECT_TRUE(other.Data().HandleComponentDialogMessage(dialog, WM_COMMAND, 40917, 0, &result));
  EXPECT_EQ(other.Data().GetFactionRank(&m_factionA, false), 2);
  EXPECT_EQ(other.Data().GetFactionRank(&m_factionB, false), -1);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 1088), LVM_GETITEMCOUNT, 0, 0), 2);
  // The clipboard is shared by all forms and would otherwise keep its entries after this test.
  FactionMembershipClipboard::Clear();
  QRNDialog::DestroyExtraList(dialog);  // the popup menu's record
  DestroyWindow(dialog);
}

TEST_F(QRNActorBaseDataTest, LeveledTemplateClearsUniqueWhenTheDialogOpens) {
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  AddCheckBox(dialog, 1181);
  m_npc.Data().SetFlag(QRNActorBaseData::kUnique, true);
  m_npc.Data().SetTemplate(&m_leveled);
  // Opening the dialog changes the data itself, not just the controls: the unique flag is gone
  // before the user does anything. Box 1181 is the one control present, so LoadDialog must also
  // cope with the others missing.
  m_npc.Data().LoadDialog(dialog);
  EXPECT_EQ(m_npc.Data().GetFlags() & QRNActorBaseData::kUnique, 0u);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1181)));
  DestroyWindow(dialog);
}

}  // namespace

TEST(QRNActorBaseDataDefaults, BaseDispositionStartsAtTheLowByteOfItsGameSetting) {
  Setting* setting = GameSettingCollection::GetSingleton()->Find("iBaseDisposition");
  ASSERT_NE(setting, nullptr);
  {
    QRNActorBaseData data;
    data.InitComponent();
    EXPECT_EQ(data.GetBaseDisposition(), 35);  // the registered default
  }
  // Settings are shared, so the old value is put back right after InitComponent has read it,
  // before the check. 0x12C is 300, and its low byte 0x2C is 44.
  const int32_t saved = setting->GetInt();
  setting->SetInt(0x12C);
  QRNActorBaseData data;
  data.InitComponent();
  setting->SetInt(saved);
  EXPECT_EQ(data.GetBaseDisposition(), 0x2C);
}
