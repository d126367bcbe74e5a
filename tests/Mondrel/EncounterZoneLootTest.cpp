// The loot of an encounter zone: what the cells and worldspaces that use the
// zone give (counts, conditions only for the zone's own cells), the export
// file byte for byte with its name, and the modal list with its total.

#include "Mondrel/QRNForms/EncounterZoneLootDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/EncounterZoneDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using D = EncounterZoneLootDialog;

// Runs the test in an empty working folder of its own.
class WorkingFolder {
 public:
  // Places loot in cells and worldspaces, lets the zone gather it into a container, and compares
  // that container, the exported text and the modal list with expected values. Each cell or
  // worldspace is given the zone and is also added to the zone's form users before gathering.
  // Export paths are relative, so tests that write files first move the process into a temporary
  // folder. Tests of the modal list set up a script before opening it, because that call does not
  // return until the list is closed.
  WorkingFolder() {
    m_old = std::filesystem::current_path();
    // The process ID keeps test processes that run at the same time out of each other's folder.
    m_path = std::filesystem::temp_directory_path() / ("ezloot-" + std::to_string(getpid()));
    // Removes what an earlier run with the same process ID may have left, so the folder really
    // starts empty.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
    std::filesystem::current_path(m_path);
  }
  ~WorkingFolder() {
    // The old folder is restored before the removal, so the process is not left standing in a
    // folder that no longer exists.
    std::filesystem::current_path(m_old);
    std::filesystem::remove_all(m_path);
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_old, m_path;
};

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are on disk, which the byte-for-byte comparison needs. A
  // file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class EncounterZoneLootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EncounterZoneLootDialog::Install();
    // The form IDs are fixed because the export prints them: the coin's 0x801 appears as 00000801.
    m_zone = static_cast<VLTEncounterZone*>(Add(kFormTypeECZN, "CaveZone", 0x800));
    m_coin = Add(kFormTypeMISC, "Coin", 0x801);
    m_sword = Add(kFormTypeWEAP, "Sword", 0x802);
    m_rock = Add(kFormTypeSTAT, "Rock", 0x803);
  }
  void TearDown() override { m_handler->ClearData(); }
  QRNForm* Add(uint8_t formType, const char* editorID, uint32_t formID) {
    QRNForm* form = m_handler->CreateFormByType(formType);
    form->SetEditorID(editorID);
    form->SetFormID(formID, true);
    m_handler->AddForm(form);
    return form;
  }
  // A count of 1 or a negative health adds no extra data, so a plain reference stands for one
  // undamaged item. Health is a fraction: 0.5 is shown as "50.00 %".
  QRNObjectREFR* Place(QRNObjectCELL* cell, QRNForm* base, int32_t count, float health) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    cell->AddReference(reference);
    if (count != 1) reference->GetExtraDataList().SetCount(count);
    if (health >= 0.0f) reference->GetExtraDataList().SetHealth(health);
    return reference;
  }
  // One item can have two entries, one with extra data and one without, so the item alone does not
  // identify an entry. Returns the first match, or null if there is none.
  const ContainerObject* Find(const QRNContainer& collection, const QRNForm* item, bool withExtra) {
    for (uint32_t i = 0; i < collection.GetCount(); ++i) {
      const ContainerObject* entry = collection.GetEntry(i);
      if (entry != nullptr && entry->m_item == item && (entry->m_extra != nullptr) == withExtra) return entry;
    }
    return nullptr;
  }

  ReportCapture m_capture;
  HandlerTestScope m_handler;
  VLTEncounterZone* m_zone = nullptr;
  QRNForm* m_coin = nullptr;
  QRNForm* m_sword = nullptr;
  QRNForm* m_rock = nullptr;
};

TEST_F(EncounterZoneLootTest, CellsGiveCountsAndConditionsWorldSpaceCellsGiveNoConditions) {
  QRNObjectCELL* cave = m_handler->NewInteriorCell("Cave");
  cave->GetExtraDataList().SetEncounterZone(m_zone);
  m_zone->AddFormUser(cave);
  Place(cave, m_coin, 3, -1.0f);      // three coins
  Place(cave, m_sword, 1, 0.5f);      // a damaged sword keeps its condition
  Place(cave, m_rock, 1, -1.0f);      // no loot
  auto* world = static_cast<QRNWorldSpace*>(Add(kFormTypeWRLD, "Tamr", 0x810));
  world->SetEncounterZone(m_zone);
  m_zone->AddFormUser(world);
  QRNObjectCELL* outside = m_handler->GetCellFromCellCoord(0, 0, world, true);
  Place(outside, m_sword, 2, 0.25f);  // damaged, but worldspace loot carries no condition

  QRNContainer collection;
  m_zone->GatherLoot(5, collection);
  const ContainerObject* coins = Find(collection, m_coin, false);
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->m_count, 3);
  const ContainerObject* damaged = Find(collection, m_sword, true);
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(damaged->m_count, 1);
  QXString condition;
  damaged->m_extra->GetConditionText(condition);
  EXPECT_STREQ(condition.c_str(), "50.00 %");
  const ContainerObject* whole = Find(collection, m_sword, false);
  // The two swords from the worldspace form an entry of their own without extra data. Their health
  // of 0.25 is dropped, and they are not added to the damaged sword from the cave.
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->m_count, 2);
  // Coins, the damaged sword and the whole swords make three entries; the rock adds none.
  EXPECT_EQ(collection.GetCount(), 3u);
  EXPECT_EQ(Find(collection, m_rock, false), nullptr);
}

TEST_F(EncounterZoneLootTest, TheExportWritesTheHeaderAndOneLinePerEntryUnderItsName) {
  WorkingFolder folder;
  QXString path;
  D::GetExportPath(m_zone, 5, path);
  // The level is padded with a space to two places, so 5 gives "Level 5" and 12 gives "Level12".
  EXPECT_STREQ(path.c_str(), "EncounterZoneExport\\EZLootCaveZoneLevel 5.txt");
  D::GetExportPath(m_zone, 12, path);
  EXPECT_STREQ(path.c_str(), "EncounterZoneExport\\EZLootCaveZoneLevel12.txt");

  // An unused zone exports the header alone.
  QRNContainer empty;
  QXString failure;
  ASSERT_TRUE(D::Export({m_zone, 5, &empty}, failure)) << failure.c_str();
  // The path above has a backslash, yet the file is looked for inside a real folder. The export
  // must treat the backslash as a separator and not as part of a file name.
  const std::filesystem::path file = folder.Path() / "EncounterZoneExport" / "EZLootCaveZoneLevel 5.txt";
  EXPECT_EQ(ReadFile(file), "Count,Editor ID,Form ID,Health,Value,Total Value\n");
  EXPECT_EQ(D::GetTotalValue(empty), 0);

  // Exporting again overwrites; the lines follow the collection's order.
  QRNContainer collection;
  collection.AddItem(m_sword, 2, nullptr);
  collection.AddItem(m_coin, 3, nullptr);  // in front
  ASSERT_TRUE(D::Export({m_zone, 5, &collection}, failure));
  // The values are read from the forms and not written into the test, so the expected lines hold
  // whatever value a new form starts with.
  const int32_t coinValue = GetFormValue(m_coin), swordValue = GetFormValue(m_sword);
  char expected[512];
  // An entry without extra data shows "--" for health, and the last column is value times count.
  // The coin was added second but comes first, because new entries go in front.
  std::snprintf(expected, sizeof(expected),
                "Count,Editor ID,Form ID,Health,Value,Total Value\n3,Coin,00000801,--,%d,%d\n2,Sword,00000802,--,%d,%d\n",
                coinValue, coinValue * 3, swordValue, swordValue * 2);
  // The whole file is compared, so text kept from the first export, such as a second header, would
  // fail here.
  EXPECT_EQ(ReadFile(file), expected);
  EXPECT_EQ(D::GetTotalValue(collection), coinValue * 3 + swordValue * 2);
}

TEST_F(EncounterZoneLootTest, AFolderThatCannotBeMadeIsReportedWithItsPath) {
  WorkingFolder folder;
  // A file where the folder should be.
  std::ofstream(folder.Path() / "EncounterZoneExport") << "x";
  QRNContainer empty;
  QXString failure;
  EXPECT_FALSE(D::Export({m_zone, 5, &empty}, failure));
  // Only the folder's name is looked for, which leaves the rest of the message free to change.
  EXPECT_NE(std::string(failure.c_str()).find("EncounterZoneExport"), std::string::npos);
}

TEST_F(EncounterZoneLootTest, TheListShowsTheTotalAndTheTitleOfAnUnusedZone) {
  std::string title, total;
  // Starts at -1 so that a script that never ran cannot pass the check for zero rows.
  int rows = -1;
  // Must exist before AnalyzeLoot opens the list. It copies what the window shows into the locals,
  // then presses Close, which lets the modal call return.
  ModalDialogScript script({[&](HWND dialog) {
    char text[256] = "";
    GetWindowTextA(dialog, text, sizeof(text));
    title = text;
    GetDlgItemTextA(dialog, D::kTotalText, text, sizeof(text));
    total = text;
    rows = int(SendDlgItemMessageA(dialog, D::kList, LVM_GETITEMCOUNT, 0, 0));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(D::kCloseButton, BN_CLICKED), 0);
  }});
  m_zone->AnalyzeLoot(nullptr, 7);
  EXPECT_EQ(title, "Loot list for CaveZone at level 7");
  EXPECT_EQ(total, "Total value: 0 caps");
  EXPECT_EQ(rows, 0);
}

TEST_F(EncounterZoneLootTest, TheZoneDialogsLootButtonListsTheZonesLootAtTheChosenLevel) {
  EncounterZoneDialog::Install();
  QRNObjectCELL* cave = m_handler->NewInteriorCell("Cave");
  cave->GetExtraDataList().SetEncounterZone(m_zone);
  m_zone->AddFormUser(cave);
  Place(cave, m_coin, 3, -1.0f);
  QRNDialog::OpenFormDialog(m_zone, nullptr, false, 1);
  HWND zoneDialog = QRNDialog::FindFormDialog(m_zone);
  ASSERT_NE(zoneDialog, nullptr);
  // The loot button must take its level from this edit, so the 9 has to turn up in the list's
  // title.
  SetDlgItemTextA(zoneDialog, EncounterZoneDialog::kLootLevelEdit, "9");
  std::string title, count;
  ModalDialogScript script({[&](HWND dialog) {
    char text[256] = "";
    GetWindowTextA(dialog, text, sizeof(text));
    title = text;
    HWND list = GetDlgItem(dialog, D::kList);
    // With any other number of rows the count stays empty, and the comparison with "3" fails.
    if (SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 1) {
      char cell[32] = "";
      LVITEMA item{};
      item.iSubItem = 0;
      item.pszText = cell;
      item.cchTextMax = sizeof(cell);
      // wParam is the row and iSubItem the column, here the count. The list writes the text into
      // the buffer given by pszText, up to cchTextMax characters.
      SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
      count = cell;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(D::kCloseButton, BN_CLICKED), 0);
  }});
  SendMessageA(zoneDialog, WM_COMMAND, MAKEWPARAM(EncounterZoneDialog::kLootButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(zoneDialog, EncounterZoneDialog::kLootButton)));
  EXPECT_EQ(title, "Loot list for CaveZone at level 9");
  EXPECT_EQ(count, "3");
  // The zone's dialog is still open after the list closes. It is closed here, before TearDown
  // clears the form it shows.
  QRNDialog::CloseAllFormDialogs();
}

}  // namespace
