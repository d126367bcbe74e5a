/*
 * Walks the real stack of the calling thread and checks the order, kind and names of the frames,
 * then feeds made-up frames to the crash walker and checks the lines it writes. RecordingWalker
 * overrides the callbacks of QXStackWalker to keep what each walk reports. QXCrashWalker is tested
 * without a walk, by calling its callback directly, so its folding rules do not depend on the
 * symbols present. The remaining tests cover the symbol search path and the symbol type names.
 */
#include "QXDiag/QXStackWalker.h"

#include "DiagTestFolder.h"
#include "QXDiag/QXCrashWalker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// External linkage so that the walk can name them.
namespace QXDiagTestSupport {

// What one walk reported, copied out so that it outlives the walker. The kinds are the entry types
// as numbers: 0 for the first, 1 for a following and 2 for the last entry.
struct WalkedFrames {
  std::vector<std::string> names;  // short undecorated names
  std::vector<int> kinds;
  std::string text;
  bool result = false;
};

class RecordingWalker : public QXStackWalker {
 public:
  RecordingWalker() : QXStackWalker(nullptr, kOptionsAll, nullptr, GetCurrentProcessId(), GetCurrentProcess()) {}
  void OnCallstackEntry(CallstackEntryType kind, CallstackEntry& entry) override {
    m_frames.names.push_back(entry.m_undName);
    m_frames.kinds.push_back(static_cast<int>(kind));
  }
  // Keeps the search path the walker built, which is otherwise not visible from outside.
  void OnSymInit(const char* searchPath, DWORD, const char*) override { m_searchPath = searchPath; }
  WalkedFrames m_frames;
  std::string m_searchPath;
};

// Has to stay a real frame, since the tests expect its name directly after ShowCallstack. The asm
// statement and noinline see to that.
__attribute__((noinline)) WalkedFrames WalkFromKnownFunction(int skipFrames) {
  RecordingWalker walker;
  char text[QXStackWalker::kTextBufferSize] = {};
  walker.m_frames.result = walker.ShowCallstack(text, GetCurrentThread(), nullptr, skipFrames);
  walker.m_frames.text = text;
  asm volatile("" ::: "memory");
  return walker.m_frames;
}

}  // namespace QXDiagTestSupport

namespace {

TEST(QXStackWalker, WalksTheCallingThreadFromTheWalkItselfToTheOutermostFrame) {
  QXDiagTestSupport::WalkedFrames frames = QXDiagTestSupport::WalkFromKnownFunction(0);
  ASSERT_TRUE(frames.result);
  // Three is the least a full walk can give: ShowCallstack, the function above and the closing
  // last entry.
  ASSERT_GE(frames.names.size(), 3u);
  EXPECT_EQ(frames.names[0], "QXStackWalker::ShowCallstack");
  EXPECT_EQ(frames.names[1], "QXDiagTestSupport::WalkFromKnownFunction");
  EXPECT_EQ(frames.kinds[0], 0);
  EXPECT_EQ(frames.kinds[1], 1);
  // The outermost frame is reported once more as the last entry.
  EXPECT_EQ(frames.kinds.back(), 2);
  EXPECT_EQ(frames.text, "unknown file (0): QXStackWalker::ShowCallstack\n");
}

TEST(QXStackWalker, SkippedFramesAreNotReportedAndTheFirstReportedOneGoesToTheText) {
  QXDiagTestSupport::WalkedFrames frames = QXDiagTestSupport::WalkFromKnownFunction(1);
  ASSERT_TRUE(frames.result);
  ASSERT_FALSE(frames.names.empty());
  EXPECT_EQ(frames.names[0], "QXDiagTestSupport::WalkFromKnownFunction");
  // The kind follows the position in the whole stack, not among the reported frames, so with frame
  // 0 skipped the first report is already a following entry.
  EXPECT_EQ(frames.kinds[0], 1);
  EXPECT_EQ(frames.text, "unknown file (0): QXDiagTestSupport::WalkFromKnownFunction\n");
}

TEST(QXStackWalker, SearchPathStartsWithTheUserPathAndTheWorkingFolder) {
  char path[4096];
  QXBuildSymbolSearchPath("C:\\Symbols", path, sizeof(path));
  char folder[MAX_PATH];
  GetCurrentDirectoryA(sizeof(folder), folder);
  // The expected order is the user's path, the current folder as a dot, and then the same folder
  // by its full name.
  EXPECT_EQ(std::string(path).rfind(std::string("C:\\Symbols;.;") + folder + ";", 0), 0u) << path;

  QXDiagTestSupport::RecordingWalker walker;
  // A null text buffer is allowed when only the callbacks matter.
  walker.ShowCallstack(nullptr, GetCurrentThread(), nullptr, 0);
  // Every option: a search path with the symbol server at its end.
  EXPECT_NE(walker.m_searchPath.find("SRV*"), std::string::npos) << walker.m_searchPath;
  EXPECT_TRUE(walker.AreModulesLoaded());
}

TEST(QXStackWalker, SymbolTypesHaveTheirNames) {
  const char* names[] = {"-nosymbols-", "COFF", "CV", "PDB", "-exported-", "-deferred-", "SYM", "DIA", "Virtual"};
  // The position in the table is the symbol type's number, so the order of the names matters. Type
  // 9 lies just past the end and gets the fallback name.
  for (DWORD type = 0; type < 9; ++type) EXPECT_STREQ(QXGetSymbolTypeName(type), names[type]);
  EXPECT_STREQ(QXGetSymbolTypeName(9), "-unknown-");
}

class QXCrashWalkerOutput : public DiagTestFolder {};

// Fills only the fields the crash walker's tests depend on. Texts too long for their field are cut
// and still terminated.
CallstackEntry MakeEntry(DWORD64 pc, const char* file, DWORD line, const char* name, const char* fullName) {
  CallstackEntry entry;
  entry.m_offset = pc;
  std::snprintf(entry.m_lineFileName, sizeof(entry.m_lineFileName), "%s", file);
  entry.m_lineNumber = line;
  std::snprintf(entry.m_name, sizeof(entry.m_name), "%s", name);
  std::snprintf(entry.m_undFullName, sizeof(entry.m_undFullName), "%s", fullName);
  return entry;
}

TEST_F(QXCrashWalkerOutput, FoldsEachRunOfFramesWithoutSourceIntoOneLine) {
  {
    QXSystemFile file("stack.txt", QXSystemFile::kReadWrite, QXSystemFile::kCreateAlways, false);
    QXCrashWalker walker(&file);
    CallstackEntry first = MakeEntry(0x1000, "C:\\src\\a.cpp", 12, "?Foo@@YAXXZ", "void Foo(void)");
    CallstackEntry bare = MakeEntry(0x2000, "", 0, "", "");
    // A program counter of 0 makes the walker ignore the entry, even though it has a file, a line
    // and a name.
    CallstackEntry noPc = MakeEntry(0, "x.cpp", 1, "Skipped", "");
    // Has no full undecorated name, so the plain name is printed instead.
    CallstackEntry named = MakeEntry(0x3000, "b.cpp", 3, "Bar", "");
    walker.OnCallstackEntry(CallstackEntryType::FirstEntry, bare);  // nothing printed yet: no "..."
    walker.OnCallstackEntry(CallstackEntryType::NextEntry, first);
    // Three bare frames in a row must give a single "..." line.
    for (int i = 0; i < 3; ++i) walker.OnCallstackEntry(CallstackEntryType::NextEntry, bare);
    walker.OnCallstackEntry(CallstackEntryType::NextEntry, noPc);
    walker.OnCallstackEntry(CallstackEntryType::NextEntry, named);
    // The last entry repeats a frame that was already reported, so it must not be printed a second
    // time.
    walker.OnCallstackEntry(CallstackEntryType::LastEntry, named);
  }
  EXPECT_EQ(ReadFile("stack.txt"), "C:/src/a.cpp (12): void Foo(void)\r\n...\r\nb.cpp (3): Bar\r\n");
}

TEST_F(QXCrashWalkerOutput, NamesAFunctionWithoutLineInformationByItsModule) {
  {
    QXSystemFile file("stack.txt", QXSystemFile::kReadWrite, QXSystemFile::kCreateAlways, false);
    QXCrashWalker walker(&file);
    CallstackEntry entry = MakeEntry(0x1000, "", 0, "Baz", "");
    // With a function name but no source file, the module's path takes the file's place and the
    // line is 0.
    std::snprintf(entry.m_loadedImageName, sizeof(entry.m_loadedImageName), "/opt/tarnwick/tarnwick");
    walker.OnCallstackEntry(CallstackEntryType::NextEntry, entry);
    // Neither a file nor a function name is left to print, so this one becomes "...".
    CallstackEntry unnamed = MakeEntry(0x1000, "", 0, "", "");
    walker.OnCallstackEntry(CallstackEntryType::NextEntry, unnamed);
  }
  EXPECT_EQ(ReadFile("stack.txt"), "/opt/tarnwick/tarnwick (0): Baz\r\n...\r\n");
}

}  // namespace
