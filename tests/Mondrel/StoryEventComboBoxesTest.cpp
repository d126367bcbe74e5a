// The story event pickers of the conditions: the members an event offers
// for its data (no references) and for the run-on choice (references only).

#include "Mondrel/QRNForms/Quests/StoryEventComboBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

// Reads the rows back through the control's own messages, so the tests see what the box holds.
// CB_GETLBTEXT takes no buffer length, so a row must fit in 128 bytes with its terminator.
std::vector<std::string> Items(HWND box) {
  std::vector<std::string> items;
  const int count = int(SendMessageA(box, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[128] = "";
    SendMessageA(box, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

}  // namespace

TEST(StoryEventComboBoxes, EachPickerOffersTheMembersOfItsKind) {
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
  HWND box = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, parent, nullptr, nullptr,
                             nullptr);
  StoryEventComboBoxes::FillEventDataMemberComboBox(box, MakeChunkID("CLOC"));
  EXPECT_EQ(Items(box), (std::vector<std::string>{"Old Location", "New Location"}));
  // The box still holds the two locations here, so the empty result also shows that filling clears
  // the old rows first.
  StoryEventComboBoxes::FillEventDataMemberComboBox(box, MakeChunkID("INTM"));
  EXPECT_TRUE(Items(box).empty());
  EXPECT_EQ(StoryEventComboBoxes::FillEventReferenceMemberComboBox(box, MakeChunkID("CURE")), 1);
  EXPECT_EQ(Items(box), (std::vector<std::string>{" NONE "}));
  // The return value is not the row count: SCPT returns 6 with three rows, CURE 1 with one.
  EXPECT_EQ(StoryEventComboBoxes::FillEventReferenceMemberComboBox(box, MakeChunkID("SCPT")), 6);
  EXPECT_EQ(Items(box), (std::vector<std::string>{" NONE ", "Ref 1", "Ref 2"}));
  // An unknown event code returns -1 but still leaves the " NONE " row in the box.
  EXPECT_EQ(StoryEventComboBoxes::FillEventReferenceMemberComboBox(box, 0xFFFFFFFFu), -1);
  EXPECT_EQ(Items(box), (std::vector<std::string>{" NONE "}));
  EXPECT_STREQ(StoryEventComboBoxes::GetEventDataValueText(), "N/A");
  DestroyWindow(parent);
}
