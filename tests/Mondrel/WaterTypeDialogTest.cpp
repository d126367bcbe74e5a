// The water type dialog (324) on the editor's own resources, driven through
// messages as a user drives it: the six child pages read back when they are
// left, the noise layers and fog sets, the trackbars and their edits, the
// damage box, the spell combo, and the material the stored water type shares.

#include "Mondrel/QRNForms/WaterTypeDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "DialogDrivingSupport.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "ModalDialogScript.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using V = WaterVisualData;
using D = WaterTypeDialog;

using namespace DialogDriving;

// Each test gets a fresh water type in a handler of its own and opens the real dialog over it.
// Three objects then matter: the stored form m_water, the dialog's working copy reached through
// Copy, and the page window now shown.
class WaterTypeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WaterTypeDialog::Install();
    m_water = static_cast<QRNWaterForm*>(m_handler->CreateFormByType(kFormTypeWATR));
    ASSERT_NE(m_water, nullptr);
    m_water->SetEditorID("LakeWater");
    m_handler->AddForm(m_water);
    // Creating and naming the form may set the altered bit. It is cleared so that a test can tell
    // whether the dialog changed the stored form.
    m_water->SetAltered(false);
  }
  void TearDown() override {
    // The dialogs refer to the handler's forms, so they are closed before the data is cleared,
    // also when a test stopped halfway at an ASSERT.
    QRNDialog::CloseAllFormDialogs();
    m_handler->ClearData();
  }
  HWND Open() {
    QRNDialog::OpenFormDialog(m_water, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_water);
  }
  // The working copy is what pages are read into. The stored form keeps its values until OK.
  static QRNWaterForm* Copy(HWND dialog) { return static_cast<QRNWaterForm*>(QRNDialog::GetLocalCopyForm(dialog)); }
  // The user presses the arrow keys on the tab control until the tab is shown.
  static HWND GoToTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, D::kTabs);
    // The six tabs need at most five key presses, so eight rounds are enough. If the control stops
    // reacting, the loop still ends, and the caller's check of the page number reports it.
    for (int guard = 0; guard < 8; ++guard) {
      const int current = int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
      if (current == tab) break;
      SendMessageA(tabs, WM_KEYDOWN, current < tab ? VK_RIGHT : VK_LEFT, 0);
    }
    // Returns the window of the page now shown. Callers replace their old page handle with it,
    // since control IDs must be looked up in the current page.
    return D::GetPageWindow(dialog);
  }

  ReportCapture m_capture;
  HandlerTestScope m_handler;
  QRNWaterForm* m_water = nullptr;
};

}  // namespace

TEST(WaterTypeDialogMapping, FogDistancesSpreadOverTwoThousandPositionsAndTabsNameTheirPages) {
  // A position is (distance + 10000) / 10: -5000 gives 500 and 0 gives 1000. The same cases are
  // run backwards, so both directions must agree.
  const std::pair<float, int> cases[] = {{-10000.0f, 0}, {0.0f, 1000}, {10000.0f, 2000}, {-5000.0f, 500}};
  for (const auto& [distance, position] : cases) {
    EXPECT_EQ(D::FogDistanceToPosition(distance), position) << distance;
    EXPECT_FLOAT_EQ(D::FogPositionToDistance(position), distance) << position;
  }
  // Tab order and page numbers differ: the third tab, index 2, shows page 5, and the last tab
  // shows page 0. Tests therefore switch by tab index but check GetPageNumber.
  const int pages[D::kPageCount] = {1, 2, 5, 3, 4, 0};
  const int resources[D::kPageCount] = {325, 3263, 326, 3273, 3332, 5534};
  for (int tab = 0; tab < int(D::kPageCount); ++tab) {
    EXPECT_EQ(D::GetTabPage(tab), pages[tab]);
    EXPECT_EQ(D::GetPageResource(uint32_t(tab)), resources[tab]);
  }
  // Zero is a real page number, so an index past the last tab has to answer -1 here, while the
  // resource lookup can use 0 for none.
  EXPECT_EQ(D::GetTabPage(6), -1);
  EXPECT_EQ(D::GetPageResource(6), 0);
}

// Follows edits through their whole path: from a page's controls into the working copy when the
// page is left, and from the copy into the stored form and its material on OK.
TEST_F(WaterTypeDialogTest, PagesAreReadBackWhenLeftAndOKSharesTheRefilledMaterial) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // The colour page is built first, inside the tab control, with the six tab names.
  HWND tabs = GetDlgItem(dialog, D::kTabs);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 6);
  EXPECT_EQ(D::GetPageNumber(dialog), 1);
  HWND page = D::GetPageWindow(dialog);
  ASSERT_NE(page, nullptr);
  // The page is a child of the dialog, not of the tab control, so its parent receives what the
  // page sends upwards.
  EXPECT_EQ(GetParent(page), dialog);
  EXPECT_EQ(Text(page, 2341), "0");  // shallow colour (0, 128, 128)
  EXPECT_EQ(Text(page, 1039), "128");
  Type(page, 2341, "10");

  // Leaving the colour page stores it; the water page shows its values, the
  // refraction magnitude held in the range its edit shows.
  page = GoToTab(dialog, 1);
  ASSERT_EQ(D::GetPageNumber(dialog), 2);
  // Red is the low byte of the colour word, so the mask leaves out green and blue. The typed 10
  // arrives here only because the page was left.
  EXPECT_EQ(Copy(dialog)->GetVisualData().GetWord(V::kShallowColor) & 0xFF, 10u);
  EXPECT_EQ(Text(page, 2360), "0.5000");
  EXPECT_EQ(Text(page, 2363), "100.0000");  // refraction magnitude 250 shown within 4..100
  EXPECT_EQ(Position(page, 2421), 50);
  EXPECT_EQ(Position(page, 2420), 75);
  EXPECT_EQ(Text(page, 1029), "75");
  Type(page, 2360, "0.25");
  // A trackbar writes to the working copy at once, so the opacity is checked before the page is
  // left. Typed edits wait until then.
  Drag(page, 2420, 40);  // opacity: the position is the byte
  EXPECT_EQ(Copy(dialog)->GetOpacity(), 40);
  EXPECT_EQ(Text(page, 1029), "40");
  Type(page, 2373, "50");  // the dampener edit holds 0..20
  // CheckDlgButton sends no click notification, so this flag can only be picked up from the box's
  // state when the page is read back.
  CheckDlgButton(page, D::kDirectionalSoundBox, BST_CHECKED);
  Type(page, 5759, "3");
  Type(page, 1113, "2");
  // The reset must beat the 2 typed just above: the edit shows zero at once, and zero is what the
  // copy holds after the page is left.
  Command(page, D::kAngularVelocityResetButton, BN_CLICKED);
  EXPECT_EQ(Text(page, 1113), "0.0000");

  page = GoToTab(dialog, 2);
  ASSERT_EQ(D::GetPageNumber(dialog), 5);
  QRNWaterForm* copy = Copy(dialog);
  // The values typed on the water page are now in the copy. The dampener was typed as 50 and is
  // stored as 20, the top of its range.
  EXPECT_FLOAT_EQ(copy->GetVisualData().GetFloat(V::kReflectionAmount), 0.25f);
  EXPECT_FLOAT_EQ(copy->GetVisualData().GetFloat(V::kSimulatorDampener), 20.0f);
  // An edit left as the page showed it keeps the stored value, even outside the edit's range.
  EXPECT_FLOAT_EQ(copy->GetVisualData().GetFloat(V::kRefractionMagnitude), 250.0f);
  EXPECT_NE(copy->GetWaterFlags() & QRNWaterForm::kFlagDirectionalSound, 0);
  EXPECT_FLOAT_EQ(copy->GetLinearVelocity()[0], 3.0f);
  EXPECT_FLOAT_EQ(copy->GetAngularVelocity()[0], 0.0f);
  // The reflection page: sun specular power 50 as a whole number, magnitude with 2 places.
  EXPECT_EQ(Text(page, 2359), "50");
  EXPECT_EQ(Position(page, 2424), 50);
  EXPECT_EQ(Text(page, 2364), "1.00");
  EXPECT_EQ(Position(page, 2430), 100);
  // Position 25 stands for 25 / 10 = 2.5, which the edit shows with four places.
  Drag(page, 2428, 25);  // reflection brightness x 10
  EXPECT_EQ(Text(page, 2366), "2.5000");

  // The reflection page is still open at this point, so its brightness of 2.5 reaches the stored
  // form without a tab switch.
  Command(dialog, IDOK, BN_CLICKED);
  EXPECT_FALSE(IsWindow(dialog));
  const WaterVisualData& stored = m_water->GetVisualData();
  EXPECT_EQ(stored.GetWord(V::kShallowColor) & 0xFF, 10u);
  EXPECT_FLOAT_EQ(stored.GetFloat(V::kReflectionAmount), 0.25f);
  EXPECT_FLOAT_EQ(stored.GetFloat(V::kReflectionBrightness), 2.5f);
  EXPECT_EQ(m_water->GetOpacity(), 40);
  EXPECT_TRUE(m_water->IsAltered());
  // The stored water type's material (what the render window's water draws) shows the edit.
  ASSERT_NE(m_water->GetMaterialData(), nullptr);
  EXPECT_FLOAT_EQ(m_water->GetMaterialData()->m_reflectionAmount, 0.25f);
  // The material holds opacity as a fraction: the stored 40 becomes 40 / 100 = 0.4.
  EXPECT_FLOAT_EQ(m_water->GetMaterialData()->m_alpha, 0.4f);
}

TEST_F(WaterTypeDialogTest, TheNoisePageStoresIntoTheChosenLayerAndShowsTheFalloffWithinRange) {
  // Above the trackbar's top of 8192 on purpose, to show that a value the controls cannot display
  // is not cut down just by being looked at.
  m_water->GetVisualData().SetFloat(V::kNoiseFalloff, 9000.0f);
  // The layers' values lie one after another as four-byte floats: +0 is layer one, +4 layer two
  // and +8 layer three. The noise textures are indexed 0 to 2 instead, so index 1 below is also
  // layer two.
  m_water->GetVisualData().SetFloat(V::kWindDirection + 4, 30.0f);
  m_water->GetNoiseTexture(1)->SetPath("Data\\Textures\\Water\\Ripples.dds");
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND page = GoToTab(dialog, 3);
  ASSERT_EQ(D::GetPageNumber(dialog), 3);
  EXPECT_EQ(SendDlgItemMessageA(page, D::kNoiseLayerCombo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Text(page, D::kNoiseLayerCombo), "Noise Layer One");
  EXPECT_EQ(Position(page, D::kNoiseFalloffSlider), 8192);
  EXPECT_EQ(Text(page, D::kNoiseFalloffEdit), "8192.0000");
  EXPECT_EQ(Text(page, 2438), "100.0000");  // UV scale of layer one
  EXPECT_EQ(Text(page, D::kNoiseTextureEdit), "");

  // Layer two shows its own values; edits and trackbars go into layer two only.
  Choose(page, D::kNoiseLayerCombo, 1);
  EXPECT_EQ(Text(page, 2357), "30.0000");
  EXPECT_EQ(Position(page, 2422), 30);
  EXPECT_EQ(Text(page, D::kNoiseTextureEdit), "Data\\Textures\\Water\\Ripples.dds");
  Drag(page, 2433, 500);  // wind speed x 1000
  EXPECT_EQ(Text(page, 2434), "0.5000");
  // Position 500 is 500 / 1000 = 0.5, written to layer two's slot while the page is still open.
  EXPECT_FLOAT_EQ(Copy(dialog)->GetVisualData().GetFloat(V::kWindSpeed + 4), 0.5f);
  Type(page, 2357, "45");
  Type(page, 2440, "0.75");

  // Leaving the page stores the typed direction and amplitude. The neighbouring slots are checked
  // too, since a wrong layer offset would write into one of them.
  GoToTab(dialog, 4);
  const WaterVisualData& block = Copy(dialog)->GetVisualData();
  EXPECT_FLOAT_EQ(block.GetFloat(V::kWindDirection), 0.0f);
  EXPECT_FLOAT_EQ(block.GetFloat(V::kWindDirection + 4), 45.0f);
  EXPECT_FLOAT_EQ(block.GetFloat(V::kWindDirection + 8), 0.0f);
  EXPECT_FLOAT_EQ(block.GetFloat(V::kAmplitudeScale + 4), 0.75f);
  EXPECT_FLOAT_EQ(block.GetFloat(V::kAmplitudeScale), 0.0f);
  EXPECT_FLOAT_EQ(block.GetFloat(V::kWindSpeed), 0.0f);
  EXPECT_STREQ(Copy(dialog)->GetNoiseTexturePath(1), "Data\\Textures\\Water\\Ripples.dds");
  // Looking at the falloff leaves it; moving its trackbar sets it.
  EXPECT_FLOAT_EQ(block.GetFloat(V::kNoiseFalloff), 9000.0f);
  page = GoToTab(dialog, 3);
  // Once the trackbar is moved, the edit differs from what the page first showed, so the old 9000
  // no longer holds and 4000 is stored.
  Drag(page, D::kNoiseFalloffSlider, 4000);
  EXPECT_EQ(Text(page, D::kNoiseFalloffEdit), "4000.0000");
  GoToTab(dialog, 4);
  EXPECT_FLOAT_EQ(Copy(dialog)->GetVisualData().GetFloat(V::kNoiseFalloff), 4000.0f);
}

// Both fog sets share one group of controls. The test gives each set its own distances, so a value
// read from or stored into the wrong set shows up.
TEST_F(WaterTypeDialogTest, TheFogPageMapsDistancesAndShowsAndStoresTheChosenSet) {
  WaterVisualData& data = m_water->GetVisualData();
  data.SetFloat(V::kAboveFogNear, -10000.0f);
  data.SetFloat(V::kAboveFogFar, 10000.0f);
  data.SetFloat(V::kUnderFogNear, 0.0f);
  data.SetFloat(V::kUnderFogFar, 5000.0f);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND page = GoToTab(dialog, 4);
  ASSERT_EQ(D::GetPageNumber(dialog), 4);
  EXPECT_EQ(Text(page, D::kFogSetCombo), "Above Water");
  EXPECT_EQ(Position(page, 2426), 0);
  EXPECT_EQ(Position(page, 2427), 2000);
  EXPECT_EQ(Text(page, 2385), "-10000.0000");
  // Switching the set moves the trackbars to the under-water distances: 0 lands on (0 + 10000) /
  // 10 = 1000 and 5000 on 1500.
  Choose(page, D::kFogSetCombo, 1);
  EXPECT_EQ(Position(page, 2426), 1000);
  EXPECT_EQ(Position(page, 2427), 1500);
  Drag(page, 2426, 1200);  // under-water near: -10000 + 1200 x 10
  EXPECT_EQ(Text(page, 2385), "2000.0000");
  Type(page, 2745, "0.5");
  // Leaving the page stores the controls into the set that is chosen at that moment, the
  // under-water one. The above-water distance and amount must keep their old values.
  GoToTab(dialog, 5);
  const WaterVisualData& block = Copy(dialog)->GetVisualData();
  EXPECT_FLOAT_EQ(block.GetFloat(V::kUnderFogNear), 2000.0f);
  EXPECT_FLOAT_EQ(block.GetFloat(V::kUnderFogAmount), 0.5f);
  EXPECT_FLOAT_EQ(block.GetFloat(V::kAboveFogNear), -10000.0f);
  EXPECT_FLOAT_EQ(block.GetFloat(V::kAboveFogAmount), 1.0f);
  // The distances used include both ends of the range, and converting them must not have raised a
  // report about the interpolation.
  EXPECT_EQ(m_capture.Count("FLerp"), 0);
}

TEST_F(WaterTypeDialogTest, UncheckingDamageClearsTheEditAndTheFlagAndTheSpellComboOffersOnlySelfSpells) {
  // With judged false the delivery argument is ignored and the spell keeps the delivery it was
  // constructed with.
  auto addSpell = [&](const char* name, uint32_t delivery, bool judged) {
    auto* spell = new SpellItem;
    spell->SetEditorID(name);
    if (judged) spell->SetDelivery(delivery);
    m_handler->AddForm(spell);
    return spell;
  };
  SpellItem* self = addSpell("ScaldSelf", SpellItem::kDeliverySelf, true);
  addSpell("ScaldTouch", 1, true);
  addSpell("ScaldUnread", 0, false);
  // The flag, damage and spell are set on the stored form before the dialog opens, because opening
  // is when the controls are filled from it.
  m_water->SetWaterFlags(QRNWaterForm::kFlagCausesDamage);
  m_water->SetAttackDamage(12);
  m_water->SetDamageSpell(self);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND spells = GetDlgItem(dialog, D::kDamageSpellCombo);
  std::vector<std::string> listed;
  for (int i = 0; i < int(SendMessageA(spells, CB_GETCOUNT, 0, 0)); ++i) {
    // CB_GETLBTEXT is given no buffer size, so spell names added to this test have to stay shorter
    // than 64 characters.
    char text[64] = "";
    SendMessageA(spells, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    listed.push_back(text);
  }
  // The touch spell is missing and the one whose delivery was never set is listed. The first row
  // stands for no spell.
  EXPECT_EQ(listed, (std::vector<std::string>{" NONE ", "ScaldSelf", "ScaldUnread"}));
  EXPECT_EQ(ComboBoxGetSelectedData(spells), self);
  EXPECT_EQ(IsDlgButtonChecked(dialog, D::kCausesDamageBox), UINT(BST_CHECKED));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, D::kDamageEdit)));
  EXPECT_EQ(Text(dialog, D::kDamageEdit), "12");

  CheckDlgButton(dialog, D::kCausesDamageBox, BST_UNCHECKED);
  // Setting the box's state sends no message by itself. This click notification is what makes the
  // dialog disable the edit and put 0 in it.
  Command(dialog, D::kCausesDamageBox, BN_CLICKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, D::kDamageEdit)));
  EXPECT_EQ(Text(dialog, D::kDamageEdit), "0");
  // Apply reads back into the working copy only.
  Command(dialog, D::kApplyButton, BN_CLICKED);
  EXPECT_EQ(Copy(dialog)->GetWaterFlags() & QRNWaterForm::kFlagCausesDamage, 0);
  EXPECT_NE(m_water->GetWaterFlags() & QRNWaterForm::kFlagCausesDamage, 0);
  // OK carries the cleared flag and the zero damage into the stored form. The chosen spell is
  // independent of the damage box and stays.
  Command(dialog, IDOK, BN_CLICKED);
  EXPECT_EQ(m_water->GetWaterFlags() & QRNWaterForm::kFlagCausesDamage, 0);
  EXPECT_EQ(m_water->GetAttackDamage(), 0);
  EXPECT_EQ(m_water->GetDamageSpell(), self);
}

// Apply changes the shared material before anything is stored, so Cancel has to undo that as well
// as drop the working copy.
TEST_F(WaterTypeDialogTest, CancelLeavesTheStoredWaterAndItsMaterialAsTheyWere) {
  // Gives the stored form its material before the dialog opens, so there is one for Apply to
  // change and for Cancel to restore.
  m_water->UpdateMaterialData();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND page = GoToTab(dialog, 1);
  Type(page, 2360, "0.9");
  Command(dialog, D::kApplyButton, BN_CLICKED);
  // Apply shows the edit in the shared material at once.
  EXPECT_FLOAT_EQ(m_water->GetMaterialData()->m_reflectionAmount, 0.9f);
  Command(dialog, IDCANCEL, BN_CLICKED);
  EXPECT_FALSE(IsWindow(dialog));
  // The stored amount was 0.5 all along, and the material has to return from 0.9 to that value.
  // The form must not count as altered either.
  EXPECT_FLOAT_EQ(m_water->GetVisualData().GetFloat(V::kReflectionAmount), 0.5f);
  EXPECT_FLOAT_EQ(m_water->GetMaterialData()->m_reflectionAmount, 0.5f);
  EXPECT_FALSE(m_water->IsAltered());
}

namespace {

// Carries data both ways between a test and the hook: the test sets the path, and the hook records
// the title, filter and folder that the dialog was opened with.
struct FileAnswer {
  std::string title, filter, initialDir;
  std::string path;  // the chosen file; empty cancels
};

void AnswerFileDialog(Win32CommonDialogKind, void* dialog, Win32CommonDialogAnswer* answer, void* context) {
  auto* seen = static_cast<FileAnswer*>(context);
  auto* ofn = static_cast<OPENFILENAMEA*>(dialog);
  seen->title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
  // A filter is a list of strings separated by null characters. The assignment stops at the first
  // of them, so only the description is kept for the comparison.
  seen->filter = ofn->lpstrFilter ? ofn->lpstrFilter : "";
  seen->initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  // An empty path means the user cancelled. The list still receives one empty entry then, so the
  // accepted flag is what tells the two cases apart.
  answer->isAccepted = !seen->path.empty();
  answer->paths = {seen->path};
}

}  // namespace

// Covers the two buttons that open another dialog. Both write to the working copy at once, and the
// stored form receives the sound and the path with OK.
TEST_F(WaterTypeDialogTest, TheSoundButtonPicksASoundAndTheTextureButtonSetsTheChosenLayersPath) {
  QRNForm* splash = m_handler->CreateFormByType(kFormTypeSNDR);
  ASSERT_NE(splash, nullptr);
  splash->SetEditorID("WaterSplash");
  m_handler->AddForm(splash);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND page = GoToTab(dialog, 1);
  // The picker is modal, so the command that opens it returns only after it has closed. The script
  // that picks the first row and presses OK must be in place beforehand.
  ModalDialogScript script({[](HWND picker) {
    ListViewSelectItem(GetDlgItem(picker, QRNDialog::kFormPickerList), 0, false);
    SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }});
  Command(page, D::kSoundButton, BN_CLICKED);
  EXPECT_EQ(script.Opened(), 1);
  EXPECT_EQ(Copy(dialog)->GetSound(), splash);
  EXPECT_EQ(Text(page, D::kSoundButton), "WaterSplash");

  page = GoToTab(dialog, 3);
  Choose(page, D::kNoiseLayerCombo, 2);
  FileAnswer answer;
  // The hook is global and keeps a pointer to the local answer, so it has to be removed again
  // before this test ends.
  Win32SetCommonDialogHook(AnswerFileDialog, &answer);
  QRNDialog::ResetDataRoot();
  Command(page, D::kNoiseTextureButton, BN_CLICKED);  // cancelled: nothing changes
  EXPECT_EQ(Copy(dialog)->GetNoiseTexturesChanged(), 0);
  EXPECT_EQ(answer.title, "Select Texture File");
  EXPECT_EQ(answer.filter, "Texture Files (*.dds)");
  answer.path = "C:\\Games\\Vardel\\Data\\Textures\\Water\\Waves.dds";
  Command(page, D::kNoiseTextureButton, BN_CLICKED);
  Win32SetCommonDialogHook(nullptr, nullptr);
  QRNDialog::ResetDataRoot();
  // The folders in front of Data are cut off, so the stored path does not depend on where the game
  // is installed.
  EXPECT_EQ(Text(page, D::kNoiseTextureEdit), "Data\\Textures\\Water\\Waves.dds");
  EXPECT_STREQ(Copy(dialog)->GetNoiseTexturePath(2), "Data\\Textures\\Water\\Waves.dds");
  // Layer three was chosen, index 2, so layer one's path stays empty. The change mark, still 0
  // after the cancelled dialog, is now 1.
  EXPECT_STREQ(Copy(dialog)->GetNoiseTexturePath(0), "");
  EXPECT_EQ(Copy(dialog)->GetNoiseTexturesChanged(), 1);
  Command(dialog, IDOK, BN_CLICKED);
  EXPECT_EQ(m_water->GetSound(), splash);
  EXPECT_STREQ(m_water->GetNoiseTexturePath(2), "Data\\Textures\\Water\\Waves.dds");
}
