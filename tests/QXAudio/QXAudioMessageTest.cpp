// The message pool and the order in which the audio thread carries messages
// out: passes, deferred queues, the retry list and fades.

#include "AudioTestSupport.h"

#include "QXAudio/QXAudioDebugData.h"
#include "QXAudio/QXSoundCategoryHandle.h"

#include "Platform/Gamebryo/NiNode.h"

using namespace AudioTest;

namespace {

// Follows messages from their pool through the posted queue to the audio thread, and checks the
// order and the pass in which they take effect. Most tests take a prepared sound from ReadySound,
// post messages by sound ID, wait some passes and compare the events the bench recorded. Fades are
// computed from a test clock that stands still until a test moves it, so passes alone do not
// advance them. A group of messages that must share one queue is posted inside Batch.
TEST(QXAudioMessagePool, AGrowingPoolFreesNodesOnlyAbove512PooledAndASecondAfterItGrew) {
  ClockNow().store(5000);
  QXAudioClock::SetSource(&ReadClock);
  QXAudioMessagePool pool;
  pool.SetGrowable(true);
  std::vector<QXAudioMessage*> taken;
  for (int i = 0; i < 600; ++i) taken.push_back(pool.Take());
  // 520 is above the limit of 512, but the clock still reads 5000, the time of the growth, so the
  // nodes are kept.
  for (int i = 0; i < 520; ++i) pool.GiveBack(taken[i]);
  EXPECT_EQ(pool.GetCount(), 520u);  // within the second after the growth
  ClockNow().store(6001);
  // At 6001 more than a second has passed, so these 80 nodes are freed on return. Those already
  // pooled are not trimmed, which is why the count stays at 520 and does not fall to 512.
  for (int i = 520; i < 600; ++i) pool.GiveBack(taken[i]);
  EXPECT_EQ(pool.GetCount(), 520u);  // above 512 and a second later: freed
  QXAudioMessagePool fixed;
  // Without SetGrowable an empty pool hands out null instead of allocating.
  EXPECT_EQ(fixed.Take(), nullptr);
  // The clock source is shared state and would otherwise stay set for later tests.
  QXAudioClock::SetSource(nullptr);
}

TEST_F(AudioFixture, ABurstOfPostsGrowsTheFreePool) {
  // The "NULL" API runs no audio thread, so nothing takes messages from the queue while they are
  // counted.
  StartManager("NULL");
  EXPECT_EQ(m_manager->GetFreePoolCount(), 256u);
  // The first 256 posts use up the pool and the other 44 need new nodes, so the pool ends empty
  // with 300 messages queued. IDs start at 1.
  for (uint32_t i = 0; i < 300; ++i) ASSERT_TRUE(m_manager->PlaySound(i + 1));
  EXPECT_EQ(m_manager->GetFreePoolCount(), 0u);
  EXPECT_EQ(m_manager->GetPostedMessages().size(), 300u);
}

class AudioQueueTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    StartManager();
  }
  // Keeps the order of events but drops Volume and Category, which come as side effects of other
  // work. Volume, Position, Play becomes Position, Play.
  static std::vector<std::string> What(const std::vector<Event>& events) {
    std::vector<std::string> names;
    for (const Event& event : events) {
      if (event.m_what != "Volume" && event.m_what != "Category") names.push_back(event.m_what);
    }
    return names;
  }
  // A sound that has loaded and been prepared.
  QXSoundHandle ReadySound(const char* file = "sound\\fx\\ready.wav") {
    QXSoundHandle handle = Build(file);
    WaitPasses(3);
    return handle;
  }
};

TEST_F(AudioQueueTest, AMessagePostedDuringAPassIsHandledInTheNextPass) {
  FakeCategory category;
  FakeDescriptor descriptor;
  descriptor.m_category = &category;
  QXSoundHandle handle;
  ASSERT_TRUE(m_manager->BuildSoundFromDescriptor(handle, &descriptor, 0));
  WaitPasses(3);
  // Clears what building the sound recorded, so the one Category event counted below comes from
  // the message.
  TheBench().Reset();
  // Message 12 asks the category during its pass and posts the fade (18).
  m_manager->PostSimpleMessage(QXAudioManager::kFadeToCategory, handle.GetSoundID(), 200, nullptr);
  // However slowly the passes come (a loaded machine), the fade shows in one of them.
  EXPECT_TRUE(WaitUntil([] { return !TheBench().Events("Volume").empty(); }));
  const std::vector<Event> asked = TheBench().Events("Category");
  const std::vector<Event> faded = TheBench().Events("Volume");
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_FALSE(faded.empty());
  // Compares pass numbers, not times: the fade posted while one pass runs must take effect in the
  // very next one.
  EXPECT_EQ(faded.front().m_pass, asked.front().m_pass + 1);
}

TEST_F(AudioQueueTest, MessagesForAnUnregisteredSoundDoNothing) {
  QXSoundHandle handle = ReadySound();
  for (uint32_t type : {4u, 5u, 7u, 10u, 13u, 18u, 19u, 26u, 45u, 51u}) {
    // 100 above the ID of the sound just built, so the message names no registered sound. The real
    // sound must come through untouched.
    m_manager->PostSimpleMessage(type, handle.GetSoundID() + 100, 1000, nullptr);
  }
  WaitPasses(3);
  EXPECT_TRUE(What(TheBench().Events()).empty());
  EXPECT_TRUE(handle.IsValid());
  EXPECT_TRUE(m_reports->Reports().empty());
}

TEST_F(AudioQueueTest, DestroyingASoundThatIsStillRegisteredIsReportedAndLeftToTheMap) {
  QXSoundHandle handle = ReadySound();
  QXGameSound* registered = nullptr;
  {
    // The audio thread adds to this list as well, so it is read under the bench's lock.
    std::lock_guard<std::mutex> guard(TheBench().m_lock);
    registered = TheBench().m_created.front();
  }
  // This message carries the sound as a pointer, with ID 0. Deleting it while the map still lists
  // it would leave the map with a dangling pointer, so the request is reported and refused; the
  // Play posted after it shows that the sound still works.
  m_manager->PostSimpleMessage(QXAudioManager::kDestroySound, 0, 0, registered);
  handle.Play();
  WaitPasses(3);
  EXPECT_EQ(m_reports->Count("Releasing an audio resource that's still in the Sound Map."), 1);
  EXPECT_TRUE(handle.IsValid());
  EXPECT_EQ(TheBench().Events("Play").size(), 1u);
}

TEST_F(AudioQueueTest, AFollowingSoundTakesItsObjectsPositionEachPassUntilItStopsFollowing) {
  QXSoundHandle handle = ReadySound();
  handle.Play();
  NiPointer<NiNode> node(new NiNode());
  NiTransform transform = node->GetWorldTransform();
  transform.m_Translate = NiPoint3(5.0f, 6.0f, 7.0f);
  node->SetWorldTransform(transform);
  ASSERT_TRUE(handle.SetObjectToFollow(node));
  WaitPasses(3);
  EXPECT_EQ(TheBench().Events("Position").back().m_x, 5.0f);
  m_manager->PostSimpleMessage(QXAudioManager::kStopFollowing, handle.GetSoundID(), 0, nullptr);
  WaitPasses(3);
  const size_t positions = TheBench().Events("Position").size();
  WaitPasses(3);
  // Three more passes add no position event, so following has really ended.
  EXPECT_EQ(TheBench().Events("Position").size(), positions);
  // A count of 1 is the test's own NiPointer: the manager has let go of the node.
  EXPECT_EQ(node->GetRefCount(), 1u);
}

TEST_F(AudioQueueTest, ADebugSnapshotListsThePlayingSounds) {
  QXSoundHandle playing = Build("sound\\fx\\loop.wav", QXGameSound::kCreateLoop);
  QXSoundHandle quiet = Build("sound\\fx\\quiet.wav", QXGameSound::kCreateLoop);
  WaitPasses(3);
  playing.Play();
  WaitPasses(3);
  Batch([&] {
    // The data has to exist before a snapshot can fill it, so the two messages are posted in this
    // order.
    m_manager->PostSimpleMessage(QXAudioManager::kCreateDebugData, 0, 0, nullptr);
    m_manager->PostSimpleMessage(QXAudioManager::kDebugSnapshot, 0, 0, nullptr);
  });
  WaitPasses(3);
  std::vector<QXAudioDebugDataEntry> entries;
  Batch([&] {
    // A failed ASSERT leaves just the lambda; entries then stays empty and the size check after
    // the batch ends the test. Reading inside Batch keeps the audio thread from changing the data
    // meanwhile.
    ASSERT_NE(m_manager->GetDebugData(), nullptr);
    entries = m_manager->GetDebugData()->TakeSnapshot();
  });
  // Both sounds are loaded, but quiet was not played and is left out.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].m_soundID, playing.GetSoundID());
  EXPECT_STREQ(entries[0].m_path, "sound\\fx\\loop.wav");
  m_manager->PostSimpleMessage(QXAudioManager::kDestroyDebugData, 0, 0, nullptr);
  WaitPasses(3);
  Batch([&] { EXPECT_EQ(m_manager->GetDebugData(), nullptr); });
  EXPECT_TRUE(quiet.IsValid());
}

TEST_F(AudioQueueTest, MessagesForALoadingSoundReplayInOrderOnceItIsPrepared) {
  // Held loads keep the sound unprepared, so its messages must be put off. The six calls below end
  // as four events, since the three positions fold into one.
  TheBench().m_holdLoads.store(true);
  QXSoundHandle handle;
  Batch([&] {
    handle = Build("sound\\fx\\slow.wav");
    handle.Play();
    handle.Pause();
    handle.Seek(40);
    handle.SetPosition(1, 0, 0);
    handle.SetPosition(2, 0, 0);
    handle.SetPosition(3, 0, 0);
  });
  WaitPasses(3);
  EXPECT_TRUE(What(TheBench().Events()).empty());
  TheBench().m_holdLoads.store(false);
  WaitPasses(3);
  // One position message is left, with the last point, at the front.
  EXPECT_EQ(What(TheBench().Events()), (std::vector<std::string>{"Position", "Play", "Pause", "Seek"}));
  EXPECT_EQ(TheBench().Events("Position").front().m_x, 3.0f);
}

TEST_F(AudioQueueTest, ASecondFadeTurnsAStartedReleasingFadeIntoARelease) {
  QXSoundHandle handle = ReadySound();
  // The arguments are the target attenuation, the time in milliseconds and the message to send at
  // the end.
  m_manager->FadeSound(handle.GetSoundID(), 4000, 1000, QXAudioManager::kRelease);
  WaitPasses(3);
  EXPECT_TRUE(handle.IsValid());
  m_manager->FadeSound(handle.GetSoundID(), 0, 1000, 0);
  WaitPasses(4);
  // The clock has not moved, so the first fade cannot have reached its end: the release comes from
  // the second fade replacing it.
  EXPECT_FALSE(handle.IsValid());
}

TEST_F(AudioQueueTest, ASecondFadeDropsAFirstThatHadNotStarted) {
  TheBench().m_holdLoads.store(true);
  QXSoundHandle handle = Build("sound\\fx\\slow.wav");
  m_manager->FadeSound(handle.GetSoundID(), 4000, 1000, QXAudioManager::kRelease);
  WaitPasses(3);
  m_manager->FadeSound(handle.GetSoundID(), 0, 100, 0);
  WaitPasses(3);
  TheBench().m_holdLoads.store(false);
  WaitPasses(3);
  // Well past both fades. Had the first one survived, it would have ended by now and released the
  // sound.
  ClockNow().fetch_add(5000);
  WaitPasses(4);
  EXPECT_TRUE(handle.IsValid());
  const std::vector<Event> volumes = TheBench().Events("Volume");
  ASSERT_FALSE(volumes.empty());
  EXPECT_EQ(volumes.back().m_fade, 0);
}

TEST_F(AudioQueueTest, AFadeOfNoDurationLastsAHundredMilliseconds) {
  QXSoundHandle handle = ReadySound();
  m_manager->FadeSound(handle.GetSoundID(), 4000, 0, 0);
  WaitPasses(3);
  EXPECT_EQ(TheBench().Events("Volume").back().m_fade, 0);
  ClockNow().fetch_add(50);
  WaitPasses(3);
  // Halfway through the 100 ms that stand in for zero: 4000 * 50 / 100 = 2000.
  EXPECT_EQ(TheBench().Events("Volume").back().m_fade, 2000);
  ClockNow().fetch_add(50);
  WaitPasses(3);
  EXPECT_EQ(TheBench().Events("Volume").back().m_fade, 4000);
}

TEST_F(AudioQueueTest, MuteAndUnmuteChangeOnlyTheFadeAttenuation) {
  QXSoundHandle handle = ReadySound();
  m_manager->PostSimpleMessage(QXAudioManager::kSetStaticAttenuation, handle.GetSoundID(), 300, nullptr);
  m_manager->PostSimpleMessage(QXAudioManager::kSetVolume, handle.GetSoundID(), 500, nullptr);
  handle.Play();
  WaitPasses(3);
  m_manager->PostSimpleMessage(QXAudioManager::kMute, handle.GetSoundID(), 0, nullptr);
  WaitPasses(3);
  // Copied, because later events change what back() gives. In a Volume event m_x holds the linear
  // volume, so the posted 500 shows as 0.5; in a Position event it is the x coordinate.
  const Event muted = TheBench().Events("Volume").back();
  m_manager->PostSimpleMessage(QXAudioManager::kUnmute, handle.GetSoundID(), 0, nullptr);
  WaitPasses(3);
  const Event unmuted = TheBench().Events("Volume").back();
  EXPECT_EQ(muted.m_fade, 4000);
  EXPECT_EQ(unmuted.m_fade, 0);
  EXPECT_EQ(muted.m_static, 300);
  EXPECT_EQ(unmuted.m_static, 300);
  EXPECT_FLOAT_EQ(muted.m_x, 0.5f);
  EXPECT_FLOAT_EQ(unmuted.m_x, 0.5f);
}

TEST_F(AudioQueueTest, MutingACategoryFadesItsSoundsTo4000OverTheTimeGiven) {
  FakeCategory parent;
  FakeCategory category(&parent);
  FakeDescriptor descriptor;
  descriptor.m_category = &category;
  QXSoundHandle member;
  ASSERT_TRUE(m_manager->BuildSoundFromDescriptor(member, &descriptor, QXGameSound::kCreateLoop));
  QXSoundHandle outsider = Build("sound\\fx\\other.wav", QXGameSound::kCreateLoop);
  member.Play();
  outsider.Play();
  WaitPasses(3);
  // A fade starts when the audio thread takes the category's message (it asks the category then):
  // the clock moves only after that.
  size_t asked = TheBench().Events("Category").size();
  // The parent is muted although the sound belongs to the child category, so the mute has to reach
  // down the chain. Half of the 500 ms gives 2000, the whole gives 4000, and the outsider stays at
  // 0.
  QXSoundCategoryHandle(&parent).Mute(500);
  EXPECT_TRUE(WaitUntil([&] { return TheBench().Events("Category").size() > asked; }));
  WaitPasses(4);
  const std::string file = descriptor.m_file;
  ClockNow().fetch_add(250);
  WaitPasses(3);
  EXPECT_EQ(TheBench().Events("Volume", file).back().m_fade, 2000);
  ClockNow().fetch_add(250);
  WaitPasses(3);
  EXPECT_EQ(TheBench().Events("Volume", file).back().m_fade, 4000);
  EXPECT_EQ(TheBench().Events("Volume", "sound\\fx\\other.wav").back().m_fade, 0);
  asked = TheBench().Events("Category").size();
  QXSoundCategoryHandle(&parent).Unmute(100);
  EXPECT_TRUE(WaitUntil([&] { return TheBench().Events("Category").size() > asked; }));
  WaitPasses(3);
  ClockNow().fetch_add(100);
  EXPECT_TRUE(WaitUntil([&] { return TheBench().Events("Volume", file).back().m_fade == 0; }));
}

TEST_F(AudioQueueTest, SuspensionEndsThePassAndTheRestRunsAfterTheResume) {
  QXSoundHandle handle = ReadySound();
  // Both land in one queue: the thread is parked while they are posted.
  uint32_t before = 0;
  Batch([&] {
    before = TheBench().m_passes.load();
    m_manager->PostSimpleMessage(QXAudioManager::kSuspendThread, 0, 0, nullptr);
    handle.Play();
  });
  while (TheBench().m_passes.load() < before + 2 || !m_manager->IsThreadSuspended()) Sleep(1);
  const uint32_t parkedAt = TheBench().m_passes.load();
  // Leaves real time for a wrongly handled Play to show up before the check.
  Sleep(20);
  EXPECT_TRUE(TheBench().Events("Play").empty());
  m_manager->ResumeThread();
  WaitPasses(3);
  const std::vector<Event> plays = TheBench().Events("Play");
  ASSERT_EQ(plays.size(), 1u);
  // The Play left over from the cut-off pass runs in the first pass after the resume.
  EXPECT_EQ(plays.front().m_pass, parkedAt + 1);
}

}  // namespace
