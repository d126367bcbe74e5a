// The water's sounds on the test back end: the under-water ambience (default
// object 151) and the categories that change under water follow the camera
// only while "bEnableWaterSounds:Audio" is on; a "SoundNode" gets one placed
// sound per child until it is removed.

#include "QRNShared/Water/VLTWaterAudio.h"

#include "QXAudio/AudioTestSupport.h"

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/WorldTestSupport.h"

#include <gtest/gtest.h>

namespace {

using AudioTest::TheBench;

// A form that is a sound descriptor, as the default object holds one.
class LoopSoundForm : public QRNPlaceholderForm, public AudioTest::FakeDescriptor {
 public:
  // The file name doubles as the key by which the tests pick this sound's events from the bench.
  LoopSoundForm() : QRNPlaceholderForm(kFormTypeSNDR) {
    m_file = "sound\\fx\\underwater.wav";
    FakeDescriptor::m_flags = QXGameSound::kCreateLoop;
  }
};

class VLTWaterAudioTest : public AudioTest::AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    StartManager();
    m_handler = std::make_unique<DataHandlerScope>(0x800);
    // The previous default object is kept for TearDown to put back; otherwise the manager would go
    // on pointing at m_loop after the fixture is gone.
    m_saved = VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(VLTWaterAudio::kUnderwaterLoopSound);
    VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(VLTWaterAudio::kUnderwaterLoopSound, &m_loop);
    for (VLTSoundCategory* category : {&m_submerged, &m_dry}) (*m_handler)->AddForm(category);
    // Only this category carries the flag; m_dry is registered in the same way without it, to show
    // that others are left alone.
    m_submerged.SetCategoryFlags(VLTSoundCategory::kFlagMuteWhenSubmerged);
    m_system = QRNWaterSystem::CreateSingleton();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the system goes first, while the loop sound, the categories and the
    // data handler it may still use exist.
    QRNWaterSystem::DestroySingleton();
    // The categories are members of the fixture, so they are taken out of the handler before
    // either is destroyed.
    for (VLTSoundCategory* category : {&m_submerged, &m_dry}) (*m_handler)->RemoveForm(kFormTypeSNCT, category);
    VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(VLTWaterAudio::kUnderwaterLoopSound, m_saved);
    m_handler.reset();
    AudioFixture::TearDown();
  }
  // The camera dives or comes up; the audio thread catches up.
  void Dive(bool under) {
    m_system->SetUnderwater(under);
    WaitPasses(3);
  }

  // Held by pointer so that it can be made after the audio manager has started and dropped before
  // the audio fixture is torn down.
  std::unique_ptr<DataHandlerScope> m_handler;
  QRNForm* m_saved = nullptr;
  LoopSoundForm m_loop;
  VLTSoundCategory m_submerged;
  VLTSoundCategory m_dry;
  QRNWaterSystem* m_system = nullptr;
};

}  // namespace

TEST_F(VLTWaterAudioTest, DivingPlaysTheLoopAndSwitchesTheSubmergedCategoriesOnlyWithTheSetting) {
  for (const bool enabled : {false, true}) {
    WorldTest::SettingScope setting("bEnableWaterSounds:Audio", enabled ? 1 : 0);
    // Events of the earlier pass are cleared, so the counts below belong to this setting alone.
    TheBench().Reset();
    VLTWaterAudio* audio = VLTWaterAudio::GetSingleton();
    ASSERT_NE(audio, nullptr);
    Dive(true);
    EXPECT_EQ(audio->GetUnderwaterLoop().HasSound(), enabled);
    EXPECT_EQ(TheBench().Events("Play", m_loop.m_file).size(), enabled ? 1u : 0u);
    EXPECT_EQ(m_submerged.GetRuntimeFlag1(), enabled);
    EXPECT_FALSE(m_dry.GetRuntimeFlag1());
    Dive(false);
    EXPECT_EQ(TheBench().Events("Stop", m_loop.m_file).size(), enabled ? 1u : 0u);
    EXPECT_FALSE(audio->GetUnderwaterLoop().IsValid());  // built to go when stopped
    EXPECT_FALSE(m_submerged.GetRuntimeFlag1());
    // Under again: a new loop is built and plays.
    Dive(true);
    // Two sounds created for two dives: the second dive does not reuse the stopped loop.
    EXPECT_EQ(TheBench().m_created.size(), enabled ? 2u : 0u);
    EXPECT_EQ(TheBench().Events("Play", m_loop.m_file).size(), enabled ? 2u : 0u);
    EXPECT_EQ(audio->GetUnderwaterLoop().IsPlaying(), enabled);
    // Comes up before the setting's scope ends, so the loop is stopped under the same setting that
    // started it.
    Dive(false);
  }
}

TEST_F(VLTWaterAudioTest, ASoundNodeGetsAPlacedSoundPerChildUntilItIsRemoved) {
  NiPointer<NiNode> node = new NiNode();
  EXPECT_FALSE(VLTWaterAudio::IsSoundNode(node));
  node->SetName("SoundNode");
  EXPECT_FALSE(VLTWaterAudio::IsSoundNode(node));  // no child
  for (float x : {100.0f, 300.0f}) {
    NiPointer<NiNode> child = new NiNode();
    child->SetTranslate(NiPoint3(x, 0.0f, 0.0f));
    node->AttachChild(child);
  }
  // Carries the children's translations into their world transforms before any sound is placed at
  // them.
  node->Update(0.0f);
  EXPECT_TRUE(VLTWaterAudio::IsSoundNode(node));
  EXPECT_FALSE(VLTWaterAudio::IsSoundNode(nullptr));
  VLTWaterAudio* audio = VLTWaterAudio::GetSingleton();
  // The node qualifies, but without a sound to play it is not recorded.
  audio->AddSoundNode(node, nullptr);
  EXPECT_EQ(audio->GetSoundNodeCount(), 0u);
  audio->AddSoundNode(node, &m_loop);
  WaitPasses(3);
  EXPECT_EQ(audio->GetSoundCount(node), 2u);
  std::vector<AudioTest::Event> placed = TheBench().Events("Position", m_loop.m_file);
  ASSERT_EQ(placed.size(), 2u);
  // The two events may come in either order, so the sum is checked: 100 + 300 = 400.
  EXPECT_EQ(placed[0].m_x + placed[1].m_x, 400.0f);
  // Adding the node creates and places the sounds but does not start them.
  EXPECT_TRUE(TheBench().Events("Play", m_loop.m_file).empty());
  audio->RemoveSoundNode(node);
  EXPECT_EQ(audio->GetSoundNodeCount(), 0u);
  // Asking about a node that is no longer recorded gives 0.
  EXPECT_EQ(audio->GetSoundCount(node), 0u);
}
