// File associations on the Linux desktop, checked with the desktop's own
// tools (xdg-mime, desktop-file-validate) in a temporary HOME.

#include "Platform/Win32/Win32DesktopFileTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/DesktopFileTypesTestSupport.h"
#include "Platform/Win32/Win32Process.h"

namespace {

// Reads the file in binary mode as one string, so line ends and backslashes reach the comparison
// unchanged. A file that cannot be opened gives an empty string, which then fails the search for
// the Exec line.
std::string DesktopFileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Entry 0 serves as the known good type in the tests below. The xdg-mime checks repeat its MIME
// type as a literal, so change both together.
const std::vector<Win32DesktopFileType> kEditorFileTypes = {
    {".qdm", "application/x-vlt-master", "Zorvik Master Data File"},
    {".qdp", "application/x-vlt-plugin", "Zorvik Plugin Data File"},
    {".nif", "application/x-vlt-art", "Zorvik Art File"}};

}  // namespace

TEST(Win32DesktopFileTypes, TheDesktopKnowsTheTypeAndOpensItWithTheProgram) {
  DesktopHomeScope home;
  ASSERT_TRUE(Win32RegisterDesktopFileTypes("tarnwick", "Tarnwick 编辑器", "/opt/Tarnwick/tarnwick", {kEditorFileTypes[0]}));
  // These two caches are written by update-mime-database and update-desktop-database, so their
  // presence shows that the databases were rebuilt and not just that the source files were
  // written.
  EXPECT_TRUE(std::filesystem::exists(home.Data() / "mime/mime.cache"));
  EXPECT_TRUE(std::filesystem::exists(home.Data() / "applications/mimeinfo.cache"));
  const std::filesystem::path file = home.Home() / "Sample File.qdm";
  std::ofstream(file) << "TES4";
  EXPECT_EQ(DesktopToolOutput({"xdg-mime", "query", "filetype", file.string()}), "application/x-vlt-master");
  EXPECT_EQ(DesktopToolOutput({"xdg-mime", "query", "default", "application/x-vlt-master"}), "tarnwick.desktop");
  // Starts at a value other than 0, so the check below passes only if the call stores a 0 here.
  int valid = -1;
  const std::string entry = (home.Data() / "applications/tarnwick.desktop").string();
  EXPECT_EQ(DesktopToolOutput({"desktop-file-validate", entry}, &valid), "");
  EXPECT_EQ(valid, 0);
}

TEST(Win32DesktopFileTypes, AProgramPathWithBlanksAndShellCharactersIsQuotedForTheExecLine) {
  DesktopHomeScope home;
  ASSERT_TRUE(Win32RegisterDesktopFileTypes("tarnwick", "Tarnwick", "/opt/My Tools/$tarn\"wick%\\1",
                                            {kEditorFileTypes[0]}));
  const std::string entry = DesktopFileText(home.Data() / "applications/tarnwick.desktop");
  // Two layers of escaping meet here. Quoting for Exec puts a backslash before $, the double quote
  // and the backslash, and doubles %; the string rules of desktop entries then double each
  // backslash. So $ becomes \\$ in the file, the quote becomes \\", and the single backslash
  // before 1 becomes four. The %f stays outside the quotes, as a field code.
  EXPECT_NE(entry.find("\nExec=\"/opt/My Tools/\\\\$tarn\\\\\"wick%%\\\\\\\\1\" %f\n"), std::string::npos) << entry;
  int valid = -1;
  DesktopToolOutput({"desktop-file-validate", (home.Data() / "applications/tarnwick.desktop").string()}, &valid);
  EXPECT_EQ(valid, 0);
}

TEST(Win32DesktopFileTypes, TextsTheFilesCannotCarryWriteNothing) {
  // Each row spoils one argument and keeps the others valid, so a refusal can be put down to that
  // argument.
  struct Case {
    const char* id;
    const char* name;
    const char* executable;
    Win32DesktopFileType type;
  };
  const Case cases[] = {
      {"tarn wick", "Tarnwick", "/opt/tarnwick", kEditorFileTypes[0]},
      {"tarnwick", "Tarn\nwick", "/opt/tarnwick", kEditorFileTypes[0]},
      {"tarnwick", "Tarnwick", "tarnwick", kEditorFileTypes[0]},
      {"tarnwick", "Tarnwick", "/opt/tarn\nwick", kEditorFileTypes[0]},
      {"tarnwick", "Tarnwick", "/opt/tarnwick", {".q*m", "application/x-vlt-master", "Master"}},
      {"tarnwick", "Tarnwick", "/opt/tarnwick", {".qdm", "x-vlt-master", "Master"}},
      {"tarnwick", "Tarnwick", "/opt/tarnwick", {".qdm", "application/x-vlt-master", "Mas\rter"}},
  };
  DesktopHomeScope home;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + "|" + c.name + "|" + c.executable + "|" + c.type.extension);
    EXPECT_FALSE(Win32RegisterDesktopFileTypes(c.id, c.name, c.executable, {c.type}));
  }
  // Checked once after all rows: a refused registration must not even create the data folder, so
  // the arguments have to be checked before anything is written.
  EXPECT_FALSE(std::filesystem::exists(home.Data()));
}

TEST(Win32DesktopFileTypes, TheDataFolderIsXdgDataHomeWhenAbsoluteElseUnderHome) {
  DesktopHomeScope home;
  EXPECT_EQ(Win32UserDataFolder(), home.Data().string());
  // The XDG base directory rules have relative paths ignored, so this value must give the same
  // answer as the unset variable below.
  setenv("XDG_DATA_HOME", "relative/share", 1);
  EXPECT_EQ(Win32UserDataFolder(), home.Home().string() + "/.local/share");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Win32UserDataFolder(), home.Home().string() + "/.local/share");
}

TEST(Win32RunProgramAndWait, AnswersTheExitStatusAndMinusOneForAMissingOrLateProgram) {
  EXPECT_EQ(Win32Internal::RunProgramAndWait({"true"}, 5000), 0);
  EXPECT_EQ(Win32Internal::RunProgramAndWait({"sh", "-c", "exit 3"}, 5000), 3);
  EXPECT_EQ(Win32Internal::RunProgramAndWait({"tarnwick-no-such-tool"}, 5000), -1);
  // The limit runs out long before the five seconds do. The answer -1 lies outside the exit
  // statuses 0 to 255, so it cannot be mistaken for one.
  EXPECT_EQ(Win32Internal::RunProgramAndWait({"sleep", "5"}, 50), -1);
}
