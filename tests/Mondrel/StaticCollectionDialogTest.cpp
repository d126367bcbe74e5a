// The static collection's dialog (3346) on the editor's own resources: the
// statics listed by editor ID, the selected static's placements shown in
// file order, a change of static listing its own, and the button that
// writes the combined model.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/Objects/VLTStaticCollection_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTStaticCollection.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {

using CollectionEditor = VLTStaticCollectionEditor;

// Reads one cell's text from a list view: the row goes in wParam and the column in iSubItem. The
// buffer starts empty, so a row or column that gives no text comes back as "", and a text longer
// than 95 characters is cut.
std::string CollectionCell(HWND list, int row, int column) {
  char text[96] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  // LVM_GETITEMTEXTA counts the terminator in this size; with char elements sizeof is also the
  // character count.
  item.cchTextMax = sizeof(text);
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

}  // namespace

// Rock gets two placements and Tree one, so the row count alone tells which static the list is
// showing.
TEST(StaticCollectionDialog, TheStaticsAndTheSelectedStaticsPlacementsAreListedInFileOrder) {
  VLTStaticCollectionEditor::Install();
  DataFolderScope data;
  FixtureBuilder b(false);
  // Seven 32-bit values, 28 bytes: position (x, 2, 0), rotation (0, 0, 1.5) and scale. Floats are
  // written as their bit patterns, and a plain 0 is the pattern of 0.0f.
  auto placement = [&b](float x, float scale) {
    return b.Sub().U32(b.Bits(x)).U32(b.Bits(2.0f)).U32(0).U32(0).U32(0).U32(b.Bits(1.5f)).U32(b.Bits(scale)).Get();
  };
  const std::string statics = b.Group(0, CodeOf("STAT"), b.Record("STAT", 0x8A1, b.Text("EDID", "Rock")) +
                                                             b.Record("STAT", 0x8A2, b.Text("EDID", "Tree")));
  // Each ONAM names a static and the DATA after it holds that static's placements end to end: 2 x
  // 28 = 56 bytes for Rock, 28 for Tree.
  const std::string collections = b.Group(
      0, CodeOf("SCOL"),
      b.Record("SCOL", 0x8A0,
               b.Text("EDID", "Ruins") + b.Sub()
                                             .Chunk("ONAM", b.Sub().U32(0x8A1).Get())
                                             .Chunk("DATA", placement(1.0f, 1.0f) + placement(3.0f, 0.5f))
                                             .Chunk("ONAM", b.Sub().U32(0x8A2).Get())
                                             .Chunk("DATA", placement(7.0f, 2.0f))
                                             .Get()));
  data.WriteFile("Ruins.qdp", b.File(statics + collections));
  data.Select({}, "Ruins.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNForm* collection = QRNForm::LookupByID(0x8A0);
  ASSERT_NE(collection, nullptr);
  QRNDialog::OpenFormDialog(collection, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(collection);
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, CollectionEditor::kStaticCombo);
  // One entry per static, not per placement: two entries for three placements.
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  HWND list = GetDlgItem(dialog, CollectionEditor::kPlacementList);
  // Nothing has been chosen yet, so the dialog itself starts on Rock, the first static by editor
  // ID, and fills the list with its two placements.
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  // Column 0 is the position, column 1 the rotation as stored (1.5 shows as 1.50, with no change
  // of unit) and column 2 the scale.
  EXPECT_EQ(CollectionCell(list, 0, 0), "(1.00, 2.00, 0.00)");
  EXPECT_EQ(CollectionCell(list, 0, 1), "(0.00, 0.00, 1.50)");
  // Row 1 must be the second placement in the file; in reverse order this cell would read 1.00.
  EXPECT_EQ(CollectionCell(list, 1, 2), "0.50");
  // Entries are picked by their item data, the static's form, so the test does not depend on their
  // texts. A selection set by code raises no CBN_SELCHANGE, so the notification is sent by hand on
  // the next line.
  ComboBoxSelectByData(combo, QRNForm::LookupByID(0x8A2));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(CollectionEditor::kStaticCombo, CBN_SELCHANGE), LPARAM(combo));
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(CollectionCell(list, 0, 0), "(7.00, 2.00, 0.00)");
  // Closed while the data scope declared above is still alive, as the dialog shows a form loaded
  // through it.
  QRNDialog::CloseAllFormDialogs();
}

// Button 3 writes the combined model, shows it as the collection's model and
// says so; button 4 stays disabled while no static has an LOD mesh.
TEST(StaticCollectionDialog, RecreateWritesTheCombinedModelAndTheLODButtonWaitsForLODMeshes) {
  VLTStaticCollectionEditor::Install();
  // Both recorders are in place before the dialog opens, so that the report and the message box of
  // the click are caught.
  ReportCapture reports;
  MessageBoxRecorder boxes;
  DataFolderScope data;
  FixtureBuilder b(false);
  // A placement at the origin, not rotated; the scale of 1 is the one value that is not zero.
  const std::string placement = b.Sub().U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(b.Bits(1.0f)).Get();
  // The record names Rock.nif, but no such file is written to the data folder. Loading the model
  // therefore fails, which the report count below relies on.
  data.WriteFile("Ruins.qdp",
                 b.File(b.Group(0, CodeOf("STAT"), b.Record("STAT", 0x8A1, b.Text("EDID", "Rock") + b.Text("MODL", "Rock.nif"))) +
                        b.Group(0, CodeOf("SCOL"),
                                b.Record("SCOL", 0x8A0,
                                         b.Text("EDID", "Ruins") + b.Sub()
                                                                       .Chunk("ONAM", b.Sub().U32(0x8A1).Get())
                                                                       .Chunk("DATA", placement)
                                                                       .Get()))));
  data.Select({}, "Ruins.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* collection = dynamic_cast<VLTStaticCollection*>(QRNForm::LookupByID(0x8A0));
  ASSERT_NE(collection, nullptr);
  QRNDialog::OpenFormDialog(collection, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(collection);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, CollectionEditor::kRecreateButton)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, CollectionEditor::kRecreateLODButton)));
  // SendMessageA returns only after the dialog has handled the click, so the results can be
  // checked at once without waiting.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(CollectionEditor::kRecreateButton, BN_CLICKED),
               LPARAM(GetDlgItem(dialog, CollectionEditor::kRecreateButton)));
  // An ASSERT, because the next line calls back(), which needs at least one recorded box.
  ASSERT_TRUE(boxes.Shown("Static Collection NIF recreation complete."));
  EXPECT_EQ(boxes.m_boxes.back().caption, "Done");
  // The rock's model is not there: it is reported and left out, the file is written all the same.
  EXPECT_EQ(reports.Count("Failed to load 3D for object 'Rock' (000008A1)."), 1);
  // The file takes its name from the collection's editor ID, Ruins, and goes to the SCOL folder
  // under Meshes; the path shown in the dialog leaves Data/Meshes out.
  EXPECT_TRUE(data.Exists("Data/Meshes/SCOL/Ruins.NIF"));
  char shown[260] = {};
  GetDlgItemTextA(dialog, 2421, shown, sizeof shown);
  EXPECT_STREQ(shown, "SCOL\\Ruins.NIF");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  // The form's own path is read after OK, once the dialog has stored its values.
  EXPECT_STREQ(collection->GetModelPathText(), "SCOL\\Ruins.NIF");
  QRNDialog::CloseAllFormDialogs();
  SetForceNextWarningBox(false);  // the capture showed no box to clear it
}
