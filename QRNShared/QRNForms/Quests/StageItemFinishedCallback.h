#pragma once
// StageItemFinishedCallback: the reference event callback the quests attach
// when a stage item must be finished later, saved and registered as
// "QuestStage"; Run sends its three values as a stage-item-finished event
// through entry 31 of the AI event-source table. Until the quests run their
// events, the source only hands the events to the sinks that listen (none in
// the editor). UI thread.

#include <cstdint>

#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/QRNForms/World/REFREventCallbacks.h"

class StageItemFinishedCallback : public REFREventCallbacks::IEventCallback {
 public:
  static constexpr const char* kTypeName = "QuestStage";

  StageItemFinishedCallback() = default;
  StageItemFinishedCallback(uint32_t value32, uint16_t value16, uint8_t value8) : m_event{value32, value16, value8} {}

  void Run() override { AIEventSourceTable::GetStageItemFinishedSource().SendEvent(&m_event); }
  const char* GetTypeName() const override { return kTypeName; }
  // The callback keeps nothing of its own in a save.
  bool Load(QXStorage*) override { return true; }
  const StageItemFinishedEvent& GetEvent() const { return m_event; }

 private:
  StageItemFinishedEvent m_event;
};

// Start-up: registers the factories of the reference event callback kinds
// (StageItemFinishedCallback), once; later calls change nothing.
void RegisterEventCallbackFactories();
