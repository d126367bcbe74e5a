// The colour mask dialog driven like a user over a real editor: typed and
// dragged thresholds stay in order, the colour picker starts from the
// button's colour and its Cancel keeps it, Reset returns to the scheme, and
// OK hands the scheme over, recolours the picture and saves the settings.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "Mondrel/HeightMapEditor/ColourMaskDialog.h"
#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tests/Mondrel/HeightMapEditor/HeightColorSchemeScope.h"
#include "tests/Mondrel/HeightMapEditor/HeightmapEditorTestSupport.h"
#include "tests/Mondrel/ModalDialogScript.h"
#include "tests/Mondrel/OffscreenPresenter.h"

namespace {

using ColourMaskDialog::kMasks;

// An editor over a blank window whose samples are all 0 and a scheme whose
// thresholds are 1000, 2000, .., 10000 with grey colours; all put back afterwards.
class ColourMaskDialogTest : public ::testing::Test {
 protected:
  // The scope comes first, because it notes the current settings and reloads the scheme from them;
  // the grey stops set below would be overwritten if it came later. The temporary folder is a
  // member, so it already exists when the scope points the preferences at a file in the working
  // folder.
  void SetUp() override {
    scope = std::make_unique<HeightColorSchemeScope>();
    std::array<HeightColorScheme::Stop, HeightColorScheme::kStopCount> stops{};
    for (int k = 0; k < HeightColorScheme::kStopCount; ++k) {
      const float grey = float(k) / 10.0f;
      // Stop k has threshold 1000 x (k + 1) and grey k / 10, so mask 5 starts at 6000 with grey
      // 0.5, and mask 0 is black.
      stops[k] = {1000 * (k + 1), HeightColour{grey, grey, grey, 1.0f}};
    }
    // The stops go into the scheme only, not into its settings or the file. That is why a
    // cancelled dialog can be checked by an empty preference, and why the scope's reload at the
    // end removes them.
    HeightColorScheme::Get().SetStops(stops);
    HeightColorScheme::Get().SetGridColour(HeightColour{0.0f, 1.0f, 0.0f, 1.0f});
    HeightColorScheme::Get().SetBrushColour(HeightColour{1.0f, 0.0f, 0.0f, 1.0f});
    view = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 256, 256, nullptr, nullptr, nullptr, nullptr);
    editor = std::make_unique<HeightmapEditor>(nullptr, view, 1, 1, "NoSuchWorld");
    // With all samples at 0, below the lowest threshold, the whole picture takes mask 0's colour,
    // so one pixel is enough to show a recolouring.
    for (size_t i = 0; i < size_t(HeightmapEditor::kSize) * HeightmapEditor::kSize; ++i) editor->GetHeights()[i] = 0;
    editor->RefreshPicture();
  }
  // Answers a test queued but did not use are dropped so that the next test's picker cannot take
  // them. The editor goes before the window it was built on, and the scheme is put back last, once
  // no editor is left.
  void TearDown() override {
    Win32ClearCommonDialogAnswers();
    editor.reset();
    if (IsWindow(view)) DestroyWindow(view);
    scope.reset();
  }

  // DialogBoxParamA returns only once the dialog has ended, so the step is handed to the script
  // beforehand and must itself press OK or Cancel. The result is the value the dialog ended with:
  // IDOK for OK, 0 for Cancel.
  INT_PTR Run(ModalDialogScript::Step step) {
    ModalDialogScript script({std::move(step)});
    const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(ColourMaskDialog::kTemplate), view,
                                           &ColourMaskProc, LPARAM(editor.get()));
    EXPECT_EQ(script.Opened(), 1);
    return answer;
  }
  // Reads the text as an unsigned number; text that is no number comes back as 0, since the
  // success flag is not asked for.
  static int32_t Edit(HWND dialog, int k) { return int32_t(GetDlgItemInt(dialog, kMasks[k].edit, nullptr, FALSE)); }
  // Returns the raw position, which runs opposite to the threshold: a vertical trackbar has its
  // minimum at the top, so threshold 1000 stands at 65535 - 1000 = 64535 and higher thresholds sit
  // higher.
  static int32_t Trackbar(HWND dialog, int k) {
    return int32_t(SendDlgItemMessageA(dialog, kMasks[k].trackbar, TBM_GETPOS, 0, 0));
  }
  // EN_CHANGE is sent to the dialog explicitly, so its procedure has handled the new text by the
  // time this returns.
  static void Type(HWND dialog, int k, int32_t value) {
    HWND edit = GetDlgItem(dialog, kMasks[k].edit);
    SetWindowTextA(edit, std::to_string(value).c_str());
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMasks[k].edit, EN_CHANGE), LPARAM(edit));
  }
  // TBM_SETPOS moves the thumb without notifying the parent, so the WM_VSCROLL of a real drag is
  // sent by hand. The position travels in the message's 16-bit high word, so value must lie in 0
  // to 65535; 5000 is sent as 60535.
  static void Drag(HWND dialog, int k, int32_t value) {
    HWND trackbar = GetDlgItem(dialog, kMasks[k].trackbar);
    SendMessageA(trackbar, TBM_SETPOS, TRUE, LPARAM(65535 - value));
    SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(TB_THUMBTRACK, 65535 - value), LPARAM(trackbar));
  }
  static void Press(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
  }
  // Must be called before the press that opens the picker, because the picker is answered while
  // that press is still being handled. Each queued colour serves one picker.
  static void QueueColour(COLORREF colour) {
    Win32CommonDialogAnswer answer;
    answer.isAccepted = true;
    answer.colour = colour;
    Win32QueueCommonDialogAnswer(answer);
  }
  std::array<uint8_t, 4> Pixel(int32_t column, int32_t row) { return ReadPicturePixel(*editor, column, row); }
  // A missing file or key gives an empty string, which the tests read as "not saved". The path
  // starts with ".\\" because Windows looks for a bare file name in its own folder instead of the
  // working folder.
  static std::string Preference(const char* key) {
    char text[64] = "";
    GetPrivateProfileStringA("HeightMapEditor", key, "", text, sizeof(text), ".\\VardelEditorPrefs.ini");
    return text;
  }

  // Declared first and so destroyed last, after TearDown has released the scope and the editor
  // that work inside it.
  TemporaryWorkingFolder folder;
  std::unique_ptr<HeightColorSchemeScope> scope;
  HWND view = nullptr;
  std::unique_ptr<HeightmapEditor> editor;
};

}  // namespace

TEST_F(ColourMaskDialogTest, WithoutAnEditorItEndsAtOnce) {
  // The step would end the dialog with 7, so the expected 0 shows that the dialog ended by itself
  // when given no editor.
  ModalDialogScript script({[](HWND dialog) { EndDialog(dialog, 7); }});
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(ColourMaskDialog::kTemplate), view, &ColourMaskProc, 0), 0);
  EXPECT_EQ(HeightColorScheme::Get().GetThreshold(0), 1000);
}

TEST_F(ColourMaskDialogTest, OpeningShowsTheThresholdsAndTypedValuesStayBelowTheNextMask) {
  const INT_PTR answer = Run([&](HWND dialog) {
    for (int k = 0; k < ColourMaskDialog::kMaskCount; ++k) {
      EXPECT_EQ(Edit(dialog, k), 1000 * (k + 1)) << k;
      EXPECT_EQ(Trackbar(dialog, k), 65535 - 1000 * (k + 1)) << k;
      EXPECT_EQ(SendDlgItemMessageA(dialog, kMasks[k].spinner, UDM_GETPOS32, 0, 0), 1000 * (k + 1)) << k;
      EXPECT_EQ(SendDlgItemMessageA(dialog, kMasks[k].trackbar, TBM_GETRANGEMAX, 0, 0), 65535) << k;
    }
    // The cases build on each other. Mask 2 is held at mask 3's 4000, then accepts 3500. Mask 9
    // has no mask after it and takes 60000, and only because of that can mask 8 reach 60000;
    // before it, mask 8 would have stopped at 10000. A held value may equal the next threshold.
    const struct {
      int mask;
      int32_t typed;
      int32_t shown;
    } cases[] = {{2, 9000, 4000}, {2, 3500, 3500}, {0, 500, 500}, {9, 60000, 60000}, {8, 61000, 60000}};
    for (const auto& test : cases) {
      Type(dialog, test.mask, test.typed);
      EXPECT_EQ(Edit(dialog, test.mask), test.shown) << test.mask << " " << test.typed;
      EXPECT_EQ(Trackbar(dialog, test.mask), 65535 - test.shown) << test.mask << " " << test.typed;
    }
    Press(dialog, ColourMaskDialog::kCancel);
  });
  EXPECT_EQ(answer, 0);
  for (int k = 0; k < HeightColorScheme::kStopCount; ++k) EXPECT_EQ(HeightColorScheme::Get().GetThreshold(k), 1000 * (k + 1));
  EXPECT_EQ(Preference("iColorSchemeHeight0"), "");
}

TEST_F(ColourMaskDialogTest, DraggingAMaskAboveTheNextPushesTheFollowingOnesAndOkSavesThem) {
  HeightColour before;
  HeightColorScheme::Get().ColourAt(0, before);
  const INT_PTR answer = Run([&](HWND dialog) {
    Drag(dialog, 0, 5000);
    // Each following mask that is not above its predecessor becomes the predecessor plus one:
    // 2000, 3000, 4000 and 5000 turn into 5001 to 5004. The push ends at 6000, which is already
    // above 5004.
    const int32_t expected[] = {5000, 5001, 5002, 5003, 5004, 6000, 7000, 8000, 9000, 10000};
    for (int k = 0; k < ColourMaskDialog::kMaskCount; ++k) {
      EXPECT_EQ(Edit(dialog, k), expected[k]) << k;
      EXPECT_EQ(Trackbar(dialog, k), 65535 - expected[k]) << k;
    }
    // The top mask dragged to the top: the pushed value stops at 65535.
    Drag(dialog, 8, 65535);
    EXPECT_EQ(Edit(dialog, 8), 65535);
    EXPECT_EQ(Edit(dialog, 9), 65535);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  // Masks 8 and 9 end up equal because there is no room above 65535, while mask 7 keeps 8000: a
  // drag upwards moves only the masks after it.
  const int32_t saved[] = {5000, 5001, 5002, 5003, 5004, 6000, 7000, 8000, 65535, 65535};
  for (int k = 0; k < HeightColorScheme::kStopCount; ++k) {
    EXPECT_EQ(HeightColorScheme::Get().GetThreshold(k), saved[k]) << k;
    EXPECT_EQ(Preference(("iColorSchemeHeight" + std::to_string(k)).c_str()), std::to_string(saved[k])) << k;
  }
  // All 22 settings are written.
  EXPECT_NE(Preference("rColorScheme9"), "");
  EXPECT_NE(Preference("rColorSchemeGrid"), "");
  EXPECT_NE(Preference("rColorSchemeBrush"), "");
}

TEST_F(ColourMaskDialogTest, AChosenColourGoesToTheSchemeAndThePictureOnOkAndCancellingThePickerKeepsIt) {
  struct Seen {
    COLORREF start = 0;
    DWORD flags = 0;
    HWND owner = nullptr;
    bool custom = false;
  } seen;
  // The hook stands in for the picker: it records what the dialog put into the CHOOSECOLORA
  // structure, then accepts with a fixed colour. It captures nothing, so the record is reached
  // through the context pointer.
  Win32SetCommonDialogHook(
      [](Win32CommonDialogKind, void* dialog, Win32CommonDialogAnswer* answer, void* context) {
        auto* choose = static_cast<CHOOSECOLORA*>(dialog);
        auto* out = static_cast<Seen*>(context);
        out->start = choose->rgbResult;
        out->flags = choose->Flags;
        out->owner = choose->hwndOwner;
        out->custom = choose->lpCustColors != nullptr;
        answer->isAccepted = true;
        answer->colour = RGB(200, 100, 50);
      },
      &seen);
  const INT_PTR answer = Run([&](HWND dialog) {
    Press(dialog, kMasks[0].button);
    // Removed inside the step, while the dialog is still open, so that the next two presses depend
    // on the queue and not on the hook.
    Win32SetCommonDialogHook(nullptr, nullptr);
    // No answer: the picker is cancelled and the grid colour stays.
    Press(dialog, ColourMaskDialog::kGridButton);
    QueueColour(RGB(0, 0, 255));
    Press(dialog, ColourMaskDialog::kBrushButton);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(seen.start, RGB(0, 0, 0));  // mask 1's colour, black
  EXPECT_NE(seen.flags & CC_FULLOPEN, 0u);
  // The picker belongs to the editor's window, not to the dialog that opened it.
  EXPECT_EQ(seen.owner, view);
  EXPECT_TRUE(seen.custom);
  const HeightColorScheme& scheme = HeightColorScheme::Get();
  EXPECT_FLOAT_EQ(scheme.GetColour(0).r, 200.0f / 255.0f);
  EXPECT_FLOAT_EQ(scheme.GetColour(0).g, 100.0f / 255.0f);
  EXPECT_FLOAT_EQ(scheme.GetColour(0).b, 50.0f / 255.0f);
  // A COLORREF carries no alpha, so a chosen colour is made fully opaque.
  EXPECT_FLOAT_EQ(scheme.GetColour(0).a, 1.0f);
  EXPECT_FLOAT_EQ(scheme.GetGridColour().g, 1.0f);
  EXPECT_FLOAT_EQ(scheme.GetGridColour().r, 0.0f);
  EXPECT_FLOAT_EQ(scheme.GetBrushColour().b, 1.0f);
  EXPECT_FLOAT_EQ(scheme.GetBrushColour().r, 0.0f);
  // Height 0 lies below the first threshold: mask 1's new colour, as B, G, R, A.
  EXPECT_EQ(Pixel(5, 5), (std::array<uint8_t, 4>{50, 100, 200, 255}));
}

TEST_F(ColourMaskDialogTest, ResetReturnsToTheSchemeAndOkThenChangesNothing) {
  const HeightColorScheme& scheme = HeightColorScheme::Get();
  const std::array<uint8_t, 4> pixel = Pixel(5, 5);
  const INT_PTR answer = Run([&](HWND dialog) {
    QueueColour(RGB(10, 20, 30));
    Press(dialog, kMasks[1].button);
    QueueColour(RGB(10, 20, 30));
    Press(dialog, ColourMaskDialog::kGridButton);
    Type(dialog, 1, 1500);
    // Dragging mask 4 to 9500 also pushes masks 5 to 8 to 9501 to 9504, so Reset has to restore
    // masks the user never touched as well.
    Drag(dialog, 4, 9500);
    Press(dialog, ColourMaskDialog::kReset);
    for (int k = 0; k < ColourMaskDialog::kMaskCount; ++k) {
      EXPECT_EQ(Edit(dialog, k), 1000 * (k + 1)) << k;
      EXPECT_EQ(Trackbar(dialog, k), 65535 - 1000 * (k + 1)) << k;
    }
    Press(dialog, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  for (int k = 0; k < HeightColorScheme::kStopCount; ++k) {
    EXPECT_EQ(scheme.GetThreshold(k), 1000 * (k + 1)) << k;
    EXPECT_FLOAT_EQ(scheme.GetColour(k).r, float(k) / 10.0f) << k;
    EXPECT_FLOAT_EQ(scheme.GetColour(k).b, float(k) / 10.0f) << k;
  }
  EXPECT_FLOAT_EQ(scheme.GetGridColour().r, 0.0f);
  EXPECT_FLOAT_EQ(scheme.GetGridColour().g, 1.0f);
  EXPECT_EQ(Pixel(5, 5), pixel);
  // OK saves even when Reset has undone every change: the file had no such key before.
  EXPECT_EQ(Preference("iColorSchemeHeight1"), "2000");
}

TEST_F(ColourMaskDialogTest, EachColourButtonIsDrawnInItsColourAndAChosenColourIsDrawnAtOnce) {
  auto presenter = StartOffscreenPresenter();
  // The centre pixel of a control in the grabbed picture of the dialog, as 0xAARRGGBB.
  auto centre = [&](HWND dialog, int id) -> uint32_t {
    Win32QtImage whole;
    // A failed grab gives 0, which can match none of the expected colours because they all have
    // alpha 0xFF.
    if (!presenter->Grab(dialog, &whole)) return 0;
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // GetWindowRect answers in screen coordinates, while the grabbed picture is indexed from the
    // dialog's client origin.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    const LONG x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    return whole.pixels[size_t(y) * size_t(whole.width) + size_t(x)];
  };
  const INT_PTR answer = Run([&](HWND dialog) {
    SettlePresenter(*presenter);
    EXPECT_EQ(centre(dialog, kMasks[0].button), 0xFF000000u);
    // 0.5 x 255 = 127.5 is cut to 127, which is 0x7F, not rounded up to 0x80.
    EXPECT_EQ(centre(dialog, kMasks[5].button), 0xFF7F7F7Fu);  // grey 0.5
    EXPECT_EQ(centre(dialog, ColourMaskDialog::kGridButton), 0xFF00FF00u);
    EXPECT_EQ(centre(dialog, ColourMaskDialog::kBrushButton), 0xFFFF0000u);
    QueueColour(RGB(200, 100, 50));
    Press(dialog, kMasks[1].button);
    SettlePresenter(*presenter);
    // 200, 100 and 50 are 0xC8, 0x64 and 0x32. The button shows the choice before OK, while the
    // scheme still holds the old colour, as the check after Cancel confirms.
    EXPECT_EQ(centre(dialog, kMasks[1].button), 0xFFC86432u);
    Press(dialog, ColourMaskDialog::kCancel);
  });
  EXPECT_EQ(answer, 0);
  EXPECT_FLOAT_EQ(HeightColorScheme::Get().GetColour(1).r, 0.1f);  // Cancel keeps the scheme
  presenter->ProcessEvents();
}

// Runs without the fixture and compares with whatever the scheme holds, so it does not depend on
// particular colours.
TEST(ColourMaskDialog, SchemeColourOfEachMaskAndZerosOutside) {
  const HeightColorScheme& scheme = HeightColorScheme::Get();
  for (int k = 0; k < HeightColorScheme::kStopCount; ++k) {
    EXPECT_FLOAT_EQ(GetSchemeColour(k).r, scheme.GetColour(k).r) << k;
    EXPECT_FLOAT_EQ(GetSchemeColour(k).a, scheme.GetColour(k).a) << k;
  }
  // Valid indices are 0 to 9; 10 is the first one past the end.
  for (int index : {-1, 10, 11}) {
    const HeightColour colour = GetSchemeColour(index);
    EXPECT_EQ(colour.r + colour.g + colour.b + colour.a, 0.0f) << index;
  }
}
