/*
 * Keeps the animation block loaders registered with NiStream between start-up and shutdown. All
 * state sits in one LibraryState behind a mutex, and the started flag makes repeated start-up or
 * shutdown calls return without effect. Start-up registers the fixed table, the program's extra
 * list and then "NiVisData"; replacing the extra list while running repeats the last two steps.
 * The text-key names are filled in by the first getter call after a start-up and cleared by
 * shutdown.
 */
#include "Platform/Gamebryo/NiAnimationLibrary.h"

#include <mutex>

#include "Platform/Gamebryo/NiBlendBoolInterpolator.h"
#include "Platform/Gamebryo/NiBlendFloatInterpolator.h"
#include "Platform/Gamebryo/NiBlendTransformInterpolator.h"
#include "Platform/Gamebryo/NiBoolData.h"
#include "Platform/Gamebryo/NiBoolInterpolator.h"
#include "Platform/Gamebryo/NiBoolTimelineInterpolator.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiDefaultAVObjectPalette.h"
#include "Platform/Gamebryo/NiFloatData.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "Platform/Gamebryo/NiMultiTargetTransformController.h"
#include "Platform/Gamebryo/NiPoint3Interpolator.h"
#include "Platform/Gamebryo/NiTransformData.h"
#include "Platform/Gamebryo/NiTransformInterpolator.h"

namespace {

// Start-up and shutdown both walk this table, so an entry added here is registered and removed
// without further changes.
const NiAnimationLibrary::BlockType kBlockTypes[] = {
    {"NiFloatInterpolator", &NiFloatInterpolator::CreateObject},
    {"NiBoolInterpolator", &NiBoolInterpolator::CreateObject},
    {"NiBoolTimelineInterpolator", &NiBoolTimelineInterpolator::CreateObject},
    {"NiTransformInterpolator", &NiTransformInterpolator::CreateObject},
    {"NiFloatData", &NiFloatData::CreateObject},
    {"NiBoolData", &NiBoolData::CreateObject},
    {"NiTransformData", &NiTransformData::CreateObject},
    {"NiControllerManager", &NiControllerManager::CreateObject},
    {"NiControllerSequence", &NiControllerSequence::CreateObject},
    {"NiDefaultAVObjectPalette", &NiDefaultAVObjectPalette::CreateObject},
    {"NiBlendTransformInterpolator", &NiBlendTransformInterpolator::CreateObject},
    {"NiBlendFloatInterpolator", &NiBlendFloatInterpolator::CreateObject},
    {"NiBlendBoolInterpolator", &NiBlendBoolInterpolator::CreateObject},
    {"NiMultiTargetTransformController", &NiMultiTargetTransformController::CreateObject},
    {"NiPoint3Interpolator", &NiPoint3Interpolator::CreateObject},
};

// Registered after the program's names; the kit stores visibility keys as bool data.
const NiAnimationLibrary::BlockType kVisData = {"NiVisData", &NiBoolData::CreateObject};

// Kit names that only shutdown removes.
const char* const kShutdownOnlyNames[] = {"NiAlphaController", "NiMaterialColorController"};

// m_lock guards the other fields. The register and unregister helpers for extra types take no lock
// themselves and are called with it held.
struct LibraryState {
  std::mutex m_lock;
  bool m_bStarted = false;
  // Borrowed, not copied: the array is read again at each start-up, shutdown and replacement.
  const NiAnimationLibrary::BlockType* m_pExtraTypes = nullptr;
  uint32_t m_uiExtraCount = 0;
  // True from start-up until a getter first asks for a text key.
  bool m_bTextKeysPending = false;
  NiFixedString m_kStart;
  NiFixedString m_kEnd;
};

// Made on first use; lives to the end.
LibraryState& GetState() {
  // Allocated and never deleted, so the state stays usable while other static objects are being
  // destroyed at exit.
  static LibraryState* state = new LibraryState;
  return *state;
}

// Does nothing with the stream; its address is what start-up registers and shutdown uses to
// unregister.
void PostLoad(NiStream&) {}

void RegisterExtraTypes(const LibraryState& state) {
  for (uint32_t i = 0; i < state.m_uiExtraCount; ++i) {
    NiStream::RegisterLoader(state.m_pExtraTypes[i].m_name, state.m_pExtraTypes[i].m_create);
  }
}

void UnregisterExtraTypes(const LibraryState& state) {
  for (uint32_t i = 0; i < state.m_uiExtraCount; ++i) NiStream::UnregisterLoader(state.m_pExtraTypes[i].m_name);
}

}  // namespace

void NiAnimationLibrary::Startup() {
  LibraryState& state = GetState();
  std::lock_guard<std::mutex> guard(state.m_lock);
  if (state.m_bStarted) return;
  state.m_bStarted = true;
  for (const BlockType& type : kBlockTypes) NiStream::RegisterLoader(type.m_name, type.m_create);
  // The extra list goes in after the fixed table and before "NiVisData"; SetExtraBlockTypes keeps
  // the same order.
  RegisterExtraTypes(state);
  NiStream::RegisterLoader(kVisData.m_name, kVisData.m_create);
  NiStream::RegisterPostProcessFunction(&PostLoad);
  // The text-key names are interned on first use: start-up may run before
  // the engine installs its string table.
  state.m_bTextKeysPending = true;
}

void NiAnimationLibrary::Shutdown() {
  LibraryState& state = GetState();
  std::lock_guard<std::mutex> guard(state.m_lock);
  if (!state.m_bStarted) return;
  state.m_bStarted = false;
  for (const BlockType& type : kBlockTypes) NiStream::UnregisterLoader(type.m_name);
  UnregisterExtraTypes(state);
  NiStream::UnregisterLoader(kVisData.m_name);
  for (const char* name : kShutdownOnlyNames) NiStream::UnregisterLoader(name);
  NiStream::UnregisterPostProcessFunction(&PostLoad);
  // Clearing the flag as well as the names matters: were it left set, a getter called after
  // shutdown would fill the names again.
  state.m_bTextKeysPending = false;
  state.m_kStart = NiFixedString();
  state.m_kEnd = NiFixedString();
}

bool NiAnimationLibrary::IsStarted() {
  LibraryState& state = GetState();
  std::lock_guard<std::mutex> guard(state.m_lock);
  return state.m_bStarted;
}

void NiAnimationLibrary::SetExtraBlockTypes(const BlockType* types, uint32_t count) {
  LibraryState& state = GetState();
  std::lock_guard<std::mutex> guard(state.m_lock);
  // The old names must go before the pointer is overwritten, since the old list can be reached
  // only through it.
  if (state.m_bStarted) UnregisterExtraTypes(state);
  state.m_pExtraTypes = types;
  // A null list forces the count to 0, so the loops over extra types never dereference it.
  state.m_uiExtraCount = types ? count : 0;
  if (state.m_bStarted) {
    RegisterExtraTypes(state);
    // "NiVisData" stays last: an extra list never replaces it.
    NiStream::RegisterLoader(kVisData.m_name, kVisData.m_create);
  }
}

namespace {

// Takes the lock itself, and std::mutex is not recursive, so it must not be called by code that
// already holds it. Clearing the pending flag makes later calls return the stored names. Before
// start-up or after shutdown the flag is false and the handles stay empty.
LibraryState& GetStateWithTextKeys() {
  LibraryState& state = GetState();
  std::lock_guard<std::mutex> guard(state.m_lock);
  if (state.m_bTextKeysPending) {
    state.m_bTextKeysPending = false;
    state.m_kStart = "start";
    state.m_kEnd = "end";
  }
  return state;
}

}  // namespace

const NiFixedString& NiAnimationLibrary::GetStartTextKey() { return GetStateWithTextKeys().m_kStart; }

const NiFixedString& NiAnimationLibrary::GetEndTextKey() { return GetStateWithTextKeys().m_kEnd; }
