/*
 * Keeps the registry of track kinds and the behaviour they share, chiefly the optional conditions.
 * RegisterKinds has to run before Create or FindKind can find a kind; after that a type ID selects
 * the creator in the factory, and the type hash of a track leads back to it in Destroy. Dialog
 * calls go through a separate table of function pointers, filled by SetDialogFunctions, and do
 * nothing for a kind without an entry. Derived kinds call the condition helpers here from their
 * own load, save, copy and compare methods.
 */
#include "QRNShared/QRNForms/Gameplay/VLTMusicTrack.h"

#include <map>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicPaletteTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicSilenceTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicSingleTrack.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

constexpr uint32_t kTrackCITC = MakeChunkID("CITC");

std::vector<const VLTMusicTrack::KindInfo*>& TrackKinds() {
  // Built at the first call, so it exists whenever it is first needed, even during static
  // initialisation.
  static std::vector<const VLTMusicTrack::KindInfo*> kinds;
  return kinds;
}

std::map<uint32_t, VLTMusicTrack::DialogFunctions>& TrackDialogTable() {
  static std::map<uint32_t, VLTMusicTrack::DialogFunctions> table;
  return table;
}

const VLTMusicTrack::DialogFunctions* TrackDialogOf(const VLTMusicTrack* track) {
  // Uses find rather than the index operator, which would add an empty entry for a kind without a
  // dialog.
  auto found = TrackDialogTable().find(track->GetTypeHash());
  return found != TrackDialogTable().end() ? &found->second : nullptr;
}

}  // namespace

VLTMusicTrack::~VLTMusicTrack() = default;

VLTMusicTrack::Factory& VLTMusicTrack::GetFactory() {
  static Factory factory;
  return factory;
}

void VLTMusicTrack::RegisterKinds() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The creators are static because the factory is handed pointers to them and is itself static.
  static const VLTMusicTrackCreator<VLTMusicPaletteTrack> paletteCreator;
  static const VLTMusicTrackCreator<VLTMusicSilenceTrack> silenceCreator;
  static const VLTMusicTrackCreator<VLTMusicSingleTrack> singleCreator;
  const std::pair<const KindInfo*, const IQXTCreator<VLTMusicTrack>*> kinds[] = {
      {&VLTMusicPaletteTrack::kKind, &paletteCreator},
      {&VLTMusicSilenceTrack::kKind, &silenceCreator},
      {&VLTMusicSingleTrack::kKind, &singleCreator},
  };
  for (const auto& [info, creator] : kinds) {
    // Only kinds the factory accepted are listed, so what GetKinds offers can also be created. The
    // list keeps the order of the table above.
    if (GetFactory().Register(info->m_typeID, creator)) TrackKinds().push_back(info);
  }
}

const std::vector<const VLTMusicTrack::KindInfo*>& VLTMusicTrack::GetKinds() { return TrackKinds(); }

const VLTMusicTrack::KindInfo* VLTMusicTrack::FindKind(uint32_t typeID) {
  for (const KindInfo* info : TrackKinds()) {
    if (info->m_typeID == typeID) return info;
  }
  return nullptr;
}

VLTMusicTrack* VLTMusicTrack::Create(uint32_t typeID) { return GetFactory().Create(typeID); }

void VLTMusicTrack::Destroy(VLTMusicTrack* track) {
  // Goes back through the factory so that the creator registered for the kind disposes of the
  // track.
  if (track != nullptr) GetFactory().Destroy(track->GetTypeHash(), track);
}

void VLTMusicTrack::SetDialogFunctions(uint32_t typeID, const DialogFunctions& functions) {
  // A second call for the same kind replaces its functions.
  TrackDialogTable()[typeID] = functions;
}

uint32_t VLTMusicTrack::ToMilliseconds(float seconds) {
  // The negated test sends NaN to 0 along with zero and negative values.
  if (!(seconds > 0.0f)) return 0;
  // Larger values would not fit into 32 bits, and converting them would be undefined; they become
  // the largest value. 2.5 seconds gives 2500.
  if (seconds >= 4294967.0f) return 0xFFFFFFFFu;
  return uint32_t(seconds * 1000.0f);
}

void VLTMusicTrack::InitItem(QRNForm* form) {
  if (m_conditions != nullptr) m_conditions->InitItems(form);
}

// Tells the caller's chunk loop whether the current sub-record was the conditions and is dealt
// with. A list already present is replaced, and the owner is set before the new one is read.
bool VLTMusicTrack::LoadConditionChunk(QRNFile* file, QRNForm* form) {
  if (file->GetChunkType() != kTrackCITC) return false;
  m_conditions = std::make_unique<QRNCondition>();
  if (form != nullptr) m_conditions->SetOwner(form);
  m_conditions->LoadCounted(file);
  return true;
}

void VLTMusicTrack::SaveConditions() const {
  // An empty list is not written, so a newly made track that loads the record has no condition
  // list at all.
  if (m_conditions != nullptr && !m_conditions->IsEmpty()) m_conditions->SaveCounted();
}

void VLTMusicTrack::SetHasConditions(bool has, QRNForm* form) {
  if (has && m_conditions == nullptr) {
    m_conditions = std::make_unique<QRNCondition>();
  } else if (!has && m_conditions != nullptr) {
    // The uses have to be removed while the list still exists, since it alone knows which forms it
    // refers to.
    if (form != nullptr) m_conditions->RemoveFormUses(form);
    m_conditions.reset();
  }
  if (m_conditions != nullptr && form != nullptr) m_conditions->SetOwner(form);
}

void VLTMusicTrack::CopyFrom(const VLTMusicTrack* other, QRNForm* form) {
  if (other == nullptr || other == this) return;
  if (other->m_conditions != nullptr) {
    if (m_conditions != nullptr) {
      // The old conditions give up their form uses before they are overwritten, and the copied
      // ones register theirs afterwards; in another order the uses would be counted for the wrong
      // forms. Without a form no uses are touched.
      if (form != nullptr) m_conditions->RemoveFormUses(form);
    } else {
      m_conditions = std::make_unique<QRNCondition>();
      if (form != nullptr) m_conditions->SetOwner(form);
    }
    m_conditions->CopyFrom(*other->m_conditions, form);
    if (form != nullptr) m_conditions->AddFormUses(form);
  } else if (m_conditions != nullptr) {
    // The other track has no conditions, so this one must end up without any as well.
    if (form != nullptr) m_conditions->RemoveFormUses(form);
    m_conditions.reset();
  }
}

bool VLTMusicTrack::IsDifferent(const VLTMusicTrack* other) const {
  if (other == nullptr) return true;
  // No list and an empty list count as different; past this test both lists exist or neither does.
  if ((m_conditions == nullptr) != (other->m_conditions == nullptr)) return true;
  return m_conditions != nullptr && m_conditions->IsDifferent(*other->m_conditions);
}

bool VLTMusicTrack::IsDifferentBase(const VLTMusicTrack* other) const {
  // The qualified name bypasses virtual dispatch. A plain call would reach the derived
  // IsDifferent, which calls this method again without end.
  return other == nullptr || other->GetTypeHash() != GetTypeHash() || VLTMusicTrack::IsDifferent(other);
}

void VLTMusicTrack::AddFormUses(QRNForm* form) {
  if (m_conditions != nullptr) m_conditions->AddFormUses(form);
}

void VLTMusicTrack::RemoveFormUses(QRNForm* form) {
  if (m_conditions != nullptr) m_conditions->RemoveFormUses(form);
}

void VLTMusicTrack::RemoveFormReferences(QRNForm* deletedForm, QRNForm* form) {
  (void)form;
  if (m_conditions != nullptr) m_conditions->RemoveFormReferences(deletedForm);
}

bool VLTMusicTrack::CheckFormsValid(const QRNFormList* list, QRNForm* form) {
  // A track without conditions refers to no forms here and is therefore valid.
  return m_conditions == nullptr || m_conditions->CheckFormsValid(form, list);
}

void VLTMusicTrack::DescribeInvalidForms(const QRNFormList* list, QRNForm* form, std::string& text) {
  if (m_conditions != nullptr) m_conditions->DescribeInvalidForms(form, list, text);
}

bool VLTMusicTrack::HandleDialogMessage(QRNForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                        INT_PTR* result) {
  const DialogFunctions* functions = TrackDialogOf(this);
  // False tells the caller that the message was not handled; without a handler, result is left
  // unwritten.
  return functions != nullptr && functions->m_handle != nullptr &&
         functions->m_handle(this, form, window, message, wParam, lParam, result);
}

void VLTMusicTrack::FillDialog(QRNForm* form, HWND window, int& tab) {
  const DialogFunctions* functions = TrackDialogOf(this);
  // The tab is passed on by reference, so the kind's fill function can change the caller's value.
  if (functions != nullptr && functions->m_fill != nullptr) functions->m_fill(this, form, window, tab);
}

void VLTMusicTrack::ReadDialog(HWND window) {
  const DialogFunctions* functions = TrackDialogOf(this);
  if (functions != nullptr && functions->m_read != nullptr) functions->m_read(this, window);
}

void VLTMusicTrack::CloseDialog(HWND window, int tab) {
  const DialogFunctions* functions = TrackDialogOf(this);
  if (functions != nullptr && functions->m_close != nullptr) functions->m_close(this, window, tab);
}
