// The real program's sound: it opens the default sound device at start and
// closes it at exit without a warning (here OpenAL Soft's wave driver, whose
// file has a finished header of the configured format), and an unknown sound
// API in the INI is reported by name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(AudioProgram, TheEditorStartsAndStopsItsSoundWithoutWarningsAndNamesAnUnknownSoundAPI) {
  const struct {
    const char* m_extraIni;
    const char* m_expectedWarning;
  } cases[] = {{"", nullptr}, {"[Audio]\r\nsAudioAPI=Foo\r\n", "Audio platform Foo not found - cannot initialize"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_extraIni);
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    std::ofstream(root / "VardelEditor.ini", std::ios::app) << test.m_extraIni;
    if (!test.m_expectedWarning) OpenALWave::WriteConfig(root);
    const std::string& main = kMainWindowCaption;
    const std::string script = "wait|" + main + "\n" + "close|" + main + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
    if (test.m_expectedWarning) {
      EXPECT_NE(warnings.find(test.m_expectedWarning), std::string::npos) << warnings;
    } else {
      EXPECT_EQ(warnings, "");
      OpenALWave::WaveFile wave;
      ASSERT_TRUE(OpenALWave::ReadOutput(root, wave));
      EXPECT_TRUE(wave.m_finished);
      EXPECT_EQ(wave.m_formatTag, 0xFFFE);
      EXPECT_EQ(wave.m_channels, OpenALWave::kChannels);
      EXPECT_EQ(wave.m_sampleRate, OpenALWave::kRate);
      EXPECT_EQ(wave.m_bitsPerSample, 32);
      EXPECT_EQ(wave.m_channelMask, OpenALWave::kChannelMask);
    }
  }
}
