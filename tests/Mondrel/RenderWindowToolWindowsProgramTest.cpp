// The render window's tool windows in the real editor: "0" turns the view
// orthographic with the grid drawn over it in white lines at a steady
// spacing and "=" hides it again; the Show/Hide window opens from the main
// menu's command, its terrain box hides the land and the choice is saved
// with the editor's preferences; the palette previews the chosen base
// object; the batch window's Select button takes a
// script from the script chooser; the preview window draws a background
// texture behind its model and lists the model's behaviour project, and
// choosing one of a model file's kit animations lists its text keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/QXStream.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

constexpr int kRowY = 120;

std::vector<std::pair<int, int>> RowPoints() {
  std::vector<std::pair<int, int>> points;
  for (int x = 20; x < 320; ++x) points.emplace_back(x, kRowY);
  return points;
}

// Whether the probe file at x holds a near-white colour; -1 without an image.
int IsWhiteAt(const std::filesystem::path& root, const std::string& stage, int x) {
  const std::string text = ReadWholeFile(root / (stage + "_" + std::to_string(x) + "_" + std::to_string(kRowY) + ".txt"));
  if (text.size() < 6 || text.compare(0, 4, "none") == 0) return -1;
  const unsigned long value = std::strtoul(text.substr(0, 6).c_str(), nullptr, 16);
  return ((value >> 16 & 0xFF) > 120 && (value >> 8 & 0xFF) > 120 && (value & 0xFF) > 120) ? 1 : 0;
}

// The x of each run of white pixels along the row.
std::vector<int> WhiteRuns(const std::filesystem::path& root, const std::string& stage) {
  std::vector<int> runs;
  bool inRun = false;
  for (const auto& [x, y] : RowPoints()) {
    const bool white = IsWhiteAt(root, stage, x) == 1;
    if (white && !inRun) runs.push_back(x);
    inRun = white;
  }
  return runs;
}

// A left click at client (x, y) of the sample cell's render window.
std::string ClickInCellStep(int x, int y) {
  std::string steps;
  for (const auto& [message, buttons] : {std::pair<int, int>{0x0200, 0}, {0x0201, 1}, {0x0202, 0}})
    steps += "mouse|SampleCELL [|" + std::to_string(message) + "|" + std::to_string(x) + "|" + std::to_string(y) +
             "|" + std::to_string(buttons) + "\n";
  return steps;
}

// The colour a pixel probe of stage wrote for (x, y), 0xFFFFFFFF without an image.
unsigned long ProbedColour(const std::filesystem::path& root, const std::string& stage, int x, int y) {
  const std::string text = ReadWholeFile(root / (stage + "_" + std::to_string(x) + "_" + std::to_string(y) + ".txt"));
  return text.size() >= 6 && text.compare(0, 4, "none") != 0 ? std::strtoul(text.substr(0, 6).c_str(), nullptr, 16)
                                                            : 0xFFFFFFFFul;
}

// The model viewer on the sample crate: its file and the start of its title.
std::filesystem::path SampleCrateModel(const std::filesystem::path& root) {
  return root / "Data" / "Meshes" / "Sample" / "Crate.nif";
}
const char* const kCrateViewerTitle = "Preview File: \"Sample\\Crate.nif\"";

// A sample data folder for the model viewer on the crate; (20, 55) of its
// window is background beside the crate, (190, 190) the crate.
struct CrateViewerFolder {
  TemporaryWorkingFolder folder;
  std::filesystem::path root = folder.GetPath();
  bool ready = PrepareSampleDataFolder(root);
  std::filesystem::path model = SampleCrateModel(root);
  std::string title = kCrateViewerTitle;
  std::vector<std::pair<int, int>> points = {{20, 55}, {190, 190}};
};

std::string OpenSampleCellScript() {
  return LoadMasterScript() +
         "wait|单元视野\n"
         "notify|单元视野|1155|-3|0\n"
         "wait|SampleCELL [\n"
         "sleep|800\n";
}

}  // namespace

TEST(RenderWindowToolWindowsProgram, ZeroDrawsTheOrthographicGridAtASteadySpacingAndEqualsHidesIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string script = OpenSampleCellScript() +
                             PixelProbesStep("SampleCELL [", RowPoints(), root / "before") +
                             "key|SampleCELL [|0|48\nsleep|800\n" +  // 0
                             "screenshot|SampleCELL [|" + ScreenshotPath("ortho_grid.png").string() + "\n" +
                             PixelProbesStep("SampleCELL [", RowPoints(), root / "grid") +
                             "key|SampleCELL [|0|187\nsleep|800\n" +  // =
                             PixelProbesStep("SampleCELL [", RowPoints(), root / "hidden") +
                             "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  ASSERT_NE(IsWhiteAt(root, "grid", 100), -1) << "no picture of the render window";
  const std::vector<int> before = WhiteRuns(root, "before");
  const std::vector<int> grid = WhiteRuns(root, "grid");
  const std::vector<int> hidden = WhiteRuns(root, "hidden");
  // Vertical grid lines cross the row: at least four, evenly apart.
  std::string row;
  for (int px = 20; px < 120; ++px) row += ReadWholeFile(root / ("grid_" + std::to_string(px) + "_" + std::to_string(kRowY) + ".txt")).substr(0, 6) + " ";
  ASSERT_GE(grid.size(), 4u) << "before " << before.size() << ": " << row;
  const int gap = grid[1] - grid[0];
  EXPECT_GT(gap, 4);
  for (size_t i = 2; i < grid.size(); ++i) EXPECT_NEAR(grid[i] - grid[i - 1], gap, 2) << i;
  // "=" in the orthographic view hides them.
  EXPECT_LT(hidden.size(), 2u);
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("orthographic perspective: not available"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("Toggle grid: not available"), std::string::npos) << warnings;
}

namespace {

// Around the sample barrel, a static seen from above.
std::vector<std::pair<int, int>> ScenePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 175; y <= 195; ++y) {
    for (int x = 250; x <= 270; ++x) points.emplace_back(x, y);
  }
  return points;
}

int ChangedPoints(const std::filesystem::path& root, const std::string& a, const std::string& b) {
  int changed = 0;
  for (const auto& [x, y] : ScenePoints()) {
    const std::string suffix = "_" + std::to_string(x) + "_" + std::to_string(y) + ".txt";
    const std::string first = ReadWholeFile(root / (a + suffix)), second = ReadWholeFile(root / (b + suffix));
    if (first.size() < 6 || second.size() < 6 || first.compare(0, 4, "none") == 0) continue;
    const unsigned long p = std::strtoul(first.substr(0, 6).c_str(), nullptr, 16);
    const unsigned long q = std::strtoul(second.substr(0, 6).c_str(), nullptr, 16);
    const int d = std::abs(int(p >> 16 & 0xFF) - int(q >> 16 & 0xFF)) + std::abs(int(p >> 8 & 0xFF) - int(q >> 8 & 0xFF)) +
                  std::abs(int(p & 0xFF) - int(q & 0xFF));
    if (d > 30) ++changed;
  }
  return changed;
}

}  // namespace

TEST(RenderWindowToolWindowsProgram, TheShowHideWindowHidesTheStaticsAndKeepsTheChoice) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string title = "显示/隐藏";
  const std::string script = OpenSampleCellScript() +
                             PixelProbesStep("SampleCELL [", ScenePoints(), root / "shown") +
                             "command|" + kMainWindowCaption + "|40607\n" + "wait|" + title + "\n" +
                             "screenshot|" + title + "|" + ScreenshotPath("show_hide.png").string() + "\n" +
                             "click|" + title + "|4032\nsleep|800\n" +
                             PixelProbesStep("SampleCELL [", ScenePoints(), root / "hidden") +
                             "click|" + title + "|4032\nsleep|800\n" +
                             PixelProbesStep("SampleCELL [", ScenePoints(), root / "again") +
                             "click|" + title + "|1011\nsleep|200\n" +  // terrain: kept in the preferences
                             "close|" + title + "\n" + "gone|" + title + "\n" +
                             "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_GT(ChangedPoints(root, "shown", "hidden"), 8) << "hiding the statics changed nothing";
  EXPECT_LT(ChangedPoints(root, "shown", "again"), 3);
  const std::string preferences = ReadWholeFile(root / "VardelEditorPrefs.ini");
  EXPECT_NE(preferences.find("bShowTerrain=0"), std::string::npos) << preferences;
  EXPECT_NE(preferences.find("iShowHideW="), std::string::npos) << preferences;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}

namespace {

uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

TEST(RenderWindowToolWindowsProgram, ShiftOOpensThePaletteAndSaveWritesTheNewObjectToAnOplFile) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string title = "Object Palette:";
  const std::filesystem::path saved = root / "OPAL" / "rocks.opl";
  const std::string script = OpenSampleCellScript() +
                             "key|SampleCELL [|0|79|shift\n" +  // Shift+O
                             "wait|" + title + "\n" +
                             "command|" + title + "|249\nsleep|200\n" +  // a new palette object
                             "settext|" + title + "|5500|MyRocks\n" +
                             "choose|" + title + "|1021|Sample\n" +
                             "settext|" + title + "|1025|2.50\n" +
                             "settext|" + title + "|5100|90\n" +
                             "filedialog|" + saved.string() + "\n" +
                             "click|" + title + "|1000\nsleep|300\n" +
                             "screenshot|" + title + "|" + ScreenshotPath("object_palette.png").string() + "\n" +
                             "close|" + title + "\n" + "gone|" + title + "\n" +
                             "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string bytes = ReadWholeFile(saved);
  ASSERT_EQ(bytes.size(), 8u + 4u + 8u + 48u) << "no palette saved";
  EXPECT_EQ(U32At(bytes, 0), 0u);
  EXPECT_EQ(U32At(bytes, 4), 1u);
  EXPECT_EQ(U32At(bytes, 8), 7u);
  EXPECT_EQ(bytes.substr(12, 8), std::string("MyRocks\0", 8));
  EXPECT_NE(U32At(bytes, 20), 0u) << "no base object";
  // The scale (2.5) and the Z angle (90 degrees, stored in radians).
  EXPECT_EQ(U32At(bytes, 28 + 8), 0x40200000u);
  float angle = 0.0f;
  const uint32_t bits = U32At(bytes, 28 + 32);
  std::memcpy(&angle, &bits, 4);
  EXPECT_NEAR(angle, 1.5707963f, 1e-4f);
  const std::string preferences = ReadWholeFile(root / "VardelEditorPrefs.ini");
  // INI keys are case-insensitive (the preferences file may spell it "SPaletteFileName").
  EXPECT_NE(preferences.find("PaletteFileName=.\\OPAL\\rocks.opl"), std::string::npos) << preferences;
}

TEST(RenderWindowToolWindowsProgram, ThePalettePreviewDrawsTheChosenBaseObject) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string title = "Object Palette:";
  const std::vector<std::pair<int, int>> points = {{533, 120}, {478, 65}, {590, 178}, {455, 20}};
  const std::string script = OpenSampleCellScript() + "key|SampleCELL [|0|79|shift\n" + "wait|" + title + "\n" +
                             "command|" + title + "|249\nsleep|300\n" +
                             PixelProbesStep(title, points, root / "empty") +
                             "choose|" + title + "|1021|SampleSTAT\n" + "click|" + title + "|2331\nsleep|500\n" +
                             PixelProbesStep(title, points, root / "drawn") +
                             "screenshot|" + title + "|" + ScreenshotPath("object_palette_preview.png").string() + "\n" +
                             "settext|" + title + "|1025|0.50\n" + "click|" + title + "|2331\nsleep|500\n" +
                             PixelProbesStep(title, points, root / "half") +
                             "screenshot|" + title + "|" + ScreenshotPath("object_palette_half.png").string() + "\n" +
                             "close|" + title + "\n" + "gone|" + title + "\n" +
                             "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  auto colour = [&dir = root](const char* stage, int x, int y) { return ProbedColour(dir, stage, x, y); };
  auto brown = [](unsigned long c) {
    const unsigned long red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
    return c != 0xFFFFFFFFul && red > 0x18u && red > blue && green >= blue;
  };
  // Before a base is chosen the item is empty; the barrel then fills its
  // middle and reaches (478, 65) and (590, 178); at half scale only the middle.
  const struct {
    const char* stage;
    int x, y;
    bool brown;
  } cases[] = {{"empty", 533, 120, false}, {"empty", 478, 65, false}, {"drawn", 533, 120, true},
               {"drawn", 478, 65, true},   {"drawn", 590, 178, true},  {"drawn", 455, 20, false},
               {"half", 533, 120, true},   {"half", 478, 65, false},   {"half", 590, 178, false}};
  for (const auto& c : cases) {
    const unsigned long value = colour(c.stage, c.x, c.y);
    ASSERT_NE(value, 0xFFFFFFFFul) << c.stage << " " << c.x << "," << c.y;
    EXPECT_EQ(brown(value), c.brown) << c.stage << " " << c.x << "," << c.y << " " << std::hex << value;
    if (!c.brown) {
      EXPECT_EQ(value & 0xF0F0F0, 0u) << c.stage << " " << c.x << "," << c.y << " " << std::hex << value;
    }
  }
}

TEST(RenderWindowToolWindowsProgram, InsertOpensTheBatchWindowOnTheSelectionAndTheMenuTogglesIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string title = "批量操作参照";
  const int x = 263, y = 185;  // the sample barrel
  const std::string script = OpenSampleCellScript() + ClickInCellStep(x, y) + "sleep|400\n" +
                             "key|SampleCELL [|0|45\n" +  // Insert
                             "wait|" + title + "\n" +
                             "rows|" + title + "|1018|" + (root / "selection.txt").string() + "\n" +
                             "screenshot|" + title + "|" + ScreenshotPath("batch_action.png").string() + "\n" +
                             // Copy rotation without a target zeroes the angles; Do runs it.
                             "click|" + title + "|1046\n" + "click|" + title + "|5141\n" + "click|" + title + "|1\n" +
                             "sleep|200\n"
                             "command|" + kMainWindowCaption + "|40651\n" +  // the menu closes it again
                             "gone|" + title + "\n" +
                             "command|" + kMainWindowCaption + "|40651\n" + "wait|" + title + "\n" +
                             "close|" + title + "\n" + "gone|" + title + "\n" +
                             "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string selection = ReadWholeFile(root / "selection.txt");
  // One line for the selected barrel: its form ID and its base's editor ID.
  ASSERT_EQ(std::count(selection.begin(), selection.end(), '\n'), 1) << selection;
  EXPECT_EQ(selection.find(" ("), 8u) << selection;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("Warnings were encountered during attempt to execute batch action"), std::string::npos)
      << warnings;
  EXPECT_EQ(warnings.find("Toggle batch dialog: not available"), std::string::npos) << warnings;
}

TEST(RenderWindowToolWindowsProgram, TheBatchWindowsSelectButtonTakesTheChosenScriptAndCancelResetsIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorCustom.ini")
      << "[Ostrel]\r\nsScriptCompiledFolder=" << (root / "Data/Scripts/").string() << "\r\n";
  std::filesystem::create_directories(root / "Data/Scripts");
  std::ofstream(root / "Data/Scripts/BenchScript.oex", std::ios::binary)
      << compiled_script_writer::WriteCompiledScript({compiled_script_writer::Class("BenchScript")});
  const std::string title = "批量操作参照";
  const std::string pick = "Add script to ";
  const int x = 263, y = 185;  // the sample barrel
  auto text = [&](const std::string& name) {
    return "text|" + title + "|1984|" + (root / name).string() + "\n";
  };
  // The attach-script radio is disabled in the window: the test sends the command it would.
  const std::string script = OpenSampleCellScript() + ClickInCellStep(x, y) + "sleep|400\n" + "key|SampleCELL [|0|45\n" + "wait|" + title +
                             "\n" + "command|" + title + "|1044\n" + "sleep|200\n" + text("before.txt") +
                             "command|" + title + "|1984\n" + "wait|" + pick + "\n" +
                             "rows|" + pick + "|5401|" + (root / "offered.txt").string() + "\n" +
                             "select|" + pick + "|5401|" + std::to_string(CompiledScriptRow(root, "BenchScript") + 1) + "\n" + "notify|" + pick + "|5401|-3|0\n" + "gone|" + pick +
                             "\n" + "sleep|200\n" + text("chosen.txt") + "command|" + title + "|1984\n" + "wait|" +
                             pick + "\n" + "click|" + pick + "|2\n" + "gone|" + pick + "\n" + "sleep|200\n" +
                             text("cancelled.txt") + "close|" + title + "\n" + "gone|" + title + "\n" +
                             "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "before.txt"), "Select");
  // Every compiled script is offered: the sample's and the test's.
  ASSERT_NE(CompiledScriptNames(root).find("BenchScript\n"), std::string::npos);
  // "[New Script]" sorts first; the sample's fragment scripts are flagged hidden and not offered.
  std::string offerable = CompiledScriptNames(root);
  for (const char* fragment : {"PF_SampleSleepPACK_00000894\n", "QF_SampleQUST_0000084D\n", "SF_SampleScene_0000087A\n",
                               "TIF_SampleINFO_0000084C\n"}) {
    const size_t at = offerable.find(fragment);
    ASSERT_NE(at, std::string::npos) << fragment;
    offerable.erase(at, std::strlen(fragment));
  }
  EXPECT_EQ(ReadWholeFile(root / "offered.txt"), "[New Script]\n" + offerable);
  EXPECT_EQ(ReadWholeFile(root / "chosen.txt"), "BenchScript");
  EXPECT_EQ(ReadWholeFile(root / "cancelled.txt"), "Select");
}

TEST(RenderWindowToolWindowsProgram, TheSceneInformationWindowMeasuresTheShownInteriorInOneColumn) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string title = "场景信息";
  const std::string script = OpenSampleCellScript() + "command|" + kMainWindowCaption + "|40558\n" + "wait|" + title +
                             "\n" + "rows|" + title + "|2450|" + (root / "figures.txt").string() + "\n" +
                             "cellcolours|" + title + "|2450|" + (root / "cells.txt").string() + "\n" +
                             "screenshot|" + title + "|" + ScreenshotPath("scene_info.png").string() + "\n" +
                             "click|" + title + "|1016\n" + "close|" + title + "\n" + "gone|" + title + "\n" +
                             "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string figures = ReadWholeFile(root / "figures.txt");
  // The cells of one row: its name, the loaded area and the one cell column.
  auto rowCells = [&](const std::string& name) {
    std::vector<std::string> cells;
    const size_t row = figures.find(name + "\t");
    if (row != 0 && (row == std::string::npos || figures[row - 1] != '\n')) return cells;
    const std::string line = figures.substr(row, figures.find('\n', row) - row);
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      cells.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) return cells;
      start = tab + 1;
    }
  };
  // The references row comes first: the sample references' time, the area's the cell's alone.
  EXPECT_EQ(figures.find("References\t"), 0u) << figures;
  const std::vector<std::string> references = rowCells("References");
  ASSERT_EQ(references.size(), 3u) << figures;
  EXPECT_EQ(references[1], references[2]);
  EXPECT_NE(references[1].find(" ms ("), std::string::npos) << references[1];
  EXPECT_GT(std::atof(references[1].c_str()), 0.0) << references[1];
  ASSERT_EQ(rowCells("-- Total T-Number --").size(), 3u) << figures;
  // The geometry memory as a share of the interior cap (10 MB).
  const std::vector<std::string> memory = rowCells("Geometry Memory");
  ASSERT_EQ(memory.size(), 3u) << figures;
  double amount = 0.0, percent = 0.0;
  char unit[8] = "";
  ASSERT_EQ(std::sscanf(memory[2].c_str(), "%lf %7s (%lf%%)", &amount, unit, &percent), 3) << memory[2];
  const double bytes = amount * (std::string(unit) == "MB" ? 1048576.0 : std::string(unit) == "KB" ? 1024.0 : 1.0);
  EXPECT_GT(bytes, 0.0) << memory[2];
  EXPECT_NEAR(percent, bytes / 10485760.0 * 100.0, 0.01 + percent * 0.005) << memory[2];
  // The cells' backgrounds: the name and area columns by kind of row, the cell's column highlighted
  // where it is the largest (alone, wherever its figure is not 0).
  std::vector<std::vector<std::string>> backgrounds;
  std::vector<std::string> figureLines;
  {
    std::istringstream rows(figures);
    for (std::string line; std::getline(rows, line);) figureLines.push_back(line);
    std::istringstream lines(ReadWholeFile(root / "cells.txt"));
    for (std::string line; std::getline(lines, line);) {
      backgrounds.emplace_back();
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '\t');) backgrounds.back().push_back(cell.substr(cell.find('/') + 1));
    }
  }
  ASSERT_EQ(backgrounds.size(), 18u) << ReadWholeFile(root / "cells.txt");
  struct Shade {
    size_t row;  // the list's rows: the count statistics, their total, the memory ones, theirs
    const char* name;
    std::vector<std::string> colours;
  } const shades[] = {
      {0, "References", {"C8C8C8", "FFFFFF", "FFFFC8"}},
      {8, "Water Objects", {"C8C8C8", "FFFFFF", "FFFFFF"}},
      {14, "Geometry Memory", {"B4B4DC", "C8C8FF", "FFFFC8"}},
      {16, "Water Memory", {"B4B4DC", "C8C8FF", "DCDCFF"}},
      {17, "-- Total M-Number --", {"B4B4DC", "C8C8FF", "FFFFC8"}},
  };
  for (const Shade& shade : shades) {
    ASSERT_LT(shade.row, figureLines.size());
    EXPECT_EQ(figureLines[shade.row].substr(0, figureLines[shade.row].find('\t')), shade.name);
    EXPECT_EQ(backgrounds[shade.row], shade.colours) << shade.name;
  }
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}

TEST(RenderWindowToolWindowsProgram, TheSceneInformationWindowListsTexturesGreysAnIgnoredOneAndReadsAUserMap) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // A texture user map: one block, a user that matches and one whose editor ID does not.
  const std::filesystem::path map = root / "Data" / "texturemap.txt";
  {
    std::ofstream out(map, std::ios::binary);
    out << "textures\\sample\\armour.dds\t1024 bytes\tDXT1\r\r\n"
        << "x\tSampleSTAT\t822\r\r\n"
        << "x\tWrongName\t822\r\r\n"
        << "\r\r\n";
  }
  const std::string title = "场景信息";
  auto step = [&](const std::string& verb, const std::string& rest) { return verb + "|" + title + "|" + rest + "\n"; };
  auto path = [&](const char* name) { return (root / name).string(); };
  const std::string script =
      OpenSampleCellScript() + "command|" + kMainWindowCaption + "|40558\n" + "wait|" + title + "\n" +
      step("text", "2451|" + path("totals_before.txt")) + step("rows", "2453|" + path("textures.txt")) +
      step("rows", "2452|" + path("references.txt")) +
      // Ignore the first texture through the list's context menu.
      step("select", "2453|0") + step("notify", "2453|-5|0") + step("command", "40623") + "sleep|300\n" +
      step("rowcolours", "2453|" + path("colours.txt")) + step("text", "2451|" + path("totals_after.txt")) +
      step("screenshot", ScreenshotPath("scene_info_textures.png").string()) +
      // Texture mode: the textures of the scene and the users of the first.
      step("click", "1006") + "sleep|300\n" + step("rows", "2450|" + path("used.txt")) +
      step("rows", "2449|" + path("users.txt")) + step("text", "2447|" + path("label.txt")) +
      // A texture user map replaces them.
      "filedialog|" + map.string() + "\n" + step("click", "1019") + "sleep|300\n" +
      step("rows", "2450|" + path("mapped.txt")) + step("rows", "2449|" + path("mapped_users.txt")) +
      "close|" + title + "\ngone|" + title + "\nboxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The textures met, with their sizes and use counts; the references met by base.
  const std::string textures = ReadWholeFile(root / "textures.txt");
  ASSERT_FALSE(textures.empty());
  EXPECT_NE(textures.find(".dds\t"), std::string::npos) << textures;
  EXPECT_NE(ReadWholeFile(root / "references.txt").find("Sample"), std::string::npos);
  // The ignored row is drawn grey, the others are not.
  const std::string colours = ReadWholeFile(root / "colours.txt");
  ASSERT_GE(colours.size(), 7u) << colours;
  EXPECT_EQ(colours.substr(0, 7), "909090\n");
  EXPECT_EQ(colours.find("909090", 7), std::string::npos) << colours;
  // Its memory left the total.
  auto memoryOf = [&](const char* name) {
    const std::string text = ReadWholeFile(root / name);
    const size_t open = text.find('(');
    return open == std::string::npos ? -1.0 : std::atof(text.c_str() + open + 1);
  };
  EXPECT_LT(memoryOf("totals_after.txt"), memoryOf("totals_before.txt"))
      << ReadWholeFile(root / "totals_before.txt") << " / " << ReadWholeFile(root / "totals_after.txt");
  EXPECT_EQ(ReadWholeFile(root / "label.txt"), "Used Textures");
  const std::string used = ReadWholeFile(root / "used.txt");
  EXPECT_EQ(std::count(textures.begin(), textures.end(), '\n'), std::count(used.begin(), used.end(), '\n')) << used;
  EXPECT_FALSE(ReadWholeFile(root / "users.txt").empty());
  // The map's one texture with its size and its one matching user; the other is reported.
  const std::string mapped = ReadWholeFile(root / "mapped.txt");
  // 1024 bytes are not above 1024: they stay in bytes.
  EXPECT_NE(mapped.find("armour.dds\t1024 bytes\t1\n"), std::string::npos) << mapped;
  EXPECT_EQ(std::count(mapped.begin(), mapped.end(), '\n'), 1) << mapped;
  EXPECT_EQ(ReadWholeFile(root / "mapped_users.txt"), "STAT 'SampleSTAT' (00000822)\t00000822\n");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_NE(warnings.find("Failed to find texture user 'WrongName' (00000822)."), std::string::npos) << warnings;
}

TEST(RenderWindowToolWindowsProgram, TheModelViewerStartedOnASampleModelNamesItWithItsTriangles) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path model = root / "Data" / "Meshes" / "Sample" / "Crate.nif";
  // The sample crate is a box: 12 triangles.
  const std::string title = "Preview File: \"Sample\\Crate.nif\" - 12 triangles, M #: ";
  // The 3D item draws the crate: its brown planks fill the middle, the
  // background shows black at the item's corner (the window opens 750 pixels high inside).
  const std::vector<std::pair<int, int>> points = {{190, 190}, {150, 160}, {20, 55}};
  // Reset reads the model again and draws it in the same place (one point: its file is the path).
  const std::string script = "wait|" + title + "\n" + "sleep|300\n" + PixelProbesStep(title, points, root / "drawn") +
                             "screenshot|" + title + "|" + ScreenshotPath("model_viewer_file.png").string() + "\n" +
                             "click|" + title + "|1686\n" + "sleep|300\n" +
                             PixelProbesStep(title, {{190, 190}}, root / "reset") + "close|" + title + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script, {model.string()}), 0);
  auto colour = [&](int x, int y) { return ProbedColour(root, "drawn", x, y); };
  for (const auto& [x, y] : {std::pair<int, int>{190, 190}, std::pair<int, int>{150, 160}}) {
    const unsigned long c = colour(x, y);
    ASSERT_NE(c, 0xFFFFFFFFul) << x << "," << y;
    const unsigned long red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
    // Brown: red over green over blue, and not the background.
    EXPECT_GT(red, 0x18u) << std::hex << c;
    EXPECT_GT(red, blue) << std::hex << c;
    EXPECT_GE(green, blue) << std::hex << c;
  }
  EXPECT_EQ(colour(20, 55) & 0xF0F0F0, 0u) << std::hex << colour(20, 55);
  EXPECT_EQ(ReadWholeFile(root / "reset"), ReadWholeFile(root / "drawn_190_190.txt"));
}

TEST(RenderWindowToolWindowsProgram, ThePreviewWindowsWindEditsKeepToTheirRanges) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path model = SampleCrateModel(root);
  const std::string title = kCrateViewerTitle;
  // The speed edit loses the focus (EN_KILLFOCUS) with 150 and the direction -20 in it.
  const std::string leave = std::to_string((0x0200 << 16) | 1117);
  const std::string script = "wait|" + title + "\n" + "text|" + title + "|1117|" + (root / "start.txt").string() +
                             "\n" + "settext|" + title + "|1117|150\n" + "settext|" + title + "|1111|-20\n" +
                             "command|" + title + "|" + leave + "\n" + "sleep|200\n" + "text|" + title + "|1117|" +
                             (root / "speed.txt").string() + "\n" + "text|" + title + "|1111|" +
                             (root / "direction.txt").string() + "\n" + "close|" + title + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script, {model.string()}), 0);
  EXPECT_EQ(ReadWholeFile(root / "start.txt"), "0");
  EXPECT_EQ(ReadWholeFile(root / "speed.txt"), "100");
  EXPECT_EQ(ReadWholeFile(root / "direction.txt"), "0");
}

TEST(RenderWindowToolWindowsProgram, ThePreviewWindowsColourFieldsPaintTheBackgroundUntilTheDefaultButton) {
  CrateViewerFolder viewer;
  const auto& [folder, root, ready, model, title, points] = viewer;
  ASSERT_TRUE(ready);
  const std::string script = "wait|" + title + "\n" + "sleep|300\n" + "settext|" + title + "|1109|255\n" +
                             "settext|" + title + "|1033|0\n" + "settext|" + title + "|1110|0\n" + "sleep|300\n" +
                             PixelProbesStep(title, points, root / "red") +
                             "screenshot|" + title + "|" + ScreenshotPath("preview_background.png").string() + "\n" +
                             "click|" + title + "|1019\n" + "sleep|300\n" +
                             PixelProbesStep(title, points, root / "default") +
                             "text|" + title + "|1109|" + (root / "field.txt").string() + "\n" + "close|" + title + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script, {model.string()}), 0);
  auto colour = [&dir = root](const char* stage, int x, int y) { return ProbedColour(dir, stage, x, y); };
  const unsigned long red = colour("red", 20, 55);
  EXPECT_GE(red >> 16 & 0xFF, 0xF0u) << std::hex << red;
  EXPECT_LE(red & 0xFFFF, 0x1010u) << std::hex << red;
  // The crate is drawn over it as before, and the default button brings back the black.
  EXPECT_EQ(colour("red", 190, 190), colour("default", 190, 190));
  EXPECT_EQ(colour("default", 20, 55) & 0xF0F0F0, 0u) << std::hex << colour("default", 20, 55);
  EXPECT_EQ(ReadWholeFile(root / "field.txt"), "0");
}

TEST(RenderWindowToolWindowsProgram, ThePreviewWindowsBackgroundTextureFillsTheViewBehindTheModelUntilItIsRefused) {
  CrateViewerFolder viewer;
  const auto& [folder, root, ready, model, title, points] = viewer;
  ASSERT_TRUE(ready);
  const std::filesystem::path face = root / "Data" / "Textures" / "Sample" / "Face.dds";
  // The sample face texture is chosen, then a model file, which the file dialog refuses.
  const std::string script = "wait|" + title + "\n" + "sleep|300\n" + PixelProbesStep(title, points, root / "plain") +
                             "filedialog|" + face.string() + "\n" + "click|" + title + "|2607\n" + "sleep|300\n" +
                             PixelProbesStep(title, points, root / "textured") +
                             "screenshot|" + title + "|" + ScreenshotPath("preview_background_texture.png").string() +
                             "\n" + "sleep|1000\n" + PixelProbesStep(title, points, root / "later") + "text|" + title +
                             "|2607|" + (root / "chosen.txt").string() + "\n" +
                             "filedialog|" + model.string() + "\n" + "click|" + title + "|2607\n" + "sleep|300\n" +
                             PixelProbesStep(title, points, root / "refused") + "text|" + title + "|2607|" +
                             (root / "caption.txt").string() + "\n" + "close|" + title + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script, {model.string()}), 0);
  auto colour = [&dir = root](const char* stage, int x, int y) { return ProbedColour(dir, stage, x, y); };
  EXPECT_EQ(ReadWholeFile(root / "chosen.txt"), "Sample\\Face.dds");
  // The face texture's pale pink (F0, C0, C0) fills the background; the crate is drawn over it as before.
  const unsigned long textured = colour("textured", 20, 55);
  ASSERT_NE(textured, 0xFFFFFFFFul);
  EXPECT_NEAR(double(textured >> 16 & 0xFF), 240.0, 8.0) << std::hex << textured;
  EXPECT_NEAR(double(textured >> 8 & 0xFF), 192.0, 8.0) << std::hex << textured;
  EXPECT_NEAR(double(textured & 0xFF), 192.0, 8.0) << std::hex << textured;
  EXPECT_EQ(colour("textured", 190, 190), colour("plain", 190, 190));
  // It stays drawn frame after frame.
  EXPECT_EQ(colour("later", 20, 55), textured) << std::hex << colour("later", 20, 55);
  // A refused choice takes the texture away: black again, and the button's own caption.
  EXPECT_EQ(colour("refused", 20, 55) & 0xF0F0F0, 0u) << std::hex << colour("refused", 20, 55);
  EXPECT_EQ(ReadWholeFile(root / "caption.txt"), "Background Texture");
}

TEST(RenderWindowToolWindowsProgram, ThePreviewWindowListsTheBehaviourProjectsAnimationsAndEventsOfTheShownModel) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // The sample creature's model: the sample behaviour project lies beside it.
  const std::filesystem::path model = root / "Data" / "Meshes" / "Actors" / "Sample" / "Sample.nif";
  const std::string title = "Preview File: \"Actors\\Sample\\Sample.nif\"";
  const std::string script = "wait|" + title + "\n" + "sleep|300\n" + "rows|" + title + "|2418|" +
                             (root / "animations.txt").string() + "\n" + "rows|" + title + "|2419|" +
                             (root / "events.txt").string() + "\n" + "text|" + title + "|5136|" +
                             (root / "play.txt").string() + "\n" + "close|" + title + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script, {model.string()}), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string animations = ReadWholeFile(root / "animations.txt");
  for (const char* name : {"Idle.hkx", "Walk.hkx", "Hit.hkx"}) EXPECT_NE(animations.find(name), std::string::npos) << animations;
  EXPECT_EQ(ReadWholeFile(root / "events.txt"), "Idle\nWalk\nHit\nattackStart\n");
  EXPECT_FALSE(ReadWholeFile(root / "play.txt").empty());
}

TEST(RenderWindowToolWindowsProgram, ChoosingAModelFilesKitAnimationInThePreviewWindowListsItsTextKeys) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // A model file with one kit animation carrying two text keys.
  const std::filesystem::path model = root / "Data" / "Meshes" / "Test" / "Keys.nif";
  {
    NiPointer<NiNode> node = new NiNode;
    node->SetName("Keys");
    auto* manager = new NiControllerManager();
    node->PrependController(manager);
    auto* wave = new NiControllerSequence("Wave");
    wave->SetKeyTimes(0.5f, 1.5f);
    wave->AddTextKey(0.5f, "start");
    wave->AddTextKey(1.25f, "SoundPlay: Hit");
    manager->AddSequence(wave);
    QXStream stream;
    stream.InsertObject(node);
    char* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(stream.SaveToBuffer(buffer, size));
    std::filesystem::create_directories(model.parent_path());
    std::ofstream(model, std::ios::binary).write(buffer, size);
    NiFree(buffer);
  }
  const std::string title = "Preview File: \"Test\\Keys.nif\"";
  const std::string script = "wait|" + title + "\n" + "sleep|300\n" + "rows|" + title + "|2416|" +
                             (root / "animations.txt").string() + "\n" + "select|" + title + "|2416|0\n" +
                             "sleep|200\n" + "rows|" + title + "|2417|" + (root / "keys.txt").string() + "\n" +
                             "close|" + title + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script, {model.string()}), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "animations.txt"), "Wave\n");
  EXPECT_EQ(ReadWholeFile(root / "keys.txt"), "0.50\tstart\n1.25\tSoundPlay: Hit\n");
}
