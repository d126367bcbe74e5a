// The message (MESG): its factory, its record read and written back in both
// byte orders, its buttons, the text format check and what InitItem reports.

#include "QRNShared/QRNForms/Gameplay/VLTMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Wraps one 32-bit value in a sub-record. The code parameter is a reference to an array of five
// characters, so a literal that is not exactly four letters plus its terminator does not compile.
std::string U32Chunk(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

// Builds a 32-byte CTDA item in which only parameter varies, so a test can choose whether the
// condition names a form. The first four bytes go in as a byte string and are the same in both
// byte orders.
std::string Condition(FixtureBuilder& b, uint32_t parameter) {
  return b.Sub()
      .Chunk("CTDA", b.Sub()
                         .Raw(std::string{char(0x61), 0, 0, 0})
                         .U32(b.Bits(2.5f))
                         .U16(69)
                         .U16(0)
                         .U32(parameter)
                         .U32(0)
                         .U32(1)
                         .U32(0)
                         .U32(0xFFFFFFFF)
                         .Get())
      .Get();
}

// Counts the warnings it captures on the thread, as the program's own handler does.
class CountingCapture : public ReportCapture {
 public:
  int Warning(const char* text) override {
    // Raising the count lets code that compares it before and after a step notice a warning, while
    // the base class still keeps the text for Count().
    SetWarningCount(GetWarningCount() + 1);
    return ReportCapture::Warning(text);
  }
};

}  // namespace

TEST(Message, ItsFactoryMakesMessagesInCategory62Group4) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeMESG);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 62u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 4u);
  std::unique_ptr<QRNForm> made(factory->Create());
  auto* message = dynamic_cast<VLTMessage*>(made.get());
  ASSERT_NE(message, nullptr);
  // This is the state before a record is read: a message box with a display time of 2.
  EXPECT_EQ(message->GetFlags(), VLTMessage::kFlagMessageBox);
  EXPECT_EQ(message->GetDisplayTime(), 2u);
}

TEST(Message, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    struct Case {
      const char* name;
      std::string chunks;
      size_t buttons;
    };
    // The cases are built inside the loop because their bytes depend on the byte order of b. Each
    // is compared with its own input after saving, so its sub-records must stand in the order in
    // which the form writes them. DNAM 0x2 has the box bit clear, which is why TNAM 5 is expected
    // back.
    const Case cases[] = {
        // A notification keeps its display time; an empty title is not written.
        {"notification", b.Text("EDID", "Note") + b.Text("DESC", "Saved.") + U32Chunk(b, "INAM", 0) +
                             U32Chunk(b, "DNAM", 0x2) + U32Chunk(b, "TNAM", 5),
         0},
        // A box with an icon, a quest and two buttons of two conditions each, the second without text.
        {"box", b.Text("EDID", "Box") + b.Text("DESC", "Pick %.0f%%") + b.Text("FULL", "Title") +
                    U32Chunk(b, "INAM", 0x931) + U32Chunk(b, "QNAM", 0x932) + U32Chunk(b, "DNAM", 0x1) +
                    b.Text("ITXT", "Yes") + Condition(b, 0x802) + Condition(b, 0x803) +
                    b.Text("ITXT", "") + Condition(b, 0x804) + Condition(b, 0x805),
         2},
        // The text is written even when empty.
        {"empty", b.Text("EDID", "Empty") + b.Text("DESC", "") + U32Chunk(b, "INAM", 0) +
                      U32Chunk(b, "DNAM", 0x1),
         0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      VLTMessage message;
      ASSERT_TRUE(world_record_test::LoadOneRecord("MESG", c.chunks, message, big));
      ASSERT_EQ(message.GetButtonCount(), c.buttons);
      for (size_t i = 0; i < c.buttons; ++i) EXPECT_EQ(message.GetButton(i)->m_conditions.GetCount(), 2u);
      EXPECT_EQ(world_record_test::SavedSubRecords(message, big), c.chunks);
      // A record read again replaces the buttons rather than adding to them.
      ASSERT_TRUE(world_record_test::LoadOneRecord("MESG", c.chunks, message, big));
      EXPECT_EQ(message.GetButtonCount(), c.buttons);
    }
  }
  FixtureBuilder b(false);
  VLTMessage other;
  EXPECT_FALSE(world_record_test::LoadOneRecord("MICN", b.Text("EDID", "Icon"), other));
}

// The record holds two things that must not be written back: a CTDA with no ITXT before it to own
// it, and TNAM 9 on a message that DNAM 1 makes a box.
TEST(Message, AConditionBeforeTheFirstButtonIsDroppedAndABoxWritesNoDisplayTime) {
  FixtureBuilder b(false);
  const std::string head = b.Text("EDID", "Box") + b.Text("DESC", "Text") + U32Chunk(b, "INAM", 0);
  VLTMessage message;
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "MESG", head + Condition(b, 0x802) + U32Chunk(b, "DNAM", 1) + U32Chunk(b, "TNAM", 9) + b.Text("ITXT", "OK"),
      message));
  ASSERT_EQ(message.GetButtonCount(), 1u);
  EXPECT_TRUE(message.GetButton(0)->m_conditions.IsEmpty());
  EXPECT_EQ(world_record_test::SavedSubRecords(message), head + U32Chunk(b, "DNAM", 1) + b.Text("ITXT", "OK"));
}

TEST(Message, ButtonsAreInsertedRemovedAndMovedInPlace) {
  VLTMessage message;
  // The list grows from a, c to a, b, c; nullptr then puts front first. A button of another
  // message is treated like nullptr, so the final order is alsoFront, front, a, b, c.
  MessageButton* a = message.AddButton();
  MessageButton* c = message.AddButton();
  MessageButton* b = message.InsertButton(a);
  MessageButton* front = message.InsertButton(nullptr);
  VLTMessage stranger;
  MessageButton* foreign = stranger.AddButton();
  MessageButton* alsoFront = message.InsertButton(foreign);
  EXPECT_EQ(message.IndexOfButton(alsoFront), 0);
  EXPECT_EQ(message.IndexOfButton(front), 1);
  EXPECT_EQ(message.IndexOfButton(a), 2);
  EXPECT_EQ(message.IndexOfButton(b), 3);
  EXPECT_EQ(message.IndexOfButton(c), 4);
  EXPECT_EQ(a->m_conditions.GetOwner(), &message);
  message.MoveButton(alsoFront, true);  // nothing above the first
  message.MoveButton(c, false);         // nothing below the last
  message.MoveButton(b, true);
  EXPECT_EQ(message.IndexOfButton(b), 2);
  message.RemoveButton(front);
  // A button of another message is ignored here, so only front goes and five buttons become four.
  // After that front is just a value to look up; do not read through it.
  message.RemoveButton(foreign);
  EXPECT_EQ(message.GetButtonCount(), 4u);
  EXPECT_EQ(message.IndexOfButton(front), -1);
}

TEST(Message, CopiesTakeButtonsAndDisplayFlagsAndDifferByThem) {
  VLTMessage source;
  // Bit 0x100 must not reach the copy. The check below sees the end result, not whether SetFlags
  // or CopyForm drops the bit.
  source.SetFlags(VLTMessage::kFlagAutoDisplay | 0x100);
  source.SetDisplayTime(7);
  source.AddButton()->m_text.SetText("One");
  VLTMessage copy;
  // The copy starts with two buttons, so a count of 1 afterwards shows that CopyForm replaces the
  // list; appending would give 3.
  copy.AddButton();
  copy.AddButton();
  copy.CopyForm(&source);
  EXPECT_EQ(copy.GetFlags(), VLTMessage::kFlagAutoDisplay);
  EXPECT_EQ(copy.GetDisplayTime(), 7u);
  ASSERT_EQ(copy.GetButtonCount(), 1u);
  EXPECT_STREQ(copy.GetButton(0)->m_text.GetText(), "One");
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  copy.GetButton(0)->m_text.SetText("Two");
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  EXPECT_TRUE(copy.IsDifferentForm(nullptr));
}

TEST(Message, TextsHoldOnlyPercentSignsAndUpToTenFloatConversions) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {nullptr, true},
      {"", true},
      {"Gold: %.0f of 100%%", true},
      {"Gold: %.0f of 100%% and %d", false},
      {"%f%f%f%f%f%f%f%f%f%f", true},
      {"%f%f%f%f%f%f%f%f%f%f%f", false},
      {"Ends in %", false},
      {"% -08.2f and %+%", true},
      {"%*f", false},
      {"%.f", false},
      {"%5.", false},
      {"%s", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(IsValidMessageText(c.text), c.valid);
  }
}

TEST(Message, InitItemReportsWhatItCannotResolveAndABadText) {
  TemporaryWorkingFolder folder;
  DataHandlerScope handler(0x800);
  FixtureBuilder b(false);
  // INAM and QNAM both name this form's ID, 0x931. INAM resolves because the form is a MICN, while
  // QNAM fails because it is not a quest.
  QRNForm* icon = handler->CreateFormByType(kFormTypeMICN);
  icon->SetFormID(0x931, false);
  handler->AddForm(icon);
  // Buttons whose conditions name missing forms warn once each; the first names none.
  const std::string chunks = b.Text("EDID", "Bad") + b.Text("DESC", "%d") + U32Chunk(b, "INAM", 0x931) +
                             U32Chunk(b, "QNAM", 0x931) + U32Chunk(b, "DNAM", 1) + b.Text("ITXT", "A") +
                             Condition(b, 0) + b.Text("ITXT", "B") + Condition(b, 0x7777);
  auto* message = static_cast<VLTMessage*>(handler->CreateFormByType(kFormTypeMESG));
  ASSERT_TRUE(world_record_test::LoadOneRecord("MESG", chunks, *message, false, 0xA00));
  message->SetFormID(0xA00, false);
  message->SetEditorID("Bad");
  handler->AddForm(message);
  // Capturing starts only now, so reports made while loading and adding the forms are not counted.
  CountingCapture capture;
  message->InitItem();
  EXPECT_EQ(message->GetIcon(), icon);
  EXPECT_EQ(message->GetOwnerQuest(), nullptr);
  const int masterFile = int(WarningCategory::MasterFile);
  EXPECT_EQ(capture.Count("Could not find owner quest (00000931) on message 'Bad' (00000A00).", masterFile), 1);
  EXPECT_EQ(capture.Count("Could not find icon", masterFile), 0);
  EXPECT_EQ(capture.Count("initializing menu item 0 on message", masterFile), 0);
  EXPECT_EQ(capture.Count("initializing menu item 1 on message 'Bad' (00000A00)", masterFile), 1);
  EXPECT_EQ(capture.Count("Badly formatted message string on message 'Bad' (00000A00).", masterFile), 1);
  message->SetEditorID("");
}

TEST(Message, ExportTextListsTheTextThenEachButtonAndImportReadsItBack) {
  // This string must outlive cases, which keeps a bare pointer into it as the expected text.
  const std::string longLine(4000, 'x');
  const struct {
    const char* name;
    std::string file;
    const char* text;
    const char* first;
    const char* second;
  } cases[] = {
      // The third button line has no button to go to.
      {"text and three lines", "New text\r\nsecond line\r\n---\r\nOne\r\nTwo\r\nThree\r\n", "New text\r\nsecond line",
       "One", "Two"},
      // Without a "---" line the text and the buttons stay.
      {"no separator", "Only a text\r\n", "Old", "A", "B"},
      {"a long line, LF only", longLine + "\n---\nL\n", longLine.c_str(), "L", "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VLTMessage message;
    message.QRNDescription::SetText("Old");
    message.AddButton()->m_text.SetText("A");
    message.AddButton()->m_text.SetText("B");
    EXPECT_EQ(message.GetExportText(), "Old\r\n---\r\nA\r\nB\r\n");
    // Lines before the separator become the text, without the line end in front of it. Lines after
    // it go to the existing buttons by position: a surplus line is dropped, and a button without a
    // line keeps its text, as B does in the last case.
    message.ImportText(c.file);
    EXPECT_STREQ(message.QRNDescription::GetDescription().GetText(), c.text);
    EXPECT_STREQ(message.GetButton(0)->m_text.GetText(), c.first);
    EXPECT_STREQ(message.GetButton(1)->m_text.GetText(), c.second);
  }
}
