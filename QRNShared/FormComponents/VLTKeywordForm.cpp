/*
 * Keeps a form's keywords as a packed array of form pointers plus a count, and loads, saves,
 * copies, compares and edits that array. Loading turns file IDs into pointers and saving turns
 * them back. The default keyword comes from a virtual call and never enters the array, so queries
 * and reference checks handle it separately. Adding, removing, clearing and loading don't touch
 * the keywords' user records; only CopyComponent, AddFormUses and RemoveFormUses do, so callers
 * must pair those with their edits.
 */
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

// A cross-cast from the component to the form object it is part of; null when the complete object
// is not a QRNForm, which callers test for.
QRNForm* VLTKeywordForm::GetOwningForm() { return dynamic_cast<QRNForm*>(this); }

void VLTKeywordForm::LoadKeywordsReportingWarnings(QRNFile* file) {
  // Comparing the count before and after shows whether LoadKeywords warned. Its own messages don't
  // name the form, so the summary adds that.
  const uint32_t warnings = GetWarningCount();
  LoadKeywords(file);
  if (GetWarningCount() == warnings) return;
  const QRNForm* owner = GetOwningForm();
  ReportWarning(WarningCategory::Forms, "Warnings were encountered loading keyword data for form '%s' (%08X).",
                owner != nullptr ? owner->GetFormEditorID() : "", owner != nullptr ? owner->GetFormID() : 0u);
}

bool VLTKeywordForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                  INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void VLTKeywordForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void VLTKeywordForm::CopyComponent(BaseFormComponent* source) {
  const VLTKeywordForm* other = dynamic_cast<VLTKeywordForm*>(source);
  // Copying from itself must stop here, because ClearKeywords would empty the source before it was
  // read.
  if (other == nullptr || other == this) {
    return;
  }
  QRNForm* owner = GetOwningForm();
  // The owner leaves the old keywords while the array still lists them; after ClearKeywords the
  // pointers are gone.
  if (owner != nullptr) {
    for (uint32_t i = 0; i < m_count; ++i) m_keywords[i]->RemoveFormUser(owner);
  }
  ClearKeywords();
  if (other->m_count > 0) {
    m_keywords.reset(new QRNForm*[other->m_count]);
    std::copy(other->m_keywords.get(), other->m_keywords.get() + other->m_count, m_keywords.get());
    m_count = other->m_count;
  }
  if (owner != nullptr) {
    for (uint32_t i = 0; i < m_count; ++i) m_keywords[i]->AddFormUser(owner);
  }
}

// True means different. With equal counts, one pass over the other's keywords is enough: A, B
// against B, A gives false, while A, B against A, C gives true at C.
bool VLTKeywordForm::CompareComponent(BaseFormComponent* other) {
  const VLTKeywordForm* theirs = dynamic_cast<VLTKeywordForm*>(other);
  if (theirs == nullptr || theirs->m_count != m_count) {
    return true;
  }
  for (uint32_t i = 0; i < theirs->m_count; ++i) {
    if (!HasKeyword(theirs->m_keywords[i])) {
      return true;
    }
  }
  return false;
}

void VLTKeywordForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr && deletedForm->GetFormType() == kFormTypeKYWD) {
    RemoveKeyword(deletedForm);
  }
}

// The answer is yes or no, so the first failure ends the loop; ReportComponentReferences runs the
// same test but goes through them all to list each failure.
bool VLTKeywordForm::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = GetOwningForm();
  for (uint32_t i = 0; i < m_count; ++i) {
    if (!QRNForm::CanCheckInReference(m_keywords[i], owner, list)) {
      return false;
    }
  }
  if (QRNForm* keyword = GetDefaultKeyword()) {
    return QRNForm::CanCheckInReference(keyword, owner, list);
  }
  return true;
}

void VLTKeywordForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = GetOwningForm();
  auto report = [&](QRNForm* keyword) {
    if (!QRNForm::CanCheckInReference(keyword, owner, list)) {
      char text[260];
      // snprintf cuts a long editor ID to fit the buffer, so the text stays terminated.
      std::snprintf(text, sizeof(text), "keyword (%08X) '%s', ", keyword->GetFormID(), keyword->GetFormEditorID());
      message.Append(text);
    }
  };
  for (uint32_t i = 0; i < m_count; ++i) report(m_keywords[i]);
  if (QRNForm* keyword = GetDefaultKeyword()) report(keyword);
}

bool VLTKeywordForm::HasKeyword(const QRNForm* keyword) const {
  if (keyword == nullptr) {
    return false;
  }
  if (GetDefaultKeyword() == keyword) {
    return true;
  }
  return std::find(m_keywords.get(), m_keywords.get() + m_count, keyword) != m_keywords.get() + m_count;
}

void VLTKeywordForm::AddKeyword(QRNForm* keyword) {
  // With no block the range is empty (null to null plus 0), so the search finds nothing and the
  // first keyword goes in.
  if (keyword == nullptr || std::find(m_keywords.get(), m_keywords.get() + m_count, keyword) != m_keywords.get() + m_count) {
    return;
  }
  // The new block is filled before it replaces the old one, so the old entries stay readable
  // during the copy. Each added keyword costs one reallocation.
  std::unique_ptr<QRNForm*[]> block(new QRNForm*[m_count + 1]);
  std::copy(m_keywords.get(), m_keywords.get() + m_count, block.get());
  block[m_count] = keyword;
  m_keywords = std::move(block);
  ++m_count;
}

void VLTKeywordForm::RemoveKeyword(QRNForm* keyword) {
  if (keyword == nullptr) {
    return;
  }
  for (uint32_t i = 0; i < m_count; ++i) {
    if (m_keywords[i] == keyword) {
      // Fills the gap without shifting, so order is not kept: removing B from A, B, C, D leaves A,
      // D, C with a count of 3. Code that removes while walking by index must look at the same
      // index again.
      m_keywords[i] = m_keywords[m_count - 1];
      --m_count;
      if (m_count == 0) {
        m_keywords.reset();
      }
      return;
    }
  }
}

void VLTKeywordForm::ClearKeywords() {
  m_keywords.reset();
  m_count = 0;
}

int32_t VLTKeywordForm::ForEachKeyword(const std::function<int32_t(QRNForm*)>& visitor) const {
  for (uint32_t i = 0; i < m_count; ++i) {
    // A result other than 1 ends only this loop. If the first of three stored keywords returns 0,
    // the other two are skipped, yet the default keyword is still visited and its answer is
    // returned.
    if (visitor(m_keywords[i]) != 1) {
      break;
    }
  }
  QRNForm* keyword = GetDefaultKeyword();
  return keyword != nullptr ? visitor(keyword) : 0;
}

void VLTKeywordForm::AddFormUses(QRNForm* form) const {
  if (form == nullptr) return;
  for (uint32_t i = 0; i < m_count; ++i) m_keywords[i]->AddFormUser(form);
  if (QRNForm* keyword = GetDefaultKeyword()) keyword->AddFormUser(form);
}

void VLTKeywordForm::RemoveFormUses(QRNForm* form) const {
  if (form == nullptr) return;
  for (uint32_t i = 0; i < m_count; ++i) m_keywords[i]->RemoveFormUser(form);
  if (QRNForm* keyword = GetDefaultKeyword()) keyword->RemoveFormUser(form);
}

void VLTKeywordForm::LoadKeywords(QRNFile* file) {
  // With another sub-record current, the stored keywords stay as they are; from here on they are
  // replaced, even by an empty set.
  if (file == nullptr || file->GetChunkType() != kKSIZ) {
    return;
  }
  uint32_t count = 0;
  // A KSIZ shorter than four bytes leaves the count at 0, so the component ends up empty.
  if (file->GetChunkSize() >= 4) {
    file->GetChunkDataUInt32(&count);
  }
  ClearKeywords();
  if (count == 0) {
    return;
  }
  // The IDs come from the next sub-record; a count it cannot hold is
  // reported and cut to the IDs it does hold.
  uint32_t available = 0;
  // NextChunk moves the file on, so KWDA is the current sub-record when the IDs are read below.
  // Example: KSIZ says 5 and KWDA has 12 bytes, so 3 IDs are available, a warning is given and 3
  // are read.
  if (file->NextChunk() && file->GetChunkType() == kKWDA) {
    available = file->GetChunkSize() / 4;
  }
  if (available < count) {
    ReportWarning(WarningCategory::Forms, "Keyword count (%u) in KSIZ is larger than the %u keyword IDs in KWDA.",
                  count, available);
    count = available;
  }
  if (count == 0) {
    return;
  }
  std::vector<uint32_t> ids(count);
  file->GetChunkUInt32Array(ids.data(), count);
  std::unique_ptr<QRNForm*[]> block(new QRNForm*[count]);
  uint32_t kept = 0;
  for (uint32_t id : ids) {
    // IDs in the file are relative to that file's load order and must be converted before the
    // lookup.
    ResolveFormIDLoadOrder(id, file);
    QRNForm* keyword = QRNForm::LookupByID(id);
    if (keyword != nullptr && keyword->GetFormType() == kFormTypeKYWD) {
      // Only keywords that were found are packed to the front, so entries are never null and
      // m_count can be lower than the count in the file.
      block[kept++] = keyword;
    } else {
      ReportWarning(WarningCategory::Forms, "Unable to find keyword (%08X).", id);
    }
  }
  if (kept > 0) {
    m_keywords = std::move(block);
    m_count = kept;
  }
}

void VLTKeywordForm::SaveKeywords() const {
  if (m_count == 0) {
    return;
  }
  // KSIZ must come directly before KWDA, since LoadKeywords takes the count first and then looks
  // at the next sub-record only.
  QRNForm::AddUInt32Chunk(kKSIZ, m_count, false);
  std::vector<uint32_t> ids(m_count);
  for (uint32_t i = 0; i < m_count; ++i) ids[i] = m_keywords[i]->GetFormID();
  QRNForm::AddUInt32ArrayChunk(kKWDA, ids.data(), m_count, false);
}

VLTKeywordForm* GetFormAsKeywordForm(QRNForm* form) {
  if (form == nullptr) {
    return nullptr;
  }
  VLTKeywordForm* byClass = dynamic_cast<VLTKeywordForm*>(form);
  bool inTable = false;
  switch (form->GetFormType()) {
    case kFormTypeRACE:
    case kFormTypeMGEF:
    case kFormTypeENCH:
    case kFormTypeSPEL:
    case kFormTypeSCRL:
    case kFormTypeACTI:
    case kFormTypeTACT:
    case kFormTypeARMO:
    case kFormTypeBOOK:
    case kFormTypeINGR:
    case kFormTypeMISC:
    case kFormTypeAPPA:
    case kFormTypeFLOR:
    case kFormTypeFURN:
    case kFormTypeWEAP:
    case kFormTypeAMMO:
    case kFormTypeNPC_:
    case kFormTypeKEYM:
    case kFormTypeALCH:
    case kFormTypeSLGM:
    case kFormTypeLCTN:
      inTable = true;
      break;
    default:
      break;
  }
  // Table and class must agree, and a mismatch either way warns and gives null: a listed type
  // whose class lacks the component, or a class that has it but whose type is not listed. A new
  // form type with keywords therefore needs a case above.
  if (inTable != (byClass != nullptr)) {
    ReportWarning(WarningCategory::Forms, "Form type %s needs to be added to GetFormAsKeywordForm.",
                  form->GetSignatureText());
  }
  return inTable ? byClass : nullptr;
}
