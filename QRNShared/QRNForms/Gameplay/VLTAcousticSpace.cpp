/*
 * Keeps an acoustic space's links to a looping sound, a region and a reverb type, each in a slot
 * made of a form pointer and a form ID. Load fills only the IDs, and InitItem later turns them
 * into pointers, when the linked forms can be looked up. SaveData takes the ID to write from
 * either half of the slot. Changes to a pointer outside InitItem and InitFormData go through
 * ObjectFormLinks, which is told the owning form.
 */
#include "QRNShared/QRNForms/Gameplay/VLTAcousticSpace.h"

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kSpaceRDAT = MakeChunkID("RDAT");
// The position in this table is the link's index in m_links and m_linkIDs, for loading and saving
// alike. Reordering it would put IDs into the wrong slots.
constexpr uint32_t kSpaceLinkChunks[VLTAcousticSpace::kLinkCount] = {kSNAM, kSpaceRDAT, kBNAM};
constexpr const char* kSpaceMarkerNodeName = "EditorMarker";

}  // namespace

VLTAcousticSpace::VLTAcousticSpace() : QRNBoundObject(kFormTypeASPC) { InitFormData(); }

void VLTAcousticSpace::InitFormData() {
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    m_links[i] = nullptr;
    m_linkIDs[i] = 0;
  }
}

void VLTAcousticSpace::SetLink(Link link, QRNForm* form) {
  if (link >= kLinkCount) return;
  // Drops an ID still waiting from Load, so that InitItem cannot resolve it over the new choice. A
  // null form empties the slot.
  m_linkIDs[link] = 0;
  ObjectFormLinks::Replace(m_links[link], form, this);
}

bool VLTAcousticSpace::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeASPC) return false;
  ReadRecordHeader(file);
  // InitItem returns at once for an initialized form, so without this the IDs read below would
  // never be resolved.
  SetInitialized(false);
  // The record read replaces what an earlier one held.
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    ObjectFormLinks::Replace(m_links[i], nullptr, this);
    m_linkIDs[i] = 0;
  }
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A chunk without data counts as size 0 and so never reaches the read of 4 bytes below.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (size == 4) {
      for (uint32_t i = 0; i < kLinkCount; ++i) {
        if (code != kSpaceLinkChunks[i]) continue;
        // If a chunk occurs twice, the later one wins.
        ObjectFormLinks::Replace(m_links[i], nullptr, this);
        m_linkIDs[i] = QRNRecordBuffer::GetUInt32(data, swapped);
      }
    }
  }
  return true;
}

void VLTAcousticSpace::SaveData() {
  BeginRecord();
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    const uint32_t id = ObjectFormLinks::IDOf(m_links[i], m_linkIDs[i]);
    // An empty link gets no chunk, and Load leaves the slot empty when the chunk is absent.
    if (id != 0) AddUInt32Chunk(kSpaceLinkChunks[i], id, false);
  }
  EndRecord();
}

void VLTAcousticSpace::InitItem() {
  if (IsInitialized()) return;
  // The sound is resolved apart from the other two because its ID may name one of two form types.
  // A slot that already has a form is left alone.
  if (m_links[kLoopingSound] == nullptr && m_linkIDs[kLoopingSound] != 0) {
    // A sound descriptor is taken as it is; a sound marker gives its descriptor.
    uint32_t id = 0;
    m_links[kLoopingSound] = ObjectFormLinks::ResolveSound(this, m_linkIDs[kLoopingSound], id);
    if (m_links[kLoopingSound] == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find looping sound (%08X) for Acoustic Space %s (%08X).",
                    id, GetFormEditorID(), GetFormID());
    }
    m_linkIDs[kLoopingSound] = 0;
  }
  ObjectFormLinks::ResolveSlot(this, m_links[kRegion], m_linkIDs[kRegion], kFormTypeREGN,
                               "Could not find sound region (%08X) for Acoustic Space '%s' (%08X).");
  ObjectFormLinks::ResolveSlot(this, m_links[kReverb], m_linkIDs[kReverb], kFormTypeREVB,
                               "Could not find reverb type (%08X) for Acoustic Space '%s' (%08X).");
  SetInitialized(true);
}

void VLTAcousticSpace::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTAcousticSpace*>(source);
  // Forms of another type are ignored, and so is a copy onto itself.
  if (other == nullptr || other == this) return;
  ObjectFormLinks::CopySlots(m_links, m_linkIDs, other->m_links, other->m_linkIDs, this);
  CopyComponents(other);
}

bool VLTAcousticSpace::IsDifferentForm(QRNForm* other) {
  auto* space = dynamic_cast<VLTAcousticSpace*>(other);
  if (space == nullptr || CompareComponents(space)) return true;
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    // Both halves are compared, so a space whose IDs are still unresolved differs from one holding
    // the same links as pointers. Compare two spaces in the same state.
    if (space->m_links[i] != m_links[i] || space->m_linkIDs[i] != m_linkIDs[i]) return true;
  }
  return false;
}

void VLTAcousticSpace::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  QRNBoundObject::RemoveFormReferences(deletedForm);
  // Only resolved links are cleared. An ID still waiting for InitItem is not touched.
  ObjectFormLinks::ClearSlotsNaming(m_links, deletedForm);
}

// Stops at the first link that cannot be checked in, while ReportFormReferences goes through all
// three to name each failing one.
bool VLTAcousticSpace::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundObject::CheckFormReferences(list)) return false;
  for (QRNForm* link : m_links) {
    if (link != nullptr && !CanCheckInReference(link, this, list)) return false;
  }
  return true;
}

void VLTAcousticSpace::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundObject::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_links[kLoopingSound], this, list, "Sound (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_links[kRegion], this, list, "Region (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_links[kReverb], this, list, "Reverb Type (%08X) '%s', ", message);
}

NiPointer<NiAVObject> VLTAcousticSpace::Create3D(QRNObjectREFR* reference) {
  // Without a reference the marker is built at its normal size, scale 1.0.
  const float scale = reference != nullptr ? reference->GetScale() : 1.0f;
  return NiPointer<NiAVObject>(CreateMarker3D(kSpaceMarkerNodeName, kMarkerModel, scale));
}
