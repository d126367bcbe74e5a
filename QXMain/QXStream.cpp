#include "QXMain/QXStream.h"

#include <cstring>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiBoolTimelineInterpolator.h"
#include "Platform/Gamebryo/NiFile.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXAnimInteractionMarker.h"
#include "QXMain/QXBehaviorGraphExtraData.h"
#include "QXMain/QXBoneMap.h"
#include "QXMain/QXBound.h"
#include "QXMain/QXDecalPlacementVectorExtraData.h"
#include "QXMain/QXFurnitureMarkerNode.h"
#include "QXMain/QXInvMarker.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXNodeReferences.h"
#include "QXMain/QXProceduralLightningController.h"
#include "QXMain/QXReference.h"
#include "QXMain/QXTextureData.h"
#include "QXMain/QXValueNode.h"
#include "QXMain/QXWArray.h"
#include "QXMain/QXXFlags.h"

namespace {

constexpr uint32_t kFileBufferSize = 10240;
constexpr size_t kFileNameCapacity = 260;

}  // namespace

uint32_t QXStreamReferenceHash::Hash(const char* const& key) {
  uint32_t crc = 0;
  if (key) CalculateCRC32(crc, key, static_cast<uint32_t>(std::strlen(key)));
  return crc;
}

void QXStream::RegisterBlockTypes() {
  MemoryContextTracker context(8, true, __FILE__, __LINE__);
  NiStream::RegisterLoader("QXReference", &QXReference::CreateObject);
  NiStream::RegisterLoader("QXNodeReferences", &QXNodeReferences::CreateObject);
  NiStream::RegisterLoader("QXBound", &QXBound::CreateObject);
  NiStream::RegisterLoader("QXBoneMap", &QXBoneMap::CreateObject);
  NiStream::RegisterLoader("QXXFlags", &QXXFlags::CreateObject);
  NiStream::RegisterLoader("QXDecalPlacementVectorExtraData", &QXDecalPlacementVectorExtraData::CreateObject);
  NiStream::RegisterLoader("QXFurnitureMarkerNode", &QXFurnitureMarkerNode::CreateObject);
  NiStream::RegisterLoader("QXAnimInteractionMarker", &QXAnimInteractionMarker::CreateObject);
  NiStream::RegisterLoader("QXInvMarker", &QXInvMarker::CreateObject);
  NiStream::RegisterLoader("QXWArray", &QXWArray::CreateObject);
  NiStream::RegisterLoader("QXMultiBound", &QXMultiBound::CreateObject);
  NiStream::RegisterLoader("QXBehaviorGraphExtraData", &QXBehaviorGraphExtraData::CreateObject);
  NiStream::RegisterLoader("QXValueNode", &QXValueNode::CreateObject);
  NiStream::RegisterLoader("QXProceduralLightningController", &QXProceduralLightningController::CreateObject);
  NiStream::RegisterLoader("NiBoolTimelineInterpolator", &NiBoolTimelineInterpolator::CreateObject);
  // The texture list belongs to the shaders, which have no start-up of their own yet.
  NiStream::RegisterLoader("QXTextureData", &QXTextureData::CreateObject);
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
  m_uiLastError = STREAM_OKAY;
  m_lastErrorMessage.clear();
  NiFile* file = NiFile::GetFile(path, NiFile::READ_ONLY, kFileBufferSize);
  if (!file) return false;
  // The file name, standardised to the data's backslashes.
  std::string name(path ? path : "");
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
  bool saved = NiStream::Save(file);
  delete file;
  return saved;
}

void QXStream::ClearObjects() { ClearAllObjects(); }

void QXStream::SetReferenceTable(ReferenceTable* table) {
  if (m_pReferenceTable && m_pReferenceTable != table) {
    m_pReferenceTable->Clear();
    delete m_pReferenceTable;
  }
  m_pReferenceTable = table;
}

NiObjectNET* QXStream::FindReference(const char* name) const {
  if (!m_pReferenceTable || !name) return nullptr;
  NiObjectNET* object = nullptr;
  return m_pReferenceTable->Find(name, object) ? object : nullptr;
}

bool QXStream::RegisterSaveObject(NiObject* object) {
  if (!m_pReferenceTable) return NiStream::RegisterSaveObject(object);
  if (!object || m_registerMap.count(object)) return false;
  NiObjectNET* named = object->IsObjectNET();
  if (named && FindReference(named->GetName().c_str())) {
    // Links to the named object are written as links to its reference.
    m_registerMap.emplace(object, static_cast<int32_t>(m_objects.size()));
    m_objects.emplace_back(new QXReference(named->GetName().c_str()));
    return true;
  }
  m_registerMap.emplace(object, static_cast<int32_t>(m_objects.size()));
  m_objects.emplace_back(object);
  if (m_spNodeReferences) m_spNodeReferences->AddObject(*this, object);
  return true;
}

bool QXStream::SaveStream() {
  if (!m_pReferenceTable) return NiStream::SaveStream();
  m_spNodeReferences = new QXNodeReferences;
  QXNodeReferences* collector = m_spNodeReferences;
  InsertObject(collector);
  bool saved = NiStream::SaveStream();
  RemoveObject(collector);
  m_spNodeReferences = nullptr;
  return saved;
}

void QXStream::ResolveReferences() {
  m_replaced.assign(m_objects.size(), 0);
  if (!m_pReferenceTable) return;
  for (size_t i = 0; i < m_objects.size(); ++i) {
    auto* reference = NiDynamicCast<QXReference>(static_cast<NiObject*>(m_objects[i]));
    if (!reference) continue;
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

bool QXStream::ShouldLinkObject(NiObject* object) {
  uint32_t index = GetCurrentObjectIndex();
  if (index < m_replaced.size() && m_replaced[index]) return false;  // an object outside the file
  if (!m_pReferenceTable) return true;
  NiObjectNET* named = object->IsObjectNET();
  return !(named && FindReference(named->GetName().c_str()));
}
