/*
 * Keeps the ordered list of track forms a music type may play, and picks and drives one of them at
 * a time. Load stores raw file IDs; InitItem turns them into form pointers and makes this type a
 * user of each form found. Playback runs from Reset, which readies the type and builds the play
 * order when cycling, through PlayNextTrack, which chooses and starts a track, to Update, which
 * watches that track and moves the type's state on. The play order holds indexes into the track
 * list, so edits to the list clear it and a new Reset must build it again.
 */
#include "QRNShared/QRNForms/Gameplay/VLTMusicType.h"

#include <algorithm>
#include <cmath>

#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicTrackFormWrapper.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXAudio/QXIMusicTrack.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/MessageHandler.h"

VLTMusicType::VLTMusicType() { SetFormType(kFormTypeMUSC); }

// Null when the index lies past the end, as with an empty list, and also when the entry is still
// an unresolved ID. Callers test for both at once.
QXIMusicTrack* VLTMusicType::Current() const {
  return m_currentTrack < m_tracks.size() ? m_tracks[m_currentTrack].m_track : nullptr;
}

void VLTMusicType::FreeFormData() {
  m_tracks.clear();
  m_playOrder.clear();
  m_flags = 0;
  m_priority = kDefaultPriority;
  m_ducking = 0;
  m_fadeDuration = 0.0f;
  m_currentTrack = 0;
}

void VLTMusicType::ReleaseTracks() {
  // Entries that still hold only a raw ID have no form, and this type was never made a user
  // through them.
  for (const Entry& entry : m_tracks) {
    if (entry.m_form != nullptr) entry.m_form->RemoveFormUser(this);
  }
  m_tracks.clear();
  m_playOrder.clear();
  m_currentTrack = 0;
}

bool VLTMusicType::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeMUSC) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // The record read replaces what an earlier one held.
  ReleaseTracks();
  m_flags = 0;
  m_priority = kDefaultPriority;
  m_ducking = 0;
  m_fadeDuration = 0.0f;
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFNAM && size == 4) {
      m_flags = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kPNAM && size == 4) {
      // One word carries two values: 0x00640032 gives priority 0x32, which is 50, and ducking
      // 0x64, which is 100. Bits 8 to 15 are dropped because the priority is a single byte.
      const uint32_t word = QRNRecordBuffer::GetUInt32(data, swapped);
      m_priority = uint8_t(word & 0xFF);
      m_ducking = uint16_t(word >> 16);
    } else if (code == kWNAM && size == 4) {
      m_fadeDuration = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swapped));
    } else if (code == kTNAM && size % 4 == 0) {
      ReleaseTracks();
      for (uint32_t i = 0; i < size / 4; ++i) {
        m_tracks.push_back(Entry{nullptr, nullptr, QRNRecordBuffer::GetUInt32(data + i * 4, swapped)});
      }
    }
  }
  return true;
}

void VLTMusicType::SaveData() {
  BeginRecord();
  AddUInt32Chunk(kFNAM, m_flags, false);
  // Packs the word the way Load splits it: priority 50 and ducking 100 become 0x00640032.
  AddUInt32Chunk(kPNAM, uint32_t(m_priority) | (uint32_t(m_ducking) << 16), false);
  AddUInt32Chunk(kWNAM, QRNRecordBuffer::FloatBits(m_fadeDuration), false);
  if (!m_tracks.empty()) {
    std::vector<uint32_t> ids;
    for (const Entry& entry : m_tracks) ids.push_back(ObjectFormLinks::IDOf(entry.m_form, entry.m_id));
    AddUInt32ArrayChunk(kTNAM, ids.data(), uint32_t(ids.size()), false);
  }
  EndRecord();
}

void VLTMusicType::InitItem() {
  if (IsInitialized()) return;
  std::vector<Entry> kept;
  for (const Entry& entry : m_tracks) {
    // An entry that already has its form was registered when it was added, so it is kept without
    // adding this type as a user again.
    if (entry.m_form != nullptr) {
      kept.push_back(entry);
      continue;
    }
    uint32_t id = entry.m_id;
    // Adjusts the local copy of the ID for the load order of the file it came from; the lookup and
    // the warning below use the adjusted value.
    ResolveFormIDLoadOrder(id, GetLastFile());
    auto* track = dynamic_cast<VLTMusicTrackFormWrapper*>(QRNForm::LookupByID(id));
    // Reached both when no form has the ID and when the form found is not a music track.
    if (track == nullptr) {
      ReportWarning(WarningCategory::Audio, "Unable to find track (%08X) in music type \"%s\"", id, GetFormEditorID());
      continue;
    }
    track->AddFormUser(this);
    // The same object is stored through two of its base classes, so playback can use m_track
    // without a cast. The raw ID is cleared because the form now stands for it.
    kept.push_back(Entry{track, track, 0});
  }
  m_tracks = std::move(kept);
  SetInitialized(true);
}

// Does not look for duplicates, so one track form may fill several entries. Null and forms of
// other classes are ignored.
void VLTMusicType::AppendTrack(QRNForm* trackForm) {
  auto* track = dynamic_cast<VLTMusicTrackFormWrapper*>(trackForm);
  if (track == nullptr) return;
  m_tracks.push_back(Entry{track, track, 0});
  track->AddFormUser(this);
  m_playOrder.clear();
}

bool VLTMusicType::RemoveTrack(size_t index) {
  if (index >= m_tracks.size()) return false;
  QRNForm* removed = m_tracks[index].m_form;
  m_tracks.erase(m_tracks.begin() + index);
  // The play order holds indexes: it is made again at the next reset.
  m_playOrder.clear();
  if (m_currentTrack >= m_tracks.size()) m_currentTrack = 0;
  const bool stillListed = std::any_of(m_tracks.begin(), m_tracks.end(),
                                       [removed](const Entry& entry) { return entry.m_form == removed; });
  // The form may be listed more than once. With A, B, A, removing index 0 leaves another A, so
  // this type must stay its user.
  if (removed != nullptr && !stillListed) removed->RemoveFormUser(this);
  return true;
}

bool VLTMusicType::MoveTrack(size_t index, bool down) {
  if (index >= m_tracks.size()) return false;
  // Moving the last entry down or the first one up has no neighbour to swap with.
  if (down ? index + 1 >= m_tracks.size() : index == 0) return false;
  std::swap(m_tracks[index], m_tracks[down ? index + 1 : index - 1]);
  m_playOrder.clear();
  return true;
}

void VLTMusicType::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTMusicType*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_flags = other->m_flags;
  m_priority = other->m_priority;
  m_ducking = other->m_ducking;
  m_fadeDuration = other->m_fadeDuration;
  // The old list's users are dropped before the new list is taken over, and the loop below then
  // registers this type with the copied forms.
  ReleaseTracks();
  m_tracks = other->m_tracks;
  for (const Entry& entry : m_tracks) {
    if (entry.m_form != nullptr) entry.m_form->AddFormUser(this);
  }
}

bool VLTMusicType::IsDifferentForm(QRNForm* other) {
  auto* type = dynamic_cast<VLTMusicType*>(other);
  if (type == nullptr || CompareComponents(type)) return true;
  if (type->m_flags != m_flags || type->m_priority != m_priority || type->m_ducking != m_ducking ||
      std::fabs(type->m_fadeDuration - m_fadeDuration) >= 0.001f || type->m_tracks.size() != m_tracks.size()) {
    return true;
  }
  for (size_t i = 0; i < m_tracks.size(); ++i) {
    // Entries are compared position by position, so the same tracks in another order make the
    // forms different.
    if (type->m_tracks[i].m_form != m_tracks[i].m_form || type->m_tracks[i].m_id != m_tracks[i].m_id) return true;
  }
  return false;
}

void VLTMusicType::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  QRNForm::RemoveFormReferences(deletedForm);
  // Keeping a deleted track would leave the list pointing at a form that is gone.
  for (size_t i = m_tracks.size(); i-- > 0;) {
    if (m_tracks[i].m_form == deletedForm) RemoveTrack(i);
  }
}

// ---- Playback ----

void VLTMusicType::Reset() {
  m_state = kReady;
  // An order that still exists is kept, so cycling carries on across resets instead of starting
  // over.
  if ((m_flags & kFlagCycleTracks) == 0 || !m_playOrder.empty()) return;
  const uint32_t count = uint32_t(m_tracks.size());
  for (uint32_t i = 0; i < count; ++i) m_playOrder.push_back(i);
  if ((m_flags & kFlagKeepOrder) != 0) return;
  // Shuffles in place from the end. With four tracks i takes 3, 2 and 1, and each slot is swapped
  // with one drawn by GetRandom(i + 1). Lists of none or one skip the loop.
  for (uint32_t i = count; i-- > 1;) {
    const uint32_t r = GetSharedRandomNumberGenerator().GetRandom(i + 1);
    std::swap(m_playOrder[i], m_playOrder[r]);
  }
}

void VLTMusicType::PlayNextTrack() {
  // A paused type skips the choice and calls Play on the current track again.
  if (m_state != kPaused) {
    // Built with one pointer per entry, so an index into this list is also an index into m_tracks.
    std::vector<QXIMusicTrack*> tracks;
    for (const Entry& entry : m_tracks) tracks.push_back(entry.m_track);
    if ((m_flags & kFlagCycleTracks) != 0) {
      auto playable = [&tracks](uint32_t index) {
        return index < tracks.size() && tracks[index] != nullptr && tracks[index]->IsPlayable();
      };
      // Takes the first playable track and moves it to the back. With the order 2, 0, 1 and track
      // 2 not playable, 0 plays and the order becomes 2, 1, 0, so track 2 keeps its turn. An empty
      // order finishes the type.
      auto next = std::find_if(m_playOrder.begin(), m_playOrder.end(), playable);
      if (next == m_playOrder.end()) {
        m_state = kFinished;
        return;
      }
      // The index must be read before the erase, which invalidates the iterator.
      m_currentTrack = *next;
      m_playOrder.erase(next);
      m_playOrder.push_back(m_currentTrack);
    } else {
      uint32_t chosen = 0;
      if (PickRandomPlayableIndex(tracks, int32_t(m_currentTrack), chosen)) {
        m_currentTrack = chosen;
      } else if (Current() == nullptr || !Current()->IsPlayable()) {
        m_state = kFinished;
        return;
      }
    }
  }
  if (QXIMusicTrack* track = Current()) track->Play();
  m_state = kPlaying;
}

void VLTMusicType::Pause() {
  if (QXIMusicTrack* track = Current()) track->Pause();
  m_state = kPaused;
}

void VLTMusicType::Finish(bool immediate) {
  QXIMusicTrack* track = Current();
  if (track != nullptr) track->Finish(immediate, m_fadeDuration);
  // A fading track hands its own state to the type, and Update then follows it until the fade
  // ends.
  m_state = immediate || track == nullptr ? uint32_t(kFinished) : track->GetState();
}

void VLTMusicType::Duck(uint16_t attenuation) {
  if (QXIMusicTrack* track = Current()) track->Duck(attenuation);
}

void VLTMusicType::Unduck() {
  if (QXIMusicTrack* track = Current()) track->Unduck();
}

void VLTMusicType::Update() {
  QXIMusicTrack* track = Current();
  if (m_tracks.empty() || track == nullptr) {
    m_state = kFinished;
    return;
  }
  // The track ended without Finish being called on the type. With the one-selection flag the type
  // is then done for good; otherwise it becomes ready for another PlayNextTrack.
  if (m_state != kFinishing && m_state != kFinished && track->GetState() == QXIMusicTrack::kFinished) {
    if ((m_flags & kFlagOneSelection) != 0) {
      m_flags |= kFlagSelectionDone;
      m_state = kFinished;
    } else {
      m_state = kReady;
    }
  } else if (m_state == kFinishing) {
    const uint32_t trackState = track->GetState();
    if (trackState != QXIMusicTrack::kFinishing && trackState != QXIMusicTrack::kFinished) {
      QX_REPORT("Music type is in an invalid state: type is finishing but track is not");
    }
    // Copies the track's state number directly, so the finishing and finished values of track and
    // type must stay equal.
    m_state = trackState;
  }
  // Runs last, so a state change made by this call is acted on at the next Update.
  track->Update();
}
