/*
 * Keeps an ordered list of footsteps for each of five movement states and stores them as five
 * counts plus one flat array of form IDs in reverse order. Load cuts the flat array into lists by
 * the counts, so XCNT must come before DATA. Entries then hold raw IDs until InitItem replaces
 * them with pointers. Methods that add or drop resolved entries must also keep the footsteps' user
 * records right, and one such record covers all entries naming the same footstep.
 */
#include "QRNShared/QRNForms/Gameplay/VLTFootstepSet.h"

#include <algorithm>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTFootstep.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"

namespace {

constexpr uint32_t kFootstepXCNT = MakeChunkID("XCNT");
// The position in this array is the state number, which also indexes m_states and the counts in
// XCNT.
const char* const kFootstepStateNames[VLTFootstepSet::kStateCount] = {"Walking", "Running", "Sprinting", "Sneaking",
                                                              "Swimming"};

}  // namespace

VLTFootstepSet::VLTFootstepSet() { SetFormType(kFormTypeFSTS); }

VLTFootstepSet::~VLTFootstepSet() = default;

void VLTFootstepSet::FreeFormData() {
  // Drops the entries without touching any user records; ReleaseAll is the variant that takes them
  // back.
  for (std::vector<Entry>& entries : m_states) entries.clear();
}

const char* VLTFootstepSet::GetStateName(uint32_t state) { return state < kStateCount ? kFootstepStateNames[state] : ""; }

// Searches all states, since a footstep may appear in several of them. RemoveEntry relies on this
// to learn whether its user record is still needed.
bool VLTFootstepSet::Uses(const QRNForm* form) const {
  if (form == nullptr) return false;
  for (const std::vector<Entry>& entries : m_states) {
    for (const Entry& entry : entries) {
      if (entry.m_footstep == form) return true;
    }
  }
  return false;
}

void VLTFootstepSet::ReleaseAll() {
  for (std::vector<Entry>& entries : m_states) {
    for (Entry& entry : entries) {
      // Entries not yet resolved have a null pointer and no user record to take back. The pointers
      // must still be valid here, as each footstep is called.
      if (entry.m_footstep != nullptr) entry.m_footstep->RemoveFormUser(this);
    }
    entries.clear();
  }
}

void VLTFootstepSet::AppendFootstep(uint32_t state, VLTFootstep* footstep) {
  if (state >= kStateCount || footstep == nullptr) return;
  // The raw ID stays 0 because the pointer already identifies the footstep, and InitItem skips
  // such an entry.
  m_states[state].push_back(Entry{footstep, 0});
  footstep->AddFormUser(this);
}

bool VLTFootstepSet::RemoveEntry(uint32_t state, size_t index) {
  if (state >= kStateCount || index >= m_states[state].size()) return false;
  // The pointer is copied out before the erase destroys the entry, and Uses must run after it, or
  // the entry being removed would count as a remaining use.
  VLTFootstep* footstep = m_states[state][index].m_footstep;
  m_states[state].erase(m_states[state].begin() + index);
  // One user record stands for every entry naming the footstep.
  if (footstep != nullptr && !Uses(footstep)) footstep->RemoveFormUser(this);
  return true;
}

bool VLTFootstepSet::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeFSTS) return true;
  ReadRecordHeader(file);
  SetInitialized(false);
  ReleaseAll();
  const bool swapped = file->NeedsByteSwap();
  // All counts are 0 until an XCNT is read, so a DATA that comes before it produces no entries.
  uint32_t counts[kStateCount] = {};
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFootstepXCNT) {
      if (size != kStateCount * 4) {
        QX_REPORT("VLTFootstepSet count array was of the incorrect size.");
        // This continue still runs the loop's NextChunk step, so the walk moves on; the counts
        // keep their earlier values.
        continue;
      }
      for (uint32_t state = 0; state < kStateCount; ++state) {
        counts[state] = QRNRecordBuffer::GetUInt32(data + state * 4, swapped);
      }
    } else if (code == kDATA) {
      // Whole words only; a state past the end of DATA keeps null entries.
      const uint32_t words = size / 4;
      uint32_t taken = 0;
      uint32_t padded = 0;
      // Entries from an earlier DATA in the same record are dropped, so a repeated DATA replaces
      // them instead of adding to them.
      ReleaseAll();
      for (uint32_t state = 0; state < kStateCount; ++state) {
        for (uint32_t i = 0; i < counts[state]; ++i) {
          if (taken < words) {
            // Words are taken from the end of DATA. With counts 2, 1, 0, 0, 0 and words A, B, C,
            // the first state gets C then B, and the second gets A.
            m_states[state].push_back(Entry{nullptr, QRNRecordBuffer::GetUInt32(data + (words - 1 - taken) * 4, swapped)});
            ++taken;
          } else if (padded < kMaxPaddedEntries) {
            // The padding limit is shared by all states, so a huge count in XCNT can't grow the
            // lists without bound.
            m_states[state].push_back(Entry{});
            ++padded;
          } else {
            // Leaves only the inner loop, but by now the words and the padding are both used up,
            // so later states add nothing either.
            break;
          }
        }
      }
    }
  }
  return true;
}

void VLTFootstepSet::SaveData() {
  BeginRecord();
  uint32_t counts[kStateCount] = {};
  std::vector<uint32_t> ids;
  for (uint32_t state = 0; state < kStateCount; ++state) {
    // Null entries are counted and get a word in ids as well, so the counts always add up to the
    // length of DATA.
    counts[state] = uint32_t(m_states[state].size());
    for (const Entry& entry : m_states[state]) ids.push_back(ObjectFormLinks::IDOf(entry.m_footstep, entry.m_id));
  }
  // With no entries at all, neither sub-record is written; Load then ends with empty lists.
  if (!ids.empty()) {
    // Undoes the backward read in Load: lists C, B and A are gathered as C, B, A and written as A,
    // B, C.
    std::reverse(ids.begin(), ids.end());
    AddUInt32ArrayChunk(kFootstepXCNT, counts, kStateCount, false);
    AddUInt32ArrayChunk(kDATA, ids.data(), uint32_t(ids.size()), false);
  }
  EndRecord();
}

void VLTFootstepSet::InitItem() {
  if (IsInitialized()) return;
  for (std::vector<Entry>& entries : m_states) {
    for (Entry& entry : entries) {
      // Skips entries that already have their footstep and blank ones, such as the padding Load
      // adds.
      if (entry.m_footstep != nullptr || entry.m_id == 0) continue;
      // ResolveSlot is given a plain QRNForm pointer to fill, so a local one takes the result. The
      // cast below relies on the FSTP type passed to it.
      QRNForm* form = nullptr;
      ObjectFormLinks::ResolveSlot(this, form, entry.m_id, kFormTypeFSTP,
                                   "Could not find Footstep (%08X) on FootstepSet '%s' (%08X).");
      entry.m_footstep = static_cast<VLTFootstep*>(form);
    }
  }
  SetInitialized(true);
}

void VLTFootstepSet::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTFootstepSet*>(source);
  if (other == nullptr || other == this) return;
  // The old footsteps must be released before the lists are overwritten, or they would keep this
  // set as a user.
  ReleaseAll();
  m_states = other->m_states;
  for (std::vector<Entry>& entries : m_states) {
    for (Entry& entry : entries) {
      // Copying the lists copies pointers only, so this set has to register itself with each
      // footstep.
      if (entry.m_footstep != nullptr) entry.m_footstep->AddFormUser(this);
    }
  }
  CopyComponents(other);
}

bool VLTFootstepSet::IsDifferentForm(QRNForm* other) {
  auto* set = dynamic_cast<VLTFootstepSet*>(other);
  if (set == nullptr || CompareComponents(set)) return true;
  for (uint32_t state = 0; state < kStateCount; ++state) {
    const std::vector<Entry>& mine = m_states[state];
    const std::vector<Entry>& theirs = set->m_states[state];
    if (mine.size() != theirs.size()) return true;
    for (size_t i = 0; i < mine.size(); ++i) {
      // Entries are compared by position, so the same footsteps in another order make the sets
      // different.
      if (mine[i].m_footstep != theirs[i].m_footstep || mine[i].m_id != theirs[i].m_id) return true;
    }
  }
  return false;
}

void VLTFootstepSet::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  QRNForm::RemoveFormReferences(deletedForm);
  for (std::vector<Entry>& entries : m_states) {
    for (Entry& entry : entries) {
      // The entry stays in its list with a null pointer, so the counts and the positions of the
      // others don't shift.
      if (entry.m_footstep == deletedForm) entry.m_footstep = nullptr;
    }
  }
}

bool VLTFootstepSet::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (const std::vector<Entry>& entries : m_states) {
    for (const Entry& entry : entries) {
      // Entries without a resolved footstep pass; the first one that can't be checked in decides
      // the result.
      if (entry.m_footstep != nullptr && !CanCheckInReference(entry.m_footstep, this, list)) return false;
    }
  }
  return true;
}

void VLTFootstepSet::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (const std::vector<Entry>& entries : m_states) {
    for (const Entry& entry : entries) {
      // Goes through all entries instead of stopping at the first failure as CheckFormReferences
      // does.
      ObjectFormLinks::AppendFailing(entry.m_footstep, this, list, "Footstep (%08X) '%s', ", message);
    }
  }
}
