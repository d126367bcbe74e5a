// The manager's start-up choices, the loading and caching of sounds, the
// null back end's sounds and the thread under load from other threads.

#include "AudioTestSupport.h"

#include "QXAudio/QXAudioImplementation.h"
#include "QXAudio/QXAudioSettings.h"
#include "QXAudio/XAudio2/QXXAudio2DataSrc.h"

#include <chrono>

using namespace AudioTest;

namespace {

// Starts the audio manager under different API names and settings, then checks what its loads,
// cache and handles do. The fixture's Build hands work to the audio thread, so tests let
// WaitPasses or WaitUntil go by before they read the bench's record of loads and events. Holding
// loads on the bench keeps a sound in its loading state, and Batch parks the thread so that a
// group of calls lands in one queue. The cache tests share a fixture that fixes the cache size and
// counts reads. PlatformOf turns a null back end into empty text, so a missing one fails a
// comparison instead of being dereferenced.
std::string PlatformOf(QXAudioImplementation* implementation) {
  return implementation != nullptr ? implementation->GetPlatformID().c_str() : "";
}

TEST(QXAudioSettings, TheNineAudioSettingsHaveTheirDefaults) {
  // An ASSERT, because the accessors below are dereferenced at once and need the settings to be
  // registered.
  ASSERT_TRUE(QXAudioSettings::IsRegistered());
  EXPECT_STREQ(QXAudioSettings::AudioAPI()->GetString(), "XAudio2");
  EXPECT_TRUE(QXAudioSettings::EnableAudio()->GetBool());
  EXPECT_FALSE(QXAudioSettings::EnableAudioCache()->GetBool());
  EXPECT_EQ(QXAudioSettings::MaxSizeForCachedSound()->GetUnsigned(), 0u);
  EXPECT_FLOAT_EQ(QXAudioSettings::DefaultMasterVolume()->GetFloat(), 1.0f);
  EXPECT_EQ(QXAudioSettings::AudioHWThread()->GetUnsigned(), 2u);
  EXPECT_EQ(QXAudioSettings::InitialCacheSize()->GetUnsigned(), 0u);
  EXPECT_EQ(QXAudioSettings::MaxAudioCacheSize()->GetUnsigned(), 0u);
  EXPECT_STREQ(QXAudioSettings::MissingAssetSoundFile()->GetString(), "");
  EXPECT_STREQ(QXAudioSettings::MissingAssetSoundFile()->GetName(), "sMissingAssetSoundFile:Audio");
}

TEST_F(AudioFixture, TheNullApiDisablesAudioWithoutAThread) {
  StartManager("NULL");
  // Compared whole and not masked, so a further flag such as kFlagBackEndInitialized would fail
  // the test.
  EXPECT_EQ(m_manager->GetFlags(), QXAudioManager::kFlagInitialized | QXAudioManager::kFlagDisabled);
  EXPECT_EQ(m_manager->GetAudioThreadID(), 0u);
  EXPECT_EQ(PlatformOf(QXAudioManager::GetAudioImplementation()), "NULL");
  QXSoundHandle handle = Build("sound\\fx\\door.wav");
  // Play succeeds although no thread is there to carry it out: its result tells that the call was
  // accepted, not that a sound was heard.
  EXPECT_TRUE(handle.Play());
  EXPECT_EQ(m_warnings->Size(), 0u);
}

TEST_F(AudioFixture, AnUnknownApiIsReportedAndTheNullBackEndRuns) {
  StartManager("Foo");
  EXPECT_EQ(m_warnings->Count("Audio platform Foo not found - cannot initialize"), 1);
  EXPECT_EQ(PlatformOf(QXAudioManager::GetAudioImplementation()), "NULL");
  // Falling back differs from asking for "NULL": here the audio thread runs and messages are
  // carried out. The test of the null back end's sounds further down starts with "Foo" for this
  // reason.
  EXPECT_NE(m_manager->GetAudioThreadID(), 0u);
  EXPECT_NE(m_manager->GetFlags() & QXAudioManager::kFlagBackEndInitialized, 0u);
}

TEST_F(AudioFixture, ABackEndThatFailsIsReplacedByTheNullOne) {
  // Set before the start, since the back end is initialised while the manager starts.
  TheBench().m_failInitialize.store(true);
  StartManager("Test");
  EXPECT_EQ(m_warnings->Count("Failed to initialize audio platform Test, audio disabled."), 1);
  EXPECT_EQ(PlatformOf(QXAudioManager::GetAudioImplementation()), "NULL");
  EXPECT_EQ(m_reports->Count("The NULL audio implementation failed to initialize."), 0);
  // The thread goes on with the null back end.
  QXSoundHandle handle = Build("sound\\fx\\door.wav");
  // The copy is what gets watched, so the answer does not depend on what Release does to the
  // handle it is called on. The sound going away also shows that the thread still handles messages
  // after the swap.
  QXSoundHandle released = handle;
  EXPECT_TRUE(handle.Release());
  EXPECT_TRUE(WaitUntil([&] { return !released.IsValid(); }));
}

TEST_F(AudioFixture, AMaximumCacheBelowTheInitialSizeIsReportedAndInitialisationGoesOn) {
  QXAudioInitSettings settings = Settings("NULL");
  // An initial size of 1000 against a maximum of 10 gives one report, yet the manager still ends
  // up initialised.
  settings.m_initialCacheSize = 1000;
  settings.m_maximumCacheSize = 10;
  StartManager(settings);
  EXPECT_EQ(m_reports->Reports().size(), 1u);
  EXPECT_NE(m_manager->GetFlags() & QXAudioManager::kFlagInitialized, 0u);
}

TEST_F(AudioFixture, DisabledAudioShutsDownWithoutWaiting) {
  QXAudioInitSettings settings = Settings("Test");
  settings.m_disableAudio = 1;
  StartManager(settings);
  EXPECT_EQ(m_manager->GetAudioThreadID(), 0u);
  Build("sound\\fx\\door.wav");
  const auto start = std::chrono::steady_clock::now();
  StopManager();
  // With no audio thread there is nothing to wait for, so shutdown must stay under 80 ms. The
  // steady clock keeps changes of the system time out of the measurement.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
}

TEST_F(AudioFixture, WithoutAManagerBuildAndHandleCallsDoNothing) {
  EXPECT_EQ(QXAudioManager::GetSingleton(), nullptr);
  EXPECT_FALSE(m_reports->Reports().empty());
  QXSoundHandle handle;
  // The handle gets an ID first, so Play and IsValid fail for want of a manager and not because
  // the handle is empty.
  handle.Assign(5);
  EXPECT_FALSE(handle.Play());
  EXPECT_FALSE(handle.IsValid());
}

class AudioLoadTest : public AudioFixture {
 protected:
  // Initial and maximum size get the same value, which avoids the report for a maximum below the
  // initial size. A single sound may take up to 1000 of it.
  QXAudioManager* StartWithCache(uint32_t initialSize) {
    QXAudioInitSettings settings = Settings("Test");
    settings.m_enableCache = 1;
    settings.m_initialCacheSize = initialSize;
    settings.m_maximumCacheSize = initialSize;
    settings.m_maximumCachedSoundSize = 1000;
    return StartManager(settings);
  }
  // Adds reads through the asynchronous path to those made synchronously, so a test can ask how
  // often a file was read without caring which path served it. One read on each path gives 2.
  int Loads(const std::string& file) {
    int count = TheBench().AsyncLoads(file);
    for (const auto& load : TheBench().SyncLoads()) count += load.first == file;
    return count;
  }
};

TEST_F(AudioLoadTest, TwoSoundsOfOneFileShareOneRead) {
  StartManager();
  // Loads are held before the sounds are built. Otherwise the first read could finish before the
  // second sound asks for the file, and there would be no pending load to share.
  TheBench().m_holdLoads.store(true);
  QXSoundHandle first;
  QXSoundHandle second;
  Batch([&] {
    first = Build("sound\\fx\\gong.wav");
    second = Build("sound\\fx\\gong.wav");
    first.Play();
    second.Play();
  });
  WaitPasses(3);
  TheBench().m_holdLoads.store(false);
  WaitPasses(4);
  // One read but two plays: the second sound was attached to the first one's pending load and was
  // still played when it completed.
  EXPECT_EQ(Loads("sound\\fx\\gong.wav"), 1);
  EXPECT_EQ(TheBench().Events("Play").size(), 2u);
}

// A start-up reservation of the pending loads that cannot be served is
// reported, the array keeps its room, and sounds of one file still wait for
// one read (the array grows as loads are added).
TEST_F(AudioLoadTest, AFailedPendingLoadReservationIsReportedAndSoundsOfOneFileStillShareOneRead) {
  const uint32_t room = QXAudioManager::GetPendingLoadCapacity();
  // Asked for before the manager starts, so the start and the loads below run with the reservation
  // already refused.
  EXPECT_FALSE(QXAudioManager::ReservePendingLoads(QXTArrayBase::kMaxCount));
  EXPECT_EQ(m_reports->Count("QXTArray - Out of Memory"), 1);
  EXPECT_EQ(QXAudioManager::GetPendingLoadCapacity(), room);
  StartManager();
  TheBench().m_holdLoads.store(true);
  const char* files[] = {"sound\\fx\\gong.wav", "sound\\fx\\bell.wav", "sound\\fx\\drum.wav",
                         "sound\\fx\\horn.wav", "sound\\fx\\harp.wav"};
  std::vector<QXSoundHandle> handles;
  Batch([&] {
    for (const char* file : files) {
      // Three copies of five files make 15 sounds, which must end as five reads and 15 plays.
      for (int copy = 0; copy < 3; ++copy) handles.push_back(Build(file));
    }
    for (QXSoundHandle& handle : handles) handle.Play();
  });
  WaitPasses(3);
  TheBench().m_holdLoads.store(false);
  WaitPasses(4);
  for (const char* file : files) EXPECT_EQ(Loads(file), 1) << file;
  EXPECT_EQ(TheBench().Events("Play").size(), handles.size());
  // Still the one report from the refused reservation: adding the five pending loads caused no
  // further one.
  EXPECT_EQ(m_reports->Count("QXTArray - Out of Memory"), 1);
}

TEST_F(AudioLoadTest, PriorityAboveSixtyFourLoadsOnTheIOThread) {
  StartManager();
  // The boundary from both sides: 64 still loads asynchronously, 65 goes to the IO thread. A
  // larger number means a less urgent sound.
  Build("sound\\fx\\near.wav", 0, 64);
  Build("sound\\fx\\far.wav", 0, 65);
  WaitPasses(3);
  EXPECT_TRUE(WaitUntil([] { return !TheBench().SyncLoads().empty(); }));
  EXPECT_EQ(TheBench().AsyncLoads("sound\\fx\\near.wav"), 1);
  EXPECT_EQ(TheBench().AsyncLoads("sound\\fx\\far.wav"), 0);
  const auto sync = TheBench().SyncLoads();
  // Stops the test before the indexing below if the list is empty.
  ASSERT_EQ(sync.size(), 1u);
  EXPECT_EQ(sync[0].first, "sound\\fx\\far.wav");
  EXPECT_EQ(sync[0].second, m_io->GetIOThreadID());
}

TEST_F(AudioLoadTest, AFailedLoadRemovesTheSoundsThatWaitedForIt) {
  StartManager();
  TheBench().m_holdLoads.store(true);
  QXSoundHandle first;
  QXSoundHandle second;
  Batch([&] {
    first = Build("fail\\missing.wav");
    second = Build("fail\\missing.wav");
  });
  WaitPasses(3);
  // While the load is held its outcome is open, so both sounds must still exist. This pins their
  // later removal on the failed load and not on the building.
  EXPECT_TRUE(first.IsValid());
  EXPECT_TRUE(second.IsValid());
  TheBench().m_holdLoads.store(false);
  WaitPasses(4);
  EXPECT_FALSE(first.IsValid());
  EXPECT_FALSE(second.IsValid());
}

TEST_F(AudioLoadTest, ASecondPlaybackComesFromTheCacheOnlyForCacheableSounds) {
  StartWithCache(10000);
  // Each row gives the reads expected after two playbacks. Priorities 64 and 128 are cached, so
  // the second playback adds none and the count stays 1. Priority 200 and the never-cache flag
  // keep a sound out of the cache, so the file is read again and the count is 2.
  const struct {
    const char* file;
    uint32_t flags;
    uint32_t priority;
    int loads;
  } cases[] = {{"sound\\fx\\small.wav", 0, 128, 1},
               {"sound\\fx\\near.wav", 0, 64, 1},
               {"sound\\fx\\low.wav", 0, 200, 2},
               {"sound\\fx\\never.wav", QXGameSound::kCreateNeverCache, 128, 2}};
  for (const auto& c : cases) {
    QXSoundHandle first = Build(c.file, c.flags, c.priority);
    EXPECT_TRUE(WaitUntil([&] { return Loads(c.file) == 1; })) << c.file;
    QXSoundHandle gone = first;
    first.Release();
    // The first sound has to be gone before the second is built, or the second might share its
    // data instead of testing the cache.
    EXPECT_TRUE(WaitUntil([&] { return !gone.IsValid(); })) << c.file;
    QXSoundHandle second = Build(c.file, c.flags, c.priority);
    WaitPasses(3);
    // Reached at once where one read is expected, so the passes before and after it are what give
    // an unwanted second read time to show. The exact comparison then catches it.
    EXPECT_TRUE(WaitUntil([&] { return Loads(c.file) >= c.loads; })) << c.file;
    WaitPasses(2);
    EXPECT_EQ(Loads(c.file), c.loads) << c.file;
    EXPECT_TRUE(second.IsValid()) << c.file;
  }
}

TEST_F(AudioLoadTest, ACacheOfInitialSizeZeroKeepsOnlyTheNewestSound) {
  StartWithCache(0);
  Build("sound\\fx\\one.wav");
  WaitPasses(3);
  Build("sound\\fx\\two.wav");
  WaitPasses(3);
  // A size of zero does not turn the cache off: the newest sound stays, and two.wav pushes out
  // one.wav. Entries are looked up by the m_file part of the resource ID.
  EXPECT_EQ(m_manager->GetCacheCount(), 1u);
  EXPECT_TRUE(m_manager->IsInCache(QXResource::ID("sound\\fx\\two.wav").m_file));
  EXPECT_FALSE(m_manager->IsInCache(QXResource::ID("sound\\fx\\one.wav").m_file));
}

TEST_F(AudioLoadTest, ACachedSiblingOfADescriptorPlaysWhileTheAskedFileLoadsIntoTheCache) {
  StartWithCache(10000);
  FakeDescriptor descriptor;
  descriptor.m_formID = 0x1234;
  descriptor.m_file = "sound\\fx\\bird01.wav";
  QXSoundHandle first;
  ASSERT_TRUE(m_manager->BuildSoundFromDescriptor(first, &descriptor, 0));
  WaitPasses(3);
  // The same descriptor with the same form ID now names another file, while bird01 is already
  // cached from the first build.
  descriptor.m_file = "sound\\fx\\bird02.wav";
  QXSoundHandle second;
  ASSERT_TRUE(m_manager->BuildSoundFromDescriptor(second, &descriptor, 0));
  second.Play();
  WaitPasses(3);
  const uint32_t asked = QXResource::ID("sound\\fx\\bird02.wav").m_file;
  EXPECT_TRUE(WaitUntil([&] { return m_manager->IsInCache(asked); }));
  const std::vector<Event> plays = TheBench().Events("Play");
  // The first sound was not played, so the single play belongs to the second handle, although it
  // sounds the cached bird01.
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].m_file, "sound\\fx\\bird01.wav");
  // No asynchronous read but a total of one means that bird02 was fetched synchronously, in the
  // background of the playing sibling.
  EXPECT_EQ(TheBench().AsyncLoads("sound\\fx\\bird02.wav"), 0);
  EXPECT_EQ(Loads("sound\\fx\\bird02.wav"), 1);
}

TEST_F(AudioFixture, TheNullBackEndsSoundsLiveAndEndAtOnce) {
  StartManager("Foo");
  QXSoundHandle oneShot = Build("sound\\fx\\a.wav");
  QXSoundHandle released = Build("sound\\fx\\b.wav", QXGameSound::kCreateReleaseWhenStopped);
  QXSoundHandle looping = Build("sound\\fx\\c.wav", QXGameSound::kCreateLoop);
  // No listener to count passes: a suspension and resumption twice is a pass.
  auto pass = [&] {
    for (int i = 0; i < 3; ++i) {
      m_manager->SuspendThread();
      m_manager->ResumeThread();
    }
  };
  pass();
  EXPECT_TRUE(oneShot.IsValid());
  EXPECT_EQ(oneShot.GetDuration(), 0u);
  oneShot.Play();
  released.Play();
  looping.Play();
  pass();
  // After one pass the plain sound has ended but keeps its handle, the one flagged for release is
  // gone, and the looping one still counts as playing.
  EXPECT_FALSE(oneShot.IsPlaying());
  EXPECT_TRUE(oneShot.IsValid());
  EXPECT_FALSE(released.IsValid());
  EXPECT_TRUE(looping.IsPlaying());
  QXAudioImplementation* implementation = QXAudioManager::GetAudioImplementation();
  // The null back end has no real buses: repeated calls give index 0, and its peak level is a
  // valid pointer to silence.
  EXPECT_EQ(implementation->CreateBus(), 0);
  EXPECT_EQ(implementation->CreateBus(), 0);
  ASSERT_NE(implementation->GetBusPeakLevel(0), nullptr);
  EXPECT_EQ(*implementation->GetBusPeakLevel(0), 0.0f);
}

TEST_F(AudioFixture, ThreadsBuildPlayAndQueryWhileTheAudioThreadRunsAndIsSuspended) {
  StartManager();
  std::atomic<bool> stop{false};
  std::atomic<int> built{0};
  std::vector<std::thread> players;
  for (int t = 0; t < 3; ++t) {
    // t is captured by value because the loop changes it while the threads run; the rest is shared
    // by reference and must outlive them.
    players.emplace_back([&, t] {
      MemoryContextTracker context(kMemoryContextDefault + 1, true, __FILE__, __LINE__);
      for (int i = 0; i < 150 && !stop.load();) {
        // i is raised here, so the tests below see the next value. In the first round the file
        // ends in _0 and i is 1, giving a looping sound and a plain release. In the third it ends
        // in _2 and i is 3, giving a fade. Eight names per thread make the files repeat.
        const std::string file = "sound\\fx\\t" + std::to_string(t) + "_" + std::to_string(i++ % 8) + ".wav";
        QXSoundHandle handle;
        m_manager->BuildSoundFromFile(handle, QXResource::ID(file.c_str()), i % 2 ? QXGameSound::kCreateLoop : 0,
                                      128, file.c_str());
        handle.Play();
        handle.IsPlaying();
        handle.IsValid();
        handle.GetPlaybackPosition();
        if (i % 3 == 0) handle.FadeOutAndRelease(10);
        else handle.Release();
        built.fetch_add(1);
        // Gives up the rest of the time slice, so the threads interleave more.
        Sleep(0);
      }
    });
  }
  for (int i = 0; i < 20; ++i) {
    m_manager->SuspendThread();
    Sleep(1);
    m_manager->ResumeThread();
    // The test clock moves 50 ms per round, which lets the 10 ms fades run out and release their
    // sounds while the players are busy.
    ClockNow().fetch_add(50);
    Sleep(2);
  }
  // The players use m_manager, so they must be joined before it is stopped.
  for (std::thread& player : players) player.join();
  StopManager();
  EXPECT_GT(built.load(), 0);
  // Results of the handle calls depend on timing and are not checked; what counts is that the run
  // ends without an assertion report.
  EXPECT_TRUE(m_reports->Reports().empty());
}

TEST(QXAudioStatics, TheNullImplementationIsMadeByItsNameInEitherCaseAndSoundFileKindsAreInOrder) {
  for (const char* name : {"NULL", "null", "Null"}) {
    QXAudioInitSettings settings;
    settings.m_apiName = QXFixedString(name);
    QXAudioImplementation* implementation = CreateAudioImplementation(settings);
    ASSERT_NE(implementation, nullptr) << name;
    EXPECT_EQ(PlatformOf(implementation), "NULL") << name;
    DestroyAudioImplementation(implementation);
  }
  QXAudioInitSettings unknown;
  // A name that merely begins with NULL must not match. The factory itself returns null for it;
  // falling back to the null back end is the manager's work.
  unknown.m_apiName = QXFixedString("NULLX");
  EXPECT_EQ(CreateAudioImplementation(unknown), nullptr);
  // The kinds a sound's file is looked for by, in order.
  ASSERT_EQ(QXXAudio2DataSrc::GetFileKindCount(), 3u);
  EXPECT_EQ(QXXAudio2DataSrc::GetFileKind(0), QXResource::PackExtension("wav"));
  EXPECT_EQ(QXXAudio2DataSrc::GetFileKind(1), QXResource::PackExtension("fuz"));
  EXPECT_EQ(QXXAudio2DataSrc::GetFileKind(2), QXResource::PackExtension("xwm"));
  // An index past the last kind gives 0 instead of reading beyond the table.
  EXPECT_EQ(QXXAudio2DataSrc::GetFileKind(3), 0u);
}

}  // namespace
