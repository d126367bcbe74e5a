/*
 * Indexes the non-geometry objects of a scene tree by name, so a bone is found without walking the
 * tree. UpdateBoneMap is the way in: it refills the map already on a root or attaches a new one.
 * The map does not follow later changes, so call it again after objects are added, removed or
 * renamed. Entries are not streamed, and a loaded map needs the same call.
 */
#include "QXMain/QXBoneMap.h"

#include <cinttypes>
#include <cstdio>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

namespace {

const char* const kBoneMapName = "BOM";

void WarnNotSerialized() {
  ReportWarning(WarningCategory::Default, "Serialization is not currently supported for QXBoneMap.  Instance will be empty.");
}

}  // namespace

const NiRTTI QXBoneMap::ms_RTTI("QXBoneMap", &NiExtraData::ms_RTTI);

const NiFixedString& QXBoneMap::GetDefaultName() {
  static const NiFixedString name(kBoneMapName);
  return name;
}

NiObject* QXBoneMap::CreateObject() { return new QXBoneMap; }

QXBoneMap::QXBoneMap() : NiExtraData(GetDefaultName()) {}

QXBoneMap::QXBoneMap(NiAVObject* root) : QXBoneMap() { AddSubtree(root); }

QXBoneMap::~QXBoneMap() { m_kMap.Clear(); }

// Depth first, each object before its children. The null test also covers empty slots in a node's
// child array.
void QXBoneMap::AddSubtree(NiAVObject* object) {
  if (!object) return;
  if (!object->IsGeometry()) m_kMap.Insert(object->GetName(), object);
  NiNode* node = object->IsNode();
  if (!node) return;
  const uint16_t count = static_cast<uint16_t>(node->GetArrayCount());
  for (uint16_t i = 0; i < count; ++i) AddSubtree(node->GetAt(i));
}

// The old entries go first, so a bone that has left the tree is no longer found. EraseAt returns
// the next position, so the loop must not advance the iterator itself.
void QXBoneMap::Rebuild(NiAVObject* root) {
  // Empties the map but keeps its entry array for the new entries.
  auto it = m_kMap.Begin();
  while (!it.IsEnd()) it = m_kMap.EraseAt(it);
  AddSubtree(root);
}

// Writes object only on success, so a caller's preset value survives a miss.
bool QXBoneMap::FindBone(const NiFixedString& name, NiAVObject*& object) const {
  NiAVObject* found = nullptr;
  if (!m_kMap.Find(name, found)) return false;
  object = found;
  return true;
}

void QXBoneMap::UpdateBoneMap(NiAVObject* root) {
  if (!root) return;
  // The cast also gives null when the item under this name is of another class; that case goes on
  // to add a map as well.
  auto* existing = NiDynamicCast<QXBoneMap>(root->FindExtraData(GetDefaultName()));
  if (existing) {
    existing->Rebuild(root);
    return;
  }
  root->AddExtraData(new QXBoneMap(root));
}

// The base data is still read, so the item keeps its name and UpdateBoneMap can find and refill
// it.
void QXBoneMap::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  WarnNotSerialized();
}

void QXBoneMap::LinkObject(NiStream& stream) {
  NiExtraData::LinkObject(stream);
  WarnNotSerialized();
}

bool QXBoneMap::RegisterStreamables(NiStream& stream) {
  WarnNotSerialized();
  return NiExtraData::RegisterStreamables(stream);
}

void QXBoneMap::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  WarnNotSerialized();
}

bool QXBoneMap::IsEqual(NiObject* other) {
  if (!NiExtraData::IsEqual(other)) return false;
  // The cast relies on the base comparison having refused an object of another type.
  const auto* typed = static_cast<QXBoneMap*>(other);
  bool equal = false;
  for (auto it = m_kMap.Begin(); !it.IsEnd(); it.Next()) {
    NiAVObject* theirs = nullptr;
    // Objects are compared by address, so maps over a tree and over its copy differ even where the
    // names agree.
    equal = typed->m_kMap.Find(*it.GetKey(), theirs) && theirs == *it.GetValue();
    if (!equal) break;
  }
  return equal;
}

void QXBoneMap::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  for (auto it = m_kMap.Begin(); !it.IsEnd(); it.Next()) {
    // snprintf cuts the line to 149 characters, so a very long name may push the address out.
    char line[150];
    const char* name = it.GetKey()->c_str();
    std::snprintf(line, sizeof(line), "%s : %" PRIxPTR, name ? name : "(null)",
                  reinterpret_cast<uintptr_t>(*it.GetValue()));
    strings->push_back(line);
  }
}

// Copies no entries itself, as they would point into the source tree; UpdateBoneMap on the cloned
// root fills the map.
NiObject* QXBoneMap::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXBoneMap;
  CopyMembers(clone, process);
  return clone;
}
