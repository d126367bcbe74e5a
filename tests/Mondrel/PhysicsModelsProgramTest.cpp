// The sample cell's physics models in the real editor: F4 draws their
// collision over them (the crate's hull and the rock's mesh left of the
// barrel, the cylinders' cross right of the door) and F4 again hides it;
// with the crate selected and the simulation on, the crate falls onto the
// rock (seen from above it shrinks). SaveHavokSnapshot (World menu) writes
// the cell's world under the typed name, and refuses a name too long.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "Platform/Havok/hkpWorld.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The band of the picture across the cell's middle, where the sample models stand.
std::vector<std::pair<int, int>> PhysicsModelProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 130; y <= 244; y += 6) {
    for (int x = 0; x <= 522; x += 4) points.emplace_back(x, y);
  }
  return points;
}

std::string PhysicsModelProbes(const std::filesystem::path& root, const std::string& stage) {
  return PixelProbesStep("SampleCELL [", PhysicsModelProbePoints(), root / stage);
}

struct Probe {
  int x = 0, y = 0, red = 0, green = 0, blue = 0;
};

std::vector<Probe> ReadProbes(const std::filesystem::path& root, const std::string& stage) {
  std::vector<Probe> probes;
  for (const auto& [x, y] : PhysicsModelProbePoints()) {
    const std::string text = ReadWholeFile(root / (stage + "_" + std::to_string(x) + "_" + std::to_string(y) + ".txt"));
    if (text.size() < 6 || text.compare(0, 4, "none") == 0) continue;
    const unsigned long value = std::strtoul(text.substr(0, 6).c_str(), nullptr, 16);
    probes.push_back({x, y, int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF)});
  }
  return probes;
}

// The collision display's green.
bool IsDisplayGreen(const Probe& p) { return p.green > p.red + 60 && p.green > p.blue + 60; }
// The physics models' slate grey: bluer than green, greener than red.
bool IsSlate(const Probe& p) { return p.blue > p.green && p.green > p.red && p.blue > 0x30 && p.blue < 2 * p.red; }
// The barrel's brown.
bool IsBrown(const Probe& p) { return p.red > p.green && p.green > p.blue && p.red > 0x20; }

// Slate probes left of (or right of) x.
std::vector<Probe> SlateBeside(const std::vector<Probe>& probes, int x, bool left) {
  std::vector<Probe> found;
  for (const Probe& p : probes) {
    if (IsSlate(p) && (left ? p.x < x : p.x > x)) found.push_back(p);
  }
  return found;
}

int BarrelLeftEdge(const std::vector<Probe>& probes) {
  int left = 10000;
  for (const Probe& p : probes) {
    if (IsBrown(p)) left = std::min(left, p.x);
  }
  return left;
}

std::string OpenSampleCellScript(const std::filesystem::path& root) {
  return "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
         "wait|单元视野\n"
         "notify|单元视野|1155|-3|0\n"
         "wait|SampleCELL [\n"
         "sleep|800\n";
}

}  // namespace

TEST(PhysicsModelsProgram, F4DrawsTheSampleModelsCollisionAndTheSelectedCrateFallsOntoTheRock) {
  // First run: where the crate is drawn (the slate left of the barrel).
  TemporaryWorkingFolder first;
  ASSERT_TRUE(PrepareSampleDataFolder(first.GetPath()));
  ASSERT_EQ(RunEditorWithScript(first.GetPath(), OpenSampleCellScript(first.GetPath()) +
                                                     PhysicsModelProbes(first.GetPath(), "start") + "close|" +
                                                     kMainWindowCaption + "\n"),
            0)
      << ReadWholeFile(first.GetPath() / "EditorWarnings.txt");
  const std::vector<Probe> start = ReadProbes(first.GetPath(), "start");
  const int barrelLeft = BarrelLeftEdge(start);
  ASSERT_LT(barrelLeft, 10000);
  const std::vector<Probe> crate = SlateBeside(start, barrelLeft, true);
  ASSERT_GT(crate.size(), 20u);
  double sumX = 0.0, sumY = 0.0;
  for (const Probe& p : crate) sumX += p.x, sumY += p.y;
  const int x = int(sumX / double(crate.size())), y = int(sumY / double(crate.size()));
  // The cylinders stand right of the door.
  EXPECT_GT(SlateBeside(start, barrelLeft + 100, false).size(), 2u);
  for (const Probe& p : start) EXPECT_FALSE(IsDisplayGreen(p)) << p.x << ", " << p.y;

  // Second run: F4 on and off, then a click on the crate and the simulation on.
  TemporaryWorkingFolder second;
  const std::filesystem::path root = second.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const auto mouse = [](int message, int mx, int my, int buttons) {
    return "mouse|SampleCELL [|" + std::to_string(message) + "|" + std::to_string(mx) + "|" + std::to_string(my) + "|" +
           std::to_string(buttons) + "\n";
  };
  const std::string script = OpenSampleCellScript(root) +
                             "key|SampleCELL [|0|115\n"  // F4
                             "sleep|600\n" +
                             PhysicsModelProbes(root, "shown") +
                             "key|SampleCELL [|0|115\n"
                             "sleep|600\n" +
                             PhysicsModelProbes(root, "hidden") + mouse(0x0200, x, y, 0) + mouse(0x0201, x, y, 1) +
                             mouse(0x0202, x, y, 0) +  // a click selects the crate
                             "sleep|200\n"
                             "command|" + kMainWindowCaption + "|40425\n"  // Run Havok Sim
                             "sleep|2500\n" +
                             PhysicsModelProbes(root, "fallen") +
                             "boxes|no\n"
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  // Shown: green over the crate and rock, and over the cylinders; the barrel stays brown.
  const std::vector<Probe> shown = ReadProbes(root, "shown");
  int greenLeft = 0, greenRight = 0, brown = 0;
  for (const Probe& p : shown) {
    if (IsDisplayGreen(p)) ++(p.x < barrelLeft ? greenLeft : greenRight);
    brown += IsBrown(p);
  }
  EXPECT_GT(greenLeft, 20);
  EXPECT_GT(greenRight, 5);
  EXPECT_GT(brown, 5);
  // Hidden again: no green is left, the slate is back.
  const std::vector<Probe> hidden = ReadProbes(root, "hidden");
  for (const Probe& p : hidden) EXPECT_FALSE(IsDisplayGreen(p)) << p.x << ", " << p.y;
  EXPECT_GE(SlateBeside(hidden, barrelLeft, true).size(), crate.size() - crate.size() / 10);

  // Fallen onto the rock: seen from above the crate is further away, so its
  // slate covers less of the picture, but it has not fallen through the rock
  // (the rock and the crate on it still show a good part of it).
  const size_t fallen = SlateBeside(ReadProbes(root, "fallen"), barrelLeft, true).size();
  EXPECT_LT(fallen, crate.size() * 3 / 4) << fallen << " of " << crate.size();
  EXPECT_GT(fallen, crate.size() / 4) << fallen << " of " << crate.size();
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find("is corrupted"), std::string::npos) << boxes;
}

TEST(PhysicsModelsProgram, SaveHavokSnapshotWritesTheSampleCellsWorldUnderTheTypedNameAndRefusesALongOne) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string tooLong(300, 'n');
  const auto save = [&main](const std::string& name) {
    return "command|" + main + "|41000\n" + "wait|SaveHavokSnapshot\n" + "settext|SaveHavokSnapshot|1000|" + name +
           "\n" + "click|SaveHavokSnapshot|1\n" + "gone|SaveHavokSnapshot\n";
  };
  const std::string script =
      OpenSampleCellScript(root) + save("CellWorld") + save(tooLong) + "sleep|300\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  // The file reads back: the cell's bodies under the world's gravity.
  const std::string bytes = ReadWholeFile(root / "CellWorld.hkx");
  ASSERT_FALSE(bytes.empty());
  hkVector4 gravity;
  std::vector<hkpSnapshotBody> bodies;
  std::string error;
  ASSERT_TRUE(hkpReadSnapshot(std::vector<uint8_t>(bytes.begin(), bytes.end()), gravity, bodies, error)) << error;
  EXPECT_GE(bodies.size(), 3u);  // the crate, the rock and the cylinders at least
  EXPECT_FLOAT_EQ(gravity.x, 0.0f);
  EXPECT_FLOAT_EQ(gravity.z, -9.81f);
  EXPECT_TRUE(std::any_of(bodies.begin(), bodies.end(), [](const hkpSnapshotBody& body) { return body.m_mass > 0.0f; }));
  // The long name is refused with a message and writes nothing.
  EXPECT_NE(ReadWholeFile(root / "boxes.txt").find("Could not save the Havok snapshot"), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    EXPECT_EQ(entry.path().filename().string().find("nnnn"), std::string::npos) << entry.path();
  }
}
