// The GetZELTValue data picker: kinds without data leave it empty and
// disabled, and a later kind with data enables it again.

#include "Mondrel/QRNForms/Gameplay/ZeltValueComboBoxes.h"

#include <gtest/gtest.h>

#include "Platform/Win32/Win32.h"

TEST(ZeltValueComboBoxes, KindWithoutDataDisablesThePickerUntilAKindWithDataFillsIt) {
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
  HWND box = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, parent, nullptr, nullptr,
                             nullptr);
  ZeltValueComboBoxes::FillZeltValueDataComboBox(box, 15);
  ASSERT_GT(SendMessageA(box, CB_GETCOUNT, 0, 0), 0);
  ZeltValueComboBoxes::FillZeltValueDataComboBox(box, 4);
  EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 0);
  EXPECT_FALSE(IsWindowEnabled(box));
  ZeltValueComboBoxes::FillZeltValueDataComboBox(box, 0);
  EXPECT_TRUE(IsWindowEnabled(box));
  // The weapon picker always offers its leading " NONE ".
  EXPECT_GE(SendMessageA(box, CB_GETCOUNT, 0, 0), 1);
  DestroyWindow(parent);
}
