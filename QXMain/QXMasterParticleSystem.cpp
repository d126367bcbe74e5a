/*
 * Lets a few particle systems emit from many scene objects. Objects enter a counted list through
 * AddEmitterObject; UpdateDownwardPass first purges that list, then updates the subtree if
 * something is active or still alive. UpdateEmitters works on the same list, sorts it by distance
 * to a camera position shared by all masters when it exceeds the limit, and moves a borrowed
 * emitter from object to object. Loading takes two steps: LoadBinary reads the link ids and keeps
 * their count, LinkObject turns them into child systems.
 */
#include "QXMain/QXMasterParticleSystem.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiPSysVolumeEmitter.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXPSysMultiTargetEmitterCtlr.h"

const NiRTTI QXMasterParticleSystem::ms_RTTI("QXMasterParticleSystem", &NiNode::ms_RTTI);

namespace {
constexpr int kMemoryContextParticles = 63;
constexpr float kEqualDistance = 0.001f;
NiPoint3 g_cameraPosition;
}  // namespace

NiObject* QXMasterParticleSystem::CreateObject() { return new QXMasterParticleSystem; }

QXMasterParticleSystem::~QXMasterParticleSystem() { ClearEmitterObjects(); }

void QXMasterParticleSystem::SetCameraPosition(const NiPoint3& position) { g_cameraPosition = position; }
const NiPoint3& QXMasterParticleSystem::GetCameraPosition() { return g_cameraPosition; }

// A linear search keeps the list free of duplicates, which would emit twice per update: adding A,
// B, A returns 0, 1, 0. The active count does not change here; the next purge takes the new object
// in.
uint32_t QXMasterParticleSystem::AddEmitterObject(NiAVObject* object) {
  if (!object) return QXTArrayBase::kInvalidIndex;
  for (uint32_t i = 0; i < m_kEmitterObjects.GetSize(); ++i) {
    if (m_kEmitterObjects[i] == object) return i;
  }
  return m_kEmitterObjects.Add(NiAVObjectPtr(object));
}

void QXMasterParticleSystem::ClearEmitterObjects() {
  m_usActiveEmitterCount = 0;
  m_kEmitterObjects.Clear(true);
}

uint16_t QXMasterParticleSystem::PurgeEmitterObjects() {
  // Walks down from the last index, so a removal at i leaves the indices still to be visited
  // untouched. A reference count of 1 is this list's own pointer.
  for (uint32_t i = m_kEmitterObjects.GetSize(); i-- > 0;) {
    NiAVObject* object = m_kEmitterObjects[i];
    if (!object || object->GetRefCount() == 1 || object->GetAppCulled()) m_kEmitterObjects.RemoveFast(i, 1);
  }
  uint32_t remaining = m_kEmitterObjects.GetSize();
  // With 25 objects left and a maximum of 20 the active count is 20, but all 25 stay listed.
  // Taking the smaller value also keeps the cast within 16 bits.
  m_usActiveEmitterCount = static_cast<uint16_t>(remaining < m_usMaxEmitterObjects ? remaining : m_usMaxEmitterObjects);
  return m_usActiveEmitterCount;
}

// Quicksort by squared distance from the camera, the first element of each
// range as pivot; distances within 0.001 count as equal, null entries go last.
void QXMasterParticleSystem::SortEmitterObjects(int32_t first, int32_t last, const NiPoint3& camera) {
  // Ends the recursion for ranges of one element and for empty ones, such as (0, -1) when the
  // pivot stayed in front.
  if (first >= last) return;
  auto key = [&](int32_t index, float& distance) {
    NiAVObject* object = m_kEmitterObjects[static_cast<uint32_t>(index)];
    if (!object) return false;
    distance = (object->GetWorldTranslate() - camera).SqrLength();
    return true;
  };
  // a before b: a is non-null and nearer by more than the tolerance (or b is null).
  auto before = [&](int32_t a, int32_t b) {
    float da = 0.0f;
    float db = 0.0f;
    bool hasA = key(a, da);
    bool hasB = key(b, db);
    if (!hasA) return false;
    if (!hasB) return true;
    // The tolerance applies to squared distances: 4.0 and 4.0005 count as equal, and neither goes
    // before the other.
    return db - da > kEqualDistance;
  };
  // Entries up to store are nearer than the pivot, which waits at first until the loop ends.
  // Squared distances 9, 4, 16, 1 become 9, 4, 1, 16 with store at 2; the last swap gives 1, 4, 9,
  // 16, and only the ranges on both sides of the 9 remain to be sorted.
  int32_t store = first;
  for (int32_t i = first + 1; i <= last; ++i) {
    if (before(i, first)) {
      ++store;
      std::swap(m_kEmitterObjects[static_cast<uint32_t>(store)], m_kEmitterObjects[static_cast<uint32_t>(i)]);
    }
  }
  std::swap(m_kEmitterObjects[static_cast<uint32_t>(first)], m_kEmitterObjects[static_cast<uint32_t>(store)]);
  SortEmitterObjects(first, store - 1, camera);
  SortEmitterObjects(store + 1, last, camera);
}

void QXMasterParticleSystem::UpdateEmitters(NiPSysEmitter* emitter, float time, uint16_t count, const float* ages,
                                            uint16_t limit) {
  if (!emitter) return;
  uint32_t total = m_kEmitterObjects.GetSize();
  uint32_t processed = total;
  // Only the nearest objects emit when there are more than the limit.
  if (limit < total) {
    // The whole list is sorted, then cut: with 25 objects and a limit of 20, indices 0 to 19 emit.
    // Below the limit the order does not matter, so the sort is saved.
    SortEmitterObjects(0, static_cast<int32_t>(total) - 1, g_cameraPosition);
    processed = limit;
  }
  // Each object lends the emitter its place and scale in turn.
  auto* volume = NiDynamicCast<NiPSysVolumeEmitter>(emitter);
  NiAVObject* ownObject = volume ? volume->GetEmitterObj() : nullptr;
  float ownScale = volume ? volume->GetEmitterScale() : 1.0f;
  for (uint32_t i = 0; i < processed; ++i) {
    NiAVObject* object = m_kEmitterObjects[i];
    // A skipped object still uses up its place within the limit; no farther object moves up for
    // it.
    if (!object || object->GetAppCulled()) continue;
    // An emitter that is not a volume emitter has no object to set, so it emits unchanged once per
    // listed object.
    if (volume) {
      volume->SetEmitterObj(object);
      volume->SetEmitterScale(object->GetScale());
    }
    emitter->EmitParticles(time, count, ages);
  }
  // Without this the emitter would stay tied to the last object visited.
  if (volume) {
    volume->SetEmitterObj(ownObject);
    volume->SetEmitterScale(ownScale);
  }
}

bool QXMasterParticleSystem::HasLiveParticles() const {
  for (uint32_t i = 0; i < m_kChildSystems.GetSize(); ++i) {
    NiParticleSystem* system = m_kChildSystems[i];
    NiParticlesData* data = system ? system->GetParticleData() : nullptr;
    if (data && data->GetNumParticles() != 0) return true;
  }
  return false;
}

uint32_t QXMasterParticleSystem::CountLiveParticles() const {
  uint32_t total = 0;
  for (uint32_t i = 0; i < m_kChildSystems.GetSize(); ++i) {
    NiParticleSystem* system = m_kChildSystems[i];
    NiParticlesData* data = system ? system->GetParticleData() : nullptr;
    if (data) total += data->GetNumParticles();
  }
  return total;
}

// Every particle system under object must be exactly an NiParticleSystem,
// simulate in world space and carry a multi-target emitter controller (that
// points at expected when one is given); then the answer is whether that
// controller's emitter is a volume emitter. Other nodes are valid when all
// their children are.
bool QXMasterParticleSystem::Validate(NiAVObject* object, QXMasterParticleSystem* expected) {
  if (!object) return true;
  if (NiIsKindOf(&NiParticleSystem::ms_RTTI, object)) {
    const char* name = object->GetName().Exists() ? object->GetName().c_str() : "";
    QXPSysMultiTargetEmitterCtlr* controller = nullptr;
    // A class derived from NiParticleSystem gets into this branch but fails the exact check, so it
    // finds no controller and ends in the first warning.
    if (NiIsExactKindOf(&NiParticleSystem::ms_RTTI, object)) {
      for (NiTimeController* item = object->GetControllers(); item && !controller; item = item->GetNext()) {
        controller = NiDynamicCast<QXPSysMultiTargetEmitterCtlr>(item);
      }
    }
    if (!controller) {
      ReportWarning(WarningCategory::Default, "\"%s\" is a Master Particle System without a multi-target emitter.",
                    name);
      return false;
    }
    if (!static_cast<NiParticleSystem*>(object)->GetWorldSpace()) {
      ReportWarning(WarningCategory::Default, "\"%s\" is a Master Particle System not emitting in world space.", name);
      return false;
    }
    if (expected && controller->GetMaster() != expected) {
      ReportWarning(WarningCategory::Default, "\"%s\" is a Master Particle System not pointing to the proper root.",
                    name);
      return false;
    }
    // This is the one failure that gives no warning.
    return NiIsKindOf(&NiPSysVolumeEmitter::ms_RTTI, controller->GetEmitter());
  }
  NiNode* node = object->IsNode();
  if (!node) return true;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    if (!Validate(node->GetAt(i), expected)) return false;
  }
  return true;
}

// The master itself is a plain node to Validate, so the check goes straight on to its children,
// whose controllers must point back to this master.
bool QXMasterParticleSystem::ValidateMaster(NiAVObject* object) {
  if (!NiIsExactKindOf(&ms_RTTI, object)) return false;
  return Validate(object, static_cast<QXMasterParticleSystem*>(object));
}

void QXMasterParticleSystem::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
  // Forget emitters that went away.
  PurgeEmitterObjects();
  // The subtree runs on the master's own clock, only while something emits or lives.
  if (m_usActiveEmitterCount == 0 && !HasLiveParticles()) return;
  // The clock stands still while the master is idle: two updates of 0.5 bring it to 1.0, and after
  // any number of idle updates the subtree resumes from 1.0.
  m_fAccumulatedTime += time;
  NiNode::UpdateDownwardPass(m_fAccumulatedTime, updateControllers, flags);
}

void QXMasterParticleSystem::LoadBinary(NiStream& stream) {
  NiNode::LoadBinary(stream);
  stream.Read(m_usMaxEmitterObjects);
  uint32_t count = 0;
  stream.Read(count);
  // Each link id takes 4 bytes, so 40 remaining bytes allow at most 10 ids. A larger count marks
  // the read as failed and is dropped, which keeps a damaged file from driving the loop below.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    count = 0;
  }
  m_uiLoadedChildSystemCount = count;
  for (uint32_t i = 0; i < count; ++i) stream.ReadWeakLinkID();
}

void QXMasterParticleSystem::LinkObject(NiStream& stream) {
  NiNode::LinkObject(stream);
  m_kChildSystems.Clear(true);
  // One link must be taken for each id LoadBinary read, even if it gives no particle system, or
  // later links would be matched to the wrong ids.
  for (uint32_t i = 0; i < m_uiLoadedChildSystemCount; ++i) {
    NiParticleSystem* system = stream.GetObjectFromLinkIDAs<NiParticleSystem>();
    if (system) m_kChildSystems.Add(NiParticleSystemPtr(system));
  }
  m_uiLoadedChildSystemCount = 0;
}

bool QXMasterParticleSystem::RegisterStreamables(NiStream& stream) {
  if (!NiNode::RegisterStreamables(stream)) return false;
  for (uint32_t i = 0; i < m_kChildSystems.GetSize(); ++i) {
    // Child systems are registered one by one because they need not hang below this node, and
    // SaveBinary writes links to them.
    if (m_kChildSystems[i]) m_kChildSystems[i]->RegisterStreamables(stream);
  }
  return true;
}

void QXMasterParticleSystem::SaveBinary(NiStream& stream) {
  NiNode::SaveBinary(stream);
  stream.Write(m_usMaxEmitterObjects);
  // The order must match LoadBinary: maximum, count, then one id per entry.
  stream.Write(static_cast<uint32_t>(m_kChildSystems.GetSize()));
  for (uint32_t i = 0; i < m_kChildSystems.GetSize(); ++i) stream.SaveLinkID(m_kChildSystems[i]);
}

bool QXMasterParticleSystem::IsEqual(NiObject*) { return false; }

void QXMasterParticleSystem::GetViewerStrings(NiViewerStringsArray* strings) {
  NiNode::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("Index", static_cast<unsigned int>(m_iIndex)));
  strings->push_back(NiFormatViewerString("%s = %hu", "Max Emitter Objs", m_usMaxEmitterObjects));
  strings->push_back(NiFormatViewerString("--- %s ---", "Emitter Objs"));
  for (uint32_t i = 0; i < m_kEmitterObjects.GetSize(); ++i) {
    NiAVObject* object = m_kEmitterObjects[i];
    const char* name = object && object->GetName().Exists() ? object->GetName().c_str() : "No Name";
    strings->push_back(NiFormatViewerString("%s = %p", name, static_cast<void*>(object)));
  }
}

// The clone keeps the default index of -1 and starts its clock at 0.
NiObject* QXMasterParticleSystem::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXMasterParticleSystem;
  CopyMembers(clone, process);
  clone->m_usMaxEmitterObjects = m_usMaxEmitterObjects;
  return clone;
}

// The root itself counts, as does a class derived from the master; the search stops at the first
// match.
bool HasMasterParticleSystemNode(NiAVObject* root) {
  if (root == nullptr) return false;
  if (dynamic_cast<QXMasterParticleSystem*>(root) != nullptr) return true;
  if (NiNode* node = root->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (HasMasterParticleSystemNode(node->GetAt(i))) return true;
    }
  }
  return false;
}
