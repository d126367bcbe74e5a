// The LAND record (loading and saving) and the land's form operations.

#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QRNShared/QRNForms/World/LandRecordGrid.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

// Layout of a BTXT or ATXT entry as read and written here: the texture's form ID in bytes 0 to 3,
// the quad in byte 4, the layer in bytes 6 and 7.
constexpr uint32_t kTextureEntrySize = 8;
// Layout of a VTXT entry: the vertex number in bytes 0 and 1, its opacity as a float in bytes 4 to
// 7.
constexpr uint32_t kVertexEntrySize = 8;

// Counts the constructed lands. The step from 0 to 1 creates the shared resources, the step back
// to 0 releases them.
std::atomic<uint32_t> g_liveLands{0};
// The default land texture the landscape made for itself (null when one was set from elsewhere).
QRNLandTexture* g_ownDefaultTexture = nullptr;

// The shared landscape resources live while any land does: the default land
// texture is a form, and the form maps go with the last form.
void PrepareSharedResources() {
  // A default that was set from elsewhere is kept, and g_ownDefaultTexture then stays null, so the
  // release below does not delete a texture the landscape does not own.
  if (QRNLandTexture::GetDefault() == nullptr) {
    // Without an editor ID: it is no record of any file and stays out of the editor-ID map.
    g_ownDefaultTexture = new QRNLandTexture();
    QRNLandTexture::SetDefault(g_ownDefaultTexture);
  }
  QRNObjectLAND::CreateShared3DResources();
}

void ReleaseSharedResources() {
  LandDataPool::DestroyFreeBlocks();
  QRNObjectLAND::ReleaseShared3DResources();
  if (g_ownDefaultTexture == nullptr) return;
  // The default is cleared only while it is still the landscape's own texture; one set since then
  // stays. This comes before the delete, so that the default never points at a deleted form.
  if (QRNLandTexture::GetDefault() == g_ownDefaultTexture) QRNLandTexture::SetDefault(nullptr);
  delete g_ownDefaultTexture;
  g_ownDefaultTexture = nullptr;
}

// The text is written into the caller's buffer and the returned pointer points there, so it lasts
// only as long as that buffer. The code's bytes are copied in memory order and the fifth ends the
// string.
const char* SignatureText(uint32_t code, char (&text)[5]) {
  std::memcpy(text, &code, 4);
  text[4] = '\0';
  return text;
}

// The land texture a stored ID names through the file's master list, or null.
QRNLandTexture* ResolveLandTexture(uint32_t id, QRNFile* idFile, uint32_t& formID) {
  // formID is filled even when the lookup fails, so that the caller's warning can show the ID
  // after load-order resolution and not the raw one from the file.
  formID = id;
  ResolveFormIDLoadOrder(formID, idFile);
  QRNForm* form = QRNForm::LookupByID(formID);
  // A form of another type counts as not found.
  return form != nullptr && form->GetFormType() == kFormTypeLTEX ? dynamic_cast<QRNLandTexture*>(form) : nullptr;
}

}  // namespace

// Carried from one sub-record to the next within a single ReadSubRecords call. A quad of -1 means
// that no ATXT is waiting for its vertex data.
struct QRNObjectLAND::ReadState {
  int quad = -1;  // the quad and layer of the last ATXT, for the VTXT after it
  int layer = -1;
  // Set by any texture sub-record that had to be repaired or could not be resolved; makes
  // ReadSubRecords clean up the layers once at its end.
  bool textureProblem = false;
};

QRNObjectLAND::QRNObjectLAND(QRNObjectCELL* cell) : m_cell(cell) {
  SetFormType(kFormTypeLAND);
  // fetch_add returns the count before the addition, so 0 means this is the first land.
  if (g_liveLands.fetch_add(1) == 0) PrepareSharedResources();
}

QRNObjectLAND::~QRNObjectLAND() {
  // The land's own data goes first: the last land also destroys the pool's free blocks and the
  // shared 3D resources right after.
  UnloadData();
  // fetch_sub returns the count before the subtraction, so 1 means no other land is left.
  if (g_liveLands.fetch_sub(1) == 1) ReleaseSharedResources();
}

uint32_t QRNObjectLAND::GetLiveLandCount() { return g_liveLands.load(); }

void QRNObjectLAND::FreeFormData() { UnloadData(); }

// ---- Reading ------------------------------------------------------------------------------

void QRNObjectLAND::ReportBadSubRecord(const QRNFile* file, uint32_t code, const char* problem, uint32_t value) const {
  // Only writes the warning; the caller does the skipping. The problem text and value complete the
  // sentence, as in "has a size of 5" or "names quad 7".
  char signature[5];
  ReportWarning(WarningCategory::MasterFile, "Land (%i, %i) (%08X) in file '%s': %s sub-record %s %u; skipped.",
                int(GetCellX()), int(GetCellY()), GetFormID(), file != nullptr ? file->GetFileName() : "UNKNOWN",
                SignatureText(code, signature), problem, value);
}

bool QRNObjectLAND::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeLAND) return false;
  ReadRecordHeader(file);
  // The file and offset of the record are remembered even when its landscape data is not read now.
  // SaveData also uses the file to tell a land that came from a record from one made in memory.
  m_recordFile = file;
  m_recordOffset = file->GetFormOffset();
  m_dataLoadFailed = false;
  // The heavy data is read only on request, by the file's state or by this thread's mark, and not
  // for a land whose worldspace takes its land data from a parent.
  const bool loading = (file->GetStateFlag3() || FormThreadMarks::Get().m_loadLandData) && !UsesParentLandData();
  if (loading) {
    // Old data is given up before the new is allocated, so nothing of an earlier read shows
    // through where the record lacks a sub-record.
    UnloadData();
    AllocateData();
  }
  ReadSubRecords(file, file, ReadKind::kFileLoad, loading);
  // Set after the reading, because the DATA sub-record replaces the flags and masks this one out.
  if (loading) {
    m_landFlags |= kFlagDataLoaded;
  } else {
    m_landFlags &= ~kFlagDataLoaded;
  }
  SetInitialized(true);
  return true;
}

// Walks the sub-records up to a type of 0. DATA has to come before the vertex, colour and texture
// data, since those cases test the content flags it sets. The reader supplies the bytes, while
// idFile is the file whose masters the stored form IDs refer to; a file load passes the same file
// for both.
void QRNObjectLAND::ReadSubRecords(QRNFile* reader, QRNFile* idFile, ReadKind kind, bool loading) {
  ReadState state;
  const bool swap = reader->NeedsByteSwap();
  for (uint32_t code = reader->GetChunkType(); code != 0; reader->NextChunk(), code = reader->GetChunkType()) {
    const uint32_t size = reader->GetChunkSize();
    const uint8_t* data = reader->GetChunkPointer();
    // A sub-record whose bytes are not available is passed over; the loop's step still moves on to
    // the next one.
    if (data == nullptr && size > 0) continue;
    // A sub-record that is read must have its exact size.
    const auto sized = [&](uint32_t expected) {
      if (size == expected) return true;
      ReportBadSubRecord(reader, code, "has a size of", size);
      return false;
    };
    switch (code) {
      case kDATA:
        // When the land's own record is read again, its flags in memory stand and the stored ones
        // are not applied.
        if (kind == ReadKind::kOwnRecord || !sized(4)) break;
        if (kind == ReadKind::kFileLoad) {
          m_landFlags = QRNRecordBuffer::GetUInt32(data, swap) & ~kFlagDataLoaded;
        } else {
          // Other reads take over just the content flags and keep the land's remaining state.
          m_landFlags = (m_landFlags & ~kContentFlags) | (QRNRecordBuffer::GetUInt32(data, swap) & kContentFlags);
        }
        break;
      case kMPCD:
        // The first 16 bytes are four floats for the offset and the rest is the code, so a record
        // of 16 bytes or fewer has no code. One of 40 bytes yields 24 bytes of code.
        if (!loading || m_data == nullptr || size <= 16) break;
        for (int i = 0; i < 4; ++i) {
          m_data->collisionCode.offset[i] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 4 * i, swap));
        }
        m_data->collisionCode.code.assign(data + 16, data + size);
        m_landFlags |= kFlagMoppLoaded;
        break;
      case kVNML:
        if (!loading || m_data == nullptr || (m_landFlags & kFlagVertexData) == 0) break;
        if (sized(LandRecordGrid::kPointBytesSize)) LandRecordGrid::DecodeNormals(data, *m_data);
        break;
      case kVHGT:
        if (!loading || m_data == nullptr || (m_landFlags & kFlagVertexData) == 0) break;
        if (sized(LandRecordGrid::kHeightsSize)) LandRecordGrid::DecodeHeights(data, swap, *m_data);
        break;
      case kVCLR:
        if (!loading || m_data == nullptr || (m_landFlags & kFlagColours) == 0) break;
        if (sized(LandRecordGrid::kPointBytesSize)) LandRecordGrid::DecodeColours(data, *m_data);
        break;
      case kBTXT:
      case kATXT:
      case kVTXT:
        // A file load reads the texture data whatever the flag says; other reads need the flag.
        if (kind != ReadKind::kFileLoad && (m_landFlags & kFlagTextures) == 0) break;
        if (loading && m_data != nullptr) {
          ReadTextureSubRecord(reader, idFile, code, kind, state);
        } else if (code == kATXT && kind == ReadKind::kFileLoad && !UsesParentLandData() && sized(kTextureEntrySize)) {
          // Not loading: only checked.
          const uint32_t layer = QRNRecordBuffer::GetUInt16(data + 6, swap);
          if (layer >= uint32_t(kLayerCount)) {
            const QRNWorldSpace* world = GetWorldSpace();
            ReportWarning(WarningCategory::MasterFile, "Land (%i, %i) in world '%s' has invalid texture index %i for block %i.",
                          int(GetCellX()), int(GetCellY()), world != nullptr ? world->GetFormEditorID() : "",
                          int(layer), int(data[4]));
          }
        }
        break;
      default:
        break;
    }
  }
  // Left until the last sub-record is through, so several problems cost one clean-up.
  if (state.textureProblem && m_data != nullptr) CleanUpLayers();
}

// An ATXT names a quad and layer, and the VTXT after it holds that layer's opacities without
// naming either, so the two are tied together through the state. The caller makes sure that m_data
// exists.
void QRNObjectLAND::ReadTextureSubRecord(QRNFile* reader, QRNFile* idFile, uint32_t code, ReadKind kind,
                                         ReadState& state) {
  const uint32_t size = reader->GetChunkSize();
  const uint8_t* data = reader->GetChunkPointer();
  const bool swap = reader->NeedsByteSwap();
  const bool atFileLoad = kind == ReadKind::kFileLoad;
  const WarningCategory textureCategory = atFileLoad ? WarningCategory::MasterFile : WarningCategory::Textures;
  if (code == kVTXT) {
    const int quad = state.quad;
    const int layer = state.layer;
    // Cleared as soon as it is used, so a second VTXT in a row is ignored and does not overwrite
    // the layer.
    state.quad = -1;
    state.layer = -1;
    if (quad < 0) return;  // no ATXT before it, or its VTXT was read already
    if (size % kVertexEntrySize != 0) {
      ReportWarning(textureCategory, "Land (%i, %i) found unrecognized vertex texture data in file %s.", int(GetCellX()),
                    int(GetCellY()), reader->GetFileName());
      state.textureProblem = true;
      return;
    }
    for (uint32_t offset = 0; offset < size; offset += kVertexEntrySize) {
      const uint32_t vertex = QRNRecordBuffer::GetUInt16(data + offset, swap);
      float value = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + offset + 4, swap));
      // Percentages of old files become fractions, on every path the record is read by.
      if (value > 1.0f) value /= 100.0f;
      // Written as a negated comparison so that it catches NaN as well as negative values.
      if (!(value >= 0.0f)) value = 0.0f;
      // Vertex numbers outside the quad are dropped without a warning; they would write past the
      // quad's points.
      if (vertex < uint32_t(kQuadrantPoints)) m_data->Opacity(quad, int(vertex), layer) = value;
    }
    return;
  }
  if (size != kTextureEntrySize) {
    ReportBadSubRecord(reader, code, "has a size of", size);
    // A rejected ATXT also drops the pending layer. Otherwise the VTXT that follows it would be
    // written into the layer of the ATXT before.
    if (code == kATXT) state.quad = state.layer = -1;
    return;
  }
  const uint32_t quad = data[4];
  if (quad >= uint32_t(kQuadrantCount)) {
    ReportBadSubRecord(reader, code, "names quad", quad);
    if (code == kATXT) state.quad = state.layer = -1;
    return;
  }
  const uint32_t id = QRNRecordBuffer::GetUInt32(data, swap);
  uint32_t formID = id;
  if (code == kBTXT) {
    QRNLandTexture* texture = ResolveLandTexture(id, idFile, formID);
    if (texture == nullptr) {
      ReportWarning(textureCategory, "Land (%i, %i) unable to find base texture ID (%08X) for block %i.", int(GetCellX()),
                    int(GetCellY()), formID, int(quad));
      state.textureProblem = true;
    }
    // An unresolved base texture is stored as null, which WriteTextureSubRecords leaves out.
    m_data->baseTextures[quad] = texture;
    return;
  }
  uint32_t layer = QRNRecordBuffer::GetUInt16(data + 6, swap);
  if (layer >= uint32_t(kLayerCount)) {
    ReportWarning(atFileLoad ? WarningCategory::MasterFile : WarningCategory::Cells,
                  "Land (%i, %i) clamping invalid index %i for block %i.", int(GetCellX()), int(GetCellY()), int(layer),
                  int(quad));
    // The entry is kept in the last layer instead of being dropped, and its vertex data follows it
    // there.
    layer = kLayerCount - 1;
    state.textureProblem = true;
  }
  // An ID of 0 stands for the default land texture, the same convention that
  // WriteTextureSubRecords uses.
  QRNLandTexture* texture = QRNLandTexture::GetDefault();
  if (id != 0) {
    texture = ResolveLandTexture(id, idFile, formID);
    if (texture == nullptr) {
      ReportWarning(textureCategory, "Land (%i, %i) unable to find additional texture ID (%08X) for block %i.",
                    int(GetCellX()), int(GetCellY()), formID, int(quad));
      state.textureProblem = true;
    }
  }
  m_data->layerTextures[quad][layer] = texture;
  // Set even when the texture was not found, so the VTXT that belongs to this layer is still taken
  // by it.
  state.quad = int(quad);
  state.layer = int(layer);
}

// ---- Saving -------------------------------------------------------------------------------

void QRNObjectLAND::SaveData() {
  if (IsTemporary()) return;
  // A land with flags only (no heights yet) that a file holds is written back
  // as its flags: leaving it out would drop the record from the file. One
  // made here for a cell without land is written as an empty record.
  if ((m_landFlags & kContentFlags) == 0) {
    BeginRecord();
    if (m_recordFile != nullptr) AddUInt32Chunk(kDATA, m_landFlags, false);
    EndRecord();
    CompressRecord();
    return;
  }
  const auto refuse = [this] {
    ReportWarning(WarningCategory::MasterFile,
                  "Land (%i, %i) (%08X) is not saved: its landscape data could not be loaded, and saving would write "
                  "flat default ground over the stored land.",
                  int(GetCellX()), int(GetCellY()), GetFormID());
  };
  // Once a load has failed, the land is refused without another attempt until Load reads its
  // record anew and clears the mark.
  if (m_dataLoadFailed) {
    refuse();
    return;
  }
  // A land whose data was given back is read again first: skipping it would drop the land from the file.
  bool loadedHere = false;
  if (!IsDataLoaded()) {
    loadedHere = true;
    // LoadData can return true and still have marked the data as failed, so both are checked.
    if (!LoadData(false, false) || m_dataLoadFailed) {
      refuse();
      UnloadData();
      return;
    }
  }
  // Done ahead of the encoding below, so that the stored normals are the finished ones.
  if ((m_landFlags & kFlagSeamsSettled) == 0) FinalizeNormalsForSave();
  const bool swap = IsByteSwappedSave();
  BeginRecord();
  AddUInt32Chunk(kDATA, m_landFlags, false);
  if ((m_landFlags & kFlagVertexData) != 0) {
    uint8_t normals[LandRecordGrid::kPointBytesSize];
    LandRecordGrid::EncodeNormals(*m_data, normals);
    AddChunk(kVNML, normals, sizeof(normals));
    uint8_t heights[LandRecordGrid::kHeightsSize];
    // The result tells whether heights had to be corrected to fit the stored form. The record is
    // still written then, with a warning.
    const bool corrected = LandRecordGrid::EncodeHeights(*m_data, swap, heights);
    AddChunk(kVHGT, heights, sizeof(heights));
    if (corrected) {
      ReportWarning(WarningCategory::MasterFile,
                    "Error saving land height Data for cell (%i, %i). Error correction attempted.\r\n", int(GetCellX()),
                    int(GetCellY()));
    }
  }
  if ((m_landFlags & kFlagColours) != 0) {
    uint8_t colours[LandRecordGrid::kPointBytesSize];
    LandRecordGrid::EncodeColours(*m_data, colours);
    AddChunk(kVCLR, colours, sizeof(colours));
  }
  if ((m_landFlags & kFlagTextures) != 0) {
    // Runs before the layers are written, because their index in memory becomes the layer number
    // in the record.
    CleanUpLayers();
    WriteTextureSubRecords(swap);
  }
  EndRecord();
  CompressRecord();
  // Data that was read just for this save is given back, which leaves the land in the state it was
  // found in.
  if (loadedHere) UnloadData();
}

void QRNObjectLAND::WriteTextureSubRecords(bool swap) {
  const QRNLandTexture* fallback = QRNLandTexture::GetDefault();
  std::vector<uint8_t> entries;
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    const QRNLandTexture* base = m_data->baseTextures[quad];
    // A base that is the default texture is not written.
    if (base != nullptr && base != fallback) {
      uint8_t bytes[kTextureEntrySize] = {};
      QRNRecordBuffer::PutUInt32(bytes, base->GetFormID(), swap);
      bytes[4] = uint8_t(quad);
      // A base texture has no layer, so the field gets 0xFFFF; the reader does not look at it for
      // BTXT.
      QRNRecordBuffer::PutUInt16(bytes + 6, 0xFFFF, swap);
      AddChunk(kBTXT, bytes, sizeof(bytes));
    }
    for (int layer = 0; layer < kLayerCount; ++layer) {
      const QRNLandTexture* texture = m_data->layerTextures[quad][layer];
      if (texture == nullptr) continue;
      uint8_t bytes[kTextureEntrySize] = {};
      // The default texture may be the one the landscape made for itself, which is no record of
      // any file, so 0 is written and read back as the default.
      QRNRecordBuffer::PutUInt32(bytes, texture == fallback ? 0 : texture->GetFormID(), swap);
      bytes[4] = uint8_t(quad);
      QRNRecordBuffer::PutUInt16(bytes + 6, uint16_t(layer), swap);
      AddChunk(kATXT, bytes, sizeof(bytes));
      entries.clear();
      for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) {
        const float value = m_data->Opacity(quad, vertex, layer);
        // Only visible vertices are stored; three of them make a VTXT of 3 * 8 = 24 bytes. The
        // negated test leaves out NaN too.
        if (!(value > 0.0f)) continue;
        uint8_t entry[kVertexEntrySize] = {};
        QRNRecordBuffer::PutUInt16(entry, uint16_t(vertex), swap);
        QRNRecordBuffer::PutUInt32(entry + 4, QRNRecordBuffer::FloatBits(value), swap);
        entries.insert(entries.end(), entry, entry + kVertexEntrySize);
      }
      // A layer without visible vertices gets its ATXT alone. The VTXT has to follow its own ATXT,
      // because the reader assigns it to the last one.
      if (!entries.empty()) AddChunk(kVTXT, entries.data(), uint32_t(entries.size()));
    }
  }
}

// ---- Form operations --------------------------------------------------------------------

bool QRNObjectLAND::PrecedesGroup(const QRNRecordHeader* groupHeader) const {
  if (groupHeader == nullptr || !groupHeader->IsGroup()) return false;
  const uint32_t type = groupHeader->GetGroupType();
  // The land does not come before its cell's persistent or temporary children as a group; for
  // other groups its place is the cell's.
  if (type == QRNObjectCELL::kGroupPersistentChildren || type == QRNObjectCELL::kGroupTemporaryChildren) return false;
  return m_cell != nullptr && m_cell->PrecedesGroup(groupHeader);
}

bool QRNObjectLAND::FormTypeBelow(const QRNForm* other) const {
  if (other == nullptr) return false;
  const uint8_t type = other->GetFormTypeByte();
  // Against a form that is no child of a cell, the land sorts where its cell does.
  if (!QRNObjectCELL::IsCellChildFormType(type)) {
    return m_cell != nullptr ? m_cell->FormTypeBelow(other) : QRNForm::FormTypeBelow(other);
  }
  const QRNObjectCELL* otherCell = QRNObjectCELL::GetCellOfChild(other);
  if (otherCell != m_cell) {
    if (m_cell == nullptr) return QRNForm::FormTypeBelow(other);
    // Children of different cells sort as their cells do. If the other's cell is not known, the
    // land's cell is compared with the form itself.
    return m_cell->FormTypeBelow(otherCell != nullptr ? static_cast<const QRNForm*>(otherCell) : other);
  }
  // In the same cell the land comes before temporary references and navmeshes, after the rest.
  if (type >= kFormTypeREFR && type <= kFormTypePHZD) return (other->GetFlags() & kFlagPersistent) == 0;
  return type == kFormTypeNAVM;
}

QRNForm* QRNObjectLAND::CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) {
  return dynamic_cast<QRNObjectLAND*>(QRNForm::CreateDuplicate(makeEditorID, map));
}

void QRNObjectLAND::SetAltered(bool altered) {
  QRNForm::SetAltered(altered);
  // A change passes up to the cell, but clearing the mark does not: the cell may be altered for
  // other reasons.
  if (altered && m_cell != nullptr) m_cell->SetAltered(true);
}

bool QRNObjectLAND::IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool) const {
  return QRNGroupChain::FormIsInGroup(this, groupHeader, anywhere);
}

void QRNObjectLAND::FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const {
  QRNGroupChain::FillGroupAfter(this, header, parent);
}

bool QRNObjectLAND::IsNotCheckedOutByOther() const {
  // Const is cast away because the land data may have to be loaded for the answer.
  auto* self = const_cast<QRNObjectLAND*>(this);
  if (!IsDataLoaded()) self->LoadData(false, false);
  if (UsesParentLandData()) {
    const QRNWorldSpace* world = GetWorldSpace();
    QRNObjectLAND* parent = world != nullptr ? world->GetParentLand(self) : nullptr;
    // A land that takes its data from a parent worldspace asks the parent's land, which may in
    // turn ask its own parent. Without a parent land the form's own state decides. TryCheckOut and
    // CheckOut follow the same rule.
    if (parent != nullptr) return parent->IsNotCheckedOutByOther();
  }
  return QRNForm::IsNotCheckedOutByOther();
}

bool QRNObjectLAND::TryCheckOut() {
  if (!IsDataLoaded()) LoadData(false, false);
  if (UsesParentLandData()) {
    QRNWorldSpace* world = GetWorldSpace();
    if (QRNObjectLAND* parent = world != nullptr ? world->GetParentLand(this) : nullptr) return parent->TryCheckOut();
  }
  return QRNForm::TryCheckOut();
}

bool QRNObjectLAND::CheckOut(QRNBitArrayFile* checkOutBits, QRNBitArrayFile* versionBits) {
  if (!IsDataLoaded()) LoadData(false, false);
  bool checkedOut = false;
  QRNWorldSpace* world = GetWorldSpace();
  QRNObjectLAND* parent = UsesParentLandData() && world != nullptr ? world->GetParentLand(this) : nullptr;
  checkedOut = parent != nullptr ? parent->CheckOut(checkOutBits, versionBits) : QRNForm::CheckOut(checkOutBits, versionBits);
  // Checking out can leave the land without its data, so it is loaded again if needed.
  if (checkedOut && !IsDataLoaded()) LoadData(false, false);
  return checkedOut;
}

bool QRNObjectLAND::CheckFormReferences(const QRNFormList* list) {
  const bool own = QRNForm::CheckFormReferences(list);
  // The land passes only if its cell can be checked in along with it; ReportFormReferences names
  // the cell in the opposite case.
  return own && (m_cell == nullptr || QRNForm::CanCheckInReference(m_cell, this, list));
}

void QRNObjectLAND::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  if (m_cell != nullptr && !QRNForm::CanCheckInReference(m_cell, this, list)) {
    // snprintf cuts a long editor ID short to fit the buffer.
    char text[256];
    std::snprintf(text, sizeof(text), "Cell (%08X) '%s', ", m_cell->GetFormID(), m_cell->GetFormEditorID());
    message.Append(text);
  }
}

bool QRNObjectLAND::UndoCheckOut(QRNBitArrayFile* checkOutBits) {
  if (!QRNForm::UndoCheckOut(checkOutBits)) return false;
  // A land that is still altered keeps its file list and content flags.
  if (!IsAltered()) {
    QRNFile* first = GetFile(0);
    if (first != nullptr && first->GetStateFlag0()) {
      AddFile(first);
    } else {
      // Calls the base version by name, so the load context that this class's own ClearFileList
      // sets is not touched.
      QRNForm::ClearFileList();
      // Without content flags the next SaveData writes no landscape data for this land.
      m_landFlags &= ~kContentFlags;
    }
  }
  return true;
}

void QRNObjectLAND::ClearFileList() {
  QRNForm::ClearFileList();
  // The records read next (a revert) belong to this land's cell.
  QRNLoadContext::s_currentCell = m_cell;
  QRNLoadContext::s_currentWorldSpace = m_cell != nullptr ? m_cell->GetWorldSpace() : nullptr;
}

// ---- Fields -------------------------------------------------------------------------------

void QRNObjectLAND::SetParentCell(QRNObjectCELL* cell) {
  // The cell is set first, because UsesParentLandData finds the worldspace through it. The flag
  // then mirrors the answer, and a null cell clears it.
  m_cell = cell;
  if (UsesParentLandData()) {
    m_landFlags |= kFlagParentLandData;
  } else {
    m_landFlags &= ~kFlagParentLandData;
  }
}

void QRNObjectLAND::MarkAltered() {
  // A land that shows its parent's data has no change of its own to record.
  if (!UsesParentLandData()) SetAltered(true);
}

QRNWorldSpace* QRNObjectLAND::GetWorldSpace() const { return m_cell != nullptr ? m_cell->GetWorldSpace() : nullptr; }

bool QRNObjectLAND::UsesParentLandData() const {
  const QRNWorldSpace* world = GetWorldSpace();
  // All three must hold: a worldspace, a parent for it, and the parent's land data in use.
  return world != nullptr && world->GetParent() != nullptr && world->UsesParentData(0);
}

int32_t QRNObjectLAND::GetCellX() const {
  // The coordinates stored with the loaded data come first, then the cell's grid position, and 0
  // when there is neither. GetCellY does the same.
  if (m_data != nullptr) return m_data->cellX;
  return m_cell != nullptr ? m_cell->GetGridX() : 0;
}

int32_t QRNObjectLAND::GetCellY() const {
  if (m_data != nullptr) return m_data->cellY;
  return m_cell != nullptr ? m_cell->GetGridY() : 0;
}
