#pragma once
// StageItemFinishedCallback: the reference event callback the quests attach
// when a stage item must be finished later; Run posts its three values as a
// stage-item-finished event to the quests' event source. Until the quests
// run their events, the source only hands the events to the sinks that
// listen (none in the editor). UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/World/REFREventCallbacks.h"

struct StageItemFinishedEvent {
  uint32_t m_value32 = 0;
  uint16_t m_value16 = 0;
  uint8_t m_value8 = 0;
};

// The quests' source of stage-item-finished events.
class StageItemFinishedEventSource {
 public:
  class ISink {
   public:
    virtual ~ISink() = default;
    virtual void OnStageItemFinished(const StageItemFinishedEvent& event) = 0;
  };
  // A sink listens until removed (not owned); adding one twice adds it once.
  static void AddSink(ISink* sink);
  static void RemoveSink(ISink* sink);
  // Hands the event to every sink, in the order they were added.
  static void Post(const StageItemFinishedEvent& event);
};

class StageItemFinishedCallback : public REFREventCallbacks::IEventCallback {
 public:
  static constexpr const char* kTypeName = "StageItemFinishedCallback";

  StageItemFinishedCallback() = default;
  StageItemFinishedCallback(uint32_t value32, uint16_t value16, uint8_t value8) : m_event{value32, value16, value8} {}

  void Run() override { StageItemFinishedEventSource::Post(m_event); }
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
