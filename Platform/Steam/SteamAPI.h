#pragma once
// Our Steam API layer: the store client's start-up, callback pump, callback
// and call-result registration and client interfaces. No store client runs
// on this platform: unless a local workshop folder is configured
// (SteamLocalWorkshop.h) SteamAPI_Init fails, SteamClient, SteamUser and
// SteamRemoteStorage answer null and the pump has nothing to deliver. With
// one, the user and remote-storage interfaces work on that folder and their
// asynchronous results are queued until the pump delivers them. Callback
// objects can still be registered and unregistered, and tests may deliver a
// callback to them by hand. UI thread (the registry itself is locked).

#include <cstdint>

typedef uint64_t SteamAPICall_t;
// Warning hook of the client interface: (severity, text).
typedef void (*SteamAPIWarningMessageHook_t)(int severity, const char* text);

// A registered receiver of one callback id. Derived receivers supply Run.
class CCallbackBase {
 public:
  CCallbackBase() = default;
  virtual ~CCallbackBase() = default;
  // A callback of this receiver's id arrived; parameter points at its record.
  virtual void Run(void* parameter) = 0;
  // The result of an asynchronous call.
  virtual void Run(void* parameter, bool ioFailure, SteamAPICall_t call) = 0;
  virtual int GetCallbackSizeBytes() = 0;
  int GetICallback() const { return m_iCallback; }
  bool IsRegistered() const { return (m_nCallbackFlags & k_ECallbackFlagsRegistered) != 0; }

 protected:
  friend void SteamAPI_RegisterCallback(CCallbackBase* callback, int callbackId);
  friend void SteamAPI_UnregisterCallback(CCallbackBase* callback);
  enum { k_ECallbackFlagsRegistered = 0x01, k_ECallbackFlagsGameServer = 0x02 };
  uint8_t m_nCallbackFlags = 0;
  int m_iCallback = 0;
};

// A registered receiver of one asynchronous call's result: the slot of a
// dialog for one kind of call, calling a member of its object. Set with a
// pending call unregisters that one first; a call of 0 stays unregistered.
template <class Object, class Result>
class CCallResult final : public CCallbackBase {
 public:
  typedef void (Object::*Function)(Result* result, bool ioFailure);
  CCallResult() { m_iCallback = Result::k_iCallback; }
  ~CCallResult() override { Cancel(); }
  CCallResult(const CCallResult&) = delete;
  CCallResult& operator=(const CCallResult&) = delete;

  void Set(SteamAPICall_t call, Object* object, Function function);
  bool IsActive() const { return m_call != 0; }
  void Cancel();
  SteamAPICall_t GetCall() const { return m_call; }

  void Run(void*) override {}
  void Run(void* parameter, bool ioFailure, SteamAPICall_t call) override {
    if (call != m_call) return;
    m_call = 0;  // delivered: the pump has dropped it
    if (m_object != nullptr && m_function != nullptr) (m_object->*m_function)(static_cast<Result*>(parameter), ioFailure);
  }
  int GetCallbackSizeBytes() override { return int(sizeof(Result)); }

 private:
  SteamAPICall_t m_call = 0;
  Object* m_object = nullptr;
  Function m_function = nullptr;
};

// The overlay was shown (active 1) or hidden (active 0).
struct GameOverlayActivated_t {
  enum { k_iCallback = 331 };
  uint8_t m_bActive;
};

class ISteamClient {
 public:
  virtual ~ISteamClient() = default;
  virtual void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) = 0;
};

// Starts the store client; false when none runs (always, here).
bool SteamAPI_Init();
void SteamAPI_Shutdown();
// Delivers pending callbacks to their receivers; there are none here.
void SteamAPI_RunCallbacks();
// Registers a receiver for a callback id / removes it (nothing for one that is
// not registered).
void SteamAPI_RegisterCallback(CCallbackBase* callback, int callbackId);
void SteamAPI_UnregisterCallback(CCallbackBase* callback);
// The client interface; null while no store client runs.
ISteamClient* SteamClient();

// Registers the receiver of a call's result / removes it (nothing for one
// not registered). The pump delivers each result once, then forgets it.
void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call);
void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call);

class CSteamID {
 public:
  explicit CSteamID(uint64_t id = 0) : m_id(id) {}
  uint64_t ConvertToUint64() const { return m_id; }

 private:
  uint64_t m_id;
};

// The signed-in user.
class ISteamUser {
 public:
  virtual ~ISteamUser() = default;
  virtual bool BLoggedOn() = 0;
  virtual CSteamID GetSteamID() = 0;
};

class ISteamRemoteStorage;
// Null while no store client runs (no local workshop).
ISteamUser* SteamUser();
ISteamRemoteStorage* SteamRemoteStorage();

namespace SteamAPIInternal {

// Test helpers: the number of SteamAPI_RunCallbacks calls so far, and a
// callback delivered now to every receiver registered for its id (returns the
// number of receivers).
int GetRunCallbacksCount();
int DeliverCallback(int callbackId, void* parameter);
// Queues the result of a call for the pump (bytes: the result record); the
// new call's handle, never 0. Used by the interfaces of the local workshop.
SteamAPICall_t QueueCallResult(int callbackId, const void* result, uint32_t bytes, bool ioFailure);
// The results queued and not yet delivered, and every queued one dropped.
uint32_t GetPendingCallResultCount();
void DropPendingCallResults();

}  // namespace SteamAPIInternal

template <class Object, class Result>
void CCallResult<Object, Result>::Set(SteamAPICall_t call, Object* object, Function function) {
  if (m_call != 0) SteamAPI_UnregisterCallResult(this, m_call);
  m_call = call;
  m_object = object;
  m_function = function;
  if (call != 0) SteamAPI_RegisterCallResult(this, call);
}

template <class Object, class Result>
void CCallResult<Object, Result>::Cancel() {
  if (m_call != 0) SteamAPI_UnregisterCallResult(this, m_call);
  m_call = 0;
}
