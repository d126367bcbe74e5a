// The dialog slider: positions mirrored when inverted, and the display as a
// number, a scaled decimal or a label.

#include "Mondrel/misc/DialogFramework/DialogSlider.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Win32/Win32CommonControls.h"

namespace {

constexpr int kSliderID = 1100;
constexpr int kDisplayID = 1101;

// Gives each test a plain static window as the dialog, with a trackbar and a text display as
// children under the two IDs that the slider is initialised with.
class DialogSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dialog = CreateWindowExA(0, "STATIC", "dialog", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                               nullptr);
    m_slider = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD, 0, 0, 200, 30, m_dialog,
                               reinterpret_cast<HMENU>(kSliderID), nullptr, nullptr);
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 40, 100, 20, m_dialog, reinterpret_cast<HMENU>(kDisplayID), nullptr,
                    nullptr);
  }
  // Destroying the parent destroys its child windows too, so the trackbar and the display need no
  // clean-up of their own.
  void TearDown() override { DestroyWindow(m_dialog); }

  std::string Display() const {
    char text[64] = {};
    GetDlgItemTextA(m_dialog, kDisplayID, text, sizeof(text));
    return text;
  }
  // TBM_SETPOS moves the thumb without telling the parent, so a test that wants the display to
  // follow must pass on a scroll message as well.
  void MoveTrackbar(int position) { SendMessageA(m_slider, TBM_SETPOS, TRUE, position); }

  HWND m_dialog = nullptr;
  HWND m_slider = nullptr;
};

TEST_F(DialogSliderTest, AnInvertedSliderReadsItsHighestAtTheLeft) {
  DialogSlider slider;
  // With the range 0 to 10 inverted, the trackbar stands at 10 minus the position: trackbar 0
  // reads as 10, and position 3 puts the thumb at 7.
  slider.InitLabels(m_dialog, kSliderID, kDisplayID, 0, 0, 10, true, nullptr);
  MoveTrackbar(0);
  EXPECT_EQ(slider.GetPosition(), 10);
  slider.SetPosition(3);
  EXPECT_EQ(SendMessageA(m_slider, TBM_GETPOS, 0, 0), 7);
  EXPECT_EQ(Display(), "3");
  slider.SetPosition(11);  // outside the range: nothing
  EXPECT_EQ(slider.GetPosition(), 3);
}

TEST_F(DialogSliderTest, AFloatSliderShowsTheScaledDecimal) {
  struct Case {
    float lowest, highest;
    int decimals;
    int position;
    const char* shown;
  };
  // The trackbar runs from 0 to 100 and its share of the span is added to the lowest value: 25
  // with -1 to 1 gives -1 + 2 * 0.25 = -0.5.
  const Case cases[] = {
      {0.0f, 1.0f, 2, 50, "0.50"},
      {0.0f, 1.0f, 2, 100, "1.00"},
      {-1.0f, 1.0f, 1, 25, "-0.5"},
      {1.0f, 1.0f, 2, 40, "40"},  // no span: the position itself
  };
  for (const Case& test : cases) {
    DialogSlider slider;
    slider.InitFloat(m_dialog, kSliderID, kDisplayID, 0, test.lowest, test.highest, test.decimals, 0, 100, false);
    MoveTrackbar(test.position);
    SendMessageA(m_dialog, WM_HSCROLL, 0, reinterpret_cast<LPARAM>(m_slider));
    // The slider knows its own scrolls by the trackbar handle in lParam.
    EXPECT_TRUE(slider.HandleMessage(m_dialog, WM_HSCROLL, 0, reinterpret_cast<LPARAM>(m_slider)));
    EXPECT_EQ(Display(), test.shown) << test.position;
  }
}

TEST_F(DialogSliderTest, LabelsFollowThePositionAndOtherScrollsAreNotTheSliders) {
  // Labels are indexed by the position itself, not by its distance from the lowest: 3 shows "High"
  // though the range starts at 1. A null label shows as empty text.
  const char* const labels[] = {"Off", "Low", nullptr, "High"};
  DialogSlider slider;
  slider.InitLabels(m_dialog, kSliderID, kDisplayID, 0, 1, 3, false, labels);
  slider.SetPosition(3);
  EXPECT_EQ(Display(), "High");
  slider.SetPosition(2);
  EXPECT_EQ(Display(), "");
  slider.SetPosition(0);  // below the range
  // The text is still the empty one from position 2; had 0 been accepted, "Off" would show.
  EXPECT_EQ(Display(), "");
  EXPECT_FALSE(slider.HandleMessage(m_dialog, WM_HSCROLL, 0, 0));
  EXPECT_FALSE(slider.HandleMessage(m_dialog, WM_COMMAND, 0, reinterpret_cast<LPARAM>(m_slider)));
}

}  // namespace
