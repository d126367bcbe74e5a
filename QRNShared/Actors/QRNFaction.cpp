#include "QRNShared/Actors/QRNFaction.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

namespace {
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
  QRNForm* form = QRNForm::LookupByID(entry.m_factionID);
  return form != nullptr && form->GetFormType() == kFormTypeFACT ? form : nullptr;
}

bool QRNFaction::GetFactionFlags(const QRNForm* faction, uint32_t* flags) {
  const auto* kept = dynamic_cast<const QRNPlaceholderForm*>(faction);
  if (kept == nullptr || flags == nullptr || faction->GetFormType() != kFormTypeFACT) return false;
  uint32_t size = 0;
  const uint8_t* data = kept->GetKeptSubRecord(MakeChunkID("DATA"), &size);
  if (data == nullptr || size < 4) return false;
  *flags = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
  return true;
}
