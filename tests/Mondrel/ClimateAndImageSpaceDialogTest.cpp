// The climate dialog (285) and the image space dialog (331) on the editor's
// own resources, driven through messages: the sliders with their clock
// texts and the order of the four times, the moons and the cycle length, the
// values back on OK; the image space's values, the depth-of-field flags
// word, Apply, and the live preview of the working copy.

#include "Mondrel/QRNForms/ClimateDialog.h"
#include "Mondrel/QRNForms/ImageSpaceDialog.h"
#include "Mondrel/QRNForms/WeatherListDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXShader/ImageSpaceManager.h"

namespace {

// The tests see the dialogs as a user would, through control texts and positions read from the
// windows, and then compare the form after OK. This reads at most 63 characters, and the buffer
// starts empty so that a control without text gives an empty string.
std::string Text(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

// Sends what the control itself would send, with its handle in lParam. SendMessageA returns only
// after the dialog has handled the command, so results can be checked on the next line.
void Command(HWND dialog, int id, int code = BN_CLICKED) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

int Position(HWND dialog, int slider) { return int(SendMessageA(GetDlgItem(dialog, slider), TBM_GETPOS, 0, 0)); }

// The user drags a trackbar to position, then lets it go.
void Drag(HWND dialog, int slider, int position) {
  // TBM_SETPOS moves the thumb without telling the parent, so the scroll messages are sent by
  // hand: one for the tracking and one for the end of the drag. Without them the dialog would not
  // learn of the new position.
  HWND trackbar = GetDlgItem(dialog, slider);
  SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
  SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), reinterpret_cast<LPARAM>(trackbar));
  SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(trackbar));
}

// The order matches the timing indices 0 to 3 of the climate, so one index serves for the slider,
// SetTiming and GetTiming.
constexpr int kTimeSliders[4] = {ClimateDialog::kSunriseBeginSlider, ClimateDialog::kSunriseEndSlider,
                                 ClimateDialog::kSunsetBeginSlider, ClimateDialog::kSunsetEndSlider};

// Gives each test a handler holding one default climate, and opens the dialog on it only when the
// test asks, so that a test can change the form first.
class ClimateDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClimateDialog::Install();
    WeatherListDialog::Install();
    m_climate = static_cast<QRNClimate*>(m_handler->CreateFormByType(kFormTypeCLMT));
    ASSERT_NE(m_climate, nullptr);
    m_climate->SetEditorID("Temperate");
    // Supplies the values that the first test expects to see without setting them, such as the
    // times 36, 42, 108 and 114.
    m_climate->MakeDefault();
    m_handler->AddForm(m_climate);
    m_climate->SetAltered(false);
  }
  void TearDown() override {
    // The dialogs are open on forms of the handler, so they are closed before ClearData takes
    // those forms away.
    QRNDialog::CloseAllFormDialogs();
    m_handler->ClearData();
  }
  HWND Open() {
    QRNDialog::OpenFormDialog(m_climate, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_climate);
  }
  void SetTimes(const uint8_t (&times)[4]) {
    for (uint32_t i = 0; i < 4; ++i) m_climate->SetTiming(i, times[i]);
  }

  // Declared before the handler and therefore destroyed after it, so the capture is still in place
  // while the handler is torn down.
  ReportCapture m_capture;
  HandlerTestScope m_handler;
  QRNClimate* m_climate = nullptr;
};

}  // namespace

TEST(ClimateTimeTexts, EveryValueIsTenMinutesOnATwelveHourClock) {
  // Six steps make an hour and 144 a day: 71 is 710 minutes, 11:50 AM, and 78 is 780 minutes, 1:00
  // PM. 143 is the last valid value; 144 gives an empty text instead of wrapping to midnight.
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "12:00 AM"}, {1, "12:10 AM"}, {6, "1:00 AM"}, {71, "11:50 AM"}, {72, "12:00 PM"}, {78, "1:00 PM"},
      {143, "11:50 PM"}, {144, ""}};
  for (const auto& [value, text] : cases) EXPECT_STREQ(ClimateDialog::GetTimeText(value), text) << value;
}

TEST_F(ClimateDialogTest, TheDialogShowsTheTimingAndOKTakesTheSlidersAndMoonsBack) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ClimateDialog::GetOpenDialog(), dialog);
  // In ten-minute steps: 36 is 360 minutes, 6:00 AM, and 108 is 1080 minutes, 6:00 PM.
  const int positions[4] = {36, 42, 108, 114};
  const char* texts[4] = {"6:00 AM", "7:00 AM", "6:00 PM", "7:00 PM"};
  const int textIDs[4] = {ClimateDialog::kSunriseBeginText, ClimateDialog::kSunriseEndText,
                          ClimateDialog::kSunsetBeginText, ClimateDialog::kSunsetEndText};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Position(dialog, kTimeSliders[i]), positions[i]);
    EXPECT_EQ(Text(dialog, textIDs[i]), texts[i]);
  }
  EXPECT_EQ(Position(dialog, ClimateDialog::kVolatilitySlider), 255);  // inverted: the top is the maximum
  EXPECT_EQ(Text(dialog, ClimateDialog::kVolatilityText), "0");
  EXPECT_EQ(Text(dialog, ClimateDialog::kPhaseLengthText), "3");
  EXPECT_EQ(Text(dialog, ClimateDialog::kCycleDaysEdit), "24");
  EXPECT_EQ(IsDlgButtonChecked(dialog, ClimateDialog::kPellunBox), UINT(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, ClimateDialog::kTeviraBox), UINT(BST_CHECKED));
  EXPECT_EQ(Text(dialog, QRNClimate::kSunTexturePathEdit), "Sky\\Sun.dds");
  EXPECT_EQ(Text(dialog, QRNClimate::kNightSkyPathEdit), "Sky\\Stars.nif");

  // Phase length 5 shows 40 days; both moons unchecked keep the phase length.
  Drag(dialog, ClimateDialog::kPhaseLengthSlider, 5);
  // Each step of the phase length counts eight days: the default 3 showed 24, and 5 shows 40.
  EXPECT_EQ(Text(dialog, ClimateDialog::kCycleDaysEdit), "40");
  EXPECT_EQ(Text(dialog, ClimateDialog::kPhaseLengthText), "5");
  CheckDlgButton(dialog, ClimateDialog::kPellunBox, BST_UNCHECKED);
  CheckDlgButton(dialog, ClimateDialog::kTeviraBox, BST_UNCHECKED);
  HWND volatility = GetDlgItem(dialog, ClimateDialog::kVolatilitySlider);
  // The slider is inverted, so a volatility of 40 sits at position 255 - 40 = 215. It reports
  // through WM_VSCROLL, which is why Drag, with its WM_HSCROLL, is not used here.
  SendMessageA(volatility, TBM_SETPOS, TRUE, 255 - 40);
  SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 215), reinterpret_cast<LPARAM>(volatility));
  EXPECT_EQ(Text(dialog, ClimateDialog::kVolatilityText), "40");
  Command(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(ClimateDialog::GetOpenDialog(), nullptr);
  // With both moon boxes cleared, the stored byte is the bare phase length.
  EXPECT_EQ(m_climate->GetTiming(QRNClimate::kMoons), 5);
  EXPECT_EQ(m_climate->GetTiming(QRNClimate::kVolatility), 40);
  EXPECT_EQ(m_climate->GetTiming(QRNClimate::kSunsetBegin), 108);
  // The texture path was not touched in the dialog and must survive the round trip through its
  // controls.
  EXPECT_STREQ(m_climate->GetSunGlareTexture(), "Sky\\SunGlare.dds");
}

TEST_F(ClimateDialogTest, TheWeatherListIsEditedOnTheClimateDialog) {
  QRNWeather* weathers[3] = {};
  const char* names[3] = {"Clear", "Rain", "Snow"};
  for (int i = 0; i < 3; ++i) {
    weathers[i] = new QRNWeather();
    weathers[i]->SetEditorID(names[i]);
    m_handler->AddForm(weathers[i]);
  }
  // Emptied first so that the row counts below depend only on the two entries added here.
  m_climate->GetWeatherList().Clear();
  m_climate->GetWeatherList().AddEntry(weathers[0], 60, nullptr);
  m_climate->GetWeatherList().AddEntry(weathers[1], 40, nullptr);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, int(QRNClimate::kWeatherListView));
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  // The combo offers only weathers that are not in the list: one of three at first, and two once a
  // row is deleted.
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, int(QRNClimate::kWeatherCombo)), CB_GETCOUNT, 0, 0), 1);  // "Snow"

  // The popup's delete command on the selected row reaches the list through the dialog.
  ListViewSelectItem(list, 1, false);
  // The command message carries no control handle, so the list view the popup acts on has to be
  // set beforehand.
  SetComponentPopupMenuControl(dialog, int(QRNClimate::kWeatherPopup), int(QRNClimate::kWeatherListView));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(QRNClimate::kWeatherDeleteCommand, 0), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, int(QRNClimate::kWeatherCombo)), CB_GETCOUNT, 0, 0), 2);

  Command(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  ASSERT_EQ(m_climate->GetWeatherList().GetCount(), 1u);
  // Row 1 was deleted, so the entry of row 0 remains with its chance of 60.
  EXPECT_EQ(m_climate->GetWeatherList().GetEntry(0)->m_weather, weathers[0]);
  EXPECT_EQ(m_climate->GetWeatherList().GetEntry(0)->m_chance, 60);
}

// The moved slider keeps its value, and a neighbour gives way only if the order would break,
// ending one step away from it. Moving slot 1 to 120 finds 108 behind it and makes it 121, which
// in turn makes 114 into 122.
TEST_F(ClimateDialogTest, AMovedTimePushesLaterTimesAndPullsEarlierOnesWithinTheDay) {
  struct Case {
    uint8_t start[4];
    int moved;
    int value;
    uint8_t expected[4];
  };
  const Case cases[] = {
      {{36, 42, 108, 114}, 0, 50, {50, 51, 108, 114}},   // sunrise begin pushes sunrise end only
      {{36, 42, 108, 114}, 3, 100, {36, 42, 99, 100}},  // sunset end pulls sunset begin
      {{36, 99, 108, 114}, 3, 100, {36, 98, 99, 100}},   // and sunrise end after it
      {{36, 42, 108, 114}, 1, 120, {36, 120, 121, 122}},
      {{36, 42, 108, 114}, 2, 143, {36, 42, 143, 114}},  // 144 is past the day: the order stays broken
      {{36, 42, 108, 114}, 1, 0, {36, 0, 108, 114}},     // -1 is before the day: sunrise begin stays
  };
  for (const Case& c : cases) {
    // The trace number is the slot times 1000 plus the value. Two rows share 3100 and differ only
    // in their start times.
    SCOPED_TRACE(c.moved * 1000 + c.value);
    // The OK of the previous row has stored its times in the same climate, so each row sets its
    // own start before the dialog opens.
    SetTimes(c.start);
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Drag(dialog, kTimeSliders[c.moved], c.value);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Position(dialog, kTimeSliders[i]), c.expected[i]) << i;
    // The clock text must follow even when the slider was shifted by another one: in the second
    // row it moves to 99, which is 4:30 PM.
    EXPECT_EQ(Text(dialog, ClimateDialog::kSunsetBeginText), ClimateDialog::GetTimeText(c.expected[2]));
    Command(dialog, IDOK);
    // OK stores the positions as they stand, including those of the rows whose order stays broken.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(m_climate->GetTiming(i), c.expected[i]) << i;
  }
}

namespace {

// Works like the climate fixture but sets no values: those the tests expect without setting them
// come with the newly created form.
class ImageSpaceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ImageSpaceDialog::Install();
    m_imageSpace = static_cast<QRNImageSpace*>(m_handler->CreateFormByType(kFormTypeIMGS));
    ASSERT_NE(m_imageSpace, nullptr);
    m_imageSpace->SetEditorID("Dungeon");
    m_handler->AddForm(m_imageSpace);
    m_imageSpace->SetAltered(false);
  }
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    m_handler->ClearData();
  }
  HWND Open() {
    QRNDialog::OpenFormDialog(m_imageSpace, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_imageSpace);
  }

  ReportCapture m_capture;
  HandlerTestScope m_handler;
  QRNImageSpace* m_imageSpace = nullptr;
};

}  // namespace

TEST_F(ImageSpaceDialogTest, ValuesShowWithFourDecimalsAndTheFlagsWordComesBackFromBlurAndNoSky) {
  m_imageSpace->SetValue(QRNImageSpace::kTintRed, 0.5f);
  m_imageSpace->SetValue(QRNImageSpace::kTintBlue, 1.0f);
  // The word packs several settings into one float; the sums are worked out at the cases below.
  m_imageSpace->SetValue(QRNImageSpace::kDepthOfFieldFlags, 30.0f);  // blur 3, no sky
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ImageSpaceDialog::GetOpenDialog(), dialog);
  EXPECT_EQ(Text(dialog, 2446), "3.0000");
  EXPECT_EQ(Text(dialog, 5308), "0.1500");
  EXPECT_EQ(Text(dialog, 2447), "3.0000");
  EXPECT_EQ(Text(dialog, 5314), "1.1000");
  EXPECT_EQ(Text(dialog, 2479), "127");  // 0.5 x 255 truncated
  EXPECT_EQ(Text(dialog, 2481), "255");
  EXPECT_EQ(Text(dialog, ImageSpaceDialog::kBlurRadiusEdit), "3");
  EXPECT_EQ(IsDlgButtonChecked(dialog, ImageSpaceDialog::kNoSkyBox), UINT(BST_CHECKED));
  EXPECT_EQ(m_capture.Count("Failed to create valid Fill color control"), 0);

  struct Case {
    const char* blur;
    bool noSky;
    float word;
  };
  // The expected word is 8 times the blur, plus 4 with the no-sky box checked, plus a 2 that is
  // present in every row: 3 x 8 + 4 + 2 = 30. The blur stops at 7, so "9" gives 7 x 8 + 2 = 58.
  const Case cases[] = {{"3", true, 30.0f}, {"3", false, 26.0f}, {"9", false, 58.0f}, {"0", true, 6.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blur);
    // On the first row the dialog from above is still open; the later rows follow an OK and need
    // it opened again.
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, ImageSpaceDialog::kBlurRadiusEdit, c.blur);
    CheckDlgButton(dialog, ImageSpaceDialog::kNoSkyBox, c.noSky ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextA(dialog, 5311, "0.7500");
    Command(dialog, IDOK);
    // Exact comparison is fine here, as small whole numbers and 0.75 have exact float values.
    EXPECT_EQ(m_imageSpace->GetValue(QRNImageSpace::kDepthOfFieldFlags), c.word);
    EXPECT_EQ(m_imageSpace->GetValue(QRNImageSpace::kSaturation), 0.75f);
    // The tint passes through its whole-number edit, so 0.5 comes back as 127 / 255, about 0.498.
    // Later rows must show 127 again and not lose another step.
    EXPECT_FLOAT_EQ(m_imageSpace->GetValue(QRNImageSpace::kTintRed), 127.0f / 255.0f);
  }
}

TEST_F(ImageSpaceDialogTest, TheRenderWindowPreviewsTheWorkingCopyLiveAndCancelLeavesTheFormAlone) {
  // Made before the dialog opens, so that there is a manager to receive the override block. It is
  // destroyed at the end of the test body, before TearDown runs.
  std::unique_ptr<ImageSpaceManager> manager = std::make_unique<ImageSpaceManager>();
  ASSERT_EQ(ImageSpaceManager::GetSingleton(), manager.get());
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // The controls edit this copy; the form itself changes only when the copy is applied.
  QRNImageSpace* copy = static_cast<QRNImageSpace*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, m_imageSpace);
  // The same pointer, not equal contents: the manager reads the copy's own block, so an edit needs
  // no further hand-over.
  EXPECT_EQ(manager->GetOverrideData(), copy->GetBlock());

  // A typed value reaches the previewed block at once.
  SetDlgItemTextA(dialog, 5307, "0.9000");
  EXPECT_EQ(copy->GetValue(QRNImageSpace::kBloomScale), 0.9f);
  // Carries the override block into the data that GetData returns; the edit alone changes only the
  // block.
  manager->UpdateData();
  EXPECT_EQ(manager->GetData().m_afData[QRNImageSpace::kBloomScale], 0.9f);
  EXPECT_EQ(m_imageSpace->GetValue(QRNImageSpace::kBloomScale), 0.5f);

  // Apply puts the copy into the form and keeps the dialog; Cancel (not saving) then drops later edits.
  Command(dialog, ImageSpaceDialog::kApplyButton);
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(m_imageSpace->GetValue(QRNImageSpace::kBloomScale), 0.9f);
  // SetUp cleared this flag, so it must have been set by Apply.
  EXPECT_TRUE(m_imageSpace->IsAltered());
  SetDlgItemTextA(dialog, 5307, "0.2500");
  EXPECT_EQ(copy->GetValue(QRNImageSpace::kBloomScale), 0.25f);
  EXPECT_EQ(m_imageSpace->GetValue(QRNImageSpace::kBloomScale), 0.9f);
  // The list window asks whether to keep the change; No discards the working copy.
  int asked = 0;
  // Answers the question in place of a real message box, which would stop the test. The function
  // captures nothing, so the counter reaches it through the context pointer.
  Win32SetMessageBoxHook(
      [](HWND, LPCSTR, LPCSTR, UINT, void* context) {
        ++*static_cast<int*>(context);
        return IDNO;
      },
      &asked);
  Command(dialog, IDCANCEL);
  // Removed at once, because the context points to a local variable of this test.
  Win32SetMessageBoxHook(nullptr, nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(m_imageSpace->GetValue(QRNImageSpace::kBloomScale), 0.9f);
  // The override pointed into the working copy, so it must be gone once the copy is discarded.
  EXPECT_EQ(manager->GetOverrideData(), nullptr);
  EXPECT_EQ(ImageSpaceDialog::GetOpenDialog(), nullptr);
}
