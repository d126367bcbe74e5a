#pragma once
// VLTMusicSingleTrack: one sound file of the music folder, with an optional
// loop section and cue points. Told to finish without hurry, it plays on to
// its next cue point and then jumps to its last cue point or cross-fades
// into a finale file. The only kind that sounds and the only one ducked.
// UI thread.
//
// Sub-records after CNAM: ANAM (track path, always; an empty one as one zero
// byte), BNAM (finale path, when set), LNAM {f32 start, f32 end, u32 count}
// (when it loops), FNAM (cue points, floats, when any), then the conditions.
// Paths are read up to 260 bytes; the cue points are kept ascending.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/QRNForms/Gameplay/VLTMusicTrack.h"
#include "QXAudio/QXSoundHandle.h"
#include "QXResource/QXResourceID.h"

class VLTMusicSingleTrack : public VLTMusicTrack {
 public:
  static constexpr KindInfo kKind = {"Single Track", kSingleTypeID, 3368};
  static constexpr uint32_t kMaxPathLength = 260;
  static constexpr float kMaxCueTime = 3600.0f;
  static constexpr uint32_t kSoundFlags = 0xB2;
  static constexpr uint32_t kSoundPriority = 64;
  // Row of the default objects whose sound category both sounds use.
  static constexpr uint32_t kMusicCategoryRow = 140;
  // A cue point is reached this close before it; a loop end as well.
  static constexpr uint32_t kCueReachMilliseconds = 49;
  static constexpr uint32_t kLoopReachMilliseconds = 50;
  // Cue points closer than this to an existing one are not added.
  static constexpr float kCueMergeDistance = 0.009f;

  struct Loop {
    float m_start = 0.0f;
    float m_end = 0.0f;
    uint32_t m_count = 0;
  };

  VLTMusicSingleTrack();
  ~VLTMusicSingleTrack() override;

  // Registers the music INI settings with their defaults; later calls do nothing.
  static void RegisterSettings();

  const KindInfo& GetKindInfo() const override { return kKind; }

  void Update() override;
  void Play() override;
  void Pause() override;
  void Finish(bool immediate, float fadeSeconds) override;
  float GetDuration() override;
  void Duck(uint16_t attenuation) override;
  void Unduck() override;

  void Load(QRNFile* file, QRNForm* form) override;
  void SaveData() const override;
  void CopyFrom(const VLTMusicTrack* other, QRNForm* form) override;
  bool IsDifferent(const VLTMusicTrack* other) const override;
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) const override;

  const QXFixedString& GetTrackPath() const { return m_trackPath; }
  const QXFixedString& GetFinalePath() const { return m_finalePath; }
  // Sets a path and its resource ID (with the "music\" prefix).
  void SetTrackPath(const char* path);
  void SetFinalePath(const char* path);
  const std::vector<float>& GetCuePoints() const { return m_cuePoints; }
  // Inserts a cue point in order; false (index of the near one in existing)
  // when one lies within kCueMergeDistance, or when it is outside 0..3600.
  bool AddCuePoint(float seconds, size_t* existing = nullptr);
  bool RemoveCuePoint(size_t index);
  void SetCuePoints(std::vector<float> cuePoints);
  const Loop* GetLoop() const { return m_loop.get(); }
  Loop* GetLoop() { return m_loop.get(); }
  // Makes a zero loop (when none) or removes it.
  void SetLoops(bool loops);
  QXSoundHandle& GetMainSound() { return m_mainSound; }
  QXSoundHandle& GetFinaleSound() { return m_finaleSound; }
  uint32_t GetNextCue() const { return m_nextCue; }
  uint32_t GetLoopsLeft() const { return m_loopsLeft; }

 private:
  // The sound built from the resource ID into handle and put into the music category.
  void BuildSound(QXSoundHandle& handle, const QXResource::ID& id, const char* name);
  void FinishNow(uint32_t fadeMilliseconds);

  QXFixedString m_trackPath;
  QXFixedString m_finalePath;
  QXResource::ID m_trackID;
  QXResource::ID m_finaleID;
  std::vector<float> m_cuePoints;
  uint32_t m_nextCue = 0;
  uint32_t m_loopsLeft = 0;
  uint32_t m_lastPosition = 0;
  std::unique_ptr<Loop> m_loop;
  QXSoundHandle m_mainSound;
  QXSoundHandle m_finaleSound;
};
