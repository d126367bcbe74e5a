// The temporary dialogue recorder on a fake capture device: formats and
// notify sizes, the wave file it writes and reads, a take of whole chunks,
// the device and format dialogs, and the lip animation made from a take.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/misc/LipSync/LipSyncTestSupport.h"
#include "Mondrel/misc/LipSync/LipSynchManager.h"
#include "Mondrel/misc/LipSync/TempDialogueRecorder.h"
#include "Mondrel/misc/LipSync/WaveFile.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/LipSynchAnim.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using namespace LipSyncTest;

namespace {

// Gives each test a working folder with the kit's data file, a lip-sync manager and a capture of
// the reports. The folder is declared first, so it is in place before the manager is made and is
// removed after the manager is gone.
class TempDialogueRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.GetPath() / "Data/Sound/Voice/Processing");
    // The lip kit's data file, without which no lip file is made.
    folder.Write("Data/Sound/Voice/Processing/FonixData.cdf", "kit");
  }
  // The chosen format and device are static and outlive a recorder, so a test that uses the
  // dialogs would otherwise change the next one. Index 5 is the default: 44,100 Hz, 16-bit, mono.
  void TearDown() override {
    TempDialogueRecorder::SetFormatIndex(5);
    TempDialogueRecorder::ResetChosenDevice();
  }
  TemporaryWorkingFolder folder;
  LipSynchManagerScope lipSync;
  ReportCapture reports;
};

}  // namespace

// The notify size is an eighth of a second of sound, cut down to whole sample blocks. For index 5
// that is 88,200 / 8 = 11,025, which becomes 11,024 with blocks of 2 bytes. Index 0 gives 48,000 /
// 8 = 6,000, which is under 8,192 and so becomes 1,024. The indexes -1 and 20 are out of range and
// get the format of index 5.
TEST_F(TempDialogueRecorderTest, FormatIndexesGiveTheirFormatAndNotifySize) {
  struct Case {
    int32_t index;
    uint32_t rate;
    uint16_t bits, channels;
    uint32_t bytesPerSecond, notify;
  };
  const Case cases[] = {
      {5, 44100, 16, 1, 88200, 11024}, {16, 8000, 8, 1, 8000, 1024}, {3, 48000, 16, 2, 192000, 24000},
      {0, 48000, 8, 1, 48000, 1024},   {9, 22050, 16, 1, 44100, 1024}, {-1, 44100, 16, 1, 88200, 11024},
      {20, 44100, 16, 1, 88200, 11024},
  };
  for (const Case& c : cases) {
    const WAVEFORMATEX format = TempDialogueRecorder::BuildFormat(c.index);
    EXPECT_EQ(format.wFormatTag, 1) << c.index;
    EXPECT_EQ(uint32_t(format.nSamplesPerSec), c.rate) << c.index;
    EXPECT_EQ(format.wBitsPerSample, c.bits) << c.index;
    EXPECT_EQ(format.nChannels, c.channels) << c.index;
    EXPECT_EQ(format.nBlockAlign, c.bits / 8 * c.channels) << c.index;
    EXPECT_EQ(uint32_t(format.nAvgBytesPerSec), c.bytesPerSecond) << c.index;
    // An eighth of a second below 8,192 bytes gives 1,024.
    EXPECT_EQ(TempDialogueRecorder::GetNotifySize(format), c.notify) << c.index;
  }
}

TEST_F(TempDialogueRecorderTest, WaveFileWritesTheLayoutAndReadsOnlyWholeFiles) {
  const std::string tone = Tone(1001, 44100, 9000.0);
  WaveFile writer;
  const WAVEFORMATEX format = TempDialogueRecorder::BuildFormat(5);
  ASSERT_EQ(writer.Open("Data\\Sound\\Voice\\Temp.wav", &format, WaveFile::kModeWrite), S_OK);
  uint32_t written = 0;
  ASSERT_EQ(writer.Write(uint32_t(tone.size()), reinterpret_cast<const uint8_t*>(tone.data()), &written), S_OK);
  EXPECT_EQ(written, tone.size());
  ASSERT_EQ(writer.Close(), S_OK);
  // Compared after Close, when the sizes in the header have to be final. The 1,001 samples are
  // 2,002 bytes of data, so the RIFF size is 2,050 and the whole file has 2,058 bytes.
  EXPECT_EQ(folder.Read("Data/Sound/Voice/Temp.wav"), WaveBytes(tone));

  WaveFile reader;
  ASSERT_EQ(reader.Open("Data\\Sound\\Voice\\Temp.wav", nullptr, WaveFile::kModeRead), S_OK);
  EXPECT_EQ(uint32_t(reader.GetFormat().nSamplesPerSec), 44100u);
  EXPECT_EQ(reader.GetDataSize(), tone.size());
  // The buffer is ten bytes larger than the data, so the read has to stop at the end of the data
  // chunk and report the smaller count.
  std::string back(tone.size() + 10, '\0');
  uint32_t got = 0;
  ASSERT_EQ(reader.Read(reinterpret_cast<uint8_t*>(back.data()), uint32_t(back.size()), &got), S_OK);
  EXPECT_EQ(back.substr(0, got), tone);
  EXPECT_EQ(reader.Read(nullptr, 4, &got), E_INVALIDARG);
  reader.Close();
  // Close ends the reader's use: a later read fails with its own code instead of returning old
  // data.
  EXPECT_EQ(reader.Read(reinterpret_cast<uint8_t*>(back.data()), 4, &got), WaveFile::kNotInitialized);

  // Files that are cut or whose chunks claim more than they hold do not open.
  std::string shortFormat = WaveBytes(tone);
  // Byte 16 is the low byte of the format chunk's size, after "RIFF", the file size and "WAVEfmt
  // ". It drops from 16 to 12, too small for a PCM format.
  shortFormat[16] = 12;
  // In order: a data chunk that claims 2 bytes more than the file holds, a file cut 44 bytes into
  // its data, the short format chunk, a wrong file tag and an empty file.
  const std::string bad[] = {
      WaveBytes(tone, 1, 1, 44100, 16, int64_t(tone.size()) + 2),
      WaveBytes(tone).substr(0, 100),
      shortFormat,
      "RIFX" + WaveBytes(tone).substr(4),
      "",
  };
  for (const std::string& bytes : bad) {
    folder.Write("Bad.wav", bytes);
    WaveFile file;
    EXPECT_EQ(file.Open("Bad.wav", nullptr, WaveFile::kModeRead), E_FAIL) << bytes.size();
  }
  WaveFile none;
  // An empty path is refused as a bad argument, unlike a file that is there but cannot be parsed.
  EXPECT_EQ(none.Open("", nullptr, WaveFile::kModeRead), E_INVALIDARG);
}

TEST_F(TempDialogueRecorderTest, WithoutACaptureDeviceTheRecorderWarnsAndRecordsNothing) {
  // The list has to be installed before the recorder is made, because the constructor already
  // looks for a device and warns.
  FakeCaptureScope capture(false);
  TempDialogueRecorder recorder(nullptr);
  EXPECT_FALSE(recorder.HasCaptureDevice());
  EXPECT_EQ(reports.Count("No device capable of recording audio was found. Temp-dialog recording unavailable.",
                          int(WarningCategory::Dialogue)),
            1);
  recorder.Record(nullptr);
  EXPECT_FALSE(folder.Exists("Data/Sound/Voice/Temp.wav"));
}

TEST_F(TempDialogueRecorderTest, ATakeWritesTheWholeChunksCapturedAt44100Hz16BitMono) {
  FakeCaptureScope capture(true);
  // Four whole chunks of 11,024 bytes and a part of a fifth, which is not kept.
  const std::string tone = Tone(4 * 5512 + 300, 44100, 12000.0);
  // Set after the scope, whose constructor clears the fake device, and before Record, since the
  // source copies the bytes when it starts. The 22,348 samples are 44,696 bytes: four chunks make
  // 44,096, and the last 600 are dropped.
  FakeDevice::Get().m_bytes = tone;
  TempDialogueRecorder recorder(nullptr);
  ASSERT_TRUE(recorder.HasCaptureDevice());
  ASSERT_NE(recorder.GetRecordingWindow(), nullptr);
  // The recording window's button ends the take once the loop runs.
  PostMessageA(recorder.GetRecordingWindow(), WM_COMMAND, IDOK, 0);
  recorder.Record(nullptr);
  const FakeDevice& device = FakeDevice::Get();
  ASSERT_FALSE(device.m_opened.empty());
  EXPECT_EQ(uint32_t(device.m_opened.back().nSamplesPerSec), 44100u);
  EXPECT_EQ(device.m_opened.back().wBitsPerSample, 16);
  EXPECT_EQ(device.m_opened.back().nChannels, 1);
  // The capture buffer holds 16 notify chunks: 16 x 11,024 = 176,384.
  EXPECT_EQ(device.m_bufferBytes.back(), 176384u);
  EXPECT_EQ(folder.Read("Data/Sound/Voice/Temp.wav"), WaveBytes(tone.substr(0, 4 * 11024)));
  EXPECT_FALSE(IsWindowVisible(recorder.GetRecordingWindow()));
}

namespace {

// Stands in for message boxes during a take: the hook stores the caption and text and answers OK,
// so no box waits for a user. The recording window is kept here for the guard timer.
struct BoxRecord {
  std::vector<std::string> boxes;
  HWND recordingWindow = nullptr;
  static int Hook(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
    auto* record = static_cast<BoxRecord*>(context);
    record->boxes.push_back(std::string(caption) + ": " + text);
    return IDOK;
  }
};

// A timer callback gets no context pointer, so the record is reached through this global. It is
// null outside the take, and the callback checks for that.
BoxRecord* g_lostTakeBoxes = nullptr;

// Ends a take that the device's loss failed to end, so that the test fails instead of hanging.
void CALLBACK EndStuckTake(HWND window, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until it is killed, so it ends itself on its first call.
  KillTimer(window, id);
  if (g_lostTakeBoxes != nullptr) PostMessageA(g_lostTakeBoxes->recordingWindow, WM_COMMAND, IDOK, 0);
}

}  // namespace

TEST_F(TempDialogueRecorderTest, ALostDeviceEndsTheTakeWithItsBoxAndKeepsWhatCameBefore) {
  FakeCaptureScope capture(true);
  // Two whole chunks and a part, then the device is gone.
  const std::string tone = Tone(2 * 5512 + 300, 44100, 9000.0);
  FakeDevice::Get().m_bytes = tone;
  // The fake source still hands out its bytes when lost, and only its connection check fails. That
  // is how chunks can arrive before the loss is noticed.
  FakeDevice::Get().m_lost = true;
  TempDialogueRecorder recorder(nullptr);
  ASSERT_TRUE(recorder.HasCaptureDevice());
  BoxRecord record;
  record.recordingWindow = recorder.GetRecordingWindow();
  g_lostTakeBoxes = &record;
  // The hook must be set before Record, since the box comes up inside it and would block the test.
  Win32SetMessageBoxHook(&BoxRecord::Hook, &record);
  // If the loss does not end the take, this presses the recording window's button after five
  // seconds. The take then ends without its box, and the comparison below fails.
  const UINT_PTR guard = SetTimer(nullptr, 0, 5000, &EndStuckTake);
  recorder.Record(nullptr);
  KillTimer(nullptr, guard);
  Win32SetMessageBoxHook(nullptr, nullptr);
  g_lostTakeBoxes = nullptr;
  // Comparing the whole list also proves that the box came once and not again for later
  // notifications.
  EXPECT_EQ(record.boxes,
            std::vector<std::string>{"DirectSound error: Error handling DirectSound notifications. Recording terminated."});
  // The take is a whole file of the chunks captured before the loss.
  EXPECT_EQ(folder.Read("Data/Sound/Voice/Temp.wav"), WaveBytes(tone.substr(0, 2 * 11024)));
  EXPECT_FALSE(IsWindowVisible(recorder.GetRecordingWindow()));
}

// A device that is listed but refuses the format is a state of its own: HasCaptureDevice stays
// true while CanRecord is false. The refusal is set before the recorder is made, and the warning
// is there before Record is called.
TEST_F(TempDialogueRecorderTest, ADeviceThatDoesNotOpenIsReportedAndRecordsNothing) {
  FakeCaptureScope capture(true);
  FakeDevice::Get().m_refuseRate = 44100;  // the default format's rate
  TempDialogueRecorder recorder(nullptr);
  EXPECT_TRUE(recorder.HasCaptureDevice());
  EXPECT_FALSE(recorder.CanRecord());
  EXPECT_EQ(reports.Count("The capture device could not be opened for recording. Temp-dialog recording unavailable.",
                          int(WarningCategory::Dialogue)),
            1);
  recorder.Record(nullptr);
  EXPECT_FALSE(folder.Exists("Data/Sound/Voice/Temp.wav"));
}

namespace {

// Gives the timer callback below the window whose button it presses, as a callback has no
// parameter for it.
HWND g_systemTakeWindow = nullptr;

void CALLBACK EndSystemTake(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  PostMessageA(g_systemTakeWindow, WM_COMMAND, IDOK, 0);
}

}  // namespace

// OpenAL's own capture devices: a take of a fraction of a second when one
// opens, else the warning that says why nothing is recorded.
TEST_F(TempDialogueRecorderTest, TheSystemsCaptureDeviceRecordsATakeOrTheReasonItCannotIsReported) {
  // Removes any fake list, so the recorder sees the devices of the machine that runs the test. The
  // result depends on that machine, and so each of the three outcomes has its own checks.
  ResetDirectSoundCaptureDeviceList();
  TempDialogueRecorder recorder(nullptr);
  if (!recorder.HasCaptureDevice()) {
    EXPECT_EQ(reports.Count("No device capable of recording audio was found. Temp-dialog recording unavailable.",
                            int(WarningCategory::Dialogue)),
              1);
    return;
  }
  if (!recorder.CanRecord()) {
    EXPECT_EQ(reports.Count("The capture device could not be opened for recording. Temp-dialog recording unavailable.",
                            int(WarningCategory::Dialogue)),
              1);
    recorder.Record(nullptr);
    EXPECT_FALSE(folder.Exists("Data/Sound/Voice/Temp.wav"));
    return;
  }
  g_systemTakeWindow = recorder.GetRecordingWindow();
  // Started before Record, whose message loop delivers the timer after about 400 ms and so ends
  // the take.
  SetTimer(nullptr, 0, 400, &EndSystemTake);
  recorder.Record(nullptr);
  g_systemTakeWindow = nullptr;
  const std::string take = folder.Read("Data/Sound/Voice/Temp.wav");
  // Guards the substr calls below and asks for at least a RIFF header, a 16-byte format chunk and
  // a data chunk header: 12 + 24 + 8 = 44 bytes.
  ASSERT_GE(take.size(), 44u);
  EXPECT_EQ(take.substr(0, 4), "RIFF");
  EXPECT_EQ(take.substr(8, 8), "WAVEfmt ");
  // 16-bit mono: whole frames.
  EXPECT_EQ(take.size() % 2, 0u);
}

TEST_F(TempDialogueRecorderTest, ChoosingTheDefaultDeviceAfterAnotherKeepsTheOther) {
  FakeCaptureScope capture(true);
  TempDialogueRecorder recorder(nullptr);
  // Makes a dialog step that picks the given entry and presses OK. The inner lambda copies the
  // item because it runs long after this call has returned.
  auto chooseDevice = [](int item) {
    return [item](HWND dialog) {
      SendDlgItemMessageA(dialog, TempDialogueRecorder::kDeviceCombo, CB_SETCURSEL, WPARAM(item), 0);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
  };
  auto cancel = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); };
  {
    // Each Configure opens the device dialog and then the format dialog, so two runs use four
    // steps. The format dialog is cancelled both times: first the microphone (1) is chosen, then
    // the default device (0).
    ModalDialogScript script({chooseDevice(1), cancel, chooseDevice(0), cancel});
    recorder.Configure(nullptr);
    recorder.Configure(nullptr);
    EXPECT_EQ(script.Opened(), 4);
  }
  // Forgets what the first recorder opened, so the first entry below belongs to the new one. The
  // fake notes 0 for the default device and the first identifier byte otherwise.
  FakeDevice::Get().m_openedIDs.clear();
  TempDialogueRecorder next(nullptr);
  ASSERT_TRUE(next.HasCaptureDevice());
  ASSERT_FALSE(FakeDevice::Get().m_openedIDs.empty());
  // The microphone (identifier byte 7), not the default device.
  EXPECT_EQ(FakeDevice::Get().m_openedIDs.front(), 7);
}

TEST_F(TempDialogueRecorderTest, TheDialogsChooseADeviceAndAMonoFormatTheDeviceOpens) {
  FakeCaptureScope capture(true);
  // With 48,000 Hz refused, the format list has to leave out that rate. What remains is four rates
  // in 8 and 16 bits, all mono.
  FakeDevice::Get().m_refuseRate = 48000;
  TempDialogueRecorder recorder(nullptr);
  std::vector<std::string> devices;
  std::vector<std::string> formats;
  std::string selected;
  // The steps run inside Configure, so they may fill the local lists by reference.
  ModalDialogScript script({
      [&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, TempDialogueRecorder::kDeviceCombo);
        for (int i = 0; i < int(SendMessageA(combo, CB_GETCOUNT, 0, 0)); ++i) {
          char text[128] = "";
          SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
          devices.push_back(text);
        }
        SendMessageA(combo, CB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      },
      [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, TempDialogueRecorder::kFormatList);
        char text[128] = "";
        for (int i = 0; i < int(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
          SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
          formats.push_back(text);
        }
        // Read before the selection is changed below, to see which format the dialog offers at
        // first.
        SendMessageA(list, LB_GETTEXT, WPARAM(SendMessageA(list, LB_GETCURSEL, 0, 0)), LPARAM(text));
        selected = text;
        SendMessageA(list, LB_SETCURSEL, 3, 0);
        // Setting a list box selection by message sends no notification to the dialog, so the test
        // sends the one a click would cause.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(TempDialogueRecorder::kFormatList, LBN_SELCHANGE), 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      },
  });
  recorder.Configure(nullptr);
  EXPECT_EQ(devices, (std::vector<std::string>{"Primary Sound Capture Driver", "Desk Microphone"}));
  EXPECT_EQ(formats, (std::vector<std::string>{"44100 Hz, 8-bit Mono", "44100 Hz, 16-bit Mono", "22050 Hz, 8-bit Mono",
                                               "22050 Hz, 16-bit Mono", "11025 Hz, 8-bit Mono", "11025 Hz, 16-bit Mono",
                                               "8000 Hz, 8-bit Mono", "8000 Hz, 16-bit Mono"}));
  EXPECT_EQ(selected, "44100 Hz, 16-bit Mono");
  // The position in the list is not the format index: entry 3 is 22,050 Hz, 16-bit mono, which is
  // index 9.
  EXPECT_EQ(TempDialogueRecorder::GetFormatIndex(), 9);
  EXPECT_EQ(uint32_t(FakeDevice::Get().m_opened.back().nSamplesPerSec), 22050u);
  // 44,100 bytes a second: an eighth is below 8,192, so 16 chunks of 1,024.
  EXPECT_EQ(FakeDevice::Get().m_bufferBytes.back(), 16u * 1024u);
}

TEST_F(TempDialogueRecorderTest, TheLipAnimationSaysTheTakesWordsWhereItSoundsAtThirtyFramesASecond) {
  // Half a second of silence, then half a second of tone: 30 frames.
  folder.Write("Take.wav", WaveBytes(Tone(22050, 44100, 0.0) + Tone(22050, 44100, 10000.0)));
  // The kit's dictionary gives the words' sounds: "Ma" closes the lips, then opens the jaw.
  folder.Write("Data/Sound/Voice/Processing/FonixData.cdf", ";;; ours\nMA  M AA1\n");
  // The stage directions in both kinds of brackets are removed before the analysis, which leaves
  // "Ma" for the dictionary.
  std::unique_ptr<LipSynchAnim> anim = LipSynchManager::GenerateLipAnimationForFile("Take.wav", "<softly> Ma [pause]");
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->GetFrameCount(), 30u);
  EXPECT_EQ(anim->GetTargetCount(), 16u);
  ASSERT_TRUE(anim->HasExtra());
  // The tone starts at frame 15 (half a second at 30 frames a second). Frame 14 is left out
  // because the mouth may already be moving towards the first sound there.
  for (int32_t frame = 0; frame < 14; ++frame) {
    // Silence: the mouth at rest.
    for (uint32_t target = 0; target < 16; ++target) EXPECT_EQ(anim->GetTargets(frame)[target], 0.0f) << frame;
  }
  // M (a third of the sound) then AA: the lips close first, the jaw opens after.
  EXPECT_GT(anim->GetTargets(17)[LipSynchManager::kTargetBMP], 0.5f);
  // The sound covers frames 15 to 29. Its first third, frames 15 to 19, is the M, so frame 17 lies
  // inside it and frame 25 well inside the AA.
  EXPECT_LT(anim->GetTargets(17)[LipSynchManager::kTargetAah], anim->GetTargets(17)[LipSynchManager::kTargetBMP]);
  EXPECT_GT(anim->GetTargets(25)[LipSynchManager::kTargetAah], 0.7f);
  EXPECT_EQ(anim->GetTargets(25)[LipSynchManager::kTargetBMP], 0.0f);
  EXPECT_EQ(anim->GetTargets(25)[5], 0.0f);  // no "Eee" in these words
  // The head lifts while the voice sounds (HeadPitch in radians).
  float pitch = 0.0f;
  // Lifting the head gives a negative pitch, so the lowest value is sought in channel 14.
  for (int32_t frame = 15; frame < 30; ++frame) pitch = std::min(pitch, anim->GetExtra(frame)[14]);
  EXPECT_LT(pitch, -0.01f);
  // Less than a frame, a format other than PCM and a cut file give none, each with its warning.
  folder.Write("Short.wav", WaveBytes(Tone(1000, 44100, 10000.0)));
  folder.Write("Compressed.wav", WaveBytes(std::string(400, '\1'), 0x161));
  // The header still states 8,000 bytes of data, but the file ends at 3,000 bytes in all.
  folder.Write("Cut.wav", WaveBytes(Tone(4000, 44100, 10000.0)).substr(0, 3000));
  // The three files fail at different steps, so each has its own warning below. The short one has
  // 1,000 / 44,100 x 30, about 0.7 of a frame.
  for (const char* name : {"Short.wav", "Compressed.wav", "Cut.wav"}) EXPECT_EQ(LipSynchManager::GenerateLipAnimationForFile(name, ""), nullptr);
  // The warning names the whole path.
  EXPECT_EQ(reports.Count("Facial animation analysis failed for ", int(WarningCategory::Dialogue)), 1);
  // The files were named without a folder, so the backslash before the name shows that the warning
  // holds the full path.
  EXPECT_EQ(reports.Count("\\Short.wav.", int(WarningCategory::Dialogue)), 1);
  EXPECT_EQ(reports.Count("\\Compressed.wav' is not an 8- or 16-bit PCM wave file", int(WarningCategory::Audio)), 1);
  EXPECT_EQ(reports.Count("\\Cut.wav' is not a complete wave file", int(WarningCategory::Audio)), 1);
}

TEST_F(TempDialogueRecorderTest, WithoutTheKitsDataFileNoLipIsMadeAndTheBoxComesOnceAndStereoIsRefused) {
  folder.Write("Take.wav", WaveBytes(Tone(22050, 44100, 10000.0)));
  // A stereo voice: the analysis's 16 kHz mono copy refuses it.
  folder.Write("Stereo.wav", WaveBytes(Tone(22050, 44100, 10000.0), 1, 2, 44100, 16));
  // The data file is still there at this point, so the refusal comes from the two channels and not
  // from a missing kit.
  EXPECT_EQ(LipSynchManager::GenerateLipAnimationForFile("Stereo.wav", ""), nullptr);
  EXPECT_EQ(reports.Count("Sound format error: Bits per sample = 16 (should be 16) Channels = 2", int(WarningCategory::Dialogue)), 1);
  // The converted copy lies beside the kit's data.
  ASSERT_NE(LipSynchManager::GenerateLipAnimationForFile("Take.wav", ""), nullptr);
  EXPECT_TRUE(folder.Exists("Data/Sound/Voice/Processing/temp_resampled_audio.wav"));
  // Removed after a successful run, which shows that the missing file alone makes the same voice
  // fail below.
  std::filesystem::remove(folder.GetPath() / "Data/Sound/Voice/Processing/FonixData.cdf");
  // Whether the box has been shown is remembered across calls. It is cleared here so that an
  // earlier showing cannot hide this one, and again at the end so that later tests start fresh.
  LipSynchManager::ForgetMissingKitBox();
  MessageBoxRecorder boxes;
  EXPECT_EQ(LipSynchManager::GenerateLipAnimationForFile("Take.wav", ""), nullptr);
  EXPECT_EQ(LipSynchManager::GenerateLipAnimationForFile("Take.wav", ""), nullptr);
  // Two failed calls, one box: a batch over many files does not stop at a box for each of them.
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].caption, "Lip File Error!");
  EXPECT_EQ(boxes.m_boxes[0].text,
            "You do not have the file 'Data\\Sound\\Voice\\Processing\\FonixData.cdf', which is used to generate lip "
            "files.  It should be on the network.  No lip files will be generated.");
  LipSynchManager::ForgetMissingKitBox();
}
