/*
 * Builds sounds from resource IDs and steers them by playback position. Play starts the main
 * sound; Update, which has to be called regularly, then jumps back for loops, waits for the chosen
 * cue once Finish has set kFinishing, and marks the track finished when neither sound handle is
 * valid. Finish and Update share m_lastPosition: it holds the last seen position, and after the
 * jump or cross-fade the last cue, as the mark that only the end is awaited. Saving uses the paths
 * while playback uses the IDs, so the setters change both together.
 */
#include "QRNShared/QRNForms/Gameplay/VLTMusicSingleTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXSoundPlayData.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

constexpr const char* kMusicPrefix = "music\\";
constexpr uint32_t kMusicQuickFade = 500;
// Holds a path of 260 characters, the six of the prefix and the terminating zero: 267 of the 276
// bytes.
constexpr uint32_t kMusicPathBufferSize = VLTMusicSingleTrack::kMaxPathLength + 16;

using INISetting = SettingT<INISettingCollection>;

struct MusicSettings {
  INISetting m_ducking{1.0f, "fMusicDuckingSeconds:Audio"};
  INISetting m_unducking{4.0f, "fMusicUnDuckingSeconds:Audio"};
  INISetting m_finaleIn{3.0f, "fMusicFinaleCrossFadeTimeIn:Audio"};
  INISetting m_finaleOut{6.0f, "fMusicFinaleCrossFadeTimeOut:Audio"};
  INISetting m_localPath{"Data\\Music", "sDefaultLocalMusicPath:Music"};
};

// Made on first use and kept for the process (the collection holds pointers to them).
MusicSettings& MusicSettingsOf() {
  static MusicSettings* settings = new MusicSettings();
  return *settings;
}

QXResource::ID MusicResourceID(const char* path) {
  // With the prefix added, an empty path would give the ID of the bare folder name, so it gets a
  // default ID instead.
  if (path == nullptr || path[0] == '\0') return QXResource::ID();
  char buffer[kMusicPathBufferSize];
  return QXResource::ID(QXResource::FindOrAddPathPrefix(buffer, sizeof(buffer), path, kMusicPrefix));
}

// A zero-terminated text of at most limit bytes from the sub-record.
std::string MusicChunkText(const uint8_t* data, uint32_t size, uint32_t limit) {
  // With a limit of 260, a sub-record of 300 bytes is cut to 260; the text then ends at the first
  // zero byte, or is taken whole when it has none.
  const uint32_t length = std::min(size, limit);
  std::string text(reinterpret_cast<const char*>(data), length);
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

QXISoundCategory* MusicCategory() {
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  QRNForm* form = defaults != nullptr ? defaults->GetDefaultObject(VLTMusicSingleTrack::kMusicCategoryRow) : nullptr;
  // The cast gives null for a missing form as well as for a form of another type.
  return dynamic_cast<VLTSoundCategory*>(form);
}

}  // namespace

VLTMusicSingleTrack::VLTMusicSingleTrack() { m_trackPath.AssignCaseSensitive(""); }

VLTMusicSingleTrack::~VLTMusicSingleTrack() = default;

void VLTMusicSingleTrack::RegisterSettings() { MusicSettingsOf(); }

void VLTMusicSingleTrack::SetTrackPath(const char* path) {
  // The stored path is never null: a null argument becomes an empty path, and the ID is made from
  // the stored text.
  m_trackPath.AssignCaseSensitive(path != nullptr ? path : "");
  m_trackID = MusicResourceID(m_trackPath);
}

void VLTMusicSingleTrack::SetFinalePath(const char* path) {
  m_finalePath.AssignCaseSensitive(path != nullptr ? path : "");
  m_finaleID = MusicResourceID(m_finalePath);
}

bool VLTMusicSingleTrack::AddCuePoint(float seconds, size_t* existing) {
  // Written as a negated range so that a NaN is refused too; existing is left untouched in this
  // case.
  if (!(seconds >= 0.0f && seconds <= kMaxCueTime)) return false;
  for (size_t i = 0; i < m_cuePoints.size(); ++i) {
    if (std::fabs(m_cuePoints[i] - seconds) <= kCueMergeDistance) {
      if (existing != nullptr) *existing = i;
      return false;
    }
  }
  // Inserting in order keeps the list ascending. Finish relies on that when it takes the first cue
  // beyond the position as the next one and back() as the last.
  m_cuePoints.insert(std::upper_bound(m_cuePoints.begin(), m_cuePoints.end(), seconds), seconds);
  return true;
}

bool VLTMusicSingleTrack::RemoveCuePoint(size_t index) {
  if (index >= m_cuePoints.size()) return false;
  m_cuePoints.erase(m_cuePoints.begin() + index);
  return true;
}

// Sorts but does not merge close neighbours as AddCuePoint does: given 5.005 and 5.0, both stay,
// as 5.0 and 5.005.
void VLTMusicSingleTrack::SetCuePoints(std::vector<float> cuePoints) {
  m_cuePoints = std::move(cuePoints);
  std::sort(m_cuePoints.begin(), m_cuePoints.end());
}

void VLTMusicSingleTrack::SetLoops(bool loops) {
  // Turning loops on again keeps the present loop and its values.
  if (loops && m_loop == nullptr) m_loop = std::make_unique<Loop>();
  if (!loops) m_loop.reset();
}

void VLTMusicSingleTrack::Load(QRNFile* file, QRNForm* form) {
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    // A condition sub-record is used up by the base class; continue still runs the step to the
    // next chunk in the loop header.
    if (LoadConditionChunk(file, form)) continue;
    if (code == kANAM) {
      SetTrackPath(MusicChunkText(data, size, kMaxPathLength).c_str());
    } else if (code == kBNAM) {
      SetFinalePath(MusicChunkText(data, size, kMaxPathLength).c_str());
    } else if (code == kLNAM && size == 12) {
      // A sub-record of any size other than 12 is passed over and leaves the loop as it was.
      m_loop = std::make_unique<Loop>();
      m_loop->m_start = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swapped));
      m_loop->m_end = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 4, swapped));
      m_loop->m_count = QRNRecordBuffer::GetUInt32(data + 8, swapped);
    } else if (code == kFNAM && size % 4 == 0) {
      // A size of 20 gives five cue points, which replace the whole list; a size that is no
      // multiple of four is passed over.
      std::vector<float> cues(size / 4);
      for (size_t i = 0; i < cues.size(); ++i) {
        cues[i] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + i * 4, swapped));
      }
      SetCuePoints(std::move(cues));
    }
  }
}

void VLTMusicSingleTrack::SaveData() const {
  if (m_trackPath.GetLength() > kMaxPathLength) QX_REPORT("Invalid filename length");
  QRNForm::AddStringChunk(kANAM, m_trackPath.c_str() != nullptr ? m_trackPath.c_str() : "", true, false);
  if (m_finalePath.GetLength() != 0) QRNForm::AddStringChunk(kBNAM, m_finalePath.c_str(), false, false);
  if (m_loop != nullptr) {
    const uint32_t words[3] = {QRNRecordBuffer::FloatBits(m_loop->m_start), QRNRecordBuffer::FloatBits(m_loop->m_end),
                               m_loop->m_count};
    QRNForm::AddUInt32ArrayChunk(kLNAM, words, 3, false);
  }
  if (!m_cuePoints.empty()) {
    std::vector<uint32_t> words;
    for (float cue : m_cuePoints) {
      if (!(cue >= 0.0f && cue <= kMaxCueTime)) QX_REPORT("Invalid cue point in VLTMusicSingleTrack!");
      words.push_back(QRNRecordBuffer::FloatBits(cue));
    }
    QRNForm::AddUInt32ArrayChunk(kFNAM, words.data(), uint32_t(words.size()), false);
  }
  SaveConditions();
}

void VLTMusicSingleTrack::CopyFrom(const VLTMusicTrack* other, QRNForm* form) {
  VLTMusicTrack::CopyFrom(other, form);
  const auto* single = dynamic_cast<const VLTMusicSingleTrack*>(other);
  if (single == nullptr) {
    if (other != nullptr) QX_REPORT("Attempting to copy one type of track into another.");
    return;
  }
  if (single == this) return;
  // Paths and IDs are copied as pairs. The sound handles and the playback position are not copied,
  // so each track goes on with its own sound.
  m_trackPath = single->m_trackPath;
  m_trackID = single->m_trackID;
  m_finalePath = single->m_finalePath;
  m_finaleID = single->m_finaleID;
  if (single->m_loop != nullptr) {
    // The loop gets its own copy, since each track owns its loop and may edit it through GetLoop.
    m_loop = std::make_unique<Loop>(*single->m_loop);
  } else {
    m_loop.reset();
  }
  m_cuePoints = single->m_cuePoints;
}

bool VLTMusicSingleTrack::IsDifferent(const VLTMusicTrack* other) const {
  if (IsDifferentBase(other)) return true;
  const auto* single = dynamic_cast<const VLTMusicSingleTrack*>(other);
  if (single == nullptr || single->m_trackPath != m_trackPath || single->m_finalePath != m_finalePath) return true;
  if ((single->m_loop == nullptr) != (m_loop == nullptr)) return true;
  if (m_loop != nullptr && (m_loop->m_start != single->m_loop->m_start || m_loop->m_end != single->m_loop->m_end ||
                            m_loop->m_count != single->m_loop->m_count)) {
    return true;
  }
  if (single->m_cuePoints.size() != m_cuePoints.size()) return true;
  for (size_t i = 0; i < m_cuePoints.size(); ++i) {
    // Comparing by index works because both lists are kept ascending. Cue points may differ by
    // less than a millisecond, while the loop values above must match exactly.
    if (std::fabs(single->m_cuePoints[i] - m_cuePoints[i]) >= 0.001f) return true;
  }
  return false;
}

void VLTMusicSingleTrack::CollectAssetPaths(QXTArray<QXFixedString>& paths) const {
  char buffer[kMusicPathBufferSize];
  for (const QXFixedString* path : {&m_trackPath, &m_finalePath}) {
    if (path->GetLength() == 0) continue;
    // Both paths go through the same buffer, so each result is put into its own QXFixedString
    // before the next turn writes over it.
    paths.Add(QXFixedString(QXResource::FindOrAddPathPrefix(buffer, sizeof(buffer), *path, kMusicPrefix)));
  }
}

// ---- Playback ----

void VLTMusicSingleTrack::BuildSound(QXSoundHandle& handle, const QXResource::ID& id, const char* name) {
  QXAudioManager* audio = QXAudioManager::GetSingletonOrNull();
  if (audio == nullptr) return;
  audio->BuildSoundFromFile(handle, id, kSoundFlags, kSoundPriority, name);
  if (handle.IsValid()) handle.SetCategory(MusicCategory(), 1000);
}

void VLTMusicSingleTrack::Play() {
  // A handle that is still valid, as when Play resumes a paused track, is used again instead of
  // building a second sound.
  if (!m_mainSound.IsValid()) BuildSound(m_mainSound, m_trackID, nullptr);
  // The count is the number of jumps back: with 2 the section is heard three times. A zero loop
  // fresh from SetLoops fails the test and does not set the counter.
  if (m_loop != nullptr && m_loop->m_start < m_loop->m_end && m_loop->m_end > 0.0f) m_loopsLeft = m_loop->m_count;
  m_mainSound.Play();
  m_state = kPlaying;
}

// The state becomes kFinished at once, while the sounds may still be fading; both handles are let
// go, whichever of them was in use.
void VLTMusicSingleTrack::FinishNow(uint32_t fadeMilliseconds) {
  m_state = kFinished;
  m_mainSound.FadeOutAndRelease(fadeMilliseconds);
  m_finaleSound.FadeOutAndRelease(fadeMilliseconds);
}

void VLTMusicSingleTrack::Pause() {
  // A finish under way cannot be paused: Play would set kPlaying on resuming and the finish would
  // be forgotten. The track ends with the quick fade instead.
  if (m_state == kFinishing) {
    FinishNow(kMusicQuickFade);
    return;
  }
  m_state = kPaused;
  if (m_mainSound.HasSound()) m_mainSound.Pause();
}

void VLTMusicSingleTrack::Finish(bool immediate, float fadeSeconds) {
  // A finish already under way keeps its cue and its finale: taking the
  // position again after the cross-fade would build a second finale that
  // never plays, and the track would never end.
  if (!immediate && m_state == kFinishing) return;
  // A paused track does not move towards a cue, so it takes the direct fade below, as does a track
  // without cue points.
  if (!immediate && m_state != kPaused && !m_cuePoints.empty()) {
    m_state = kFinishing;
    m_lastPosition = m_mainSound.GetPlaybackPosition();
    m_nextCue = 0;
    // With cues at 10, 20 and 30 seconds and a position of 12000, index 1 is chosen. Past the last
    // cue the index stays 0, but Update returns before using it.
    for (size_t i = 0; i < m_cuePoints.size(); ++i) {
      if (ToMilliseconds(m_cuePoints[i]) > m_lastPosition) {
        m_nextCue = uint32_t(i);
        break;
      }
    }
    // The finale is built ahead of time so that it can start at the cue. Past the last cue no
    // cross-fade will come, so none is built and the sound plays to its end.
    if (m_finalePath.GetLength() != 0 && m_lastPosition < ToMilliseconds(m_cuePoints.back())) {
      BuildSound(m_finaleSound, m_finaleID, m_finalePath);
    }
    return;
  }
  FinishNow(immediate ? kMusicQuickFade : uint32_t(SecondsToMilliseconds(fadeSeconds)));
}

void VLTMusicSingleTrack::Update() {
  // This is how a track ends by itself: no sound is left in either handle. A finale still held
  // keeps the track in kFinishing after the main sound is gone.
  if ((m_state == kPlaying || m_state == kFinishing) && !m_mainSound.IsValid() && !m_finaleSound.IsValid()) {
    m_state = kFinished;
    m_nextCue = 0;
    m_lastPosition = 0;
    return;
  }
  const uint32_t position = m_mainSound.GetPlaybackPosition();
  if (m_state == kFinishing) {
    const uint32_t lastCue = ToMilliseconds(m_cuePoints.empty() ? 0.0f : m_cuePoints.back());
    // Either the jump or cross-fade is done or the last cue had already passed; only the end of
    // the sounds is awaited. An empty cue list gives 0 and also returns here, so the indexing
    // below has an element.
    if (m_lastPosition >= lastCue) return;
    const uint32_t nextCue = ToMilliseconds(m_cuePoints[std::min<size_t>(m_nextCue, m_cuePoints.size() - 1)]);
    // For a cue at 20000 the wait ends at position 19951. Adding to the position, rather than
    // subtracting from the cue, avoids an unsigned underflow for cues near zero.
    if (position + kCueReachMilliseconds < nextCue) {
      m_lastPosition = position;
      return;
    }
    if (m_finaleSound.IsValid()) {
      // By default the main sound fades out over 6 seconds while the finale fades in over 3, so
      // the two overlap.
      m_mainSound.FadeOutAndRelease(SecondsToMillisecondsU16(MusicSettingsOf().m_finaleOut.GetFloat()));
      m_finaleSound.FadeInPlay(SecondsToMillisecondsU16(MusicSettingsOf().m_finaleIn.GetFloat()));
    } else {
      m_mainSound.Seek(lastCue);
    }
    // Set to the last cue so that later calls return early and do not repeat the seek or the
    // cross-fade.
    m_lastPosition = lastCue;
    return;
  }
  // The last test skips a position that has already caused a jump, so one arrival at the loop end
  // does not use up two loops.
  if (m_state == kPlaying && m_loop != nullptr && m_loopsLeft > 0 && position != m_lastPosition) {
    const uint32_t loopEnd = ToMilliseconds(m_loop->m_end);
    // Reached, or less than kLoopReachMilliseconds before it.
    if (position + kLoopReachMilliseconds > loopEnd) {
      m_mainSound.Seek(ToMilliseconds(m_loop->m_start));
      --m_loopsLeft;
      m_lastPosition = position;
    }
  }
}

float VLTMusicSingleTrack::GetDuration() {
  // The length is known only while a sound is held; before Play has built one the result is 0. A
  // sound of 90500 milliseconds gives 90.5.
  return m_mainSound.HasSound() ? float(m_mainSound.GetDuration()) / 1000.0f : 0.0f;
}

void VLTMusicSingleTrack::Duck(uint16_t attenuation) {
  m_mainSound.FadeTo(attenuation, uint32_t(SecondsToMilliseconds(MusicSettingsOf().m_ducking.GetFloat())));
}

void VLTMusicSingleTrack::Unduck() {
  // An attenuation of 0 brings back the full level, by default over 4 seconds against 1 for
  // ducking.
  m_mainSound.FadeTo(0, uint32_t(SecondsToMilliseconds(MusicSettingsOf().m_unducking.GetFloat())));
}
