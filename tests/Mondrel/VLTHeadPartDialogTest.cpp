// The head part dialog driven by messages: sex changes refused while extra
// parts of the other sex remain, the extra-part box refused while there are
// extra parts, hair's colours from the hair colour list only, and the TRI
// filled from a new model with a .tri beside it.

#include "Mondrel/QRNForms/Character/VLTHeadPartDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXResource/FileFinder.h"

namespace {

// A male hair part with a male extra part, a female extra part, two colours
// of which the hair colour list names the first, and the list.
std::string HeadPartDialogPlugin() {
  // The part 0x9D0 names only 0x9D1 in HNAM; 0x9D2 is loaded but attached to nothing. In the DATA
  // bytes 0x02 is the male flag: the tail's 0x0A is 0x02 with 0x08 added, while the bun's 0x0C has
  // 0x08 without the male bit.
  FixtureBuilder b(false);
  auto word = [&](uint32_t value) { return b.Sub().U32(value).Get(); };
  return b.File(
      b.Group(0, CodeOf("HDPT"),
              b.Record("HDPT", 0x9D0, b.Text("EDID", "Braids") + b.Text("MODL", "Hair\\Braids.nif") +
                                          b.Sub().Chunk("DATA", std::string("\x02", 1)).Chunk("PNAM", word(3))
                                              .Chunk("HNAM", word(0x9D1)).Get()) +
                  b.Record("HDPT", 0x9D1, b.Text("EDID", "BraidTail") + b.Sub().Chunk("DATA", std::string("\x0A", 1)).Get()) +
                  b.Record("HDPT", 0x9D2, b.Text("EDID", "Bun") + b.Sub().Chunk("DATA", std::string("\x0C", 1)).Get())) +
      b.Group(0, CodeOf("FLST"), b.Record("FLST", 0x9D5, b.Text("EDID", "HairColors") + b.Sub().Chunk("LNAM", word(0x9D3)).Get())) +
      b.Group(0, CodeOf("CLFM"), b.Record("CLFM", 0x9D3, b.Text("EDID", "Auburn")) + b.Record("CLFM", 0x9D4, b.Text("EDID", "SkinPale"))));
}

// Starting at -1 searches the whole list, and the exact search needs the full text, so an entry
// that merely begins with it does not count. Letter case is ignored.
bool HeadPartComboOffers(HWND combo, const char* text) {
  return SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text)) != CB_ERR;
}

// Sends the parent the notification a real click would cause. It does not change the button's
// check mark, so the tests set that themselves beforehand.
void ClickHeadPartButton(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class VLTHeadPartDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data.WriteFile("Heads.qdp", HeadPartDialogPlugin());
    m_data.Select({}, "Heads.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    VLTHeadPartDialog::Install();
    m_part = dynamic_cast<VLTHeadPart*>(QRNForm::LookupByID(0x9D0));
    ASSERT_NE(m_part, nullptr);
  }
  // Runs before the members are destroyed, so dialogs still open after a failed assertion are
  // closed while the loaded forms exist.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  // Declared ahead of the data, so it is constructed before the data scope and destroyed after it.
  ReportCapture m_capture;
  DataFolderScope m_data;
  VLTHeadPart* m_part = nullptr;
};

TEST_F(VLTHeadPartDialogTest, SexAndExtraPartChangesAreRefusedWhileExtraPartsStandInTheWay) {
  // Created before the clicks so that the texts of the boxes they raise can be asked for
  // afterwards.
  MessageBoxRecorder boxes;
  QRNDialog::OpenFormDialog(m_part, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_part);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTHeadPart::kMaleRadio), BST_CHECKED);
  // A male extra part is attached: the part cannot become female.
  CheckDlgButton(dialog, VLTHeadPart::kMaleRadio, BST_UNCHECKED);
  // Both radios are put in the state a click on Female would leave. The handler then has to undo
  // both, which the two radio checks after the message confirm.
  CheckDlgButton(dialog, VLTHeadPart::kFemaleRadio, BST_CHECKED);
  ClickHeadPartButton(dialog, VLTHeadPart::kFemaleRadio);
  EXPECT_TRUE(boxes.Shown("Cannot set gender until all male extra parts have been removed."));
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTHeadPart::kMaleRadio), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTHeadPart::kFemaleRadio), BST_UNCHECKED);
  // Nor an extra part itself while it has extra parts.
  CheckDlgButton(dialog, VLTHeadPart::kExtraPartBox, BST_CHECKED);
  ClickHeadPartButton(dialog, VLTHeadPart::kExtraPartBox);
  EXPECT_TRUE(boxes.Shown("Remove all extra parts before designating this as an extra part."));
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTHeadPart::kExtraPartBox), BST_UNCHECKED);
  // A refused change must not leave its side effects behind: the list of extra parts stays usable.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, VLTHeadPart::kExtraPartList)));
  ClickHeadPartButton(dialog, IDOK);
  // Compared with the whole flag value, so neither the female nor the extra-part bit may have
  // slipped in through the refused clicks.
  EXPECT_EQ(m_part->GetPartFlags(), VLTHeadPart::kFlagMale);
  EXPECT_EQ(m_part->GetExtraPartCount(), 1u);
}

TEST_F(VLTHeadPartDialogTest, HairOffersOnlyTheHairColourListsColoursAndAFaceEveryColour) {
  // Set before the dialog opens, because the colour combo is examined straight after opening. The
  // list names Auburn (0x9D3) but not SkinPale (0x9D4).
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(VLTHeadPartDialog::kHairColorListDefaultObject,
                                                            QRNForm::LookupByID(0x9D5));
  QRNDialog::OpenFormDialog(m_part, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_part);
  ASSERT_NE(dialog, nullptr);
  HWND colors = GetDlgItem(dialog, VLTHeadPart::kColorCombo);
  EXPECT_TRUE(HeadPartComboOffers(colors, "Auburn"));
  EXPECT_FALSE(HeadPartComboOffers(colors, "SkinPale"));
  HWND types = GetDlgItem(dialog, VLTHeadPart::kTypeCombo);
  SendMessageA(types, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("Face"));
  // Selecting an entry by message does not make a combo notify its parent, so the change is
  // announced by hand; the dialog refills the colours in answer to it.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTHeadPart::kTypeCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  EXPECT_TRUE(HeadPartComboOffers(colors, "Auburn"));
  EXPECT_TRUE(HeadPartComboOffers(colors, "SkinPale"));
  // The manager is shared beyond this test, while the list belongs to this test's data, so the
  // entry is cleared before that data goes.
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(VLTHeadPartDialog::kHairColorListDefaultObject, nullptr);
}

TEST_F(VLTHeadPartDialogTest, AModelWithATriBesideItFillsAnEmptyTriAndNeverReplacesOne) {
  FileFinder finder(false);
  finder.AddSearchFolder("Data");
  std::filesystem::create_directories("Data/Meshes/Hair");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // looked for. Its content is only a placeholder; the test relies on its being there under the
  // model's name.
  std::ofstream("Data/Meshes/Hair/Braids.tri") << "tri";
  QRNDialog::OpenFormDialog(m_part, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_part);
  ASSERT_NE(dialog, nullptr);
  auto* copy = dynamic_cast<VLTHeadPart*>(QRNDialog::GetLocalCopyForm(dialog));
  // The dialog may edit a copy of the part, and then the path has to be read from that copy.
  // Without one the part itself is used.
  VLTHeadPart* edited = copy != nullptr ? copy : m_part;
  EXPECT_TRUE(VLTHeadPartDialog::FillTriFromModel(edited, dialog));
  // The path keeps the form of the model's, relative to Meshes: Hair\Braids.nif gives
  // Hair\Braids.tri.
  EXPECT_STREQ(edited->GetMorph(VLTHeadPart::kPartTri).GetModelPath(), "Hair\\Braids.tri");
  char shown[260] = {};
  GetDlgItemTextA(dialog, VLTHeadPart::kMorphEdits[VLTHeadPart::kPartTri], shown, sizeof shown);
  EXPECT_STREQ(shown, "Hair\\Braids.tri");
  // Braids.tri still lies beside the model, so the false below comes from the path already set
  // here, which must also stay as it is.
  edited->GetMorph(VLTHeadPart::kPartTri).SetModelPath("Hair\\Own.tri");
  EXPECT_FALSE(VLTHeadPartDialog::FillTriFromModel(edited, dialog));
  EXPECT_STREQ(edited->GetMorph(VLTHeadPart::kPartTri).GetModelPath(), "Hair\\Own.tri");
}

}  // namespace
