#pragma once
// Starting the real editor program in tests: without a desktop
// (QT_QPA_PLATFORM=offscreen), in a working folder of the test's own, driven
// by a scripted-input file ("TARNWICK_UI_SCRIPT"). Its sound goes to OpenAL
// Soft's silent driver, or to the wave driver's file when the test wrote
// that driver's configuration into the folder (OpenALWave::WriteConfig).

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Win32/Win32.h"
#include "tests/Platform/OpenALWaveSupport.h"
#include "tools/SampleData/SampleDataBuilder.h"

// The build folder (the test program runs from build/tests).
inline std::filesystem::path ProgramBuildFolder() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The file below root of a path as the editor names it ("Data\\Meshes\\...").
inline std::filesystem::path FileOfEditorPath(const std::filesystem::path& root, const char* editorPath) {
  std::string path(editorPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  return root / path;
}

// The lines of a file the editor wrote, without their line ends ("\r\n" or "\n").
inline std::vector<std::string> SplitWrittenLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Starts the program in folder with the script and the given arguments; the
// child's process id. HOME is the folder, so the user's settings and the
// window registry stay the test's own. With debugOutput the program's log
// lines (LogMessage) go to that file.
inline pid_t StartEditorWithScript(const std::filesystem::path& folder, const std::string& script,
                                   const std::vector<std::string>& arguments = {},
                                   const std::filesystem::path& debugOutput = {}) {
  std::ofstream(folder / "script.txt") << script;
  const std::filesystem::path program = ProgramBuildFolder() / "Mondrel" / "tarnwick";
  const pid_t child = fork();
  if (child == 0) {
    chdir(folder.c_str());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", folder.c_str(), 1);  // the registry file goes under the test's folder
    unsetenv("TARNWICK_CONFIG_HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");  // the desktop entry and MIME types go under the test's folder too
    setenv("PKGSYSTEM_ENABLE_FSYNC", "0", 1);  // the MIME cache of a throw-away folder needs no disk syncs
    setenv("TARNWICK_UI_SCRIPT", (folder / "script.txt").c_str(), 1);
    if (!debugOutput.empty() && std::freopen(debugOutput.c_str(), "w", stderr) != nullptr) {
      setenv("TARNWICK_DEBUG_OUTPUT", "1", 1);
    }
    OpenALWave::UseDriverOf(folder);
    // The program is named as if it lay in the test's folder: a start with
    // arguments makes the program's folder the working folder.
    const std::string name = (folder / "tarnwick").string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(name.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

// Waits for a started program: its exit code, -1 when it did not exit
// normally, -2 when it was still running after the given seconds (then killed).
inline int WaitForEditor(pid_t child, int seconds = 120) {
  int status = 0;
  for (int waited = 0; waited < seconds * 10; ++waited) {
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(100000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -2;
}

// Runs the program in folder with the script; its exit code, -1 when it did
// not exit normally, -2 when it was still running after 120 s (then killed).
inline int RunEditorWithScript(const std::filesystem::path& folder, const std::string& script,
                               const std::vector<std::string>& arguments = {},
                               const std::filesystem::path& debugOutput = {}) {
  return WaitForEditor(StartEditorWithScript(folder, script, arguments, debugOutput));
}

// The cells of each line of a file the script's "rows" step wrote (tab-separated).
inline std::vector<std::vector<std::string>> ReadRowCells(const std::filesystem::path& path) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : SplitWrittenLines(ReadWholeFile(path))) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
      cells.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    cells.push_back(line.substr(start));
    rows.push_back(cells);
  }
  return rows;
}

// How often part occurs in text, without overlaps.
inline size_t CountOccurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The records of a data file by form ID (the header record and the group headers left out), whole.
inline std::map<uint32_t, std::string> RecordsByID(const std::string& file) {
  std::map<uint32_t, std::string> records;
  for (size_t offset = 0; offset + 24 <= file.size();) {
    uint32_t size = 0;
    uint32_t formID = 0;
    std::memcpy(&size, file.data() + offset + 4, 4);
    std::memcpy(&formID, file.data() + offset + 12, 4);
    const std::string signature = file.substr(offset, 4);
    if (signature == "GRUP") {
      offset += 24;
      continue;
    }
    if (signature != "QRN4") records[formID] = file.substr(offset, 24 + size_t(size));
    offset += 24 + size_t(size);
  }
  return records;
}

// The main window's caption.
// A UI-script step reading the colours of many client points of a window
// from one painting; point (x, y) goes into <prefix>_<x>_<y>.txt.
inline std::string PixelProbesStep(const std::string& title, const std::vector<std::pair<int, int>>& points,
                                   const std::filesystem::path& prefix) {
  std::string list;
  for (const auto& [x, y] : points) {
    if (!list.empty()) list += ';';
    list += std::to_string(x) + "," + std::to_string(y);
  }
  return "pixels|" + title + "|" + list + "|" + prefix.string() + "\n";
}

// A colour PixelProbesStep read at client point (x, y).
struct PixelProbe {
  int x = 0, y = 0, red = 0, green = 0, blue = 0;
};

// The client points of a grid, step apart, from (left, top) to (right, bottom), row by row.
inline std::vector<std::pair<int, int>> GridPoints(int left, int top, int right, int bottom, int step) {
  std::vector<std::pair<int, int>> points;
  for (int y = top; y <= bottom; y += step) {
    for (int x = left; x <= right; x += step) points.emplace_back(x, y);
  }
  return points;
}

// The band across the sample cell's picture where its barrel is drawn, and the barrel's brown.
inline std::vector<std::pair<int, int>> SampleBarrelBandPoints() { return GridPoints(0, 130, 600, 250, 4); }
inline bool IsSampleBarrelBrown(const PixelProbe& probe) {
  return probe.red > probe.green && probe.green > probe.blue && probe.red > 0x20;
}

// The points of PixelProbesStep(..., prefix) that read a colour (a point
// outside the window reads "none" and is left out).
inline std::vector<PixelProbe> ReadPixelProbes(const std::filesystem::path& prefix,
                                               const std::vector<std::pair<int, int>>& points) {
  std::vector<PixelProbe> probes;
  for (const auto& [x, y] : points) {
    const std::string text = ReadWholeFile(prefix.string() + "_" + std::to_string(x) + "_" + std::to_string(y) + ".txt");
    if (text.size() < 6 || text.compare(0, 4, "none") == 0) continue;
    const unsigned long value = std::strtoul(text.substr(0, 6).c_str(), nullptr, 16);
    probes.push_back({x, y, int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF)});
  }
  return probes;
}

inline const std::string kMainWindowCaption = "Tarnwick 编辑器";

// The warnings log after the sample data loaded: the load's separator alone.
inline const std::string kSampleDataLoadWarnings =
    "MASTERFILE: ===========================================================\r\n";
// What a save after loading the sample data writes besides the user's
// changes: nothing (the sample data is valid data, loaded as it is).
inline const std::string kSampleDataLoadRepairs = "";

// The sample Data folder and an editor INI without version control, with
// physics steps of 1/60 s, in root (the test's working folder). False when
// the sample data could not be built.
// The game folder's "Ostrel Compiler/OstrelCompiler": our own compiler, as scripts/run puts it there.
inline bool InstallScriptCompiler(const std::filesystem::path& root) {
  std::error_code error;
  std::filesystem::create_directories(root / "Ostrel Compiler", error);
  return std::filesystem::copy_file(TARNWICK_OSTREL_COMPILER, root / "Ostrel Compiler" / "OstrelCompiler",
                                    std::filesystem::copy_options::overwrite_existing, error) &&
         !error;
}

// With scriptSources the sample's script sources go into Source/Scripts/
// (the editor's default source folder), for tests that compile scripts.
inline bool PrepareSampleDataFolder(const std::filesystem::path& root, bool scriptSources = false) {
  if (!SampleData::BuildSampleDataFolder("Data", scriptSources ? "Source/Scripts" : "").m_ok) return false;
  if (!InstallScriptCompiler(root)) return false;
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  // The sample cell's pictures are framed for a camera 1000 units above the cell.
  std::ofstream(root / "VardelEditorPrefs.ini") << "[General]\r\nfCellCameraInitialDistance=1000.0000\r\n";
  return true;
}

// For tests that compile in an editor run in root/run: the sample Data
// folder there and the sample's script sources in root/Source/Scripts (the
// editor's default source folder then), our compiler and an editor INI
// without version control. False when the sample could not be built.
inline bool PrepareScriptRunFolder(const std::filesystem::path& root) {
  const std::filesystem::path run = root / "run";
  if (!SampleData::BuildSampleDataFolder((run / "Data").string(), (root / "Source/Scripts").string()).m_ok) return false;
  if (!InstallScriptCompiler(run)) return false;
  std::ofstream(run / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  return true;
}

// build/tests/screenshots/name, the folder created and an older picture removed.
inline std::filesystem::path ScreenshotPath(const char* name) {
  const std::filesystem::path screenshots = ProgramBuildFolder() / "tests" / "screenshots";
  std::filesystem::create_directories(screenshots);
  std::filesystem::remove(screenshots / name);
  return screenshots / name;
}

// Version control on with a network folder "Net" (its settings file and the
// share's master path) and the current user allowed to merge, in a sample
// folder that PrepareSampleDataFolder made.
inline bool UseVersionControlWithMergeRights(const std::filesystem::path& root) {
  const passwd* account = getpwuid(getuid());
  if (account == nullptr) return false;
  std::filesystem::create_directories(root / "Net");
  std::ofstream(root / "Net" / "MondrelNetwork.ini") << "[已用]\r\n";
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=1\r\nsNetwork Path=Net\r\n"
                                              "sNetworkMasterPath=Net\\\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  std::ofstream(root / "VardelEditorPrefs.ini", std::ios::app) << "[WhoCanMerge]\r\n" << account->pw_name << "=1\r\n";
  return true;
}

// Script lines that wait for the main window, open the Data dialog, make the
// master (the first row) active, press OK and wait for the dialog to go.
inline std::string LoadMasterScript() {
  const std::string& main = kMainWindowCaption;
  return "wait|" + main + "\n" + "command|" + main + "|40017\n" +
         "wait|数据\n"
         "notify|数据|1056|-3|1\n"
         "click|数据|1\n"
         "gone|数据\n";
}

// A whole script: every box answered Yes, the master loaded, the Data
// dialog's Details window opened for it (boxes logged to boxes from there
// on), each key pressed with Ctrl+Shift in the record list and waited for
// (milliseconds), then the windows and the editor closed.
inline std::string FileDetailsKeysScript(const std::filesystem::path& boxes,
                                         const std::vector<std::pair<int, int>>& keysAndWaits) {
  const std::string& main = kMainWindowCaption;
  std::string script = "boxes|yes\n" + LoadMasterScript() + "command|" + main + "|40017\n" +
                       "wait|数据\n"
                       "boxlog|" + boxes.string() + "\n" +
                       "click|数据|1185\n"
                       "wait|文件详细资料\n";
  for (const auto& [key, wait] : keysAndWaits) {
    script += "key|文件详细资料|1184|" + std::to_string(key) + "|ctrl,shift\n" + "sleep|" + std::to_string(wait) + "\n";
  }
  return script +
         "close|文件详细资料\n"
         "gone|文件详细资料\n"
         "click|数据|2\n"
         "gone|数据\n"
         "close|" + main + "\n";
}

// A whole script: the master loaded, the sample cell opened from the Cell
// View and drawn, the points of its render window read into
// prefix_<x>_<y>.txt (PixelProbesStep), the editor closed.
// Script lines for the render window before an exterior opens: C three times
// turns the free camera's view setting to the top view (front, left, top),
// so the exterior opens seen from straight above its centre.
inline std::string TopViewBeforeOpeningScript() {
  return "wait|窗口渲染\nkey|窗口渲染|0|67\nkey|窗口渲染|0|67\nkey|窗口渲染|0|67\nsleep|300\n";
}
// And once it is open (title: its render window's): C once more gives the
// free camera's view setting back, nothing selected, the camera staying put.
inline std::string FreeViewAgainScript(const std::string& title) { return "key|" + title + "|0|67\nsleep|200\n"; }

// Script lines that open the sample cell from the Cell View of loaded data,
// waiting until its render window has drawn.
inline std::string SampleCellFromCellViewScript() {
  return "wait|单元视野\n"
         "notify|单元视野|1155|-3|0\n"
         "wait|SampleCELL [\n"
         "sleep|800\n";
}

// Script lines that load the master and open the sample cell from the Cell
// View, waiting until its render window has drawn.
inline std::string SampleCellOpenScript() { return LoadMasterScript() + SampleCellFromCellViewScript(); }

inline std::string SampleCellPixelProbesScript(const std::vector<std::pair<int, int>>& points,
                                               const std::filesystem::path& prefix) {
  return SampleCellOpenScript() +
         PixelProbesStep("SampleCELL [", points, prefix) + "close|" + kMainWindowCaption + "\n";
}

// Script lines that wait for the main window, open the Data dialog, tick the
// plugin (the second row) and make it the active file; the dialog stays open.
inline std::string OpenDataDialogWithActivePluginScript() {
  const std::string& main = kMainWindowCaption;
  return "wait|" + main + "\n" + "command|" + main + "|40017\n" +
         "wait|数据\n"
         "notify|数据|1056|-3|1\n"
         "notify|数据|1056|-6|1\n";
}

// Script lines that load the plugin as the active file (OK on the Data
// dialog) and wait for the main window to name it.
inline std::string LoadActivePluginScript() {
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + kMainWindowCaption + " - [VardelSample.qdp]\n";
}

// Script lines that open the dialog of the first form whose editor ID
// starts with filter in the Object Window's current list (filtered to it),
// waiting for the dialog's title.
inline std::string OpenObjectWindowFormScript(const std::string& filter, const std::string& dialogTitle) {
  return "settext|物件窗口|2557|" + filter + "\n"
         "sleep|1500\n"
         "notify|物件窗口|1041|-3|0\n"
         "wait|" + dialogTitle + "\n";
}

// Script lines that load the plugin as the active file and open the dialog
// of the first form whose editor ID starts with filter in the Object
// Window's current list (filtered to it), waiting for the dialog's title.
inline std::string OpenSampleFormScript(const std::string& filter, const std::string& dialogTitle) {
  return LoadActivePluginScript() + OpenObjectWindowFormScript(filter, dialogTitle);
}

// The same for the sample package whose editor ID starts with filter (the
// Object Window on the package list).
inline std::string OpenSamplePackageScript(const std::string& filter) { return OpenSampleFormScript(filter, "组件"); }

// Script lines that load the plugin as the active file, open the sample
// spell's dialog ("咒术") from the Object Window (its list must be the
// spells' category) and its first effect's item dialog, and wait for it.
inline std::string OpenSampleSpellEffectScript() {
  const std::string& main = kMainWindowCaption;
  const std::string spell = "咒术";
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "settext|物件窗口|2557|SampleSPEL\n"
         "sleep|1500\n"
         "notify|物件窗口|1041|-3|0\nwait|" + spell + "\n" +
         "notify|" + spell + "|2069|-3|0\nwait|Effect Item\n";
}

// The compiled scripts of root/Data/Scripts (the sample's and the test's
// own), one name a line, in the order the script lists show them (case ignored).
inline std::string CompiledScriptNames(const std::filesystem::path& root) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root / "Data/Scripts")) {
    if (entry.path().extension() == ".oex") names.push_back(entry.path().stem().string());
  }
  auto lower = [](std::string text) {
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return text;
  };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  return text;
}

// The row of a compiled script in the script lists (as CompiledScriptNames orders them).
inline int CompiledScriptRow(const std::filesystem::path& root, const std::string& name) {
  const std::string names = "\n" + CompiledScriptNames(root);
  const size_t at = names.find("\n" + name + "\n");
  return at == std::string::npos ? -1 : int(std::count(names.begin(), names.begin() + at, '\n'));
}

// The Object Window's rows (tab-separated, one a line) after the editor
// starts on the master with the object list on category and the filter set
// to editorID; the editor is closed again.
inline std::string ObjectWindowRows(const std::filesystem::path& root, int category, const char* editorID) {
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << category << "\r\n";
  const std::string script = LoadMasterScript() + "settext|物件窗口|2557|" + editorID + "\n" +
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n" +
                             "close|" + kMainWindowCaption + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  return ReadWholeFile(root / "rows.txt");
}

// The cursor as the script's cursor step writes it: "system" for a system
// cursor, else its hot spot and its rows of pixels.
inline std::string DescribeCursorLikeTheScript(HCURSOR cursor) {
  Win32CursorImage image;
  if (!Win32GetCursorImage(cursor, &image)) return "system\n";
  std::string text = "hot " + std::to_string(image.hotX) + " " + std::to_string(image.hotY) + "\n";
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = image.pixels[(size_t)y * (size_t)image.width + (size_t)x];
      text += pixel >> 24 == 0 ? '.' : pixel == 0xFF000000u ? '#' : pixel == 0xFFFFFFFFu ? 'o' : '?';
    }
    text += "\n";
  }
  return text;
}
