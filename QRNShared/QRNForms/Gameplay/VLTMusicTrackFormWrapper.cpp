/*
 * Backs a music track form with one owned track object: playback calls go straight to it, and the
 * form's load, save, copy and compare work hands it the part that depends on its kind. Load
 * creates the object from the type id in CNAM, then InitItem resolves its forms and registers its
 * form uses, so a loaded track needs both steps. The form holds either a track, or an unknown type
 * id with the raw sub-records that followed it, or neither, but not both at once. Code that swaps
 * the track on a live form goes through ReleaseTrack, so that its uses go before it does.
 */
#include "QRNShared/QRNForms/Gameplay/VLTMusicTrackFormWrapper.h"

#include <string>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

VLTMusicTrackFormWrapper::VLTMusicTrackFormWrapper() { SetFormType(kFormTypeMUST); }

VLTMusicTrackFormWrapper::~VLTMusicTrackFormWrapper() {
  VLTMusicTrack::Destroy(m_track);
  m_track = nullptr;
}

// Returns null after reporting, so callers still have to test the result; the getters among them
// then answer with a neutral value such as 0.
VLTMusicTrack* VLTMusicTrackFormWrapper::TrackOrReport() const {
  if (m_track == nullptr) QX_REPORT("Track form used without being loaded.");
  return m_track;
}

void VLTMusicTrackFormWrapper::Update() {
  if (VLTMusicTrack* track = TrackOrReport()) track->Update();
}
void VLTMusicTrackFormWrapper::Play() {
  if (VLTMusicTrack* track = TrackOrReport()) track->Play();
}
void VLTMusicTrackFormWrapper::Pause() {
  if (VLTMusicTrack* track = TrackOrReport()) track->Pause();
}
void VLTMusicTrackFormWrapper::Finish(bool immediate, float fadeSeconds) {
  if (VLTMusicTrack* track = TrackOrReport()) track->Finish(immediate, fadeSeconds);
}
float VLTMusicTrackFormWrapper::GetDuration() {
  VLTMusicTrack* track = TrackOrReport();
  return track != nullptr ? track->GetDuration() : 0.0f;
}
uint32_t VLTMusicTrackFormWrapper::GetTypeHash() const {
  VLTMusicTrack* track = TrackOrReport();
  return track != nullptr ? track->GetTypeHash() : 0;
}
// Tests m_track directly instead of calling TrackOrReport, so asking an empty form raises no
// report. VLTMusicType asks this of its entries while it chooses the next track.
bool VLTMusicTrackFormWrapper::IsPlayable() const {
  // A form without a track has nothing to play.
  return m_track != nullptr && m_track->IsPlayable();
}
uint32_t VLTMusicTrackFormWrapper::GetState() const {
  VLTMusicTrack* track = TrackOrReport();
  return track != nullptr ? track->GetState() : kNotStarted;
}
void VLTMusicTrackFormWrapper::Duck(uint16_t attenuation) {
  if (VLTMusicTrack* track = TrackOrReport()) track->Duck(attenuation);
}
void VLTMusicTrackFormWrapper::Unduck() {
  if (VLTMusicTrack* track = TrackOrReport()) track->Unduck();
}

const VLTMusicTrack::KindInfo* VLTMusicTrackFormWrapper::GetKindInfo() const {
  if (m_track == nullptr) {
    QX_REPORT("No track implementation defined.");
    return nullptr;
  }
  return &m_track->GetKindInfo();
}

// The uses must be dropped while the track still exists, because only the track knows which forms
// its data and conditions refer to.
void VLTMusicTrackFormWrapper::ReleaseTrack() {
  if (m_track == nullptr) return;
  m_track->RemoveFormUses(this);
  VLTMusicTrack::Destroy(m_track);
  m_track = nullptr;
}

// The new track is created before the old one is released, so an id without a registered kind
// returns false and leaves the form untouched. Asking for the kind the form already has still
// replaces the track, and its data is lost.
bool VLTMusicTrackFormWrapper::SetTrackKind(uint32_t typeID) {
  VLTMusicTrack* track = VLTMusicTrack::Create(typeID);
  if (track == nullptr) return false;
  ReleaseTrack();
  m_track = track;
  m_unknownKind = 0;
  m_keptChunks.clear();
  return true;
}

// Unlike ReleaseTrack, this destroys the track without calling RemoveFormUses.
void VLTMusicTrackFormWrapper::FreeFormData() {
  VLTMusicTrack::Destroy(m_track);
  m_track = nullptr;
  m_unknownKind = 0;
  m_keptChunks.clear();
}

bool VLTMusicTrackFormWrapper::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeMUST) return false;
  ReadRecordHeader(file);
  // Lets InitItem run again, since the new track's forms are unresolved after the read.
  SetInitialized(false);
  // The record read replaces what an earlier one held.
  ReleaseTrack();
  m_unknownKind = 0;
  m_keptChunks.clear();
  bool result = true;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kCNAM) {
      uint32_t typeID = 0;
      // The continue still runs the loop's NextChunk, so an unreadable CNAM is skipped and the
      // scan goes on.
      if (!file->GetChunkDataUInt32(&typeID)) continue;
      ReleaseTrack();
      m_track = VLTMusicTrack::Create(typeID);
      if (m_track != nullptr) {
        // The track's Load starts at the current sub-record, so CNAM has to be stepped over first.
        // It reads to the end of the record, which is why the loop stops afterwards.
        file->NextChunk();
        m_track->Load(file, this);
        break;
      }
      ReportWarning(WarningCategory::Audio, "Failed to load  music track with type id (%08X)", typeID);
      // Kept as read, so a save loses nothing of a kind this editor does not know.
      m_unknownKind = typeID;
      while (file->NextChunk() && file->GetChunkType() != 0) {
        const uint8_t* data = file->GetChunkPointer();
        // A sub-record without data is kept with an empty string, so its code still goes back out
        // in its old place.
        const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
        m_keptChunks.emplace_back(file->GetChunkType(), std::string(reinterpret_cast<const char*>(data), size));
      }
      result = false;
      break;
    }
  }
  return result;
}

void VLTMusicTrackFormWrapper::SaveData() {
  BeginRecord();
  if (m_track != nullptr) {
    // CNAM has to come before the kind's own sub-records: Load picks the kind from it and hands
    // over only what follows.
    AddUInt32Chunk(kCNAM, m_track->GetTypeHash(), false);
    m_track->SaveData();
  } else if (m_unknownKind != 0) {
    AddUInt32Chunk(kCNAM, m_unknownKind, false);
    for (const auto& [code, data] : m_keptChunks) AddChunk(code, data.data(), uint32_t(data.size()));
  }
  EndRecord();
}

void VLTMusicTrackFormWrapper::InitItem() {
  // Without this test a second call would add the track's form uses again.
  if (IsInitialized()) return;
  if (m_track != nullptr) {
    // Forms are resolved first, so that AddFormUses works on forms and not on unresolved
    // references.
    m_track->InitItem(this);
    m_track->AddFormUses(this);
  } else {
    ReportWarning(WarningCategory::Audio, "Music Track %s(%x) has no type and should be removed.", GetFormEditorID(),
                  GetFormID());
  }
  SetInitialized(true);
}

void VLTMusicTrackFormWrapper::CopyForm(QRNForm* source) {
  if (source == nullptr || source == this) return;
  // Done before the cast, so a source of another form class still passes on its components and
  // nothing else.
  CopyComponents(source);
  auto* other = dynamic_cast<VLTMusicTrackFormWrapper*>(source);
  if (other == nullptr) return;
  // A source without a track may still carry an unknown kind; its id and raw sub-records are
  // copied so that this form saves the same data.
  if (other->m_track == nullptr) {
    ReleaseTrack();
    m_unknownKind = other->m_unknownKind;
    m_keptChunks = other->m_keptChunks;
    return;
  }
  // A track of the same kind is kept and overwritten by CopyFrom; only a different kind forces a
  // new object.
  if (m_track != nullptr && m_track->GetTypeHash() != other->m_track->GetTypeHash()) ReleaseTrack();
  if (m_track == nullptr) m_track = VLTMusicTrack::Create(other->m_track->GetTypeHash());
  m_unknownKind = 0;
  m_keptChunks.clear();
  if (m_track != nullptr) m_track->CopyFrom(other->m_track, this);
}

bool VLTMusicTrackFormWrapper::IsDifferentForm(QRNForm* other) {
  if (other == nullptr) return false;
  if (CompareComponents(other)) return true;
  auto* form = dynamic_cast<VLTMusicTrackFormWrapper*>(other);
  if (form == nullptr) return false;
  // True when just one of the two forms has a track. Past this line both have one or neither has,
  // so the next test needs to look at one side only and the last may use both pointers.
  if ((form->m_track == nullptr) != (m_track == nullptr)) return true;
  if (m_track == nullptr) return form->m_unknownKind != m_unknownKind || form->m_keptChunks != m_keptChunks;
  return m_track->IsDifferent(form->m_track);
}

void VLTMusicTrackFormWrapper::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (m_track != nullptr) m_track->RemoveFormReferences(deletedForm, this);
}

// The base class's references are checked first and a failure there ends the test; a form without
// a track adds nothing that could be invalid.
bool VLTMusicTrackFormWrapper::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  return m_track == nullptr || m_track->CheckFormsValid(list, this);
}

void VLTMusicTrackFormWrapper::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  if (m_track == nullptr) return;
  // The track appends to a std::string, so its text is gathered here and then added to the
  // caller's QXString.
  std::string text;
  m_track->DescribeInvalidForms(list, this, text);
  message.Append(text.c_str());
}

void VLTMusicTrackFormWrapper::CollectAssetPaths(QXTArray<QXFixedString>& paths) {
  if (m_track != nullptr) m_track->CollectAssetPaths(paths);
}
