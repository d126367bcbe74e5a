/*
 * Loads, saves and merges a region's grass entries, each a grass form with an optional land
 * texture. LoadData splits the chunk into ID pairs and MakeGrassObject looks the forms up at once,
 * so both must be findable by ID at load time for an entry to survive whole. SaveData writes the
 * pairs back from the forms, and the merge hooks replace or combine whole lists.
 */
#include "QRNShared/Regions/QRNRegionDataGrass.h"

#include <vector>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionChunkIDs.h"
#include "QXMain/MessageHandler.h"

namespace {

// The grass object an entry names (its grass form null when there is none fitting).
std::unique_ptr<QRNRegionGrassObject> MakeGrassObject(uint32_t grassID, uint32_t textureID, QRNRegion* region) {
  // The IDs are resolved against the region's last file; without a region they are looked up as
  // they stand.
  if (region != nullptr) {
    ResolveFormIDLoadOrder(grassID, region->GetLastFile());
    ResolveFormIDLoadOrder(textureID, region->GetLastFile());
  }
  QRNForm* grassForm = QRNForm::LookupByID(grassID);
  // 0 means no texture was named, so it is not looked up and gives no warning.
  QRNForm* textureForm = textureID != 0 ? QRNForm::LookupByID(textureID) : nullptr;
  QRNGrass* grass = nullptr;
  // A missing form and a form of another type get separate warnings, yet both leave grass null,
  // which makes LoadData drop the entry.
  if (grassForm == nullptr) {
    if (region != nullptr) {
      ReportWarning(WarningCategory::Forms, "Instantiating a Grass region object for region %s (%d) without an object.",
                    region->GetFormEditorID(), int32_t(region->GetFormID()));
    } else {
      ReportWarning(WarningCategory::Forms, "Instantiating a Grass region object without an object.");
    }
  } else if (grassForm->GetFormType() != kFormTypeGRAS || (grass = dynamic_cast<QRNGrass*>(grassForm)) == nullptr) {
    if (region != nullptr) {
      ReportWarning(WarningCategory::Forms,
                    "Instantiating a Grass region object for region %s (%d) with a non-Grass object.",
                    region->GetFormEditorID(), int32_t(region->GetFormID()));
    } else {
      ReportWarning(WarningCategory::Forms, "Instantiating a Grass region object with a non-Grass object.");
    }
  }
  QRNLandTexture* texture = nullptr;
  // A bad texture costs only the tie: the entry is kept with a null texture. Without grass the
  // texture is not checked, since LoadData drops the entry anyway.
  if (grass != nullptr && textureForm != nullptr) {
    texture = textureForm->GetFormType() == kFormTypeLTEX ? dynamic_cast<QRNLandTexture*>(textureForm) : nullptr;
    if (texture == nullptr) {
      ReportWarning(WarningCategory::Forms, "Instantiating a Grass region object with a parent that isn't a land texture.");
    }
  }
  return std::make_unique<QRNRegionGrassObject>(grass, texture);
}

}  // namespace

void QRNRegionDataGrass::SaveData() const {
  SaveHeader();
  const bool swapped = IsByteSwappedSave();
  // Entry i starts at byte i * 8 with its texture ID four bytes later, so entry 2 fills bytes 16
  // to 23. A null form is written as 0.
  std::vector<uint8_t> entries(m_grass.GetCount() * kEntrySize, 0);
  for (uint32_t i = 0; i < m_grass.GetCount(); ++i) {
    const QRNRegionGrassObject* entry = m_grass.GetAt(i);
    const QRNForm* texture = entry->GetLandTexture();
    QRNRecordBuffer::PutUInt32(&entries[i * kEntrySize], entry->GetGrass() != nullptr ? entry->GetGrass()->GetFormID() : 0,
                               swapped);
    QRNRecordBuffer::PutUInt32(&entries[i * kEntrySize + 4], texture != nullptr ? texture->GetFormID() : 0, swapped);
  }
  QRNForm::AddChunk(kRDGS, entries.data(), uint32_t(entries.size()));
}

std::unique_ptr<QRNRegionData> QRNRegionDataGrass::Clone() const {
  auto copy = std::make_unique<QRNRegionDataGrass>();
  // Brings the ignored flag along as well, which CopyHeader would leave behind.
  copy->CopyHeaderFrom(*this);
  m_grass.CopyInto(copy->m_grass);
  return copy;
}

void QRNRegionDataGrass::TakeContent(const QRNRegionData& other) {
  // Emptied first so that nothing of the old list remains. Merge turns away a block merged with
  // itself, whose entries this step would otherwise remove before they could be copied.
  m_grass.RemoveAll();
  static_cast<const QRNRegionDataGrass&>(other).m_grass.CopyInto(m_grass);
}

// GetPriority of this block already gives the blend here, so the earlier value is passed to stand
// beside the other block's own priority.
void QRNRegionDataGrass::CombineContent(const QRNRegionData& other, uint8_t priorityBefore) {
  m_grass.AddFrom(float(priorityBefore), static_cast<const QRNRegionDataGrass&>(other).m_grass,
                  float(other.GetPriority()));
}

bool QRNRegionDataGrass::CheckReferences(const QRNFormList* list, QRNForm* user) {
  for (uint32_t i = 0; i < m_grass.GetCount(); ++i) {
    if (!m_grass.GetAt(i)->CheckReferences(list, user)) return false;
  }
  return true;
}

void QRNRegionDataGrass::ReportReferences(const QRNFormList* list, QXString& text, QRNForm* user) {
  for (uint32_t i = 0; i < m_grass.GetCount(); ++i) m_grass.GetAt(i)->ReportReferences(list, text, user);
}

bool QRNRegionDataGrass::LoadData(QRNFile* file, QRNRegion* region) {
  if (file == nullptr || file->GetChunkType() != kRDGS) return false;
  const uint32_t size = file->GetChunkSize();
  // Tested before any entry is read, so a bad chunk adds nothing: 20 bytes are refused, 24 give up
  // to three entries.
  if (size % kEntrySize != 0) {
    ReportWarning(WarningCategory::Models, "Invalid Region Grass Object Data in file \"%s\".", file->GetFileName());
    // The save then writes the region again, without the bad data.
    if (region != nullptr) region->SetAltered(true);
    return false;
  }
  const uint8_t* data = file->GetChunkPointer();
  // An empty chunk is a valid empty list, hence true.
  if (size < kEntrySize || data == nullptr) return true;
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t offset = 0; offset + kEntrySize <= size; offset += kEntrySize) {
    std::unique_ptr<QRNRegionGrassObject> entry = MakeGrassObject(
        QRNRecordBuffer::GetUInt32(data + offset, swapped), QRNRecordBuffer::GetUInt32(data + offset + 4, swapped), region);
    if (entry->GetGrass() != nullptr) m_grass.Add(std::move(entry));
  }
  return true;
}
