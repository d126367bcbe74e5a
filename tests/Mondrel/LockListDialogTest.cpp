// The lock list: rows and texts of containers and doors, its sort and the
// row comparison.

#include "Mondrel/misc/Reports/LockListDialog.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QRNShared/ExtraData/ExtraTeleport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

namespace {

// Opens the lock list on references built in memory and checks its rows, sorting, export question,
// layout and closing; a second test calls the row comparison directly. The extra data of a
// reference is found through this static map: Add enters a list for each new reference, and SetUp
// installs ListOf as the lookup that the program's code uses too. Locks, owners and teleports are
// attached through the same lookup, so the dialog sees what a test has set. TearDown empties the
// map and puts the earlier lookup back.
std::map<QRNForm*, ExtraDataList*>& Lists() {
  static std::map<QRNForm*, ExtraDataList*> lists;
  return lists;
}

// A form that Add never entered, such as a base object or the owner, gets null.
ExtraDataList* ListOf(QRNForm* form) {
  auto found = Lists().find(form);
  return found != Lists().end() ? found->second : nullptr;
}

using Row = std::vector<std::string>;

class LockListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before ListOf replaces it; in the other order TearDown would put ListOf back and later
    // tests would look into an empty map.
    m_formLists = ExtraDataList::GetFormListFunction();
    ExtraDataList::SetFormListFunction(&ListOf);
    m_chest.SetFormID(0x900, false);
    m_chest.SetEditorID("Chest");
    m_door.SetFormID(0x901, false);
    m_door.SetEditorID("Door");
    m_static.SetFormID(0x902, false);
    m_static.SetEditorID("Rock");
    m_owner.SetFormID(0x903, false);
    m_owner.SetEditorID("Owner");
    m_cell.SetFormID(0x904, false);
    m_cell.SetEditorID("TestCell");
  }
  void TearDown() override {
    // The references go first, while ListOf can still find a live list for each of them. The map
    // holds bare pointers into m_lists, so it is emptied right after the lists are destroyed.
    m_references.clear();
    m_lists.clear();
    Lists().clear();
    ExtraDataList::SetFormListFunction(m_formLists);
  }

  // The fixture owns both the reference and its list. Each sits behind its own unique_ptr, so the
  // returned pointer and the one in the map stay valid when the vectors grow. The flags are added
  // to those the reference already has.
  QRNObjectREFR* Add(const char* editorID, uint32_t formID, QRNForm* base, uint32_t flags = 0) {
    m_references.push_back(std::make_unique<QRNObjectREFR>());
    QRNObjectREFR* reference = m_references.back().get();
    reference->SetFormID(formID, false);
    reference->SetEditorID(editorID);
    reference->SetBaseObject(base);
    reference->SetParentCell(&m_cell);
    reference->SetFlags(reference->GetFlags() | flags);
    m_lists.push_back(std::make_unique<ExtraDataList>());
    Lists()[reference] = m_lists.back().get();
    return reference;
  }
  // The reference must come from Add: for another form ListOf returns null, which is dereferenced
  // here.
  static void Lock(QRNObjectREFR* reference, uint8_t level, uint8_t flags = 0) {
    auto record = std::make_unique<LockRecord>();
    record->m_level = level;
    record->m_flags = flags;
    ListOf(reference)->SetLock(std::move(record));
  }
  // For LVM_GETITEMTEXTA the row travels in the message's first parameter and the column in the
  // item, one message for each of the seven columns.
  static Row RowOf(HWND list, int index) {
    Row texts;
    for (int sub = 0; sub < 7; ++sub) {
      char text[260] = {};
      LVITEMA item = {};
      item.iSubItem = sub;
      item.pszText = text;
      item.cchTextMax = sizeof(text);
      SendMessageA(list, LVM_GETITEMTEXTA, index, (LPARAM)&item);
      texts.emplace_back(text);
    }
    return texts;
  }
  // LVM_GETITEMA takes the row from the item itself, unlike the text message above. The item
  // starts zeroed, so a row that doesn't exist gives null.
  static void* DataAt(HWND list, int index) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item);
    return (void*)item.lParam;
  }
  // Finds a row by its reference, so the checks don't depend on the order in which the dialog
  // lists them; -1 if no row holds it.
  static int IndexOf(HWND list, const void* reference) {
    const int count = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      if (DataAt(list, i) == reference) return i;
    }
    return -1;
  }
  // Sends the dialog the notification that a list view sends its parent for a click on a column
  // header. SendMessage returns after it was handled, so the rows can be read at once.
  static void ClickColumn(HWND window, int column) {
    NMLISTVIEW click = {};
    click.hdr.hwndFrom = GetDlgItem(window, kLockListListItem);
    click.hdr.idFrom = kLockListListItem;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageA(window, WM_NOTIFY, kLockListListItem, (LPARAM)&click);
  }
  // Takes the IDs from the forms behind the rows, because the "Ref ID" text also carries the form
  // ID, as in "Door (00000901)".
  static std::vector<std::string> EditorIDColumn(HWND list) {
    std::vector<std::string> ids;
    const int count = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) ids.push_back(static_cast<QRNForm*>(DataAt(list, i))->GetFormEditorID());
    return ids;
  }

  ExtraDataList::FormListFunction m_formLists = nullptr;  // the program's, put back afterwards
  ReportCapture m_capture;
  HandlerTestScope m_handler;
  QRNObjectCONT m_chest;
  QRNObjectDOOR m_door;
  QRNObjectSTAT m_static;
  QRNPlaceholderForm m_owner{kFormTypeNPC_};
  QRNObjectCELL m_cell;
  std::vector<std::unique_ptr<ExtraDataList>> m_lists;
  std::vector<std::unique_ptr<QRNObjectREFR>> m_references;
};

}  // namespace

TEST_F(LockListTest, ListsPlacedContainersAndDoorsWithTheirLockCellAndOwner) {
  QRNObjectREFR* owned = Add("OwnedChest", 0xA00, &m_chest);
  Lock(owned, 30);
  ListOf(owned)->SetOwner(&m_owner);
  QRNObjectREFR* door = Add("LeveledDoor", 0xA01, &m_door);
  Lock(door, 0, 4);
  QRNObjectREFR* teleport = Add("TeleDoor", 0xA02, &m_door);
  auto data = std::make_unique<TeleportData>();
  // The linked door is LeveledDoor, with level 0 and flag 4, while TeleDoor gets no lock itself.
  data->SetLinkedDoor(door);
  ListOf(teleport)->AddExtra(new ExtraTeleport(std::move(data)));
  QRNObjectREFR* plain = Add("PlainChest", 0xA03, &m_chest);
  QRNObjectREFR* hard = Add("HardChest", 0xA04, &m_chest);
  Lock(hard, 100);
  QRNObjectREFR* keyed = Add("KeyChest", 0xA05, &m_chest);
  Lock(keyed, 101);
  Add("Boulder", 0xA06, &m_static);
  Add("GoneChest", 0xA07, &m_chest, QRNForm::kFlagDeleted);
  Add("TempChest", 0xA08, &m_chest, QRNForm::kFlagTemporary);

  HWND window =
      CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kLockListDialogResource), nullptr, LockListDlgProc, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(*QRNDialog::GetOpenFormDialogs().begin(), window);
  HWND list = GetDlgItem(window, kLockListListItem);
  // Nine references were added. The boulder has a static as its base, and the other two missing
  // ones are deleted and temporary, which leaves six.
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 6);

  EXPECT_EQ(RowOf(list, IndexOf(list, owned)),
            (Row{"容器", "OwnedChest (00000A00)", "TestCell (00000904)", "3: Average (30)", "30",
                 "Owner (00000903)", "N"}));
  EXPECT_EQ(RowOf(list, IndexOf(list, door)),
            (Row{"门", "LeveledDoor (00000A01)", "TestCell (00000904)", "1: Very Easy", "0", "--", "Y"}));
  // A teleport door without a lock of its own shows the lock at the other side.
  EXPECT_EQ(RowOf(list, IndexOf(list, teleport)),
            (Row{"门", "TeleDoor (00000A02)", "TestCell (00000904)", "1: Very Easy", "0", "--", "Y"}));
  // No lock and a lock of level 0 both show "0" as the level; the text before it tells them apart,
  // "0: Unlocked" here and "1: Very Easy" for LeveledDoor.
  EXPECT_EQ(RowOf(list, IndexOf(list, plain)),
            (Row{"容器", "PlainChest (00000A03)", "TestCell (00000904)", "0: Unlocked", "0", "--", "N"}));
  EXPECT_EQ(RowOf(list, IndexOf(list, hard))[3], "5: Very Hard (100)");
  EXPECT_EQ(RowOf(list, IndexOf(list, keyed))[3], "6: Requires Key (101)");

  // "Ref ID" twice: ascending, then descending; then "Leveled" ascending.
  ClickColumn(window, 1);
  // The list's user data keeps the sort key: the column index plus one, negative for descending.
  // Column 1 gives 2, a second click on it -2, and column 6 gives 7. Without the plus one, column
  // 0 could not carry a sign.
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), 2);
  EXPECT_EQ(EditorIDColumn(list), (std::vector<std::string>{"HardChest", "KeyChest", "LeveledDoor", "OwnedChest",
                                                            "PlainChest", "TeleDoor"}));
  ClickColumn(window, 1);
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), -2);
  EXPECT_EQ(EditorIDColumn(list).front(), "TeleDoor");
  ClickColumn(window, 6);
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), 7);
  const std::vector<std::string> byLeveled = EditorIDColumn(list);
  // Rows with equal flags have no order worth checking, so the last two are compared as a set.
  // TeleDoor is among them through the lock of its linked door.
  EXPECT_EQ(std::set<std::string>(byLeveled.end() - 2, byLeveled.end()),
            (std::set<std::string>{"TeleDoor", "LeveledDoor"}));

  // Export asks first (answered no here); resizing keeps the list 10 pixels in.
  std::string asked;
  // The hook answers in place of a message box, which would wait for a user. Its function captures
  // nothing and reaches the string through the user pointer, so the hook must be removed while
  // asked still exists.
  Win32SetMessageBoxHook(
      [](HWND, LPCSTR text, LPCSTR, UINT, void* user) {
        *static_cast<std::string*>(user) = text != nullptr ? text : "";
        return IDNO;
      },
      &asked);
  SendMessageA(window, WM_COMMAND, kLockListExportButton, 0);
  Win32SetMessageBoxHook(nullptr, nullptr);
  EXPECT_EQ(asked, "Export list view data to text file?");
  SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  RECT client = {}, placed = {};
  GetClientRect(window, &client);
  GetWindowRect(list, &placed);
  // Turns the screen rectangle into client coordinates of the dialog, taking it as two points.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, 10);
  EXPECT_EQ(placed.top, 10);
  // With the left edge at 10, a width of the client's less 30 leaves 20 pixels on the right; the
  // height less 45 leaves 35 below the list.
  EXPECT_EQ(placed.right - placed.left, client.right - 30);
  EXPECT_EQ(placed.bottom - placed.top, client.bottom - 45);

  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(QRNDialog::GetOpenFormDialogs().begin(), QRNDialog::GetOpenFormDialogs().end());
}

// The function gets the same pointers that the rows hold as item data, so no window is needed. A
// key is a column counted from 1, and a negative key turns the result round.
TEST_F(LockListTest, RowsCompareByTheColumnOfTheKey) {
  QRNObjectREFR* alpha = Add("alpha", 0xA10, &m_chest);  // unlocked, no owner
  QRNObjectREFR* beta = Add("Beta", 0xA11, &m_door);
  Lock(beta, 60, 4);
  ListOf(beta)->SetOwner(&m_owner);
  QRNObjectREFR* gamma = Add("Gamma", 0xA12, &m_chest);
  Lock(gamma, 20);
  const LPARAM a = (LPARAM)alpha, b = (LPARAM)beta, g = (LPARAM)gamma;
  struct Case {
    LPARAM first, second, key;
    int expected;
  };
  // Columns 4 and 5 treat a missing lock differently: it ranks as -1 in the first and as level 0
  // in the second, and both put alpha before gamma's 20. A key without a column gives 1, turned to
  // -1 for -8; key 0 is not negative and stays at 1.
  const Case cases[] = {
      {a, b, 1, -1},  {b, a, 1, 1},   {a, g, 1, 0},    {a, b, -1, 1},  // base type: containers first
      {a, b, 2, -1},  {b, a, 2, 1},   {a, a, 2, 0},    {a, b, -2, 1},  // editor IDs, no case
      {a, b, 3, 0},                                                    // same cell
      {a, g, 4, -1},  {g, b, 4, -1},  {b, g, 4, 1},                    // no lock ranks -1
      {a, g, 5, -1},  {b, g, 5, 1},   {b, g, -5, -1},                  // levels, 0 without lock
      {a, b, 6, -1},  {g, a, 6, 0},                                    // owners, "" without
      {a, b, 7, -1},  {a, g, 7, 0},   {b, a, 7, 1},                    // leveled flag
      {a, b, 8, 1},   {a, b, -8, -1}, {a, b, 0, 1},                    // no such column
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareLockListRows(c.first, c.second, c.key), c.expected) << "key " << c.key;
  }
}
