/*
 * Adds block registration, loading and saving by file name, and a reference mode to the kit's
 * stream. The table given to SetReferenceTable steers that mode: on saving, RegisterSaveObject
 * puts a reference block in place of an object whose name is in the table, and SaveStream supplies
 * the collector that is told of the others. On loading, ResolveReferences swaps reference blocks
 * for the table's objects and flags their slots in m_replaced, which ShouldLinkObject and
 * IsObjectOwnedOutside read afterwards. Without a table, saving goes straight to the base class
 * and no slot is flagged.
 */
#include "QXMain/QXStream.h"

#include <cstring>
#include <mutex>

#include "Gamebryo/CoreLibs/NiAnimation/NiQXBoneLODController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXNiAnimationBlockTypes.h"
#include "Gamebryo/CoreLibs/NiMain/QXNiMainBlockTypes.h"
#include "Gamebryo/CoreLibs/NiParticle/QXNiParticleBlockTypes.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysScaleModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysStripUpdateModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysSubTexModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXParentVelocityModifier.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiAnimationLibrary.h"
#include "Platform/Gamebryo/NiFile.h"
#include "Platform/Gamebryo/NiMainLibrary.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXAnimInteractionMarker.h"
#include "QXMain/QXBehaviorGraphExtraData.h"
#include "QXMain/QXBoneLODExtraData.h"
#include "QXMain/QXBoneMap.h"
#include "QXMain/QXBound.h"
#include "QXMain/QXDecalPlacementVectorExtraData.h"
#include "QXMain/QXFurnitureMarkerNode.h"
#include "QXMain/QXInvMarker.h"
#include "QXMain/QXLagBoneController.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundCapsule.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundSphere.h"
#include "QXMain/QXNodeReferences.h"
#include "QXMain/QXNonUniformScaleExtraData.h"
#include "QXMain/QXPSysArrayEmitter.h"
#include "QXMain/QXPSysMultiTargetEmitterCtlr.h"
#include "QXMain/QXParticleBlockTypes.h"
#include "QXMain/QXProceduralLightningController.h"
#include "QXMain/QXRangeNode.h"
#include "QXMain/QXReference.h"
#include "QXMain/QXTextureData.h"
#include "QXMain/QXValueNode.h"
#include "QXMain/QXWArray.h"
#include "QXMain/QXWindModifier.h"
#include "QXMain/QXXFlags.h"

namespace {

constexpr uint32_t kFileBufferSize = 10240;
constexpr size_t kFileNameCapacity = 260;

struct BlockType {
  const char* m_name;
  NiStream::CreateFunction m_create;
};

// The studio's block types, in registration order; the last ones are further
// engine classes that model files may hold.
const BlockType kBlockTypes[] = {
    {"QXReference", &QXReference::CreateObject},
    {"QXNodeReferences", &QXNodeReferences::CreateObject},
    {"NiQXBoneLODController", &NiQXBoneLODController::CreateObject},
    {"QXBound", &QXBound::CreateObject},
    {"QXXFlags", &QXXFlags::CreateObject},
    {"QXDecalPlacementVectorExtraData", &QXDecalPlacementVectorExtraData::CreateObject},
    {"QXWindModifier", &QXWindModifier::CreateObject},
    {"QXParentVelocityModifier", &QXParentVelocityModifier::CreateObject},
    {"QXFurnitureMarkerNode", &QXFurnitureMarkerNode::CreateObject},
    {"QXAnimInteractionMarker", &QXAnimInteractionMarker::CreateObject},
    {"QXInvMarker", &QXInvMarker::CreateObject},
    {"QXPSysArrayEmitter", &QXPSysArrayEmitter::CreateObject},
    {"QXWArray", &QXWArray::CreateObject},
    {"QXDamageStage", &QXDamageStage::CreateObject},
    {"QXBlastNode", &QXBlastNode::CreateObject},
    {"QXValueNode", &QXValueNode::CreateObject},
    {"QXPSysMultiTargetEmitterCtlr", &QXPSysMultiTargetEmitterCtlr::CreateObject},
    {"QXMasterParticleSystem", &QXMasterParticleSystem::CreateObject},
    {"QXMultiBound", &QXMultiBound::CreateObject},
    {"QXMultiBoundNode", &QXMultiBoundNode::CreateObject},
    {"QXMultiBoundAABB", &QXMultiBoundAABB::CreateObject},
    {"QXMultiBoundOBB", &QXMultiBoundOBB::CreateObject},
    {"QXMultiBoundCapsule", &QXMultiBoundCapsule::CreateObject},
    {"QXMultiBoundSphere", &QXMultiBoundSphere::CreateObject},
    {"QXDebrisNode", &QXDebrisNode::CreateObject},
    {"QXPSysStripUpdateModifier", &QXPSysStripUpdateModifier::CreateObject},
    {"QXPSysSubTexModifier", &QXPSysSubTexModifier::CreateObject},
    {"QXPSysScaleModifier", &QXPSysScaleModifier::CreateObject},
    {"QXBoneLODExtraData", &QXBoneLODExtraData::CreateObject},
    {"QXBehaviorGraphExtraData", &QXBehaviorGraphExtraData::CreateObject},
    {"QXProceduralLightningController", &QXProceduralLightningController::CreateObject},
    {"QXLagBoneController", &QXLagBoneController::CreateObject},
    {"QXNonUniformScaleExtraData", &QXNonUniformScaleExtraData::CreateObject},
    {"QXBoneMap", &QXBoneMap::CreateObject},
    // The texture list belongs to the shaders, which have no start-up of their own yet.
    {"QXTextureData", &QXTextureData::CreateObject},
};

}  // namespace

// A null key hashes to 0. Equal text at two addresses gives the same hash, yet IsEqual still tells
// the two apart, so a lookup succeeds only with the very pointer that was stored.
uint32_t QXStreamReferenceHash::Hash(const char* const& key) {
  uint32_t crc = 0;
  if (key) CalculateCRC32(crc, key, static_cast<uint32_t>(std::strlen(key)));
  return crc;
}

void QXStream::RegisterBlockTypes() {
  MemoryContextTracker context(8, true, __FILE__, __LINE__);
  // The studio's entries of the kit's library lists go in before the
  // libraries start, once: the lists keep them across a shutdown.
  static std::once_flag addedToKitLists;
  std::call_once(addedToKitLists, [] {
    QXNiMainBlockTypes::AddToMainLibrary();
    QXNiParticleBlockTypes::AddToMainLibrary();
    QXParticleBlockTypes::AddToMainLibrary();
    QXNiAnimationBlockTypes::AddToAnimationLibrary();
  });
  NiMainLibrary::Startup();
  NiAnimationLibrary::Startup();
  // Each entry pairs a block's type name with the function that creates an empty object for it, so
  // a new block type needs a line in kBlockTypes to be registered here.
  for (const BlockType& type : kBlockTypes) NiStream::RegisterLoader(type.m_name, type.m_create);
}

QXStream::QXStream() = default;

QXStream::~QXStream() {
  if (m_pReferenceTable) {
    m_pReferenceTable->Clear();
    delete m_pReferenceTable;
  }
  m_spNodeReferences = nullptr;
}

bool QXStream::LoadFromFile(const char* path) {
  // Clears what an earlier load left before the file is opened. When GetFile returns null, the
  // error therefore still reads STREAM_OKAY and no warning is sent; only the false result tells
  // the caller.
  m_uiLastError = STREAM_OKAY;
  m_lastErrorMessage.clear();
  NiFile* file = NiFile::GetFile(path, NiFile::READ_ONLY, kFileBufferSize);
  if (!file) return false;
  // The file name, standardised to the data's backslashes.
  std::string name(path ? path : "");
  // Leaves room for a terminator within the capacity: a path of 300 characters is cut to its first
  // 259. Only the stored name is shortened, since the file was opened with the full path and the
  // warning prints that too.
  if (name.size() >= kFileNameCapacity) name.resize(kFileNameCapacity - 1);
  for (char& c : name) c = c == '/' ? '\\' : c;
  m_fileName = name;
  bool loaded = NiStream::Load(file);
  if (!loaded) {
    ReportWarning(WarningCategory::MasterFile, "(QXStream Error) %s in %s.\r\n", GetLastErrorMessage(),
                  path ? path : "(null)");
  }
  delete file;
  return loaded;
}

bool QXStream::SaveToFile(const char* path) {
  NiFile* file = NiFile::GetFile(path, NiFile::WRITE_ONLY, kFileBufferSize);
  if (!file) return false;
  // The result is kept in a variable so that the file object is deleted after a failed save as
  // well as a good one.
  bool saved = NiStream::Save(file);
  delete file;
  return saved;
}

void QXStream::ClearObjects() { ClearAllObjects(); }

void QXStream::SetReferenceTable(ReferenceTable* table) {
  // Handing in the table already held must not free it, hence the comparison; a different table or
  // null releases the old one first.
  if (m_pReferenceTable && m_pReferenceTable != table) {
    m_pReferenceTable->Clear();
    delete m_pReferenceTable;
  }
  m_pReferenceTable = table;
}

NiObjectNET* QXStream::FindReference(const char* name) const {
  if (!m_pReferenceTable || !name) return nullptr;
  NiObjectNET* object = nullptr;
  // A name that is absent and a name stored with a null object look the same to the caller: both
  // give null.
  return m_pReferenceTable->Find(name, object) ? object : nullptr;
}

bool QXStream::RegisterSaveObject(NiObject* object) {
  if (!m_pReferenceTable) return NiStream::RegisterSaveObject(object);
  // An object reached by two paths takes one entry, because its second registration stops here, as
  // does null.
  if (!object || m_registerMap.count(object)) return false;
  NiObjectNET* named = object->IsObjectNET();
  if (named && FindReference(named->GetName().c_str())) {
    // Links to the named object are written as links to its reference.
    m_registerMap.emplace(object, static_cast<int32_t>(m_objects.size()));
    m_objects.emplace_back(new QXReference(named->GetName().c_str()));
    return true;
  }
  // The id is the list's size before the append, so with five entries present this object gets id
  // 5 and lands at index 5. Swapping the two statements would make each id one too high.
  m_registerMap.emplace(object, static_cast<int32_t>(m_objects.size()));
  m_objects.emplace_back(object);
  // Only objects written as themselves reach the collector; one replaced by a reference has
  // returned above.
  if (m_spNodeReferences) m_spNodeReferences->AddObject(*this, object);
  return true;
}

bool QXStream::SaveStream() {
  if (!m_pReferenceTable) return NiStream::SaveStream();
  // Set before the base class saves, because RegisterSaveObject feeds the collector only while
  // this pointer is set. Inserting it as an object of the stream puts it among what is saved.
  m_spNodeReferences = new QXNodeReferences;
  QXNodeReferences* collector = m_spNodeReferences;
  InsertObject(collector);
  bool saved = NiStream::SaveStream();
  // Runs after a failed save too, so the collector does not stay among the stream's objects. The
  // raw pointer is used before the member lets go of its hold.
  RemoveObject(collector);
  m_spNodeReferences = nullptr;
  return saved;
}

void QXStream::ResolveReferences() {
  // Sized and zeroed even without a table, so flags from an earlier load cannot mark slots of this
  // one. With three blocks of which the second is a reference that resolves, the flags end as 0,
  // 1, 0.
  m_replaced.assign(m_objects.size(), 0);
  if (!m_pReferenceTable) return;
  for (size_t i = 0; i < m_objects.size(); ++i) {
    auto* reference = NiDynamicCast<QXReference>(static_cast<NiObject*>(m_objects[i]));
    if (!reference) continue;
    // Resolved before the slot is overwritten, as that assignment may drop the last hold on the
    // reference block; it is not used afterwards.
    NiObjectNET* found = reference->Resolve(*this);
    if (!found) {
      m_objects[i] = nullptr;  // links to it stay unresolved (null)
      m_replaced[i] = 1;
      continue;
    }
    m_objects[i] = found;
    m_replaced[i] = 1;
  }
}

bool QXStream::IsObjectOwnedOutside(uint32_t index) const {
  // A flagged slot counts only if it holds an object: an unresolved reference is flagged but null,
  // so the answer is false. An index beyond the flags, as before the first resolve, also gives
  // false.
  return index < m_replaced.size() && m_replaced[index] && m_objects[index];
}

bool QXStream::ShouldLinkObject(NiObject* object) {
  uint32_t index = GetCurrentObjectIndex();
  // Tested before object is touched, because a flagged slot can hold null.
  if (index < m_replaced.size() && m_replaced[index]) return false;  // an object outside the file
  if (!m_pReferenceTable) return true;
  NiObjectNET* named = object->IsObjectNET();
  // An object loaded from the file is also left unlinked when its name is in the table, where
  // another object may already stand for that name.
  return !(named && FindReference(named->GetName().c_str()));
}
