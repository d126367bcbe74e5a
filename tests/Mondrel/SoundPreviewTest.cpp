// The sound dialogs' previews on a running audio manager whose back end
// plays silently and records the reverbs it is given: Play twice releases
// the first preview before the second plays, Stop with nothing to stop does
// nothing, and a reverb trackbar moved while its test sound plays applies
// the reverb at once, without a blend time.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "Mondrel/QRNForms/Gameplay/VLTReverbParameters_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTSoundDescriptorForm_Editor.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTReverbParameters.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QXAudio/QXAudioInitSettings.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXNullImplAudio.h"
#include "QXAudio/QXSoundHandle.h"
#include "QXMain/IOManager.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using ReverbCall = std::pair<const QXIReverbType*, uint32_t>;

std::vector<ReverbCall>& ReverbCalls() {
  static std::vector<ReverbCall> calls;
  return calls;
}

// The silent back end, keeping each reverb it is given (on the caller's thread).
class RecordingAudio : public QXNullImplAudio {
 public:
  void SetReverb(const QXIReverbType* reverb, uint32_t blendMilliseconds) override {
    ReverbCalls().emplace_back(reverb, blendMilliseconds);
  }
};

template <class Done>
bool WaitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(1);
  }
  return true;
}

class SoundPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VLTSoundDescriptorFormEditor::Install();
    VLTReverbParametersEditor::Install();
    ReverbCalls().clear();
    static const QXTDerivedCreator<RecordingAudio, QXAudioImplementation> creator;
    GetAudioImplementationFactory().Register(QXFixedString("SoundPreviewTest"), &creator);
    FixtureBuilder b(false);
    const auto word = [&b](const char(&code)[5], uint32_t value) {
      return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
    };
    // A looping tone, so that it plays until it is stopped.
    m_data.WriteFile("Preview.qdp",
                     b.File(b.Group(0, CodeOf("SNDR"),
                                    b.Record("SNDR", 0x930, b.Text("EDID", "Tone") + word("CNAM", 0x1EEF540A) +
                                                                b.Text("ANAM", "FX\\Tone.wav") + word("LNAM", 0x800))) +
                            b.Group(0, CodeOf("REVB"), b.Record("REVB", 0x950, b.Text("EDID", "Hall") +
                                                                                    b.Sub().Chunk("DATA", std::string(14, '\0')).Get()))));
    m_data.Select({}, "Preview.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_tone = dynamic_cast<VLTSoundDescriptorForm*>(QRNForm::LookupByID(0x930));
    ASSERT_NE(m_tone, nullptr);
    // The audio thread loads its sounds through the I/O manager.
    if (IOManager::GetSingleton() == nullptr) {
      m_io = std::make_unique<IOManager>();
      IOManager::SetSingleton(m_io.get());
    }
    QXAudioInitSettings settings;
    settings.m_apiName = QXFixedString("SoundPreviewTest");
    QXAudioManager::Create();
    QXAudioManager::GetSingleton()->Initialize(settings);
  }
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    VLTSoundDescriptorFormEditor::GetPreviewHandle().Stop();
    VLTSoundDescriptorFormEditor::GetPreviewHandle().Release();
    VLTSoundDescriptorFormEditor::GetPreviewHandle().Clear();
    VLTReverbParametersEditor::SetTestSound(nullptr);
    QXAudioManager::GetSingleton()->Shutdown();
    QXAudioManager::Destroy();
    if (m_io) {
      IOManager::SetSingleton(nullptr);
      m_io.reset();
    }
    GetAudioImplementationFactory().Unregister(QXFixedString("SoundPreviewTest"));
  }
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  static void Click(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  DataFolderScope m_data;
  std::unique_ptr<IOManager> m_io;
  VLTSoundDescriptorForm* m_tone = nullptr;
};

TEST_F(SoundPreviewTest, PlayTwiceReleasesTheFirstPreviewAndStopWithNothingPlayingDoesNothing) {
  HWND dialog = Open(m_tone);
  ASSERT_NE(dialog, nullptr);
  QXSoundHandle& preview = VLTSoundDescriptorFormEditor::GetPreviewHandle();
  Click(dialog, VLTSoundDescriptorFormEditor::kStopButton);  // nothing to stop
  EXPECT_FALSE(preview.HasSound());
  Click(dialog, VLTSoundDescriptorFormEditor::kPlayButton);
  ASSERT_TRUE(preview.HasSound());
  ASSERT_TRUE(WaitUntil([&] { return preview.IsPlaying(); }));
  QXSoundHandle first = preview;
  Click(dialog, VLTSoundDescriptorFormEditor::kPlayButton);
  ASSERT_TRUE(preview.HasSound());
  EXPECT_NE(preview.GetSoundID(), first.GetSoundID());
  EXPECT_TRUE(WaitUntil([&] { return !first.IsValid(); }));
  EXPECT_TRUE(WaitUntil([&] { return preview.IsPlaying(); }));
}

TEST_F(SoundPreviewTest, AReverbTrackbarMovedWhileTheTestSoundPlaysAppliesTheReverbAtOnce) {
  auto* reverb = dynamic_cast<VLTReverbParameters*>(QRNForm::LookupByID(0x950));
  ASSERT_NE(reverb, nullptr);
  VLTReverbParametersEditor::SetTestSound(m_tone);
  HWND dialog = Open(reverb);
  ASSERT_NE(dialog, nullptr);
  Click(dialog, VLTReverbParametersEditor::kPlayButton);
  ASSERT_EQ(ReverbCalls().size(), 1u);
  const VLTReverbParametersEditor::Row& decay = VLTReverbParametersEditor::kRows[0];
  HWND bar = GetDlgItem(dialog, decay.m_trackbar);
  // Moved until the playing test sound takes it (the sound starts on the audio thread).
  EXPECT_TRUE(WaitUntil([&] {
    SendMessageA(bar, TBM_SETPOS, TRUE, 5000);
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 5000), reinterpret_cast<LPARAM>(bar));
    return ReverbCalls().size() > 1;
  }));
  ASSERT_GT(ReverbCalls().size(), 1u);
  EXPECT_EQ(ReverbCalls().back().second, 0u);
  const auto* applied = dynamic_cast<const VLTReverbParameters*>(ReverbCalls().back().first);
  ASSERT_NE(applied, nullptr);
  EXPECT_EQ(applied->GetData().m_decayTime, 5000);
  // The form itself changes only on OK.
  EXPECT_EQ(reverb->GetData().m_decayTime, 100);
}

TEST_F(SoundPreviewTest, ClosingTheDialogStopsAndReleasesItsPreview) {
  HWND dialog = Open(m_tone);
  ASSERT_NE(dialog, nullptr);
  QXSoundHandle& preview = VLTSoundDescriptorFormEditor::GetPreviewHandle();
  Click(dialog, VLTSoundDescriptorFormEditor::kPlayButton);
  ASSERT_TRUE(preview.HasSound());
  ASSERT_TRUE(WaitUntil([&] { return preview.IsPlaying(); }));
  const QXSoundHandle playing = preview;
  Click(dialog, IDCANCEL);
  EXPECT_EQ(QRNDialog::FindFormDialog(m_tone), nullptr);
  EXPECT_FALSE(preview.HasSound());
  EXPECT_TRUE(WaitUntil([&] { return !playing.IsValid(); }));
}

TEST_F(SoundPreviewTest, ClearingTheDataStopsAndReleasesEverySoundBeforeTheFormsGo) {
  // A looping sound of the descriptor, once registered and playing, once
  // built and played just before the clear (its registration still queued).
  for (const bool registered : {true, false}) {
    SCOPED_TRACE(registered ? "playing" : "queued");
    if (!registered) {
      m_data.Select({}, "Preview.qdp");
      ASSERT_TRUE(m_data->LoadFiles(false));
      m_tone = dynamic_cast<VLTSoundDescriptorForm*>(QRNForm::LookupByID(0x930));
      ASSERT_NE(m_tone, nullptr);
    }
    QXSoundHandle sound;
    ASSERT_TRUE(QXAudioManager::GetSingleton()->BuildSoundFromDescriptor(sound, m_tone, 0));
    ASSERT_TRUE(sound.Play());
    if (registered) ASSERT_TRUE(WaitUntil([&] { return sound.IsPlaying(); }));
    ASSERT_TRUE(m_data->ClearData());
    m_tone = nullptr;
    // Gone when the clear returns, and it does not come back.
    EXPECT_FALSE(sound.IsValid());
    Sleep(50);
    EXPECT_FALSE(sound.IsValid());
  }
}

}  // namespace
