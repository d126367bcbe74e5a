// What each handle operation posts, and how a sound is made from a
// descriptor's play data. The manager runs with audio disabled ("NULL"), so
// the posts stay in the queue to be read.

#include "AudioTestSupport.h"

#include "QXAudio/QXGameSound.h"

#include "Platform/Gamebryo/NiNode.h"

using namespace AudioTest;

namespace {

// Fixture that gives each test a queue whose first entry is the build of m_handle. Nothing in
// these tests drains the queue, so messages can be found by their place in it, counted from that
// build on.
class SoundHandleTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    StartManager("NULL");
    m_handle = Build("sound\\fx\\door.wav");
  }
  // The types posted after the build's message 25.
  std::vector<QXAudioManager::PostedMessage> Posted() {
    // Relies on SetUp having built m_handle: the first entry is dropped without a look at its
    // type, so an empty queue must not reach this erase.
    std::vector<QXAudioManager::PostedMessage> posted = m_manager->GetPostedMessages();
    posted.erase(posted.begin());
    return posted;
  }
  static std::vector<uint32_t> Types(const std::vector<QXAudioManager::PostedMessage>& posted) {
    std::vector<uint32_t> types;
    for (const auto& message : posted) types.push_back(message.m_type);
    return types;
  }
  // Finds a sound through the queue, since the handle does not hand out its QXGameSound here. The
  // index counts register messages in posting order: 0 is the sound SetUp built, 1 the first one a
  // test builds. An index past the end gives null.
  QXGameSound* BuiltSound(size_t index) {
    std::vector<QXAudioManager::PostedMessage> posted = m_manager->GetPostedMessages();
    std::vector<QXGameSound*> sounds;
    for (const auto& message : posted) {
      if (message.m_type == QXAudioManager::kRegisterSound) sounds.push_back(static_cast<QXGameSound*>(message.m_pointer));
    }
    return index < sounds.size() ? sounds[index] : nullptr;
  }

  QXSoundHandle m_handle;
};

TEST_F(SoundHandleTest, EachOperationPostsItsMessages) {
  NiPointer<NiNode> node(new NiNode());
  FakeCategory category;
  const struct {
    const char* name;
    bool (*operation)(QXSoundHandle&, NiNode*, FakeCategory*);
    std::vector<uint32_t> types;
    uint32_t localState;
  } cases[] = {
      {"Play", [](QXSoundHandle& h, NiNode*, FakeCategory*) { return h.Play(); }, {4}, 1},
      {"Pause", [](QXSoundHandle& h, NiNode*, FakeCategory*) { return h.Pause(); }, {5}, 3},
      {"Stop", [](QXSoundHandle& h, NiNode*, FakeCategory*) { return h.Stop(); }, {7}, 2},
      {"FadeInPlay", [](QXSoundHandle& h, NiNode*, FakeCategory*) { return h.FadeInPlay(300); }, {10, 4, 18}, 1},
      {"SetObjectToFollow", [](QXSoundHandle& h, NiNode* n, FakeCategory*) { return h.SetObjectToFollow(n); },
       {19, 29}, 0},
      {"Seek", [](QXSoundHandle& h, NiNode*, FakeCategory*) { return h.Seek(250); }, {45}, 0},
      {"SetCategory", [](QXSoundHandle& h, NiNode*, FakeCategory* c) { return h.SetCategory(c, 10); }, {51}, 0},
      {"SetCategory null", [](QXSoundHandle& h, NiNode*, FakeCategory*) { return h.SetCategory(nullptr, 10); }, {}, 0},
      {"SetObjectToFollow null",
       [](QXSoundHandle& h, NiNode*, FakeCategory*) { return h.SetObjectToFollow(nullptr); }, {}, 0},
  };
  for (const auto& c : cases) {
    // Each case works on a fresh copy, so the local state left by one operation does not leak into
    // the next; a case that sets no state still reads 0. The sound ID is shared with m_handle.
    QXSoundHandle handle = m_handle;
    const size_t before = m_manager->GetPostedMessages().size();
    const bool answer = c.operation(handle, node, &category);
    std::vector<QXAudioManager::PostedMessage> posted = m_manager->GetPostedMessages();
    // Earlier cases' messages are still queued, so only those behind the old size belong to this
    // operation.
    posted.erase(posted.begin(), posted.begin() + static_cast<long>(before));
    EXPECT_EQ(Types(posted), c.types) << c.name;
    // An operation answers true exactly when it posted something; both null arguments post nothing
    // and answer false.
    EXPECT_EQ(answer, !c.types.empty()) << c.name;
    EXPECT_EQ(handle.GetLocalState(), c.localState) << c.name;
    for (const auto& message : posted) EXPECT_EQ(message.m_soundID, m_handle.GetSoundID()) << c.name;
  }
  // The fade in goes to 0 and ends in nothing; the follow carries the node.
  std::vector<QXAudioManager::PostedMessage> posted = Posted();
  // Index 5 depends on the order of the table: Play, Pause and Stop fill 0 to 2, and FadeInPlay's
  // 10, 4 and 18 fill 3 to 5. The fade message packs its target into the high 16 bits and its time
  // into the low 16, so a fade to 0 over 300 is plainly 300.
  EXPECT_EQ(posted[5].m_value, 300u);
  EXPECT_EQ(posted[5].m_pointX, 0.0f);
}

TEST_F(SoundHandleTest, ReleaseAndFadeOutEmptyTheHandleAndASecondCallDoesNothing) {
  QXSoundHandle released = m_handle;
  EXPECT_TRUE(released.Release());
  EXPECT_FALSE(released.HasSound());
  EXPECT_FALSE(released.Release());
  QXSoundHandle faded = m_handle;
  EXPECT_TRUE(faded.FadeOutAndRelease(750));
  EXPECT_FALSE(faded.HasSound());
  EXPECT_FALSE(faded.FadeOutAndRelease(750));
  const std::vector<QXAudioManager::PostedMessage> posted = Posted();
  ASSERT_EQ(Types(posted), (std::vector<uint32_t>{26, 18}));
  // Target 4000 sits above the 16 time bits. Unlike the fade in, this fade names a message for its
  // end: 26, the type that Release posted directly, so the release waits for the fade.
  EXPECT_EQ(posted[1].m_value, (4000u << 16) | 750u);
  EXPECT_EQ(posted[1].m_pointX, 26.0f);
}

TEST_F(SoundHandleTest, AnEmptyHandlePostsNothingAndAnswersFalse) {
  QXSoundHandle empty;
  NiPointer<NiNode> node(new NiNode());
  FakeCategory category;
  EXPECT_FALSE(empty.Play());
  EXPECT_FALSE(empty.Pause());
  EXPECT_FALSE(empty.Stop());
  EXPECT_FALSE(empty.Release());
  EXPECT_FALSE(empty.FadeInPlay(10));
  EXPECT_FALSE(empty.FadeTo(100, 10));
  EXPECT_FALSE(empty.FadeOutAndRelease(10));
  EXPECT_FALSE(empty.SetPosition(1, 2, 3));
  EXPECT_FALSE(empty.SetObjectToFollow(node));
  EXPECT_FALSE(empty.Seek(5));
  EXPECT_FALSE(empty.SetCategory(&category, 5));
  EXPECT_FALSE(empty.IsPlaying());
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetDuration(), 0u);
  EXPECT_TRUE(Posted().empty());
}

TEST_F(SoundHandleTest, APublishedPositionIsReadAndAnEndedSoundLeavesItsHandleInvalid) {
  // The second sound shows that a published state reaches only the sound whose ID it names.
  QXSoundHandle other = Build("sound\\fx\\bell.wav");
  EXPECT_TRUE(m_manager->PublishSoundState(m_handle.GetSoundID(), 1250, false));
  EXPECT_EQ(m_handle.GetPlaybackPosition(), 1250u);
  EXPECT_EQ(other.GetPlaybackPosition(), 0u);
  EXPECT_TRUE(m_manager->PublishSoundState(m_handle.GetSoundID(), 0, true));
  EXPECT_FALSE(m_handle.IsValid());
  EXPECT_EQ(m_handle.GetPlaybackPosition(), 0u);
  EXPECT_TRUE(other.IsValid());
  // Once a sound has ended its ID is no longer accepted, neither for a new position nor for a
  // second ending. The single 25 left in the queue below is the build of the second sound.
  EXPECT_FALSE(m_manager->PublishSoundState(m_handle.GetSoundID(), 10, false));
  EXPECT_FALSE(m_manager->PublishSoundState(m_handle.GetSoundID(), 0, true));
  // Nothing was posted for it.
  EXPECT_EQ(Types(Posted()), (std::vector<uint32_t>{25}));
}

TEST_F(SoundHandleTest, CallerFlagsReplaceTheDescriptorsGroupsOfFlags) {
  // A caller's flag displaces only descriptor flags of its own group. 0x800 drives out 0x1000, and
  // 0x1 drives out 0x4, but 0x10 shares no group with 0x2004, so both survive as 0x2014. With no
  // caller flags the descriptor's stand unchanged.
  const struct {
    uint32_t caller;
    uint32_t descriptor;
    uint32_t expected;
  } cases[] = {{0x800, 0x1000, 0x800}, {0, 0x1000, 0x1000}, {0x1, 0x4, 0x1}, {0, 0x5, 0x5}, {0x10, 0x2004, 0x2014}};
  FakeDescriptor descriptor;
  for (size_t i = 0; i < std::size(cases); ++i) {
    descriptor.m_flags = cases[i].descriptor;
    QXSoundHandle handle;
    ASSERT_TRUE(m_manager->BuildSoundFromDescriptor(handle, &descriptor, cases[i].caller));
    // The offset of one skips the sound that SetUp built.
    QXGameSound* sound = BuiltSound(i + 1);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetCreationFlags(), cases[i].expected) << i;
  }
  // A descriptor that names no file is refused, and the handle stays empty.
  descriptor.m_file.clear();
  QXSoundHandle refused;
  EXPECT_FALSE(m_manager->BuildSoundFromDescriptor(refused, &descriptor, 0));
  EXPECT_FALSE(refused.HasSound());
}

TEST_F(SoundHandleTest, DecibelVarianceAddsASeededRandomPartThatSaturates) {
  FakeDescriptor descriptor;
  descriptor.m_characteristics.m_static = 1000;
  descriptor.m_characteristics.m_dbVariance = 3;
  // A fixed seed makes the twenty draws the same on each run.
  GetSharedRandomNumberGenerator().Seed(7);
  bool varied = false;
  for (size_t i = 1; i <= 20; ++i) {
    QXSoundHandle handle;
    ASSERT_TRUE(m_manager->BuildSoundFromDescriptor(handle, &descriptor, 0));
    const uint16_t attenuation = BuiltSound(i)->GetStaticAttenuation();
    EXPECT_GE(attenuation, 1000);
    // A variance of 3 allows 100 steps per unit, so the random part runs from 0 to 299 on top of
    // 1000.
    EXPECT_LE(attenuation, 1299);
    varied = varied || attenuation != 1000;
  }
  // The range checks alone would also pass if no random part were added.
  EXPECT_TRUE(varied);
  descriptor.m_characteristics.m_static = 65500;
  descriptor.m_characteristics.m_dbVariance = 100;
  // Draws the number the build is going to draw, then seeds again so that the build gets the same
  // one. This holds only while the build's first draw uses the same bound, 100 times the variance.
  GetSharedRandomNumberGenerator().Seed(11);
  const uint32_t random = GetSharedRandomNumberGenerator().GetRandom(10000);
  GetSharedRandomNumberGenerator().Seed(11);
  QXSoundHandle handle;
  ASSERT_TRUE(m_manager->BuildSoundFromDescriptor(handle, &descriptor, 0));
  // From a draw of 36 on, the sum exceeds 65535 and would wrap in 16 bits; it has to stop at the
  // maximum instead. Index 21 follows SetUp's sound and the twenty from the loop.
  EXPECT_EQ(BuiltSound(21)->GetStaticAttenuation(), std::min<uint32_t>(65500 + random, 65535));
}

}  // namespace
