// The art object's dialog (3385) on the editor's own resources: the art type
// combo lists the three kinds, a value not listed shows the first, and OK
// stores the selected kind.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Objects/VLTArtObject_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTArtObject.h"

#include "Platform/Win32/Win32.h"

namespace {

constexpr uint32_t kDialogArtID = 0x8F8;

struct ArtTypeDialogCase {
  uint32_t stored;
  const char* shown;
  int choose;  // -1: keep the selection
  uint32_t saved;
};

}  // namespace

TEST(ArtObjectDialog, TheArtTypeComboShowsTheKindAndOKStoresTheSelection) {
  const ArtTypeDialogCase cases[] = {
      {7, "Magic Casting", -1, 0},
      {1, "Magic Hit Effect", -1, 1},
      {0, "Magic Casting", 2, 2},
  };
  RegisterEditorDialogs();
  for (const ArtTypeDialogCase& row : cases) {
    SCOPED_TRACE(row.stored);
    DataFolderScope data;
    FixtureBuilder b(false);
    data.WriteFile("Art.qdp", b.File(b.Group(0, CodeOf("ARTO"),
                                             b.Record("ARTO", kDialogArtID,
                                                      b.Text("EDID", "Glow") + b.Sub().Chunk("DNAM", b.Sub().U32(row.stored).Get()).Get()))));
    data.Select({}, "Art.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    auto* art = dynamic_cast<VLTArtObject*>(QRNForm::LookupByID(kDialogArtID));
    ASSERT_NE(art, nullptr);
    QRNDialog::OpenFormDialog(art, nullptr, false, 1);
    HWND dialog = QRNDialog::FindFormDialog(art);
    ASSERT_NE(dialog, nullptr);
    HWND combo = GetDlgItem(dialog, VLTArtObjectEditor::kArtTypeCombo);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
    char text[64] = {};
    ComboBoxGetSelectedText(combo, text, sizeof text);
    EXPECT_STREQ(text, row.shown);
    if (row.choose >= 0) ComboBoxSetCurSel(combo, row.choose);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(art->GetArtType(), row.saved);
    QRNDialog::CloseAllFormDialogs();
  }
}
