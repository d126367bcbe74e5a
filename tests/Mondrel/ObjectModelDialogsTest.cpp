// The art object's dialog (3385) and the animated object's dialog (3251) on
// the editor's own resources: the art type combo lists the three kinds, a
// value not listed shows the first, and OK stores the selected kind; the
// unload event combo offers " NONE ", keeps an event no idle root lists, and
// " NONE " clears the event.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Objects/QRNObjectANIO_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTAddonNode_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTArtObject_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNFlora.h"
#include "QRNShared/QRNForms/Objects/QRNObjectANIO.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/Objects/VLTArtObject.h"

#include "Platform/Win32/Win32.h"

namespace {

constexpr uint32_t kDialogArtID = 0x8F8;
constexpr uint32_t kDialogAnimatedID = 0x8F9;
constexpr uint32_t kDialogFloraID = 0x8FA;
constexpr uint32_t kDialogProduceID = 0x8FB;
constexpr uint32_t kDialogAddonID = 0x8FC;

struct UnloadEventDialogCase {
  const char* stored;
  int count;  // entries of the event combo
  const char* shown;
  bool chooseNone;
  const char* saved;
};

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

TEST(AnimatedObjectDialog, TheEventComboOffersNoneKeepsTheEventAndNoneClearsIt) {
  const UnloadEventDialogCase cases[] = {
      {"", 1, " NONE ", false, ""},
      {"Unload", 2, "Unload", false, "Unload"},
      {"Unload", 2, "Unload", true, ""},
  };
  RegisterEditorDialogs();
  for (const UnloadEventDialogCase& row : cases) {
    SCOPED_TRACE(std::string(row.stored) + (row.chooseNone ? " / NONE" : ""));
    DataFolderScope data;
    FixtureBuilder b(false);
    const std::string event = row.stored[0] != '\0' ? b.Text("BNAM", row.stored) : std::string();
    data.WriteFile("Anim.qdp", b.File(b.Group(0, CodeOf("ANIO"), b.Record("ANIO", kDialogAnimatedID, b.Text("EDID", "Gate") + event))));
    data.Select({}, "Anim.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    auto* animated = dynamic_cast<QRNObjectANIO*>(QRNForm::LookupByID(kDialogAnimatedID));
    ASSERT_NE(animated, nullptr);
    QRNDialog::OpenFormDialog(animated, nullptr, false, 1);
    HWND dialog = QRNDialog::FindFormDialog(animated);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, QRNObjectANIOEditor::kRootCombo), CB_GETCOUNT, 0, 0), 0);
    HWND events = GetDlgItem(dialog, QRNObjectANIOEditor::kEventCombo);
    EXPECT_EQ(SendMessageA(events, CB_GETCOUNT, 0, 0), row.count);
    char text[64] = {};
    ComboBoxGetSelectedText(events, text, sizeof text);
    EXPECT_STREQ(text, row.shown);
    if (row.chooseNone) ComboBoxSetCurSel(events, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_STREQ(animated->GetUnloadEvent(), row.saved);
    QRNDialog::CloseAllFormDialogs();
  }
}

// The flora's dialog (280) has no controls for the activator's flags and
// marker colour: they keep their values; the chances are read back.
TEST(FloraDialog, OKReadsTheChancesAndKeepsTheActivatorValuesWithoutControls) {
  RegisterEditorDialogs();
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string flora = b.Text("EDID", "Bush") + b.Sub()
                                                        .Chunk("OBND", std::string(12, '\0'))
                                                        .Chunk("PNAM", b.Sub().U32(0x00102030).Get())
                                                        .Chunk("FNAM", b.Sub().U16(0x3).Get())
                                                        .Chunk("PFIG", b.Sub().U32(kDialogProduceID).Get())
                                                        .Chunk("PFPC", std::string("\x0A\x14\x1E\x28", 4))
                                                        .Get();
  data.WriteFile("Flora.qdp", b.File(b.Group(0, CodeOf("MISC"), b.Record("MISC", kDialogProduceID, b.Text("EDID", "Berry"))) +
                                     b.Group(0, CodeOf("FLOR"), b.Record("FLOR", kDialogFloraID, flora))));
  data.Select({}, "Flora.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* bush = dynamic_cast<QRNFlora*>(QRNForm::LookupByID(kDialogFloraID));
  ASSERT_NE(bush, nullptr);
  const float red = bush->GetMarkerColor()[0];
  QRNDialog::OpenFormDialog(bush, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(bush);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, 1227)), QRNForm::LookupByID(kDialogProduceID));
  EXPECT_EQ(GetDlgItemInt(dialog, 1005, nullptr, FALSE), 20u);
  SetDlgItemInt(dialog, 1007, 55, FALSE);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(bush->GetChance(3), 55);
  EXPECT_EQ(bush->GetChance(0), 10);
  EXPECT_EQ(bush->GetProduceItem(), QRNForm::LookupByID(kDialogProduceID));
  EXPECT_EQ(bush->GetActivatorFlags(), 0x3u);
  EXPECT_FLOAT_EQ(bush->GetMarkerColor()[0], red);
  QRNDialog::CloseAllFormDialogs();
}

// A node flagged as a master particle system whose model holds none (it has
// no model): the mismatch is reported, the cap becomes 0 and stays disabled.
TEST(AddonNodeDialog, AMasterFlagTheModelDoesNotBearOutIsReportedAndTheCapCleared) {
  ReportCapture capture;
  RegisterEditorDialogs();
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string node = b.Text("EDID", "Smoke") + b.Sub()
                                                         .Chunk("OBND", std::string(12, '\0'))
                                                         .Chunk("DATA", b.Sub().U32(4).Get())
                                                         .Chunk("DNAM", b.Sub().U16(300).Get() + std::string("\x03\x00", 2))
                                                         .Get();
  data.WriteFile("Addon.qdp", b.File(b.Group(0, CodeOf("ADDN"), b.Record("ADDN", kDialogAddonID, node))));
  data.Select({}, "Addon.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* addon = dynamic_cast<VLTAddonNode*>(QRNForm::LookupByID(kDialogAddonID));
  ASSERT_NE(addon, nullptr);
  const int32_t index = addon->GetNodeIndex();
  QRNDialog::OpenFormDialog(addon, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(addon);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(capture.Count("MASTERFILE: Current master particle flag does not match 3D. Hit OK to check out node and fix this."), 1);
  EXPECT_EQ(GetDlgItemInt(dialog, VLTAddonNodeEditor::kCapEdit, nullptr, FALSE), 0u);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, VLTAddonNodeEditor::kCapEdit)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, VLTAddonNodeEditor::kIndexEdit)));
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTAddonNodeEditor::kAlwaysLoadedCheck), BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(addon->GetMasterParticleSystemCap(), 0);
  EXPECT_EQ(addon->GetNodeFlags(), VLTAddonNode::kFlagAlwaysLoaded);
  EXPECT_EQ(addon->GetNodeIndex(), index);
  QRNDialog::CloseAllFormDialogs();
}
