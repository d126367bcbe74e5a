// The sample NPC's weight shapes its armour in the running editor: the sample
// armour addon is weight-morphed between a narrow block (weight 0) and a wide
// one (weight 100), so the cyan span drawn in the sample cell is narrow for
// an NPC of weight 0 and wide for one of weight 100. Dressing the sample NPC,
// its sword included, reports nothing about its armour or carried parts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::vector<std::pair<int, int>> BodyWeightProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 60; y <= 460; y += 5) {
    for (int x = 0; x <= 640; x += 2) points.emplace_back(x, y);
  }
  return points;
}

bool IsArmourCyan(const PixelProbe& p) { return p.green > p.red + 80 && p.blue > p.red + 60 && p.green + 40 > p.blue; }

// Writes weight into the NAM7 of the sample NPC's record in the master; false when it is not found.
bool SetSampleNPCWeight(const std::filesystem::path& master, float weight) {
  std::string file = ReadWholeFile(master);
  const uint32_t npcID = 0x800 + kFormTypeNPC_;
  for (size_t offset = 0; offset + 24 <= file.size();) {
    uint32_t size = 0, flags = 0, formID = 0;
    std::memcpy(&size, file.data() + offset + 4, 4);
    std::memcpy(&flags, file.data() + offset + 8, 4);
    std::memcpy(&formID, file.data() + offset + 12, 4);
    if (file.compare(offset, 4, "GRUP") == 0) {
      offset += 24;
      continue;
    }
    if (file.compare(offset, 4, "NPC_") == 0 && formID == npcID && (flags & 0x40000u) == 0) {
      const size_t at = file.find(std::string("NAM7\x04\x00", 6), offset + 24);
      if (at == std::string::npos || at + 10 > offset + 24 + size) return false;
      std::memcpy(&file[at + 6], &weight, 4);
      std::ofstream(master, std::ios::binary) << file;
      return true;
    }
    offset += 24 + size_t(size);
  }
  return false;
}

// The widest run of cyan probes on one row (in pixels) of the sample cell
// drawn with the sample NPC of weight; warnings receives EditorWarnings.txt.
int ArmourSpanForWeight(float weight, std::string& warnings) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  EXPECT_TRUE(PrepareSampleDataFolder(root));
  EXPECT_TRUE(SetSampleNPCWeight(root / "Data" / SampleData::kMasterName, weight));
  const std::string script = SampleCellPixelProbesScript(BodyWeightProbePoints(), root / "weight");
  EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  warnings = ReadWholeFile(root / "EditorWarnings.txt");
  std::map<int, std::pair<int, int>> rows;  // y -> the first and last cyan x
  for (const PixelProbe& p : ReadPixelProbes(root / "weight", BodyWeightProbePoints())) {
    if (!IsArmourCyan(p)) continue;
    auto [row, added] = rows.emplace(p.y, std::make_pair(p.x, p.x));
    row->second.first = std::min(row->second.first, p.x);
    row->second.second = std::max(row->second.second, p.x);
  }
  int widest = 0;
  for (const auto& [y, span] : rows) widest = std::max(widest, span.second - span.first + 2);
  return widest;
}

}  // namespace

TEST(NPCBodyWeightProgram, TheSampleArmourIsDrawnNarrowForWeight0AndWideForWeight100) {
  std::string thinWarnings, heavyWarnings;
  const int thin = ArmourSpanForWeight(0.0f, thinWarnings);
  const int heavy = ArmourSpanForWeight(100.0f, heavyWarnings);
  ASSERT_GT(thin, 0) << thinWarnings;
  // The blocks' widths are 8 and 40 units: the heavy span is well over twice the light one.
  EXPECT_GT(heavy, thin * 2) << thin << " " << heavy;
  const char* bipedWarnings[] = {"Armor priorities are the same", "Bad w-array value", "Bone '", "Missing skin",
                                 "parent node", "Problem loading body part", "is wearing the geometry", "Weapon/Shield",
                                 "Havok data", "collision not found", "BipedAnim::InitRoot", "Bad refcount",
                                 "Unable to map animation graph manager", "NIF contains non-geometry"};
  for (const std::string& warnings : {thinWarnings, heavyWarnings}) {
    for (const char* warning : bipedWarnings) EXPECT_EQ(warnings.find(warning), std::string::npos) << warnings;
  }
}
