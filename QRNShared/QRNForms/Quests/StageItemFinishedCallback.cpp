#include "QRNShared/QRNForms/Quests/StageItemFinishedCallback.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<StageItemFinishedEventSource::ISink*>& Sinks() {
  static std::vector<StageItemFinishedEventSource::ISink*> sinks;
  return sinks;
}

}  // namespace

void StageItemFinishedEventSource::AddSink(ISink* sink) {
  if (sink != nullptr && std::find(Sinks().begin(), Sinks().end(), sink) == Sinks().end()) Sinks().push_back(sink);
}

void StageItemFinishedEventSource::RemoveSink(ISink* sink) {
  Sinks().erase(std::remove(Sinks().begin(), Sinks().end(), sink), Sinks().end());
}

void StageItemFinishedEventSource::Post(const StageItemFinishedEvent& event) {
  // A copy: a sink may remove itself while it is told.
  const std::vector<ISink*> sinks = Sinks();
  for (ISink* sink : sinks) sink->OnStageItemFinished(event);
}

void RegisterEventCallbackFactories() {
  static REFREventCallbacks::ConcreteEventCallbackFactory<StageItemFinishedCallback> stageItemFinished(
      StageItemFinishedCallback::kTypeName);
  // Made and registered on the first call (from start-up), not by static initialisation.
  static const bool registered = (REFREventCallbacks::RegisterEventCallbackFactory(&stageItemFinished), true);
  (void)registered;
}
