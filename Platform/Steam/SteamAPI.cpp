#include "Platform/Steam/SteamAPI.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Steam/SteamLocalWorkshop.h"
#include "Platform/Steam/SteamRemoteStorage.h"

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

// A result waiting for the pump.
struct PendingResult {
  SteamAPICall_t m_call = 0;
  int m_callbackId = 0;
  std::vector<uint64_t> m_words;  // the result record, aligned for its 64-bit fields
  bool m_ioFailure = false;
};

struct CallResults {
  std::vector<std::pair<CCallbackBase*, SteamAPICall_t>> m_receivers;
  std::deque<PendingResult> m_pending;
  SteamAPICall_t m_nextCall = 1;
};

CallResults& Results() {
  static CallResults* s_results = new CallResults();  // outlives static destructors
  return *s_results;
}

class LocalUser final : public ISteamUser {
 public:
  bool BLoggedOn() override { return true; }
  CSteamID GetSteamID() override { return CSteamID(SteamLocalWorkshop::kLocalUserID); }
};

// The interfaces of the running store client: only with the local workshop.
struct Client {
  bool m_initialized = false;
  LocalUser m_user;
  std::unique_ptr<ISteamRemoteStorage> m_storage;
};

Client& TheClient() {
  static Client s_client;
  return s_client;
}

}  // namespace

bool SteamAPI_Init() {
  Client& client = TheClient();
  SteamLocalWorkshop* store = SteamLocalWorkshop::Get();
  client.m_initialized = store != nullptr;
  client.m_storage = store != nullptr ? std::make_unique<ISteamRemoteStorage>(store) : nullptr;
  return client.m_initialized;
}

void SteamAPI_Shutdown() {
  TheClient().m_initialized = false;
  TheClient().m_storage.reset();
  SteamAPIInternal::DropPendingCallResults();
}

void SteamAPI_RunCallbacks() {
  g_runCallbacksCount.fetch_add(1);
  // Only what was queued before this pass: results queued by a receiver wait for the next one.
  CallResults& results = Results();
  std::deque<PendingResult> due;
  due.swap(results.m_pending);
  while (!due.empty()) {
    PendingResult result = std::move(due.front());
    due.pop_front();
    CCallbackBase* receiver = nullptr;
    for (auto it = results.m_receivers.begin(); it != results.m_receivers.end(); ++it) {
      if (it->second != result.m_call) continue;
      receiver = it->first;
      results.m_receivers.erase(it);
      break;
    }
    // A result nobody waits for any more is dropped.
    if (receiver != nullptr) receiver->Run(result.m_words.data(), result.m_ioFailure, result.m_call);
  }
}

void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call) {
  if (callback == nullptr || call == 0) return;
  auto& receivers = Results().m_receivers;
  for (const auto& entry : receivers) {
    if (entry.first == callback && entry.second == call) return;
  }
  receivers.emplace_back(callback, call);
}

void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call) {
  std::erase_if(Results().m_receivers,
                [&](const auto& entry) { return entry.first == callback && entry.second == call; });
}

ISteamUser* SteamUser() { return TheClient().m_initialized ? &TheClient().m_user : nullptr; }

ISteamRemoteStorage* SteamRemoteStorage() { return TheClient().m_initialized ? TheClient().m_storage.get() : nullptr; }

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

SteamAPICall_t QueueCallResult(int callbackId, const void* result, uint32_t bytes, bool ioFailure) {
  CallResults& results = Results();
  PendingResult pending;
  pending.m_call = results.m_nextCall++;
  pending.m_callbackId = callbackId;
  pending.m_words.resize((size_t(bytes) + 7) / 8 + 1);
  if (bytes != 0) std::memcpy(pending.m_words.data(), result, bytes);
  pending.m_ioFailure = ioFailure;
  results.m_pending.push_back(std::move(pending));
  return results.m_pending.back().m_call;
}

uint32_t GetPendingCallResultCount() { return uint32_t(Results().m_pending.size()); }

void DropPendingCallResults() { Results().m_pending.clear(); }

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
