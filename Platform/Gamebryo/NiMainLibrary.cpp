/*
 * Keeps the ordered list of block types that streams can create, registers it with NiStream at
 * start-up and removes it at shutdown. Types can be inserted before or after start-up, and
 * shutdown functions can be added at any time. A separate queue holds references to objects so
 * that their destruction can be put off until a flush. The list and the queue each have their own
 * mutex, and both outlive static destruction.
 */
#include "Platform/Gamebryo/NiMainLibrary.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiAmbientLight.h"
#include "Platform/Gamebryo/NiBillboardNode.h"
#include "Platform/Gamebryo/NiBinaryExtraData.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiFogProperty.h"
#include "Platform/Gamebryo/NiIntegerExtraData.h"
#include "Platform/Gamebryo/NiIntegersExtraData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPSysAgeDeathModifier.h"
#include "Platform/Gamebryo/NiPSysBombModifier.h"
#include "Platform/Gamebryo/NiMeshPSysData.h"
#include "Platform/Gamebryo/NiPSysColliderManager.h"
#include "Platform/Gamebryo/NiPSysMeshEmitter.h"
#include "Platform/Gamebryo/NiPSysMeshUpdateModifier.h"
#include "Platform/Gamebryo/NiPSysEmitterCtlr.h"
#include "Platform/Gamebryo/NiPSysGravityModifier.h"
#include "Platform/Gamebryo/NiPSysPlanarCollider.h"
#include "Platform/Gamebryo/NiPSysSphericalCollider.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiSpotLight.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "Platform/Gamebryo/NiVertWeightsExtraData.h"

namespace {

using BlockType = NiMainLibrary::BlockType;

// Startup registers in this order. Keep NiAlphaProperty last: inserted tables go directly behind
// it, so they would land ahead of any entry added after it.
const BlockType kBlockTypes[] = {
    {"NiNode", &NiNode::CreateObject},
    {"NiSwitchNode", &NiSwitchNode::CreateObject},
    {"NiBillboardNode", &NiBillboardNode::CreateObject},
    {"NiTriShape", &NiTriShape::CreateObject},
    {"NiTriShapeData", &NiTriShapeData::CreateObject},
    {"NiTriStrips", &NiTriStrips::CreateObject},
    {"NiTriStripsData", &NiTriStripsData::CreateObject},
    {"NiSkinInstance", &NiSkinInstance::CreateObject},
    {"NiSkinData", &NiSkinData::CreateObject},
    {"NiSkinPartition", &NiSkinPartition::CreateObject},
    {"NiAdditionalGeometryData", &NiAdditionalGeometryData::CreateObject},
    {"NiExtraData", &NiExtraData::CreateObject},
    {"NiStringExtraData", &NiStringExtraData::CreateObject},
    {"NiIntegerExtraData", &NiIntegerExtraData::CreateObject},
    {"NiIntegersExtraData", &NiIntegersExtraData::CreateObject},
    {"NiBinaryExtraData", &NiBinaryExtraData::CreateObject},
    {"NiVertWeightsExtraData", &NiVertWeightsExtraData::CreateObject},
    {"NiCamera", &NiCamera::CreateObject},
    {"NiParticleSystem", &NiParticleSystem::CreateObject},
    {"NiParticlesData", &NiParticlesData::CreateObject},
    {"NiPSysAgeDeathModifier", &NiPSysAgeDeathModifier::CreateObject},
    {"NiPSysEmitterCtlr", &NiPSysEmitterCtlr::CreateObject},
    {"NiPSysGravityModifier", &NiPSysGravityModifier::CreateObject},
    {"NiPSysBombModifier", &NiPSysBombModifier::CreateObject},
    {"NiPSysColliderManager", &NiPSysColliderManager::CreateObject},
    {"NiPSysPlanarCollider", &NiPSysPlanarCollider::CreateObject},
    {"NiPSysSphericalCollider", &NiPSysSphericalCollider::CreateObject},
    {"NiMeshPSysData", &NiMeshPSysData::CreateObject},
    {"NiPSysMeshUpdateModifier", &NiPSysMeshUpdateModifier::CreateObject},
    {"NiPSysMeshEmitter", &NiPSysMeshEmitter::CreateObject},
    {"NiAmbientLight", &NiAmbientLight::CreateObject},
    {"NiDirectionalLight", &NiDirectionalLight::CreateObject},
    {"NiPointLight", &NiPointLight::CreateObject},
    {"NiSpotLight", &NiSpotLight::CreateObject},
    {"NiFogProperty", &NiFogProperty::CreateObject},
    // The kit's last own name: InsertBlockTypesAfterKitNames places tables after it.
    {"NiAlphaProperty", &NiAlphaProperty::CreateObject},
};

// Names the kit's shutdown removes although its start-up never registers them.
const char* const kExtraShutdownNames[] = {"NiScreenGeometry", "NiScreenGeometryData", "NiScreenPolygon",
                                           "NiScreenSpaceCamera"};

// The library's list (the kit's names plus inserted ones) and shutdown
// functions, made on first use.
struct Registry {
  std::mutex m_mutex;
  // A copy of the table, so insertions leave the constant one as it is. They also survive a
  // shutdown and are registered again by the next Startup.
  std::vector<BlockType> m_types{std::begin(kBlockTypes), std::end(kBlockTypes)};
  std::vector<void (*)()> m_shutdownFunctions;
  // Tells InsertBlockType whether to register a type at once or leave it to Startup.
  bool m_started = false;
};

// Storage kept for the release queue after a flush.
constexpr size_t kReleaseQueueReserve = 100;

struct ReleaseQueue {
  // Recursive because a flush destroys objects while holding it, and their destructors may call
  // back into the queue on the same thread.
  std::recursive_mutex m_mutex;
  std::vector<NiPointer<NiRefObject>> m_objects;
  // Set and cleared under the mutex, so just the flushing thread can ever see it true.
  bool m_flushing = false;
};

// Allocated once and never deleted, so code that runs during static destruction can still use the
// queue.
ReleaseQueue& GetReleaseQueue() {
  static ReleaseQueue* queue = new ReleaseQueue;  // lives to the end
  return *queue;
}

Registry& GetRegistry() {
  static Registry* registry = new Registry;  // lives to the end
  return *registry;
}

}  // namespace

// A repeated call does nothing until Shutdown has run. The lock is not recursive, so
// RegisterLoader must not call back into the registry.
void NiMainLibrary::Startup() {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.m_mutex);
  if (registry.m_started) return;
  registry.m_started = true;
  for (const BlockType& type : registry.m_types) NiStream::RegisterLoader(type.m_name, type.m_create);
}

// Does nothing unless the library is started, so the functions run once for each start.
void NiMainLibrary::Shutdown() {
  Registry& registry = GetRegistry();
  std::vector<void (*)()> functions;
  {
    std::lock_guard<std::mutex> lock(registry.m_mutex);
    if (!registry.m_started) return;
    registry.m_started = false;
    for (const BlockType& type : registry.m_types) NiStream::UnregisterLoader(type.m_name);
    for (const char* name : kExtraShutdownNames) NiStream::UnregisterLoader(name);
    // Copied rather than moved, so the functions run again at the shutdown after a later Startup.
    functions = registry.m_shutdownFunctions;
  }
  // Run in the order they were added and outside the lock, so a function may call the library
  // without blocking on its own thread's mutex.
  for (auto function : functions) function();
}

bool NiMainLibrary::IsStarted() {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.m_mutex);
  return registry.m_started;
}

bool NiMainLibrary::InsertBlockTypesAfterKitNames(const BlockType* types, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Each entry goes directly behind NiAlphaProperty and pushes earlier ones back: a table of A,
    // B gives NiAlphaProperty, B, A.
    InsertBlockType(types[i].m_name, types[i].m_create, Place::AFTER, "NiAlphaProperty");
  }
  return true;
}

// Ignores a null name or function. The name is kept as a pointer, so its text must live as long as
// the registry.
void NiMainLibrary::InsertBlockType(const char* blockType, NiStream::CreateFunction function, Place place,
                                    const char* after) {
  if (!blockType || !function) return;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.m_mutex);
  std::vector<BlockType>& types = registry.m_types;
  // The end is the fallback: it serves any other place, a null after, and a name that is not in
  // the list.
  auto position = types.end();
  if (place == Place::FIRST) {
    position = types.begin();
  } else if (place == Place::AFTER && after) {
    for (auto it = types.begin(); it != types.end(); ++it) {
      if (std::strcmp(it->m_name, after) == 0) {
        position = it + 1;
        break;
      }
    }
  }
  types.insert(position, BlockType{blockType, function});
  // Startup has already gone through the list, so a late type must be registered here.
  if (registry.m_started) NiStream::RegisterLoader(blockType, function);
}

void NiMainLibrary::AddShutdownFunction(void (*function)()) {
  if (!function) return;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.m_mutex);
  registry.m_shutdownFunctions.push_back(function);
}

// Replaces the contents of names with the list in its current order; the pointers are the
// registry's own, not copies of the text.
void NiMainLibrary::GetBlockTypeNames(std::vector<const char*>& names) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.m_mutex);
  names.clear();
  for (const BlockType& type : registry.m_types) names.push_back(type.m_name);
}

// Keeps an object alive past its owner's release, so that its destructor runs in a later flush
// instead of at that point.
void NiMainLibrary::QueueObjectRelease(NiPointer<NiRefObject> object) {
  if (!object) return;
  ReleaseQueue& queue = GetReleaseQueue();
  std::lock_guard<std::recursive_mutex> lock(queue.m_mutex);
  // The parameter holds one reference and the caller's pointer usually another, which makes 2. A
  // count of 3 or more means someone else still holds the object, so the caller's release would
  // not destroy it and queueing is pointless. During a flush nothing is queued, and the object
  // goes when its last holder lets go.
  if (queue.m_flushing || object->GetRefCount() > 2) return;
  queue.m_objects.push_back(object);
}

void NiMainLibrary::FlushQueuedReleases(bool tryOnly) {
  ReleaseQueue& queue = GetReleaseQueue();
  std::unique_lock<std::recursive_mutex> lock(queue.m_mutex, std::defer_lock);
  if (tryOnly) {
    // Another thread is using the queue, so this call leaves the objects for a later flush.
    if (!lock.try_lock()) return;
  } else {
    lock.lock();
  }
  if (queue.m_flushing) return;  // a destructor of the running flush: that flush empties the queue
  queue.m_flushing = true;
  // Moved out first, so destructors that look at the queue see it empty.
  std::vector<NiPointer<NiRefObject>> objects;
  objects.swap(queue.m_objects);
  // Destroys the objects here, while the flag is still set; left to the end of the function, their
  // destructors would run after it is cleared and could queue again.
  objects.clear();
  // The swap gave the old storage away, so room is set aside again for the next objects.
  queue.m_objects.reserve(kReleaseQueueReserve);
  queue.m_flushing = false;
}

// Waits for a flush on another thread to finish; a destructor inside a flush gets 0.
size_t NiMainLibrary::GetQueuedReleaseCount() {
  ReleaseQueue& queue = GetReleaseQueue();
  std::lock_guard<std::recursive_mutex> lock(queue.m_mutex);
  return queue.m_objects.size();
}
