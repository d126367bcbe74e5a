// The running editor over the sample exterior: quadrant 0's painted land
// shows the sample grass, read from the shipped cache file or, with the
// cache gone and generation on, grown and written to both cache files; the
// grass command takes it away, the land's colour is back, and the toolbar
// button brings the grass back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

const char* const kCache = "Data/Grass/SampleWRLDx0000y0000.gid";
const char* const kConsoleCache = "Data/GrassConsole/SampleWRLDx0000y0000.gid";

// The view's points, but those on the sample tree, which stands in the
// middle of the view in its orange (as red as grass) and fades in.
std::vector<std::pair<int, int>> GrassProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 10; y <= 310; y += 10) {
    for (int x = 10; x <= 515; x += 10) {
      if (x < 208 || x > 318 || y < 120 || y > 232) points.emplace_back(x, y);
    }
  }
  return points;
}

// The sample blade's texel is about as red as it is green; the land is twice as green as red.
bool LooksLikeGrass(const PixelProbe& probe) { return probe.green > 0x10 && probe.red * 10 >= probe.green * 8; }
bool LooksLikeLand(const PixelProbe& probe) { return probe.green > 0x10 && probe.red * 3 <= probe.green * 2; }

int CountGrass(const std::vector<PixelProbe>& probes) {
  int count = 0;
  for (const PixelProbe& probe : probes) count += LooksLikeGrass(probe) ? 1 : 0;
  return count;
}

}  // namespace

TEST(GrassProgram, TheSampleExteriorShowsItsGrassUntilTheGrassCommandTakesItAwayAndTheButtonBringsItBack) {
  const struct {
    bool m_generate;  // else the shipped cache is read
  } cases[] = {{false}, {true}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_generate ? "generated" : "shipped");
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    const std::string shipped = ReadWholeFile(root / kCache);
    ASSERT_FALSE(shipped.empty());
    if (test.m_generate) {
      std::filesystem::remove(root / kCache);
      std::ofstream(root / "VardelEditor.ini", std::ios::app)
          << "[Grass]\r\nbAllowCreateGrass=1\r\nbGenerateGrassDataFiles=1\r\n";
    }
    const std::string& main = kMainWindowCaption;
    const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
    const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                               TopViewBeforeOpeningScript() + "wait|单元视野\n"
                               "choose|单元视野|2083|SampleWRLD\n"
                               "notify|单元视野|1155|-3|0\n"
                               "wait|" + view + "\n" + FreeViewAgainScript(view) +
                               "sleep|800\n" +
                               PixelProbesStep(view, GrassProbePoints(), root / "shown") +
                               "command|" + main + "|40963\n"
                               "sleep|800\n" +
                               PixelProbesStep(view, GrassProbePoints(), root / "hidden") +
                               "command|" + main + "|40960\n"
                               "sleep|800\n" +
                               PixelProbesStep(view, GrassProbePoints(), root / "again") +
                               "close|" + main + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const std::vector<PixelProbe> shown = ReadPixelProbes(root / "shown", GrassProbePoints());
    const std::vector<PixelProbe> hidden = ReadPixelProbes(root / "hidden", GrassProbePoints());
    ASSERT_EQ(shown.size(), GrassProbePoints().size());
    const std::vector<PixelProbe> again = ReadPixelProbes(root / "again", GrassProbePoints());
    ASSERT_EQ(hidden.size(), shown.size());
    ASSERT_EQ(again.size(), shown.size());
    // Blades over quadrant 0, left of and below the cell's centre in the middle of the view.
    EXPECT_GT(CountGrass(shown), int(shown.size()) / 20) << CountGrass(shown);
    for (const PixelProbe& probe : shown) {
      if (LooksLikeGrass(probe)) {
        EXPECT_TRUE(probe.x < 270 && probe.y > 150) << probe.x << ", " << probe.y;
      }
    }
    EXPECT_EQ(CountGrass(hidden), 0);
    // Where the blades stood the land's own colour is back, and the toolbar button brings the blades back.
    for (size_t index = 0; index < shown.size(); ++index) {
      if (LooksLikeGrass(shown[index])) {
        EXPECT_TRUE(LooksLikeLand(hidden[index])) << shown[index].x << ", " << shown[index].y;
      }
    }
    EXPECT_EQ(CountGrass(again), CountGrass(shown));
    if (test.m_generate) {
      const std::string written = ReadWholeFile(root / kCache);
      EXPECT_TRUE(written == shipped) << "the editor's grass differs from the shipped cache";
      EXPECT_EQ(ReadWholeFile(root / kConsoleCache).size(), written.size());
    }
    const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
    EXPECT_EQ(warnings.find("grass nif"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("Grass data"), std::string::npos) << warnings;
    EXPECT_EQ(ReadWholeFile(root / "boxes.txt").find("Grass"), std::string::npos);
  }
}
