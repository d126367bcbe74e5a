#include "QRNShared/Actors/QRNFaction.h"

#include "QRNShared/QRNForms/QRNForm.h"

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
