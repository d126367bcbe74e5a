#pragma once
// IProcedureTreeExecState: the run-time state of one procedure tree item or
// procedure while an actor runs a package (the current child of a branch,
// the world locations a procedure made, counters, handles). The package
// runtime that advances them is not part of this program: here states are
// made by name, answer the queries the tree items make, are cleared and
// destroyed. UI thread, except the spell-cast listeners (any sending thread).

#include "QXSystem/QXFixedString.h"

#include <cstdint>

class IAIWorldLocation;
struct TopicOrSubtype;

class IProcedureTreeExecState {
 public:
  IProcedureTreeExecState() = default;
  IProcedureTreeExecState(const IProcedureTreeExecState&) = delete;
  IProcedureTreeExecState& operator=(const IProcedureTreeExecState&) = delete;
  virtual ~IProcedureTreeExecState() = default;

  virtual void RuntimeNotify(uint32_t /*value*/) {}
  // Releases what the state made for the current run; the pointers become null.
  virtual void Clear() = 0;
  virtual const TopicOrSubtype* GetTopicOrSubtype() const { return nullptr; }
  virtual const IAIWorldLocation* GetLocation() const { return nullptr; }
  // The name the state is registered under.
  virtual const QXFixedString& GetName() const = 0;
};

// A new exec state of the registered name (caller owns it; free it with
// DestroyExecState), or null for a name nobody registered.
IProcedureTreeExecState* CreateExecStateByName(const QXFixedString& name);
// Deletes state through the creator registered under its name; an unknown
// name is reported and the state left alone. Null: nothing.
void DestroyExecState(IProcedureTreeExecState* state);
// Deletes location through the world-location creator of its type name
// (same rule). Null: nothing.
void DestroyAIWorldLocation(IAIWorldLocation* location);
