// The topic combo box of a topic-or-subtype value: its entries, the entry
// it selects for each kind of value, and what reading it back gives.

#include "Mondrel/QRNForms/AI/TopicOrSubtypeComboBox.h"

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/TopicOrSubtype.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"

namespace {

// Builds a hidden parent window with a real drop-down list in it and two topics in the data
// handler, then checks what filling the list from a value shows and what reading it back does to
// that value. Members are made in the order they stand, so the handler exists before Topic adds
// forms to it, and the parent before the combo box. Destroying the parent takes the combo box with
// it; the forms are cleared after that. The list is filled anew for each value, while the last
// part of the test changes only the selection.
struct ComboFixture {
  HandlerTestScope handler{0x1000};
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
  HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 200, 200, parent,
                               nullptr, nullptr, nullptr);
  QRNTopic* custom = Topic(0x820, "SampleTopic", 0);
  QRNTopic* hello = Topic(0x821, "Hello", 73);

  ~ComboFixture() {
    DestroyWindow(parent);
    handler->ClearData();
  }
  QRNTopic* Topic(uint32_t id, const char* editorID, uint16_t subtype) {
    auto* topic = new QRNTopic();
    topic->SetFormID(id, false);
    topic->SetEditorID(editorID);
    topic->SetSubtype(subtype);
    handler->AddForm(topic);
    return topic;
  }
  std::string Entry(int index) const {
    // The text starts empty, so a fetch that fails, as with the index -1 of no selection, gives an
    // empty string instead of stray bytes.
    char text[128] = "";
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
    return text;
  }
  std::string Selected() const { return Entry(int(SendMessageA(combo, CB_GETCURSEL, 0, 0))); }
  // The search starts at the top and wants the whole text, leading spaces included. A text that is
  // not in the list gives -1, which clears the selection.
  void Choose(const char* text) {
    SendMessageA(combo, CB_SETCURSEL, WPARAM(SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text))), 0);
  }
};

}  // namespace

TEST(TopicOrSubtypeComboBox, ListsNoneTheSubtypesButTheSceneOnesAndThePlayerTopics) {
  ComboFixture f;
  TopicOrSubtype none;
  TopicOrSubtypeComboBox::FillComboBox(f.combo, none);
  // "  NONE ", subtypes 1 to 96 without 14, the one topic of subtypes 0 to 2.
  ASSERT_EQ(SendMessageA(f.combo, CB_GETCOUNT, 0, 0), 1 + 95 + 1);
  EXPECT_EQ(f.Entry(0), "  NONE ");
  EXPECT_EQ(f.Entry(1), " (ForceGreet)");
  EXPECT_EQ(f.Entry(96), "SampleTopic (00000820)");
  EXPECT_EQ(f.Selected(), "  NONE ");
  EXPECT_FALSE(TopicOrSubtypeComboBox::ReadComboBox(f.combo, none));

  struct Case {
    const char* name;
    TopicOrSubtype value;
    std::string selected;
  };
  TopicOrSubtype topic;
  topic.SetTopic(f.custom);
  TopicOrSubtype hello;
  hello.SetSubtype(73);
  TopicOrSubtype scene;
  scene.SetSubtype(14);
  TopicOrSubtype unknown;
  unknown.m_kind = TopicOrSubtype::kSubtype;
  // Each of the four bytes is 0x5A, the letter Z, which is why the entry selected for this value
  // reads "(ZZZZ)".
  unknown.m_value = 0x5A5A5A5A;
  TopicOrSubtype greeting;
  greeting.SetTopic(f.hello);
  for (const Case& c : {Case{"a topic", topic, "SampleTopic (00000820)"}, Case{"a subtype", hello, " (Hello)"},
                        Case{"the scene subtype", scene, "(Custom)"}, Case{"an unknown code", unknown, "(ZZZZ)"},
                        Case{"a topic of another subtype", greeting, "Hello"}}) {
    SCOPED_TRACE(c.name);
    TopicOrSubtypeComboBox::FillComboBox(f.combo, c.value);
    EXPECT_EQ(f.Selected(), c.selected);
    // Read back unchanged, the value stays as it is.
    TopicOrSubtype read = c.value;
    EXPECT_FALSE(TopicOrSubtypeComboBox::ReadComboBox(f.combo, read));
    EXPECT_FALSE(read.IsDifferent(c.value));
  }
  // Another choice is read back: ForceGreet is subtype 1, a topic its topic, "  NONE " no topic.
  TopicOrSubtype value = unknown;
  // The value starts as the unknown code and carries over from one choice to the next, so each of
  // the three reads has a change to report.
  f.Choose(" (ForceGreet)");
  ASSERT_TRUE(TopicOrSubtypeComboBox::ReadComboBox(f.combo, value));
  EXPECT_EQ(value.m_kind, TopicOrSubtype::kSubtype);
  EXPECT_EQ(value.GetSubtype(), 1);
  f.Choose("SampleTopic (00000820)");
  ASSERT_TRUE(TopicOrSubtypeComboBox::ReadComboBox(f.combo, value));
  EXPECT_EQ(value.m_topic, f.custom);
  f.Choose("  NONE ");
  ASSERT_TRUE(TopicOrSubtypeComboBox::ReadComboBox(f.combo, value));
  EXPECT_TRUE(value.IsEmpty());
}
