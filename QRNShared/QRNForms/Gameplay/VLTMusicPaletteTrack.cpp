/*
 * Plays up to three layers of sub-tracks at once, each layer running one randomly picked playable
 * entry and picking again when that one finishes, until the palette's duration, less its fade-out,
 * has passed. Update drives this: it advances the current entries, restarts free layers and calls
 * Finish when the time comes. m_current holds each layer's chosen index, or -1 when the layer is
 * free. Entries start as file IDs from Load and gain form and track pointers in InitItem, so
 * loaded entries can play only after it has run.
 */
#include "QRNShared/QRNForms/Gameplay/VLTMusicPaletteTrack.h"

#include <cmath>
#include <cstdio>

#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicTrackFormWrapper.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXAudio/QXAudioClock.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kPaletteFLTV = MakeChunkID("FLTV");

// Marks the palette busy for the length of one of its calls.
class PaletteBusyScope {
 public:
  explicit PaletteBusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
  // Sets false rather than the earlier value, so scopes must not nest; each method tests m_busy
  // before making one, which also turns away a call that comes back into the palette through one
  // of its own entries.
  ~PaletteBusyScope() { m_busy = false; }
  PaletteBusyScope(const PaletteBusyScope&) = delete;
  PaletteBusyScope& operator=(const PaletteBusyScope&) = delete;

 private:
  bool& m_busy;
};

}  // namespace

// The list is built in the layer's order, so the index picked in it is also the index of the entry
// in the layer. With nothing playable the layer is marked free, and Update tries it again on its
// next call while the palette plays.
bool VLTMusicPaletteTrack::ChooseTrack(uint32_t layer) {
  std::vector<QXIMusicTrack*> tracks;
  tracks.reserve(m_layers[layer].size());
  for (const Entry& entry : m_layers[layer]) tracks.push_back(entry.m_track);
  uint32_t chosen = 0;
  if (!PickRandomPlayableIndex(tracks, m_current[layer], chosen)) {
    m_current[layer] = -1;
    return false;
  }
  m_current[layer] = int32_t(chosen);
  return true;
}

void VLTMusicPaletteTrack::Play() {
  if (m_busy) return;
  PaletteBusyScope busy(m_busy);
  const uint32_t now = QXAudioClock::Now();
  if (m_state == kPaused) {
    // Moves the start on by the length of the pause, so elapsed time stands still meanwhile.
    // Started at 1000, paused at 5000 and resumed at 8000, the start becomes 4000 and the elapsed
    // time is 4000 again. The paused entries are kept, not picked anew.
    m_startTick += now - m_pauseTick;
  } else {
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) ChooseTrack(layer);
    m_startTick = now;
  }
  for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
    if (m_current[layer] >= 0) m_layers[layer][m_current[layer]].m_track->Play();
  }
  m_state = kPlaying;
}

void VLTMusicPaletteTrack::Pause() {
  if (m_busy) return;
  PaletteBusyScope busy(m_busy);
  for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
    if (m_current[layer] >= 0) m_layers[layer][m_current[layer]].m_track->Pause();
  }
  m_pauseTick = QXAudioClock::Now();
  m_state = kPaused;
}

void VLTMusicPaletteTrack::Finish(bool immediate, float fadeSeconds) {
  if (m_busy) return;
  PaletteBusyScope busy(m_busy);
  for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
    if (m_current[layer] >= 0) m_layers[layer][m_current[layer]].m_track->Finish(immediate, fadeSeconds);
  }
  m_state = kFinishing;
}

void VLTMusicPaletteTrack::Update() {
  // Only a palette that plays or finishes moves on: paused or not started, it starts no track.
  if (m_busy || (m_state != kPlaying && m_state != kFinishing)) return;
  // Unsigned subtraction gives the right difference even when the tick counter has wrapped between
  // the two readings.
  const uint32_t elapsed = QXAudioClock::Now() - m_startTick;
  if (m_state == kFinishing) {
    if (elapsed > ToMilliseconds(m_duration)) m_state = kFinished;
    return;
  }
  {
    // The scope ends before the Finish call below, which would return at once while the palette is
    // still marked busy.
    PaletteBusyScope busy(m_busy);
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
      bool free = true;
      if (m_current[layer] >= 0) {
        QXIMusicTrack* track = m_layers[layer][m_current[layer]].m_track;
        track->Update();
        free = track->GetState() == kFinished;
      }
      if (free && ChooseTrack(layer)) m_layers[layer][m_current[layer]].m_track->Play();
    }
  }
  const uint32_t duration = ToMilliseconds(m_duration);
  const uint32_t fade = ToMilliseconds(m_fadeOut);
  // With a 30 second duration and a 5 second fade, fading starts once more than 25000 ms have
  // passed. A fade as long as the duration or longer gives 0 instead of letting the unsigned
  // subtraction wrap.
  if (m_state == kPlaying && elapsed > (duration > fade ? duration - fade : 0)) Finish(false, m_fadeOut);
}

void VLTMusicPaletteTrack::Load(QRNFile* file, QRNForm* form) {
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (LoadConditionChunk(file, form)) continue;
    if (code == kPaletteFLTV && size == 4) {
      m_duration = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swapped));
    } else if (code == kDNAM && size == 4) {
      m_fadeOut = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swapped));
    } else if (code == kSNAM && size % 4 == 0) {
      // One flat list holds all layers, with 0 as the separator: A B 0 C 0 D gives the layers A B,
      // C and D. Clearing first makes a repeated chunk replace the earlier list instead of adding
      // to it.
      for (std::vector<Entry>& layer : m_layers) layer.clear();
      uint32_t layer = 0;
      for (uint32_t i = 0; i < size / 4; ++i) {
        const uint32_t id = QRNRecordBuffer::GetUInt32(data + i * 4, swapped);
        if (id == 0) {
          // Words after a third zero stay in the last layer.
          if (layer + 1 < kLayerCount) ++layer;
        } else {
          m_layers[layer].push_back(Entry{nullptr, nullptr, id});
        }
      }
    }
  }
}

void VLTMusicPaletteTrack::SaveData() const {
  QRNForm::AddUInt32Chunk(kPaletteFLTV, QRNRecordBuffer::FloatBits(m_duration), false);
  QRNForm::AddUInt32Chunk(kDNAM, QRNRecordBuffer::FloatBits(m_fadeOut), false);
  SaveConditions();
  std::vector<uint32_t> words;
  for (const std::vector<Entry>& layer : m_layers) {
    if (layer.empty()) continue;
    // The separator goes in only between layers that have entries, so none leads or trails the
    // list.
    if (!words.empty()) words.push_back(0);
    for (const Entry& entry : layer) words.push_back(ObjectFormLinks::IDOf(entry.m_form, entry.m_id));
  }
  if (!words.empty()) QRNForm::AddUInt32ArrayChunk(kSNAM, words.data(), uint32_t(words.size()), false);
}

void VLTMusicPaletteTrack::InitItem(QRNForm* form) {
  for (std::vector<Entry>& layer : m_layers) {
    std::vector<Entry> kept;
    for (const Entry& entry : layer) {
      // Entries already resolved are kept untouched, so a second run does not add this form as a
      // user twice.
      if (entry.m_form != nullptr) {
        kept.push_back(entry);
        continue;
      }
      uint32_t id = 0;
      QRNForm* found = ObjectFormLinks::Find(form, entry.m_id, kFormTypeMUST);
      id = entry.m_id;
      ResolveFormIDLoadOrder(id, form != nullptr ? form->GetLastFile() : nullptr);
      auto* track = dynamic_cast<VLTMusicTrackFormWrapper*>(found);
      if (track == nullptr) {
        ReportWarning(WarningCategory::MasterFile, "Unable to find sub-track (%08X) for palette track (%08x) '%s'", id,
                      form != nullptr ? form->GetFormID() : 0, form != nullptr ? form->GetFormEditorID() : "");
        // Skipping the push drops the entry, so the layer does not keep one without a track to
        // play.
        continue;
      }
      if (form != nullptr) track->AddFormUser(form);
      kept.push_back(Entry{track, track, 0});
    }
    layer = std::move(kept);
  }
  VLTMusicTrack::InitItem(form);
  if (m_fadeOut > m_duration) {
    m_fadeOut = m_duration;
    ReportWarning(WarningCategory::Audio,
                  "Palette Music Track %s(%x) has a fade-out time longer than its duration. Clamping fade time to "
                  "duration.",
                  form != nullptr ? form->GetFormEditorID() : "", form != nullptr ? form->GetFormID() : 0);
  }
}

// User records are removed while the entries still name their forms; clearing first would lose
// track of them. The current indexes are reset because they would point into empty layers.
void VLTMusicPaletteTrack::ReleaseLayers(QRNForm* form) {
  for (std::vector<Entry>& layer : m_layers) {
    for (const Entry& entry : layer) {
      if (entry.m_form != nullptr && form != nullptr) entry.m_form->RemoveFormUser(form);
    }
    layer.clear();
  }
  m_current = {-1, -1, -1};
}

void VLTMusicPaletteTrack::CopyFrom(const VLTMusicTrack* other, QRNForm* form) {
  VLTMusicTrack::CopyFrom(other, form);
  const auto* palette = dynamic_cast<const VLTMusicPaletteTrack*>(other);
  if (palette == nullptr) {
    if (other != nullptr) QX_REPORT("Attempting to copy one type of track into another.");
    return;
  }
  // Needed before ReleaseLayers, which on a self copy would empty the very layers about to be
  // copied.
  if (palette == this) return;
  m_duration = palette->m_duration;
  m_fadeOut = palette->m_fadeOut;
  ReleaseLayers(form);
  m_layers = palette->m_layers;
  for (const std::vector<Entry>& layer : m_layers) {
    for (const Entry& entry : layer) {
      if (entry.m_form != nullptr && form != nullptr) entry.m_form->AddFormUser(form);
    }
  }
}

bool VLTMusicPaletteTrack::IsDifferent(const VLTMusicTrack* other) const {
  if (IsDifferentBase(other)) return true;
  const auto* palette = dynamic_cast<const VLTMusicPaletteTrack*>(other);
  if (palette == nullptr || std::fabs(palette->m_duration - m_duration) >= 0.001f ||
      std::fabs(palette->m_fadeOut - m_fadeOut) >= 0.001f) {
    return true;
  }
  for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
    const std::vector<Entry>& mine = m_layers[layer];
    const std::vector<Entry>& theirs = palette->m_layers[layer];
    if (mine.size() != theirs.size()) return true;
    for (size_t i = 0; i < mine.size(); ++i) {
      if (mine[i].m_form != theirs[i].m_form || mine[i].m_id != theirs[i].m_id) return true;
    }
  }
  return false;
}

void VLTMusicPaletteTrack::RemoveFormReferences(QRNForm* deletedForm, QRNForm* form) {
  if (deletedForm != nullptr) {
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
      std::vector<Entry>& entries = m_layers[layer];
      // Going backwards keeps the indexes still to be visited valid after an erase. The null owner
      // stops RemoveTrack from touching user records on the form being deleted.
      for (size_t i = entries.size(); i-- > 0;) {
        if (entries[i].m_form == deletedForm) RemoveTrack(layer, i, nullptr);
      }
    }
  }
  VLTMusicTrack::RemoveFormReferences(deletedForm, form);
}

void VLTMusicPaletteTrack::AppendTrack(uint32_t layer, QRNForm* trackForm, QRNForm* form) {
  auto* track = dynamic_cast<VLTMusicTrackFormWrapper*>(trackForm);
  if (layer >= kLayerCount || track == nullptr) return;
  m_layers[layer].push_back(Entry{track, track, 0});
  if (form != nullptr) track->AddFormUser(form);
}

bool VLTMusicPaletteTrack::RemoveTrack(uint32_t layer, size_t index, QRNForm* form) {
  if (layer >= kLayerCount || index >= m_layers[layer].size()) return false;
  QRNForm* removed = m_layers[layer][index].m_form;
  m_layers[layer].erase(m_layers[layer].begin() + index);
  // The current index follows its entry; the removed current one leaves the layer free.
  if (m_current[layer] == int32_t(index)) {
    m_current[layer] = -1;
  } else if (m_current[layer] > int32_t(index)) {
    // With index 3 current, removing entry 1 makes it 2.
    --m_current[layer];
  }
  if (removed != nullptr && form != nullptr) removed->RemoveFormUser(form);
  return true;
}

bool VLTMusicPaletteTrack::MoveTrack(uint32_t layer, size_t index, bool down) {
  if (layer >= kLayerCount || index >= m_layers[layer].size()) return false;
  // For index 0 moving up this wraps to a huge value, but the check below refuses that case before
  // it is used.
  const size_t other = down ? index + 1 : index - 1;
  if ((down && other >= m_layers[layer].size()) || (!down && index == 0)) return false;
  std::swap(m_layers[layer][index], m_layers[layer][other]);
  return true;
}

bool VLTMusicPaletteTrack::CheckSubTracksValid(const QRNFormList* list, QRNForm* form) const {
  for (const std::vector<Entry>& layer : m_layers) {
    for (const Entry& entry : layer) {
      // Entries still waiting for InitItem have no form and pass the check.
      if (entry.m_form != nullptr && !QRNForm::CanCheckInReference(entry.m_form, form, list)) return false;
    }
  }
  return true;
}

void VLTMusicPaletteTrack::DescribeInvalidSubTracks(const QRNFormList* list, QRNForm* form, QXString& text) const {
  for (const std::vector<Entry>& layer : m_layers) {
    for (const Entry& entry : layer) {
      // Goes through the same entries as CheckSubTracksValid, but does not stop at the first
      // failure, so the text can name several.
      ObjectFormLinks::AppendFailing(entry.m_form, form, list, "Music Track (%08X) '%s', ", text);
    }
  }
}
