#pragma once
// The audio engine's test bench: a clock the tests move, a "Test" back end
// whose sounds log what the audio thread does to them (and whose loads the
// test can hold or fail), a fake category and output model, and a fixture
// that runs the manager with a running I/O manager and puts everything back.

#include <gtest/gtest.h>

#include "QXAudio/QXAudioClock.h"
#include "QXAudio/QXAudioImplementation.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXISoundCategory.h"
#include "QXAudio/QXISoundDescriptor.h"
#include "QXAudio/QXISoundOutputModel.h"
#include "QXAudio/QXNullImplAudio.h"
#include "QXAudio/QXSoundHandle.h"
#include "QXAudio/QXSoundPlayData.h"
#include "QXCore/AssertionCapture.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/IOManager.h"
#include "QXMain/GeometryTestSupport.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace AudioTest {

// The clock the engine reads while a fixture runs.
inline std::atomic<uint32_t>& ClockNow() {
  static std::atomic<uint32_t> s_now{1000};
  return s_now;
}
inline uint32_t ReadClock() { return ClockNow().load(); }

// What the audio thread did, in order.
struct Event {
  std::string m_what;  // "Play", "Pause", "Stop", "Seek", "Position", "Volume", "Category"
  std::string m_file;
  uint32_t m_pass;  // listener passes completed before it
  uint16_t m_fade;
  uint16_t m_static;
  float m_x;
};

struct Bench {
  std::mutex m_lock;
  std::vector<Event> m_events;
  std::vector<std::string> m_asyncLoads;
  std::vector<std::pair<std::string, DWORD>> m_syncLoads;
  std::vector<QXGameSound*> m_created;  // every sound the back end made, in order
  std::atomic<uint32_t> m_passes{0};
  std::atomic<bool> m_holdLoads{false};
  std::atomic<bool> m_failInitialize{false};

  void Log(const Event& event) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.push_back(event);
  }
  // The events of one kind (all when empty), of one file (any when empty).
  std::vector<Event> Events(const std::string& what = "", const std::string& file = "") {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<Event> events;
    for (const Event& event : m_events) {
      if ((what.empty() || event.m_what == what) && (file.empty() || event.m_file == file)) events.push_back(event);
    }
    return events;
  }
  int AsyncLoads(const std::string& file) {
    std::lock_guard<std::mutex> guard(m_lock);
    int count = 0;
    for (const std::string& name : m_asyncLoads) count += name == file;
    return count;
  }
  std::vector<std::pair<std::string, DWORD>> SyncLoads() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_syncLoads;
  }
  void Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.clear();
    m_asyncLoads.clear();
    m_syncLoads.clear();
    m_created.clear();
    m_passes.store(0);
    m_holdLoads.store(false);
    m_failInitialize.store(false);
  }
};

inline Bench& TheBench() {
  static Bench s_bench;
  return s_bench;
}

// A null sound that logs; files named "fail..." fail to load, held async
// reads end when the bench lets them. Each loaded sound has 100 bytes.
class TestSound : public QXNullImplGameSound {
 public:
  explicit TestSound(const QXResource::ID& id) : QXNullImplGameSound(id) {}

  bool LoadSync() override {
    {
      std::lock_guard<std::mutex> guard(TheBench().m_lock);
      TheBench().m_syncLoads.push_back({GetName().c_str(), GetCurrentThreadId()});
    }
    return Finish();
  }
  bool LoadAsync() override {
    {
      std::lock_guard<std::mutex> guard(TheBench().m_lock);
      TheBench().m_asyncLoads.push_back(GetName().c_str());
    }
    if (!TheBench().m_holdLoads.load()) return Finish();
    AddState(kStateAsyncRead);
    return true;
  }
  bool IsAsyncReadComplete() override { return !TheBench().m_holdLoads.load(); }
  bool FinishAsyncLoad() override {
    ClearState(kStateAsyncRead);
    return Finish();
  }
  void Play() override {
    QXNullImplGameSound::Play();
    Log("Play");
  }
  void Pause() override {
    QXNullImplGameSound::Pause();
    Log("Pause");
  }
  void Stop() override {
    QXNullImplGameSound::Stop();
    Log("Stop");
  }
  void Seek(uint32_t milliseconds) override { Log("Seek", static_cast<float>(milliseconds)); }
  void SetPosition(const NiPoint3& position) override {
    QXNullImplGameSound::SetPosition(position);
    Log("Position", position.x);
  }
  void ApplyVolume() override { Log("Volume", GetVolume()); }

 private:
  bool Finish() {
    const bool fails = std::string(GetName().c_str()).rfind("fail", 0) == 0;
    if (!fails) SetSize(100);
    FinishLoad(!fails);
    return !fails;
  }
  void Log(const char* what, float x = 0.0f) {
    TheBench().Log({what, GetName().c_str(), TheBench().m_passes.load(), GetFadeAttenuation(),
                    GetStaticAttenuation(), x});
  }
};

class TestListener : public QXAudioListener {
 public:
  void Update() override { TheBench().m_passes.fetch_add(1); }
};

class TestAudio : public QXNullImplAudio {
 public:
  bool Initialize(const QXAudioInitSettings&) override {
    if (TheBench().m_failInitialize.load()) return false;
    SetListener(new TestListener());
    return true;
  }
  QXGameSound* CreateGameSound(const QXResource::ID& id) override {
    QXGameSound* sound = new TestSound(id);
    std::lock_guard<std::mutex> guard(TheBench().m_lock);
    TheBench().m_created.push_back(sound);
    return sound;
  }
  QXFixedString GetPlatformID() const override { return QXFixedString("Test"); }
};

// A category whose attenuation is 4000 while a run-time flag is set here or
// on its parent.
class FakeCategory : public QXISoundCategory {
 public:
  explicit FakeCategory(FakeCategory* parent = nullptr) : m_parent(parent) {}
  bool IsInCategory(const QXISoundCategory* category) const override {
    return category == this || (m_parent != nullptr && m_parent->IsInCategory(category));
  }
  float GetVolumeMultiplier() const override { return m_volume.load(); }
  void SetVolumeMultiplier(float value) override { m_volume.store(value); }
  float GetFrequencyMultiplier() const override { return m_frequency.load(); }
  void SetFrequencyMultiplier(float value) override { m_frequency.store(value); }
  uint16_t GetAttenuation() const override {
    TheBench().Log({"Category", "", TheBench().m_passes.load(), 0, 0, 0.0f});
    return GetRuntimeFlag1() || GetRuntimeFlag2() ? 4000 : m_attenuation.load();
  }
  void SetAttenuation(uint16_t value) override { m_attenuation.store(value); }
  bool GetRuntimeFlag2() const override { return m_flag2.load() || (m_parent != nullptr && m_parent->GetRuntimeFlag2()); }
  void SetRuntimeFlag2(bool set) override { m_flag2.store(set); }
  bool GetRuntimeFlag1() const override { return m_flag1.load() || (m_parent != nullptr && m_parent->GetRuntimeFlag1()); }
  void SetRuntimeFlag1(bool set) override { m_flag1.store(set); }

 private:
  FakeCategory* m_parent;
  std::atomic<float> m_volume{1.0f};
  std::atomic<float> m_frequency{1.0f};
  std::atomic<uint16_t> m_attenuation{0};
  std::atomic<bool> m_flag1{false};
  std::atomic<bool> m_flag2{false};
};

// A speaker-output model that attenuates between 70 and 4000 units.
class FakeOutputModel : public QXISoundOutputModel {
 public:
  class Attenuation : public QXIAttenuationCharacteristics {
   public:
    float GetMaximumDistance() const override { return 4000.0f; }
    float GetMinimumDistance() const override { return 70.0f; }
    uint8_t GetCurvePoint(uint32_t index) const override {
      static const uint8_t points[5] = {100, 50, 20, 5, 0};
      return index < 5 ? points[index] : 0;
    }
  };
  bool UsesHRTF() const override { return false; }
  bool UsesSpeakerOutput() const override { return true; }
  bool GetSpeakerOutputLevels(uint32_t, uint32_t, uint32_t, float*) const override { return false; }
  bool AttenuatesWithDistance() const override { return m_attenuates; }
  bool IsWithinMaximumDistance(float distance) const override { return distance < 4000.0f; }
  uint32_t GetMaxSourceChannels() const override { return 2; }
  const QXIAttenuationCharacteristics* GetAttenuationCharacteristics() const override { return &m_attenuation; }
  float GetReverbSendLevel() const override { return 0.0f; }
  bool SendsToBus(uint32_t) const override { return true; }

  bool m_attenuates = true;
  Attenuation m_attenuation;
};

class FakeCharacteristics : public QXISoundDescriptor::QXIPlaybackCharacteristics {
 public:
  int8_t GetFrequencyShift() const override { return m_shift; }
  uint8_t GetFrequencyVariance() const override { return m_variance; }
  uint8_t GetPriority() const override { return m_priority; }
  uint16_t GetStaticAttenuation() const override { return m_static; }
  uint8_t GetDBVariance() const override { return m_dbVariance; }

  int8_t m_shift = 0;
  uint8_t m_variance = 0;
  uint8_t m_priority = 128;
  uint16_t m_static = 0;
  uint8_t m_dbVariance = 0;
};

// A descriptor of one file with a form ID and descriptor flags. Its sounds
// have priority 64, so that they load on the audio thread in the pass that
// registers them.
class FakeDescriptor : public QXISoundDescriptor {
 public:
  FakeDescriptor() { m_characteristics.m_priority = 64; }
  bool FillPlayData(QXSoundPlayData& data) override {
    if (m_file.empty()) return false;
    data.m_resourceID = QXResource::ID(m_file.c_str());
    data.m_name = m_file.c_str();
    data.m_formID = m_formID;
    data.m_flags = m_flags;
    data.m_playbackCharacteristics = &m_characteristics;
    data.m_category = m_category;
    return true;
  }
  bool IsWithinMaximumDistance(float) const override { return true; }

  std::string m_file = "sound\\fx\\door.wav";
  uint32_t m_formID = 0;
  uint32_t m_flags = 0;
  QXISoundCategory* m_category = nullptr;
  FakeCharacteristics m_characteristics;
};

using GeometryTest::WarningCapture;

inline const QXTDerivedCreator<TestAudio, QXAudioImplementation>& TestCreator() {
  static const QXTDerivedCreator<TestAudio, QXAudioImplementation> s_creator;
  return s_creator;
}

// Runs the manager for a test: a running I/O manager, the test clock, the
// "Test" back end (unless the test starts the manager itself), warnings and
// assertions captured; everything put back afterwards.
class AudioFixture : public testing::Test {
 protected:
  void SetUp() override {
    InitPerformanceFrequency();
    InitMessageHandler(true, false, true, true, nullptr);
    m_initial = GetMessageHandler();
    m_warnings = new WarningCapture;
    m_reports = new AssertionCapture;
    m_savedRandom = GetSharedRandomNumberGenerator();
    TheBench().Reset();
    ClockNow().store(1000);
    QXAudioClock::SetSource(&ReadClock);
    GetAudioImplementationFactory().Register(QXFixedString("Test"), &TestCreator());
    m_io = std::make_unique<IOManager>();
    IOManager::SetSingleton(m_io.get());
  }
  void TearDown() override {
    StopManager();
    IOManager::SetSingleton(nullptr);
    m_io.reset();
    GetAudioImplementationFactory().Unregister(QXFixedString("Test"));
    QXAudioClock::SetSource(nullptr);
    GetSharedRandomNumberGenerator() = m_savedRandom;
    TheBench().Reset();
    delete m_reports;
    delete m_warnings;
    delete m_initial;
  }

  static QXAudioInitSettings Settings(const char* api) {
    QXAudioInitSettings settings;
    settings.m_apiName = api;
    return settings;
  }
  // Creates and initialises the manager.
  QXAudioManager* StartManager(const QXAudioInitSettings& settings) {
    QXAudioManager::Create();
    m_manager = QXAudioManager::GetSingleton();
    m_manager->Initialize(settings);
    return m_manager;
  }
  QXAudioManager* StartManager(const char* api = "Test") { return StartManager(Settings(api)); }
  void StopManager() {
    if (m_manager == nullptr) return;
    m_manager->Shutdown();
    QXAudioManager::Destroy();
    m_manager = nullptr;
  }

  // Waits until the audio thread has finished count more passes.
  static void WaitPasses(uint32_t count) {
    const uint32_t target = TheBench().m_passes.load() + count;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (TheBench().m_passes.load() < target && std::chrono::steady_clock::now() < deadline) Sleep(1);
    ASSERT_GE(TheBench().m_passes.load(), target) << "the audio thread made no progress";
  }
  // Waits (at most ten seconds) until done answers true; false when it never does.
  template <class Done>
  static bool WaitUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      Sleep(1);
    }
    return true;
  }
  // The posts of body run in one pass: the thread is parked meanwhile.
  template <class Body>
  void Batch(Body body) {
    m_manager->SuspendThread();
    body();
    m_manager->ResumeThread();
  }
  // Priority 64 by default: read asynchronously on the audio thread, so that the bench can hold it.
  QXSoundHandle Build(const char* file, uint32_t flags = 0, uint32_t priority = 64) {
    QXSoundHandle handle;
    m_manager->BuildSoundFromFile(handle, QXResource::ID(file), flags, priority, file);
    return handle;
  }

  MemoryContextTracker m_context{kMemoryContextDefault + 1, true, __FILE__, __LINE__};
  MessageHandler* m_initial = nullptr;
  WarningCapture* m_warnings = nullptr;
  AssertionCapture* m_reports = nullptr;
  QXRandomNumberGenerator m_savedRandom;
  std::unique_ptr<IOManager> m_io;
  QXAudioManager* m_manager = nullptr;
};

}  // namespace AudioTest
