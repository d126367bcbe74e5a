// The weather dialog (308) on the editor's own resources, driven through
// messages as a user drives it: the layer count from the sky's clouds, the
// cloud layers with their speed sliders and alphas, colour types and times,
// the byte sliders, the classification, the sounds and sky statics lists
// with Object Window drops, and the live preview into the render window.

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/QRNForms/WeatherDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogDrivingSupport.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraWeather.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/Sky/Clouds.h"
#include "QRNShared/Sky/Sky.h"

namespace {

using D = WeatherDialog;

using namespace DialogDriving;

// SendMessage returns after the dialog has handled the notification, so the header can live on
// this stack frame. It carries no item index: a handler reached this way has to find its row from
// the list's own selection, which is why the tests select a row first.
void Notify(HWND window, int id, UINT code) {
  NMHDR header = {GetDlgItem(window, id), UINT_PTR(id), code};
  SendMessageA(window, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&header));
}

// The list view copies the text into this buffer, at most 127 characters and a terminator. A row
// or column that does not exist leaves the string empty, so a wrong index shows up as a failed
// comparison.
std::string Cell(HWND list, int item, int column) {
  char text[128] = "";
  LVITEMA cell{};
  cell.iSubItem = column;
  cell.pszText = text;
  cell.cchTextMax = sizeof(text);
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(item), reinterpret_cast<LPARAM>(&cell));
  return text;
}

int Rows(HWND list) { return int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// The result is in screen coordinates, the form in which the tests hand a drop point to
// DropDragGroup.
POINT CentreOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Each test gets a weather "Overcast" registered with the handler and a sky whose clouds have 8
// layers, the count the dialog reads on opening. Members are destroyed in reverse order, so the
// report capture outlives the handler scope and still exists while that is torn down.
class WeatherDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WeatherDialog::Install();
    // The copied colour belongs to the class, not to a dialog, so one left by an earlier test
    // would enable the Paste button here.
    WeatherDialog::ClearCopiedColor();
    Sky::GetSingleton()->SetClouds(std::make_unique<Clouds>(8));
    m_weather = static_cast<QRNWeather*>(m_handler->CreateFormByType(kFormTypeWTHR));
    ASSERT_NE(m_weather, nullptr);
    m_weather->SetEditorID("Overcast");
    m_handler->AddForm(m_weather);
    // Naming and adding the form come before this, so the weather enters every test with its
    // altered flag clear.
    m_weather->SetAltered(false);
  }
  void TearDown() override {
    // Dialogs close first: a failed ASSERT leaves the test body early with its dialog still open
    // on m_weather. The clouds and the drag group follow, and the forms themselves go last.
    QRNDialog::CloseAllFormDialogs();
    Sky::GetSingleton()->SetClouds(nullptr);
    ObjectWindow::GetDragGroup().Clear(false);
    m_handler->ClearData();
  }
  HWND Open() {
    QRNDialog::OpenFormDialog(m_weather, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_weather);
  }
  // The dialog edits this copy, not m_weather. Tests look here for what a page has stored so far
  // and at m_weather for what OK has written back.
  static QRNWeather* Copy(HWND dialog) { return static_cast<QRNWeather*>(QRNDialog::GetLocalCopyForm(dialog)); }
  // Arrow keys are used because TCM_SETCURSEL changes the selection without sending TCN_SELCHANGE,
  // so the dialog would not swap its pages. The limit of 8 steps is more than the 5 tabs need and
  // ends the loop if the control stops moving; callers then assert the shown tab.
  static void GoToTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, D::kTabs);
    for (int guard = 0; guard < 8; ++guard) {
      const int current = int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
      if (current == tab) break;
      SendMessageA(tabs, WM_KEYDOWN, current < tab ? VK_RIGHT : VK_LEFT, 0);
    }
  }
  // Returns null when the handler cannot create the type, so callers assert the result before
  // using its form ID.
  QRNForm* AddForm(uint8_t type, const char* name) {
    QRNForm* form = m_handler->CreateFormByType(type);
    if (form == nullptr) return nullptr;
    form->SetEditorID(name);
    m_handler->AddForm(form);
    return form;
  }

  ReportCapture m_capture;
  HandlerTestScope m_handler;
  QRNWeather* m_weather = nullptr;
};

}  // namespace

// The opening state is checked from three sides that must agree: the local copy, the dialog record
// and the controls.
TEST_F(WeatherDialogTest, OpeningTakesTheLayerCountOfTheSkysCloudsAndBuildsTheGeneralPage) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(D::GetOpenDialog(), dialog);
  EXPECT_EQ(Copy(dialog)->GetCloudLayerCount(), 8);
  HWND tabs = GetDlgItem(dialog, D::kTabs);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 5);
  EXPECT_EQ(D::GetShownTab(dialog), D::kGeneralTab);
  DialogExtraWeather* record = D::GetDialogRecord(dialog);
  ASSERT_NE(record, nullptr);
  // The colour type starts at 1, not 0: index 1 is "Fog Near", while time 0 is "Sunrise". Later
  // tests rely on this pair as the place where the first edits land.
  EXPECT_EQ(record->m_colorType, 1u);
  EXPECT_EQ(record->m_time, 0u);
  EXPECT_EQ(Text(dialog, D::kColorTypeCombo), "Fog Near");
  EXPECT_EQ(Text(dialog, D::kTimeCombo), "Sunrise");
  EXPECT_EQ(SendDlgItemMessageA(dialog, D::kColorTypeCombo, CB_GETCOUNT, 0, 0), 17);
  EXPECT_EQ(SendDlgItemMessageA(dialog, D::kLayerCombo, CB_GETCOUNT, 0, 0), 8);
  // Still clouds: byte 127 in the middle of -0.1 .. 0.1.
  EXPECT_EQ(Position(dialog, D::kCloudSpeedYSlider), 127);
  // The speed is -0.1 + byte / 254 * 0.2, so 127 gives exactly 0, 0 gives -0.1 and 254 gives 0.1.
  EXPECT_EQ(Text(dialog, D::kCloudSpeedYEdit), "0.000");
  EXPECT_EQ(Text(dialog, D::kCloudSpeedXEdit), "0.000");
  EXPECT_EQ(Text(dialog, D::kLayerAlphaEdit), "1.00");
  EXPECT_EQ(Text(dialog, D::kFogEdits[QRNWeather::kFogDayPower]), "1.0000");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, D::kPasteColorButton)));
  // The report belongs to the case where the sky's clouds give no layers; here they give 8.
  EXPECT_EQ(m_capture.Count("Could not get number of layers"), 0);
}

TEST_F(WeatherDialogTest, SwitchingLayersStoresTheShownLayerFirstAndShowsTheNewOne) {
  // Layer 5 gets values of its own before the dialog opens, so that a switch which wrote layer 3's
  // controls into the wrong layer would be noticed.
  m_weather->SetCloudSpeedY(5, 10);
  m_weather->SetCloudLayerAlpha(5, 0, 0.25f);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Choose(dialog, D::kLayerCombo, 3);
  EXPECT_EQ(Copy(dialog)->GetCurrentCloudLayer(), 3u);
  Drag(dialog, D::kCloudSpeedYSlider, 254);
  EXPECT_EQ(Text(dialog, D::kCloudSpeedYEdit), "0.100");
  Drag(dialog, D::kCloudSpeedXSlider, 0);
  EXPECT_EQ(Text(dialog, D::kCloudSpeedXEdit), "-0.100");
  SetDlgItemTextA(dialog, D::kLayerAlphaEdit, "0.40");
  // CheckDlgButton sends no BN_CLICKED, so the new state of the box reaches the copy through the
  // read-back that the layer switch does.
  CheckDlgButton(dialog, D::kLayerDisabledBox, BST_CHECKED);

  Choose(dialog, D::kLayerCombo, 5);
  QRNWeather* copy = Copy(dialog);
  EXPECT_EQ(copy->GetCloudSpeedY(3), 254);
  EXPECT_EQ(copy->GetCloudSpeedX(3), 0);
  // The alpha is kept per layer and time. The time combo still stands at sunrise, so the typed
  // value belongs to time 0.
  EXPECT_FLOAT_EQ(copy->GetCloudLayerAlpha(3, 0), 0.4f);
  EXPECT_FALSE(copy->IsCloudLayerEnabled(3));
  // Layer 5's own values, untouched by layer 3's.
  EXPECT_EQ(Position(dialog, D::kCloudSpeedYSlider), 10);
  EXPECT_EQ(Position(dialog, D::kCloudSpeedXSlider), 127);
  EXPECT_EQ(Text(dialog, D::kLayerAlphaEdit), "0.25");
  EXPECT_EQ(copy->GetCloudSpeedY(5), 10);
  // Typing a speed moves its slider.
  Type(dialog, D::kCloudSpeedXEdit, "0.05");
  // The way back from text to slider: (0.05 + 0.1) / 0.2 * 254 is 190.5, which lands on 191.
  EXPECT_EQ(Position(dialog, D::kCloudSpeedXSlider), 191);

  // Layer 5 is still on show and no further switch follows, so OK itself has to store the shown
  // layer before the copy goes into m_weather; the 191 below depends on that.
  Command(dialog, IDOK, BN_CLICKED);
  EXPECT_EQ(m_weather->GetCloudSpeedY(3), 254);
  EXPECT_EQ(m_weather->GetCloudSpeedX(5), 191);
  EXPECT_FLOAT_EQ(m_weather->GetCloudLayerAlpha(5, 0), 0.25f);
  EXPECT_EQ(m_weather->GetCloudLayerCount(), 8);
}

TEST_F(WeatherDialogTest, ColourTypesAndTimesKeepTheirColoursAndTheClipboardPastesThem) {
  // Colours are packed with red in the low byte: 0x00112233 is red 0x33, green 0x22 and blue 0x11.
  m_weather->SetColor(QRNWeather::kSunlight, 1, 0x00112233);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // Fog Near at sunrise gets 10, 20, 30.
  Type(dialog, 1109, "10");
  Type(dialog, 1033, "20");
  Type(dialog, 1110, "30");
  Choose(dialog, D::kColorTypeCombo, QRNWeather::kSunlight);
  Choose(dialog, D::kTimeCombo, 1);
  // 10, 20 and 30 are 0x0A, 0x14 and 0x1E, packed from the low byte up as red, green and blue.
  // They must sit under the type and time shown while they were typed, although both combos have
  // moved on since.
  EXPECT_EQ(Copy(dialog)->GetColor(QRNWeather::kFogNear, 0), 0x001E140Au);
  EXPECT_EQ(Text(dialog, 1109), "51");  // 0x33
  Command(dialog, D::kCopyColorButton, BN_CLICKED);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, D::kPasteColorButton)));
  Choose(dialog, D::kColorTypeCombo, QRNWeather::kCloudLayer);
  // Pasting fills the page's edit boxes. The change of time below is what stores them, and it must
  // do so under time 1, the one being left.
  Command(dialog, D::kPasteColorButton, BN_CLICKED);
  EXPECT_EQ(Text(dialog, 1109), "51");
  Choose(dialog, D::kTimeCombo, 2);
  // "Cloud Layer" is the selected layer's cloud colour.
  EXPECT_EQ(Copy(dialog)->GetCloudLayerColor(0, 1), 0x00112233u);
  // The colour table's own entry for this type stays 0, because the page sends the colour to the
  // selected cloud layer, here layer 0, instead.
  EXPECT_EQ(Copy(dialog)->GetColor(QRNWeather::kCloudLayer, 1), 0u);
}

TEST_F(WeatherDialogTest, ByteSlidersAndTheClassificationGoIntoTheDataBlock) {
  // Byte 11 packs the classification and the aurora settings together, so a change to one has to
  // leave the bits of the other alone.
  m_weather->GetData()[11] = 0x04 | 0x10;  // rainy, aurora always visible
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 5413), UINT(BST_CHECKED));
  Drag(dialog, 2274, 255);  // wind speed
  // This slider maps its byte to byte / 255, so 255 shows as 1.00.
  EXPECT_EQ(Text(dialog, 1117), "1.00");
  Drag(dialog, 5734, 51);  // wind direction 0..360
  // 51 / 255 * 360 is 72.
  EXPECT_EQ(Text(dialog, 1111), "72.0");
  // Leaving the page stores its sliders.
  GoToTab(dialog, D::kPrecipitationTab);
  ASSERT_EQ(D::GetShownTab(dialog), D::kPrecipitationTab);
  EXPECT_EQ(Copy(dialog)->GetData()[0], 255);
  EXPECT_EQ(Copy(dialog)->GetData()[17], 51);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1034), UINT(BST_CHECKED));
  // The range of this slider starts at 15, so smaller bytes cannot be set with it.
  EXPECT_EQ(SendDlgItemMessageA(dialog, D::kThunderFrequencySlider, TBM_GETRANGEMIN, 0, 0), 15);
  Drag(dialog, 2296, 128);  // precipitation end fade out, 0.001 .. 1
  // 0.001 + 128 / 255 * 0.999 is about 0.502, shown with two decimals.
  EXPECT_EQ(Text(dialog, 2298), "0.50");
  // Checks 1038 and clears 1034 to 1037. No click is sent, so the choice is picked up when OK
  // reads the page.
  CheckRadioButton(dialog, 1034, 1038, 1038);
  Type(dialog, 2395, "200");  // lightning red
  // OK stores the precipitation page, the one on show. Byte 0 comes from the general page, whose
  // controls were already read when the tab changed, and must survive this second store.
  Command(dialog, IDOK, BN_CLICKED);
  const uint8_t* data = m_weather->GetData();
  EXPECT_EQ(data[7], 128);
  EXPECT_EQ(data[11], 0x10);  // no classification bit, the aurora's bit kept
  EXPECT_EQ(data[12], 200);
  EXPECT_EQ(data[0], 255);
}

TEST_F(WeatherDialogTest, SoundsCycleTheirKindsAndDropsTakeOnlySoundDescriptorsOrStatics) {
  QRNForm* rain = AddForm(kFormTypeSNDR, "RainLoop");
  QRNForm* wind = AddForm(kFormTypeSNDR, "WindLoop");
  QRNForm* rock = AddForm(kFormTypeSTAT, "SkyRock");
  ASSERT_NE(rain, nullptr);
  ASSERT_NE(wind, nullptr);
  ASSERT_NE(rock, nullptr);
  // A sound is held as a form ID with a kind; kind 0 is listed as "Default".
  m_weather->AddSound({rain->GetFormID(), 0});
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  GoToTab(dialog, D::kSoundsTab);
  ASSERT_EQ(D::GetShownTab(dialog), D::kSoundsTab);
  HWND sounds = GetDlgItem(dialog, D::kSoundsList);
  ASSERT_EQ(Rows(sounds), 1);
  EXPECT_EQ(Cell(sounds, 0, 0), "RainLoop");
  EXPECT_EQ(Cell(sounds, 0, 2), "Default");
  ListViewSelectItem(sounds, 0, false);
  // Each double click moves the selected row one kind on. Starting from "Default", the fourth
  // click wraps round to it, which leaves kind 0 for the check after OK.
  const char* kinds[] = {"Precip", "Wind", "Thunder", "Default"};
  for (const char* kind : kinds) {
    Notify(dialog, D::kSoundsList, NM_DBLCLK);
    EXPECT_EQ(Cell(sounds, 0, 2), kind);
  }

  // The drop query answers sound descriptors on this list, statics on the other only.
  EXPECT_TRUE(QRNDialog::AcceptsFormDrop(kFormTypeSNDR, sounds));
  EXPECT_FALSE(QRNDialog::AcceptsFormDrop(kFormTypeSTAT, sounds));
  SetDragGroup({rock});
  // A group without any fitting form is refused as a whole: the drop answers false and adds no
  // row. The mixed group below is accepted, but its static is skipped, so one row is added and not
  // two.
  EXPECT_FALSE(ObjectWindow::DropDragGroup(CentreOf(sounds)));
  EXPECT_EQ(Rows(sounds), 1);
  SetDragGroup({wind, rock});
  EXPECT_TRUE(ObjectWindow::DropDragGroup(CentreOf(sounds)));
  ASSERT_EQ(Rows(sounds), 2);
  EXPECT_EQ(Cell(sounds, 1, 0), "WindLoop");
  EXPECT_EQ(Cell(sounds, 1, 2), "Default");
  // Column 0 sorts by editor ID; the second click reverses.
  NMLISTVIEW click{};
  // iSubItem stays 0 from the initialiser, which makes this a click on the first column.
  click.hdr = {sounds, UINT_PTR(D::kSoundsList), UINT(LVN_COLUMNCLICK)};
  SendMessageA(dialog, WM_NOTIFY, D::kSoundsList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(Cell(sounds, 0, 0), "RainLoop");
  SendMessageA(dialog, WM_NOTIFY, D::kSoundsList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(Cell(sounds, 0, 0), "WindLoop");
  // The popup's delete removes the selected row.
  ListViewSelectItem(sounds, 1, false);
  // After the reversed sort row 1 is RainLoop, so WindLoop is the sound that must remain at the
  // end. The menu command carries just its ID and no list, so the popup has to be told beforehand
  // which control it was opened for.
  SetComponentPopupMenuControl(dialog, D::kListPopupMenu, D::kSoundsList);  // as the right click that opened it
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(D::kDeleteCommand, 0), 0);
  ASSERT_EQ(Rows(sounds), 1);

  GoToTab(dialog, D::kEffectsTab);
  HWND statics = GetDlgItem(dialog, D::kSkyStaticsList);
  EXPECT_TRUE(QRNDialog::AcceptsFormDrop(kFormTypeSTAT, statics));
  SetDragGroup({rock});
  EXPECT_TRUE(ObjectWindow::DropDragGroup(CentreOf(statics)));
  EXPECT_EQ(Rows(statics), 1);
  Command(dialog, IDOK, BN_CLICKED);
  ASSERT_EQ(m_weather->GetSounds().size(), 1u);
  EXPECT_EQ(m_weather->GetSounds()[0].m_soundID, wind->GetFormID());
  EXPECT_EQ(m_weather->GetSounds()[0].m_type, 0u);
  // The statics come back as form pointers, while the sounds above are compared by form ID.
  EXPECT_EQ(m_weather->GetSkyStatics(), std::vector<QRNForm*>{rock});
}

// The scene is a root with one child. Setting the child's translation changes its local position;
// its world position follows when the scene is next updated, so comparing the two tells whether
// the dialog caused an update.
TEST_F(WeatherDialogTest, ThePreviewReadsBackAndUpdatesTheSceneOnlyOnTheFirstTwoTabsWithTheBoxChecked) {
  VLTRenderWindow renderWindow;
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> child = new NiNode;
  root->AttachChild(child);
  renderWindow.SetPickRoot(root);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const int dayNear = D::kFogEdits[QRNWeather::kFogDayNear];
  // Moves the child, then drags a slider to give the dialog a reason to update. Every step in this
  // test uses a new x, so a world position left from an earlier update cannot pass for a fresh
  // one.
  auto moved = [&](float x) {
    child->SetTranslate(NiPoint3(x, 0.0f, 0.0f));
    Drag(dialog, 2281, 10);
    return child->GetWorldTranslate().x == x;
  };
  // Box clear: edits stay in the page.
  SetDlgItemTextA(dialog, dayNear, "500");
  // The box is clear, so dragging a slider neither updates the scene nor reads the page: the 500
  // stays in its edit box and the copy's fog distance remains 0.
  EXPECT_FALSE(moved(1.0f));
  EXPECT_FLOAT_EQ(Copy(dialog)->GetFog(QRNWeather::kFogDayNear), 0.0f);
  // Box checked: each edit is read back and the scene updated.
  CheckDlgButton(dialog, D::kPreviewBox, BST_CHECKED);
  // CheckDlgButton alone tells the dialog nothing, so the click is sent as well. The click itself
  // reads the page, which brings the 500 typed earlier into the copy before any further edit.
  Command(dialog, D::kPreviewBox, BN_CLICKED);
  EXPECT_FLOAT_EQ(Copy(dialog)->GetFog(QRNWeather::kFogDayNear), 500.0f);
  EXPECT_TRUE(moved(2.0f));
  GoToTab(dialog, D::kAmbientTab);
  ASSERT_EQ(D::GetShownTab(dialog), D::kAmbientTab);
  child->SetTranslate(NiPoint3(3.0f, 0.0f, 0.0f));
  Type(dialog, 3804, "40");  // the X+ colour's red
  // Red is the low byte of the packed colour, and entry 0 is the X+ direction.
  EXPECT_EQ(Copy(dialog)->GetDirectionalAmbient(0).m_colors[0] & 0xFF, 40u);
  EXPECT_FLOAT_EQ(child->GetWorldTranslate().x, 3.0f);
  // Other tabs: no read-back, no update.
  GoToTab(dialog, D::kPrecipitationTab);
  child->SetTranslate(NiPoint3(4.0f, 0.0f, 0.0f));
  Drag(dialog, 2244, 100);
  // The box is still checked here, so it is the tab alone that holds the preview back: the child
  // keeps its old world position and byte 6 of the copy does not take the 100.
  EXPECT_NE(child->GetWorldTranslate().x, 4.0f);
  EXPECT_NE(Copy(dialog)->GetData()[6], 100);
  Command(dialog, IDCANCEL, BN_CLICKED);
  // Closing with the box checked updates the scene once more.
  EXPECT_FLOAT_EQ(child->GetWorldTranslate().x, 4.0f);
}

TEST_F(WeatherDialogTest, WithoutCloudsTheLayerCountIsReportedAndTheWeatherKeepsItsOwn) {
  Sky::GetSingleton()->SetClouds(nullptr);
  // Index 2 is the last of the weather's three layers. The path has to come through opening, an
  // edit and OK, which it could not if the layer count had been cut.
  m_weather->GetCloudTexture(2)->SetPath("Sky\\Cumulus.dds");
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(m_capture.Count("Could not get number of layers from the clouds .nif", 0), 1);
  // The 8 layers given in SetUp went with the clouds, so the weather's own 3 remain.
  EXPECT_EQ(Copy(dialog)->GetCloudLayerCount(), 3);
  EXPECT_EQ(SendDlgItemMessageA(dialog, D::kLayerCombo, CB_GETCOUNT, 0, 0), 3);
  Drag(dialog, 2274, 100);
  Command(dialog, IDOK, BN_CLICKED);
  EXPECT_EQ(m_weather->GetCloudLayerCount(), 3);
  EXPECT_STREQ(m_weather->GetCloudTexturePath(2), "Sky\\Cumulus.dds");
}

TEST_F(WeatherDialogTest, CloudsWhoseModelHadNoLayersCountAsNoneAndTheWeatherKeepsItsLayers) {
  // Clouds that exist but have no layers take the same path as missing clouds: a report, and the
  // weather's count of 3 left alone instead of being set to 0.
  Sky::GetSingleton()->SetClouds(std::make_unique<Clouds>(0));
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(m_capture.Count("Could not get number of layers from the clouds .nif", 0), 1);
  EXPECT_EQ(Copy(dialog)->GetCloudLayerCount(), 3);
  Command(dialog, IDOK, BN_CLICKED);
  EXPECT_EQ(m_weather->GetCloudLayerCount(), 3);
}

TEST_F(WeatherDialogTest, TheAmbientPageStoresTheShownBlockIntoItsTimeBeforeShowingTheNext) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  GoToTab(dialog, D::kAmbientTab);
  ASSERT_EQ(D::GetShownTab(dialog), D::kAmbientTab);
  EXPECT_EQ(Text(dialog, D::kTimeCombo), "Sunrise");
  Type(dialog, 3804, "12");
  Type(dialog, 2361, "3.5");
  // The choice of time 3 must first write the boxes into time 0 and then load time 3. In the other
  // order the 12 and 3.5 would be overwritten before they were stored.
  Choose(dialog, D::kTimeCombo, 3);
  EXPECT_EQ(D::GetDialogRecord(dialog)->m_time, 3u);
  EXPECT_EQ(Copy(dialog)->GetDirectionalAmbient(0).m_colors[0] & 0xFF, 12u);
  EXPECT_FLOAT_EQ(Copy(dialog)->GetDirectionalAmbient(0).m_fresnelPower, 3.5f);
  // 255 differs from the 12 typed for sunrise, so it shows that the box was loaded again.
  EXPECT_EQ(Text(dialog, 3804), "255");  // night's own block
  // The general page opens on the same time.
  GoToTab(dialog, D::kGeneralTab);
  // The selected time lives in the dialog record, which both pages use, so the choice made on the
  // ambient page holds here too.
  EXPECT_EQ(Text(dialog, D::kTimeCombo), "Night");
}

TEST_F(WeatherDialogTest, ThePreviewBoxIsClearedAndDisabledInAnInteriorThatShowsNoSky) {
  QRNObjectCELL* cave = m_handler->NewInteriorCell("Cave");
  ASSERT_NE(cave, nullptr);
  QRN::Create();
  // The box depends on the current interior cell, which the QRN singleton holds; the test
  // therefore creates that singleton before the dialog opens.
  QRN::GetSingleton()->SetCurrentInteriorCell(cave);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, D::kPreviewBox)));
  // A user cannot check a disabled box, so it is forced on here; the click handler must then clear
  // it again.
  CheckDlgButton(dialog, D::kPreviewBox, BST_CHECKED);
  Command(dialog, D::kPreviewBox, BN_CLICKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, D::kPreviewBox), UINT(BST_UNCHECKED));
  cave->SetCellFlag(0x80, true);  // shows the sky
  // The cell's flag is looked at again on each click, not just on opening, so the box comes back
  // without a new dialog.
  Command(dialog, D::kPreviewBox, BN_CLICKED);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, D::kPreviewBox)));
  // The dialog closes while the singleton still exists, and the cell is let go before the
  // singleton is destroyed.
  QRNDialog::CloseAllFormDialogs();
  QRN::GetSingleton()->SetCurrentInteriorCell(nullptr);
  QRN::Destroy();
}

TEST_F(WeatherDialogTest, TheStaticsListSortsByFormIDAndDeleteRemovesTheSelectedStatic) {
  QRNForm* first = AddForm(kFormTypeSTAT, "Zenith");
  QRNForm* second = AddForm(kFormTypeSTAT, "Aurora");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The list first shows the weather's own order, so "Aurora" stands on top until a column is
  // clicked.
  m_weather->SetSkyStatics({second, first});
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  GoToTab(dialog, D::kEffectsTab);
  HWND statics = GetDlgItem(dialog, D::kSkyStaticsList);
  ASSERT_EQ(Rows(statics), 2);
  EXPECT_EQ(Cell(statics, 0, 0), "Aurora");
  NMLISTVIEW click{};
  click.hdr = {statics, UINT_PTR(D::kSkyStaticsList), UINT(LVN_COLUMNCLICK)};
  click.iSubItem = 1;
  SendMessageA(dialog, WM_NOTIFY, D::kSkyStaticsList, reinterpret_cast<LPARAM>(&click));
  // The first click sorts upwards and the second downwards. The expected name is worked out from
  // the two form IDs, so the test does not depend on how the handler hands them out.
  EXPECT_EQ(Cell(statics, 0, 0), first->GetFormID() < second->GetFormID() ? "Zenith" : "Aurora");
  SendMessageA(dialog, WM_NOTIFY, D::kSkyStaticsList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(Cell(statics, 0, 0), first->GetFormID() < second->GetFormID() ? "Aurora" : "Zenith");
  // Delete on the selected row.
  ListViewSelectItem(statics, 0, false);
  // Each row's item data is its form pointer. Row 1 is read before the deletion, because
  // afterwards it has moved up to row 0.
  QRNForm* kept = static_cast<QRNForm*>(ListViewGetItemData(statics, 1));
  NMLVKEYDOWN key{};
  key.hdr = {statics, UINT_PTR(D::kSkyStaticsList), UINT(LVN_KEYDOWN)};
  key.wVKey = VK_DELETE;
  SendMessageA(dialog, WM_NOTIFY, D::kSkyStaticsList, reinterpret_cast<LPARAM>(&key));
  ASSERT_EQ(Rows(statics), 1);
  Command(dialog, IDOK, BN_CLICKED);
  EXPECT_EQ(m_weather->GetSkyStatics(), std::vector<QRNForm*>{kept});
}
