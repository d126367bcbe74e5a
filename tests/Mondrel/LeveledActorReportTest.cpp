// The leveled actor report: which references count, under which zone and
// difficulty, and the window's rows.

#include "Mondrel/misc/Reports/LeveledActorListDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/misc/Reports/LockListDialog.h"
#include "Mondrel/misc/Reports/LvlActorUsage.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// One object must carry both a form type and a template pointer, so the placeholder form and the
// actor base data are joined by inheritance.
class TestNPC : public QRNPlaceholderForm, public QRNActorBaseData {
 public:
  TestNPC() : QRNPlaceholderForm(kFormTypeNPC_) {}
};

class LeveledActorReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Name(m_leveledList, 0xC00, "BanditList");
    Name(m_bandit, 0xC01, "Bandit");
    m_bandit.SetTemplate(&m_leveledList);  // the chain ends at a form that is not an NPC
    Name(m_farmer, 0xC02, "Farmer");
    Name(m_zoneA, 0xC03, "ZoneA");
    Name(m_zoneB, 0xC04, "ZoneB");
    Name(m_cell, 0xC05, "Camp");
  }
  void TearDown() override {
    // The usages hold plain pointers to the actor and zone forms, which are members of this
    // fixture, so they are emptied before those forms are destroyed.
    ClearLeveledActorUsages();
    m_references.clear();
  }
  static void Name(QRNForm& form, uint32_t id, const char* editorID) {
    form.SetFormID(id, false);
    form.SetEditorID(editorID);
  }
  // Adds one reference to the shared cell. A null zone leaves the encounter zone unset, and
  // withModifier false leaves the modifier unset, which differs from a modifier of 0: the first
  // counts under "# None", the second in counter 0.
  QRNObjectREFR* Place(QRNForm* base, QRNForm* zone, int32_t modifier, bool withModifier = true) {
    m_references.push_back(std::make_unique<QRNObjectREFR>());
    QRNObjectREFR* reference = m_references.back().get();
    reference->SetFormID(0xD00 + uint32_t(m_references.size()), false);
    reference->SetBaseObject(base);
    reference->SetParentCell(&m_cell);
    if (zone != nullptr) reference->GetExtraDataList().SetEncounterZone(zone);
    if (withModifier) reference->GetExtraDataList().SetLevCreaModifier(modifier);
    return reference;
  }
  struct Row {
    std::string actor, zone;
    std::vector<int> counts;
    bool operator==(const Row& other) const {
      return actor == other.actor && zone == other.zone && counts == other.counts;
    }
  };
  static std::vector<Row> Collect() {
    std::vector<Row> rows;
    CollectLeveledActorUsages([&rows](LvlActorUsage* usage) {
      // A usage without a zone gives an empty zone name, which is how the tests recognise that
      // row.
      rows.push_back({usage->m_actor->GetFormEditorID(), usage->m_zone ? usage->m_zone->GetFormEditorID() : "",
                      std::vector<int>(usage->m_counts, usage->m_counts + LvlActorUsage::kCounterCount)});
    });
    return rows;
  }

  QRNPlaceholderForm m_leveledList{kFormTypeLVLN};
  TestNPC m_bandit;
  TestNPC m_farmer;
  QRNPlaceholderForm m_zoneA{kFormTypeECZN};
  QRNPlaceholderForm m_zoneB{kFormTypeECZN};
  QRNObjectCELL m_cell;
  // Held through unique_ptr so that the pointers Place hands out stay valid when the vector grows.
  // As the last member it is destroyed first, before the cell and base forms the references point
  // to.
  std::vector<std::unique_ptr<QRNObjectREFR>> m_references;
};

TEST_F(LeveledActorReportTest, CountsByActorZoneAndDifficulty) {
  Place(&m_bandit, &m_zoneA, 0);
  Place(&m_bandit, &m_zoneA, 3);
  Place(&m_bandit, &m_zoneA, 0, false);  // no modifier: "# None"
  Place(&m_bandit, &m_zoneB, 2);
  Place(&m_bandit, nullptr, 1);          // neither the reference nor its cell has a zone
  Place(&m_farmer, &m_zoneA, 0);         // no leveled template: not counted
  Place(&m_farmer, &m_zoneA, 1);
  // Were the deleted reference counted, the first counter of the ZoneA row would be 2 rather than
  // 1.
  Place(&m_bandit, &m_zoneA, 0)->SetDeleted(true);
  const std::vector<Row> rows = Collect();
  ASSERT_EQ(rows.size(), 3u);
  // Counters 0 to 3 stand for the modifiers and counter 4 for none: ZoneA has one reference each
  // with 0, 3 and none, giving 1, 0, 0, 1, 1. Rows are searched for, so their order does not
  // matter.
  EXPECT_NE(std::find(rows.begin(), rows.end(), Row{"Bandit", "ZoneA", {1, 0, 0, 1, 1}}), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), Row{"Bandit", "ZoneB", {0, 0, 1, 0, 0}}), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), Row{"Bandit", "", {0, 1, 0, 0, 0}}), rows.end());
  // The cell's zone stands in for a reference without one.
  m_cell.GetExtraDataList().SetEncounterZone(&m_zoneB);
  // The reference with no zone now falls under ZoneB, joining the one already there, so the three
  // rows become two.
  EXPECT_EQ(Collect().size(), 2u);
  m_cell.GetExtraDataList().SetEncounterZone(nullptr);
}

TEST_F(LeveledActorReportTest, TheWindowListsOneRowPerUsage) {
  Place(&m_bandit, &m_zoneA, 0, false);
  Place(&m_bandit, &m_zoneB, 0);
  // CreateDialogParamA sends WM_INITDIALOG before it returns, so the list can be checked at once
  // without a message loop.
  HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kLockListDialogResource), nullptr,
                                   LeveledActorListDlgProc, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetLeveledActorReport(), window);
  char title[64] = {};
  GetWindowTextA(window, title, sizeof(title));
  EXPECT_STREQ(title, "Leveled actors");
  HWND list = GetDlgItem(window, kLockListListItem);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  char header[32] = {};
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT;
  column.pszText = header;
  column.cchTextMax = sizeof(header);
  SendMessageA(list, LVM_GETCOLUMNA, 6, reinterpret_cast<LPARAM>(&column));
  EXPECT_STREQ(header, "# None");
  std::vector<std::string> none;
  for (int row = 0; row < 2; ++row) {
    char text[32] = {};
    LVITEMA item = {};
    item.iSubItem = 6;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    none.emplace_back(text);
  }
  // One usage has a reference without a modifier and the other has none, so the column holds "1"
  // and "0"; sorting makes the check independent of row order.
  std::sort(none.begin(), none.end());
  EXPECT_EQ(none, (std::vector<std::string>{"0", "1"}));
  // A second report replaces the first (the counts are shared).
  HWND second = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kLockListDialogResource), nullptr,
                                   LeveledActorListDlgProc, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(SendMessageA(GetDlgItem(second, kLockListListItem), LVM_GETITEMCOUNT, 0, 0), 2);
  SendMessageA(second, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(GetLeveledActorReport(), nullptr);
  EXPECT_EQ(QRNDialog::GetOpenFormDialogs().begin(), QRNDialog::GetOpenFormDialogs().end());
}

}  // namespace
