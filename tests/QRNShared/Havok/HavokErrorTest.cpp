// The kit's error sink: which kit messages are silenced (by id, or by
// source line whatever the folder and case), how warnings, reports and
// assertions are shown, assertion paths under the project's folder, messages
// from our own sources naming the file within the repository, an ignored
// assertion silencing its id, and the sink installed at start-up.

#include "QRNShared/Havok/HavokError.h"

#include <gtest/gtest.h>

#include "Platform/Win32/Win32Process.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXHavok/phxVisualDebugger.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// Records assertions with their paths and gives a set answer.
class HavokErrorCapture : public ReportCapture {
 public:
  // Keeps the path and line, then passes the call on so the text still lands in the base's
  // reports. The base's own result is dropped: the sink gets m_answer. A null file is kept as "",
  // since a std::string can't be built from null.
  int ReportAssertion(const char* file, int line, const char* message) override {
    m_paths.push_back(file != nullptr ? file : "");
    m_lines.push_back(line);
    ReportCapture::ReportAssertion(file, line, message);
    return m_answer;
  }
  std::vector<std::string> m_paths;
  std::vector<int> m_lines;
  int m_answer = 0;
};

}  // namespace

// One sink serves the whole table and the steps after it, so a change to its lists carries on to
// the later checks.
TEST(HavokError, KnownNoisyMessagesAreSilencedAndOthersShownByKind) {
  HavokErrorCapture capture;
  HavokError sink;
  struct Case {
    int kind;
    // Rows with -1 have no id to go by, so only file and line can silence them.
    int32_t id;
    const char* file;
    int line;
    // 0 when the message was held back, 1 when it was shown.
    int result;
    const char* shown;  // null: nothing shown
  };
  const Case cases[] = {
      {hkError::kWarning, int32_t(0x457ABB1F), "hkWorld.cpp", 10, 0, nullptr},
      {hkError::kWarning, -1, "c:\\Havok\\Src\\HKVISUALDEBUGGER.CPP", 38, 0, nullptr},
      {hkError::kWarning, -1, "/any/folder/hkVisualDebugger.cpp", 38, 0, nullptr},
      {hkError::kWarning, -1, "hkVisualDebugger.cpp", 39, 1, "hkVisualDebugger.cpp:39: 警告 : first'"},
      {hkError::kWarning, 0x1234, "hkWorld.cpp", 12, 1, "hkWorld.cpp:12: 警告 : first'"},
      {hkError::kAssert, 0x1235, "hkWorld.cpp", 13, 1, "Assert : first"},
      {hkError::kError, 0x1236, "hkWorld.cpp", 14, 1, "Assert : first"},
  };
  for (const Case& c : cases) {
    // Two rows expect "Assert : first"; without the clearing the second would count 2.
    capture.m_reports.clear();
    EXPECT_EQ(sink.message(c.kind, c.id, "first", c.file, c.line), c.result) << c.file << " " << c.line;
    if (c.shown == nullptr) {
      EXPECT_TRUE(capture.m_reports.empty()) << c.file << " " << c.line;
    } else {
      EXPECT_EQ(capture.Count(c.shown), 1) << c.shown;
    }
  }
  // Warnings go to the HAVOK category.
  capture.m_reports.clear();
  sink.message(hkError::kWarning, 0x99, "second", "a.cpp", 1);
  EXPECT_EQ(capture.Count("second", static_cast<int>(WarningCategory::Havok)), 1);
  // Ids switch off and on; enable all clears the list but keeps the lines.
  sink.setEnabled(0x99, false);
  EXPECT_FALSE(sink.isEnabled(0x99));
  EXPECT_EQ(sink.message(hkError::kWarning, 0x99, "third", "a.cpp", 1), 0);
  sink.enableAll();
  // This id was silenced from construction, so enableAll drops the built-in ids too, not just
  // those switched off by hand.
  EXPECT_TRUE(sink.isEnabled(int32_t(0x457ABB1F)));
  EXPECT_EQ(sink.message(hkError::kWarning, -1, "x", "hkVisualDebugger.cpp", 38), 0);
  sink.RemoveIgnoredFileLine("D:/Other/HKVisualDebugger.CPP", 38);
  EXPECT_EQ(sink.message(hkError::kReport, -1, "x", "hkVisualDebugger.cpp", 38), 1);
}

namespace {
// The recorder is handed over as a plain function with no object to write to, hence a global. It
// outlives each use, so clear it before checking.
std::vector<std::string> g_debuggerOutput;
void RecordDebuggerOutput(const char* text) { g_debuggerOutput.emplace_back(text); }
}  // namespace

TEST(HavokError, WhileTheVisualDebuggerServesEveryKitTextAlsoGoesToTheDebuggerOutput) {
  HavokErrorCapture capture;
  HavokError sink;
  Setting* debug = INISettingCollection::GetSingleton()->Find("bHavokDebug:HAVOK");
  ASSERT_NE(debug, nullptr);
  // Drops a server left running, then leaves the usual kPort for the test's duration; both are
  // undone at the end.
  phxVisualDebugger::Release();
  phxVisualDebugger::SetPort(0);
  const Win32DebugOutputSink before = Win32SetDebugOutputSink(&RecordDebuggerOutput);
  g_debuggerOutput.clear();
  // Not serving: nothing goes to the debugger output.
  sink.message(hkError::kReport, 0x77, "quiet", "a.cpp", 1);
  EXPECT_TRUE(g_debuggerOutput.empty());

  // Must be on before the world is made: it is the world's creation that gets the debugger
  // serving.
  debug->SetBool(true);
  {
    hkpWorldCinfo info;
    phxWorldPtr world = new phxWorld(info);
    ASSERT_TRUE(phxVisualDebugger::IsServing());
    // Forgets whatever creating the world wrote, so the exact comparison below sees the three
    // messages alone.
    g_debuggerOutput.clear();
    EXPECT_EQ(sink.message(hkError::kWarning, int32_t(0x457ABB1F), "noisy", "hkWorld.cpp", 10), 0);
    EXPECT_EQ(sink.message(hkError::kReport, 0x78, "shown", "hkWorld.cpp", 11), 1);
    // A null text is still reported as shown, but adds no line to the debugger output: three
    // messages, two lines.
    EXPECT_EQ(sink.message(hkError::kReport, 0x79, nullptr, "hkWorld.cpp", 12), 1);
    EXPECT_EQ(g_debuggerOutput,
              std::vector<std::string>({"Havok Message (Disabled): noisy\n", "Havok Message: shown\n"}));
  }
  debug->SetBool(false);
  Win32SetDebugOutputSink(before);
  phxVisualDebugger::Release();
  phxVisualDebugger::SetPort(phxVisualDebugger::kPort);
}

TEST(HavokError, AnIgnoredAssertionSilencesItsIdButNotAnIdlessOne) {
  HavokErrorCapture capture;
  HavokError sink;
  // 5 is the answer that makes the sink switch the assertion's id off.
  capture.m_answer = 5;
  // The first call returns 1 because it was shown before the answer came; the second returns 0 and
  // never reaches the capture, so one path is held.
  EXPECT_EQ(sink.message(hkError::kAssert, 0x4242, "broken", "hkWorld.cpp", 7), 1);
  EXPECT_FALSE(sink.isEnabled(0x4242));
  EXPECT_EQ(sink.message(hkError::kAssert, 0x4242, "broken", "hkWorld.cpp", 7), 0);
  EXPECT_EQ(capture.m_paths.size(), 1u);
  // Were -1 switched off like an id, all messages without one would go quiet together; so both
  // calls are shown and the paths grow from 1 to 3.
  EXPECT_EQ(sink.message(hkError::kAssert, -1, "no id", "hkWorld.cpp", 8), 1);
  EXPECT_EQ(sink.message(hkError::kAssert, -1, "no id", "hkWorld.cpp", 8), 1);
  EXPECT_EQ(capture.m_paths.size(), 3u);
}

TEST(HavokError, AssertionPathsAreShownUnderTheProjectFolder) {
  HavokError sink;
  sink.SetPathPrefixFromFolder("D:\\Work\\QRN4\\Build");
  // The prefix is what stands before the project's word: "D:\Work\QRN4\Build" gives "D:\Work\".
  EXPECT_STREQ(sink.GetPathPrefix(), "D:\\Work\\");
  // A leading "..\" is replaced by the prefix and the kit's include folder.
  EXPECT_EQ(sink.RewriteAssertPath("..\\Physics\\hkWorld.cpp"), "D:\\Work\\QRN4\\Havok\\SDK\\Include\\Physics\\hkWorld.cpp");
  // The word is found whatever its case; the path from it on is kept as written and only what
  // precedes it gives way to the prefix.
  EXPECT_EQ(sink.RewriteAssertPath("e:\\build\\qrn4\\Havok\\a.cpp"), "D:\\Work\\qrn4\\Havok\\a.cpp");
  EXPECT_EQ(sink.RewriteAssertPath("plain.cpp"), "plain.cpp");
  // A folder holding neither word leaves paths as they are.
  sink.SetPathPrefixFromFolder("/home/user/tarnwick");
  EXPECT_STREQ(sink.GetPathPrefix(), "");
  EXPECT_EQ(sink.RewriteAssertPath("..\\Physics\\hkWorld.cpp"), "..\\Physics\\hkWorld.cpp");
  // Texts are cut to their buffers.
  sink.SetPathPrefixFromFolder((std::string(300, 'a') + "QRN4").c_str());
  // The 300 letters before the word are cut to 259, leaving room for the ending null in 260; the
  // rewritten path has the same limit.
  EXPECT_EQ(std::string(sink.GetPathPrefix()).size(), 259u);
  EXPECT_EQ(sink.RewriteAssertPath("..\\x.cpp").size(), 259u);
  // Whichever separator comes last decides, so mixed paths work in both orders.
  EXPECT_STREQ(HavokError::StripPath("a/b\\c\\d.cpp"), "d.cpp");
  EXPECT_STREQ(HavokError::StripPath("c\\d/e.cpp"), "e.cpp");
  EXPECT_STREQ(HavokError::StripPath("name.cpp"), "name.cpp");
}

TEST(HavokError, MessagesFromOurSourcesNameTheFileWithinTheRepository) {
  HavokErrorCapture capture;
  HavokError sink;
  // Taken once, so the number passed in and the one in the expected text agree though they stand
  // on different lines.
  const int line = __LINE__;
  EXPECT_EQ(sink.message(hkError::kWarning, 0x5151, "ours", __FILE__, line), 1);
  EXPECT_EQ(capture.Count("tests/QRNShared/Havok/HavokErrorTest.cpp:" + std::to_string(line) + ": 警告 : ours'"), 1);
  EXPECT_EQ(sink.message(hkError::kAssert, 0x5152, "ours", __FILE__, line), 1);
  ASSERT_EQ(capture.m_paths.size(), 1u);
  EXPECT_EQ(capture.m_paths[0], "tests/QRNShared/Havok/HavokErrorTest.cpp");
}

TEST(HavokError, TheStartUpInstallsTheSinkThatKitMessagesReach) {
  ASSERT_NE(dynamic_cast<HavokError*>(hkError::getInstance()), nullptr);
  HavokErrorCapture capture;
  // Above the int32_t maximum, so the cast makes this id negative; it must still match the
  // silenced list.
  EXPECT_EQ(hkRaiseMessage(hkError::kWarning, int32_t(0xA781B89F), "quiet", "hkWorld.cpp", 1), 0);
  EXPECT_EQ(hkRaiseMessage(hkError::kWarning, 0x51, "loud", "hkWorld.cpp", 1), 1);
  EXPECT_EQ(capture.Count("loud"), 1);
  EXPECT_EQ(capture.Count("quiet"), 0);
}
