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

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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
  const std::string check = "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) +
                            "command|" + kEditor + "|3213\n" + "command|" + kMainWindowCaption + "|40389\n" +
                            "gone|" + kEditor + "\n" + "close|" + kMainWindowCaption + "\n";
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
  const std::string exported = "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) +
                               "command|" + kEditor + "|3213\n" + "command|" + kMainWindowCaption + "|40389\n" +
                               "gone|" + kEditor + "\n" + "close|" + kMainWindowCaption + "\n";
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
    return "boxlog|" + boxes.string() + "\n" + LoadPluginScript() + OpenEditorScript(rows) + "command|" + kEditor +
           "|3213\n" + "command|" + kMainWindowCaption + "|40389\n" + "gone|" + kEditor + "\n" + "close|" +
           kMainWindowCaption + "\n";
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
                             "|512|300|200|1\n" + "mouse|" + kEditor + "|514|300|200\n" + "command|" + kEditor + "|3213\n" + "command|" + kMainWindowCaption +
                             "|40389\n" + "gone|" + kEditor + "\n" + "close|" + kMainWindowCaption + "\n";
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
