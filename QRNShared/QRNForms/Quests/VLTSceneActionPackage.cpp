/*
 * Keeps the ordered package list of a scene action, from the PNAM sub-records of the scene's
 * record to linked forms and back. Load collects form IDs, InitItem links them and drops the
 * entries that cannot be linked, and the reference methods then work on linked entries only,
 * passing over the rest. The same package may stand in the list more than once, and each entry is
 * handled on its own.
 */
#include "QRNShared/QRNForms/Quests/VLTSceneActionPackage.h"

#include <cstdio>
#include <utility>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

bool IsPackageForm(const QRNForm* form) { return form->GetFormType() == kFormTypePACK; }

}  // namespace

bool VLTSceneActionPackage::Load(QRNFile* file) {
  if (!LoadBase(file)) return false;
  // Peeking leaves a sub-record that is neither PNAM nor ANAM unread for the caller. PNAM, PNAM,
  // ANAM gives two entries and success; a type of 0, the end of the record, gives false even when
  // packages were read.
  for (uint32_t code = file->PeekNextChunkType(); code != 0; code = file->PeekNextChunkType()) {
    // The first sub-record that is no PNAM ends the list; the closing ANAM is taken along.
    if (code != kPNAM) {
      if (code == kANAM) file->NextChunk();
      return true;
    }
    file->NextChunk();
    uint32_t value = 0;
    file->GetChunkDataUInt32(&value);
    AliasFormSlot slot;
    slot.SetID(value);
    m_packages.push_back(slot);
  }
  return false;
}

void VLTSceneActionPackage::SaveData() const {
  SaveBase();
  for (const AliasFormSlot& package : m_packages) QRNRecordBuffer::AddUInt32Chunk(kPNAM, package.GetFormID(), false);
  SaveClosingANAM();
}

void VLTSceneActionPackage::InitItem(VLTScene* scene) {
  VLTSceneAction::InitItem(scene);
  if (scene == nullptr) return;
  for (size_t i = 0; i < m_packages.size();) {
    AliasFormSlot& package = m_packages[i];
    if (package.m_form != nullptr) {
      ++i;
      continue;
    }
    uint32_t mapped = 0;
    const bool empty = package.m_id == 0;
    if (!empty && package.Resolve(scene, &IsPackageForm, &mapped)) {
      ++i;
      continue;
    }
    if (!empty) {
      ReportWarning(WarningCategory::MasterFile, "Could not find package %i on scene '%s' (%08X).", int32_t(mapped),
                    scene->GetFormEditorID(), scene->GetFormID());
    }
    // The index stays put after an erase because the next entry moves into its place: with entries
    // A, empty, B, erasing position 1 puts B there for the next pass. The reference taken above is
    // no longer valid from here on.
    m_packages.erase(m_packages.begin() + ptrdiff_t(i));
  }
}

void VLTSceneActionPackage::CopyFrom(const VLTSceneAction& other) {
  VLTSceneAction::CopyFrom(other);
  const auto* packages = dynamic_cast<const VLTSceneActionPackage*>(&other);
  if (packages == nullptr || packages == this) return;
  // A working copy takes no part in the packages' uses.
  QRNForm* user = GetScene() != nullptr && !GetScene()->IsTemporary() ? GetScene() : nullptr;
  // The old list must give up its uses before it is overwritten, as nothing else here remembers
  // it. With a null user both this call and the one after the copy do nothing.
  RemoveUserFromReferences(user);
  m_packages = packages->m_packages;
  AddUserToReferences(user);
}

bool VLTSceneActionPackage::IsDifferent(const VLTSceneAction& other) const {
  const auto* packages = dynamic_cast<const VLTSceneActionPackage*>(&other);
  return packages == nullptr || VLTSceneAction::IsDifferent(other) || m_packages != packages->m_packages;
}

void VLTSceneActionPackage::AddPackage(QRNForm* package) {
  AliasFormSlot slot;
  slot.SetForm(package);
  m_packages.push_back(slot);
}

void VLTSceneActionPackage::RemovePackageAt(size_t position) {
  // The position is unsigned, so a -1 converted by a caller becomes a huge number and is turned
  // away too.
  if (position < m_packages.size()) m_packages.erase(m_packages.begin() + ptrdiff_t(position));
}

void VLTSceneActionPackage::SwapPackages(size_t first, size_t second) {
  if (first < m_packages.size() && second < m_packages.size()) std::swap(m_packages[first], m_packages[second]);
}

void VLTSceneActionPackage::RemoveFormReferences(const QRNForm* form) {
  if (form == nullptr) return;
  for (size_t i = 0; i < m_packages.size();) {
    // The search goes on after a match, so a package listed twice loses both entries.
    if (m_packages[i].m_form == form) {
      m_packages.erase(m_packages.begin() + ptrdiff_t(i));
    } else {
      ++i;
    }
  }
}

bool VLTSceneActionPackage::CheckFormReferences(const QRNFormList* list) {
  for (const AliasFormSlot& package : m_packages) {
    if (package.m_form != nullptr && !QRNForm::CanCheckInReference(package.m_form, GetScene(), list)) return false;
  }
  return true;
}

void VLTSceneActionPackage::ReportFormReferences(const QRNFormList* list, QXString& text) {
  char line[600];
  for (const AliasFormSlot& package : m_packages) {
    // The test is made for each package instead of once through CheckFormReferences, which stops
    // at the first refusal; here every refused package gets its own line.
    if (package.m_form == nullptr || QRNForm::CanCheckInReference(package.m_form, GetScene(), list)) continue;
    std::snprintf(line, sizeof line, "Package (%08X) '%s', ", package.m_form->GetFormID(), package.m_form->GetFormEditorID());
    text.Append(line);
  }
}

void VLTSceneActionPackage::AddUserToReferences(QRNForm* form) {
  if (form == nullptr) return;
  // A package listed twice gets two AddFormUser calls; RemoveUserFromReferences walks the list the
  // same way, so the calls pair up as long as the list is unchanged between them.
  for (const AliasFormSlot& package : m_packages) {
    if (package.m_form != nullptr) package.m_form->AddFormUser(form);
  }
}

void VLTSceneActionPackage::RemoveUserFromReferences(QRNForm* form) {
  if (form == nullptr) return;
  for (const AliasFormSlot& package : m_packages) {
    if (package.m_form != nullptr) package.m_form->RemoveFormUser(form);
  }
}
