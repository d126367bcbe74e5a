// The render window's hotkey registry: registering replaces a row of the same
// combination, lookups drop Alt for the function keys, the held test reads
// the key state, and the dialog's texts and order.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Win32/Win32Window.h"

namespace {

// Checks the hotkey registry through its free functions, using commands that do nothing and serve
// as the identities rows are found by. Registering, looking up and removing work on one
// program-wide set of rows, and a successful lookup also leaves its function behind as the last
// one, so the fixture resets both around each test. The held test depends on simulated key state
// as well. The last two tests leave the registry alone and work on combinations and rows built by
// hand.
void FirstHotkeyCommand(VLTRenderWindowEditModule*) {}
void SecondHotkeyCommand(VLTRenderWindowEditModule*) {}
void ThirdHotkeyCommand(VLTRenderWindowEditModule*) {}

class HotkeyRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnregisterAllHotkeys();
    ClearLastHotkeyFunction();
  }
  void TearDown() override {
    // Key state outlasts a test: the last case of the held test leaves Shift, Alt, S and F5 down,
    // and later tests would see them pressed.
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, int('S'), int(VK_F5)}) Win32SetKeyDown(key, false);
    UnregisterAllHotkeys();
    ClearLastHotkeyFunction();
    // The rows of the module that is active stay registered, as the manager keeps them.
    if (VLTRenderWindowEditModule* active = VLTRenderWindowEditModuleManager::Get().GetActiveModule()) {
      active->RegisterHotkeys();
    }
  }
  VLTRenderWindowEditModule m_module{"ReferenceEditModule"};
};

TEST_F(HotkeyRegistryTest, ASecondRowForACombinationReplacesTheFirst) {
  RegisterHotkey(&m_module, &FirstHotkeyCommand, "HKFunc_Copy", "Copy selection", 'C', false, true, false);
  RegisterHotkey(&m_module, &SecondHotkeyCommand, "HKFunc_Other", "Other", 'C', false, true, false);
  EXPECT_EQ(GetHotkeyCount(), 1u);
  // The first function loses its row altogether; it does not stay registered without a key.
  EXPECT_EQ(FindHotkeyRow(&FirstHotkeyCommand), nullptr);
  EXPECT_EQ(FindHotkeyFunction('C', false, true, false), &SecondHotkeyCommand);
  EXPECT_EQ(GetLastHotkeyFunction(), &SecondHotkeyCommand);
  // A lookup that fails leaves the last function as it was.
  EXPECT_EQ(FindHotkeyFunction('C', false, false, false), nullptr);
  EXPECT_EQ(GetLastHotkeyFunction(), &SecondHotkeyCommand);
  ClearLastHotkeyFunction();
  EXPECT_EQ(GetLastHotkeyFunction(), nullptr);
}

// Uniqueness holds for functions as well as combinations: moving a command to B frees A, so a
// command cannot be reached by two keys.
TEST_F(HotkeyRegistryTest, AFunctionRegisteredAgainKeepsOnlyItsNewRow) {
  RegisterHotkey(&m_module, &FirstHotkeyCommand, "HKFunc_A", "A", 'A', false, false, false);
  RegisterHotkey(&m_module, &FirstHotkeyCommand, "HKFunc_A", "A", 'B', false, false, false);
  EXPECT_EQ(GetHotkeyCount(), 1u);
  EXPECT_EQ(FindHotkeyFunction('A', false, false, false), nullptr);
  EXPECT_EQ(FindHotkeyFunction('B', false, false, false), &FirstHotkeyCommand);
}

TEST_F(HotkeyRegistryTest, FunctionKeysAreFoundWithAltButAltRowsOfThemNever) {
  RegisterHotkey(&m_module, &FirstHotkeyCommand, "HKFunc_Refresh", "Refresh", VK_F5, false, false, false);
  RegisterHotkey(&m_module, &SecondHotkeyCommand, "HKFunc_AltF6", "Alt F6", VK_F6, true, false, false);
  // Lookups take Shift, Ctrl, Alt, the reverse of RegisterHotkey's Alt, Ctrl, Shift: a flag that
  // stands first for a row stands last here.
  EXPECT_EQ(FindHotkeyFunction(VK_F5, false, false, true), &FirstHotkeyCommand);
  // Alt is dropped from the lookup and not from the row, so both lookups search for plain F6, and
  // the row stored with Alt matches neither.
  EXPECT_EQ(FindHotkeyFunction(VK_F6, false, false, true), nullptr);
  EXPECT_EQ(FindHotkeyFunction(VK_F6, false, false, false), nullptr);
  // Below the function keys Alt counts.
  RegisterHotkey(&m_module, &ThirdHotkeyCommand, "HKFunc_Z", "Z", 'Z', true, false, false);
  EXPECT_EQ(FindHotkeyFunction('Z', false, false, false), nullptr);
  EXPECT_EQ(FindHotkeyFunction('Z', false, false, true), &ThirdHotkeyCommand);
}

TEST_F(HotkeyRegistryTest, RowsAreRemovedByFunctionAndByModule) {
  // This module lives only as long as the test, while registry rows keep a pointer to it, so its
  // rows have to be removed before the test ends.
  VLTRenderWindowEditModule other("LandscapeEditModule");
  RegisterHotkey(&m_module, &FirstHotkeyCommand, "HKFunc_A", "A", 'A', false, false, false);
  RegisterHotkey(&other, &SecondHotkeyCommand, "HKFunc_B", "B", 'B', false, false, false);
  RegisterHotkey(&other, &ThirdHotkeyCommand, "HKFunc_C", "C", 'C', false, false, false);
  UnregisterHotkey(&ThirdHotkeyCommand);
  UnregisterHotkey(&ThirdHotkeyCommand);  // no row: nothing happens
  EXPECT_EQ(GetHotkeyCount(), 2u);
  UnregisterHotkeys(&other);
  EXPECT_EQ(GetHotkeyCount(), 1u);
  EXPECT_EQ(FindHotkeyFunction('A', false, false, false), &FirstHotkeyCommand);
  EXPECT_EQ(FindHotkeyFunction('B', false, false, false), nullptr);
  UnregisterAllHotkeys();
  EXPECT_EQ(GetHotkeyCount(), 0u);
}

TEST_F(HotkeyRegistryTest, HeldTestWantsExactlyTheRowsModifiers) {
  RegisterHotkey(&m_module, &FirstHotkeyCommand, "HKFunc_AltS", "Alt S", 'S', true, false, false);
  RegisterHotkey(&m_module, &SecondHotkeyCommand, "HKFunc_Refresh", "Refresh", VK_F5, false, false, false);
  struct Case {
    bool shift, ctrl, alt, key;
    bool altSHeld, f5Held;
  };
  const Case cases[] = {
      {false, false, true, true, true, true},    // Alt+S; F5 ignores Alt
      {false, true, true, true, false, false},   // Ctrl too
      {false, false, false, true, false, true},  // no Alt
      {false, false, true, false, false, false}, // keys up
      {true, false, true, true, false, false},   // Shift too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shift << c.ctrl << c.alt << c.key);
    Win32SetKeyDown(VK_SHIFT, c.shift);
    Win32SetKeyDown(VK_CONTROL, c.ctrl);
    Win32SetKeyDown(VK_MENU, c.alt);
    // S and F5 go up and down together, so each case tries both rows under the same modifiers.
    // With the keys down and no modifier, F5 is held and Alt+S is not.
    Win32SetKeyDown('S', c.key);
    Win32SetKeyDown(VK_F5, c.key);
    EXPECT_EQ(IsHotkeyHeld(&FirstHotkeyCommand), c.altSHeld);
    EXPECT_EQ(IsHotkeyHeld(&SecondHotkeyCommand), c.f5Held);
  }
  // S and F5 are still down from the last case, but a function without a row has no combination
  // that could be held.
  EXPECT_FALSE(IsHotkeyHeld(&ThirdHotkeyCommand));
}

TEST(HotkeyCombinationText, EachCombinationShowsItsModifiersThenItsKey) {
  struct Case {
    // The modifiers are bits, 1 for Shift, 2 for Ctrl and 4 for Alt, written in the order Ctrl,
    // Shift, Alt: 5 is 1 + 4 and gives "SHIFT + ALT". Key 0 means no hotkey, whatever the bits.
    // VK_NUMPAD0 + 5 is 101, which is shown as the character with that code, "e".
    uint8_t key, modifiers;
    const char* text;
  } const cases[] = {
      {0, 7, "(none)"},
      {27, 5, "SHIFT + ALT + ESC"},
      {'V', 3, "CTRL + SHIFT + V"},
      {46, 0, "DEL"},
      {112, 0, "F1"},
      {123, 2, "CTRL + F12"},
      {'/', 0, "/"},
      {VK_OEM_2, 4, "ALT + /"}, {VK_NUMPAD0 + 5, 0, "e"},
  };
  for (const auto& c : cases) {
    char text[64];
    FormatHotkeyCombination(c.key, c.modifiers, text, sizeof(text));
    EXPECT_EQ(std::string(text), c.text) << int(c.key);
  }
  // The size includes the terminating zero, so five bytes keep the first four characters of "CTRL
  // + SHIFT + V" and the text is cut, not dropped.
  char small[5];
  FormatHotkeyCombination('V', 3, small, sizeof(small));
  EXPECT_EQ(std::string(small), "CTRL");
}

TEST(HotkeyRowOrder, RowsCompareByTheSortStatesColumn) {
  VLTRenderWindowEditModule land("LandscapeEditModule");
  VLTRenderWindowEditModule reference("ReferenceEditModule");
  HotkeyRow a;
  a.module = &reference;
  // In byte order 'a' (97) would come after 'B' (66); the -1 expected for state 1 therefore needs
  // a comparison that ignores case.
  a.description = "anchor the camera";
  // Both rows use the same key, which leaves states 3 and 4 to the modifier bits: Shift (1) comes
  // before Ctrl (2), so a is first.
  a.key = a.defaultKey = 'F';
  a.modifiers = a.defaultModifiers = 1;
  HotkeyRow b;
  b.module = &land;
  b.description = "Brush";
  b.key = b.defaultKey = 'F';
  b.modifiers = b.defaultModifiers = 2;
  struct Case {
    // The magnitude picks the column and the sign turns the result round. For state 2 the modules
    // are compared: "ReferenceEditModule" comes after "LandscapeEditModule", giving 1, and -2
    // gives -1.
    int state, result;
  } const cases[] = {{1, -1}, {-1, 1}, {2, 1}, {-2, -1}, {3, -1}, {-3, 1}, {4, -1}};
  for (const auto& c : cases) EXPECT_EQ(CompareHotkeyRows(&a, &b, c.state), c.result) << c.state;
  // Equal combinations are equal, in both directions.
  EXPECT_EQ(CompareHotkeyRows(&a, &a, 3), 0);
  EXPECT_EQ(CompareHotkeyRows(&a, &a, -4), 0);
  // A missing row sorts before a real one, and swapping the arguments swaps the sign, as a sort
  // needs.
  EXPECT_EQ(CompareHotkeyRows(nullptr, &a, 1), -1);
  EXPECT_EQ(CompareHotkeyRows(&a, nullptr, 1), 1);
}

}  // namespace
