// The sample NPC in the running editor: opening the sample cell builds its
// 3D, whose FaceGen head (the race's head part, morphed, with the face tint
// the NPC's tint layer paints magenta) is drawn right of the door, its
// textures complete. Without the race's tint mask file the head is drawn
// untinted.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using Probe = PixelProbe;

std::vector<std::pair<int, int>> HeadProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 100; y <= 300; y += 4) {
    for (int x = 0; x <= 640; x += 4) points.emplace_back(x, y);
  }
  return points;
}

// The tinted face: red and blue well above green.
bool IsMagenta(const Probe& p) { return p.red > p.green + 50 && p.blue > p.green + 50; }

std::vector<Probe> DrawSampleCell(const std::filesystem::path& root, bool withTintMask) {
  EXPECT_TRUE(PrepareSampleDataFolder(root));
  if (!withTintMask) {
    EXPECT_TRUE(std::filesystem::remove(root / "Data" / "Textures" / "Sample" / "FaceTint.dds"));
  }
  const std::string script = SampleCellPixelProbesScript(HeadProbePoints(), root / "head");
  EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The sample head part's model names every map its face material needs.
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("SampleHDPT is missing"), std::string::npos) << warnings;
  return ReadPixelProbes(root / "head", HeadProbePoints());
}

}  // namespace

TEST(FaceGenHeadProgram, TheSampleNPCsHeadIsDrawnWithItsFaceTint) {
  TemporaryWorkingFolder tinted;
  const std::vector<Probe> withTint = DrawSampleCell(tinted.GetPath(), true);
  std::vector<Probe> face;
  for (const Probe& p : withTint) {
    if (IsMagenta(p)) face.push_back(p);
  }
  ASSERT_GT(face.size(), 8u) << ReadWholeFile(tinted.GetPath() / "EditorWarnings.txt");

  // The same pixels without the tint mask: still the head (not the
  // background), but no longer magenta.
  TemporaryWorkingFolder plain;
  const std::vector<Probe> withoutTint = DrawSampleCell(plain.GetPath(), false);
  int stillDrawn = 0, stillMagenta = 0;
  for (const Probe& p : withoutTint) {
    for (const Probe& f : face) {
      if (p.x != f.x || p.y != f.y) continue;
      stillMagenta += IsMagenta(p);
      stillDrawn += p.red + p.green + p.blue > 90;
    }
  }
  EXPECT_EQ(stillMagenta, 0);
  EXPECT_GT(stillDrawn, int(face.size()) / 2);
}
