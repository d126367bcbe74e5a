/*
 * Loads a head part's mesh once, keeps it in counted model data and makes independent copies of it
 * for heads. LoadModelMesh has to succeed first, since CopyToNode fails without a geometry; the
 * copy then carries its own base shape and a link back to this model. ApplyMorphByName writes a
 * named morph into such a copy, reading the TRI at the given path rather than the model's own.
 * GetMorphData and ReleaseMeshData take the busy flag and give up when it is already taken.
 */
#include "QRNShared/FaceGen/QXFaceGenModel.h"

#include <string>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "QRNShared/FaceGen/QXFaceGenBaseMorphExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXSystem/QXFixedString.h"

// Expects the count to have reached zero in DecRef. The TRI entries are raw counted pointers, so
// they need an explicit DecRef here; the node and geometry are smart pointers.
QXFaceGenModel::ModelData::~ModelData() {
  if (m_refCount != 0) QX_REPORT("Bad refcount");
  // Morph data, TRI entry, geometry, node: in that order.
  if (m_lastMorphs != nullptr) m_lastMorphs->DecRef();
  if (m_tri != nullptr) m_tri->DecRef();
  m_geometry = nullptr;
  m_node = nullptr;
}

// A count already at zero is reported and left alone, because subtracting from it would wrap the
// unsigned value.
void QXFaceGenModel::ModelData::DecRef() {
  if (m_refCount == 0) {
    QX_REPORT("Bad refcount");
    return;
  }
  if (__atomic_sub_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST) == 0) delete this;
}

QXFaceGenModel::QXFaceGenModel(const QXFaceGenModel& other) : NiRefObject() {
  m_data = other.m_data;
  if (m_data != nullptr) m_data->IncRef();
}

QXFaceGenModel::~QXFaceGenModel() { Replace(nullptr); }

// The new data is counted before the old is released, so passing the data already held cannot
// delete it midway. A fresh ModelData starts at count 0 and gets its first reference here.
void QXFaceGenModel::Replace(ModelData* data) {
  if (data != nullptr) data->IncRef();
  if (m_data != nullptr) m_data->DecRef();
  m_data = data;
}

void QXFaceGenModel::SetTriData(QXFaceGenDB::TRI::TriData* tri) {
  if (m_data == nullptr) Replace(new ModelData);
  if (tri != nullptr) tri->IncRef();
  if (m_data->m_tri != nullptr) m_data->m_tri->DecRef();
  m_data->m_tri = tri;
}

namespace {

// Looks at the node itself and its direct children only: geometry nested deeper is not found, and
// LoadModelMesh then fails.
NiGeometry* FirstGeometryChild(NiNode* node) {
  if (node == nullptr) return nullptr;
  if (NiGeometry* geometry = node->IsGeometry()) return geometry;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (child == nullptr) continue;
    if (NiGeometry* geometry = child->IsGeometry()) return geometry;
  }
  return nullptr;
}

template <class T>
NiPointer<T> CloneOf(T* object, NiCloningProcess& process) {
  if (object == nullptr) return nullptr;
  NiPointer<NiObject> copy(object->Clone(process));
  return NiPointer<T>(NiDynamicCast<T>(static_cast<NiObject*>(copy)));
}

}  // namespace

// A failed load leaves model data without a geometry, so HasMesh stays false and a later call
// tries again. An empty model path is no failure: the result is true, without a mesh.
bool QXFaceGenModel::LoadModelMesh(const char* modelPath, const char* triPath, bool hair) {
  if (HasMesh()) return true;
  // 1.
  Replace(new ModelData);
  // 2.
  if (modelPath != nullptr && modelPath[0] != '\0') {
    const std::string path = std::string("Meshes\\") + modelPath;
    NiPointer<NiNode> loaded;
    QXModelDB::DemandArguments arguments;
    arguments.m_useErrorMarker = false;
    if (QXModelDB::Demand(path.c_str(), loaded, arguments) != 0 || loaded == nullptr) {
      ReportWarning(WarningCategory::FaceGen, "Failed to load '%s' in QXFaceGenModel::LoadModelMesh.", modelPath);
      return false;
    }
    // The changes below are made to a clone, so the node handed out by the model database keeps
    // its controllers and extra data.
    NiCloningProcess process(NiCloningProcess::CLONE_COPY_EXACT);
    m_data->m_node = CloneOf<NiNode>(loaded, process);
    NiGeometry* geometry = FirstGeometryChild(m_data->m_node);
    if (geometry == nullptr) {
      ReportWarning(WarningCategory::FaceGen, "Failed to load '%s' in QXFaceGenModel::LoadModelMesh.", modelPath);
      return false;
    }
    m_data->m_geometry = geometry;
    geometry->RemoveAllControllers();
    geometry->RemoveAllExtraData();
    if (NiSkinInstance* skin = geometry->GetSkinInstance()) skin->SetRootParent(geometry);
    geometry->SetFlags(geometry->GetFlags() | 2);
    m_data->m_node->Update(0.0f);
  }
  // 3.
  if (triPath != nullptr && triPath[0] != '\0' && m_data->m_geometry != nullptr) {
    QXFaceGenDB::TRI::CArgs args;
    // The TRI is requested for this vertex count so that its morphs fit the mesh. Failing to get
    // one does not fail the load; the model then simply has no morph data.
    args.m_vertexCount = m_data->m_geometry->GetVertexCount();
    args.m_hair = hair ? 1 : 0;
    QXFaceGenDB::TRI::TriData* tri = nullptr;
    if (QXFaceGenDB::TRI::Demand(triPath, tri, args) == 0 && tri != nullptr) {
      m_data->m_tri = tri;  // the demand's reference
    } else if (tri != nullptr) {
      tri->DecRef();
    }
  }
  return true;
}

bool QXFaceGenModel::CopyToNode(NiPointer<NiGeometry>& out) {
  NiGeometry* source = GetGeometry();
  if (source == nullptr || source->GetModelData() == nullptr) return false;
  NiCloningProcess process(NiCloningProcess::CLONE_COPY_EXACT);
  NiPointer<NiGeometry> copy = CloneOf<NiGeometry>(source, process);
  if (copy == nullptr) return false;
  // Its own vertices (morphs write them) and its own skin data.
  NiCloningProcess dataProcess(NiCloningProcess::CLONE_COPY_EXACT);
  NiPointer<NiGeometryData> data = CloneOf<NiGeometryData>(source->GetModelData(), dataProcess);
  if (data == nullptr) return false;
  copy->SetModelData(data);
  if (NiSkinInstance* skin = copy->GetSkinInstance()) {
    if (skin->GetSkinData() != nullptr) {
      NiCloningProcess skinProcess(NiCloningProcess::CLONE_COPY_EXACT);
      NiPointer<NiSkinData> skinData = CloneOf<NiSkinData>(skin->GetSkinData(), skinProcess);
      if (skinData != nullptr) skin->SetSkinData(skinData);
    }
  }
  // Its own shader property and material, so that textures and tints set on one head change no other.
  if (auto* property = NiDynamicCast<QXLightingShaderProperty>(copy->GetShaderProperty())) {
    NiPointer<NiObject> own(property->CloneWithDefaultProcess());
    if (auto* ownProperty = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(own))) {
      copy->AttachProperty(ownProperty);
      if (ownProperty->GetMaterial() != nullptr) ownProperty->MakeMaterialUnique();
    }
  }
  // Drops whatever extra data the clone brought along before the copy gets its own. The base shape
  // is given the copy, so this comes after the copy has its own vertex data.
  copy->RemoveAllExtraData();
  if (GetTriData() != nullptr) copy->AddExtraData(new QXFaceGenBaseMorphExtraData(copy, GetTriData()));
  copy->AddExtraData(new QXFaceGenModelExtraData(this));
  out = copy;
  return true;
}

bool QXFaceGenModel::ApplyMorphByName(const QXFixedString& name, const char* triPath, NiGeometry* geometry,
                                      float weight, bool toBase) {
  if (geometry == nullptr || geometry->GetModelData() == nullptr || triPath == nullptr || triPath[0] == '\0') {
    return false;
  }
  QXFaceGenDB::TRI::TriData* tri = nullptr;
  QXFaceGenDB::TRI::CArgs args;
  args.m_vertexCount = geometry->GetVertexCount();
  if (QXFaceGenDB::TRI::Demand(triPath, tri, args) != 0 || tri == nullptr) {
    if (tri != nullptr) tri->DecRef();
    return false;
  }
  if (m_data == nullptr) Replace(new ModelData);
  if (m_data->m_lastMorphs != nullptr) m_data->m_lastMorphs->DecRef();
  // The entry is kept even when the name is not found in it, until the next named morph or the end
  // of the model data. Releasing the old entry first is fine if it is the same one, as the demand
  // added a reference.
  m_data->m_lastMorphs = tri;  // the demand's reference
  const QXFaceGenMorphData* morphs = tri->GetMorphData();
  if (morphs == nullptr || !morphs->IsHead()) return false;
  NiGeometryData* vertices = geometry->GetModelData();
  if (!vertices->LockData(true)) return false;
  FaceGenMorphTarget target;
  bool applied = false;
  if (DescribeFaceGenTarget(geometry, target)) {
    applied = static_cast<const QXFaceGenMorphDataHead*>(morphs)->ApplyByName(name.c_str(), target, weight, toBase);
  }
  vertices->UnlockData(true);
  return applied;
}

// When only the morph fails, the result is false but out already holds the unmorphed copy. The
// morph goes into the base, so the displayed vertices do not show it until the base is copied to
// them.
bool QXFaceGenModel::CopyToNodeAndApplyMorph(const QXFixedString& name, const char* triPath,
                                             NiPointer<NiGeometry>& out, float weight) {
  if (!CopyToNode(out)) return false;
  if (triPath == nullptr || triPath[0] == '\0') return true;
  return ApplyMorphByName(name, triPath, out, weight, true);
}

// The result is not counted: it stays valid only while the TRI entry is held, so fetch it again
// instead of storing it.
const QXFaceGenMorphData* QXFaceGenModel::GetMorphData() {
  if (!TryTake()) return nullptr;
  const QXFaceGenMorphData* data = m_data != nullptr && m_data->m_tri != nullptr ? m_data->m_tri->GetMorphData() : nullptr;
  Free();
  return data;
}

// Drops only this model's reference; data shared with another model lives on. Heads already built
// keep their cloned geometry, but GetMorphData returns null until a TRI is set again.
void QXFaceGenModel::ReleaseMeshData() {
  if (!TryTake()) return;
  Replace(nullptr);
  Free();
}
