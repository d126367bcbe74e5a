// The image space modifier dialog (339) on the editor's own resources,
// driven through messages the way the user works it: values typed into the
// edits (focus in, text, focus out) set keys at the clock's time, the X
// buttons delete and reset keys, the trackbar and the duration move the
// clock, a test playback ignores the user until its time is up, and the
// preview instance follows the shown box.

#include "Mondrel/QRNForms/ImageSpaceModifierDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32WindowObserver.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/ImageSpaceModifierInstanceForm.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"
#include "QRNShared/Sky/Sky.h"
#include "QXShader/QXShaderManager.h"

namespace {

using Dialog = ImageSpaceModifierDialog;
using Modifier = QRNImageSpaceModifier;

// The two columns of one parameter are neighbouring tracks: 3 * 2 = 6 multiplies and 6 + 1 = 7
// adds. Their neutral values differ, 1 for the first and 0 for the second.
constexpr uint32_t kBloomScaleMultiply = 6;  // parameter 3, multiply column
constexpr uint32_t kBloomScaleAdd = 7;

std::string Text(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

// The command goes straight to the dialog's procedure and returns once it is handled. The button
// itself takes no part, so its check state does not change and a disabled button would not hold
// the message back.
void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// CheckDlgButton changes the box without notifying the dialog, hence the click afterwards. The
// order matters: a handler run first would find the box in its old state.
void Check(HWND dialog, int id, bool checked) {
  CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
  Click(dialog, id);
}

// The user clicks into the edit, replaces its text and moves on to the list.
void TypeInto(HWND dialog, int id, const char* text) {
  // The order makes one finished entry: focus in, new text, focus out. Control 2064 takes the
  // focus so that the edit really loses it; the tests read the form after that.
  SetFocus(GetDlgItem(dialog, id));
  SetDlgItemTextA(dialog, id, text);
  SetFocus(GetDlgItem(dialog, 2064));
}

// The position runs from 0 to 100 over the duration: 50 of a one-second modifier is 0.5 s.
// TBM_SETPOS moves the thumb without telling the parent, so the WM_HSCROLL a drag would cause is
// sent by hand.
void Scrub(HWND dialog, int position) {
  HWND trackbar = GetDlgItem(dialog, Dialog::kTimeTrackbar);
  SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
  SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), reinterpret_cast<LPARAM>(trackbar));
}

// True for the keyed text colour on white. A control whose colours cannot be queried counts as not
// keyed.
bool ShowsKeyed(HWND dialog, int id) {
  COLORREF text = 0;
  COLORREF back = 0;
  if (!Win32QueryControlColours(GetDlgItem(dialog, id), &text, &back)) return false;
  return text == COLORREF(Dialog::kKeyedTextColor) && back == RGB(255, 255, 255);
}

// Counts the two end keys as well, so an untouched track of the fixture's modifier gives 2 and one
// key between them gives 3. The track has to exist and carry float data, as both pointers are
// followed unchecked.
uint32_t KeyCount(const Modifier& form, uint32_t track) {
  return uint32_t(form.GetFloatTrack(track)->GetFloatData()->GetKeys().size());
}

// Gives the tests one animatable modifier in a data handler and a dialog on it. Edits go to the
// dialog's working copy, m_copy, and reach m_modifier with OK, so a test checks the first while
// the dialog is open and the second after OK.
class ImageSpaceModifierDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dialog::Install();
    // The preview instance is entered in this singleton's list, so the singleton has to exist
    // before a dialog opens.
    QRN::Create();
    m_modifier = static_cast<Modifier*>(m_handler->CreateFormByType(kFormTypeIMAD));
    ASSERT_NE(m_modifier, nullptr);
    m_modifier->SetEditorID("Concussion");
    m_modifier->SetAnimatable(true);
    m_handler->AddForm(m_modifier);
    // Clears the altered mark after the setters above, so that IsAltered later tells what OK did
    // and not what the setup did.
    m_modifier->SetAltered(false);
    // The clock belongs to the class, not to a form, and would otherwise carry its time from one
    // test into the next.
    Modifier::SetCurrentTime(0.0f);
  }
  // Dialogs close first: closing takes the preview out of the QRN singleton's list, so the
  // singleton and the forms must still be there.
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    QRN::Destroy();
    m_handler->ClearData();
    Modifier::SetCurrentTime(0.0f);
  }
  // Returns null if no dialog came up and then leaves m_copy as it was. On a first call that is
  // null, which is why tests can assert on m_copy instead of the window.
  HWND Open() {
    QRNDialog::OpenFormDialog(m_modifier, nullptr, false, 1);
    HWND dialog = QRNDialog::FindFormDialog(m_modifier);
    if (dialog != nullptr) m_copy = static_cast<Modifier*>(QRNDialog::GetLocalCopyForm(dialog));
    return dialog;
  }

  HandlerTestScope m_handler;
  Modifier* m_modifier = nullptr;
  // The open dialog's working copy, to be read while that dialog is open; opening again replaces
  // the pointer.
  Modifier* m_copy = nullptr;
};

}  // namespace

TEST_F(ImageSpaceModifierDialogTest, OpeningPreviewsTheWorkingCopyAndClosingReleasesThePreview) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(m_copy, nullptr);
  EXPECT_EQ(Dialog::GetOpenDialog(), dialog);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Dialog::kTimeTrackbar, TBM_GETRANGEMAX, 0, 0), 100);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Dialog::kModeCombo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Dialog::kModeCombo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(dialog, Dialog::GetTrackEdit(kBloomScaleMultiply)), "1.0000");
  EXPECT_EQ(Text(dialog, Dialog::GetTrackEdit(kBloomScaleAdd)), "0.0000");
  EXPECT_EQ(Text(dialog, Dialog::kDurationEdit), "1.0000");
  EXPECT_EQ(Text(dialog, Dialog::kTintRedEdit), "255");
  EXPECT_EQ(Text(dialog, Dialog::kTintAlphaEdit), "0");
  EXPECT_EQ(IsDlgButtonChecked(dialog, Dialog::kShownBox), UINT(BST_CHECKED));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Dialog::kTimeTrackbar)));

  ImageSpaceModifierInstanceForm* preview = Dialog::GetPreviewInstance();
  ASSERT_NE(preview, nullptr);
  // The preview follows the working copy, not the stored form, so edits show before OK.
  EXPECT_EQ(preview->GetModifier(), m_copy);
  EXPECT_EQ(preview->GetStrength(), 1.0f);
  const auto& instances = QRN::GetSingleton()->GetImageSpaceModifierInstances();
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_EQ(instances.front(), preview);

  Click(dialog, IDCANCEL);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(Dialog::GetOpenDialog(), nullptr);
  EXPECT_EQ(Dialog::GetPreviewInstance(), nullptr);
  EXPECT_TRUE(QRN::GetSingleton()->GetImageSpaceModifierInstances().empty());
}

TEST_F(ImageSpaceModifierDialogTest, ATypedValueKeysTheClockTimeAndTheXButtonsDeleteAndResetKeys) {
  HWND dialog = Open();
  ASSERT_NE(m_copy, nullptr);
  const int edit = Dialog::GetTrackEdit(kBloomScaleMultiply);
  const int other = Dialog::GetTrackEdit(kBloomScaleAdd);
  Scrub(dialog, 50);
  EXPECT_EQ(Modifier::GetCurrentTime(), 0.5f);
  EXPECT_EQ(Text(dialog, Dialog::kTimeEdit), "0.5000");
  EXPECT_FALSE(ShowsKeyed(dialog, edit));

  // Clicking in and out without typing sets no key.
  SetFocus(GetDlgItem(dialog, edit));
  SetFocus(GetDlgItem(dialog, 2064));
  EXPECT_EQ(KeyCount(*m_copy, kBloomScaleMultiply), 2u);

  TypeInto(dialog, edit, "3");
  ASSERT_EQ(KeyCount(*m_copy, kBloomScaleMultiply), 3u);
  EXPECT_TRUE(m_copy->HasKeyAt(kBloomScaleMultiply, 0.5f));
  float value = 0.0f;
  ASSERT_TRUE(m_copy->GetFloatValue(kBloomScaleMultiply, 0.5f, value));
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(Text(dialog, edit), "3.0000");
  EXPECT_TRUE(ShowsKeyed(dialog, edit));
  EXPECT_FALSE(ShowsKeyed(dialog, other));
  // Half way to the new key the track interpolates.
  ASSERT_TRUE(m_copy->GetFloatValue(kBloomScaleMultiply, 0.25f, value));
  // The keys are 1 at 0 s and 3 at 0.5 s, so 0.25 s gives 1 + (3 - 1) * 0.5 = 2.
  EXPECT_FLOAT_EQ(value, 2.0f);

  Click(dialog, Dialog::GetTrackXButton(kBloomScaleMultiply));
  EXPECT_EQ(KeyCount(*m_copy, kBloomScaleMultiply), 2u);
  // With the middle key gone, the value at 0.5 s comes from the two end keys again, both 1.
  EXPECT_EQ(Text(dialog, edit), "1.0000");
  EXPECT_FALSE(ShowsKeyed(dialog, edit));

  // At the end the typed value changes the last key; X puts it back to neutral.
  Scrub(dialog, 100);
  TypeInto(dialog, edit, "2.5");
  EXPECT_EQ(KeyCount(*m_copy, kBloomScaleMultiply), 2u);
  // The second argument picks the end: true for the last key, false for the first.
  ASSERT_TRUE(m_copy->GetEndKeyValue(kBloomScaleMultiply, true, value));
  EXPECT_EQ(value, 2.5f);
  EXPECT_TRUE(ShowsKeyed(dialog, edit));
  Click(dialog, Dialog::GetTrackXButton(kBloomScaleMultiply));
  ASSERT_TRUE(m_copy->GetEndKeyValue(kBloomScaleMultiply, true, value));
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(ShowsKeyed(dialog, edit));

  // An add track's neutral value is 0; an effect track's X resets it to 0 too.
  TypeInto(dialog, other, "0.25");
  Click(dialog, Dialog::GetTrackXButton(kBloomScaleAdd));
  ASSERT_TRUE(m_copy->GetEndKeyValue(kBloomScaleAdd, true, value));
  EXPECT_EQ(value, 0.0f);
  const int blur = Dialog::GetTrackEdit(Modifier::kBlurRadius);
  TypeInto(dialog, blur, "9");  // clamped to the edit's range 0..7
  ASSERT_TRUE(m_copy->GetEndKeyValue(Modifier::kBlurRadius, true, value));
  EXPECT_EQ(value, 7.0f);
  Click(dialog, Dialog::GetTrackXButton(Modifier::kBlurRadius));
  ASSERT_TRUE(m_copy->GetEndKeyValue(Modifier::kBlurRadius, true, value));
  EXPECT_EQ(value, 0.0f);

  // The keys jump the clock: the next key after 0 of every track is the end.
  Scrub(dialog, 0);
  Scrub(dialog, 50);
  TypeInto(dialog, edit, "4");
  // The clock goes back to 0 so that the jumps meet the typed key at 0.5 s first and the end keys
  // at 1 s next.
  Scrub(dialog, 0);
  Click(dialog, Dialog::kNextKeyButton);
  EXPECT_EQ(Modifier::GetCurrentTime(), 0.5f);
  EXPECT_EQ(Text(dialog, edit), "4.0000");
  Click(dialog, Dialog::kNextKeyButton);
  EXPECT_EQ(Modifier::GetCurrentTime(), 1.0f);
  Click(dialog, Dialog::kPreviousKeyButton);
  EXPECT_EQ(Modifier::GetCurrentTime(), 0.5f);

  // OK gives the stored form the keys.
  Click(dialog, IDOK);
  EXPECT_EQ(KeyCount(*m_modifier, kBloomScaleMultiply), 3u);
  EXPECT_TRUE(m_modifier->IsAltered());
}

TEST_F(ImageSpaceModifierDialogTest, WithoutAnimatableTheClockStaysAtZeroAndTypingChangesTheFirstKey) {
  HWND dialog = Open();
  ASSERT_NE(m_copy, nullptr);
  // The clock is moved to 0.4 s first, so that the 0 seen after unchecking the box comes from the
  // dialog and not from the setup.
  Scrub(dialog, 40);
  Check(dialog, Dialog::kAnimatableBox, false);
  EXPECT_FALSE(m_copy->IsAnimatable());
  EXPECT_EQ(Modifier::GetCurrentTime(), 0.0f);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Dialog::kTimeTrackbar)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Dialog::kTimeEdit)));
  EXPECT_EQ(SendDlgItemMessageA(dialog, Dialog::kTimeTrackbar, TBM_GETPOS, 0, 0), 0);

  const int edit = Dialog::GetTrackEdit(kBloomScaleAdd);
  TypeInto(dialog, edit, "0.75");
  // The clock stands at 0, where the first key already is, so typing changes that key and adds
  // none.
  EXPECT_EQ(KeyCount(*m_copy, kBloomScaleAdd), 2u);
  float value = 0.0f;
  ASSERT_TRUE(m_copy->GetEndKeyValue(kBloomScaleAdd, false, value));
  EXPECT_EQ(value, 0.75f);
  // A first key away from neutral shows red even without animation.
  EXPECT_TRUE(ShowsKeyed(dialog, edit));
  // The test button does nothing for a modifier that does not animate.
  Click(dialog, Dialog::kTestButton);
  EXPECT_FALSE(Dialog::IsPlaying());

  Check(dialog, Dialog::kAnimatableBox, true);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Dialog::kTimeTrackbar)));
}

// The clock holds seconds, the trackbar a share of the duration. A new duration keeps the share:
// 0.5 s of 1 s is one half, which in 2 s is 1 s, and the trackbar stays at 50.
TEST_F(ImageSpaceModifierDialogTest, ANewDurationKeepsTheNormalisedTimeOfTheClock) {
  HWND dialog = Open();
  ASSERT_NE(m_copy, nullptr);
  Scrub(dialog, 50);
  EXPECT_EQ(Modifier::GetCurrentTime(), 0.5f);
  TypeInto(dialog, Dialog::kDurationEdit, "2");
  EXPECT_EQ(m_copy->GetDuration(), 2.0f);
  EXPECT_EQ(Modifier::GetCurrentTime(), 1.0f);
  EXPECT_EQ(Text(dialog, Dialog::kTimeEdit), "1.0000");
  EXPECT_EQ(SendDlgItemMessageA(dialog, Dialog::kTimeTrackbar, TBM_GETPOS, 0, 0), 50);

  // A duration of 0 leaves the clock at 0 rather than dividing by it later.
  TypeInto(dialog, Dialog::kDurationEdit, "0");
  EXPECT_EQ(Modifier::GetCurrentTime(), 0.0f);
  TypeInto(dialog, Dialog::kDurationEdit, "4");
  // The share is 0 after the zero duration, so 4 s gives 0 * 4 = 0; the earlier half is not
  // restored.
  EXPECT_EQ(Modifier::GetCurrentTime(), 0.0f);

  // The time edit sets the clock in seconds.
  TypeInto(dialog, Dialog::kTimeEdit, "3");
  EXPECT_EQ(Modifier::GetCurrentTime(), 3.0f);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Dialog::kTimeTrackbar, TBM_GETPOS, 0, 0), 75);
}

// A playback runs in real time from a start time that the working copy and the preview share. The
// test runs no message loop, so the playback stays on until the test sends WM_TIMER itself, and
// the checks in between cannot race with its end.
TEST_F(ImageSpaceModifierDialogTest, ATestPlaybackIgnoresTheUserUntilItsTimeIsUp) {
  HWND dialog = Open();
  ASSERT_NE(m_copy, nullptr);
  TypeInto(dialog, Dialog::kDurationEdit, "0.05");
  Click(dialog, Dialog::kTestButton);
  ASSERT_TRUE(Dialog::IsPlaying());
  const float started = Modifier::GetCurrentTime();
  EXPECT_GT(started, 0.0f);
  EXPECT_EQ(m_copy->GetStartTime(), started);
  EXPECT_EQ(Dialog::GetPreviewInstance()->GetStartTime(), started);

  // Clicks and typing during the playback change nothing.
  Click(dialog, Dialog::GetTrackXButton(kBloomScaleMultiply));
  // Check sets the box itself, so the box does change here; what has to stay is the form's flag
  // and the preview's strength.
  Check(dialog, Dialog::kShownBox, false);
  EXPECT_TRUE(m_copy->IsShown());
  EXPECT_EQ(Dialog::GetPreviewInstance()->GetStrength(), 1.0f);
  Scrub(dialog, 50);
  EXPECT_EQ(Modifier::GetCurrentTime(), started);
  TypeInto(dialog, Dialog::GetTrackEdit(kBloomScaleMultiply), "5");
  EXPECT_EQ(KeyCount(*m_copy, kBloomScaleMultiply), 2u);

  // 120 ms is well past the duration of 0.05 s, that is 50 ms, so the timer message that follows
  // finds the playback over.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  SendMessageA(dialog, WM_TIMER, 1, 0);
  EXPECT_FALSE(Dialog::IsPlaying());
  EXPECT_EQ(Modifier::GetCurrentTime(), 0.0f);
  EXPECT_EQ(m_copy->GetStartTime(), 0.0f);
  EXPECT_EQ(Dialog::GetPreviewInstance()->GetStartTime(), 0.0f);
  EXPECT_EQ(Dialog::GetPreviewInstance()->GetStrength(), 1.0f);

  // The user has the dialog back.
  Check(dialog, Dialog::kShownBox, false);
  EXPECT_FALSE(m_copy->IsShown());
}

// Hiding sets the preview's strength to 0 and keeps the instance. The last uncheck goes through
// OK: the copy then differs from the form in this flag, and the form still must not count as
// altered.
TEST_F(ImageSpaceModifierDialogTest, UncheckingShownHidesThePreviewWithoutChangingTheForm) {
  HWND dialog = Open();
  ASSERT_NE(m_copy, nullptr);
  Check(dialog, Dialog::kShownBox, false);
  EXPECT_EQ(Dialog::GetPreviewInstance()->GetStrength(), 0.0f);
  Check(dialog, Dialog::kShownBox, true);
  EXPECT_EQ(Dialog::GetPreviewInstance()->GetStrength(), 1.0f);
  Check(dialog, Dialog::kShownBox, false);
  Click(dialog, IDOK);
  EXPECT_FALSE(m_modifier->IsAltered());
}

TEST_F(ImageSpaceModifierDialogTest, TheDepthOfFieldFlagsAndTheCentreComeFromTheirControls) {
  HWND dialog = Open();
  ASSERT_NE(m_copy, nullptr);
  SendDlgItemMessageA(dialog, Dialog::kModeCombo, CB_SETCURSEL, 2, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Dialog::kModeCombo, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, Dialog::kModeCombo)));
  Check(dialog, Dialog::kNoSkyBox, true);
  TypeInto(dialog, Dialog::kDepthOfFieldBlurEdit, "5");
  Check(dialog, Dialog::kDepthOfFieldUseTargetBox, true);
  Check(dialog, Dialog::kRadialUseTargetBox, true);
  TypeInto(dialog, Dialog::kRadialCentreXEdit, "0.25");
  TypeInto(dialog, Dialog::kRadialCentreYEdit, "1.5");  // clamped to 0..1
  // A reference into the working copy, so it also shows the later change of the no-sky box; it
  // must not be used after OK has closed the dialog.
  const ImageSpaceModifierData& data = m_copy->GetData();
  // The byte packs three controls: mode 2, 4 for no sky and the blur 5 shifted up three bits, 40;
  // together 46. Clearing no sky leaves 42, with mode and blur untouched.
  EXPECT_EQ(data.m_depthOfFieldFlags, uint8_t(2 | 4 | 5 << 3));
  EXPECT_EQ(data.m_depthOfFieldUseTarget, 1);
  EXPECT_EQ(data.m_radialUseTarget, 1);
  EXPECT_EQ(data.m_radialCentreX, 0.25f);
  EXPECT_EQ(data.m_radialCentreY, 1.0f);
  Check(dialog, Dialog::kNoSkyBox, false);
  EXPECT_EQ(data.m_depthOfFieldFlags, uint8_t(2 | 5 << 3));
  Click(dialog, IDOK);
  EXPECT_EQ(m_modifier->GetData().m_depthOfFieldFlags, uint8_t(2 | 5 << 3));
  EXPECT_EQ(m_modifier->GetData().m_radialCentreX, 0.25f);

  // Opened again, the controls show the stored values.
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Dialog::kModeCombo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(dialog, Dialog::kDepthOfFieldBlurEdit), "5");
  EXPECT_EQ(Text(dialog, Dialog::kRadialCentreXEdit), "0.2500");
  EXPECT_EQ(IsDlgButtonChecked(dialog, Dialog::kNoSkyBox), UINT(BST_UNCHECKED));
}

// A colour key holds four channels at one time. Typing red takes the others from the colour at the
// clock's time, here green 1 and alpha 0, so the tint's red and alpha edits both turn to the keyed
// colour while the fade's red stays plain.
TEST_F(ImageSpaceModifierDialogTest, TheColourEditsKeyTheColourTrackWithAlpha) {
  HWND dialog = Open();
  ASSERT_NE(m_copy, nullptr);
  Scrub(dialog, 50);
  TypeInto(dialog, Dialog::kTintRedEdit, "51");
  NiColorA colour;
  ASSERT_TRUE(m_copy->HasColorKeyAt(Modifier::kTint, 0.5f));
  ASSERT_TRUE(m_copy->GetColorValue(Modifier::kTint, 0.5f, colour));
  EXPECT_FLOAT_EQ(colour.r, 51.0f / 255.0f);
  EXPECT_EQ(colour.g, 1.0f);
  EXPECT_EQ(colour.a, 0.0f);
  EXPECT_TRUE(ShowsKeyed(dialog, Dialog::kTintRedEdit));
  EXPECT_TRUE(ShowsKeyed(dialog, Dialog::kTintAlphaEdit));
  EXPECT_FALSE(ShowsKeyed(dialog, Dialog::kFadeRedEdit));
  TypeInto(dialog, Dialog::kTintAlphaEdit, "255");
  ASSERT_TRUE(m_copy->GetColorValue(Modifier::kTint, 0.5f, colour));
  EXPECT_EQ(colour.a, 1.0f);

  Click(dialog, Dialog::kTintX);
  EXPECT_FALSE(m_copy->HasColorKeyAt(Modifier::kTint, 0.5f));
  EXPECT_EQ(Text(dialog, Dialog::kTintRedEdit), "255");

  // At t = 1 the fade's X resets the last key to (1, 1, 1, 0).
  Scrub(dialog, 100);
  TypeInto(dialog, Dialog::kFadeAlphaEdit, "128");
  ASSERT_TRUE(m_copy->GetEndColorKeyValue(Modifier::kFade, true, colour));
  EXPECT_FLOAT_EQ(colour.a, 128.0f / 255.0f);
  EXPECT_TRUE(ShowsKeyed(dialog, Dialog::kFadeRedEdit));
  Click(dialog, Dialog::kFadeX);
  ASSERT_TRUE(m_copy->GetEndColorKeyValue(Modifier::kFade, true, colour));
  EXPECT_TRUE(colour == NiColorA(1.0f, 1.0f, 1.0f, 0.0f));
}

// Closing the dialog has the sky work out the image space again, now
// without the preview (here the default image space of the sky's mode 0).
TEST_F(ImageSpaceModifierDialogTest, ClosingTheDialogHasTheSkyRecomputeTheImageSpace) {
  // The sky and the renderer's image space as they were are put back at the end.
  const bool hadSky = Sky::GetSingletonOrNull() != nullptr;
  const float* previousBase = QXShaderManager::GetImageSpaceBaseData();
  Sky* sky = Sky::GetSingleton();
  const uint32_t mode = sky->GetMode();
  // A copy, because the sky overwrites this array when it works out the image space again.
  std::vector<float> before(sky->GetImageSpaceValues(), sky->GetImageSpaceValues() + Sky::kImageSpaceValueCount);
  if (mode != 0) sky->SetMode(0);
  auto* base = new QRNImageSpace();
  // In mode 0 the sky takes its default image space from the form with this ID, so the new form
  // has to carry it.
  base->SetFormID(Sky::kDefaultImageSpaceFormID, false);
  for (uint32_t i = 0; i < Sky::kImageSpaceValueCount; ++i) base->SetValue(i, before[i]);
  base->SetValue(0, before[0] + 0.5f);
  m_handler->AddForm(base);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Click(dialog, IDCANCEL);
  ASSERT_FALSE(IsWindow(dialog));
  EXPECT_FLOAT_EQ(sky->GetImageSpaceValues()[0], before[0] + 0.5f);
  EXPECT_EQ(QXShaderManager::GetImageSpaceBaseData(), sky->GetImageSpaceValues());
  // Undoes the changes in order: the old value is worked into the sky while the base form still
  // exists, then the mode returns. The renderer's pointer is set last, since it points into the
  // sky's array, which goes away if the sky is released.
  base->SetValue(0, before[0]);
  sky->UpdateImageSpace();
  if (mode != 0) sky->SetMode(mode);
  if (!hadSky) Sky::ReleaseSingleton();
  QXShaderManager::SetImageSpaceBaseData(previousBase);
}
