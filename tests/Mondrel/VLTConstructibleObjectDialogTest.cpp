// The recipe dialog (3328) driven through window messages: the created
// object and bench keyword combos, the required items, the created count
// held to 16 bits and the recipe's conditions in the conditions panel.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/FormComponents/QRNContainerDialog.h"
#include "Mondrel/QRNForms/Objects/VLTConstructibleObject_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTConstructibleObject.h"

#include "Platform/Win32/Win32.h"

// Three records are loaded and shown in the dialog, then one edit is changed and OK pressed. What
// was not touched, the bench keyword and the required item, must come back unchanged beside the
// held count.
TEST(VLTConstructibleObjectDialog, ACountAboveSixteenBitsIsHeldAt65535AndTheCombosShowTheReferences) {
  VLTConstructibleObjectEditor::Install();
  QRNContainerDialog::Install();
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string keyword = b.Group(0, CodeOf("KYWD"), b.Record("KYWD", 0x8B1, b.Text("EDID", "Forge")));
  const std::string statics = b.Group(
      0, CodeOf("STAT"),
      b.Record("STAT", 0x8B2, b.Text("EDID", "Ingot") + b.Sub().Chunk("OBND", std::string(12, '\0')).Get()));
  // The recipe points at the other two records by form id: CNTO asks for two of 0x8B2 and BNAM
  // names the keyword 0x8B1. COCT says 1 because it counts the CNTO entries, not the pieces. The 3
  // in NAM1 is the created count the edit shows below.
  const std::string recipe = b.Group(
      0, CodeOf("COBJ"),
      b.Record("COBJ", 0x8B0,
               b.Text("EDID", "MakeSword") + b.Sub()
                                                 .Chunk("COCT", b.Sub().U32(1).Get())
                                                 .Chunk("CNTO", b.Sub().U32(0x8B2).U32(2).Get())
                                                 .Chunk("BNAM", b.Sub().U32(0x8B1).Get())
                                                 .Chunk("NAM1", b.Sub().U16(3).Get())
                                                 .Get()));
  data.WriteFile("Recipes.qdp", b.File(keyword + statics + recipe));
  data.Select({}, "Recipes.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // The cast gives null both for an id that was not loaded and for a form of another type, so the
  // assertion below covers either before the form is used.
  auto* form = dynamic_cast<VLTConstructibleObject*>(QRNForm::LookupByID(0x8B0));
  ASSERT_NE(form, nullptr);
  QRNDialog::OpenFormDialog(form, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(form);
  ASSERT_NE(dialog, nullptr);
  // Starts empty, so a missing control makes the comparison fail on "" and not on leftover memory.
  char text[64] = "";
  GetDlgItemTextA(dialog, VLTConstructibleObjectEditor::kCreatedCountEdit, text, sizeof text);
  EXPECT_STREQ(text, "3");
  // The combo is compared by the form pointer stored with the selected item, so the check does not
  // depend on how the keyword's name is displayed.
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, VLTConstructibleObjectEditor::kBenchKeywordCombo)),
            QRNForm::LookupByID(0x8B1));
  // One row for one CNTO entry, although that entry asks for two pieces.
  EXPECT_EQ(SendDlgItemMessageA(dialog, QRNContainer::kListControl, LVM_GETITEMCOUNT, 0, 0), 1);
  // 70000 does not fit in 16 bits. Merely cutting off the high bits would leave 70000 - 65536 =
  // 4464, so the 65535 expected below tells holding at the limit apart from wrapping round.
  SetDlgItemTextA(dialog, VLTConstructibleObjectEditor::kCreatedCountEdit, "70000");
  // SendMessage returns only when the dialog has handled OK, so the window and the form can be
  // checked at once.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(form->GetCreatedCount(), 65535);
  EXPECT_EQ(form->GetBenchKeyword(), QRNForm::LookupByID(0x8B1));
  EXPECT_EQ(form->GetCount(), 1u);
  QRNDialog::CloseAllFormDialogs();
}

namespace {

// LVM_GETITEMTEXT takes the row in wParam and only the column, buffer and size from the item, so
// no mask is set. Rows and columns count from 0. A cell that cannot be read gives an empty string,
// and text beyond 127 characters is cut.
std::string RecipeDialogConditionCell(HWND list, int row, int column) {
  char text[128] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

}  // namespace

// The panel shows the recipe's one condition (GetLevel == 5); New adds one
// through the item dialog to the dialog's working copy only: Cancel leaves
// the recipe with one, OK stores both in the panel's order.
TEST(VLTConstructibleObjectDialog, TheConditionsPanelEditsTheRecipesConditionsAndOnlyOkKeepsThem) {
  RegisterEditorDialogs();
  DataFolderScope data;
  FixtureBuilder b(false);
  const int32_t getLevel = ConditionFunctionTable::FindFunction("GetLevel");
  const int32_t getIsID = ConditionFunctionTable::FindFunction("GetIsID");
  // The indexes are looked up by name and must be valid before they are narrowed for the record: a
  // -1 cast to uint16_t would be written as 65535.
  ASSERT_GE(getLevel, 0);
  ASSERT_GE(getIsID, 0);
  // The fields follow one another without padding: 4 + 4 + 2 + 2 + 5 * 4 = 32 bytes. Changing the
  // width of one shifts all that follow it.
  const std::string condition = b.Sub()
                                    .Raw(std::string(4, '\0'))  // flags: "==", AND
                                    .U32(0x40A00000)             // 5.0
                                    .U16(uint16_t(getLevel))
                                    .U16(0)
                                    .U32(0)
                                    .U32(0)
                                    .U32(0)  // on the subject
                                    .U32(0)
                                    .U32(0xFFFFFFFF)
                                    .Get();
  const std::string recipe =
      b.Group(0, CodeOf("COBJ"),
              b.Record("COBJ", 0x8C0, b.Text("EDID", "MakeShield") + b.Sub().Chunk("CTDA", condition).Get()));
  data.WriteFile("Recipes.qdp", b.File(recipe));
  data.Select({}, "Recipes.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* form = dynamic_cast<VLTConstructibleObject*>(QRNForm::LookupByID(0x8C0));
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->GetConditions().GetCount(), 1u);

  // Opens the dialog, checks the panel and its row, adds GetIsID 8 with New.
  auto openAndAdd = [&]() -> HWND {
    // The lambda runs twice with the same expectations. That works only because the first run ends
    // in Cancel, which leaves the recipe with one condition for the second to start from.
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    HWND dialog = QRNDialog::FindFormDialog(form);
    // The ASSERT macros return void and cannot be used in a lambda that returns a handle, so a
    // failure is passed back as null and asserted by the caller.
    if (dialog == nullptr) return nullptr;
    HWND list = GetDlgItem(dialog, kConditionsPanelList);
    EXPECT_NE(list, nullptr);
    if (list == nullptr) return dialog;
    // The panel lies below its hidden placeholder (shown, it would paint over the list) and inside the dialog.
    HWND placeholderWindow = GetDlgItem(dialog, VLTConstructibleObjectEditor::kConditionsPlaceholder);
    EXPECT_FALSE(IsWindowVisible(placeholderWindow));
    EXPECT_TRUE(IsWindowVisible(list));
    RECT placeholder{}, listRect{}, client{};
    GetWindowRect(placeholderWindow, &placeholder);
    GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect.left, placeholder.left);
    EXPECT_EQ(listRect.top, placeholder.top + 10);
    GetClientRect(dialog, &client);
    // GetClientRect answers in the dialog's own coordinates, GetWindowRect in screen ones. Both
    // corners are mapped to the screen here, or the comparisons below would mix the two.
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_LE(listRect.right, client.right);
    RECT newButton{};
    GetWindowRect(GetDlgItem(dialog, kConditionsPanelNew), &newButton);
    EXPECT_LE(newButton.bottom, client.bottom);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
    // Column 1 holds the function's name and column 4 the comparison value, printed with two
    // decimals.
    EXPECT_EQ(RecipeDialogConditionCell(list, 0, 1), "GetLevel");
    EXPECT_EQ(RecipeDialogConditionCell(list, 0, 4), "5.00");
    // The script has to be in place before New is pressed: the item dialog is modal, so the
    // SendMessage below does not return until something inside has closed it. The script types 8
    // and presses the item dialog's OK.
    ModalDialogScript script({[](HWND item) {
      SetDlgItemTextA(item, 4004, "8");
      SendMessageA(item, WM_COMMAND, IDOK, 0);
    }});
    SendMessageA(dialog, WM_COMMAND, WPARAM(kConditionsPanelNew), 0);
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    // The new condition takes row 0 and pushes GetLevel down to row 1, the order expected in the
    // recipe after OK.
    EXPECT_EQ(RecipeDialogConditionCell(list, 0, 1), "GetIsID");
    EXPECT_EQ(form->GetConditions().GetCount(), 1u);  // the working copy took it
    return dialog;
  };

  HWND dialog = openAndAdd();
  ASSERT_NE(dialog, nullptr);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  // Asserted, not just expected, as the next line reads item 0.
  ASSERT_EQ(form->GetConditions().GetCount(), 1u);
  EXPECT_EQ(int32_t(form->GetConditions().GetItem(0)->GetFunction()), getLevel);

  dialog = openAndAdd();
  ASSERT_NE(dialog, nullptr);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  QRNCondition& conditions = form->GetConditions();
  ASSERT_EQ(conditions.GetCount(), 2u);
  // The stored order matches the rows: GetIsID 8 first, then GetLevel 5. Both values are exact as
  // floats, so plain equality is enough.
  EXPECT_EQ(int32_t(conditions.GetItem(0)->GetFunction()), getIsID);
  EXPECT_EQ(conditions.GetItem(0)->m_comparisonValue, 8.0f);
  EXPECT_EQ(int32_t(conditions.GetItem(1)->GetFunction()), getLevel);
  EXPECT_EQ(conditions.GetItem(1)->m_comparisonValue, 5.0f);
  // The edited conditions came from the dialog's working copy, yet their owner must be the recipe
  // itself once they are stored.
  EXPECT_EQ(conditions.GetOwner(), form);
  EXPECT_TRUE(form->IsAltered());
  QRNDialog::CloseAllFormDialogs();
}
