// The script message-box texts: the export of three scripts' quoted texts
// line by line, and the import that puts edited texts back in place.

#include "QRNShared/QRNForms/Gameplay/QRNScriptTools.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

constexpr int kScripts = int(WarningCategory::Scripts);

// Line numbers in the export count from 0 and pass over blank lines: scn is 0, begin is 1,
// MessageBox is 2 and SetActorFullName is 3. The last two message commands stand behind a
// semicolon, so neither gives a row or a report.
const char kMessageText[] =
    "scn MessageScript\r\n\r\nbegin GameMode\r\n\tMessageBox \"Take it?\" \"Yes\" \"No\"\r\n"
    "\tplayer.SetActorFullName \"Bob\" \"extra\"\r\n\t; MessageBox \"commented\"\r\n"
    "\tset x to 1 ; Message \"after a comment\"\r\nend\r\n";
const char kReloadText[] = "EssentialDeathReload SampleMESG \"Reload\tnow\"\nMessage \"Line one\"";
const char kSameText[] = "MessageBox NoQuotes\rmessage \"Same\"";

class ScriptToolsTest : public ::testing::Test {
 protected:
  // The form ID is set before AddForm files the script, because the import finds its scripts by
  // that ID. The handler's scope outlives the test body, so the returned pointer stays usable
  // there.
  QRNScript* Add(uint32_t formID, const char* editorID, const char* text) {
    auto* script = static_cast<QRNScript*>(m_handler->CreateFormByType(kFormTypeSCPT));
    script->SetFormID(formID, false);
    script->SetEditorID(editorID);
    script->SetText(text);
    m_handler->AddForm(script);
    return script;
  }

  // Declared before the handler and so destroyed after it. The tests use bare file names, which
  // land in this folder.
  TemporaryWorkingFolder m_folder;
  DataHandlerScope m_handler{0x800};
};

}  // namespace

TEST_F(ScriptToolsTest, ExportWritesEveryQuotedMessageTextAndImportPutsEditedOnesBack) {
  QRNScript* message = Add(0xA10, "MessageScript", kMessageText);
  QRNScript* reload = Add(0xA11, "", kReloadText);
  QRNScript* same = Add(0xA12, "SameScript", kSameText);
  QRNScript* empty = Add(0xA13, "EmptyScript", nullptr);
  ReportCapture capture;
  ASSERT_TRUE(ExportScriptMessageBoxes("Messages.txt"));
  std::ifstream in("Messages.txt", std::ios::binary);
  const std::string exported((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the editor ID are the command, the line, the quote and the text. The command has
  // a fixed spelling whatever the script uses: MessageBox gives Messagebox. An empty editor ID is
  // written as one space, and a tab in the text becomes [TAB].
  const std::string expected =
      "FormID: 00000A10\tMessageScript\t\t\tMessagebox\t2\t0\tTake it?\r\n"
      "FormID: 00000A10\tMessageScript\t\t\tMessagebox\t2\t1\tYes\r\n"
      "FormID: 00000A10\tMessageScript\t\t\tMessagebox\t2\t2\tNo\r\n"
      "FormID: 00000A10\tMessageScript\t\t\tSetActorFullName\t3\t0\tBob\r\n"
      "FormID: 00000A11\t \t\t\tEssentialDeathReload\t0\t0\tReload[TAB]now\r\n"
      "FormID: 00000A11\t \t\t\tMessage \t1\t0\tLine one\r\n"
      "FormID: 00000A12\tSameScript\t\t\tMessage \t1\t0\tSame\r\n";
  EXPECT_EQ(exported, expected);
  // EmptyScript has no text at all and adds neither a row nor a report.
  ASSERT_EQ(capture.m_reports.size(), 2u);
  EXPECT_EQ(capture.m_reports[0].m_category, kScripts);
  // SetActorFullName exports its first quoted text alone. The second is reported, not written,
  // while MessageBox on the line above it gives three rows.
  EXPECT_EQ(capture.m_reports[0].m_text,
            "Extra quotes found trying to export message boxes in script command SetActorFullName in line "
            "\tplayer.SetActorFullName \"Bob\" \"extra\"");
  EXPECT_EQ(capture.m_reports[1].m_text,
            "No quotes found trying to export message boxes in script command Messagebox in line MessageBox NoQuotes");

  // Edited texts go back; what names nothing is reported and skipped.
  capture.m_reports.clear();
  {
    std::ofstream out("Edited.txt", std::ios::binary);
    // The first three rows name existing quotes. The blank line, the bare word and the indented
    // form ID are passed over without a report. The last row has no line ending and must still be
    // handled.
    out << "FormID: 00000A10\tMessageScript\t\t\tMessagebox\t2\t1\tJa\r\n"
        << "FormID: 00000A11\t \t\t\tEssentialDeathReload\t0\t0\tNochmal[QUOTE]![CRLF]\r\n"
        << "FormID: 00000A12\tSameScript\t\t\tMessage \t1\t0\tSame\r\n"
        << "\r\nForm\r\n\tFormID: 00000A10\r\n"
        << "FormID: 00000FFF\tGone\t\t\tMessagebox\t0\t0\tx\r\n"
        << "FormID: 00000A10\tMessageScript\t\t\tMessagebox\t2\t5\tx\r\n"
        << "FormID: 00000A10\tMessageScript\t\t\tMessagebox\t40\t0\tx";
  }
  ASSERT_TRUE(ImportScriptMessageBoxes("Edited.txt"));
  // Just the characters between the chosen pair of quotes change, so the commented lines, the
  // blank line and the other texts must come back exactly.
  EXPECT_EQ(std::string(message->GetText()),
            "scn MessageScript\r\n\r\nbegin GameMode\r\n\tMessageBox \"Take it?\" \"Ja\" \"No\"\r\n"
            "\tplayer.SetActorFullName \"Bob\" \"extra\"\r\n\t; MessageBox \"commented\"\r\n"
            "\tset x to 1 ; Message \"after a comment\"\r\nend\r\n");
  // [QUOTE] and [CRLF] turn back into a real quote and line break. The closing quote of the old
  // text stays, which is why one stands alone after the break.
  EXPECT_EQ(std::string(reload->GetText()), "EssentialDeathReload SampleMESG \"Nochmal\"!\r\n\"\nMessage \"Line one\"");
  EXPECT_TRUE(message->IsAltered());
  EXPECT_TRUE(reload->IsAltered());
  // An import equal to the text changes nothing.
  EXPECT_EQ(std::string(same->GetText()), kSameText);
  // The altered mark is set by a real change, not by being named in the file: SameScript had a
  // row, but with its own text.
  EXPECT_FALSE(same->IsAltered());
  EXPECT_FALSE(empty->IsAltered());
  std::vector<std::string> reported;
  for (const CapturedReport& report : capture.m_reports) reported.push_back(report.m_text);
  // Reports follow the order of the rows. A wrong row does not stop the import or make it return
  // false.
  EXPECT_EQ(reported, (std::vector<std::string>{"Could not find script 00000FFF during import.",
                                                "Could not find quote #5 in line #2 in script 00000A10 during import.",
                                                "Could not find line #40 in script 00000A10 during import."}));
  EXPECT_FALSE(ImportScriptMessageBoxes("Missing.txt"));
}

TEST(ScriptTools, ReplaceQuotedTextWalksTheLinesAndQuotePairsAsTheExportCountsThem) {
  ReportCapture capture;
  const struct {
    const char* text;
    int line, quote;
    const char* result;  // null: none
  } cases[] = {
      {"a\r\n\r\nb \"x\" \"y\"", 1, 1, "a\r\n\r\nb \"x\" \"new\""},
      {"\"x\"", 0, 0, "\"new\""},
      {"\"new\"", 0, 0, nullptr},  // unchanged
      {"\"x", 0, 0, nullptr},      // an unpaired quote
      {"", 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    std::string result = "kept";
    EXPECT_EQ(ReplaceQuotedText(c.text, "new", c.line, c.quote, 0x5, result), c.result != nullptr) << c.text;
    // On failure the output string must be left alone, so it starts as "kept" and is compared with
    // that when no result is expected.
    EXPECT_EQ(result, c.result != nullptr ? c.result : "kept") << c.text;
  }
  // An unchanged text is refused silently. The two reports come from the unpaired quote and the
  // empty text.
  EXPECT_EQ(capture.m_reports.size(), 2u);
}
