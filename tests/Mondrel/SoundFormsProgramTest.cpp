// The sample sound forms in the running editor: the descriptor's dialog
// opens from its Object Window row, lists the sample tone, and Play is heard
// (OpenAL Soft's wave driver writes what the device played: a tone of the
// sample's frequency at a clear level), all without an audio, forms or
// master-file warning; every sound form's dialog (the descriptor's too)
// opens from its row and, confirmed, leaves its form as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The sample data, the wave device writing what it plays into root, and the
// Object Window opening on the sound descriptors.
// The device has 5.1 speakers with a back pair unless another layout is named.
bool PrepareSoundFolder(const std::filesystem::path& root, const char* layout = "surround51rear") {
  if (!PrepareSampleDataFolder(root)) return false;
  OpenALWave::WriteConfig(root, layout);
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=94\r\n";
  return true;
}

// The front left channel of what the device played holds the sample tone:
// a clear level, and the tone's frequency by the rising zero crossings of its loud stretch.
void ExpectSampleToneHeard(const std::filesystem::path& root) {
  OpenALWave::WaveFile wave;
  ASSERT_TRUE(OpenALWave::ReadOutput(root, wave));
  ASSERT_TRUE(wave.m_finished);
  const OpenALWave::ToneStretch heard = OpenALWave::MeasureTone(wave);
  EXPECT_GT(heard.m_peak, 0.15f);
  EXPECT_LT(heard.m_peak, 1.0f);
  ASSERT_LT(heard.m_first, heard.m_last);
  EXPECT_NEAR(heard.m_crossings / heard.Seconds(), 440.0, 25.0)
      << heard.m_crossings << " crossings in " << heard.Seconds() << " s";
}

}  // namespace

TEST(SoundFormsProgram, TheSampleDescriptorsPlayButtonIsHeard) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSoundFolder(root));
    const std::string caption = kFormFactoryDescriptions[kFormTypeSNDR].displayName;
    const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                               "settext|物件窗口|2557|SampleSNDR\n"
                               "sleep|1500\n"
                               "boxes|yes\n"  // no active file: go on all the same
                               "notify|物件窗口|1041|-3|0\n"
                               "wait|" + caption + "\n" +
                               "rows|" + caption + "|5633|" + (root / "files.txt").string() + "\n" +
                               "click|" + caption + "|1016\n"
                               "sleep|6000\n"
                               "click|" + caption + "|1018\n"
                               "click|" + caption + "|2\n"
                               "gone|" + caption + "\n"
                               "close|" + kMainWindowCaption + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    // A machine loaded to the full can start the preview only after its
    // stop: one more run when the device heard nothing at all.
    if (attempt == 0 && OpenALWave::HeardFramesSoFar(root) == 0) continue;
    EXPECT_EQ(ReadWholeFile(root / "files.txt"), "FX\\SampleTone.wav\n");
    const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
    // (Each load starts its part of the log with a separator line, and logs the sample region's repair.)
    std::istringstream lines(warnings);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("=====") != std::string::npos || kSampleDataLoadWarnings.find(line) != std::string::npos) continue;
      for (const char* category : {"AUDIO: ", "FORMS: ", "MASTERFILE: "}) EXPECT_NE(line.rfind(category, 0), 0u) << line;
    }
    // The one box is the notice that no file is active.
    const std::string boxes = ReadWholeFile(root / "boxes.txt");
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 1) << boxes;

    ExpectSampleToneHeard(root);
    return;
  }
}

// The sample descriptor's preview on a device of that layout: the peak of
// each of the device's channels; empty when the device heard nothing.
std::vector<float> PreviewPeaksOnDevice(const char* layout) {
  std::vector<float> peaks;
  for (int attempt = 0; attempt < 2 && peaks.empty(); ++attempt) {
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    if (!PrepareSoundFolder(root, layout)) return peaks;
    const std::string caption = kFormFactoryDescriptions[kFormTypeSNDR].displayName;
    const std::string script = "boxes|yes\n" + LoadMasterScript() +
                               "settext|物件窗口|2557|SampleSNDR\n"
                               "sleep|1500\n"
                               "notify|物件窗口|1041|-3|0\n"
                               "wait|" + caption + "\n" +
                               "click|" + caption + "|1016\n"
                               "sleep|5000\n"
                               "click|" + caption + "|2\n"
                               "gone|" + caption + "\n"
                               "close|" + kMainWindowCaption + "\n";
    EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    OpenALWave::WaveFile wave;
    if (!OpenALWave::ReadOutput(root, wave) || !wave.m_finished || wave.m_channels == 0) continue;
    std::vector<float> heard(wave.m_channels, 0.0f);
    for (size_t i = 0; i < wave.m_data.size(); ++i)
      heard[i % wave.m_channels] = std::max(heard[i % wave.m_channels], std::fabs(wave.m_data[i]));
    // A machine loaded to the full can start the preview only after its stop: one more run then.
    if (*std::max_element(heard.begin(), heard.end()) > 0.05f) peaks = heard;
  }
  return peaks;
}

// The sample output model sends a mono sound to both fronts in full and to
// the back pair at half. A 5.1 device with back speakers hears all four; a
// stereo device hears the back pair on its fronts at -3 dB, on top of the fronts.
TEST(SoundFormsProgram, ThePreviewReachesEverySpeakerOfAStereoAndABack51Device) {
  const std::vector<float> back = PreviewPeaksOnDevice("surround51rear");
  ASSERT_EQ(back.size(), 6u);
  const float front = back[0];
  EXPECT_GT(front, 0.15f);
  EXPECT_NEAR(back[1], front, 0.01f * front);
  EXPECT_LT(back[2], 1e-3f);
  EXPECT_LT(back[3], 1e-3f);
  EXPECT_NEAR(back[4], 0.5f * front, 0.01f * front);
  EXPECT_NEAR(back[5], 0.5f * front, 0.01f * front);

  const std::vector<float> stereo = PreviewPeaksOnDevice("stereo");
  ASSERT_EQ(stereo.size(), 2u);
  for (float peak : stereo) EXPECT_NEAR(peak, (1.0f + 0.5f * 0.70711f) * front, 0.02f * front);
}

TEST(SoundFormsProgram, TheOtherSoundDialogsOpenFromTheirRowsAndLeaveTheirFormsUnchanged) {
  struct Row {
    uint8_t formType;
    const char* editorID;
  };
  for (const Row& row : {Row{kFormTypeSOPM, "SampleSOPM"}, Row{kFormTypeSNCT, "SampleSNCT"}, Row{kFormTypeSNDR, "SampleSNDR"},
                         Row{kFormTypeREVB, "SampleREVB"}, Row{kFormTypeSOUN, "SampleSOUN"}}) {
    SCOPED_TRACE(row.editorID);
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    std::ofstream(root / "VardelEditorPrefs.ini")
        << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(row.formType)->GetObjectCategory() << "\r\n";
    const std::string caption = kFormFactoryDescriptions[row.formType].displayName;
    auto rows = [&](const char* name) { return "rows|物件窗口|1041|" + (root / name).string() + "\n"; };
    const std::string script = LoadMasterScript() + "settext|物件窗口|2557|" + row.editorID + "\n" +
                               "sleep|1500\n" + rows("before.txt") +
                               "boxes|yes\n"  // no active file: go on all the same
                               "notify|物件窗口|1041|-3|0\n"
                               "wait|" + caption + "\n" +
                               "click|" + caption + "|1\n"
                               "gone|" + caption + "\n"
                               "sleep|500\n" + rows("after.txt") +
                               "boxes|no\n"
                               "close|" + kMainWindowCaption + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const std::string before = ReadWholeFile(root / "before.txt");
    EXPECT_EQ(before.rfind(std::string(row.editorID) + "\t", 0), 0u) << before;
    EXPECT_EQ(ReadWholeFile(root / "after.txt"), before);
  }
}

TEST(SoundFormsProgram, TheReverbDialogPlaysTheChosenTestSound) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    OpenALWave::WriteConfig(root);
    std::ofstream(root / "VardelEditorPrefs.ini")
        << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeREVB)->GetObjectCategory() << "\r\n";
    const std::string caption = kFormFactoryDescriptions[kFormTypeREVB].displayName;
    const std::string script = LoadMasterScript() + "settext|物件窗口|2557|SampleREVB\n"
                               "sleep|1500\n"
                               "boxes|yes\n"  // no active file: go on all the same
                               "notify|物件窗口|1041|-3|0\n"
                               "wait|" + caption + "\n" +
                               "click|" + caption + "|5760\n"
                               "wait|选择窗格\n"
                               "select|选择窗格|1018|0\n"
                               "click|选择窗格|1\n"
                               "gone|选择窗格\n"
                               "click|" + caption + "|5762\n"
                               "sleep|6000\n"
                               "click|" + caption + "|5763\n"
                               "click|" + caption + "|2\n"
                               "gone|" + caption + "\n"
                               "boxes|no\n"
                               "close|" + kMainWindowCaption + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    // (one more run when a fully loaded machine's device heard nothing at all)
    if (attempt == 0 && OpenALWave::HeardFramesSoFar(root) == 0) continue;
    ExpectSampleToneHeard(root);
    return;
  }
}

// A looping preview left playing when its dialog is cancelled, then the data
// loaded again: the preview goes with its dialog, nothing of the old data is
// played on, and the editor runs on to its own close.
TEST(SoundFormsProgram, ALoopingPreviewStopsWithItsDialogAndTheDataLoadsAgain) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSoundFolder(root));
  const std::string caption = kFormFactoryDescriptions[kFormTypeSNDR].displayName;
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxes|yes\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleSNDR\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + caption + "\n" +
                             "click|" + caption + "|1043\n"  // loop
                             "click|" + caption + "|1016\n"
                             "sleep|2000\n"
                             "click|" + caption + "|2\n"
                             "gone|" + caption + "\n"
                             "command|" + main + "|40017\n"
                             "wait|数据\n"
                             "click|数据|1\n"
                             "gone|数据\n"
                             "sleep|3000\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  OpenALWave::WaveFile wave;
  ASSERT_TRUE(OpenALWave::ReadOutput(root, wave));
  ASSERT_TRUE(wave.m_finished);
  const uint32_t channels = OpenALWave::kChannels;
  const size_t frames = wave.m_data.size() / channels;
  // The preview was heard, and the last two seconds (after the reload) are
  // silent on every channel.
  const size_t tail = 2 * OpenALWave::kRate;
  ASSERT_GT(frames, tail);
  size_t heard = 0;
  for (size_t frame = 0; frame < frames - tail; ++frame) heard += std::fabs(wave.m_data[frame * channels]) > 0.05f;
  EXPECT_GT(heard, OpenALWave::kRate / 4);
  float tailPeak = 0.0f;
  for (size_t i = (frames - tail) * channels; i < frames * channels; ++i) tailPeak = std::max(tailPeak, std::fabs(wave.m_data[i]));
  EXPECT_LT(tailPeak, 1e-3f);
}
