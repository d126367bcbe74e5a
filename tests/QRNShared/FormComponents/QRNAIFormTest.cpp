/*
 * Tests the AI data of a form: the fixed AIDT block, the ordered package list and the dialog
 * controls that edit the values. A package is saved as one PKID chunk, and list order is chunk
 * order. LoadChunk keeps what it read until InitItem looks the packages up, drops those that are
 * missing, of another form type or owned by a quest, and reports the drop. The tests therefore
 * load, then call InitItem, and only then read the list. Values that are too large are limited or
 * refused on the way in, by SetAggroRadius, SetData and ReadControls.
 */
#include "QRNShared/FormComponents/QRNAIForm.h"

#include "FormComponentTestSupport.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "Platform/Win32/Win32.h"

namespace {

// AI() gives the component alone, so names that the form base may share, such as InitItem, are
// looked up in QRNAIForm.
class TestAINPC : public QRNPlaceholderForm, public QRNAIForm {
 public:
  TestAINPC() : QRNPlaceholderForm(kFormTypeNPC_) {}
  QRNAIForm& AI() { return *this; }
};

class QRNAIFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    m_npc.SetFormID(0x990, false);
    m_npc.SetEditorID("Guard");
    m_patrol.SetFormID(0x970, false);
    m_sleep.SetFormID(0x971, false);
    m_notPackage.SetFormID(0x972, false);
  }
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  TestAINPC m_npc;
  QRNPlaceholderForm m_patrol{kFormTypePACK}, m_sleep{kFormTypePACK}, m_notPackage{kFormTypeMISC};
};

TEST_F(QRNAIFormTest, DefaultsAndByteExactSaveInBothOrders) {
  QRNAIForm& ai = m_npc.AI();
  ai.InitComponent();
  // An untouched component still writes its block of 20 bytes: eight single bytes, then three
  // radii of four bytes each. The second byte starts at 4 and the fourth at 3, and an empty list
  // gives no PKID.
  EXPECT_EQ(SavedChunks([&] { ai.Save(); }),
            Bytes().Chunk("AIDT", Bytes().U8(0).U8(4).U8(0).U8(3).U8(0).U8(0).U8(0).U8(0).U32(0).U32(0).U32(0).Get()).Get());
  ai.SetAggression(2);
  ai.SetEnergy(50);
  ai.SetMood(7);
  ai.SetAssistance(1);
  ai.SetAggroRadiusBehavior(true);
  ai.SetAggroRadius(0, 100);
  // The field is four bytes wide, but a radius is held to 65535, so 70000 is saved as 65535.
  ai.SetAggroRadius(1, 70000);
  ai.SetAggroRadius(2, 300);
  ai.AddPackage(&m_patrol);
  ai.AddPackage(&m_sleep);
  const std::string little =
      Bytes().Chunk("AIDT", Bytes().U8(2).U8(4).U8(50).U8(3).U8(7).U8(1).U8(1).U8(0).U32(100).U32(65535).U32(300).Get())
          .Chunk("PKID", Bytes().U32(0x970).Get())
          .Chunk("PKID", Bytes().U32(0x971).Get())
          .Get();
  const std::string big =
      SwappedBytes()
          .Chunk("AIDT", SwappedBytes().U8(2).U8(4).U8(50).U8(3).U8(7).U8(1).U8(1).U8(0).U32(100).U32(65535).U32(300).Get())
          .Chunk("PKID", SwappedBytes().U32(0x970).Get())
          .Chunk("PKID", SwappedBytes().U32(0x971).Get())
          .Get();
  EXPECT_EQ(SavedChunks([&] { ai.Save(); }), little);
  EXPECT_EQ(SavedChunks([&] { ai.Save(); }, true), big);
  // Both byte orders must give the same component. InitItem has to come before the comparison,
  // since the loaded packages are not forms until then; it is given m_npc, so reports would name
  // Guard.
  for (const bool swap : {false, true}) {
    TestAINPC loaded;
    LoadChunks(m_folder, "NPC_", swap ? big : little, [&](QRNFile* file) { EXPECT_TRUE(loaded.AI().LoadChunk(file)); },
               swap);
    loaded.AI().InitItem(&m_npc);
    EXPECT_FALSE(loaded.AI().CompareComponent(&ai)) << swap;
  }
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(QRNAIFormTest, OlderDataKeepsItsLimits) {
  QRNAIForm& ai = m_npc.AI();
  // The old values meet different rules: mood 9 is not taken and 5 stays, morality 4 is cut to 3,
  // confidence 6 falls to 0 and radius 70000 is cut to 65535.
  ai.SetMood(5);
  AIFormOldData old;
  old.m_mood = 9;
  old.m_morality = 4;
  old.m_confidence = 6;
  old.m_aggroRadius[0] = 70000;
  ai.SetData(old);
  EXPECT_EQ(ai.GetMood(), 5);
  EXPECT_EQ(ai.GetMorality(), 3);
  EXPECT_EQ(ai.GetConfidence(), 0);
  EXPECT_EQ(ai.GetAggroRadius(0), 65535u);
}

TEST_F(QRNAIFormTest, InitItemDropsQuestOwnedPackagesWithAWarning) {
  // Packages kept as read: one owned by a quest (its QNAM), one whose QNAM
  // names no quest. Their file stays open as a loaded file does; it is in no
  // load order, so its own IDs take the no-load-index byte.
  QRNPlaceholderForm quest(kFormTypeQUST);
  quest.SetFormID(uint32_t(QRNFile::kNoLoadIndex) << 24 | 0x980, false);
  std::vector<std::unique_ptr<QRNFile>> files;
  // Writes a file with a single PACK record whose data is one QNAM, then loads the package from
  // it. The assertions leave just this lambda when they fail, so the test goes on after it.
  auto loadPackage = [this, &files](QRNPlaceholderForm& package, uint32_t formID, uint32_t ownerID) {
    const std::string chunks = Bytes().Chunk("QNAM", Bytes().U32(ownerID).Get()).Get();
    const std::string name = "Package" + std::to_string(formID) + ".qdp";
    m_folder.Write("Data/" + name, Bytes()
                                           .Sig("PACK")
                                           .U32(uint32_t(chunks.size()))
                                           .U32(0)
                                           .U32(formID)
                                           .U32(0)
                                           .U16(40)
                                           .U16(0)
                                           .Raw(chunks)
                                           .Get());
    // The vector keeps the file objects alive for the rest of the test, because packages kept as
    // read still need their file.
    files.push_back(std::make_unique<QRNFile>(name.c_str()));
    QRNFile& file = *files.back();
    ASSERT_TRUE(file.OpenForRead());
    ASSERT_TRUE(file.ReadNextRecord());
    package.Load(&file);
    file.CloseQRN();
    package.SetFormID(formID, false);
  };
  QRNPlaceholderForm questPatrol(kFormTypePACK);
  questPatrol.SetEditorID("QuestPatrol");
  // 0x973 names the quest 0x980. 0x974 names 0x972, which exists but is no quest, so that package
  // counts as having no owner.
  loadPackage(questPatrol, 0x973, 0x980);
  QRNPlaceholderForm wander(kFormTypePACK);
  loadPackage(wander, 0x974, 0x972);
  ASSERT_EQ(GetPackageOwnerQuest(&questPatrol), &quest);
  EXPECT_EQ(GetPackageOwnerQuest(&wander), nullptr);

  LoadChunks(m_folder, "NPC_",
             Bytes().Chunk("PKID", Bytes().U32(0x973).Get()).Chunk("PKID", Bytes().U32(0x970).Get())
                 .Chunk("PKID", Bytes().U32(0x974).Get()).Get(),
             [&](QRNFile* file) { m_npc.AI().LoadChunk(file); });
  m_npc.AI().InitItem(&m_npc);
  EXPECT_EQ(m_npc.AI().GetPackages(), (std::vector<QRNForm*>{&m_patrol, &wander}));
  EXPECT_EQ(m_reports.Count("Quest owned package 'QuestPatrol' (00000973) is invalid for NPC_ Form 'Guard' (00000990).",
                            int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(m_reports.Count("Could not find valid Package"), 0);
  m_npc.AI().ResetComponent();  // the test's packages go before the fixture's NPC
}

TEST_F(QRNAIFormTest, InitItemDropsMissingPackagesAndBadSizesAreSkipped) {
  // One package to keep, one ID with no form, one form of another type, and an AIDT of 12 bytes
  // where 20 are needed.
  LoadChunks(m_folder, "NPC_",
             Bytes().Chunk("PKID", Bytes().U32(0x970).Get()).Chunk("PKID", Bytes().U32(0x7777).Get())
                 .Chunk("PKID", Bytes().U32(0x972).Get()).Chunk("AIDT", std::string(12, '\x01')).Get(),
             [&](QRNFile* file) { m_npc.AI().LoadChunk(file); });
  m_npc.AI().InitItem(&m_npc);
  ASSERT_EQ(m_npc.AI().GetPackages().size(), 1u);
  EXPECT_EQ(m_npc.AI().GetPackages()[0], &m_patrol);
  EXPECT_EQ(m_reports.Count("Could not find valid Package (00007777) for NPC_ Form 'Guard' (00000990).", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(m_reports.Count("Could not find valid Package (00000972) for NPC_ Form 'Guard' (00000990)."), 1);
  EXPECT_EQ(m_reports.Count("AIDT of form (00000990) has 12 bytes instead of 20 and is skipped."), 1);
  // The skipped block was filled with ones, so the default 4 shows that not even its first bytes
  // were used.
  EXPECT_EQ(m_npc.AI().GetConfidence(), 4);
  EXPECT_EQ(m_patrol.GetUserCount(), 1u);
}

TEST_F(QRNAIFormTest, PackageListEditsCopyAndCompare) {
  QRNAIForm& ai = m_npc.AI();
  ai.AddPackage(&m_patrol);
  ai.InsertPackage(&m_sleep, &m_patrol);
  EXPECT_EQ(ai.GetPackages(), (std::vector<QRNForm*>{&m_sleep, &m_patrol}));
  EXPECT_TRUE(ai.HasPackage(&m_sleep));
  // true moves up and false moves down; a move past either end changes nothing and answers false.
  EXPECT_FALSE(ai.MovePackage(&m_sleep, true));  // the first cannot move up
  EXPECT_FALSE(ai.MovePackage(&m_patrol, false));
  EXPECT_TRUE(ai.MovePackage(&m_sleep, false));
  EXPECT_EQ(ai.GetPackages(), (std::vector<QRNForm*>{&m_patrol, &m_sleep}));
  EXPECT_TRUE(ai.MovePackage(&m_sleep, true));
  TestAINPC copy;
  copy.SetFormID(0x991, false);
  copy.AI().CopyComponent(&ai);
  EXPECT_FALSE(copy.AI().CompareComponent(&ai));
  EXPECT_EQ(m_sleep.GetUserCount(), 1u);
  EXPECT_TRUE(copy.AI().RemovePackage(&m_sleep));
  EXPECT_FALSE(copy.AI().RemovePackage(&m_sleep));
  EXPECT_TRUE(copy.AI().CompareComponent(&ai));
  ai.RemoveComponentReferences(&m_patrol);
  EXPECT_EQ(ai.GetPackages(), std::vector<QRNForm*>{&m_sleep});
}

TEST_F(QRNAIFormTest, PackagesMoveNextToOthersAndEveryEntryOfOneIsRemoved) {
  QRNAIForm& ai = m_npc.AI();
  QRNPlaceholderForm guard{kFormTypePACK};
  ai.AddPackage(&m_patrol);
  ai.AddPackage(&m_sleep);
  ai.AddPackage(&guard);
  // The flag chooses the side of the target: false puts guard before m_patrol, true behind it.
  // With a null target it chooses the end of the list, so true makes m_patrol last and false
  // first.
  ai.MovePackageNextTo(&guard, &m_patrol, false);
  EXPECT_EQ(ai.GetPackages(), (std::vector<QRNForm*>{&guard, &m_patrol, &m_sleep}));
  ai.MovePackageNextTo(&guard, &m_patrol, true);
  EXPECT_EQ(ai.GetPackages(), (std::vector<QRNForm*>{&m_patrol, &guard, &m_sleep}));
  ai.MovePackageNextTo(&m_patrol, nullptr, true);
  EXPECT_EQ(ai.GetPackages(), (std::vector<QRNForm*>{&guard, &m_sleep, &m_patrol}));
  ai.MovePackageNextTo(&m_patrol, nullptr, false);
  EXPECT_EQ(ai.GetPackages(), (std::vector<QRNForm*>{&m_patrol, &guard, &m_sleep}));
  // Same packages in another order differ; a copy does not.
  TestAINPC other;
  other.AI().AddPackage(&m_sleep);
  other.AI().AddPackage(&guard);
  other.AI().AddPackage(&m_patrol);
  EXPECT_TRUE(ai.PackagesDiffer(other.AI()));
  other.AI().CopyPackagesFrom(ai);
  EXPECT_FALSE(ai.PackagesDiffer(other.AI()));
  // guard was already in the copied list, so it now stands there twice and the one call must
  // remove both entries.
  other.AI().AddPackage(&guard);
  other.AI().RemoveEveryPackage(&guard);
  EXPECT_EQ(other.AI().GetPackages(), (std::vector<QRNForm*>{&m_patrol, &m_sleep}));
}

TEST_F(QRNAIFormTest, RadiusCheckBoxEnablesTheRadiusEdits) {
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  // Validation looks for control 1205 alone: without it the call fails with a report, and with
  // just that button it passes.
  EXPECT_FALSE(m_npc.AI().ValidateComponentDialog(dialog));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_AI control in QRNAIForm form component.", int(WarningCategory::Editor)), 1);
  CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 50, 20, dialog, reinterpret_cast<HMENU>(intptr_t(1205)), nullptr, nullptr);
  EXPECT_TRUE(m_npc.AI().ValidateComponentDialog(dialog));
  CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 20, dialog, reinterpret_cast<HMENU>(intptr_t(5077)), nullptr, nullptr);
  for (int id : QRNAIForm::kRadiusEdits) {
    CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, dialog, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
  }
  INT_PTR result = 0;
  // CheckDlgButton sends no notification, so the WM_COMMAND is sent by hand. The handler enables
  // or disables the edits by the state of the box and answers false, leaving the message
  // unclaimed.
  CheckDlgButton(dialog, 5077, BST_UNCHECKED);
  EXPECT_FALSE(m_npc.AI().HandleComponentDialogMessage(dialog, WM_COMMAND, 5077, 0, &result));
  for (int id : QRNAIForm::kRadiusEdits) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id)));
  CheckDlgButton(dialog, 5077, BST_CHECKED);
  EXPECT_FALSE(m_npc.AI().HandleComponentDialogMessage(dialog, WM_COMMAND, 5077, 0, &result));
  for (int id : QRNAIForm::kRadiusEdits) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id)));

  CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, dialog, reinterpret_cast<HMENU>(intptr_t(1564)), nullptr, nullptr);
  m_npc.AI().SetAggroRadius(0, 500);
  m_npc.AI().FillControls(dialog);  // the flag is off: radii show 0 and are disabled
  char text[32] = {};
  GetDlgItemTextA(dialog, 5078, text, sizeof text);
  EXPECT_STREQ(text, "0");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 5078)));
  // With the box checked the radii are taken over, each within its limit: 70000 becomes 65535 and
  // 250 stays. Energy is one byte, so 300 becomes 255.
  CheckDlgButton(dialog, 5077, BST_CHECKED);
  SetDlgItemTextA(dialog, 5078, "70000");
  SetDlgItemTextA(dialog, 5076, "250");
  SetDlgItemTextA(dialog, 1564, "300");
  m_npc.AI().ReadControls(dialog);
  EXPECT_TRUE(m_npc.AI().GetAggroRadiusBehavior());
  EXPECT_EQ(m_npc.AI().GetAggroRadius(0), 65535u);
  EXPECT_EQ(m_npc.AI().GetAggroRadius(1), 250u);
  EXPECT_EQ(m_npc.AI().GetEnergy(), 255);
  m_npc.AI().FillControls(dialog);
  GetDlgItemTextA(dialog, 5078, text, sizeof text);
  EXPECT_STREQ(text, "65535");
  DestroyWindow(dialog);
}

}  // namespace

TEST_F(QRNAIFormTest, PackageListTextNamesTwentyPackagesThenDots) {
  QXString none;
  m_npc.AI().WritePackageText(none);
  EXPECT_STREQ(none.c_str(), "-NONE-\t");
  std::vector<std::unique_ptr<QRNPlaceholderForm>> packages;
  std::string expected;
  // 25 packages are more than the text names: P0 to P19 are listed with commas between them, and
  // the other five become the dots.
  for (int i = 0; i < 25; ++i) {
    packages.push_back(std::make_unique<QRNPlaceholderForm>(kFormTypePACK));
    packages.back()->SetEditorID(("P" + std::to_string(i)).c_str());
    m_npc.AI().AddPackage(packages.back().get());
    if (i < 20) expected += (i > 0 ? ", P" : "P") + std::to_string(i);
  }
  QXString text;
  m_npc.AI().WritePackageText(text);
  EXPECT_EQ(std::string(text.c_str()), expected + ", ...\t");
  // The packages belong to a vector of this test, while the NPC belongs to the fixture and lives
  // longer, so the list is emptied first.
  m_npc.AI().ResetComponent();
  for (auto& package : packages) package->SetEditorID("");
}

TEST_F(QRNAIFormTest, APackageOwnedByAQuestLeavesTheListInOrder) {
  // Loaded packages: A, a quest's B, C.
  QRNPlaceholderForm quest(kFormTypeQUST);
  quest.SetFormID(0x980, false);
  const auto load = [&](QRNPackage& package, uint32_t id, uint32_t questID) {
    const std::string quests = questID != 0 ? Bytes().Chunk("QNAM", Bytes().U32(questID).Get()).Get() : std::string();
    ASSERT_TRUE(world_record_test::LoadOneRecord("PACK", quests, package, false, id));
    package.SetFormID(id, false);
  };
  QRNPackage a, b, c;
  load(a, 0x9A0, 0);
  load(b, 0x9A1, 0x980);
  load(c, 0x9A2, 0);
  LoadChunks(m_folder, "NPC_",
             Bytes().Chunk("PKID", Bytes().U32(0x9A0).Get()).Chunk("PKID", Bytes().U32(0x9A1).Get())
                 .Chunk("PKID", Bytes().U32(0x9A2).Get()).Get(),
             [&](QRNFile* file) { m_npc.AI().LoadChunk(file); });
  // b sits between two packages that stay, so dropping it shows whether a and c keep their order.
  // b has no editor ID, hence the empty quotes in the report.
  m_npc.AI().InitItem(&m_npc);
  EXPECT_EQ(m_npc.AI().GetPackages(), (std::vector<QRNForm*>{&a, &c}));
  EXPECT_EQ(m_reports.Count("Quest owned package '' (000009A1) is invalid for NPC_ Form 'Guard' (00000990)."), 1);
  const std::string saved = SavedChunks([&] { m_npc.AI().Save(); });
  const std::string pkids = Bytes().Chunk("PKID", Bytes().U32(0x9A0).Get()).Chunk("PKID", Bytes().U32(0x9A2).Get()).Get();
  // The sizes are unsigned, so a shorter saved string would wrap round in the subtraction below
  // and substr would throw. Only the end is compared because the PKID chunks follow the AIDT
  // block.
  ASSERT_GE(saved.size(), pkids.size());
  EXPECT_EQ(saved.substr(saved.size() - pkids.size()), pkids);
  m_npc.AI().ResetComponent();
}
