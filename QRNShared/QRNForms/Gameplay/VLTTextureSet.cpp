/*
 * Loads, saves, copies and compares a record of eight texture paths with optional decal data and
 * flags, and supplies those paths to the renderer. Two numberings run through the code: storage
 * works by slot, while renderer calls pass a type that kTypeSlots turns into a slot. Stored paths
 * are relative, and the texture root is added only when a texture is requested or a shader texture
 * set is filled. The renderer reaches a form through a small counted adaptor that the destructor
 * disconnects. Retexturing geometry builds a fresh shader texture set from the form and puts it
 * into a material that no other geometry uses.
 */
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/QXQueuedResourceCollection.h"
#include "QXMain/QXTextureDB.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "QXShader/Shaders/QXTextureSet.h"

#include <string>

namespace {

constexpr int kMemoryContextTextureSetForm = 97;
constexpr const char* kTextureSetRoot = "Data\\Textures\\";
constexpr uint32_t kDecalDataChunk = MakeChunkID("DODT");
// The index is the slot number for both Load and SaveData, so reordering the entries would move
// paths to other slots in existing records.
constexpr uint32_t kTextureSlotChunks[VLTTextureSet::kSlotCount] = {
    MakeChunkID("TX00"), MakeChunkID("TX01"), MakeChunkID("TX02"), MakeChunkID("TX03"),
    MakeChunkID("TX04"), MakeChunkID("TX05"), MakeChunkID("TX06"), MakeChunkID("TX07")};

// A slot's path as the renderer and the I/O manager take it.
std::string DataTexturePath(const char* path) { return std::string(kTextureSetRoot) + path; }

}  // namespace

// The renderer's view of a texture set form. The form owns it and holds one
// count; the renderer may hold more past the form's end, when it answers no
// path and gives no texture.
class VLTTextureSet::RendererTextureSet : public QXTextureSet {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  explicit RendererTextureSet(VLTTextureSet* form) : m_form(form) {}
  void Forget() { m_form = nullptr; }

  // Answers the stored relative path, without the texture root that CreateShaderTextureSet adds.
  const char* GetTexturePath(uint32_t type) const override {
    return m_form != nullptr ? m_form->GetTexturePath(type) : nullptr;
  }
  void GetTexture(uint32_t type, NiPointer<NiTexture>& texture) override {
    if (m_form != nullptr) {
      m_form->GetTexture(type, texture);
    } else {
      // Clears the caller's pointer, so a texture from an earlier call does not linger once the
      // form is gone.
      texture = nullptr;
    }
  }
  // Writes through to the form's own slot, so the change is also what SaveData writes; after
  // Forget the call does nothing.
  void SetTexturePath(uint32_t type, const char* path) override {
    if (m_form != nullptr) m_form->SetTexturePath(type, path);
  }

 private:
  // Plain pointer back to the form that holds a count on this adaptor. It is null after Forget,
  // which is why each forwarding method tests it first.
  VLTTextureSet* m_form;
};

const NiRTTI VLTTextureSet::RendererTextureSet::ms_RTTI("VLTTextureSet", &QXTextureSet::ms_RTTI);

VLTTextureSet::VLTTextureSet() : QRNBoundObject(kFormTypeTXST) {
  m_rendererSet = new RendererTextureSet(this);
  InitFormData();
}

VLTTextureSet::~VLTTextureSet() {
  // Must come before the members are destroyed: releasing m_rendererSet drops only the form's own
  // count, and an adaptor that lives on would otherwise point at a dead form.
  m_rendererSet->Forget();
  // Lets CreateNullTextureSet look up or build the set again instead of returning a destroyed one.
  if (s_nullTextureSet == this) s_nullTextureSet = nullptr;
}

void VLTTextureSet::InitFormData() {
  for (QRNTexture& texture : m_textures) texture.InitComponent();
  m_decalData.reset();
  m_flags = 0;
}

void VLTTextureSet::FreeFormData() {
  for (QRNTexture& texture : m_textures) {
    texture.ResetComponent();
    texture.SetPath(nullptr);
  }
  m_decalData.reset();
  m_flags = 0;
}

bool VLTTextureSet::Load(QRNFile* file) {
  // Tested before anything is read, so a record of another type leaves the form unchanged.
  if (file == nullptr || file->GetFormType() != kFormTypeTXST) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A chunk without data counts as size 0, so the DNAM size test fails before its null pointer
    // could be read.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    bool texture = false;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
      if (code != kTextureSlotChunks[slot]) continue;
      QRNTexture::LoadChunk(&m_textures[slot], file);
      texture = true;
    }
    // The continue in the slot loop only moves to the next slot; this flag is what skips the
    // remaining chunk tests.
    if (texture) continue;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      // A DNAM shorter than two bytes matches no branch and leaves m_flags as it was.
      LoadObjectBounds(file);
    } else if (code == kDNAM && size >= 2) {
      m_flags = QRNRecordBuffer::GetUInt16(data, swapped);
    } else if (code == kDecalDataChunk) {
      EnsureDecalData()->Read(data, size, swapped);
    }
  }
  SetInitialized(true);
  return true;
}

void VLTTextureSet::SaveData() {
  BeginRecord();
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    if (m_textures[slot].HasPath()) QRNTexture::SaveChunk(&m_textures[slot], kTextureSlotChunks[slot]);
  }
  if (m_decalData != nullptr) {
    uint8_t bytes[DecalData::kSize];
    m_decalData->Write(bytes, IsByteSwappedSave());
    AddChunk(kDecalDataChunk, bytes, DecalData::kSize);
  }
  // Written even when the flags are 0, unlike the paths and decal data, which are left out when
  // absent.
  AddShortChunk(kDNAM, m_flags, false);
  EndRecord();
}

void VLTTextureSet::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTTextureSet*>(source);
  // Copying a form onto itself stops here, as does a source of another type.
  if (other == nullptr || other == this) return;
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) m_textures[slot].CopyComponent(&other->m_textures[slot]);
  // The decal data is copied by value into this form's own object, so later edits to one form do
  // not reach the other. A source without any removes what this form had.
  if (other->m_decalData != nullptr) {
    *EnsureDecalData() = *other->m_decalData;
  } else {
    m_decalData.reset();
  }
  m_flags = other->m_flags;
  CopyComponents(other);
}

bool VLTTextureSet::IsDifferentForm(QRNForm* other) {
  auto* set = dynamic_cast<VLTTextureSet*>(other);
  if (set == nullptr) return true;
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    // CompareComponent answers true for a difference, not for a match.
    if (m_textures[slot].CompareComponent(&set->m_textures[slot])) return true;
  }
  // True when just one of the two has decal data. Past this line both pointers are set or both are
  // null, so the next line may dereference the other one after testing only its own.
  if ((m_decalData == nullptr) != (set->m_decalData == nullptr)) return true;
  if (m_decalData != nullptr && !(*m_decalData == *set->m_decalData)) return true;
  return m_flags != set->m_flags || CompareComponents(set);
}

void VLTTextureSet::CollectAssetPaths(QXTArray<QXFixedString>& paths) {
  QRNBoundObject::CollectAssetPaths(paths);
  for (QRNTexture& texture : m_textures) texture.CollectAssetPaths(paths);
}

NiPointer<NiAVObject> VLTTextureSet::Create3D(QRNObjectREFR*) {
  return NiPointer<NiAVObject>(CreateMarker3D(nullptr, kMarkerModel, kMarkerScale));
}

QRNTexture* VLTTextureSet::GetTextureComponent(uint32_t slot) {
  return slot < kSlotCount ? &m_textures[slot] : nullptr;
}

const QRNTexture* VLTTextureSet::GetTextureComponent(uint32_t slot) const {
  return slot < kSlotCount ? &m_textures[slot] : nullptr;
}

void VLTTextureSet::SetTextureComponentPath(uint32_t slot, const char* path) {
  if (slot < kSlotCount) m_textures[slot].SetPath(path);
}

const char* VLTTextureSet::GetTexturePath(uint32_t type) const {
  if (type >= kSlotCount) return nullptr;
  // The type is a renderer number, not a slot: type 2 reads slot 3 (TX03), and type 5 reads slot 2
  // (TX02).
  const QRNTexture& texture = m_textures[kTypeSlots[type]];
  return texture.HasPath() ? texture.GetPath() : nullptr;
}

void VLTTextureSet::SetTexturePath(uint32_t type, const char* path) {
  if (type < kSlotCount) SetTextureComponentPath(kTypeSlots[type], path);
}

void VLTTextureSet::GetTexture(uint32_t type, NiPointer<NiTexture>& texture) const {
  const char* path = GetTexturePath(type);
  // Starts null and is assigned at the end whatever happens, so a type without a path clears the
  // caller's texture.
  NiPointer<NiTexture> found;
  if (path != nullptr) QXShaderManager::GetTexture(DataTexturePath(path).c_str(), true, found, true, 0);
  texture = found;
}

QXTextureSet* VLTTextureSet::GetRendererTextureSet(VLTTextureSet* set) {
  return set != nullptr ? static_cast<QXTextureSet*>(set->m_rendererSet) : nullptr;
}

DecalData* VLTTextureSet::EnsureDecalData() {
  if (m_decalData == nullptr) m_decalData = std::make_unique<DecalData>();
  return m_decalData.get();
}

NiPointer<QXShaderTextureSet> VLTTextureSet::CreateShaderTextureSet() const {
  // Stays in scope until the return, so creating the set and storing its paths both fall under
  // this memory context.
  MemoryContextTracker tracker(kMemoryContextTextureSetForm, true, __FILE__, __LINE__);
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  for (uint32_t type = 0; type < kSlotCount; ++type) {
    const char* path = GetTexturePath(type);
    if (path == nullptr) continue;
    // The set is filled by type, not slot, since GetTexturePath has already done the mapping;
    // types without a path are skipped.
    set->SetTexturePath(type, DataTexturePath(path).c_str());
  }
  return set;
}

void VLTTextureSet::QueueTextureLoads(uint32_t priority, QueuedFile* task) const {
  QXAutoQueuedResourceCollection<QXTextureDB::QueuedHandles> textures;
  // Walks slots directly, without kTypeSlots, so the slot can be compared with kEnvironmentSlot.
  // The same texture is type 4 to the renderer.
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    if (!m_textures[slot].HasPath()) continue;
    const std::string path = DataTexturePath(m_textures[slot].GetPath());
    textures.Get(priority, task)->QueueTexture(path.c_str(), true, slot == kEnvironmentSlot, 0, false);
  }
}

VLTTextureSet* VLTTextureSet::CreateNullTextureSet() {
  if (s_nullTextureSet != nullptr) return s_nullTextureSet;
  if (auto* existing = dynamic_cast<VLTTextureSet*>(QRNForm::LookupByID(kNullTextureSetID))) {
    s_nullTextureSet = existing;
    return existing;
  }
  // The ID is taken by a form of another type, so no set is made and the result is null.
  if (QRNForm::LookupByID(kNullTextureSetID) != nullptr) return nullptr;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return nullptr;
  auto* set = new VLTTextureSet();
  set->SetFormID(kNullTextureSetID, true);
  set->SetEditorID("NullTextureSet");
  // Follows the ID and editor ID setters, so the built-in form is not left marked as altered by
  // its own setup.
  set->SetAltered(false);
  handler->AddForm(set);
  s_nullTextureSet = set;
  return set;
}

bool VLTTextureSet::RetextureGeometry(NiGeometry* geometry, QRNForm* textureSet) {
  const auto* set = dynamic_cast<const VLTTextureSet*>(textureSet);
  if (geometry == nullptr || set == nullptr) return false;
  auto* property = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty());
  // These checks come before the first change, so geometry without a lighting material is left as
  // it was.
  if (property == nullptr || property->GetLightingMaterial() == nullptr) return false;
  // The geometry's own property: a clone of the model shares its properties
  // with the model and every other clone of it.
  if (property->GetRefCount() > 1) {
    // Holds the clone while it is cast and attached; after this block, property is a plain pointer
    // to what the geometry now uses.
    NiPointer<NiObject> copy(property->CloneWithDefaultProcess());
    auto* own = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(copy));
    if (own == nullptr) return false;
    geometry->AttachProperty(own);
    property = own;
  }
  // A material of its own: a shared one belongs to every property with the same values.
  if (property->GetMaterial()->GetUniqueStamp() == 0 && !property->MakeMaterialUnique()) return false;
  // Fetched again because making the material unique can put another material in the property; an
  // earlier pointer could be the shared one.
  QXLightingShaderMaterial* lighting = property->GetLightingMaterial();
  if (lighting == nullptr) return false;
  NiPointer<QXShaderTextureSet> textures = set->CreateShaderTextureSet();
  lighting->SetTextureSet(textures);
  // Drops the old textures before loading, so types with no path in the new set do not keep
  // showing the previous ones.
  lighting->ClearTextures();
  lighting->OnLoadTextureSet(nullptr, textures, false);
  property->SetupGeometry(geometry);
  property->UpdateForGeometry(geometry);
  return true;
}

bool ResolveTextureSetReference(QRNForm*& slot, uint32_t& storedID, QRNForm* owner, const char* missingFormat) {
  // Worked out before ResolveSlot, which clears storedID and may fill slot. With slot null and
  // storedID 0x1234, wanted is true and the result depends on slot being filled; with storedID 0
  // the result is true even though slot stays null.
  const bool wanted = slot == nullptr && storedID != 0;
  ObjectFormLinks::ResolveSlot(owner, slot, storedID, kFormTypeTXST, missingFormat);
  return !wanted || slot != nullptr;
}
