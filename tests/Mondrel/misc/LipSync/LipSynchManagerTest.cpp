// Which voice files need a new lip file, and the extension swap.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/misc/LipSync/LipSynchManager.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(LipSynchManager, NeedsLipFileGivesEachReason) {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories("Data/Sound/Voice/A");
  uint32_t reason = 0;
  EXPECT_FALSE(LipSynchManager::NeedsLipFile(nullptr, &reason, nullptr));
  EXPECT_EQ(reason, LipSynchManager::kReasonNoPath);
  EXPECT_FALSE(LipSynchManager::NeedsLipFile("", &reason, nullptr));
  EXPECT_EQ(reason, LipSynchManager::kReasonNoPath);
  EXPECT_FALSE(LipSynchManager::NeedsLipFile("Data\\Sound\\Voice\\A\\Line.wav", &reason, nullptr));
  EXPECT_EQ(reason, LipSynchManager::kReasonSourceMissing);
  // The data path is found case-insensitively, with backslashes.
  std::ofstream("Data/Sound/Voice/A/Line.wav") << "RIFF";
  reason = 0;
  EXPECT_TRUE(LipSynchManager::NeedsLipFile("data\\sound\\voice\\a\\LINE.wav", &reason, nullptr));
  EXPECT_EQ(reason, 0u);
  std::ofstream("Data/Sound/Voice/A/Line.lip") << "lip";
  const auto now = std::filesystem::last_write_time("Data/Sound/Voice/A/Line.wav");
  std::filesystem::last_write_time("Data/Sound/Voice/A/Line.lip", now + std::chrono::seconds(5));
  EXPECT_FALSE(LipSynchManager::NeedsLipFile("Data\\Sound\\Voice\\A\\Line.wav", &reason, nullptr));
  EXPECT_EQ(reason, LipSynchManager::kReasonLipCurrent);
  // A source newer than its lip file needs a new one.
  std::filesystem::last_write_time("Data/Sound/Voice/A/Line.lip", now - std::chrono::seconds(5));
  EXPECT_TRUE(LipSynchManager::NeedsLipFile("Data\\Sound\\Voice\\A\\Line.wav", &reason, nullptr));
}

TEST(LipSynchManager, ReplaceExtensionSwapsOnlyAThreeLetterExtension) {
  struct Case {
    const char* path;
    const char* extension;
    bool replaced;
    const char* result;
  };
  const Case cases[] = {
      {"Voice\\Line.xwm", "wav", true, "Voice\\Line.wav"},
      {"Voice\\Line.xwm", "wavefile", true, "Voice\\Line.wav"},
      {"Voice\\Line.fuzz", "wav", false, "Voice\\Line.fuzz"},
      {"Voice\\Line.lp", "wav", false, "Voice\\Line.lp"},
      {"Voice\\Line", "wav", false, "Voice\\Line"},
      {"Voice\\Line.xwm", "wa", false, "Voice\\Line.xwm"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(LipSynchManager::ReplaceExtension(path, c.extension), c.replaced) << c.path << " " << c.extension;
    EXPECT_EQ(path, c.result);
  }
}

TEST(LipSynchManager, CleaningKeepsTheWordsAndReportsEachStrayCloser) {
  struct Case {
    const char* text;
    const char* clean;
    int confusions;
  };
  const Case cases[] = {
      {"<stage> Hello [pause] there>", " Hello  there", 1},
      {"Plain words.", "Plain words.", 0},
      {"Cut <off", "Cut ", 0},
      {"Cut [off", "Cut ", 0},
      {"a] b> c", "a b c", 2},
      {"<a [b> c]", " c", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    EXPECT_EQ(LipSynchManager::CleanResponseText(c.text), c.clean) << c.text;
    EXPECT_EQ(capture.Count("LipSynch - Confused by a response text.  The results could be compromised."), c.confusions)
        << c.text;
  }
  EXPECT_EQ(LipSynchManager::CleanResponseText(nullptr), "");
}
