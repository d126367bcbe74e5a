#pragma once
// hkbStateListener: told when a state machine enters or leaves a state the
// listener is attached to (hkbStateMachineStateInfo::m_listeners). Counted;
// one listener may serve a loaded graph and all its copies (Clone answers
// the listener itself with one more reference unless a kind says else).

#include "Platform/Havok/hkReferencedObject.h"

struct hkbContext;
class hkbStateMachine;

class hkbStateListener : public hkReferencedObject {
 public:
  virtual void OnStateEntered(hkbContext& /*context*/, hkbStateMachine& /*machine*/) {}
  virtual void OnStateExited(hkbContext& /*context*/, hkbStateMachine& /*machine*/) {}
  // The listener a character's copy of the state holds (a new reference).
  virtual hkbStateListener* Clone() {
    addReference();
    return this;
  }
};
