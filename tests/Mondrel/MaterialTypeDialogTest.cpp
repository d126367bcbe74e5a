// The material type's dialog (3361) on the editor's own resources: it shows
// the colour in bytes (0.5 truncated to 127) and keeps it when left alone,
// offers no parent that would make a loop, and OK renames the material,
// moving its table entry.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mondrel/QRNForms/Gameplay/VLTMaterialType_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"

#include "Platform/Win32/Win32.h"

namespace {

std::string MaterialFields(FixtureBuilder& b, uint32_t parent, float red) {
  auto bits = [](float value) {
    uint32_t out = 0;
    std::memcpy(&out, &value, 4);
    return out;
  };
  std::string fields = parent != 0 ? b.Sub().Chunk("PNAM", b.Sub().U32(parent).Get()).Get() : std::string();
  return fields + b.Sub()
                      .Chunk("CNAM", b.Sub().U32(bits(red)).U32(bits(1.0f)).U32(bits(0.0f)).Get())
                      .Chunk("BNAM", b.Sub().U32(bits(1.0f)).Get())
                      .Chunk("FNAM", b.Sub().U32(0).Get())
                      .Get();
}

TEST(MaterialTypeDialog, ShowsTheColourInBytesOffersNoLoopingParentAndOKRenames) {
  FixtureBuilder b(false);
  DataFolderScope data;
  data.WriteFile("Materials.qdp",
                 b.File(b.Group(0, CodeOf("MATT"),
                                b.Record("MATT", 0x930, b.Text("EDID", "Stone") + b.Text("MNAM", "MaterialStone") +
                                                            MaterialFields(b, 0, 0.5f)) +
                                    b.Record("MATT", 0x931, b.Text("EDID", "Gravel") + b.Text("MNAM", "MaterialGravel") +
                                                                MaterialFields(b, 0x930, 0.25f)))));
  data.Select({}, "Materials.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* stone = dynamic_cast<VLTMaterialType*>(QRNForm::LookupByID(0x930));
  ASSERT_NE(stone, nullptr);
  const uint32_t oldID = stone->GetMaterialID();
  ASSERT_EQ(VLTMaterialType::Find(oldID), stone);
  EXPECT_EQ(QRNDialog::GetDialogTemplateForFormType(stone->GetFormType()), VLTMaterialTypeEditor::kResource);
  QRNDialog::OpenFormDialog(stone, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(stone);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetDlgItemInt(dialog, VLTMaterialTypeEditor::kRedEdit, nullptr, FALSE), 127u);
  // Gravel names stone as its parent: taking it would loop, so only the none entry is offered.
  EXPECT_EQ(SendDlgItemMessageA(dialog, VLTMaterialTypeEditor::kParentCombo, CB_GETCOUNT, 0, 0), 1);
  SetDlgItemTextA(dialog, VLTMaterialTypeEditor::kNameEdit, "MaterialRock");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(stone->GetName(), "MaterialRock");
  EXPECT_EQ(VLTMaterialType::Find(oldID), nullptr);
  EXPECT_EQ(VLTMaterialType::Find(VLTMaterialType::CalculateMaterialID("materialrock")), stone);
  // The colour shown as bytes and left alone keeps its exact components; bytes read back are / 255.
  EXPECT_EQ(stone->GetColour().r, 0.5f);
  EXPECT_NEAR(VLTMaterialTypeEditor::BytesToColour(127).r, 127.0f / 255.0f, 1e-6f);
  QRNDialog::CloseAllFormDialogs();
}

}  // namespace
