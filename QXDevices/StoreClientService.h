#pragma once
// The store-client service: starts the Steam API when the editor starts,
// pumps its callbacks on the shell's 100 ms timer and resets itself at exit.
// Without a running store client (always, on this platform) it stays
// uninitialised and the pump does nothing. Used on the main thread.

#include "Platform/Steam/SteamAPI.h"

#include <cstdint>

// A platform service: the base whose operations do nothing.
class PlatformService {
 public:
  PlatformService() = default;
  virtual ~PlatformService() = default;
  PlatformService(const PlatformService&) = delete;
  PlatformService& operator=(const PlatformService&) = delete;

  virtual int GetServiceKind() { return 0; }
  virtual void Init(const char* name, uint32_t first, uint32_t second, uint32_t third, uint32_t fourth);
  virtual void Reserved() {}
  virtual void RunCallbacks() {}
  // Ends what Init started; the base has nothing to end.
  void Shutdown() { OnShutdown(); }

 protected:
  virtual void OnShutdown() {}
};

// One of the store client's further services (achievements, statistics and
// the like): on this platform it only keeps and clears its own state.
class StoreClientSubService {
 public:
  void Reset() { m_state = 0; }
  uint32_t GetState() const { return m_state; }

 private:
  uint32_t m_state = 0;
};

class StoreClientService : public PlatformService {
 public:
  static constexpr uint32_t kNameSize = 128;
  static constexpr uint32_t kSubServiceCount = 6;
  static constexpr int kOverlayShown = 2;
  static constexpr int kOverlayHidden = 3;

  // Told of store-client events (2 overlay shown, 3 overlay hidden).
  typedef void (*Listener)(int event);

  // The service, built on first use (its overlay callback registered) and
  // destroyed at exit.
  static StoreClientService* Get();

  // Shuts down first, keeps the name (at most 127 characters) and the two
  // values, resets the sub-services and starts the store client.
  void Start(const char* name, uint32_t first, uint32_t second, uint32_t third, uint32_t fourth, uint32_t fifth,
             uint32_t sixth);
  // Resets the sub-services, clears the name and the state, ends the store client.
  void Shutdown();

  // Starts the Steam API and keeps whether it runs; passes the store client's
  // warnings to the debugger output.
  void Init(const char* name, uint32_t first, uint32_t second, uint32_t third, uint32_t fourth) override;
  // Pumps the store client's callbacks when it runs.
  void RunCallbacks() override;

  bool IsInitialized() const { return m_initialized; }
  const char* GetName() const { return m_name; }
  void SetListener(Listener listener) { m_listener = listener; }
  StoreClientSubService& GetSubService(uint32_t index) { return m_subServices[index % kSubServiceCount]; }

  StoreClientService(const StoreClientService&) = delete;
  StoreClientService& operator=(const StoreClientService&) = delete;

 private:
  // The overlay-activated notification (callback 331).
  class OverlayCallback : public CCallbackBase {
   public:
    explicit OverlayCallback(StoreClientService* owner) : m_owner(owner) {}
    void Run(void* parameter) override;
    void Run(void* parameter, bool, SteamAPICall_t) override { Run(parameter); }
    int GetCallbackSizeBytes() override { return sizeof(GameOverlayActivated_t); }

   private:
    StoreClientService* m_owner;
  };

  StoreClientService();
  ~StoreClientService() override;
  void OnShutdown() override;
  void ResetSubServices();

  char m_name[kNameSize] = {};
  uint32_t m_firstValue = 0;
  uint32_t m_secondValue = 0;
  uint32_t m_stateWords[4] = {};
  OverlayCallback m_overlayCallback;
  bool m_initialized = false;
  Listener m_listener = nullptr;
  StoreClientSubService m_subServices[kSubServiceCount];
};
