/*
 * Finds the quest that owns a package, whether the package is a parsed QRNPackage or a record kept
 * as raw sub-records. Where only an ID is at hand, it is translated through the package's last
 * file, looked up and accepted only if the form found is a quest.
 */
#include "QRNShared/AI/PackageOwnerQuest.h"

#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

QRNForm* GetKeptPackageOwnerQuest(const QRNForm* package) {
  if (const auto* typed = dynamic_cast<const QRNPackage*>(package)) {
    if (typed->GetOwnerQuest() != nullptr) return typed->GetOwnerQuest();
    // Before InitItem the package holds the ID as read.
    uint32_t questID = typed->GetOwnerQuestID();
    if (questID == 0) return nullptr;
    // Works on a local copy, so the ID stored in the package stays as read.
    ResolveFormIDLoadOrder(questID, package->GetLastFile());
    QRNForm* quest = QRNForm::LookupByID(questID);
    return quest != nullptr && quest->GetFormType() == kFormTypeQUST ? quest : nullptr;
  }
  const auto* kept = dynamic_cast<const QRNPlaceholderForm*>(package);
  if (kept == nullptr || package->GetFormType() != kFormTypePACK) return nullptr;
  uint32_t size = 0;
  const uint8_t* data = kept->GetKeptSubRecord(kQNAM, &size);
  // Fewer than 4 bytes cannot hold the ID.
  if (data == nullptr || size < 4) return nullptr;
  uint32_t questID = QRNRecordBuffer::GetUInt32(data, false);
  if (questID == 0) return nullptr;
  ResolveFormIDLoadOrder(questID, package->GetLastFile());
  QRNForm* quest = QRNForm::LookupByID(questID);
  return quest != nullptr && quest->GetFormType() == kFormTypeQUST ? quest : nullptr;
}
