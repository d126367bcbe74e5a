// The sample NPC in the running editor wears its default outfit: opening the
// sample cell dresses its race's skeleton, and the sample armour's cyan block
// is drawn in front of the NPC's magenta face (the cell view looks down on
// both). Without the armour's texture nothing cyan is drawn there.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::vector<std::pair<int, int>> WornItemsProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 60; y <= 460; y += 5) {
    for (int x = 0; x <= 640; x += 5) points.emplace_back(x, y);
  }
  return points;
}

// The armour's cyan: green and blue well above red (the door's blue has little green).
bool IsArmourCyan(const PixelProbe& p) { return p.green > p.red + 80 && p.blue > p.red + 60 && p.green + 40 > p.blue; }
bool IsFaceMagenta(const PixelProbe& p) { return p.red > p.green + 50 && p.blue > p.green + 50; }

std::vector<PixelProbe> DrawDressedSampleCell(const std::filesystem::path& root, bool withArmourTexture,
                                              std::string& warnings) {
  EXPECT_TRUE(PrepareSampleDataFolder(root));
  if (!withArmourTexture) {
    EXPECT_TRUE(std::filesystem::remove(root / "Data" / "Textures" / "Sample" / "Armour.dds"));
  }
  const std::string script = SampleCellPixelProbesScript(WornItemsProbePoints(), root / "worn");
  EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  warnings = ReadWholeFile(root / "EditorWarnings.txt");
  return ReadPixelProbes(root / "worn", WornItemsProbePoints());
}

struct ProbeCentre {
  double x = 0.0, y = 0.0;
};

ProbeCentre CentreOf(const std::vector<PixelProbe>& probes) {
  ProbeCentre centre;
  for (const PixelProbe& p : probes) centre.x += p.x, centre.y += p.y;
  if (!probes.empty()) centre.x /= double(probes.size()), centre.y /= double(probes.size());
  return centre;
}

}  // namespace

TEST(NPCWornItemsProgram, TheSampleNPCWearsItsOutfitsArmourBesideItsFace) {
  TemporaryWorkingFolder dressed;
  std::string warnings;
  const std::vector<PixelProbe> probes = DrawDressedSampleCell(dressed.GetPath(), true, warnings);
  std::vector<PixelProbe> armour, face;
  for (const PixelProbe& p : probes) {
    if (IsArmourCyan(p)) armour.push_back(p);
    if (IsFaceMagenta(p)) face.push_back(p);
  }
  ASSERT_GT(armour.size(), 8u) << warnings;
  ASSERT_GT(face.size(), 8u) << warnings;
  // The armour hangs from the same skeleton as the face: in its column, beside it.
  const ProbeCentre armourCentre = CentreOf(armour), faceCentre = CentreOf(face);
  EXPECT_LT(std::fabs(armourCentre.x - faceCentre.x), 12.0);
  EXPECT_GT(std::fabs(armourCentre.y - faceCentre.y), 10.0);
  EXPECT_LT(std::fabs(armourCentre.y - faceCentre.y), 60.0);
  EXPECT_EQ(warnings.find("Could not find root bone"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("Need to add support for BipedObject"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("QRNNPC::AttachHead cannot create"), std::string::npos) << warnings;

  // Without the armour's texture its pixels are no longer cyan (the block is
  // not drawn untextured), while the face is drawn as before.
  TemporaryWorkingFolder plain;
  const std::vector<PixelProbe> without = DrawDressedSampleCell(plain.GetPath(), false, warnings);
  int stillCyan = 0, faceAgain = 0;
  for (const PixelProbe& p : without) {
    for (const PixelProbe& a : armour) stillCyan += p.x == a.x && p.y == a.y && IsArmourCyan(p);
    faceAgain += IsFaceMagenta(p);
  }
  EXPECT_EQ(stillCyan, 0);
  EXPECT_GT(faceAgain, int(face.size()) / 2);
}
