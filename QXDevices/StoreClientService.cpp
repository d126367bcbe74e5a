#include "QXDevices/StoreClientService.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>
#include <cstring>

namespace {

void PassWarningToDebugger(int /*severity*/, const char* text) {
  if (text) OutputDebugStringA(text);
}

}  // namespace

void PlatformService::Init(const char*, uint32_t, uint32_t, uint32_t, uint32_t) {}

StoreClientService* StoreClientService::Get() {
  static StoreClientService s_service;
  return &s_service;
}

StoreClientService::StoreClientService() : m_overlayCallback(this) {
  if (m_overlayCallback.IsRegistered()) SteamAPI_UnregisterCallback(&m_overlayCallback);
  SteamAPI_RegisterCallback(&m_overlayCallback, GameOverlayActivated_t::k_iCallback);
}

StoreClientService::~StoreClientService() { SteamAPI_UnregisterCallback(&m_overlayCallback); }

void StoreClientService::Start(const char* name, uint32_t first, uint32_t second, uint32_t third, uint32_t fourth,
                               uint32_t fifth, uint32_t sixth) {
  Shutdown();
  std::snprintf(m_name, sizeof(m_name), "%s", name ? name : "");
  m_firstValue = fifth;
  m_secondValue = sixth;
  ResetSubServices();
  Init(name, first, second, third, fourth);
}

void StoreClientService::Shutdown() {
  ResetSubServices();
  std::memset(m_name, 0, sizeof(m_name));
  std::memset(m_stateWords, 0, sizeof(m_stateWords));
  PlatformService::Shutdown();
}

void StoreClientService::OnShutdown() {
  if (m_initialized) SteamAPI_Shutdown();
  m_initialized = false;
}

void StoreClientService::Init(const char*, uint32_t, uint32_t, uint32_t, uint32_t) {
  m_initialized = SteamAPI_Init();
  if (ISteamClient* client = SteamClient()) client->SetWarningMessageHook(PassWarningToDebugger);
}

void StoreClientService::RunCallbacks() {
  if (m_initialized) SteamAPI_RunCallbacks();
}

void StoreClientService::ResetSubServices() {
  for (StoreClientSubService& service : m_subServices) service.Reset();
}

void StoreClientService::OverlayCallback::Run(void* parameter) {
  if (!parameter) return;
  const GameOverlayActivated_t* notification = static_cast<const GameOverlayActivated_t*>(parameter);
  if (m_owner->m_listener) m_owner->m_listener(notification->m_bActive ? kOverlayShown : kOverlayHidden);
}
