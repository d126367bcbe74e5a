/*
 * Keeps the copied memberships in one function-local list that the static methods share. Add
 * stores the form ID instead of the pointer, and Resolve looks it up again when pasting.
 */
#include "QRNShared/QRNForms/Character/FactionMembershipClipboard.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {
std::vector<FactionMembershipClipboard::Entry>& Entries() {
  static std::vector<FactionMembershipClipboard::Entry> entries;
  return entries;
}
}  // namespace

// Swapping with an empty temporary also frees the memory, which clear() would keep.
void FactionMembershipClipboard::Clear() { std::vector<Entry>().swap(Entries()); }

int32_t FactionMembershipClipboard::Add(const QRNForm* faction, int8_t rank) {
  if (faction == nullptr) return -1;
  Entries().push_back({faction->GetFormID(), rank});
  return int32_t(Entries().size() - 1);
}

const std::vector<FactionMembershipClipboard::Entry>& FactionMembershipClipboard::GetEntries() { return Entries(); }

QRNForm* FactionMembershipClipboard::Resolve(const Entry& entry) {
  QRNForm* form = QRNForm::LookupByID(entry.m_factionID);
  // The type is checked because the ID may by now belong to another kind of form.
  return form != nullptr && form->GetFormType() == kFormTypeFACT ? form : nullptr;
}
