// The script-use window: one row per object bound to the script (the empty
// handle skipped), and a double click that opens a form's dialog but sends
// references and cells to the render window, and does nothing without a
// selection or for a form that is gone; resized, the list and the name keep
// their margins; closing all dialogs closes it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/CompiledScriptDatabaseScope.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ObjectBindPolicy.h"
#include "Mondrel/Script/Manager/ScriptManager.h"
#include "Mondrel/Script/Manager/ScriptManagerDlg.h"
#include "Mondrel/Script/Manager/ScriptUseInfoDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

namespace fs = std::filesystem;
using MRScript::HandlePolicy;
using MRScript::Internal::ScriptManager;
using MRScript::Internal::ScriptUseInfoDlg;

// The opener is a plain function pointer without a context argument, so what it records has to
// live in a global.
std::vector<QRNForm*> g_openedForms;
INT_PTR RecordOpenedForm(QRNForm* form, HWND, bool, uint8_t) {
  g_openedForms.push_back(form);
  return 0;
}

// Four different IDs, so that the list's item data tells which object each row stands for.
constexpr uint32_t kFormID = 0x0A1B5101;
constexpr uint32_t kReferenceID = 0x0A1B5102;
constexpr uint32_t kCellID = 0x0A1B5103;
constexpr uint32_t kGoneID = 0x0A1B5104;

TEST(ScriptUseInfoWindow, ListsTheUsersAndADoubleClickGoesToTheSelectedOne) {
  ASSERT_TRUE(RegisterEditorResources());
  TemporaryWorkingFolder folder;
  // Remembered so that the cleanup destroys the VM only if this test was the one to create it.
  const bool hadVM = MondrelVM::HasSingleton();
  MondrelVM::Create();
  MondrelVM* vm = MondrelVM::GetSingleton();
  // Held by pointer so that it can be released at a chosen point, after the folders are restored
  // and before the VM may go.
  auto database = std::make_unique<CompiledScriptDatabaseScope>();
  vm->SetFolders("Source/Scripts/", "Data/Scripts/", nullptr);
  fs::create_directories("Source/Scripts");
  std::ofstream("Source/Scripts/QuarryUsedScript.osc", std::ios::binary) << "ScriptName QuarryUsedScript\r\n";
  // Replaced once the folders and the source file are in place, so nothing an earlier manager held
  // carries over.
  ScriptManager::DestroyInstance();
  ScriptManager::CreateInstance();
  ScriptManager* manager = ScriptManager::GetInstance();
  manager->ShowScriptManager();
  // Form dialogs are recorded from here on instead of opened; the cleanup puts the real opener
  // back.
  QRNForm::SetOpenDialogFunction(&RecordOpenedForm);
  g_openedForms.clear();
  {
    QRNForm form;
    form.SetFormType(kFormTypeACTI);
    form.SetFormID(kFormID, false);
    QRNObjectREFR reference;
    reference.SetFormID(kReferenceID, false);
    QRNObjectCELL cell;
    cell.SetFormID(kCellID, false);
    // On the heap, unlike the others, so that it can be destroyed while its row is still in the
    // list.
    auto gone = std::make_unique<QRNForm>();
    gone->SetFormType(kFormTypeACTI);
    gone->SetFormID(kGoneID, false);

    QXScript::ObjectBindPolicy::ScriptList scripts;
    QXScriptBoundScript::Pointer script;
    QXScriptBoundScript::Create(script, QXFixedString("QuarryUsedScript"), QXScript::ObjectBindPolicy::kLocal,
                                QXTArray<QXScriptBoundScript::Property>());
    scripts.Add(script);
    MRScript::ObjectBindPolicy& policy = vm->GetBindPolicy();
    const std::vector<QXScript::ObjectHandle> handles = {
        HandlePolicy::MakeFormHandle(kFormID), HandlePolicy::MakeFormHandle(kReferenceID),
        HandlePolicy::MakeFormHandle(kCellID), HandlePolicy::MakeFormHandle(kGoneID), HandlePolicy::kEmptyHandle};
    // All five handles get the same script, the empty one included, so its missing row comes from
    // the window and not from a missing binding.
    for (QXScript::ObjectHandle handle : handles) policy.BindScripts(handle, scripts);

    manager->ShowScriptUsers("QuarryUsedScript");
    ScriptUseInfoDlg* use = manager->FindUseWindow("QuarryUsedScript");
    ASSERT_NE(use, nullptr);
    HWND window = use->GetWindow();
    HWND list = GetDlgItem(window, ScriptUseInfoDlg::kUseList);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 4);  // the empty handle has no row
    std::vector<LRESULT> data;
    for (int i = 0; i < 4; ++i) data.push_back(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0));
    // Rows follow the order of binding and hold form IDs, not pointers, so a row can outlive its
    // form.
    EXPECT_EQ(data, (std::vector<LRESULT>{kFormID, kReferenceID, kCellID, kGoneID}));
    gone.reset();  // its row stays, its form is gone

    struct Row {
      const char* name;
      int select;
      std::vector<QRNForm*> opened;
    };
    const std::vector<Row> rows = {
        {"a form opens its dialog", 0, {&form}},
        {"a reference goes to the render window", 1, {}},
        {"a cell goes to the render window", 2, {}},
        {"a vanished form does nothing", 3, {}},
        {"nothing selected does nothing", -1, {}},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      // Emptied for each row, or the form opened by the first one would still be there in the rows
      // that expect none.
      g_openedForms.clear();
      // An index of -1 clears the selection, which makes the last row's case.
      SendMessageA(list, LB_SETCURSEL, WPARAM(row.select), 0);
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(ScriptUseInfoDlg::kUseList, LBN_DBLCLK), LPARAM(list));
      EXPECT_EQ(g_openedForms, row.opened);
    }

    // The minimum size is 150 by 100 dialog units.
    MINMAXINFO info{};
    SendMessageA(window, WM_GETMINMAXINFO, 0, LPARAM(&info));
    // MapDialogRect turns dialog units into pixels by the dialog's font. With base units of 8 by
    // 16, 150 by 100 units become 300 by 200 pixels.
    RECT minimum{0, 0, 150, 100};
    MapDialogRect(window, &minimum);
    EXPECT_EQ(info.ptMinTrackSize.x, minimum.right);
    EXPECT_EQ(info.ptMinTrackSize.y, minimum.bottom);

    // Resized, the list keeps its four margins and the name its left, right gap and height.
    const auto placed = [window](int id) { return ControlRectInClient(window, GetDlgItem(window, id)); };
    RECT client{};
    GetClientRect(window, &client);
    const RECT listBefore = placed(ScriptUseInfoDlg::kUseList);
    const RECT nameBefore = placed(ScriptUseInfoDlg::kNameText);
    RECT frame{};
    GetWindowRect(window, &frame);
    MoveWindow(window, frame.left, frame.top, frame.right - frame.left + 120, frame.bottom - frame.top + 80, TRUE);
    RECT grown{};
    GetClientRect(window, &grown);
    // The frame keeps its thickness, so the client area must grow by the same 120. Had the window
    // kept its size, the margin checks below would hold without proving anything.
    ASSERT_EQ(grown.right - client.right, 120);
    const RECT listAfter = placed(ScriptUseInfoDlg::kUseList);
    const RECT nameAfter = placed(ScriptUseInfoDlg::kNameText);
    EXPECT_EQ(listAfter.left, listBefore.left);
    EXPECT_EQ(listAfter.top, listBefore.top);
    // The gap to the edge is compared, not the edge itself: in a client area 300 wide a list
    // ending at 290 has a gap of 10, so at 420 it must end at 410.
    EXPECT_EQ(grown.right - listAfter.right, client.right - listBefore.right);
    EXPECT_EQ(grown.bottom - listAfter.bottom, client.bottom - listBefore.bottom);
    EXPECT_EQ(nameAfter.left, nameBefore.left);
    // The name does not stretch downwards, so its height is compared where the list has its bottom
    // gap.
    EXPECT_EQ(nameAfter.bottom - nameAfter.top, nameBefore.bottom - nameBefore.top);
    EXPECT_EQ(grown.right - nameAfter.right, client.right - nameBefore.right);

    // One of the editor's open dialogs: closing them all closes it.
    QRNDialog::CloseAllFormDialogs();
    EXPECT_FALSE(IsWindow(window));
    // The manager must forget the window as well, or it would hand out a dialog that no longer
    // exists.
    EXPECT_EQ(manager->FindUseWindow("QuarryUsedScript"), nullptr);
    // The policy belongs to the VM, which may outlive this test, so the bindings are taken out by
    // hand.
    for (QXScript::ObjectHandle handle : handles) policy.UnbindScripts(handle);
  }
  QRNDialog::InstallFormDialogOpener();
  // Windows still open go before the manager that keeps track of them is destroyed.
  for (const auto& open : manager->GetOpenManagerWindows()) DestroyWindow(open.second->GetWindow());
  ScriptManager::DestroyInstance();
  ScriptManager::CreateInstance();
  vm->SetFolders(MondrelVM::kDefaultSourceFolder, MondrelVM::kDefaultCompiledFolder, nullptr);
  database.reset();
  if (!hadVM) MondrelVM::Destroy();
}

}  // namespace
