// The sample creature in the running editor: opening the sample cell loads
// its 3D, whose behaviour graph (the sample project, its files' classes lacking
// members that load from the classes' defaults) gets a graph manager,
// and, with the world's clock running (animation on), the render window's
// frames play its idle, which swings the creature's yellow-green box on its spine,
// and the graph's expression condition compiles.
// Without the project file the box stands still. The creature's ragdoll
// bodies are taken over by its graph without a warning.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::vector<std::pair<int, int>> CreatureProbePoints() {
  std::vector<std::pair<int, int>> points;
  // The left part of the window, where the creature stands left of the rock.
  for (int y = 140; y <= 240; y += 3) {
    for (int x = 0; x <= 240; x += 3) points.emplace_back(x, y);
  }
  return points;
}

// The probe points that show the creature's yellow-green box.
std::set<std::pair<int, int>> LimePoints(const std::filesystem::path& root, const std::string& stage) {
  std::set<std::pair<int, int>> lime;
  for (const auto& [x, y] : CreatureProbePoints()) {
    const std::string text = ReadWholeFile(root / (stage + "_" + std::to_string(x) + "_" + std::to_string(y) + ".txt"));
    if (text.size() < 6 || text.compare(0, 4, "none") == 0) continue;
    const unsigned long value = std::strtoul(text.substr(0, 6).c_str(), nullptr, 16);
    const int red = int(value >> 16 & 0xFF), green = int(value >> 8 & 0xFF), blue = int(value & 0xFF);
    // Greener than red, both well above blue: no other model of the cell is so.
    if (green > red && red > blue + 40) lime.insert({x, y});
  }
  return lime;
}

// The lime points of three frames a few tenths of a second apart.
std::vector<std::set<std::pair<int, int>>> DrawCreature(const std::filesystem::path& root, bool withProject,
                                                        const char* screenshot) {
  EXPECT_TRUE(PrepareSampleDataFolder(root));
  if (!withProject) {
    EXPECT_TRUE(std::filesystem::remove(root / "Data" / "Meshes" / "Actors" / "Sample" / "Sample.hkx"));
  }
  std::string script = LoadMasterScript() +
                       "wait|单元视野\n"
                       "notify|单元视野|1155|-3|0\n"
                       "wait|SampleCELL [\n"
                       // The world's clock runs (animation on, as for animated lights).
                       "command|" + kMainWindowCaption + "|40967\n"
                       "sleep|800\n"
                       "screenshot|SampleCELL [|" + ScreenshotPath(screenshot).string() + "\n";
  for (const char* stage : {"a", "b", "c"}) {
    script += PixelProbesStep("SampleCELL [", CreatureProbePoints(), root / stage) + "sleep|350\n";
  }
  script += "close|" + kMainWindowCaption + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  return {LimePoints(root, "a"), LimePoints(root, "b"), LimePoints(root, "c")};
}

// Points lime in one frame and not in another, over the three pairs.
size_t MovedPoints(const std::vector<std::set<std::pair<int, int>>>& frames) {
  size_t moved = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    for (size_t j = 0; j < frames.size(); ++j) {
      if (i == j) continue;
      for (const auto& point : frames[i]) moved += frames[j].count(point) == 0;
    }
  }
  return moved;
}

}  // namespace

TEST(SampleCreatureProgram, TheSampleCreaturesIdleSwingsItsBoxInTheRenderWindow) {
  TemporaryWorkingFolder animated;
  const auto frames = DrawCreature(animated.GetPath(), true, "creature_animated.png");
  const std::string warnings = ReadWholeFile(animated.GetPath() / "EditorWarnings.txt");
  for (const auto& frame : frames) ASSERT_GT(frame.size(), 4u) << "the box is drawn\n" << warnings;
  EXPECT_GT(MovedPoints(frames), 4u) << warnings;
  // The model carries its rig's ragdoll bodies: the graph takes them over and
  // they join the cell's physics world, with no warning.
  EXPECT_EQ(warnings.find("Ragdoll for target"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("Ragdoll added to NULL world."), std::string::npos) << warnings;
  // Its graph's expression condition (the idle walks at a speed) compiled when the project linked.
  EXPECT_EQ(warnings.find("Could not compile the expression"), std::string::npos) << warnings;

  // Without its behaviour project the creature's box is drawn where it
  // stands in the model, the same in every frame.
  TemporaryWorkingFolder still;
  const auto stillFrames = DrawCreature(still.GetPath(), false, "creature_still.png");
  for (const auto& frame : stillFrames) ASSERT_GT(frame.size(), 4u);
  EXPECT_EQ(MovedPoints(stillFrames), 0u);
}
