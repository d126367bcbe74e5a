/*
 * Loads, copies and writes a material whose drawing properties exist both as live objects and as
 * the serialised blobs they were read from. m_propertiesFromBlobs says which of the two SaveData
 * writes. Load collects the DNAM blobs, then ParsePropertyBlobs builds the objects and sets the
 * flag; ReplaceProperties, used by CopyForm and TakePropertiesFromModel, swaps the objects and
 * clears it. The remaining material values travel as an array of 32-bit words through GetDataWords
 * and SetDataWords, for defaults, loading, saving, copying and comparing alike.
 */
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXStream.h"
#include "QXResource/QXResourceSystem.h"

namespace {

// The first geometry at or below object, depth first.
NiGeometry* FirstGeometry(NiAVObject* object) {
  // Also covers empty child slots, which the recursion below passes in unchecked.
  if (object == nullptr) return nullptr;
  if (NiGeometry* geometry = object->IsGeometry()) return geometry;
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetChildCount(); ++i) {
      if (NiGeometry* found = FirstGeometry(node->GetAt(i))) return found;
    }
  }
  return nullptr;
}

// The first object of the model file path (under the data folder), or null.
NiPointer<NiObject> LoadModelFile(const std::string& path) {
  QXResource::StreamPtr source;
  if (QXResource::OpenStream(path.c_str(), source, 0) != QXResource::kResultSuccess || source == nullptr ||
      source->Open(0) != QXResource::kResultSuccess) {
    return nullptr;
  }
  const uint64_t size = source->GetSize();
  // A file over 0x7FFFFFFF bytes gets an empty buffer, which the bytes.empty() test below turns
  // into null. That keeps the cast to a 32-bit length exact.
  std::vector<char> bytes(size <= 0x7FFFFFFFu ? size_t(size) : 0);
  uint64_t read = 0;
  source->DoRead(bytes.data(), bytes.size(), &read);
  source->Close();
  QXStream stream;
  if (bytes.empty() || read != bytes.size() || !stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())) ||
      stream.GetObjectCount() == 0) {
    return nullptr;
  }
  // The smart pointer takes its reference before the local stream is destroyed, so the object
  // outlives it.
  return NiPointer<NiObject>(stream.GetObjectAt(0));
}

// One model stream holding property alone, or empty when it cannot be written.
std::vector<uint8_t> PropertyStream(NiProperty* property) {
  QXStream stream;
  stream.InsertObject(property);
  char* buffer = nullptr;
  uint32_t size = 0;
  if (!stream.SaveToBuffer(buffer, size) || buffer == nullptr) return {};
  // Copied out first, because the stream's buffer is handed to this function and released with
  // NiFree.
  std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(buffer), reinterpret_cast<uint8_t*>(buffer) + size);
  NiFree(buffer);
  return bytes;
}

}  // namespace

VLTMaterialObject::VLTMaterialObject() {
  SetFormType(kFormTypeMATO);
  QRNModel::InitComponent();
  InitFormData();
}

VLTMaterialObject::~VLTMaterialObject() = default;

void VLTMaterialObject::InitFormData() {
  const QXMaterialObject defaults;
  uint32_t words[kDataWordCount];
  defaults.GetDataWords(words);
  SetDataWords(words);
  ClearProperties();
  m_propertyBlobs.clear();
  m_propertiesFromBlobs = false;
}

void VLTMaterialObject::FreeFormData() {
  m_propertyBlobs.clear();
  ClearProperties();
  m_propertiesFromBlobs = false;
  QRNForm::FreeFormData();
}

bool VLTMaterialObject::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeMATO) return false;
  ReadRecordHeader(file);
  // Fields the record leaves out must not keep values from an earlier load, so the data words,
  // properties, blobs and model path are reset before the first sub-record is read.
  InitFormData();
  QRNModel::SetModelPath(nullptr);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kMODL || code == kMODT) {
      QRNModel::LoadChunk(file);
    } else if (code == kDATA) {
      // A short DATA overwrites only its first bytes: the words it does not
      // reach keep their values.
      uint32_t words[kDataWordCount];
      GetDataWords(words);
      uint8_t block[kDataSize];
      // The current words are laid out in the file's byte order so that a partial copy lands on
      // the right bytes. With 6 bytes of DATA, word 0 and the first two stored bytes of word 1
      // change, and words 2 to 11 survive the round trip. Anything past kDataSize is ignored.
      for (uint32_t i = 0; i < kDataWordCount; ++i) QRNRecordBuffer::PutUInt32(block + 4 * i, words[i], swapped);
      std::memcpy(block, data, std::min(size, kDataSize));
      for (uint32_t i = 0; i < kDataWordCount; ++i) words[i] = QRNRecordBuffer::GetUInt32(block + 4 * i, swapped);
      SetDataWords(words);
    } else if (code == kDNAM && size > 0) {
      m_propertyBlobs.emplace_back(data, data + size);
    }
  }
  ParsePropertyBlobs();
  SetInitialized(true);
  return true;
}

void VLTMaterialObject::ParsePropertyBlobs() {
  // The count before and after shows whether reading a blob raised a warning, even when it still
  // gave a property.
  const uint32_t warningsBefore = GetWarningCount();
  ClearProperties();
  bool failed = false;
  for (const std::vector<uint8_t>& blob : m_propertyBlobs) {
    QXStream stream;
    NiProperty* property = nullptr;
    if (stream.LoadFromBuffer(reinterpret_cast<const char*>(blob.data()), uint32_t(blob.size())) &&
        stream.GetObjectCount() > 0) {
      property = NiDynamicCast<NiProperty>(stream.GetObjectAt(0));
    }
    if (property != nullptr) {
      AddProperty(property);
    } else {
      failed = true;
    }
  }
  // Set even when a blob failed, so SaveData writes that blob back too instead of dropping it.
  m_propertiesFromBlobs = true;
  if (failed || GetWarningCount() != warningsBefore) {
    ReportWarning(WarningCategory::MasterFile, "Warnings encountered loading property data for material object '%s' (%08X)",
                  GetFormEditorID(), GetFormID());
  }
}

void VLTMaterialObject::EnsureProperties() {
  if (GetPropertyCount() == 0 && !m_propertyBlobs.empty()) ParsePropertyBlobs();
}

void VLTMaterialObject::ReplaceProperties(const std::vector<NiPointer<NiProperty>>& properties) {
  SetProperties(properties);
  // Without this SaveData would write the old blobs, which no longer match the properties.
  m_propertiesFromBlobs = false;
}

void VLTMaterialObject::TakePropertiesFromModel() {
  std::vector<NiPointer<NiProperty>> properties;
  const std::string path = std::string("Meshes\\") + QRNModel::GetModelPath();
  // root holds the loaded model while its geometry is searched; the NiPointers in properties keep
  // what was found after it goes. With no path or no geometry the list stays empty, and the old
  // properties are still replaced.
  NiPointer<NiObject> root = QRNModel::GetModelPath()[0] != '\0' ? LoadModelFile(path) : nullptr;
  auto* object = NiDynamicCast<NiAVObject>(static_cast<NiObject*>(root));
  if (NiGeometry* geometry = FirstGeometry(object)) {
    for (int type : {int(NiProperty::SHADE), int(NiProperty::ALPHA)}) {
      if (NiProperty* property = geometry->GetProperty(type)) properties.emplace_back(property);
    }
  }
  ReplaceProperties(properties);
}

void VLTMaterialObject::SaveData() {
  BeginRecord();
  (void)SaveModelChunks(kMODL, kMODT);  // nothing without a path
  if (m_propertiesFromBlobs) {
    for (const std::vector<uint8_t>& blob : m_propertyBlobs) AddChunk(kDNAM, blob.data(), uint32_t(blob.size()));
  } else if (GetPropertyCount() > 0) {
    EnsureProperties();
    for (uint32_t i = 0; i < GetPropertyCount(); ++i) {
      const std::vector<uint8_t> bytes = PropertyStream(GetProperty(i));
      if (!bytes.empty()) AddChunk(kDNAM, bytes.data(), uint32_t(bytes.size()));
    }
  }
  const bool swapped = IsByteSwappedSave();
  uint32_t words[kDataWordCount];
  GetDataWords(words);
  uint8_t block[kDataSize];
  for (uint32_t i = 0; i < kDataWordCount; ++i) QRNRecordBuffer::PutUInt32(block + 4 * i, words[i], swapped);
  AddChunk(kDATA, block, kDataSize);
  EndRecord();
}

void VLTMaterialObject::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTMaterialObject*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  // The source's blobs are not copied, since the shared property objects are enough to write new
  // streams.
  ReplaceProperties(other->GetProperties());
  uint32_t words[kDataWordCount];
  other->GetDataWords(words);
  SetDataWords(words);
}

bool VLTMaterialObject::IsDifferentForm(QRNForm* other) {
  auto* material = dynamic_cast<VLTMaterialObject*>(other);
  if (material == nullptr || CompareComponents(material)) return true;
  // Compares which objects are held, not their contents. A copy made by CopyForm shares them and
  // matches, while two forms parsed from equal blobs do not.
  if (GetProperties() != material->GetProperties()) return true;
  uint32_t mine[kDataWordCount];
  uint32_t theirs[kDataWordCount];
  GetDataWords(mine);
  material->GetDataWords(theirs);
  return std::memcmp(mine, theirs, sizeof mine) != 0;
}
