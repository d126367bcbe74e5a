/*
 * Handles static model records and lays an optional directional material over their 3D. DNAM
 * supplies a raw material ID, which InitItem resolves to a form pointer; GetMaterialID prefers the
 * pointer and falls back to the ID, so saving and comparing work before and after that step. The
 * LOD paths share one block of fixed-size fields that exists only once a path has been loaded, set
 * or copied. Projecting the material, placing it and passing its shader values all depend on
 * GetDirectionalMaterial and do nothing when it returns null.
 */
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"

#include <cmath>
#include <cstring>

#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeUtils.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTransform.h"

#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderUtil.h"

QRNObjectSTAT::QRNObjectSTAT() : QRNBoundObject(kFormTypeSTAT) {
  QRNModelTextureSwap::InitComponent();
  InitFormData();
}

// The forms named may be gone already when the data is freed: no user records are touched.
QRNObjectSTAT::~QRNObjectSTAT() = default;

void QRNObjectSTAT::InitFormData() {
  m_maxAngle = kDefaultMaxAngle;
  m_materialID = 0;
}

void QRNObjectSTAT::FreeFormData() {
  m_lodPaths.reset();
  QRNBoundObject::FreeFormData();
}

// Split from Load so that a subclass can read these sub-records without also accepting DNAM and
// MNAM.
bool QRNObjectSTAT::LoadSharedChunk(QRNFile* file, uint32_t code) {
  if (code == kVMAD) {
    LoadScriptData(file);
  } else if (code == kEDID) {
    LoadEditorIDChunk(file);
  } else if (code == kOBND) {
    LoadObjectBounds(file);
  } else if (QRNModel::IsModelChunk(code) || code == MakeChunkID("MODS")) {
    QRNModelTextureSwap::LoadChunk(file);
  } else {
    return false;
  }
  return true;
}

bool QRNObjectSTAT::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // Codes that match no branch are skipped, and the loop header still advances past them.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (LoadSharedChunk(file, code)) continue;
    if (code == kDNAM) {
      LoadDirectionalData(file);
    } else if (code == kMNAM) {
      LoadLODPaths(file);
    }
  }
  return true;
}

void QRNObjectSTAT::LoadDirectionalData(QRNFile* file) {
  // Field by field: a shorter DNAM (4 bytes) sets only the angle.
  const uint8_t* data = file->GetChunkPointer();
  // A missing chunk pointer counts as size 0, so neither field is read and both keep their values.
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  const bool swap = file->NeedsByteSwap();
  if (size >= 4) m_maxAngle = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swap));
  if (size >= 8) {
    // The old link has to go first: GetMaterialID would otherwise keep answering with the old
    // form. SetMaterial also zeroes m_materialID, so the new ID must be stored after this call.
    SetMaterial(nullptr);
    m_materialID = QRNRecordBuffer::GetUInt32(data + 4, swap);
  }
}

void QRNObjectSTAT::LoadLODPaths(QRNFile* file) {
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  const uint32_t total = kLODLevelCount * kLODPathSize;
  if (m_lodPaths == nullptr) m_lodPaths = std::make_unique<char[]>(total);
  // Clearing the block leaves no old path behind a short chunk. With 300 bytes of data, level 0
  // gets its 260, level 1 gets 40, and levels 2 and 3 end up empty; data beyond 1040 bytes is
  // dropped.
  std::memset(m_lodPaths.get(), 0, total);
  std::memcpy(m_lodPaths.get(), data, size < total ? size : total);
  // A path may fill its field without a terminator: each ends at its last byte.
  for (uint32_t level = 0; level < kLODLevelCount; ++level) m_lodPaths[level * kLODPathSize + kLODPathSize - 1] = '\0';
}

void QRNObjectSTAT::SaveData() {
  BeginRecord();
  SaveModelChunks(kMODL, kMODT, MakeChunkID("MODS"));
  const bool swap = IsByteSwappedSave();
  uint8_t directional[8];
  QRNRecordBuffer::PutUInt32(directional, QRNRecordBuffer::FloatBits(m_maxAngle), swap);
  // Once the material is resolved, this writes the form's current ID, not the one read from the
  // file.
  QRNRecordBuffer::PutUInt32(directional + 4, GetMaterialID(), swap);
  AddChunk(kDNAM, directional, sizeof directional);
  // The LOD paths are characters: a byte-swapped save leaves them out rather than guessing.
  if ((GetFlags() & kFlagHasDistantLOD) != 0 && m_lodPaths != nullptr && !swap) {
    // The whole 1040-byte block is written, empty levels included, so level n is found at n * 260.
    AddChunk(kMNAM, m_lodPaths.get(), kLODLevelCount * kLODPathSize);
  }
  EndRecord();
}

NiPointer<NiAVObject> QRNObjectSTAT::Create3D(QRNObjectREFR* reference) {
  // Matched by identity with the built-in form, not by editor ID or model path.
  if (this != QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker)) return QRNBoundObject::Create3D(reference);
  if (reference == nullptr || !IsReferenceListed(reference)) AddReference(reference);
  // The box takes its size from the reference's multibound data, so without a reference only a
  // named, empty node can be made.
  if (reference == nullptr) {
    NiPointer<NiAVObject> empty(new QXFadeNode());
    empty->SetName("MultiBoundMarker");
    return empty;
  }
  const NiPoint3 halfExtents = MultiBoundMarkerData::GetMultiBoundHalfExtents(reference);
  return NiPointer<NiAVObject>(MultiBoundMarkerData::Create3D(&halfExtents));
}

void QRNObjectSTAT::InitItem() {
  if (IsInitialized()) return;
  InitSwaps(this);
  InitScriptsPanel(this);
  // Needs the raw ID from DNAM, so it has to run after Load.
  ObjectFormLinks::ResolveSlot(this, m_material, m_materialID, kFormTypeMATO,
      "Unable to find material object (%08X) for '%s' (%08X).");
  SetInitialized(true);
}

// Zeroing the ID matters when material is null: GetMaterialID would otherwise fall back to the old
// ID and SaveData would write it again.
void QRNObjectSTAT::SetMaterial(QRNForm* material) {
  ObjectFormLinks::Replace(m_material, material, this);
  m_materialID = 0;
}

// The cast also covers an unset slot, since casting null gives null. The result points into the
// material form and lives no longer than that form does.
QXMaterialObject* QRNObjectSTAT::GetDirectionalMaterial() const {
  auto* material = dynamic_cast<VLTMaterialObject*>(m_material);
  return material != nullptr ? &material->GetMaterialObject() : nullptr;
}

bool QRNObjectSTAT::ProjectDirectionalMaterial(NiNode* node, const QRNObjectREFR* reference) const {
  QXMaterialObject* material = GetDirectionalMaterial();
  if (node == nullptr || material == nullptr) return false;
  NiTransform transform;
  if (reference != nullptr) reference->GetTransform(transform);
  // The selection takes whole degrees.
  if (!QXMultiIndexTriShapeUtils::ApplyDirectionalMaterial(node, transform, material,
                                                           static_cast<uint32_t>(DirectionalAngle())))
    return false;
  // Reached only when the selection succeeded, so the shaders stay as they are when it reports
  // false.
  QXMultiIndexTriShapeUtils::ApplyMaterialToShaders(node, material);
  return true;
}

// Examples: 200 gives 180, -5 gives 0, and a NaN or infinity gives the default 90. Only the result
// is limited; m_maxAngle keeps the raw value, which is what SaveData writes.
float QRNObjectSTAT::DirectionalAngle() const {
  // An angle read from a file may be anything.
  return std::isfinite(m_maxAngle) ? std::fmin(std::fmax(m_maxAngle, 0.0f), 180.0f) : kDefaultMaxAngle;
}

void QRNObjectSTAT::SetDirectionalShaderValues(NiAVObject* node) const {
  QXMaterialObject* material = GetDirectionalMaterial();
  if (node == nullptr || material == nullptr) return;
  // Only the first four entries are given; the language sets the other four to zero. The third is
  // a cosine, so a wider angle gives a smaller value: 60 degrees gives 0.5, 120 gives -0.5.
  const float values[8] = {material->GetValue(0), material->GetValue(1),
                           std::cos(DirectionalAngle() * QXMath::kDegreesToRadians), material->GetExtraValue()};
  QXShaderUtil::SetProjectedUVRecursive(node, values, nullptr);
}

void QRNObjectSTAT::SetDirectionalProjection(NiAVObject* node, const QRNObjectREFR* reference) const {
  // The material serves only as a condition here; it is not passed on to the projection call.
  if (node == nullptr || GetDirectionalMaterial() == nullptr) return;
  QXMultiIndexTriShapeUtils::MaterialProjectionSettings settings;
  settings.m_pkReferenceNode = node;
  NiPoint3 place(0.0f, 0.0f, 0.0f);
  if (reference != nullptr) place = NiPoint3(reference->GetPosition().x, reference->GetPosition().y, reference->GetPosition().z);
  QXMultiIndexTriShapeUtils::ApplyMaterialProjection(node, place, settings);
}

void QRNObjectSTAT::RemoveDirectionalMaterial(NiAVObject* node) {
  if (node == nullptr) return;
  if (auto* parent = NiDynamicCast<NiNode>(node)) {
    // Child slots may be empty; the null test at the top lets the recursion pass over them.
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) RemoveDirectionalMaterial(parent->GetAt(i));
    return;
  }
  if (auto* shape = NiDynamicCast<QXMultiIndexTriShape>(node)) {
    // The extra triangle list and the material property are both dropped, so neither half of the
    // projection stays on the shape.
    shape->ClearAdditionalTriList();
    shape->SetDirectionalMaterialProperty(nullptr);
  }
}

const char* QRNObjectSTAT::GetLODModelPath(uint32_t level) const {
  // Level 2, for example, starts at byte 520. The pointer leads into the shared block and dies
  // with it, as after FreeLODPaths or a copy from a static without paths.
  return m_lodPaths != nullptr && level < kLODLevelCount ? &m_lodPaths[level * kLODPathSize] : nullptr;
}

void QRNObjectSTAT::SetLODModelPath(uint32_t level, const char* path) {
  if (level >= kLODLevelCount) return;
  if (m_lodPaths == nullptr) m_lodPaths = std::make_unique<char[]>(kLODLevelCount * kLODPathSize);
  char* field = &m_lodPaths[level * kLODPathSize];
  std::memset(field, 0, kLODPathSize);
  // Copies at most 259 characters; the cleared last byte then ends the path. A null path leaves
  // the field empty but the block allocated, so HasLODPaths still returns true.
  if (path != nullptr) std::strncpy(field, path, kLODPathSize - 1);
}

void QRNObjectSTAT::CopyStaticFields(const QRNObjectSTAT* other) {
  m_maxAngle = other->m_maxAngle;
  m_skyStatic = other->m_skyStatic;
  // The pointer and the raw ID are both copied, so a source that has not been through InitItem
  // still passes its material on as an ID.
  ObjectFormLinks::Replace(m_material, other->m_material, this);
  m_materialID = other->m_materialID;
  if (other->m_lodPaths == nullptr) {
    m_lodPaths.reset();
  } else {
    const uint32_t total = kLODLevelCount * kLODPathSize;
    if (m_lodPaths == nullptr) m_lodPaths = std::make_unique<char[]>(total);
    // Copies into this form's own block, so later path changes on either form do not reach the
    // other.
    std::memcpy(m_lodPaths.get(), other->m_lodPaths.get(), total);
  }
}

void QRNObjectSTAT::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectSTAT*>(source);
  // The cast alone would let a subclass through, so the form types must match as well.
  if (other == nullptr || other == this || other->GetFormType() != GetFormType()) return;
  CopyStaticFields(other);
  CopyComponents(other);
  CopyScriptsFrom(this, other);
}

bool QRNObjectSTAT::IsDifferentForm(QRNForm* other) {
  auto* stat = dynamic_cast<QRNObjectSTAT*>(other);
  if (stat == nullptr || stat->GetFormType() != GetFormType()) return true;
  if (CompareComponents(stat) || ScriptsDiffer(this, stat)) return true;
  if (m_maxAngle != stat->m_maxAngle || GetMaterialID() != stat->GetMaterialID()) return true;
  if (m_skyStatic != stat->m_skyStatic) return true;
  // After this test both forms have paths or neither has, so the loop below can compare them level
  // by level without a null path.
  if ((m_lodPaths == nullptr) != (stat->m_lodPaths == nullptr)) return true;
  for (uint32_t level = 0; m_lodPaths != nullptr && level < kLODLevelCount; ++level) {
    // Relies on every field being terminated, which loading and setting both ensure. Bytes after a
    // terminator do not count as a difference.
    if (std::strcmp(GetLODModelPath(level), stat->GetLODModelPath(level)) != 0) return true;
  }
  return false;
}

void QRNObjectSTAT::RemoveFormReferences(QRNForm* deletedForm) {
  // Without this, GetMaterialID and the reference checks would go on reading a deleted form.
  if (deletedForm != nullptr && m_material == deletedForm) m_material = nullptr;
  QRNForm::RemoveFormReferences(deletedForm);
}

bool QRNObjectSTAT::CheckFormReferences(const QRNFormList* list) {
  // A failure in the base check ends the test at once, while ReportFormReferences runs both parts
  // so the message can also name the material.
  return QRNForm::CheckFormReferences(list) && (m_material == nullptr || CanCheckInReference(m_material, this, list));
}

void QRNObjectSTAT::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_material, this, list, "MaterialObject (%08X) '%s', ", message);
}
