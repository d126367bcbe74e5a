// The heightmap editor in the real program: its picker cancelled from the
// World menu, then opened from the main toolbar on the sample worldspace, a raise stroke of the S tool (size 5, strength 400)
// dragged on the canvas over the sample's two exterior cells, drawn in the
// canvas with the brush following the mouse, exported as raw
// quadrants and saved into the land through the data handler's save; the
// next start reads the stroke back from the land, and two more strokes
// undone by Ctrl+Z and from the Edit menu before its save never reach the land. Closing the
// editor writes its twelve brush slots to the preferences file. Then the
// preview, the erosion and the colour mask reached from the running editor,
// and File > Delete all cells with its question.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kPicker = "Select Worldspace";
// The editor's caption: "Cell" and the readout of the cell under the mouse.
const std::string kEditor = "Cell (";
constexpr int kSide = 1024;
// A dialog point over the border of the sample cells (0, 0) and (1, 0).
constexpr int kStrokeX = 625;
constexpr int kStrokeY = 442;
constexpr int kStrokeRadius = 5;
constexpr int kStrokeStrength = 400;

std::string LoadPluginScript() {
  return OpenDataDialogWithActivePluginScript() + "click|数据|1\n" + "gone|数据\n" + "wait|" + kMainWindowCaption +
         " - [VardelSample.qdp]\n";
}

// Opens the editor from the main toolbar on the sample worldspace (item 1 of the sorted list).
std::string OpenEditorScript(const std::filesystem::path& pickerRows) {
  return "command|" + kMainWindowCaption + "|40389\n" + "wait|" + kPicker + "\n" + "rows|" + kPicker + "|2033|" +
         pickerRows.string() + "\n" + "select|" + kPicker + "|2033|1\n" + "click|" + kPicker + "|1\n" + "gone|" +
         kPicker + "\n" + "wait|" + kEditor + "\n";
}

// The S tool's slot made small and strong, then a press, a move and a release at the stroke point.
std::string StrokeScript() {
  const std::string at = std::to_string(kStrokeX) + "|" + std::to_string(kStrokeY);
  return "settext|" + kEditor + "|1000|" + std::to_string(kStrokeRadius) + "\n" + "settext|" + kEditor + "|1001|" +
         std::to_string(kStrokeStrength) + "\n" + "mouse|" + kEditor + "|512|" + at + "\n" + "mouse|" + kEditor +
         "|513|" + at + "|1\n" + "mouse|" + kEditor + "|512|" + at + "|1\n" + "mouse|" + kEditor + "|514|" + at +
         "\n";
}

// Closes the editor with the toolbar command again, then saves the plugin and ends the program.
std::string CloseAndSaveScript() {
  return "command|" + kMainWindowCaption + "|40389\n" + "gone|" + kEditor + "\n" + "command|" + kMainWindowCaption +
         "|40127\n" + "sleep|500\n" + "close|" + kMainWindowCaption + "\n";
}

// Exports the window's quadrants, closes the editor with the toolbar command and ends the program unsaved.
std::string ExportAndCloseScript() {
  return "command|" + kEditor + "|3213\n" + "command|" + kMainWindowCaption + "|40389\n" + "gone|" + kEditor + "\n" +
         "close|" + kMainWindowCaption + "\n";
}

std::vector<uint16_t> ReadQuadrant(const std::filesystem::path& path) {
  const std::string bytes = ReadWholeFile(path);
  std::vector<uint16_t> samples(bytes.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The samples where after differs from before, by quadrant index.
std::map<size_t, int> Differences(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after) {
  std::map<size_t, int> changes;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] != after[i]) changes[i] = int(after[i]) - int(before[i]);
  }
  return changes;
}

// Checks a raise of the brush around its highest change: k strokes of the
// strength at the centre, k x trunc(strength x w) within the radius, nothing
// at or past it.
void ExpectRaiseStroke(const std::map<size_t, int>& changes) {
  ASSERT_FALSE(changes.empty());
  size_t centre = changes.begin()->first;
  for (const auto& [index, change] : changes) {
    if (change > changes.at(centre)) centre = index;
  }
  const int strokes = changes.at(centre) / kStrokeStrength;
  ASSERT_GE(strokes, 1);
  EXPECT_EQ(changes.at(centre), strokes * kStrokeStrength);
  const int cx = int(centre % kSide), cy = int(centre / kSide);
  for (const auto& [index, change] : changes) {
    const int dx = int(index % kSide) - cx, dy = int(index / kSide) - cy;
    const double d = std::sqrt(double(dx * dx + dy * dy));
    ASSERT_LT(d, double(kStrokeRadius)) << dx << ", " << dy;
    const double t = (kStrokeRadius - d) / kStrokeRadius;
    const double w = 3.0 * t * t - 2.0 * t * t * t;
    EXPECT_NEAR(change, strokes * std::trunc(w * kStrokeStrength), strokes) << dx << ", " << dy;
  }
  // Every sample the weight reaches rose.
  size_t reached = 0;
  for (int dy = -kStrokeRadius + 1; dy < kStrokeRadius; ++dy) {
    for (int dx = -kStrokeRadius + 1; dx < kStrokeRadius; ++dx) {
      const double d = std::sqrt(double(dx * dx + dy * dy));
      const double t = (kStrokeRadius - d) / kStrokeRadius;
      if (d < kStrokeRadius && (3.0 * t * t - 2.0 * t * t * t) * kStrokeStrength >= 1.0) ++reached;
    }
  }
  EXPECT_EQ(changes.size(), reached);
}

}  // namespace

TEST(HeightmapEditorProgram, AStrokeIsExportedSavedIntoTheLandUndoneAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // The programmer output is written (the editor's goodbye goes there).
  std::ofstream(root / "VardelEditor.ini", std::ios::app) << "[MESSAGES]\r\nbSkipProgramFlows=0\r\n";
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::filesystem::path rows = root / "picker.txt";

  // The World menu's item offers the worldspaces too; cancelled, no editor opens. Then the
  // original heights from the toolbar's editor, and one stroke exported, saved into the land and the plugin.
  const std::string cancelled = "command|" + kMainWindowCaption + "|284\n" + "wait|" + kPicker + "\n" + "click|" +
                                kPicker + "|2\n" + "gone|" + kPicker + "\n";
  const std::string original = "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + cancelled +
                               OpenEditorScript(rows) +
                               "command|" + kEditor + "|3213\n" + "command|" + kMainWindowCaption + "|40389\n" +
                               "gone|" + kEditor + "\n" + "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, original), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(rows), "DefaultWorld\nSampleWRLD\n");
  // The one editor that opened said goodbye when it closed.
  const std::string output = ReadWholeFile(root / "EditorProgrammerOutput.txt");
  const size_t exiting = output.find("Exiting HeightmapEditor");
  EXPECT_NE(exiting, std::string::npos) << output;
  EXPECT_EQ(output.find("Exiting HeightmapEditor", exiting + 1), std::string::npos) << output;
  const std::vector<uint16_t> before = ReadQuadrant(root / "Q2.raw");
  ASSERT_EQ(before.size(), size_t(kSide) * kSide);

  // The canvas drawn before and after the stroke, at the stroke, well away
  // from it, and where the mouse went afterwards (the brush's centre point).
  const std::vector<std::pair<int, int>> probes = {{kStrokeX, kStrokeY}, {kStrokeX + 60, kStrokeY + 60}, {300, 200}};
  const std::string edit = "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) +
                           PixelProbesStep(kEditor, probes, root / "before") + StrokeScript() + "mouse|" + kEditor +
                           "|512|300|200\n" + "sleep|300\n" + PixelProbesStep(kEditor, probes, root / "after") + "command|" + kEditor + "|3213\n" +
                           "command|" + kEditor + "|40146\n" + CloseAndSaveScript();
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The land saved without a correction: its edges toward cells without land kept their heights.
  EXPECT_EQ(ReadWholeFile(boxes), "");
  const std::vector<PixelProbe> drawnBefore = ReadPixelProbes(root / "before", probes);
  const std::vector<PixelProbe> drawnAfter = ReadPixelProbes(root / "after", probes);
  ASSERT_EQ(drawnBefore.size(), 3u);
  ASSERT_EQ(drawnAfter.size(), 3u);
  auto colour = [](const PixelProbe& probe) { return probe.red << 16 | probe.green << 8 | probe.blue; };
  // The raised ground is drawn in a higher colour of the ramp; the rest stays.
  EXPECT_NE(colour(drawnAfter[0]), colour(drawnBefore[0]));
  EXPECT_GT(drawnAfter[0].green, drawnBefore[0].green);
  EXPECT_EQ(colour(drawnAfter[1]), colour(drawnBefore[1]));
  EXPECT_EQ(colour(drawnAfter[2]), 0xE5FF00);
  const std::vector<uint16_t> stroked = ReadQuadrant(root / "Q2.raw");
  ExpectRaiseStroke(Differences(before, stroked));
  // The other quadrants stay as they were (no land there).
  EXPECT_TRUE(std::filesystem::exists(root / "Q1.raw"));
  EXPECT_TRUE(std::filesystem::exists(root / "Q3.raw"));
  EXPECT_TRUE(std::filesystem::exists(root / "Q4.raw"));
  // All twelve slots reach the preferences file, the S tool's with its new size and strength.
  const std::string preferences = ReadWholeFile(root / "VardelEditorPrefs.ini");
  for (int slot = 0; slot < 12; ++slot) {
    const uint32_t packed = slot == 6 ? 50u | uint32_t(kStrokeRadius) << 10 | uint32_t(kStrokeStrength) << 20
                                      : 0x3219032u;
    EXPECT_NE(preferences.find("uBrushSetting" + std::to_string(slot) + "=" + std::to_string(packed)),
              std::string::npos)
        << slot << "\n"
        << preferences;
  }

  // The saved land read back: the stroke's heights to the land's precision
  // (steps of 8 units, 4 samples), the rest as it was. Then two more strokes,
  // undone before the next save by Ctrl+Z and by Edit > Undo.
  const std::string again = "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) +
                            "command|" + kEditor + "|3213\n" + StrokeScript() + "key|" + kEditor + "|0|90|ctrl\n" +
                            StrokeScript() + "command|" + kEditor + "|40143\n" +
                            "command|" + kEditor + "|40146\n" + CloseAndSaveScript();
  ASSERT_EQ(RunEditorWithScript(root, again), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<uint16_t> readBack = ReadQuadrant(root / "Q2.raw");
  ASSERT_EQ(readBack.size(), stroked.size());
  size_t raised = 0;
  for (size_t i = 0; i < readBack.size(); ++i) {
    if (stroked[i] == before[i]) {
      ASSERT_EQ(readBack[i], before[i]) << i;
      continue;
    }
    ASSERT_LE(readBack[i], stroked[i]) << i;
    ASSERT_GT(readBack[i] + 4, stroked[i]) << i;
    if (readBack[i] > before[i]) ++raised;
  }
  EXPECT_EQ(raised, Differences(before, stroked).size());

  // The undone stroke never reached the land.
  const std::string check =
      "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) + ExportAndCloseScript();
  ASSERT_EQ(RunEditorWithScript(root, check), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_TRUE(ReadQuadrant(root / "Q2.raw") == readBack);
  EXPECT_EQ(ReadWholeFile(boxes), "");
}

// A rectangle selected with tool 1 around the stroke point (the middle of
// the window, where its four quadrants meet), 120 pixels of the canvas across.
std::string SelectAroundTheMiddleScript() {
  const std::string from = std::to_string(kStrokeX - 60) + "|" + std::to_string(kStrokeY - 60);
  const std::string to = std::to_string(kStrokeX + 60) + "|" + std::to_string(kStrokeY + 60);
  return "command|" + kEditor + "|40384\n" + "mouse|" + kEditor + "|512|" + from + "\n" + "mouse|" + kEditor +
         "|513|" + from + "|1\n" + "mouse|" + kEditor + "|512|" + to + "|1\n" + "mouse|" + kEditor + "|514|" + to +
         "\n";
}

// From the running editor: button 1035 erodes a selection around a raise
// stroke with the panel's iterations (the export differs after it), toolbar 40382 opens the lit 3D
// preview (its surface drawn in the middle of its box, the clear around it),
// and so does Space, and View > Colour mask opens dialog 3201, whose OK saves the scheme.
TEST(HeightmapEditorProgram, ErodeFromThePanelThePreviewFromTheToolbarAndTheColourMaskFromTheMenu) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::filesystem::path rows = root / "picker.txt";
  // A raise stroke saved into the land, so that each start has the same bump to wear; then its heights exported.
  const std::string stroke = "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) +
                             StrokeScript() + "command|" + kEditor + "|40146\n" + CloseAndSaveScript();
  ASSERT_EQ(RunEditorWithScript(root, stroke), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string exported =
      "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) + ExportAndCloseScript();
  ASSERT_EQ(RunEditorWithScript(root, exported), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<uint16_t> before = ReadQuadrant(root / "Q2.raw");
  ASSERT_EQ(before.size(), size_t(kSide) * kSide);

  const std::string kPreview = "Heightmap Preview";
  const std::string kColourMask = "Colour Mask";
  // The surface's middle and a corner of its box, in the preview's client area.
  const std::vector<std::pair<int, int>> probes = {{360, 362}, {12, 12}};
  const std::string script =
      "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) + "command|" + kEditor +
      "|40382\n" + "wait|" + kPreview + "\n" + "sleep|300\n" + PixelProbesStep(kPreview, probes, root / "preview") +
      // Closed again: it lay over the canvas, where the editor leaves the mouse to it.
      "close|" + kPreview + "\n" + "gone|" + kPreview + "\n" +
      // Space opens it as well.
      "key|" + kEditor + "|0|32\n" + "wait|" + kPreview + "\n" + "close|" + kPreview + "\n" + "gone|" + kPreview +
      "\n" + SelectAroundTheMiddleScript() + "settext|" + kEditor + "|1006|2\n" + "command|" + kEditor + "|1035\n" +
      "sleep|300\n" + "gone|Applying erosion...|300\n" + "command|" + kEditor + "|3213\n" +
      // The colour mask: mask 1 typed, OK.
      "command|" + kEditor + "|40383\n" + "wait|" + kColourMask + "\n" + "settext|" + kColourMask + "|1000|3000\n" +
      "click|" + kColourMask + "|1\n" + "gone|" + kColourMask + "\n" + "command|" + kMainWindowCaption + "|40389\n" +
      "gone|" + kEditor + "\n" + "close|" + kMainWindowCaption + "\n";
  // The erosion takes minutes under the sanitizers: the editor gets the time.
  ASSERT_EQ(WaitForEditor(StartEditorWithScript(root, script), 600), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // Two iterations wore the stroke's bump inside the selection; the conversion back takes one step off every other
  // sample above 0.
  const std::vector<uint16_t> eroded = ReadQuadrant(root / "Q2.raw");
  ASSERT_EQ(eroded.size(), before.size());
  size_t worn = 0, converted = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    const int change = int(eroded[i]) - int(before[i]);
    if (change == (before[i] > 0 ? -1 : 0)) {
      ++converted;
    } else {
      ++worn;
    }
  }
  EXPECT_GT(worn, 20u);    // the bump's slopes (radius 5)
  EXPECT_LT(worn, 2000u);  // and no more than the selection around it
  EXPECT_GT(converted, before.size() - 2000u);
  const std::vector<PixelProbe> drawn = ReadPixelProbes(root / "preview", probes);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_GT(drawn[0].red + drawn[0].green + drawn[0].blue, 0);
  EXPECT_EQ(drawn[1].red + drawn[1].green + drawn[1].blue, 0);
  // OK saved the scheme with mask 1's new threshold.
  const std::string preferences = ReadWholeFile(root / "VardelEditorPrefs.ini");
  EXPECT_NE(preferences.find("iColorSchemeHeight0=3000"), std::string::npos) << preferences;
  EXPECT_EQ(ReadWholeFile(boxes), "");
}

// The preview reached from the running editor: the toolbar's Preview button is
// checked while it is open; moved off the canvas, it leaves the canvas to a
// big raise stroke, which it shows only after its Refresh button; Z puts its
// magenta marker under the mouse with the brush's radius; closed, the button
// is unchecked again.
TEST(HeightmapEditorProgram, ThePreviewRefreshesFromItsButtonZPlacesItsMarkerAndTheToolbarFollowsIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::filesystem::path rows = root / "picker.txt";
  const std::string kPreview = "Heightmap Preview";
  // The surface's middle (the window's middle, where the stroke goes) and points around it.
  const std::vector<std::pair<int, int>> middle = {{360, 362}, {350, 352}, {370, 372}, {360, 340}};
  // Two rows across the middle, 20 pixels above and below it, where the marker's diamond (radius 1.9 units,
  // some 55 pixels) crosses them.
  std::vector<std::pair<int, int>> across = GridPoints(200, 342, 520, 342, 1);
  for (const auto& point : GridPoints(200, 382, 520, 382, 1)) across.push_back(point);
  const std::string at = std::to_string(kStrokeX) + "|" + std::to_string(kStrokeY);
  const std::string script =
      "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) + "command|" + kEditor +
      "|40382\n" + "wait|" + kPreview + "\n" + "sleep|400\n" + "toolchecked|" + kEditor + "|40382|" +
      (root / "open.txt").string() + "\n" + "move|" + kPreview + "|2000|0\n" + "sleep|200\n" +
      PixelProbesStep(kPreview, middle, root / "before") +
      // The S tool at its largest and strongest, one press, move and release at the window's middle.
      "settext|" + kEditor + "|1000|300\n" + "settext|" + kEditor + "|1001|4000\n" + "mouse|" + kEditor + "|512|" +
      at + "\n" + "mouse|" + kEditor + "|513|" + at + "|1\n" + "mouse|" + kEditor + "|512|" + at + "|1\n" +
      "mouse|" + kEditor + "|514|" + at + "\n" + "sleep|300\n" + PixelProbesStep(kPreview, middle, root / "stale") +
      "click|" + kPreview + "|1016\n" + "sleep|300\n" + PixelProbesStep(kPreview, middle, root / "refreshed") +
      // The release zeroed the mouse's position: it moves back to the middle, then Z.
      PixelProbesStep(kPreview, across, root / "unmarked") + "mouse|" + kEditor + "|512|" + at + "\n" + "key|" +
      kEditor + "|0|90\n" + "sleep|300\n" +
      PixelProbesStep(kPreview, across, root / "marked") + "close|" + kPreview + "\n" + "gone|" + kPreview + "\n" +
      "sleep|400\n" + "toolchecked|" + kEditor + "|40382|" + (root / "closed.txt").string() + "\n" + "command|" +
      kMainWindowCaption + "|40389\n" + "gone|" + kEditor + "\n" + "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "open.txt"), "1");
  EXPECT_EQ(ReadWholeFile(root / "closed.txt"), "0");
  auto colour = [](const PixelProbe& probe) { return probe.red << 16 | probe.green << 8 | probe.blue; };
  const std::vector<PixelProbe> before = ReadPixelProbes(root / "before", middle);
  const std::vector<PixelProbe> stale = ReadPixelProbes(root / "stale", middle);
  const std::vector<PixelProbe> refreshed = ReadPixelProbes(root / "refreshed", middle);
  ASSERT_EQ(before.size(), middle.size());
  ASSERT_EQ(stale.size(), middle.size());
  ASSERT_EQ(refreshed.size(), middle.size());
  for (size_t i = 0; i < middle.size(); ++i) {
    SCOPED_TRACE(i);
    // The stroke alone leaves the preview as it was; the refresh shows the raised ground.
    EXPECT_EQ(colour(stale[i]), colour(before[i]));
    EXPECT_NE(colour(refreshed[i]), colour(before[i]));
  }
  auto magenta = [&](const char* name) {
    int count = 0;
    for (const PixelProbe& probe : ReadPixelProbes(root / name, across)) count += colour(probe) == 0xFF00FF ? 1 : 0;
    return count;
  };
  EXPECT_EQ(magenta("unmarked"), 0);
  EXPECT_GE(magenta("marked"), 2);
  EXPECT_EQ(ReadWholeFile(boxes), "");
}

// A preview grid set larger in the INI than the platform draws at once
// warns and goes on; one too large for a vertex buffer leaves the preview
// without its device: it goes again, the toolbar stays unchecked and the
// editor works on. A grid of 2900 (16.8 million triangles) would warn and
// run, but its buffer takes some 470 MB.
TEST(HeightmapEditorProgram, APreviewGridTooLargeWarnsAndWithoutItsDeviceThePreviewGoesAgain) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditor.ini", std::ios::app) << "[HeightMapEditor]\r\nuPreviewSize=10000\r\n";
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::filesystem::path rows = root / "picker.txt";
  const std::string script =
      "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) + "command|" + kEditor +
      "|40382\n" + "sleep|600\n" + "toolchecked|" + kEditor + "|40382|" + (root / "checked.txt").string() + "\n" +
      "key|" + kEditor + "|0|32\n" + "sleep|300\n" + "command|" + kEditor + "|3213\n" + "command|" +
      kMainWindowCaption + "|40389\n" + "gone|" + kEditor + "\n" + "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string box =
      "MaxPrimitiveCount Unsupported|Unexpected results could occur (such as crashing.)\\n\\n Reduce the size of "
      "uPreviewSize in the Mondrel.ini file to get rid of this message.\n";
  EXPECT_EQ(ReadWholeFile(boxes), box + box);  // the toolbar's and Space's
  EXPECT_EQ(ReadWholeFile(root / "checked.txt"), "0");
  EXPECT_EQ(ReadQuadrant(root / "Q2.raw").size(), size_t(kSide) * kSide);
}

// File > Delete all cells asks first: No keeps every cell, Yes deletes the
// window's cells, and the data handler's save writes them deleted.
TEST(HeightmapEditorProgram, DeleteAllCellsAsksFirstAndTheSaveWritesTheWindowsCellsDeleted) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::filesystem::path rows = root / "picker.txt";
  const std::filesystem::path plugin = root / "Data" / "VardelSample.qdp";
  auto deletedCells = [&]() {
    int count = 0;
    for (const auto& [id, record] : RecordsByID(ReadWholeFile(plugin))) {
      uint32_t flags = 0;
      std::memcpy(&flags, record.data() + 8, 4);
      if (record.compare(0, 4, "CELL") == 0 && (flags & 0x20) != 0) ++count;
    }
    return count;
  };
  const std::string question =
      "Delete all cells?|Delete every cell of the four tiles around the window's centre, with their land, navmeshes "
      "and references?\n";

  const std::string kept = "boxlog|" + boxes.string() + "\n" + "boxes|no\n" + LoadPluginScript() +
                           OpenEditorScript(rows) + "command|" + kEditor + "|40450\n" + CloseAndSaveScript();
  ASSERT_EQ(RunEditorWithScript(root, kept), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(boxes), question);
  EXPECT_EQ(deletedCells(), 0);

  const std::string deleted = "boxlog|" + boxes.string() + "\n" + "boxes|yes\n" + LoadPluginScript() +
                              OpenEditorScript(rows) + "command|" + kEditor + "|40450\n" + CloseAndSaveScript();
  ASSERT_EQ(RunEditorWithScript(root, deleted), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(boxes), question);
  // The sample worldspace's two exterior cells.
  EXPECT_EQ(deletedCells(), 2);
}

// File > Import takes a raw tile from Data\HeightField into the land after
// its question (the file renamed once applied), the save keeps it, and Edit >
// Copy of a selection pasted with a click elsewhere repeats its heights there.
TEST(HeightmapEditorProgram, ImportFromTheFileMenuAndCopyPasteWithTheMouse) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::filesystem::path rows = root / "picker.txt";
  auto exportScript = [&]() {
    return "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) + ExportAndCloseScript();
  };
  // Tile (0, 0) as exported, with sample cell (0, 0) raised to a plain value.
  ASSERT_EQ(RunEditorWithScript(root, exportScript()), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  std::vector<uint16_t> tile = ReadQuadrant(root / "Q2.raw");
  ASSERT_EQ(tile.size(), size_t(kSide) * kSide);
  // 80 units above the cell's middle: a step the land can store between neighbouring points.
  const uint16_t kRaised = uint16_t(tile[size_t(kSide - 16) * kSide + 16] + 40);
  for (int row = kSide - 32; row < kSide; ++row) {
    for (int column = 0; column < 32; ++column) tile[size_t(row) * kSide + size_t(column)] = kRaised;
  }
  const std::filesystem::path tiles = root / "Data" / "HeightField";
  std::filesystem::create_directories(tiles);
  std::ofstream(tiles / "0_0.raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(tile.data()), std::streamsize(tile.size() * 2));

  const std::string import = "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) +
                             "command|" + kEditor + "|3212\n" + CloseAndSaveScript();
  ASSERT_EQ(RunEditorWithScript(root, import), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(boxes),
            "Import?|Import raw images from Data\\HeightField directory?\\n\\n(images must be 1024x1024 and in 16-bit "
            "RAW format)\n");
  EXPECT_FALSE(std::filesystem::exists(tiles / "0_0.raw"));
  EXPECT_TRUE(std::filesystem::exists(tiles / "0_0.raw.imported"));

  // The next start reads the imported heights from the land; a selection
  // around the middle copied and pasted with a click up and to the left.
  auto raisedCount = [&]() {
    size_t count = 0;
    for (const char* name : {"Q1.raw", "Q2.raw", "Q3.raw", "Q4.raw"}) {
      for (uint16_t sample : ReadQuadrant(root / name)) count += sample == kRaised ? 1 : 0;
    }
    return count;
  };
  ASSERT_EQ(RunEditorWithScript(root, exportScript()), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<uint16_t> imported = ReadQuadrant(root / "Q2.raw");
  ASSERT_EQ(imported.size(), tile.size());
  for (size_t i = 0; i < tile.size(); ++i) ASSERT_EQ(imported[i], tile[i]) << "row " << i / kSide << " column " << i % kSide;
  const size_t before = raisedCount();
  const std::string pasted = "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) +
                             SelectAroundTheMiddleScript() + "command|" + kEditor + "|3204\n" + "mouse|" + kEditor +
                             "|512|300|200\n" + "mouse|" + kEditor + "|513|300|200|1\n" + "mouse|" + kEditor +
                             "|512|300|200|1\n" + "mouse|" + kEditor + "|514|300|200\n" + ExportAndCloseScript();
  ASSERT_EQ(RunEditorWithScript(root, pasted), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_GT(raisedCount(), before);
  EXPECT_EQ(ReadWholeFile(boxes), "");
}

// The overview opens with the editor: View > Overview hides and shows it,
// Regenerate overview asks and saves its picture, and a click on a tile far
// from the sample's land asks to save and moves the editor's window there.
TEST(HeightmapEditorProgram, TheOverviewHidesShowsRegeneratesAndAClickMovesTheWindow) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::filesystem::path rows = root / "picker.txt";
  const std::string kOverview = "概况";
  // A point in tile column 14 and tile row 1 of the overview's client area (16 x 16 tiles).
  const std::string far = "210|16";
  // The drawn picture after the move: the clicked point lies in the editor's new window of 2 x 2 tiles (its
  // green raised), the middle of the client area outside it.
  const std::vector<std::pair<int, int>> probes = {{210, 16}, {121, 109}};
  // Every box is answered Yes: the regeneration goes ahead, and the click saves the window before it moves. The
  // mouse rests on the canvas over the sample's cells first; after the move the read-out names the cell under it
  // in tile row 1, tile y 6 (cells 192 and up).
  const std::string script =
      "boxlog|" + boxes.string() + "\n" + "boxes|yes\n" + LoadPluginScript() + OpenEditorScript(rows) + "wait|" +
      kOverview + "\n" + "command|" + kEditor + "|40381\n" + "gone|" + kOverview + "\n" + "command|" + kEditor +
      "|40381\n" + "wait|" + kOverview + "\n" + "command|" + kEditor + "|40447\n" + "mouse|" + kEditor + "|512|" +
      std::to_string(kStrokeX) + "|" + std::to_string(kStrokeY) + "\n" + "mouse|" + kOverview + "|513|" + far +
      "|1\n" + "untilfind|" + kEditor + "|0|, 192)\n" + PixelProbesStep(kOverview, probes, root / "overview") +
      "command|" + kEditor + "|3213\n" + "command|" +
      kMainWindowCaption + "|40389\n" + "gone|" + kEditor + "\n" + "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string shown = ReadWholeFile(boxes);
  EXPECT_EQ(shown.find("Regenerate Overview?|Are you sure you wish to regenerate the overview of this "
                       "worldspace?\\n(This could take a long time)\nSave?|Save Current Texture?\n"),
            0u)
      << shown;
  // Cells the worldspace lacks take the scheme's colour of height 0 + 4096 (blue 128), raised in green inside the window.
  const std::vector<PixelProbe> drawn = ReadPixelProbes(root / "overview", probes);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_GT(drawn[0].green, 80) << drawn[0].red << " " << drawn[0].green << " " << drawn[0].blue;
  EXPECT_GT(drawn[0].blue, 100);
  EXPECT_LT(drawn[1].green, 30) << drawn[1].red << " " << drawn[1].green << " " << drawn[1].blue;
  EXPECT_GT(drawn[1].blue, 100);
  const std::string picture = ReadWholeFile(root / "Data" / "HeightField" / "SampleWRLDOverview.jpg");
  ASSERT_GT(picture.size(), 3u);
  EXPECT_EQ(picture.substr(0, 2), "\xFF\xD8");
  // The window's four tiles are far from the sample's two cells: no land anywhere in them.
  for (const char* name : {"Q1.raw", "Q2.raw", "Q3.raw", "Q4.raw"}) {
    const std::vector<uint16_t> samples = ReadQuadrant(root / name);
    ASSERT_EQ(samples.size(), size_t(kSide) * kSide) << name;
    size_t land = 0;
    for (uint16_t sample : samples) land += sample != 4096 - 1024 ? 1 : 0;
    EXPECT_EQ(land, 0u) << name;
  }
}

namespace {

// A wheel message's wParam: the delta in the high word, the keys held in the low one.
std::string WheelParameter(int delta, int keys) {
  return std::to_string((uint32_t(uint16_t(int16_t(delta))) << 16) | uint32_t(keys));
}

// The number inside a read-out part ("x: ( 1234 )").
int ReadoutNumber(const std::string& part) {
  const size_t open = part.find("( ");
  return open == std::string::npos ? 0 : std::atoi(part.c_str() + open + 2);
}

}  // namespace

// From the running editor: the main toolbar's button stays pressed while the
// editor is open; the read-out's x, y and z parts; the wheel with Shift and
// Ctrl resizing the brush (clamped) and without them zooming about the
// middle; the size spinner stepping it; the size trackbar dragged to both ends, the edit following while
// the thumb moves; and a held key picking its tool through the key timer.
TEST(HeightmapEditorProgram, TheReadoutTheWheelTheTrackbarAndAHeldKeyFromTheRunningEditor) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path rows = root / "picker.txt";
  const std::filesystem::path at = root / "read";
  std::filesystem::create_directories(at);
  auto read = [&](const std::string& name) { return ReadWholeFile(at / name); };
  auto text = [&](const std::string& control, const std::string& name, const std::string& part = "") {
    return "text|" + kEditor + "|" + control + "|" + (at / name).string() + (part.empty() ? "" : "|" + part) + "\n";
  };
  auto readout = [&](const std::string& name) {
    return text("40139", name + "x", "2") + text("40139", name + "y", "3") + text("40139", name + "z", "4");
  };
  auto wheel = [&](int delta, int keys) {
    return "mouse|" + kEditor + "|522|300|200|" + WheelParameter(delta, keys) + "\n" + "sleep|100\n";
  };
  auto mainButton = [&](const std::string& name) {
    return "checked|" + kMainWindowCaption + "|1|" + (at / name).string() + "|40389\n";
  };
  // The size trackbar dragged from its middle to a point, read while the thumb moves and after the release.
  auto drag = [&](int x, const std::string& name) {
    return "mousein|" + kEditor + "|1014|513|40|8|1\n" + "mousein|" + kEditor + "|1014|512|" + std::to_string(x) +
           "|8|1\n" + "sleep|100\n" + text("1000", name + "moving") + "mousein|" + kEditor + "|1014|514|" +
           std::to_string(x) + "|8\n" + "sleep|100\n" + text("1000", name);
  };
  const std::string point = std::to_string(kStrokeX) + "|" + std::to_string(kStrokeY);
  const std::string script =
      LoadPluginScript() + mainButton("before") + OpenEditorScript(rows) + "sleep|300\n" + mainButton("open") +
      readout("opening") + "mouse|" + kEditor + "|512|" + point + "\n" + "sleep|100\n" + readout("land") +
      "command|" + kEditor + "|3213\n" +
      // The wheel: Shift at 300 up, Ctrl at 5 down, Shift at 1 up, Ctrl at 2 up.
      "settext|" + kEditor + "|1000|300\n" + wheel(120, 4) + text("1000", "shiftAt300") + "settext|" + kEditor +
      "|1000|5\n" + wheel(-120, 8) + text("1000", "ctrlAt5") + wheel(120, 4) + text("1000", "shiftAt1") +
      wheel(120, 8) + text("1000", "ctrlAt2") +
      // The size spinner's upper half pressed and released.
      "mousein|" + kEditor + "|2040|513|2|1|1\n" + "mousein|" + kEditor + "|2040|514|2|1\n" + "sleep|100\n" +
      text("1000", "spun") +
      // The zoom: the read-out at a point left of and above the middle, before and after one step in.
      "mouse|" + kEditor + "|512|300|200\n" + "sleep|100\n" + readout("unzoomed") + wheel(120, 0) + "mouse|" +
      kEditor + "|512|301|200\n" + "mouse|" + kEditor + "|512|300|200\n" + "sleep|100\n" + readout("zoomed") +
      drag(-50, "left") + drag(5000, "right") +
      // The S tool's slot at size 300 now; A held down over a tick of the key timer picks tool 9.
      "hold|65|1\n" + "sleep|600\n" + "hold|65|0\n" + text("1000", "held") + "checked|" + kEditor + "|1|" +
      (at / "toolA").string() + "|40386\n" + "checked|" + kEditor + "|1|" + (at / "toolS").string() + "|40374\n" +
      "command|" + kMainWindowCaption + "|40389\n" + "gone|" + kEditor + "\n" + mainButton("closed") + "close|" +
      kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  EXPECT_EQ(read("before"), "0");
  EXPECT_EQ(read("open"), "1");
  EXPECT_EQ(read("closed"), "0");
  // Nothing under the cursor before the mouse came.
  EXPECT_EQ(read("openingx"), "x: ( not loaded )");
  EXPECT_EQ(read("openingy"), "y: ( not loaded )");
  EXPECT_EQ(read("openingz"), "z: ( not loaded )");
  // Over the land: the world position of the sample and its height (sample - 4096) x 2, as exported.
  ASSERT_EQ(read("landx").rfind("x: ( ", 0), 0u) << read("landx");
  ASSERT_EQ(read("landy").rfind("y: ( ", 0), 0u) << read("landy");
  ASSERT_EQ(read("landz").rfind("z: ( ", 0), 0u) << read("landz");
  const int worldX = ReadoutNumber(read("landx")), worldY = ReadoutNumber(read("landy"));
  // The window's top-right quadrant; world x = 128 x (column - 1024), y = 128 x (1024 - row).
  const std::vector<uint16_t> quadrant = ReadQuadrant(root / "Q2.raw");
  ASSERT_EQ(quadrant.size(), size_t(kSide) * kSide);
  const int column = worldX / 128;
  ASSERT_GE(worldX, 0);
  ASSERT_GT(worldY, 0);
  // The row lies within a 128th of a sample of 1024 - y / 128.
  const int z = ReadoutNumber(read("landz"));
  bool matched = false;
  for (int row : {kSide - (worldY + 127) / 128, kSide - 1 - worldY / 128, kSide - worldY / 128}) {
    if (row >= 0 && row < kSide && (int(quadrant[size_t(row) * kSide + size_t(column)]) - 4096) * 2 == z) matched = true;
  }
  EXPECT_TRUE(matched) << worldX << ", " << worldY << ": " << z;

  EXPECT_EQ(read("shiftAt300"), "300");
  EXPECT_EQ(read("ctrlAt5"), "1");
  EXPECT_EQ(read("shiftAt1"), "2");
  EXPECT_EQ(read("ctrlAt2"), "12");
  EXPECT_EQ(read("spun"), "13");
  // One step in (zoom 1 + 120 / 2048) about the middle brings the point's world position in by the zoom.
  const double zoom = 1.0 + 120.0 / 2048.0;
  const int unzoomedX = ReadoutNumber(read("unzoomedx")), unzoomedY = ReadoutNumber(read("unzoomedy"));
  EXPECT_LT(unzoomedX, -10000);
  EXPECT_GT(unzoomedY, 10000);
  EXPECT_NEAR(ReadoutNumber(read("zoomedx")), unzoomedX / zoom, 1.0);
  EXPECT_NEAR(ReadoutNumber(read("zoomedy")), unzoomedY / zoom, 1.0);
  // The trackbar's ends: the edit follows the thumb while it moves and after the release.
  EXPECT_EQ(read("leftmoving"), "1");
  EXPECT_EQ(read("left"), "1");
  EXPECT_EQ(read("rightmoving"), "300");
  EXPECT_EQ(read("right"), "300");
  // The held A: tool 9's own slot (the default size) and its button.
  EXPECT_EQ(read("held"), "100");
  EXPECT_EQ(read("toolA"), "1");
  EXPECT_EQ(read("toolS"), "0");
  // The S tool's slot kept the dragged size.
  const std::string preferences = ReadWholeFile(root / "VardelEditorPrefs.ini");
  EXPECT_NE(preferences.find("uBrushSetting6=" + std::to_string(50u | 300u << 10 | 50u << 20)), std::string::npos)
      << preferences;
}

namespace {

std::string At(int x, int y) { return std::to_string(x) + "|" + std::to_string(y); }

// A press of the left button at from, moves through the points, a rest there and the release.
std::string LeftDrag(const std::vector<std::pair<int, int>>& points, int restMilliseconds = 0) {
  std::string steps = "mouse|" + kEditor + "|513|" + At(points.front().first, points.front().second) + "|1\n";
  for (const auto& [x, y] : points) steps += "mouse|" + kEditor + "|512|" + At(x, y) + "|1\n";
  if (restMilliseconds > 0) steps += "sleep|" + std::to_string(restMilliseconds) + "\n";
  return steps + "mouse|" + kEditor + "|514|" + At(points.back().first, points.back().second) + "\n";
}

// Ctrl and a letter held down over a few ticks of the stroke timer, then let go.
std::string HoldCtrlWith(char letter) {
  const std::string key = std::to_string(int(letter));
  return "hold|17|1\n" + std::string("hold|") + key + "|1\n" + "sleep|300\n" + "hold|" + key + "|0\n" + "hold|17|0\n";
}

}  // namespace

// From the running editor: the pick tool's height paints swatch 2152 in its
// colour; Ctrl+C and Ctrl+V held (seen by the 50 ms timer) copy a raised
// bump and paste it where the mouse rests; and tool 9 levels the bump to
// the height under its stroke's first point, not to the height under the
// point it has reached.
TEST(HeightmapEditorProgram, ThePickedSwatchCtrlCAndVThroughTheTimerAndToolNineKeepsItsFirstHeight) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path rows = root / "picker.txt";
  const std::string exportOnly = LoadPluginScript() + OpenEditorScript(rows) + ExportAndCloseScript();
  ASSERT_EQ(RunEditorWithScript(root, exportOnly), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  std::map<std::string, std::vector<uint16_t>> before;
  for (const char* name : {"Q1.raw", "Q2.raw", "Q3.raw", "Q4.raw"}) before[name] = ReadQuadrant(root / name);
  ASSERT_EQ(before["Q2.raw"].size(), size_t(kSide) * kSide);

  constexpr int kBump = 4000;
  // A point of cell (0, 0) left of the stroke point, and a resting point far from the land.
  const int firstX = kStrokeX - 6, firstY = kStrokeY;
  const int restX = 450, restY = 200;
  const std::filesystem::path pickedHeight = root / "picked.txt";
  const std::filesystem::path swatch = root / "swatch.txt";
  const std::string script =
      LoadPluginScript() + OpenEditorScript(rows) +
      // The bump: the S tool, size 5, full strength, one click.
      "settext|" + kEditor + "|1000|5\n" + "settext|" + kEditor + "|1001|" + std::to_string(kBump) + "\n" +
      LeftDrag({{kStrokeX, kStrokeY}}) +
      // The pick at the first point, its height read from the read-out there.
      "command|" + kEditor + "|40380\n" + "mouse|" + kEditor + "|512|" + At(firstX, firstY) + "\n" + "sleep|100\n" +
      "text|" + kEditor + "|40139|" + pickedHeight.string() + "|4\n" + LeftDrag({{firstX, firstY}}) + "sleep|100\n" +
      "colours|" + kEditor + "|2152|" + swatch.string() + "\n" +
      // A rectangle around the bump, copied by Ctrl+C and pasted by Ctrl+V with the mouse resting far away.
      "command|" + kEditor + "|40384\n" + LeftDrag({{kStrokeX - 30, kStrokeY - 30}, {kStrokeX + 30, kStrokeY + 30}}) +
      HoldCtrlWith('C') + "mouse|" + kEditor + "|512|" + At(restX, restY) + "\n" + HoldCtrlWith('V') +
      // A right-button stroke ends the paste, the next clears the selection.
      "mouse|" + kEditor + "|516|" + At(restX, restY) + "|2\n" + "mouse|" + kEditor + "|512|" + At(restX, restY) +
      "|2\n" + "sleep|200\n" + "mouse|" + kEditor + "|517|" + At(restX, restY) + "\n" +
      // Tool 9 from the first point onto the bump, resting there over several timer ticks.
      "key|" + kEditor + "|0|65\n" + "untiltext|" + kEditor + "|1000|100\n" + "settext|" + kEditor + "|1000|8\n" +
      LeftDrag({{firstX, firstY}, {firstX + 3, firstY}, {kStrokeX, kStrokeY}}, 400) + ExportAndCloseScript();
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  // The swatch in the scheme's colour of the picked height.
  const std::string picked = ReadWholeFile(pickedHeight);
  ASSERT_EQ(picked.rfind("z: ( ", 0), 0u) << picked;
  const int height = ReadoutNumber(picked) / 2 + 4096;
  HeightColour colour;
  ASSERT_TRUE(HeightColorScheme::Get().ColourAt(height, colour));
  char expected[8];
  std::snprintf(expected, sizeof(expected), "%02X%02X%02X", int(colour.r * 255.0f), int(colour.g * 255.0f),
                int(colour.b * 255.0f));
  const std::string painted = ReadWholeFile(swatch);
  ASSERT_EQ(painted.size(), 13u) << painted;
  EXPECT_EQ(painted.substr(7), expected) << height;

  // The land's lowest sample before the edits.
  const std::vector<uint16_t>& land = before["Q2.raw"];
  int lowest = 65535;
  for (uint16_t sample : land) {
    if (sample != 4096 - 1024) lowest = std::min(lowest, int(sample));
  }
  ASSERT_LT(lowest, 65535);
  // The bump pasted away from the land: a sample there as high as the land's lowest plus the bump.
  int pasted = 0;
  for (const char* name : {"Q1.raw", "Q3.raw", "Q4.raw"}) {
    for (uint16_t sample : ReadQuadrant(root / name)) pasted = std::max(pasted, int(sample));
  }
  EXPECT_GE(pasted, lowest + kBump);
  // The bump levelled to the height of the stroke's first point (where the
  // pick read it): no changed sample lies above it by more than the few units
  // that each step's truncation toward it leaves.
  const std::vector<uint16_t> after = ReadQuadrant(root / "Q2.raw");
  ASSERT_EQ(after.size(), land.size());
  size_t changed = 0;
  for (size_t i = 0; i < land.size(); ++i) {
    if (after[i] == land[i]) continue;
    ++changed;
    EXPECT_LE(int(after[i]), height + 4) << "row " << i / kSide << " column " << i % kSide;
  }
  EXPECT_GT(changed, 0u);
}

// The canvas drawn by the running editor: the S tool's circle leaves the
// picture by the mouse alone, the selection tool's cross crosses it; the
// overlay's white quads at the trackbar's opacity (half at first, full and
// none after drags); a copied block's rectangle following the mouse; and the
// system cursor hidden over the canvas only, shown again when the editor closes.
TEST(HeightmapEditorProgram, TheCrossTheOverlayThePasteRectangleAndTheHiddenCursorAreDrawn) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path rows = root / "picker.txt";
  const std::filesystem::path at = root / "probe";
  std::filesystem::create_directories(at);
  // The mouse rests at (450, 200), far from the land; the picture there is one colour.
  constexpr int kX = 450, kY = 200;
  const std::vector<std::pair<int, int>> nearMouse = {{kX + 8, kY}, {kX, kY + 8}, {kX + 12, kY}};
  const std::vector<std::pair<int, int>> away = {{400, 300}, {500, 300}};
  // The paste rectangle around (450, 350): the rows across its left and right edges.
  constexpr int kPasteY = 350;
  std::vector<std::pair<int, int>> edges;
  for (int dx = 22; dx <= 38; ++dx) {
    edges.emplace_back(kX - dx, kPasteY + 10);
    edges.emplace_back(kX + dx, kPasteY + 10);
  }
  auto overlayDrag = [&](int x) {
    return "mousein|" + kEditor + "|2244|513|40|8|1\n" + "mousein|" + kEditor + "|2244|512|" + std::to_string(x) +
           "|8|1\n" + "mousein|" + kEditor + "|2244|514|" + std::to_string(x) + "|8\n" + "sleep|200\n";
  };
  auto shown = [&](const std::string& name) { return "cursorshown|" + (at / name).string() + "\n"; };
  std::vector<std::pair<int, int>> probes = nearMouse;
  probes.insert(probes.end(), away.begin(), away.end());
  const std::string script =
      LoadPluginScript() + OpenEditorScript(rows) + "mouse|" + kEditor + "|512|" + At(kX, kY) + "\n" +
      "sleep|200\n" + PixelProbesStep(kEditor, probes, at / "circle") + "command|" + kEditor + "|40384\n" +
      "sleep|200\n" + PixelProbesStep(kEditor, probes, at / "cross") + "command|" + kEditor + "|40449\n" +
      "sleep|200\n" + PixelProbesStep(kEditor, away, at / "half") + overlayDrag(5000) +
      PixelProbesStep(kEditor, away, at / "full") + overlayDrag(-50) + PixelProbesStep(kEditor, away, at / "none") +
      "command|" + kEditor + "|40449\n" +
      // A block copied from around the resting point, its rectangle following the mouse down the canvas.
      LeftDrag({{kX - 30, kY - 30}, {kX + 30, kY + 30}}) + "command|" + kEditor + "|3204\n" + "mouse|" + kEditor +
      "|512|" + At(kX, kPasteY) + "\n" + "sleep|200\n" + PixelProbesStep(kEditor, edges, at / "paste") +
      // The cursor: over the canvas, over the brush panel, over the canvas again, and the editor closed.
      "pointer|" + kEditor + "|512|" + At(kX, kY) + "\n" + "sleep|200\n" + shown("canvas") + "pointer|" + kEditor +
      "|512|20|20\n" + "sleep|200\n" + shown("panel") + "pointer|" + kEditor + "|512|" + At(kX, kY) + "\n" +
      "sleep|200\n" + shown("again") + "command|" + kMainWindowCaption + "|40389\n" + "gone|" + kEditor + "\n" +
      shown("closed") + "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  auto colour = [](const PixelProbe& probe) { return probe.red << 16 | probe.green << 8 | probe.blue; };
  // The outline in the scheme's brush colour (the circle's centre point alone is yellow-green).
  const HeightColour& brush = HeightColorScheme::Get().GetBrushColour();
  const int kBrushColour = int(brush.r * 255.0f) << 16 | int(brush.g * 255.0f) << 8 | int(brush.b * 255.0f);
  const std::vector<PixelProbe> circle = ReadPixelProbes(at / "circle", probes);
  const std::vector<PixelProbe> cross = ReadPixelProbes(at / "cross", probes);
  ASSERT_EQ(circle.size(), probes.size());
  ASSERT_EQ(cross.size(), probes.size());
  const int ground = colour(circle[3]);
  EXPECT_EQ(colour(circle[4]), ground);
  for (size_t i = 0; i < nearMouse.size(); ++i) {
    EXPECT_EQ(colour(circle[i]), ground) << i;
    EXPECT_EQ(colour(cross[i]), kBrushColour) << i;
  }
  // The overlay: white over the picture at half, full and no opacity.
  const std::vector<PixelProbe> half = ReadPixelProbes(at / "half", away);
  const std::vector<PixelProbe> full = ReadPixelProbes(at / "full", away);
  const std::vector<PixelProbe> none = ReadPixelProbes(at / "none", away);
  ASSERT_EQ(half.size(), away.size());
  ASSERT_EQ(full.size(), away.size());
  ASSERT_EQ(none.size(), away.size());
  for (size_t i = 0; i < away.size(); ++i) {
    EXPECT_NEAR(half[i].red, (circle[3].red + 255) / 2, 2) << i;
    EXPECT_NEAR(half[i].green, (circle[3].green + 255) / 2, 2) << i;
    EXPECT_NEAR(half[i].blue, (circle[3].blue + 255) / 2, 2) << i;
    EXPECT_EQ(colour(full[i]), 0xFFFFFF) << i;
    EXPECT_EQ(colour(none[i]), ground) << i;
  }
  // The paste rectangle's left and right edges, in the brush's colour; inside it the picture.
  const std::vector<PixelProbe> paste = ReadPixelProbes(at / "paste", edges);
  ASSERT_EQ(paste.size(), edges.size());
  bool left = false, right = false;
  for (const PixelProbe& probe : paste) {
    if (colour(probe) != kBrushColour) continue;
    (probe.x < kX ? left : right) = true;
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
  EXPECT_EQ(colour(paste[0]), ground);
  EXPECT_EQ(ReadWholeFile(at / "canvas"), "0");
  EXPECT_EQ(ReadWholeFile(at / "panel"), "1");
  EXPECT_EQ(ReadWholeFile(at / "again"), "0");
  EXPECT_EQ(ReadWholeFile(at / "closed"), "1");
}

// Generate from the running editor (one octave, neither raise nor lower:
// every sample set to the noise): a typed seed gives the same heights every
// time and another seed others; with Random seed checked the seed the noise
// used is written into the seed box, and typing it back gives those heights
// again. Escape released while it runs stops the octave after its row and
// every later octave.
TEST(HeightmapEditorProgram, GeneratesSeedsRepeatAndEscapeStopsIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path rows = root / "picker.txt";
  const std::filesystem::path seedBox = root / "seed.txt";
  auto generate = [&](const std::string& octaves, const std::string& seedSteps, const std::string& after) {
    return LoadPluginScript() + OpenEditorScript(rows) + "click|" + kEditor + "|1010\n" + "click|" + kEditor +
           "|1011\n" + "settext|" + kEditor + "|1023|" + octaves + "\n" + seedSteps + "command|" + kEditor +
           "|3187\n" + after + "sleep|300\n" + "gone|Applying noise...|120\n" + "text|" + kEditor + "|1019|" +
           seedBox.string() + "\n" + ExportAndCloseScript();
  };
  auto typed = [&](const std::string& seed) { return "settext|" + kEditor + "|1019|" + seed + "\n"; };
  auto heights = [&]() {
    std::vector<uint16_t> all;
    for (const char* name : {"Q1.raw", "Q2.raw", "Q3.raw", "Q4.raw"}) {
      const std::vector<uint16_t> quadrant = ReadQuadrant(root / name);
      all.insert(all.end(), quadrant.begin(), quadrant.end());
    }
    return all;
  };
  ASSERT_EQ(RunEditorWithScript(root, generate("1", typed("7"), "")), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<uint16_t> seven = heights();
  ASSERT_EQ(seven.size(), size_t(4) * kSide * kSide);
  EXPECT_EQ(ReadWholeFile(seedBox), "7");
  ASSERT_EQ(RunEditorWithScript(root, generate("1", typed("7"), "")), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_TRUE(heights() == seven);
  ASSERT_EQ(RunEditorWithScript(root, generate("1", "click|" + kEditor + "|1012\n", "")), 0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<uint16_t> drawn = heights();
  const std::string used = ReadWholeFile(seedBox);
  ASSERT_FALSE(used.empty());
  EXPECT_NE(used, "0");
  EXPECT_NE(used, "7");
  EXPECT_FALSE(drawn == seven);
  ASSERT_EQ(RunEditorWithScript(root, generate("1", typed(used), "")), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_TRUE(heights() == drawn);

  // Three octaves, Escape pressed and released as the first begins: its first
  // rows change, the bottom half of the window (no land there) keeps its height.
  ASSERT_EQ(RunEditorWithScript(root, generate("3", typed("7"), "key|" + kEditor + "|0|27\n")), 0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt").find("Error"), std::string::npos);
  const std::vector<uint16_t> topLeft = ReadQuadrant(root / "Q1.raw");
  ASSERT_EQ(topLeft.size(), size_t(kSide) * kSide);
  size_t firstRow = 0;
  for (int column = 0; column < kSide; ++column) firstRow += topLeft[size_t(column)] != 4096 - 1024 ? 1 : 0;
  EXPECT_GT(firstRow, 0u);
  for (const char* name : {"Q3.raw", "Q4.raw"}) {
    size_t changed = 0;
    for (uint16_t sample : ReadQuadrant(root / name)) changed += sample != 4096 - 1024 ? 1 : 0;
    EXPECT_EQ(changed, 0u) << name;
  }
}

// The keyboard after a panel's control took the focus (a click on the size
// trackbar): with the mouse over the canvas a typed letter reaches the
// editor and picks its tool; over the panel it stays with the control.
TEST(HeightmapEditorProgram, OverTheCanvasTheToolLettersReachTheEditor) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path rows = root / "picker.txt";
  auto button = [&](int command, const std::string& name) {
    return "checked|" + kEditor + "|1|" + (root / name).string() + "|" + std::to_string(command) + "\n";
  };
  const std::string script =
      LoadPluginScript() + OpenEditorScript(rows) + "mousein|" + kEditor + "|1014|513|40|8|1\n" + "mousein|" +
      kEditor + "|1014|514|40|8\n" + "pointer|" + kEditor + "|512|20|20\n" + "sleep|200\n" + "type|" + kEditor +
      "|68\n" + "sleep|200\n" + button(40375, "panelD") + "pointer|" + kEditor + "|512|450|200\n" + "sleep|200\n" +
      "type|" + kEditor + "|68\n" + "sleep|200\n" + button(40375, "canvasD") + button(40374, "canvasS") + "command|" +
      kMainWindowCaption + "|40389\n" + "gone|" + kEditor + "\n" + "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "panelD"), "0");
  EXPECT_EQ(ReadWholeFile(root / "canvasD"), "1");
  EXPECT_EQ(ReadWholeFile(root / "canvasS"), "0");
}
