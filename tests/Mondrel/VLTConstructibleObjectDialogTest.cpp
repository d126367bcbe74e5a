// The recipe dialog (3328) driven through window messages: the created
// object and bench keyword combos, the required items and the created count
// held to 16 bits.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/FormComponents/QRNContainerDialog.h"
#include "Mondrel/QRNForms/Objects/VLTConstructibleObject_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTConstructibleObject.h"

#include "Platform/Win32/Win32.h"

TEST(VLTConstructibleObjectDialog, ACountAboveSixteenBitsIsHeldAt65535AndTheCombosShowTheReferences) {
  VLTConstructibleObjectEditor::Install();
  QRNContainerDialog::Install();
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string keyword = b.Group(0, CodeOf("KYWD"), b.Record("KYWD", 0x8B1, b.Text("EDID", "Forge")));
  const std::string statics = b.Group(
      0, CodeOf("STAT"),
      b.Record("STAT", 0x8B2, b.Text("EDID", "Ingot") + b.Sub().Chunk("OBND", std::string(12, '\0')).Get()));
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
  auto* form = dynamic_cast<VLTConstructibleObject*>(QRNForm::LookupByID(0x8B0));
  ASSERT_NE(form, nullptr);
  QRNDialog::OpenFormDialog(form, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(form);
  ASSERT_NE(dialog, nullptr);
  char text[64] = "";
  GetDlgItemTextA(dialog, VLTConstructibleObjectEditor::kCreatedCountEdit, text, sizeof text);
  EXPECT_STREQ(text, "3");
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, VLTConstructibleObjectEditor::kBenchKeywordCombo)),
            QRNForm::LookupByID(0x8B1));
  EXPECT_EQ(SendDlgItemMessageA(dialog, QRNContainer::kListControl, LVM_GETITEMCOUNT, 0, 0), 1);
  SetDlgItemTextA(dialog, VLTConstructibleObjectEditor::kCreatedCountEdit, "70000");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(form->GetCreatedCount(), 65535);
  EXPECT_EQ(form->GetBenchKeyword(), QRNForm::LookupByID(0x8B1));
  EXPECT_EQ(form->GetCount(), 1u);
  QRNDialog::CloseAllFormDialogs();
}
