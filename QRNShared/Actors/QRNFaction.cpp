/*
 * Keeps the process-wide faction clipboard and reads flags, rank counts and rank titles out of
 * factions stored as raw sub-records. The clipboard holds form IDs, which ResolveClipboardEntry
 * turns back into forms when an entry is used. The readers share no state: each casts the form to
 * QRNPlaceholderForm, checks that it is a faction and scans its kept bytes anew, so a form of
 * another class gives false or 0.
 */
#include "QRNShared/Actors/QRNFaction.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/misc/StringTable.h"
#include "QXSystem/QXFixedString.h"

#include <cstring>
#include <string>

namespace {
// The list is made on first use, and every clipboard method reaches it through here.
std::vector<QRNFaction::ClipboardEntry>& Clipboard() {
  static std::vector<QRNFaction::ClipboardEntry> entries;
  return entries;
}
}  // namespace

void QRNFaction::ClearClipboard() { Clipboard().clear(); }

void QRNFaction::AppendClipboard(const QRNForm* faction, int8_t rank) {
  if (faction != nullptr) Clipboard().push_back({faction->GetFormID(), rank});
}

const std::vector<QRNFaction::ClipboardEntry>& QRNFaction::GetClipboard() { return Clipboard(); }

QRNForm* QRNFaction::ResolveClipboardEntry(const ClipboardEntry& entry) {
  // The ID is looked up at each call, and the type is checked because the ID may by now belong to
  // a form that is no faction.
  QRNForm* form = QRNForm::LookupByID(entry.m_factionID);
  return form != nullptr && form->GetFormType() == kFormTypeFACT ? form : nullptr;
}

bool QRNFaction::GetFactionFlags(const QRNForm* faction, uint32_t* flags) {
  const auto* kept = dynamic_cast<const QRNPlaceholderForm*>(faction);
  // The cast of a null faction is null too, so testing kept first also protects the GetFormType
  // call.
  if (kept == nullptr || flags == nullptr || faction->GetFormType() != kFormTypeFACT) return false;
  uint32_t size = 0;
  const uint8_t* data = kept->GetKeptSubRecord(MakeChunkID("DATA"), &size);
  // The word is put together from its lowest byte up: 40 00 00 00 gives 0x40, the crime faction
  // flag.
  if (data == nullptr || size < 4) return false;
  *flags = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
  return true;
}

namespace {

// A kept title sub-record's text: the string of a localized file's ID, else
// the bytes up to the terminator (or the sub-record's end).
bool KeptRankTitle(const QRNForm* faction, const uint8_t* data, uint32_t size, QXFixedString& title) {
  const QRNFile* file = faction->GetLastFile();
  if (file != nullptr && file->IsLocalized()) {
    if (size < 4) return false;
    const uint32_t id = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    // ID 0 means no title, which lets GetRankTitle fall back from the female to the male one.
    if (id == 0) return false;
    GetStringTable(file->GetFileName())->Lookup(id, title);
    return true;
  }
  // The search stops at the sub-record's size, since the bytes may lack a terminator; the string
  // made below adds one.
  const void* end = std::memchr(data, 0, size);
  const size_t length = end != nullptr ? size_t(static_cast<const uint8_t*>(end) - data) : size;
  if (length == 0) return false;
  title = std::string(reinterpret_cast<const char*>(data), length).c_str();
  return true;
}

}  // namespace

int32_t QRNFaction::GetRankCount(const QRNForm* faction) {
  const auto* kept = dynamic_cast<const QRNPlaceholderForm*>(faction);
  if (kept == nullptr || faction->GetFormType() != kFormTypeFACT) return 0;
  const uint32_t kRNAM = MakeChunkID("RNAM");
  int32_t count = 0;
  uint32_t code = 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  // The loop has no step of its own: the call moves offset to the next sub-record and returns
  // false at the end.
  for (uint32_t offset = 0; kept->GetKeptSubRecordAt(offset, &code, &size, &data);)
    if (code == kRNAM) ++count;
  return count;
}

bool QRNFaction::GetRankTitle(const QRNForm* faction, int32_t rank, uint32_t sex, QXFixedString& title) {
  const auto* kept = dynamic_cast<const QRNPlaceholderForm*>(faction);
  if (kept == nullptr || rank < 0 || faction->GetFormType() != kFormTypeFACT) return false;
  const uint32_t kRNAM = MakeChunkID("RNAM");
  const uint32_t kMNAM = MakeChunkID("MNAM");
  const uint32_t kFNAM = MakeChunkID("FNAM");
  // Starting at -1 makes the first RNAM rank 0 and keeps titles that precede it from matching any
  // rank.
  int32_t current = -1;
  const uint8_t* male = nullptr;
  uint32_t maleSize = 0;
  const uint8_t* female = nullptr;
  uint32_t femaleSize = 0;
  uint32_t code = 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  for (uint32_t offset = 0; kept->GetKeptSubRecordAt(offset, &code, &size, &data);) {
    if (code == kRNAM) {
      // The next rank's RNAM ends the search: for rank 1 the second RNAM opens it and the third
      // stops the loop.
      if (++current > rank) break;
    } else if (current == rank && code == kMNAM) {
      male = data;
      maleSize = size;
    } else if (current == rank && code == kFNAM) {
      female = data;
      femaleSize = size;
    }
  }
  if (sex == 1 && female != nullptr && KeptRankTitle(faction, female, femaleSize, title)) return true;
  return male != nullptr && KeptRankTitle(faction, male, maleSize, title);
}
