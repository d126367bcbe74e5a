/*
 * Keeps a form's model path with the texture IDs and add-on indices derived from that model, moves
 * them to and from sub-records, and answers path queries for whole forms. Loading hands
 * sub-records one at a time to LoadChunk, which sets the path, appends to the lists or stores the
 * flag byte; saving writes the same layouts back. The update methods compare freshly collected
 * data with the stored data and mark the owning form changed only on a difference. Arrays and
 * counts change together, in FreeLists and AppendLists. Dialog work goes to function slots
 * installed from outside.
 */
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/QRNForms/FormComponentCast.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"
#include "QXResource/FileFinder.h"

namespace {

constexpr uint16_t kFirstTextureDataVersion = 38;
// From this version on, count words precede the entries. Versions 38 and 39 have none, so there
// the sub-record size alone gives the number of textures: 36 bytes are three entries.
constexpr uint16_t kCountedTextureDataVersion = 40;
constexpr uint32_t kEntrySize = 12;

// The current sub-record as a string: up to its first zero or its end.
std::string ChunkText(QRNFile* file) {
  // strnlen stops at the sub-record's end, so text stored without a terminator is read correctly.
  // A null pointer gives an empty string.
  const char* data = reinterpret_cast<const char*>(file->GetChunkPointer());
  const uint32_t size = file->GetChunkSize();
  return data != nullptr ? std::string(data, strnlen(data, size)) : std::string();
}

// Reads the three words in the order in which SaveTextureData writes them: file, extension,
// directory. The caller must make sure that 12 bytes are present.
QXResource::ID ReadID(const uint8_t* in, bool swap) {
  return QXResource::ID(QRNRecordBuffer::GetUInt32(in, swap), QRNRecordBuffer::GetUInt32(in + 4, swap),
                        QRNRecordBuffer::GetUInt32(in + 8, swap));
}

template <class T>
bool Contains(const QXTArray<T>& list, const T& value) {
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    if (list[i] == value) return true;
  }
  return false;
}

// Marks form changed after its child data changed, checking it out first.
// what: "model child data" for the lists, "child data" for the flag bits.
void MarkChildDataChanged(QRNForm* form, const char* what) {
  // A form that is already altered needs no second checkout, and without a form there is nothing
  // to mark.
  if (form == nullptr || form->IsAltered()) {
    return;
  }
  if (form->IsNotCheckedOutByOther() && form->TryCheckOut()) {
    form->SetAltered(true);
    return;
  }
  // The callers have changed the component before they get here, so a failed checkout leaves the
  // new data in memory with the form unmarked; the warning names who holds it. The buffer is
  // zeroed so that it prints as empty text if no name is filled in.
  char user[260] = {};
  form->GetCheckOutUserName(user, sizeof(user));
  ReportWarning(WarningCategory::MasterFile,
                "Could not checkout form '%s' (%08X) with type %s to update the %s.  Currently checked out to %s",
                form->GetFormEditorID(), form->GetFormID(), form->GetSignatureText(), what, user);
}
}  // namespace

void QRNModel::InitComponent() {
  m_path = "";
  FreeLists();
  m_modelFlags = 0;
  m_nameControlId = kDefaultNameControl;
  m_dataControlId = kDefaultDataControl;
}

void QRNModel::ResetComponent() { FreeLists(); }

// Arrays and counts are reset together because loops elsewhere index the arrays on the strength of
// the counts alone: a count above 0 must mean that its array exists.
void QRNModel::FreeLists() {
  m_textureIDs.reset();
  m_addonIndices.reset();
  m_textureCount = 0;
  m_addonCount = 0;
}

void QRNModel::CopyComponent(BaseFormComponent* source) {
  if (const QRNModel* other = dynamic_cast<QRNModel*>(source)) {
    // Goes through the virtual SetModelPath, so a derived class sees the change. A source that is
    // not a QRNModel leaves this component as it is.
    SetModelPath(other->m_path.c_str());
  }
}

// Returns true when the components differ, and so also when the other one is null or not a
// QRNModel.
bool QRNModel::CompareComponent(BaseFormComponent* other) {
  const QRNModel* theirs = dynamic_cast<QRNModel*>(other);
  if (theirs == nullptr) {
    return true;
  }
  // Interned fixed strings are equal ignoring case exactly when the handles are.
  if (m_path == theirs->m_path) {
    return false;
  }
  // A null handle and an interned empty string are different handles but both mean no model, so
  // two such paths count as equal.
  const bool mineEmpty = m_path.IsNull() || m_path.c_str()[0] == '\0';
  const bool theirsEmpty = theirs->m_path.IsNull() || theirs->m_path.c_str()[0] == '\0';
  return !(mineEmpty && theirsEmpty);
}

bool QRNModel::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                            INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNModel::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNModel::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNModel::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void QRNModel::CollectAssetPaths(QXTArray<QXFixedString>& paths) {
  const char* path = GetModelPath();
  if (path[0] == '\0') {
    return;
  }
  QXString full;
  full.Format("Meshes\\%s", path);
  // AddUnique keeps one entry when several components name the same model.
  paths.AddUnique(QXFixedString(full.c_str()));
}

const char* QRNModel::GetModelPath() const { return m_path.IsNull() ? "" : m_path.c_str(); }

bool QRNModel::SetModelPathFromDialog(HWND window, uint32_t controlId) {
  // Both optional slots are tested before the call, so an editor that has not installed them gets
  // false.
  return s_dialogFunctions.m_setPathFromDialog != nullptr &&
         s_dialogFunctions.m_setPathFromDialog(this, window, controlId);
}

void QRNModel::SetModelPath(const char* text) { m_path = text != nullptr ? text : ""; }

bool QRNModel::BrowseModelFile(HWND window, const char* filter, const char* title) {
  return s_dialogFunctions.m_browseModelFile != nullptr &&
         s_dialogFunctions.m_browseModelFile(this, window, filter, title);
}

void QRNModel::QueueTextures(NiPointer<QXTextureDB::QueuedHandles>& collection, QueuedFile* context,
                             uint32_t priority) const {
  // The list is replaced whole, never changed in place: read it once.
  const QXResource::ID* textures = m_textureIDs.get();
  const uint32_t count = textures != nullptr ? m_textureCount : 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (collection == nullptr) {
      // The collection is created at the first texture, so a model without textures leaves a null
      // pointer null. Later calls with the same pointer add to the existing collection, whose
      // priority and context stay those of the first.
      collection = new QXTextureDB::QueuedHandles(priority, context);
    }
    collection->QueueTextureID(textures[i], false, false, QXModelDB::GetThreadLoaderValue(), false);
  }
}

bool QRNModel::ModelFileExists() const {
  // The FaceGen manager's model check: ".nif" as the extension, the model
  // database's entries and then the data folders.
  return GetModelPath()[0] != '\0' &&
         QXFaceGenManager::CheckModelEntry((std::string("Data\\Meshes\\") + GetModelPath()).c_str(), true);
}

bool QRNModel::UpdateModelChildData(const QXTArray<QXResource::ID>& textures, const QXTArray<uint32_t>& addons,
                                    QRNForm* form) {
  // The sizes are compared first. Once they match, each stored entry is looked up in the new list,
  // so stored {1, 2} against collected {2, 1} is no change, while {1, 3} is one. The loops stop at
  // the first difference.
  bool differs = textures.GetSize() != m_textureCount || addons.GetSize() != m_addonCount;
  for (uint32_t i = 0; !differs && i < m_textureCount; ++i) {
    differs = !Contains(textures, m_textureIDs[i]);
  }
  for (uint32_t i = 0; !differs && i < m_addonCount; ++i) {
    differs = !Contains(addons, m_addonIndices[i]);
  }
  if (!differs) {
    return false;
  }
  ReplaceLists(textures, addons);
  // The cast finds the owner when the form class itself inherits this component. For a model held
  // as a plain member it gives null, and nothing is marked unless the caller passes the form.
  MarkChildDataChanged(form != nullptr ? form : dynamic_cast<QRNForm*>(this), "model child data");
  return true;
}

bool QRNModel::UpdateShaderFlagBits(uint8_t value, QRNForm* form) {
  // Bits outside the mask are dropped from value before the comparison, so they can neither cause
  // a change nor reach the stored flags.
  value &= kShaderFlagBits;
  if ((m_modelFlags & kShaderFlagBits) == value) {
    return false;
  }
  // With flags 0x13 and value 0x04, the mask 0x0E clears bit 1 and keeps 0x11, and the result is
  // 0x15.
  m_modelFlags = static_cast<uint8_t>((m_modelFlags & ~kShaderFlagBits) | value);
  MarkChildDataChanged(form != nullptr ? form : dynamic_cast<QRNForm*>(this), "child data");
  return true;
}

void QRNModel::ReplaceLists(const QXTArray<QXResource::ID>& textures, const QXTArray<uint32_t>& addons) {
  FreeLists();
  AppendLists(textures, addons);
}

void QRNModel::AppendLists(const QXTArray<QXResource::ID>& textures, const QXTArray<uint32_t>& addons) {
  // The counts are 16 and 8 bits wide: entries past them are dropped (and
  // reported) so that the counts always describe the arrays.
  uint32_t newTextures = textures.GetSize();
  uint32_t newAddons = addons.GetSize();
  if (m_textureCount + newTextures > kMaxTextures || m_addonCount + newAddons > kMaxAddons) {
    ReportWarning(WarningCategory::Models,
                  "Model '%s' has more textures (%u) or add-on nodes (%u) than can be stored; the list is cut.",
                  GetModelPath(), m_textureCount + newTextures, m_addonCount + newAddons);
    // Only the part that still fits is taken. With 250 add-on indices stored and 10 more arriving,
    // 260 exceeds 255, so 5 are added. The subtraction cannot wrap, since the stored counts never
    // exceed these limits.
    newTextures = std::min(newTextures, kMaxTextures - m_textureCount);
    newAddons = std::min(newAddons, kMaxAddons - m_addonCount);
  }
  if (newTextures > 0) {
    // The old entries are copied into a larger block and the new ones follow them; the member is
    // switched only when the block is complete. Pointers obtained earlier from GetTextureIDs are
    // invalid after the switch.
    std::unique_ptr<QXResource::ID[]> block(new QXResource::ID[m_textureCount + newTextures]);
    for (uint32_t i = 0; i < m_textureCount; ++i) block[i] = m_textureIDs[i];
    for (uint32_t i = 0; i < newTextures; ++i) block[m_textureCount + i] = textures[i];
    m_textureIDs = std::move(block);
    m_textureCount = uint16_t(m_textureCount + newTextures);
  }
  if (newAddons > 0) {
    std::unique_ptr<uint32_t[]> block(new uint32_t[m_addonCount + newAddons]);
    for (uint32_t i = 0; i < m_addonCount; ++i) block[i] = m_addonIndices[i];
    for (uint32_t i = 0; i < newAddons; ++i) block[m_addonCount + i] = addons[i];
    m_addonIndices = std::move(block);
    m_addonCount = uint8_t(m_addonCount + newAddons);
  }
}

// Acts on the file's current sub-record and does not advance the file. Texture data is appended,
// so the lists must be empty beforehand if they are to match the sub-record exactly; InitComponent
// and ResetComponent empty them.
void QRNModel::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  switch (file->GetChunkType()) {
    case kMODL:
    case kPNAM:
      SetModelPath(ChunkText(file).c_str());
      break;
    case kMODT:
      ReadTextureData(file);
      break;
    case kMODD:
    case kMOSD:
      // An empty flag sub-record leaves the flags as they were.
      if (file->GetChunkSize() >= 1) {
        m_modelFlags = file->GetChunkPointer()[0];
      }
      break;
    default:
      break;
  }
}

// PNAM is left out although LoadChunk accepts it as a path, so a caller that filters with this
// test does not pass PNAM on.
bool QRNModel::IsModelChunk(uint32_t code) { return code == kMODL || code == kMODT || code == kMODD || code == kMOSD; }

void QRNModel::ReadTextureData(QRNFile* file) {
  QXTArray<QXResource::ID> textures;
  QXTArray<uint32_t> addons;
  ReadTextureData(file, textures, addons);
  AppendLists(textures, addons);
}

void QRNModel::ReadTextureData(QRNFile* file, QXTArray<QXResource::ID>& textures, QXTArray<uint32_t>& addons) {
  if (file == nullptr) {
    return;
  }
  const uint16_t version = file->GetFormVersion();
  if (version < kFirstTextureDataVersion) {
    return;
  }
  const uint8_t* data = file->GetChunkPointer();
  const uint64_t size = file->GetChunkSize();
  if (data == nullptr) {
    return;
  }
  const bool swap = file->NeedsByteSwap();
  if (version < kCountedTextureDataVersion) {
    if (size % kEntrySize != 0) {
      QX_REPORT("Invalid model texture data in file");
    }
    // Whole entries are read even after a bad size was reported. A sub-record of 30 bytes gives
    // two textures, and its last 6 bytes are ignored.
    for (uint64_t offset = 0; offset + kEntrySize <= size; offset += kEntrySize) {
      textures.Add(ReadID(data + offset, swap));
    }
    return;
  }
  if (size < 4) {
    QX_REPORT("Invalid model texture data in file");
    return;
  }
  const uint64_t words = size / 4;
  const uint64_t countWords = QRNRecordBuffer::GetUInt32(data, swap);
  // Each count is read only if the header claims the word and the sub-record really holds it;
  // otherwise it is 0. The 64-bit variables keep the products below from overflowing, even with
  // the largest 32-bit counts.
  uint64_t textureCount = countWords >= 1 && words > 1 ? QRNRecordBuffer::GetUInt32(data + 4, swap) : 0;
  uint64_t addonCount = countWords >= 2 && words > 2 ? QRNRecordBuffer::GetUInt32(data + 8, swap) : 0;
  // Counts that do not fit the sub-record are reported and cut to what it holds.
  const uint64_t start = (countWords + 1) * 4;
  const uint64_t needed = start + textureCount * kEntrySize + addonCount * 4;
  if (countWords >= words || needed > size) {
    QX_REPORT("Invalid model texture data in file");
    // Textures get the space first, add-on indices what remains. With 28 bytes, N = 2, T = 2 and A
    // = 1, 40 bytes would be needed; the room is 16, so one texture and one index are read.
    const uint64_t room = start < size ? size - start : 0;
    textureCount = std::min<uint64_t>(textureCount, room / kEntrySize);
    addonCount = std::min<uint64_t>(addonCount, (room - textureCount * kEntrySize) / 4);
  }
  // The start is limited to the size so that the pointer stays inside the data when the header
  // claims more words than exist. The room is 0 in that case and neither loop runs.
  const uint8_t* in = data + std::min<uint64_t>(start, size);
  for (uint64_t i = 0; i < textureCount; ++i, in += kEntrySize) {
    textures.Add(ReadID(in, swap));
  }
  for (uint64_t i = 0; i < addonCount; ++i, in += 4) {
    addons.Add(QRNRecordBuffer::GetUInt32(in, swap));
  }
}

// The result tells whether there was a path, not whether anything was written: with both codes 0
// it is still true.
bool QRNModel::SaveModelChunks(uint32_t pathCode, uint32_t textureCode) const {
  const char* path = GetModelPath();
  if (path[0] == '\0') {
    return false;
  }
  if (pathCode != 0) {
    QRNForm::AddStringChunk(pathCode, path, false, false);
  }
  if (textureCode != 0) {
    SaveTextureData(textureCode);
  }
  return true;
}

void QRNModel::SaveTextureData(uint32_t code) const {
  SaveTextureData(code, m_textureIDs.get(), m_textureCount, m_addonIndices.get(), m_addonCount);
}

void QRNModel::SaveTextureData(uint32_t code, const QXResource::ID* textures, uint32_t textureCount,
                               const uint32_t* addons, uint32_t addonCount) {
  // A null array forces its count to 0, so the written counts always match the entries that
  // follow.
  if (textures == nullptr) textureCount = 0;
  if (addons == nullptr) addonCount = 0;
  const bool swapped = IsByteSwappedSave();
  // One texture and two add-on indices take 12 + 12 + 8 = 32 bytes.
  std::vector<uint8_t> bytes(12 + size_t(textureCount) * kEntrySize + size_t(addonCount) * 4);
  uint8_t* out = bytes.data();
  QRNRecordBuffer::PutUInt32(out, 2, swapped);
  QRNRecordBuffer::PutUInt32(out + 4, textureCount, swapped);
  QRNRecordBuffer::PutUInt32(out + 8, addonCount, swapped);
  out += 12;
  for (uint32_t i = 0; i < textureCount; ++i, out += kEntrySize) {
    QRNRecordBuffer::PutUInt32(out, textures[i].m_file, swapped);
    QRNRecordBuffer::PutUInt32(out + 4, textures[i].m_ext, swapped);
    QRNRecordBuffer::PutUInt32(out + 8, textures[i].m_dir, swapped);
  }
  for (uint32_t i = 0; i < addonCount; ++i, out += 4) {
    QRNRecordBuffer::PutUInt32(out, addons[i], swapped);
  }
  QRNForm::AddChunk(code, bytes.data(), uint32_t(bytes.size()));
}

void QRNModel::SaveFlagChunk(uint32_t code) const {
  // Zero flags need no sub-record, because InitComponent already sets them to 0 before loading.
  if (m_modelFlags != 0) {
    QRNForm::AddChunk(code, &m_modelFlags, 1);
  }
}

void QRNModel::GetFarModelPath(char* buffer) const {
  if (buffer == nullptr) {
    return;
  }
  std::snprintf(buffer, kFarPathLimit, "%s", GetModelPath());
  char* dot = std::strrchr(buffer, '.');
  if (dot != nullptr) {
    // The room is counted from the dot to the buffer's end, so the longer ending is cut rather
    // than written past it. For "weapons\sword.nif" the dot is at 13, which leaves 247 characters
    // for "_far.NIF".
    const size_t room = kFarPathLimit - size_t(dot - buffer);
    std::snprintf(dot, room, "_far.NIF");
  }
}

void QRNModel::WriteExportColumn(QXString& out, const QRNModel* component, bool header) {
  if (header) {
    out.Append("Model\t");
  } else if (component == nullptr) {
    // The tab is written even without a component, so that the columns after it stay aligned.
    out.Append("\t");
  } else {
    out.Append(component->GetModelPath());
    out.Append("\t");
  }
}

const char* GetFormModelPath(QRNForm* form) {
  if (const QRNModel* model = FormComponentCast<QRNModel>(form)) {
    return model->GetModelPath();
  }
  // Armour and the like have no model of their own: their male world model stands for them.
  if (QRNBipedModelForm* biped = FormComponentCast<QRNBipedModelForm>(form)) {
    return biped->GetMaleModel().GetModelPath();
  }
  return "";
}

// The length serves as a truth value: it is 0 exactly when there is no path.
uint32_t FormHasModelPath(QRNForm* form) { return uint32_t(std::strlen(GetFormModelPath(form))); }

void GetFormFarModelPath(char* buffer, QRNForm* form) {
  // Unlike GetFormModelPath, this has no fallback to the male world model. The caller should set
  // the buffer beforehand, since it stays unwritten for other forms.
  if (const QRNModel* model = dynamic_cast<QRNModel*>(form)) {
    model->GetFarModelPath(buffer);
  }
}
