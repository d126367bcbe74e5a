// The static's distant-LOD model dialog (440): the automatic search of the
// LOD folder, the levels' controls as the dialog opens and as levels are
// chosen, switched off and propagated, OK refused while a switched-on level
// names no existing mesh and storing the paths otherwise, and button 5524 of
// the static's own dialog opening it over the dialog's working copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/HeightMapEditor/StaticLODDialog.h"
#include "Mondrel/QRNForms/Objects/QRNObjectSTAT_Editor.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QXResource/FileFinder.h"

namespace {

using namespace StaticLODDialog;

// One row of the search table: the files put in a fresh folder, and what the search must return
// for the model path. An empty entry in paths means that the level gets no mesh.
struct StaticLODSearchCase {
  const char* name;
  const char* modelPath;
  std::vector<std::string> files;  // under Data/Meshes/
  std::vector<std::string> paths;  // the four levels' results
  // Not the same as four filled paths: the first case fills all four, two of them with a lower
  // level's mesh, and still expects false.
  bool allFound;
};

// Gives each test one static, Rock01, without LOD paths, and replaces message boxes and file
// dialogs by recorded boxes and queued answers, so that no test waits for a user.
class StaticLODDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNObjectSTATEditor::Install();
    QRNDialog::ResetDataRoot();
    Win32ClearCommonDialogAnswers();
    // A lambda used as a plain function pointer cannot capture, so m_boxes travels through the
    // context pointer. Each box is kept as "caption|text" and answered with OK.
    Win32SetMessageBoxHook(
        [](HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
          static_cast<std::vector<std::string>*>(context)->push_back(std::string(caption) + "|" + text);
          return IDOK;
        },
        &m_boxes);
    m_static = new QRNObjectSTAT();
    // The form ID and editor ID set here make up the caption the tests expect, "Rock01
    // (00012345)".
    m_static->SetFormID(0x00012345, false);
    m_static->SetEditorID("Rock01");
    m_static->SetModelPath("Rocks\\Rock01.nif");
    m_data->AddForm(m_static);
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave the dialog open. It goes before the form
    // dialogs, since it may be working on the copy one of them holds.
    if (GetStaticLODDialog() != nullptr) DestroyWindow(GetStaticLODDialog());
    // The hook points at m_boxes, which dies with the fixture, so it must not outlast the test.
    Win32SetMessageBoxHook(nullptr, nullptr);
    Win32ClearCommonDialogAnswers();
    QRNDialog::ResetDataRoot();
    QRNDialog::CloseAllFormDialogs();
  }
  // The content is only a placeholder: the dialog tests need the file to exist, not to be a
  // readable model.
  void WriteMesh(const std::string& path) const { m_data.WriteFile("Meshes/" + path, "mesh"); }
  static std::string Text(HWND dialog, int id) {
    char text[300] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
  }
  // The mesh buttons' captions in level order. A button shows its level's path, or "..." while the
  // level has none.
  static std::vector<std::string> Captions(HWND dialog) {
    std::vector<std::string> captions;
    for (int id : kMeshButtons) captions.push_back(Text(dialog, id));
    return captions;
  }
  // Also false when the dialog has no control with this ID, as IsWindowEnabled fails on a null
  // handle.
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  // Sends only the notification and does not toggle a check box, so tests set the check state
  // first.
  static void Click(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // The answer must be queued before the click, which opens the file dialog and returns only when
  // it is done. The answer is a full path; the dialog shows it relative to Meshes, with
  // backslashes.
  void ChooseMesh(HWND dialog, uint32_t level, const std::string& path) {
    Win32QueueCommonDialogAnswer({true, {(m_data.GetPath() / "Data" / "Meshes" / path).string()}, 0, 0});
    Click(dialog, kMeshButtons[level]);
  }

  DataFolderScope m_data;
  // Declared after m_data, so it is built after the data folder scope and destroyed before it.
  FileFinder m_finder{false};
  QRNObjectSTAT* m_static = nullptr;  // owned by the data handler
  std::vector<std::string> m_boxes;
};

}  // namespace

TEST_F(StaticLODDialogTest, TheAutomaticSearchAssignsTheLODFolderMeshesByTheirLevelSuffix) {
  // In the first case the model's own folder is dropped and letter case ignored, so
  // LOD/rock01_lod.nif serves level 0. Level 1 has no file and takes level 0's, level 2 has its
  // own, and level 3 takes level 2's. In the third case nothing matches: another base name,
  // suffixes 4 and X, and a file outside the LOD folder.
  const std::vector<StaticLODSearchCase> cases = {
      {"plain and level 2", "Rocks\\Rock01.nif", {"LOD/rock01_lod.nif", "LOD/Rock01_LOD_2.nif"},
       {"LOD\\rock01_lod.nif", "LOD\\rock01_lod.nif", "LOD\\Rock01_LOD_2.nif", "LOD\\Rock01_LOD_2.nif"}, false},
      {"every level in sub-folders", "Rock01.nif",
       {"LOD/A/Rock01_LOD_0.nif", "LOD/A/Rock01_LOD_1.nif", "LOD/B/Rock01_LOD_2.nif", "LOD/B/Rock01_LOD_3.nif"},
       {"LOD\\A\\Rock01_LOD_0.nif", "LOD\\A\\Rock01_LOD_1.nif", "LOD\\B\\Rock01_LOD_2.nif", "LOD\\B\\Rock01_LOD_3.nif"},
       true},
      {"other names and a level past 3", "Rock01.nif",
       {"LOD/Rock02_LOD.nif", "LOD/Rock01_LOD_4.nif", "LOD/Rock01_LODX.nif", "Rock01_LOD.nif"},
       {"", "", "", ""}, false},
      {"no model", "", {"LOD/_LOD.nif"}, {"", "", "", ""}, false},
  };
  for (const StaticLODSearchCase& c : cases) {
    // Made inside the loop so that one case's meshes cannot be found by the next.
    TemporaryWorkingFolder scope;  // a fresh working folder per case
    for (const std::string& file : c.files) scope.Write("Data/Meshes/" + file, "mesh");
    const StaticLODSearchResult result = FindStaticLODMeshes(c.modelPath);
    EXPECT_EQ(std::vector<std::string>(result.path.begin(), result.path.end()), c.paths) << c.name;
    EXPECT_EQ(result.allFound, c.allFound) << c.name;
  }
}

TEST_F(StaticLODDialogTest, AStaticWithoutPathsOpensWithLevelZeroOnlyAndOKNeedsAnExistingMesh) {
  HWND dialog = ShowStaticLODDialog(m_static, nullptr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ShowStaticLODDialog(m_static, nullptr), dialog);  // one at a time
  EXPECT_EQ(Text(dialog, kCaption), "Rock01 (00012345)");
  // No level has a mesh yet, so only level 0 can be edited: propagating needs a mesh to copy, and
  // a later level needs one before it.
  EXPECT_EQ(Captions(dialog), (std::vector<std::string>{"...", "...", "...", "..."}));
  EXPECT_TRUE(Enabled(dialog, kMeshButtons[0]));
  EXPECT_FALSE(Enabled(dialog, kPropagateButtons[0]));
  for (uint32_t level = 1; level < kLevelCount; ++level) {
    EXPECT_FALSE(Enabled(dialog, kMeshButtons[level])) << level;
    EXPECT_FALSE(Enabled(dialog, kLevelChecks[level])) << level;
  }
  Click(dialog, IDOK);
  // The refusal names the level and leaves the dialog open.
  EXPECT_EQ(m_boxes, (std::vector<std::string>{"Missing mesh|Please select a mesh for level 0."}));
  EXPECT_TRUE(IsWindow(dialog));
  // A chosen mesh that does not exist is refused too.
  ChooseMesh(dialog, 0, "LOD\\Gone.nif");
  // The button takes the path although the file is missing; it is OK that looks for the file.
  EXPECT_EQ(Text(dialog, kMeshButtons[0]), "LOD\\Gone.nif");
  Click(dialog, IDOK);
  EXPECT_EQ(m_boxes.size(), 2u);
  EXPECT_TRUE(IsWindow(dialog));
  // A refused OK stores nothing in the static, and neither does the Cancel below.
  EXPECT_FALSE(m_static->HasLODPaths());
  Click(dialog, IDCANCEL);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(m_static->HasLODPaths());
}

TEST_F(StaticLODDialogTest, ChosenAndPropagatedLevelsAreStoredOnOKAndShownAgain) {
  WriteMesh("LOD/Rock01_LOD.nif");
  WriteMesh("LOD/Rock01_LOD_2.nif");
  HWND dialog = ShowStaticLODDialog(m_static, nullptr);
  ASSERT_NE(dialog, nullptr);
  ChooseMesh(dialog, 0, "LOD/Rock01_LOD.nif");
  EXPECT_EQ(Text(dialog, kMeshButtons[0]), "LOD\\Rock01_LOD.nif");
  EXPECT_TRUE(Enabled(dialog, kPropagateButtons[0]));
  EXPECT_TRUE(Enabled(dialog, kLevelChecks[1]));
  // Levels open one at a time: level 0's mesh frees the check box of level 1, while that of level
  // 2 still waits for level 1.
  EXPECT_FALSE(Enabled(dialog, kLevelChecks[2]));
  // Propagating level 0 switches every later level on with its mesh.
  Click(dialog, kPropagateButtons[0]);
  EXPECT_EQ(Captions(dialog), std::vector<std::string>(4, "LOD\\Rock01_LOD.nif"));
  for (uint32_t level = 1; level < kLevelCount; ++level) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, kLevelChecks[level]), BST_CHECKED) << level;
    EXPECT_TRUE(Enabled(dialog, kMeshButtons[level])) << level;
  }
  // Switching level 2 off clears levels 2 and 3; a missing level 3 mesh no longer matters.
  CheckDlgButton(dialog, kLevelChecks[2], BST_UNCHECKED);
  // CheckDlgButton changes the box without notifying the dialog, so the click is sent separately,
  // here and when the level is switched on again.
  Click(dialog, kLevelChecks[2]);
  EXPECT_EQ(Captions(dialog), (std::vector<std::string>{"LOD\\Rock01_LOD.nif", "LOD\\Rock01_LOD.nif", "...", "..."}));
  EXPECT_FALSE(Enabled(dialog, kMeshButtons[2]));
  // Level 3 cannot be switched on while level 2 before it is off.
  EXPECT_FALSE(Enabled(dialog, kLevelChecks[3]));
  // Switched on again, level 2 takes its own mesh.
  CheckDlgButton(dialog, kLevelChecks[2], BST_CHECKED);
  Click(dialog, kLevelChecks[2]);
  EXPECT_TRUE(Enabled(dialog, kMeshButtons[2]));
  ChooseMesh(dialog, 2, "LOD/Rock01_LOD_2.nif");
  Click(dialog, IDOK);
  // Level 3 is off and has no mesh, which does not hold up OK: only switched-on levels are
  // checked.
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_FALSE(IsWindow(dialog));
  ASSERT_TRUE(m_static->HasLODPaths());
  EXPECT_STREQ(m_static->GetLODModelPath(0), "LOD\\Rock01_LOD.nif");
  EXPECT_STREQ(m_static->GetLODModelPath(1), "LOD\\Rock01_LOD.nif");
  EXPECT_STREQ(m_static->GetLODModelPath(2), "LOD\\Rock01_LOD_2.nif");
  // A switched-off level is stored as an empty path.
  EXPECT_STREQ(m_static->GetLODModelPath(3), "");
  // Opened again, the stored levels are shown and switched on.
  dialog = ShowStaticLODDialog(m_static, nullptr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Captions(dialog),
            (std::vector<std::string>{"LOD\\Rock01_LOD.nif", "LOD\\Rock01_LOD.nif", "LOD\\Rock01_LOD_2.nif", "..."}));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLevelChecks[2]), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLevelChecks[3]), BST_UNCHECKED);
  // Level 3 is off but can be switched on, because level 2 now has a mesh.
  EXPECT_TRUE(Enabled(dialog, kLevelChecks[3]));
  // The automatic search fills the levels from the LOD folder.
  Click(dialog, kAutoFindButton);
  // Levels 0 to 2 find the meshes they already had; level 3 has no file of its own and changes
  // from "..." to level 2's mesh.
  EXPECT_EQ(Captions(dialog), (std::vector<std::string>{"LOD\\Rock01_LOD.nif", "LOD\\Rock01_LOD.nif",
                                                       "LOD\\Rock01_LOD_2.nif", "LOD\\Rock01_LOD_2.nif"}));
}

TEST_F(StaticLODDialogTest, TheStaticDialogsButtonOpensItOverTheWorkingCopyAndItClosesWithThatDialog) {
  // The flag is set before the form dialog opens, so that the dialog reads it when it sets up its
  // LOD button.
  m_static->SetFlags(m_static->GetFlags() | QRNObjectSTAT::kFlagHasDistantLOD);
  QRNDialog::OpenFormDialog(m_static, nullptr, false, 1);
  HWND form = QRNDialog::FindFormDialog(m_static);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(Enabled(form, QRNObjectSTATEditor::kLODTexturesButton));
  Click(form, QRNObjectSTATEditor::kLODTexturesButton);
  HWND dialog = GetStaticLODDialog();
  ASSERT_NE(dialog, nullptr);
  // The working copy carries the same editor ID and form ID as the static, so the caption is the
  // same.
  EXPECT_EQ(Text(dialog, kCaption), "Rock01 (00012345)");
  // The form dialog goes (Cancel): so does the LOD dialog with its working copy.
  SendMessageA(form, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  EXPECT_FALSE(IsWindow(form));
  EXPECT_FALSE(IsWindow(dialog));
  // The accessor must return null once the window is gone; TearDown relies on it to decide whether
  // there is a dialog to destroy.
  EXPECT_EQ(GetStaticLODDialog(), nullptr);
}
