/*
 * Keeps package data and their IDs in two parallel vectors: position i of one belongs to position
 * i of the other, so whatever adds, removes or moves a datum does the same to its ID. Loading
 * creates each datum from its type name, lets it read its own value, and only then reads the IDs,
 * matching the order in which saving writes them. Copying and template updates also create data by
 * type name and then fill them from the source. Template data are matched by ID, not by position.
 */
#include "QRNShared/AI/VLTPackageDataList.h"

#include "QRNShared/AI/AIProcedureRegistration.h"
#include "QRNShared/AI/IPackageData.h"
#include "QRNShared/AI/PackageDataInfoList.h"
#include "QRNShared/AI/VLTNamedPackageData.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

#include <string>

namespace {

// The value sub-records a datum may carry: after a datum of an unknown type
// they are passed over up to the next ANAM, UNAM or XNAM.
bool IsPackageDataValueChunk(uint32_t code) {
  return code == kBNAM || code == kPNAM || code == kCNAM || code == MakeChunkID("PLDT") ||
         code == MakeChunkID("PTDA") || code == MakeChunkID("PTDT") || code == MakeChunkID("TPIC") || code == kPDTO;
}

// The first byte of the current sub-record, or 0 when it is empty.
uint8_t ChunkByte(QRNFile* file) {
  const uint8_t* data = file->GetChunkPointer();
  return file->GetChunkSize() >= 1 && data != nullptr ? data[0] : 0;
}

}  // namespace

// Defined here, where IPackageData is a complete type, because destroying the owned data needs its
// full definition.
VLTPackageDataList::~VLTPackageDataList() { Clear(); }

void VLTPackageDataList::InitItem(QRNForm* owner) {
  for (auto& data : m_data) {
    if (data != nullptr) data->InitItem(owner);
  }
}

// Makes two passes, since the UNAMs follow all the data instead of sitting beside each one. A
// count that is too high does no harm to the IDs: with a count of 5 and three ANAMs, the loop
// reports and stops at the first UNAM, which the second pass then reads.
void VLTPackageDataList::Load(QRNFile* file, uint32_t count) {
  Clear();
  if (file == nullptr) return;
  for (uint32_t index = 0; index < count; ++index) {
    if (file->PeekNextChunkType() != kANAM) {
      // One report, then the untyped rest is left to the package: a hostile
      // count must not repeat it without end.
      ReportWarning(WarningCategory::MasterFile, "VLTPackageDataList::Load: File '%s' contains untyped package data.",
                    file->GetFileName());
      break;
    }
    file->NextChunk();
    const uint32_t size = file->GetChunkSize();
    const uint8_t* bytes = file->GetChunkPointer();
    std::string typeName;
    if (bytes != nullptr) {
      // The copy is bounded by the sub-record's size and then cut at its first zero, so a type
      // name without a terminator is not read past its end.
      typeName.assign(reinterpret_cast<const char*>(bytes), size);
      typeName.resize(std::char_traits<char>::length(typeName.c_str()));
    }
    std::unique_ptr<IPackageData> data(CreatePackageData(typeName.c_str()));
    if (data == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "VLTPackageDataList::Load: File '%s' contains package data of unknown type %s.",
                    file->GetFileName(), typeName.c_str());
      // The condition itself does the moving. It stops before the first sub-record that is not a
      // value, so the next turn can find its ANAM.
      while (IsPackageDataValueChunk(file->PeekNextChunkType()) && file->NextChunk()) {
      }
      continue;
    }
    data->Load(file);
    m_data.push_back(std::move(data));
  }
  // Sized by the data actually kept, which may be fewer than count.
  m_ids.assign(m_data.size(), kNoUniqueID);
  for (size_t position = 0; position < m_data.size(); ++position) {
    if (file->PeekNextChunkType() == kUNAM && file->NextChunk()) {
      m_ids[position] = ChunkByte(file);
    } else {
      // Without a UNAM the position serves as the ID and the next ID moves past it: two such data
      // get 0 and 1, and m_nextID becomes 2. An XNAM read below overrides that.
      m_ids[position] = uint8_t(position);
      m_nextID = uint8_t(position + 1);
    }
    if (m_ids[position] == kNoUniqueID) QX_REPORT("Hey, how'd this get here.");
  }
  if (file->PeekNextChunkType() == kXNAM && file->NextChunk()) m_nextID = ChunkByte(file);
}

// Null positions are left out of both passes, so the nth UNAM written still belongs to the nth
// datum written. XNAM is written even for an empty list.
void VLTPackageDataList::Save() const {
  for (const auto& data : m_data) {
    if (data != nullptr) data->Save();
  }
  for (size_t position = 0; position < m_data.size(); ++position) {
    if (m_data[position] != nullptr) QRNForm::AddChunk(kUNAM, &m_ids[position], 1);
  }
  QRNForm::AddChunk(kXNAM, &m_nextID, 1);
}

// Compares addresses, not contents. Null is never found, even when a position holds null.
int32_t VLTPackageDataList::IndexOf(const IPackageData* data) const {
  for (size_t index = 0; index < m_data.size(); ++index) {
    if (data != nullptr && m_data[index].get() == data) return int32_t(index);
  }
  return -1;
}

// The first match wins. A null result can also mean that the ID exists but its position holds no
// datum.
IPackageData* VLTPackageDataList::GetByUniqueID(uint8_t id) const {
  for (size_t index = 0; index < m_ids.size(); ++index) {
    if (m_ids[index] == id) return m_data[index].get();
  }
  return nullptr;
}

uint8_t VLTPackageDataList::GetUniqueID(const IPackageData* data) const {
  const int32_t index = IndexOf(data);
  return index >= 0 ? m_ids[size_t(index)] : kNoUniqueID;
}

// Tries m_nextID first and steps on past IDs in use, wrapping from 254 to 0 so that 255 is not
// reached. With IDs 0, 1 and 254 taken and m_nextID at 254, it passes over 254, 0 and 1, returns 2
// and leaves m_nextID at 3. Starting within 0-254, the 255 tries meet each ID once.
uint8_t VLTPackageDataList::IncrementNextUID() {
  for (int tries = 0; tries < 255; ++tries) {
    const uint8_t candidate = m_nextID;
    m_nextID = candidate + 1 >= 255 ? 0 : uint8_t(candidate + 1);
    bool used = false;
    for (uint8_t id : m_ids) used = used || id == candidate;
    if (!used) return candidate;
  }
  ReportWarning(WarningCategory::MasterFile,
                "VLTPackageDataList::IncrementNextUID:  package has too many package data variables! Can't create valid "
                "unique ID.");
  return kNoUniqueID;
}

// Data is taken by reference so that a refusal leaves it with the caller; on success the caller's
// pointer is null. An explicit id is used as given, so the caller must make sure it is free, as
// UpdateFromTemplate does by removing the old datum first.
uint8_t VLTPackageDataList::Add(std::unique_ptr<IPackageData>& data, uint8_t id) {
  if (data == nullptr) return kNoUniqueID;
  if (id == kNoUniqueID) id = IncrementNextUID();
  if (id == kNoUniqueID) return kNoUniqueID;
  m_data.push_back(std::move(data));
  m_ids.push_back(id);
  return id;
}

// Destroys the datum, so the caller's pointer is dangling after a true result. m_nextID stays, so
// the freed ID is not given out again until the counter comes round to it.
bool VLTPackageDataList::Remove(const IPackageData* data) {
  const int32_t index = IndexOf(data);
  if (index < 0) return false;
  m_data.erase(m_data.begin() + index);
  m_ids.erase(m_ids.begin() + index);
  return true;
}

bool VLTPackageDataList::RemoveByUniqueID(uint8_t id) {
  for (size_t index = 0; index < m_ids.size(); ++index) {
    if (m_ids[index] == id) {
      m_data.erase(m_data.begin() + ptrdiff_t(index));
      m_ids.erase(m_ids.begin() + ptrdiff_t(index));
      return true;
    }
  }
  return false;
}

// The ID travels with its datum, so whatever refers to the datum by ID still finds it after the
// move. The first datum and an unknown one give false.
bool VLTPackageDataList::MoveUp(const IPackageData* data) {
  const int32_t index = IndexOf(data);
  if (index <= 0) return false;
  std::swap(m_data[size_t(index)], m_data[size_t(index - 1)]);
  std::swap(m_ids[size_t(index)], m_ids[size_t(index - 1)]);
  return true;
}

bool VLTPackageDataList::MoveDown(const IPackageData* data) {
  const int32_t index = IndexOf(data);
  // The test for a negative index must come first, because -1 cast to size_t would be a huge
  // value.
  if (index < 0 || size_t(index) + 1 >= m_data.size()) return false;
  std::swap(m_data[size_t(index)], m_data[size_t(index + 1)]);
  std::swap(m_ids[size_t(index)], m_ids[size_t(index + 1)]);
  return true;
}

// The pointers appended are borrowed: the list still owns the data, and removing a datum or
// clearing the list invalidates them. Entries already in out are kept.
void VLTPackageDataList::CollectMatching(const std::function<bool(const IPackageData&)>& test,
                                         std::vector<IPackageData*>& out) const {
  for (const auto& data : m_data) {
    if (data != nullptr && test(*data)) out.push_back(data.get());
  }
}

// Order counts here: the same data and IDs in another order are different, and so is a differing
// next ID alone. Two null positions are equal.
bool VLTPackageDataList::IsDifferent(const VLTPackageDataList& other) const {
  if (other.m_data.size() != m_data.size() || other.m_nextID != m_nextID) return true;
  for (size_t index = 0; index < m_data.size(); ++index) {
    if (m_ids[index] != other.m_ids[index]) return true;
    const IPackageData* mine = m_data[index].get();
    const IPackageData* theirs = other.m_data[index].get();
    if (mine == nullptr || theirs == nullptr) {
      if (mine != theirs) return true;
    } else if (mine->IsDifferent(theirs)) {
      return true;
    }
  }
  return false;
}

// Looks data up by ID, so a mere difference in order does not ask for an update.
bool VLTPackageDataList::NeedsTemplateUpdate(const PackageDataInfoList& ownInfo, const VLTPackageDataList& templateList,
                                             const PackageDataInfoList& templateInfo) const {
  for (size_t index = 0; index < templateList.m_data.size(); ++index) {
    const IPackageData* source = templateList.m_data[index].get();
    if (source == nullptr) continue;
    const uint8_t id = templateList.m_ids[index];
    const IPackageData* own = GetByUniqueID(id);
    if (own == nullptr || !(own->GetTypeName() == source->GetTypeName())) return true;
    const bool isPublic = ownInfo.IsPublic(id);
    if (isPublic != templateInfo.IsPublic(id)) return true;
    // A public datum may hold the package's own value, so its value is not compared.
    if (!isPublic && own->IsDifferent(source)) return true;
  }
  for (uint8_t id : m_ids) {
    if (templateList.GetByUniqueID(id) == nullptr) return true;
  }
  return false;
}

// The passes depend on their order: the first two leave only IDs the template has, and the third
// then sets flags and values on what remains. With IDs 0 and 1 here and 0 and 2 in the template,
// all of one type, 0 is kept, 2 is appended and 1 is dropped.
void VLTPackageDataList::UpdateFromTemplate(PackageDataInfoList& ownInfo, const VLTPackageDataList& templateList,
                                            const PackageDataInfoList& templateInfo) {
  if (&templateList == this) return;
  // 1. The template's IDs with their types.
  for (size_t index = 0; index < templateList.m_data.size(); ++index) {
    const IPackageData* source = templateList.m_data[index].get();
    if (source == nullptr) continue;
    const uint8_t id = templateList.m_ids[index];
    const IPackageData* own = GetByUniqueID(id);
    // A datum of the right type stays in place, which is how a public one keeps the package's own
    // value.
    if (own != nullptr && own->GetTypeName() == source->GetTypeName()) continue;
    // Frees the ID for the replacement; own must not be used after this.
    if (own != nullptr) RemoveByUniqueID(id);
    std::unique_ptr<IPackageData> copy(CreatePackageData(source->GetTypeName().c_str()));
    if (copy == nullptr) continue;
    copy->CopyFrom(source);
    if (auto* named = dynamic_cast<VLTNamedPackageData*>(copy.get())) {
      named->SetName(source->GetName().c_str());
      named->SetPublic(source->IsPublic());
    }
    // Appended at the end, so the template's order is not taken over.
    Add(copy, id);
  }
  // 2. What the template lacks goes.
  for (size_t index = m_ids.size(); index-- > 0;) {
    if (templateList.GetByUniqueID(m_ids[index]) != nullptr) continue;
    m_data.erase(m_data.begin() + ptrdiff_t(index));
    m_ids.erase(m_ids.begin() + ptrdiff_t(index));
  }
  // 3. The template's flags; its values and names where the package may not set its own.
  for (size_t index = 0; index < m_data.size(); ++index) {
    const uint8_t id = m_ids[index];
    const IPackageData* source = templateList.GetByUniqueID(id);
    if (source == nullptr || m_data[index] == nullptr) continue;
    const bool isPublic = templateInfo.IsPublic(id);
    ownInfo.SetPublic(id, isPublic);
    if (isPublic) continue;
    m_data[index]->CopyFrom(source);
    ownInfo.SetName(id, templateInfo.GetName(id));
  }
}

void VLTPackageDataList::CopyFrom(const VLTPackageDataList& other) {
  // Without this test, Clear would empty the source before it is copied.
  if (&other == this) return;
  Clear();
  for (const auto& data : other.m_data) {
    std::unique_ptr<IPackageData> copy;
    if (data != nullptr) {
      copy.reset(CreatePackageData(data->GetTypeName().c_str()));
      if (copy != nullptr) {
        copy->CopyFrom(data.get());
        // The name and public flag belong to the datum's identity when compared.
        if (auto* named = dynamic_cast<VLTNamedPackageData*>(copy.get())) {
          named->SetName(data->GetName().c_str());
          named->SetPublic(data->IsPublic());
        }
      }
    }
    // A null is stored when no copy could be made, because m_ids is copied whole below and the
    // positions must still line up.
    m_data.push_back(std::move(copy));
  }
  m_ids = other.m_ids;
  m_nextID = other.m_nextID;
}

void VLTPackageDataList::Clear() {
  m_data.clear();
  m_ids.clear();
  // The next ID starts over too, so a list loaded without UNAM or XNAM does not inherit the old
  // counter.
  m_nextID = 0;
}

void VLTPackageDataList::AddFormUsers(QRNForm* package) {
  for (auto& data : m_data) {
    if (data != nullptr) data->AddFormUsers(package);
  }
}

void VLTPackageDataList::RemoveFormUsers(QRNForm* form) {
  for (auto& data : m_data) {
    if (data != nullptr) data->RemoveFormUsers(form);
  }
}

void VLTPackageDataList::RemoveFormReferences(QRNForm* form) {
  for (auto& data : m_data) {
    if (data != nullptr) data->RemoveFormReferences(form);
  }
}

// Stops at the first datum that fails; ReportFormReferences visits them all, so that its text can
// cover several failures.
bool VLTPackageDataList::CheckFormReferences(QRNForm* form, const QRNFormList* list) {
  for (auto& data : m_data) {
    if (data != nullptr && !data->CheckFormReferences(form, list)) return false;
  }
  return true;
}

void VLTPackageDataList::ReportFormReferences(QRNForm* form, const QRNFormList* list, QXString& text) {
  for (auto& data : m_data) {
    if (data != nullptr) data->ReportFormReferences(form, list, text);
  }
}
