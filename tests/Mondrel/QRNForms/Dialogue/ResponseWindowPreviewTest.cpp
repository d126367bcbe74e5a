// The response window's preview on the system's sound device (OpenAL Soft's
// wave driver, in a child process of its own): Temp.wav's tone is heard for
// its length.

#include <gtest/gtest.h>


#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/Dialogue/ResponseWindow.h"
#include "Mondrel/misc/LipSync/LipSyncTestSupport.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXAudio/QXAudioInitSettings.h"
#include "QXAudio/QXAudioManager.h"
#include "QXMain/IOManager.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tests/Platform/OpenALWaveSupport.h"


namespace {

constexpr const char* kChildFolder = "TARNWICK_RESPONSE_PREVIEW_CHILD_FOLDER";
constexpr uint32_t kTakeFrames = 8820;     // 200 ms at 44,100 Hz
constexpr uint32_t kHeardFrames = 9600;    // the same 200 ms at the device's 48,000 Hz

}  // namespace

// The child: the window's preview plays the folder's take on the default
// device, and the window stays until the device has written it.
TEST(ResponseWindowPreviewChild, PlaysTheTake) {
  const char* folder = std::getenv(kChildFolder);
  if (folder == nullptr) GTEST_SKIP() << "runs only as the child of the device test";
  OpenALWave::UseDriverOf(folder);
  SetCurrentDirectoryA(folder);
  ReportCapture reports;
  HandlerTestScope handler;
  QXResource::Initialize();
  auto* location = new QXResource::LooseFileLocation((std::string(folder) + "/Data").c_str());
  QXResource::GetLocationList()->AddLocation(location, 0);
  IOManager io;
  IOManager::SetSingleton(&io);
  QXAudioManager::Create();
  QXAudioInitSettings settings;
  settings.m_apiName = "XAudio2";
  QXAudioManager::GetSingleton()->Initialize(settings);
  LipSyncTest::FakeCaptureScope capture(true);

  QRNTopic topic;
  QRNTopicInfo info;
  QRNResponse response;
  response.m_responseNumber = 1;
  response.m_text.SetText("Listen.");
  ResponseWindowData data;
  data.title = "Edit Response";
  data.editedResponse = &response;
  data.topic = &topic;
  data.info = &info;
  bool previewEnabled = false;
  ModalDialogScript script({[&](HWND window) {
                              previewEnabled = IsWindowEnabled(GetDlgItem(window, ResponseWindow::kPreviewButton));
                              SendMessageA(window, WM_COMMAND, MAKEWPARAM(ResponseWindow::kPreviewButton, BN_CLICKED), 0);
                              OpenALWave::WaitUntilHeard(folder, kHeardFrames * 9 / 10);
                              SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
                            },
                            [](HWND) {}});
  ResponseWindow::Run(nullptr, data);
  EXPECT_TRUE(previewEnabled);
  QXAudioManager::GetSingleton()->Shutdown();
  QXAudioManager::Destroy();
  IOManager::SetSingleton(nullptr);
  QXResource::GetLocationList()->RemoveLocation(location);
  QXResource::Shutdown();
  delete location;
  EXPECT_EQ(reports.m_reports.size(), 0u) << (reports.m_reports.empty() ? "" : reports.m_reports[0].m_text);
}

TEST(ResponseWindowPreviewDevice, TheTakesToneIsHeardForItsLength) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  OpenALWave::WriteConfig(root);
  folder.Write("Data/Sound/Voice/Temp.wav",
               LipSyncTest::WaveBytes(LipSyncTest::Tone(kTakeFrames, 44100, 16000.0)));
  EXPECT_EQ(OpenALWave::RunChildTest("ResponseWindowPreviewChild.PlaysTheTake", kChildFolder, root.string()), 0);
  OpenALWave::WaveFile wave;
  ASSERT_TRUE(OpenALWave::ReadOutput(root, wave));
  ASSERT_TRUE(wave.m_finished);
  // The tone's stretch on the front left channel: its length and, by its rising zero crossings, its frequency.
  const OpenALWave::ToneStretch heard = OpenALWave::MeasureTone(wave);
  ASSERT_LT(heard.m_first, heard.m_last);
  EXPECT_NEAR(double(heard.m_last - heard.m_first), double(kHeardFrames), 480.0);
  EXPECT_NEAR(heard.m_crossings / heard.Seconds(), 440.0, 25.0)
      << heard.m_crossings << " crossings in " << heard.Seconds() << " s";
}
