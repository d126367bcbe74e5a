// The sample exterior's water in the running editor: its north-west corner lies
// under the cell's water height, so the cell gets its automatic water
// surface; with "bEnableWaterSounds:Audio" on and "Underwater Loop Sound"
// set in the Default Objects window, taking the camera under the water plays
// that sound (OpenAL Soft's wave driver writes what the device played) and
// bringing it up again stops it, all without a box or a water warning.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

constexpr uint32_t kUnderwaterLoopRow = 151;
constexpr uint32_t kSoundsCategory = 5;

// The row's place in the sounds filter of the Default Objects window, sorted by name as it starts.
int SoundsIndexOf(uint32_t wanted) {
  std::vector<std::string> names;
  for (uint32_t row = 0; row < VLTDefaultObjectManager::kDefaultObjectCount; ++row) {
    const DefaultObjectData* data = VLTDefaultObjectManager::GetDefaultObjectData(row);
    if (data->m_category == kSoundsCategory) names.push_back(data->m_name);
  }
  std::sort(names.begin(), names.end());
  const std::string name = VLTDefaultObjectManager::GetDefaultObjectData(wanted)->m_name;
  return int(std::find(names.begin(), names.end(), name) - names.begin());
}

// The loudest front-left sample of the frames from first to last.
float Peak(const OpenALWave::WaveFile& wave, size_t first, size_t last) {
  float peak = 0.0f;
  for (size_t frame = first; frame < last && frame * OpenALWave::kChannels < wave.m_data.size(); ++frame)
    peak = std::max(peak, std::fabs(wave.m_data[frame * OpenALWave::kChannels]));
  return peak;
}

}  // namespace

TEST(CellWaterProgram, DivingUnderTheSampleExteriorsWaterPlaysTheUnderwaterLoopAndComingUpStopsIt) {
  for (const bool dive : {true, false}) {
    SCOPED_TRACE(dive ? "dived" : "stayed above");
    for (int attempt = 0; attempt < 2; ++attempt) {
      TemporaryWorkingFolder folder;
      const std::filesystem::path root = folder.GetPath();
      ASSERT_TRUE(PrepareSampleDataFolder(root));
      OpenALWave::WriteConfig(root);
      std::ofstream(root / "VardelEditor.ini", std::ios::app) << "[Audio]\r\nbEnableWaterSounds=1\r\n";
      const std::string& main = kMainWindowCaption;
      const std::string objects = "Default Objects";
      const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
      // Page Down three times takes the camera 6144 units down, far below the
      // cell's water height; Page Up as often brings it back.
      const std::string down = dive ? "key|" + view + "|0|34\nsleep|200\n" : "sleep|200\n";
      const std::string up = dive ? "key|" + view + "|0|33\nsleep|200\n" : "sleep|200\n";
      const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                                 "command|" + main + "|40695\n"
                                 "wait|" + objects + "\n"
                                 "choose|" + objects + "|5108|声音\n"
                                 "select|" + objects + "|1018|" + std::to_string(SoundsIndexOf(kUnderwaterLoopRow)) +
                                 "\n"
                                 "choose|" + objects + "|5107|SampleSNDR\n"
                                 "click|" + objects + "|2\n"
                                 "gone|" + objects + "\n"
                                 "wait|单元视野\n"
                                 "choose|单元视野|2083|SampleWRLD\n"
                                 "notify|单元视野|1155|-3|0\n"
                                 "wait|" + view + "\n"
                                 "sleep|1500\n" +
                                 down + down + down +
                                 // (long enough for the loop to be heard on a loaded machine)
                                 "sleep|6000\n" +
                                 up + up + up +
                                 "sleep|1500\n"
                                 "boxes|no\n"
                                 "close|" + main + "\n";
      ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
      // A machine loaded to the full can play the loop only after the camera
      // came up again: one more run when the dive heard nothing at all.
      if (dive && attempt == 0 && OpenALWave::HeardFramesSoFar(root) == 0) continue;
      // The boxes are the notice that no file is active (the default object's
      // change) and the question whether to save it on closing.
      const std::string boxes = ReadWholeFile(root / "boxes.txt");
      EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 2) << boxes;
      // The water model loaded whole: no water, model or texture warning.
      const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
      for (const char* text : {"WATER", "DefaultProceduralWater", "WaterSurface"})
        EXPECT_EQ(warnings.find(text), std::string::npos) << warnings;

      // The loop was heard only while the camera was under water, and not at the end.
      OpenALWave::WaveFile wave;
      ASSERT_TRUE(OpenALWave::ReadOutput(root, wave));
      const size_t frames = wave.m_data.size() / OpenALWave::kChannels;
      const size_t lastHalfSecond = OpenALWave::kRate / 2;
      ASSERT_GT(frames, lastHalfSecond);
      if (dive) {
        EXPECT_GT(Peak(wave, 0, frames), 0.15f);
      } else {
        EXPECT_LT(Peak(wave, 0, frames), 0.01f);
      }
      EXPECT_LT(Peak(wave, frames - lastHalfSecond, frames), 0.01f);
      break;
    }
  }
}
