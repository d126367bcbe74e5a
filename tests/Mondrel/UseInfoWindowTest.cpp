// The Use Info window: its stack, its columns and order, its layout, and how
// the form lists' menu command and the editor's dialog closing reach it.
#include "Mondrel/misc/Search/UseInfoWindow.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "Mondrel/misc/CellView/CellUseListView.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

#include <memory>

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string CellText(HWND list, int row, int column) {
  char text[260] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

void ClickColumn(HWND window, int column) {
  NMLISTVIEW click{};
  click.hdr.hwndFrom = GetDlgItem(window, kUseInfoFormList);
  click.hdr.idFrom = kUseInfoFormList;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iItem = -1;
  click.iSubItem = column;
  SendMessageA(window, WM_NOTIFY, kUseInfoFormList, reinterpret_cast<LPARAM>(&click));
}

class UseInfoTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseUseInfoWindows();
    m_handler->ClearData();
  }
  QRNForm* Add(uint8_t type, const char* editorID) {
    auto* form = new QRNPlaceholderForm(type);
    form->SetFormID(m_handler->GetNextID(), false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }
  HandlerTestScope m_handler;
};

TEST_F(UseInfoTest, TwoWindowsForOneFormAreBothClosedWithTheEditorsDialogs) {
  QRNForm* keyword = Add(kFormTypeKYWD, "Sharp");
  QRNDialog::HandleFormListMenuCommand(keyword, 40237);
  QRNDialog::HandleFormListMenuCommand(keyword, 40237);
  ASSERT_EQ(GetUseInfoWindowCount(), 2);
  HWND newest = GetUseInfoWindow(0);
  HWND older = GetUseInfoWindow(1);
  EXPECT_NE(newest, older);
  EXPECT_EQ(GetUseInfoForm(newest), keyword);
  EXPECT_TRUE(IsUseInfoWindowOpen(newest));
  EXPECT_TRUE(IsUseInfoWindowOpen(older));
  // A form without a cell-use list shows an empty cell list.
  EXPECT_EQ(SendMessageA(GetDlgItem(newest, kUseInfoCellList), LVM_GETITEMCOUNT, 0, 0), 0);
  CloseEditorDialogs();
  EXPECT_EQ(GetUseInfoWindowCount(), 0);
  EXPECT_FALSE(IsWindow(newest));
  EXPECT_FALSE(IsWindow(older));
  EXPECT_FALSE(IsUseInfoWindowOpen(newest));
}

TEST_F(UseInfoTest, UsersAreListedAndSortingTwiceReverses) {
  QRNForm* keyword = Add(kFormTypeKYWD, "Sharp");
  QRNForm* sword = Add(kFormTypeWEAP, "Sword");
  QRNForm* axe = Add(kFormTypeWEAP, "Axe");
  QRNForm* spell = Add(kFormTypeSPEL, "Bolt");
  for (QRNForm* user : {sword, axe, spell}) keyword->AddFormUser(user);
  HWND window = OpenUseInfoWindow(keyword);
  HWND list = GetDlgItem(window, kUseInfoFormList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(CellText(list, 0, 0), "WEAP");
  char id[16];
  std::snprintf(id, sizeof id, "%08X", sword->GetFormID());
  EXPECT_EQ(CellText(list, 0, 1), id);
  EXPECT_EQ(CellText(list, 0, 2), "Sword");
  EXPECT_EQ(CellText(list, 2, 3), " ");  // not a bound object
  // The editor-ID comparison answers 1 for A <= B, so its first click lists from Z to A.
  ClickColumn(window, 2);
  std::vector<std::string> first;
  for (int row = 0; row < 3; ++row) first.push_back(CellText(list, row, 2));
  EXPECT_EQ(first, (std::vector<std::string>{"Sword", "Bolt", "Axe"}));
  ClickColumn(window, 2);
  std::vector<std::string> second;
  for (int row = 0; row < 3; ++row) second.push_back(CellText(list, row, 2));
  EXPECT_EQ(second, (std::vector<std::string>{"Axe", "Bolt", "Sword"}));
  // Equal signatures and editor IDs answer 1; the form ID orders strictly.
  EXPECT_EQ(CompareUseInfoForms(sword, axe, 1), 1);
  EXPECT_EQ(CompareUseInfoForms(sword, sword, 3), 1);
  EXPECT_EQ(CompareUseInfoForms(sword, sword, 2), 0);
  EXPECT_EQ(CompareUseInfoForms(sword, axe, -2), 1);
  EXPECT_EQ(CompareUseInfoForms(sword, axe, 0), 1);
}

RECT ChildRect(HWND window, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(window, id), &rect);
  return rect;
}

TEST_F(UseInfoTest, ShrinkingTheWindowShrinksBothListsByHalfTheHeightLoss) {
  HWND window = OpenUseInfoWindow(Add(kFormTypeKYWD, "Sharp"));
  RECT client{};
  GetClientRect(window, &client);
  const RECT forms = ChildRect(window, kUseInfoFormList);
  const RECT cells = ChildRect(window, kUseInfoCellList);
  RECT frame{};
  GetWindowRect(window, &frame);
  SetWindowPos(window, nullptr, 0, 0, (frame.right - frame.left) - 20, (frame.bottom - frame.top) - 40,
               SWP_NOMOVE | SWP_NOZORDER);
  SendMessageA(window, WM_SIZE, 0, 0);
  const RECT formsAfter = ChildRect(window, kUseInfoFormList);
  const RECT cellsAfter = ChildRect(window, kUseInfoCellList);
  EXPECT_EQ(formsAfter.bottom - formsAfter.top, (forms.bottom - forms.top) - 20);
  EXPECT_EQ(cellsAfter.bottom - cellsAfter.top, (cells.bottom - cells.top) - 20);
  EXPECT_EQ(formsAfter.right - formsAfter.left, (forms.right - forms.left) - 20);
  EXPECT_EQ(cellsAfter.top - formsAfter.top, (cells.top - forms.top) - 20);
}

// Cells keep the cell-use lists of their references' bases as references come and go.
TEST_F(UseInfoTest, CellsCountTheReferencesOfEachBaseAndTheReportListsThem) {
  QRNBoundObject rock(kFormTypeSTAT);
  rock.SetFormID(0xA00, false);
  QRNObjectCELL cave;
  cave.SetFormID(0xA01, false);
  cave.SetEditorID("Cave");
  cave.SetInterior(true);
  QRNObjectCELL field;
  field.SetFormID(0xA02, false);
  field.SetEditorID("Field");
  field.SetGridCoordinates(3, -2);
  std::vector<std::unique_ptr<QRNObjectREFR>> references;
  for (QRNObjectCELL* cell : {&field, &field, &field, &cave}) {
    references.push_back(std::make_unique<QRNObjectREFR>());
    references.back()->SetBaseObject(&rock);
    cell->AddReference(references.back().get());
  }
  ASSERT_NE(rock.FindEntry(&field), nullptr);
  EXPECT_EQ(rock.FindEntry(&field)->m_count, 3u);
  EXPECT_EQ(rock.FindEntry(&cave)->m_count, 1u);
  EXPECT_EQ(rock.FindEntry(nullptr), nullptr);
  field.RemoveReference(references[0].get());
  EXPECT_EQ(rock.FindEntry(&field)->m_count, 2u);
  cave.RemoveReference(references[3].get());
  EXPECT_EQ(rock.FindEntry(&cave), nullptr);
  cave.AddReference(references[3].get());
  // The report lists the cells in list order with their texts; the grid
  // column sorts interior cells first.
  HWND window = OpenUseInfoWindow(&rock);
  HWND cells = GetDlgItem(window, kUseInfoCellList);
  ASSERT_EQ(SendMessageA(cells, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(CellText(cells, 0, 2), "Field");
  EXPECT_EQ(CellText(cells, 0, 3), "3, -2");
  EXPECT_EQ(CellText(cells, 0, 4), "2");
  EXPECT_EQ(CellText(cells, 1, 0), "Interior");
  EXPECT_EQ(CellText(cells, 1, 1), "00000A01");
  EXPECT_EQ(CellText(cells, 1, 3), "Interior");
  NMLISTVIEW click{};
  click.hdr.hwndFrom = cells;
  click.hdr.idFrom = kUseInfoCellList;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 3;
  SendMessageA(window, WM_NOTIFY, kUseInfoCellList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(CellText(cells, 0, 2), "Cave");
  // The window keeps its own copy: the object's later changes do not reach it.
  field.RemoveReference(references[1].get());
  EXPECT_EQ(CellText(cells, 1, 4), "2");
  DestroyWindow(window);
  for (auto& reference : references) {
    if (QRNObjectCELL* cell = reference->GetParentCell()) cell->RemoveReference(reference.get());
  }
  EXPECT_TRUE(rock.GetEntries().IsEmpty());
}

// A double click on a cell row takes the render window to the cell's last
// reference of the form; a cell among the users is shown by the render window.
TEST_F(UseInfoTest, DoubleClickingACellRowGoesToTheFormsReferenceInThatCell) {
  VLTRenderWindow renderWindow;
  QRNBoundObject rock(kFormTypeSTAT);
  rock.SetFormID(0xB00, false);
  QRNObjectCELL cave;
  cave.SetFormID(0xB01, false);
  cave.SetEditorID("Cave");
  cave.SetInterior(true);
  std::vector<QRNObjectREFR*> references;
  for (float x : {10.0f, 40.0f}) {
    references.push_back(new QRNObjectREFR());
    references.back()->IncRefCount();
    references.back()->SetBaseObject(&rock);
    references.back()->SetPosition({x, 5.0f, 1.0f});
    cave.AddReference(references.back());
  }
  HWND window = OpenUseInfoWindow(&rock);
  ASSERT_NE(window, nullptr);
  HWND cells = GetDlgItem(window, kUseInfoCellList);
  ASSERT_EQ(SendMessageA(cells, LVM_GETITEMCOUNT, 0, 0), 1);
  NMITEMACTIVATE click{};
  click.hdr.hwndFrom = cells;
  click.hdr.idFrom = kUseInfoCellList;
  click.hdr.code = NM_DBLCLK;
  click.iItem = 0;
  SendMessageA(window, WM_NOTIFY, kUseInfoCellList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(renderWindow.GetShownCell(), &cave);
  QXPointerHandle<QRNObjectREFR> last;
  references.back()->GetHandle(last);
  EXPECT_EQ(renderWindow.GetSelectionGroup(), std::vector<uint32_t>{last.GetValue()});
  // Without a dialog there is no camera to frame the reference with, and the
  // camera is never put at the reference's origin, inside it.
  EXPECT_FALSE(renderWindow.GetCameraPosition()[0] == 40.0f && renderWindow.GetCameraPosition()[1] == 5.0f);
  EXPECT_STREQ(VLTRenderWindowEditModuleManager::Get().GetActiveModuleName(), "ReferenceEditModule");
  // Outside the rows nothing happens.
  renderWindow.ClearSelectionGroup();
  click.iItem = -1;
  SendMessageA(window, WM_NOTIFY, kUseInfoCellList, reinterpret_cast<LPARAM>(&click));
  EXPECT_TRUE(renderWindow.GetSelectionGroup().empty());
  DestroyWindow(window);

  // A cell that uses a form is shown when its row in the form list is double-clicked.
  QRNForm* door = Add(kFormTypeDOOR, "VaultDoor");
  QRNObjectCELL* hall = m_handler->NewInteriorCell("Hall");
  door->AddFormUser(hall);
  window = OpenUseInfoWindow(door);
  ASSERT_NE(window, nullptr);
  HWND forms = GetDlgItem(window, kUseInfoFormList);
  ASSERT_EQ(SendMessageA(forms, LVM_GETITEMCOUNT, 0, 0), 1);
  click.hdr.hwndFrom = forms;
  click.hdr.idFrom = kUseInfoFormList;
  click.iItem = 0;
  SendMessageA(window, WM_NOTIFY, kUseInfoFormList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(renderWindow.GetShownCell(), hall);
  DestroyWindow(window);
  for (QRNObjectREFR* reference : references) {
    cave.RemoveReference(reference);
    reference->DecRefCount();
  }
}

}  // namespace
