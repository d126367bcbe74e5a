/*
 * Maps names to scene objects, filled by walking a scene, by single calls or from a stream.
 * Loading takes two passes: LoadBinary reads the names and queues link IDs, and LinkObject later
 * turns those IDs into objects. Cloning also takes two: CreateClone copies the table as it is, and
 * ProcessClone then points it at the cloned objects.
 */
#include "Platform/Gamebryo/NiDefaultAVObjectPalette.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiDefaultAVObjectPalette::ms_RTTI("NiDefaultAVObjectPalette", &NiObject::ms_RTTI);

NiObject* NiDefaultAVObjectPalette::CreateObject() { return new NiDefaultAVObjectPalette; }

NiDefaultAVObjectPalette::NiDefaultAVObjectPalette() { m_kHash.reserve(kInitialSize); }

NiDefaultAVObjectPalette::NiDefaultAVObjectPalette(NiAVObject* scene) : NiDefaultAVObjectPalette() {
  m_pkScene = scene;
  Fill();
}

NiAVObject* NiDefaultAVObjectPalette::GetAVObject(const NiFixedString& name) const {
  if (!name.Exists()) return nullptr;
  auto found = m_kHash.find(name.c_str());
  return found == m_kHash.end() ? nullptr : found->second.second;
}

// Replaces an existing entry, unlike Fill, and a null object removes the name.
void NiDefaultAVObjectPalette::SetAVObject(const NiFixedString& name, NiAVObject* object) {
  if (!name.Exists()) return;
  if (!object) {
    m_kHash.erase(name.c_str());
    return;
  }
  m_kHash[name.c_str()] = {name, object};
}

void NiDefaultAVObjectPalette::Fill() {
  if (m_pkScene) AddSubtree(m_pkScene);
}

void NiDefaultAVObjectPalette::AddSubtree(NiAVObject* object) {
  const NiFixedString& name = object->GetName();
  // The first object met keeps a name. Parents come before children and lower child indices first,
  // so of two children with one name the lower index wins.
  if (name.Exists() && m_kHash.find(name.c_str()) == m_kHash.end()) m_kHash[name.c_str()] = {name, object};
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (NiAVObject* child = node->GetAt(i)) AddSubtree(child);
    }
  }
}

void NiDefaultAVObjectPalette::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.ReadWeakLinkID();  // scene
  uint32_t count = 0;
  stream.Read(count);
  // Each entry is reckoned at 8 bytes or more, so 80 remaining bytes allow at most 10 entries.
  // Checking before the assign keeps a corrupt count from causing a huge allocation.
  if (count > stream.GetRemainingBlockBytes() / 8) {
    stream.MarkReadFailed();
    return;
  }
  m_kLoadNames.assign(count, NiFixedString());
  for (NiFixedString& name : m_kLoadNames) {
    stream.LoadFixedString(name);
    stream.ReadWeakLinkID();
  }
}

void NiDefaultAVObjectPalette::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  m_pkScene = stream.GetObjectFromLinkIDAs<NiAVObject>();
  // Links come back in the order LoadBinary queued them, scene first. One is taken for each name,
  // even an empty one that SetAVObject ignores, or later names would get the wrong objects.
  for (const NiFixedString& name : m_kLoadNames) SetAVObject(name, stream.GetObjectFromLinkIDAs<NiAVObject>());
  m_kLoadNames.clear();
}

bool NiDefaultAVObjectPalette::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  for (const auto& entry : m_kHash) stream.RegisterFixedString(entry.second.first);
  return true;
}

void NiDefaultAVObjectPalette::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_pkScene);
  // Only objects the file holds; the others would load as null links anyway.
  uint32_t count = 0;
  for (const auto& entry : m_kHash) count += stream.GetLinkIDFromObject(entry.second.second) >= 0 ? 1 : 0;
  stream.Write(count);
  for (const auto& entry : m_kHash) {
    // Must be the same test as in the counting loop, or the written count would not match the
    // entries that follow.
    if (stream.GetLinkIDFromObject(entry.second.second) < 0) continue;
    stream.SaveFixedString(entry.second.first);
    stream.SaveLinkID(entry.second.second);
  }
}

bool NiDefaultAVObjectPalette::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* palette = static_cast<NiDefaultAVObjectPalette*>(other);
  if (m_kHash.size() != palette->m_kHash.size()) return false;
  for (const auto& entry : m_kHash) {
    // Compares names only: two palettes with the same names are equal even if they refer to
    // different objects.
    if (!palette->GetAVObject(entry.second.first)) return false;
  }
  return true;
}

NiObject* NiDefaultAVObjectPalette::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiDefaultAVObjectPalette;
  CopyMembers(clone, process);
  clone->m_pkScene = m_pkScene;
  // The entries still refer to the original objects until ProcessClone runs.
  clone->m_kHash = m_kHash;
  return clone;
}

void NiDefaultAVObjectPalette::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  auto* clone = static_cast<NiDefaultAVObjectPalette*>(process.FindClone(this));
  if (!clone || clone == this) return;
  auto cloneOf = [&process](NiAVObject* object) -> NiAVObject* {
    NiObject* found = object ? process.FindClone(object) : nullptr;
    NiAVObject* cloned = found ? found->IsAVObject() : nullptr;
    // An object that was not cloned stays shared with the original palette.
    return cloned ? cloned : object;
  };
  clone->m_pkScene = cloneOf(m_pkScene);
  for (auto& entry : clone->m_kHash) entry.second.second = cloneOf(entry.second.second);
}
