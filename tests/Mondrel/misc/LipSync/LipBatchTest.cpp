// The batch run of lip files: each voice type a race speaks gets the lip
// files of that race's phoneme map beside its voice files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/misc/LipSync/LipSyncTestSupport.h"
#include "Mondrel/misc/LipSync/LipSynchManager.h"
#include "Platform/FaceFX/FxPhonemeMap.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/LipSynchAnim.h"
#include "QXCore/QXString.h"
#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using namespace LipSyncTest;

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// What the "Facial Animation" progress window showed when it closed.
struct ClosedProgress {
  int windows = 0;
  std::string text;
  int position = -1;
};
ClosedProgress* g_progress = nullptr;

LRESULT CALLBACK RecordProgressWindow(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_DESTROYWND && g_progress != nullptr) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char caption[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (std::string(caption) == "Facial Animation") {
      char text[128] = "";
      GetDlgItemTextA(window, ProgressDialog::kTextControl, text, sizeof text);
      ++g_progress->windows;
      g_progress->text = text;
      g_progress->position = int(SendDlgItemMessageA(window, ProgressDialog::kBarControl, PBM_GETPOS, 0, 0));
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class LipBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master.SetStateFlag0(true);
    human = Add(new QRNRace(), 0x6100, "Human");
    human->SetRaceFlags(QRNRace::kFlagFaceGenHead);
    human->SetDefaultPhonemeWeights();
    beast = Add(new QRNRace(), 0x6101, "Beast");
    beast->AddPhonemeTarget("Jaw");
    beast->AddPhonemeTarget("Lips");
    beast->SetPhonemeWeight(FxPhonemeMap::FindPhoneme("AA"), 0, 1.0f);
    beast->SetPhonemeWeight(FxPhonemeMap::FindPhoneme("M"), 1, 1.0f);
    plain = Add(new VLTVoiceType(), 0x6110, "MalePlain");
    growl = Add(new VLTVoiceType(), 0x6111, "Growl");
    mute = Add(new VLTVoiceType(), 0x6112, "Unspoken");  // no NPC of a race speaks it
    QRNNPC* farmer = Add(new QRNNPC(), 0x6120, "Farmer");
    farmer->QRNActorBaseData::SetVoiceType(plain);
    farmer->SetRace(human);
    QRNNPC* wolfman = Add(new QRNNPC(), 0x6121, "Wolfman");
    wolfman->QRNActorBaseData::SetVoiceType(growl);
    wolfman->SetRace(beast);
    auto* quest = Add(new QRNQuest(), 0x6130, "MQ");
    topic = Add(new QRNTopic(), 0x6131, "Greet");
    topic->SetQuest(quest);
    info = new QRNTopicInfo();
    info->SetFormID(0x6132, false);
    info->AddFile(&master);
    topic->AddInfo(info);
    QRNResponse response;
    response.m_responseNumber = 1;
    response.m_text.SetText("Mama");
    info->GetResponses().push_back(response);
    std::filesystem::create_directories(folder.GetPath() / "Data/Sound/Voice/Processing");
    folder.Write("Data/Sound/Voice/Processing/FonixData.cdf", "MAMA  M AA1 M AA0\n");
  }
  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  // The voice file of the response for a voice type, as a folder path.
  std::string VoicePath(const VLTVoiceType* voiceType, const char* extension) const {
    QXString path;
    info->GetResponses()[0].GetVoiceFilePath(topic, info, voiceType->GetFormEditorID(), path);
    std::string text = path.c_str();
    text = text.substr(0, text.find_last_of('.')) + extension;
    for (char& c : text) c = c == '\\' ? '/' : c;
    return text;
  }
  void WriteVoice(const VLTVoiceType* voiceType) {
    const std::string path = VoicePath(voiceType, ".wav");
    std::filesystem::create_directories((folder.GetPath() / path).parent_path());
    folder.Write(path.c_str(), WaveBytes(Tone(11025, 44100, 0.0) + Tone(22050, 44100, 12000.0)));
  }

  TemporaryWorkingFolder folder;
  // Lip files are saved through the resource system.
  DataLocationScope resources{folder.GetPath()};
  QRNFile master{"Vardel.qdm"};
  HandlerTestScope handler;
  LipSynchManagerScope lipSync;
  ReportCapture reports;
  QRNRace* human = nullptr;
  QRNRace* beast = nullptr;
  VLTVoiceType* plain = nullptr;
  VLTVoiceType* growl = nullptr;
  VLTVoiceType* mute = nullptr;
  QRNTopic* topic = nullptr;
  QRNTopicInfo* info = nullptr;
};

}  // namespace

TEST_F(LipBatchTest, EachVoiceTypeGetsTheLipFilesOfItsRacesPhonemeMap) {
  for (const VLTVoiceType* voiceType : {plain, growl, mute}) WriteVoice(voiceType);
  ClosedProgress progress;
  g_progress = &progress;
  HHOOK hook = SetWindowsHookExA(WH_CBT, &RecordProgressWindow, nullptr, GetCurrentThreadId());
  EXPECT_EQ(LipSynchManager::GenerateAllLipFiles(false), 2u);
  UnhookWindowsHookEx(hook);
  g_progress = nullptr;
  // The run showed its progress window: the last topic, the bar full.
  EXPECT_EQ(progress.windows, 1);
  EXPECT_EQ(progress.text, "Analyzing topic Greet...");
  EXPECT_EQ(progress.position, 1000);
  EXPECT_FALSE(folder.Exists(VoicePath(mute, ".lip").c_str()));
  // The same analysis with each race's map, encoded as the batch saves it.
  FxPhonemeMap beastMap;
  beast->ExportPhonemeMap(beastMap);
  ASSERT_EQ(beastMap.GetTargetCount(), 2u);
  const struct {
    const VLTVoiceType* voiceType;
    const FxPhonemeMap* map;
  } cases[] = {{plain, LipSynchManager::GetDefaultMap()}, {growl, &beastMap}};
  for (const auto& c : cases) {
    const std::string lip = ReadBytes(folder.GetPath() / VoicePath(c.voiceType, ".lip"));
    ASSERT_FALSE(lip.empty()) << c.voiceType->GetFormEditorID();
    const std::string wav = VoicePath(c.voiceType, ".wav");
    std::unique_ptr<LipSynchAnim> anim = LipSynchManager::GenerateLipAnimationForFile(wav.c_str(), "Mama", true, nullptr, c.map);
    ASSERT_NE(anim, nullptr);
    const uint32_t targets = c.map->GetTargetCount();
    EXPECT_EQ(anim->GetTargetCount(), targets);
    EXPECT_EQ(anim->HasExtra(), targets == 16);
    std::vector<uint8_t> expected;
    ASSERT_TRUE(anim->Encode(true, targets, targets == 16, expected));
    EXPECT_EQ(lip, std::string(expected.begin(), expected.end())) << c.voiceType->GetFormEditorID();
  }
  // The beast's jaw opens on its vowel, its lips close on its M.
  std::unique_ptr<LipSynchAnim> anim =
      LipSynchManager::GenerateLipAnimationForFile(VoicePath(growl, ".wav").c_str(), "Mama", true, nullptr, &beastMap);
  float jaw = 0.0f;
  float lips = 0.0f;
  for (uint32_t frame = 0; frame < anim->GetFrameCount(); ++frame) {
    jaw = std::max(jaw, anim->GetTargets(int32_t(frame))[0]);
    lips = std::max(lips, anim->GetTargets(int32_t(frame))[1]);
  }
  EXPECT_GT(jaw, 0.8f);
  EXPECT_GT(lips, 0.8f);
  // A second run leaves current lip files alone and warns of nothing.
  EXPECT_EQ(LipSynchManager::GenerateAllLipFiles(false), 0u);
  EXPECT_EQ(reports.Count("Facial animations - File"), 0);
}

// A missing voice file is warned of for a single file (forced, as the
// response window asks) but not in the batch run, and gives no lip file.
TEST_F(LipBatchTest, AMissingVoiceIsWarnedOfForOneFileButNotInTheBatch) {
  EXPECT_EQ(LipSynchManager::GenerateAllLipFiles(true), 0u);
  EXPECT_EQ(reports.Count("Facial animations - File"), 0);
  const std::string wav = VoicePath(plain, ".wav");
  EXPECT_EQ(LipSynchManager::GenerateLipAnimationForFile(wav.c_str(), "Mama"), nullptr);
  EXPECT_EQ(reports.Count("Facial animations - File ", int(WarningCategory::Dialogue)), 1);
  EXPECT_EQ(reports.Count("MQ_Greet_00006132_1.wav does not exist, no animation generated."), 1);
  // Not forced, a missing source is warned of too; a current lip file is not.
  EXPECT_EQ(LipSynchManager::GenerateLipAnimationForFile(wav.c_str(), "Mama", false), nullptr);
  EXPECT_EQ(reports.Count("Facial animations - File "), 2);
  WriteVoice(plain);
  EXPECT_EQ(LipSynchManager::GenerateAllLipFiles(false), 1u);
  EXPECT_EQ(LipSynchManager::GenerateLipAnimationForFile(wav.c_str(), "Mama", false), nullptr);
  EXPECT_EQ(reports.Count("Facial animations - File "), 2);
  EXPECT_FALSE(folder.Exists(VoicePath(growl, ".lip")));
}
