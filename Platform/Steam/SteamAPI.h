#pragma once
// Our Steam API layer: the store client's start-up, callback pump, callback
// registration and client interface. No store client runs on this platform:
// SteamAPI_Init fails, SteamClient answers null and the pump has nothing to
// deliver. Callback objects can still be registered and unregistered, and
// tests may deliver a callback to them by hand.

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

namespace SteamAPIInternal {

// Test helpers: the number of SteamAPI_RunCallbacks calls so far, and a
// callback delivered now to every receiver registered for its id (returns the
// number of receivers).
int GetRunCallbacksCount();
int DeliverCallback(int callbackId, void* parameter);

}  // namespace SteamAPIInternal
