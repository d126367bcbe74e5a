// The scripted input's box steps: leading "boxes" and "boxlog" steps hold
// from the first box on, and the box log gets every box's caption and text.

#include "Platform/Win32/Win32UIScript.h"

#include "Win32FileTestFolder.h"

class Win32UIScriptTest : public Win32FileTestFolder {
 protected:
  void TearDown() override {
    Win32SetMessageBoxHook(nullptr, nullptr);
    Win32FileTestFolder::TearDown();
  }
};

TEST_F(Win32UIScriptTest, LeadingBoxStepsAnswerAndLogEveryBoxFromTheFirstOne) {
  Write("script.txt", "boxlog|" + PathOf("boxes.txt") + "\r\nboxes|no\n");
  ASSERT_TRUE(Win32StartUIScript(PathOf("script.txt").c_str()));
  // Straight after the start, before the script thread could run a step.
  EXPECT_EQ(MessageBoxA(nullptr, "Save the changes?\r\nAll of them.", "Tarnwick", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Done.", nullptr, MB_OK), IDNO);
  EXPECT_EQ(Read("boxes.txt"), "Tarnwick|Save the changes?\\nAll of them.\nError|Done.\n");
}

TEST_F(Win32UIScriptTest, ABoxLogStartsEmptyAndStaysEmptyWithoutABox) {
  Write("boxes.txt", "left from before\n");
  Write("script.txt", "boxlog|" + PathOf("boxes.txt") + "\n");
  ASSERT_TRUE(Win32StartUIScript(PathOf("script.txt").c_str()));
  EXPECT_TRUE(std::filesystem::exists(PathOf("boxes.txt")));
  EXPECT_EQ(Read("boxes.txt"), "");
}
