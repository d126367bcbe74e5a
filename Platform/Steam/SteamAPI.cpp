#include "Platform/Steam/SteamAPI.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct CallbackRegistry {
  std::mutex lock;
  std::vector<CCallbackBase*> receivers;
};

CallbackRegistry& Registry() {
  static CallbackRegistry* s_registry = new CallbackRegistry();  // outlives static destructors
  return *s_registry;
}

std::atomic<int> g_runCallbacksCount{0};

}  // namespace

bool SteamAPI_Init() { return false; }

void SteamAPI_Shutdown() {}

void SteamAPI_RunCallbacks() { g_runCallbacksCount.fetch_add(1); }

void SteamAPI_RegisterCallback(CCallbackBase* callback, int callbackId) {
  if (!callback) return;
  CallbackRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.lock);
  if (std::find(registry.receivers.begin(), registry.receivers.end(), callback) == registry.receivers.end())
    registry.receivers.push_back(callback);
  callback->m_iCallback = callbackId;
  callback->m_nCallbackFlags |= CCallbackBase::k_ECallbackFlagsRegistered;
}

void SteamAPI_UnregisterCallback(CCallbackBase* callback) {
  if (!callback) return;
  CallbackRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.lock);
  std::erase(registry.receivers, callback);
  callback->m_nCallbackFlags &= static_cast<uint8_t>(~CCallbackBase::k_ECallbackFlagsRegistered);
}

ISteamClient* SteamClient() { return nullptr; }

namespace SteamAPIInternal {

int GetRunCallbacksCount() { return g_runCallbacksCount.load(); }

int DeliverCallback(int callbackId, void* parameter) {
  std::vector<CCallbackBase*> receivers;
  {
    CallbackRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (CCallbackBase* receiver : registry.receivers)
      if (receiver->GetICallback() == callbackId) receivers.push_back(receiver);
  }
  for (CCallbackBase* receiver : receivers) receiver->Run(parameter);
  return static_cast<int>(receivers.size());
}

}  // namespace SteamAPIInternal
