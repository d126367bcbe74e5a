/*
 * Gathers scene objects below an emitter root into an array and starts each particle at a randomly
 * picked entry. SetEmitterRoot and PostLinkObject both go through RebuildObjects, which empties
 * the array and walks the tree again. SetArrayType does not rebuild, so set the type before the
 * root or call RebuildObjects afterwards. The entries are plain pointers into the scene, so the
 * scene must keep those objects alive while they are listed. Cloning takes two steps: CreateClone
 * copies the source's entries and ProcessClone then redirects them.
 */
#include "QXMain/QXPSysArrayEmitter.h"

#include <cmath>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"

const NiRTTI QXPSysArrayEmitter::ms_RTTI("QXPSysArrayEmitter", &NiPSysVolumeEmitter::ms_RTTI);

NiObject* QXPSysArrayEmitter::CreateObject() { return new QXPSysArrayEmitter; }

void QXPSysArrayEmitter::SetEmitterRoot(NiAVObject* root) {
  SetEmitterObj(root);
  RebuildObjects();
}

void QXPSysArrayEmitter::CollectObjects(NiAVObject* object) {
  NiNode* node = object->IsNode();
  // Only nodes have children, so any other object ends this branch of the recursion.
  if (!node) return;
  for (uint32_t i = node->GetArrayCount(); i-- > 0;) {
    NiAVObject* child = node->GetAt(i);
    if (!child) continue;
    bool add = false;
    switch (m_iArrayType) {
      case AT_VERTICES: add = child->IsGeometry() != nullptr; break;
      case AT_SPECIFICOBJS: add = child->FindExtraData(NiFixedString("PAP")) != nullptr; break;
      case AT_NODES: add = child->IsNode() != nullptr; break;
      default: break;
    }
    if (add) m_kObjects.Add(child);
    // The walk goes on below a child whether or not it was added, so a match under a non-matching
    // node is still found.
    CollectObjects(child);
  }
}

void QXPSysArrayEmitter::RebuildObjects() {
  // This also drops entries handed in through AddObject, so they have to be added again after a
  // rebuild.
  m_kObjects.Clear(true);
  NiAVObject* root = m_pkEmitterObj;
  if (!root || !root->IsNode()) return;
  // Emission reads the entries' world transforms, so they are brought up to date below the root.
  root->UpdateDownwardPass(0.0f, false, 0);
  CollectObjects(root);
}

uint32_t QXPSysArrayEmitter::PickIndex(uint32_t size) {
  double r = static_cast<double>(RandomInteger()) / static_cast<double>(GetRandomMax());
  auto index = static_cast<uint32_t>(std::floor(static_cast<double>(size) * r));
  // The draw can equal the maximum, making r exactly 1. For size 4, r = 0.6 gives floor(2.4) = 2,
  // while r = 1 gives 4, which is pulled back to 3. Size 0 gives 0, which is no valid index, so
  // callers check for an empty array first.
  return index >= size && size > 0 ? size - 1 : index;
}

void QXPSysArrayEmitter::ComputeInitialPositionAndVelocity(NiPoint3& position, NiPoint3& velocity) {
  // The velocity must be set before the volume step, which reuses its length or rotates it.
  velocity = ComputeInitialVelocity();
  ComputeVolumeInitialPositionAndVelocity(position, velocity);
}

void QXPSysArrayEmitter::ComputeVolumeInitialPositionAndVelocity(NiPoint3& position, NiPoint3& velocity) {
  position = NiPoint3::ZERO;
  uint32_t size = m_kObjects.GetSize();
  NiAVObject* entry = size ? static_cast<NiAVObject*>(m_kObjects[PickIndex(size)]) : nullptr;
  // With nothing to emit from, the particle starts at zero and keeps the velocity it came with.
  if (!entry) return;
  if (m_iArrayType == AT_VERTICES) {
    NiGeometry* geometry = entry->IsGeometry();
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    if (!data || data->GetVertexCount() == 0 || !data->GetVertices()) return;
    uint32_t vertex = PickIndex(data->GetVertexCount());
    position = data->GetVertices()[vertex] * entry->GetWorldScale();
    if (const NiPoint3* normals = data->GetNormals()) {
      // The normal replaces the direction while the speed is kept: velocity (0,3,0) with an
      // unrotated normal (0,0,1) becomes (0,0,3). Without normals the velocity stays as it was.
      float speed = velocity.Length();
      NiPoint3 direction = entry->GetWorldRotate() * normals[vertex];
      direction.Unitize();
      velocity = direction * speed;
    }
    return;
  }
  NiNode* parent = entry->GetParent();
  if (m_iArrayType == AT_NODES && parent) {
    // Anywhere along the bone from the parent to the entry.
    float r = static_cast<float>(static_cast<double>(RandomInteger()) / static_cast<double>(GetRandomMax()));
    const NiPoint3& start = parent->GetWorldTranslate();
    // r runs from 0 at the parent to 1 at the entry. Between x = 10 and x = 20, r = 0.25 gives
    // 12.5.
    position = start + (entry->GetWorldTranslate() - start) * r;
    NiParticleSystem* system = GetSystemPointer();
    float scale = system ? system->GetWorldScale() : 1.0f;
    // A scale of 0 is skipped to avoid dividing by zero, and 1 would change nothing. At scale 2,
    // 12.5 becomes 6.25.
    if (scale != 0.0f && scale != 1.0f) position = position / scale;
    return;
  }
  // Reached by marked objects and also by a node entry without a parent, which has no bone to
  // spread along and keeps its velocity.
  position = entry->GetWorldTranslate();
  if (m_iArrayType == AT_SPECIFICOBJS) velocity = entry->GetWorldRotate() * velocity;
}

void QXPSysArrayEmitter::PostLinkObject(NiStream& stream) {
  // The base goes first so that the emitter object is linked before its tree is walked.
  NiPSysVolumeEmitter::PostLinkObject(stream);
  RebuildObjects();
}

void QXPSysArrayEmitter::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysVolumeEmitter::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  switch (m_iArrayType) {
    case AT_VERTICES: strings->push_back(NiFormatViewerString("%s = AT_VERTICES", "ArrayType")); break;
    case AT_SPECIFICOBJS: strings->push_back(NiFormatViewerString("%s = AT_SPECIFICOBJS", "ArrayType")); break;
    case AT_NODES: strings->push_back(NiFormatViewerString("%s = AT_NODES", "ArrayType")); break;
    default: strings->push_back(NiFormatViewerString("%s = %d", "ArrayType", m_iArrayType)); break;
  }
  for (uint32_t i = m_kObjects.GetSize(); i-- > 0;) {
    NiAVObject* object = m_kObjects[i];
    if (object && object->GetName().Exists()) {
      strings->push_back(NiFormatViewerString("%s = %s", "E", object->GetName().c_str()));
    } else {
      strings->push_back(NiFormatViewerString("%s = NULL", "E"));
    }
  }
}

NiObject* QXPSysArrayEmitter::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXPSysArrayEmitter;
  CopyMembers(clone, process);
  // The clone emits the way the source does.
  clone->m_iArrayType = m_iArrayType;
  // These still point at the source's objects until ProcessClone runs.
  for (uint32_t i = 0; i < m_kObjects.GetSize(); ++i) clone->m_kObjects.Add(m_kObjects[i]);
  return clone;
}

void QXPSysArrayEmitter::ProcessClone(NiCloningProcess& process) {
  NiPSysVolumeEmitter::ProcessClone(process);
  auto* clone = static_cast<QXPSysArrayEmitter*>(process.FindClone(this));
  if (!clone) return;
  // Running downwards keeps the indexes still to be visited valid after an erase. In A, B, C with
  // no clone for B, C is replaced, B is erased and C moves to index 1, then A at index 0 follows.
  for (uint32_t i = clone->m_kObjects.GetSize(); i-- > 0;) {
    auto* objectClone = static_cast<NiAVObject*>(process.FindClone(clone->m_kObjects[i]));
    if (objectClone) {
      clone->m_kObjects[i] = objectClone;
    } else {
      clone->m_kObjects.EraseInOrder(clone->m_kObjects.GetData() + i);
    }
  }
}
