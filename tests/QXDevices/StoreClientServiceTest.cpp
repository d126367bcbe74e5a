/*
 * Exercises the store client service without a running client: start, timer ticks, shutdown, its
 * bounded name and the forwarding of overlay notifications. The tests share the single object that
 * Get returns, so each one shuts it down or removes its listener at the end.
 */
#include "QXDevices/StoreClientService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> g_events;

TEST(StoreClientService, WithoutAStoreClientStaysUninitialisedAndItsTimerTicksDoNothing) {
  StoreClientService* service = StoreClientService::Get();
  ASSERT_EQ(service, StoreClientService::Get());
  service->Start(nullptr, 0, 0, 0, 0, 0, 0);
  EXPECT_FALSE(service->IsInitialized());
  // The counter is global to the process, so only its change across the three ticks matters.
  const int pumped = SteamAPIInternal::GetRunCallbacksCount();
  for (int tick = 0; tick < 3; ++tick) service->RunCallbacks();
  EXPECT_EQ(SteamAPIInternal::GetRunCallbacksCount(), pumped);
  service->Shutdown();
  EXPECT_FALSE(service->IsInitialized());
}

TEST(StoreClientService, KeepsAtMost127CharactersOfItsNameUntilShutdown) {
  StoreClientService* service = StoreClientService::Get();
  std::string longName(300, 'n');
  service->Start(longName.c_str(), 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(std::string(service->GetName()), std::string(127, 'n'));
  service->Shutdown();
  EXPECT_STREQ(service->GetName(), "");
}

TEST(StoreClientService, ForwardsOverlayNotificationsToItsListener) {
  StoreClientService* service = StoreClientService::Get();
  g_events.clear();
  GameOverlayActivated_t shown = {1};
  GameOverlayActivated_t hidden = {0};
  // Without a listener the notification is dropped.
  EXPECT_EQ(SteamAPIInternal::DeliverCallback(GameOverlayActivated_t::k_iCallback, &shown), 1);
  service->SetListener([](int event) { g_events.push_back(event); });
  SteamAPIInternal::DeliverCallback(GameOverlayActivated_t::k_iCallback, &shown);
  SteamAPIInternal::DeliverCallback(GameOverlayActivated_t::k_iCallback, &hidden);
  // Nothing takes id 332, hence 0. The overlay id returned 1 even without a listener, because the
  // service itself receives it.
  EXPECT_EQ(SteamAPIInternal::DeliverCallback(332, &hidden), 0);
  service->SetListener(nullptr);
  // Active 1 arrives as event 2 and active 0 as event 3; the notification sent before the listener
  // was set is missing.
  EXPECT_EQ(g_events, (std::vector<int>{2, 3}));
}

}  // namespace
