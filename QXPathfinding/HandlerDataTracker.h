#pragma once
// HandlerDataTracker: a debugging hook that sees each handler agent's work
// on the planned movement or the output. The shared one does nothing.

class IMovementHandlerStage;

class HandlerDataTracker {
 public:
  virtual ~HandlerDataTracker() = default;
  virtual void OnAgentHandled(IMovementHandlerStage& agent, const void* record);

  // Made on first use, kept until exit.
  static HandlerDataTracker* GetShared();
};
