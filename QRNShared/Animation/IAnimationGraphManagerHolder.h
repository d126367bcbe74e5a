#pragma once
// IAnimationGraphManagerHolder: the interface through which an object (a
// placed reference) owns the animation graph manager that animates its 3D.
// It turns behaviour project paths into a manager with one graph per
// project, hands the manager the nodes to drive, and tells the holder when
// its manager changes. No data of its own; the holder keeps the manager.
// Runs on the caller's thread and takes no lock of its own.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "QXAnimation/QXAnimationGraphManager.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXCore/QXString.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

class phxWorld;

class IAnimationGraphManagerHolder {
 public:
  using PathArray = QXTArray<QXString>;
  using NodeArray = QXTArray<NiAVObject*>;
  using ChannelArray = QXAnimationGraphManager::ChannelArray;

  virtual ~IAnimationGraphManagerHolder() = default;

  // ---- What a holder supplies or overrides ----
  // Sends the event to the manager's graphs and its dependents; true when one
  // of the manager's own graphs handled it; false without a manager.
  virtual bool NotifyAnimationGraph(const QXFixedString& eventName);
  // Copies the holder's manager into out; true when there is one.
  virtual bool GetAnimationGraphManager(QXAnimationGraphManagerPtr& out) const = 0;
  // Keeps manager (an empty pointer drops the manager held).
  virtual bool SetAnimationGraphManager(const QXAnimationGraphManagerPtr& manager) = 0;
  // Appends the nodes the graphs animate, one per graph; false when there are none.
  virtual bool PopulateGraphNodesToTarget(NodeArray& /*targets*/) { return false; }
  // A new, unloaded graph for this holder in out; true when out holds one.
  virtual bool ConstructAnimationGraph(QXhkbAnimationGraphPtr& out) = 0;
  // Whether a new graph loads its project's animation files.
  virtual bool ShouldLoadAnimations() { return true; }
  // A graph just loaded, before its event sinks are set up.
  virtual bool PostCreateAnimationGraph(QXhkbAnimationGraph* /*graph*/) { return true; }
  // Registers the holder as a sink of the graph's events; false for null.
  virtual bool SetupAnimEventSinks(QXhkbAnimationGraph* /*graph*/) { return true; }
  // A project that yielded no graph.
  virtual void OnAnimationGraphInitFailed() {}
  // The channels to bind into a new manager; false for none.
  virtual bool CreateAnimationChannels(ChannelArray& /*channels*/) { return false; }
  // A new manager, before it becomes the holder's.
  virtual void PostCreateAnimationGraphManager(const QXAnimationGraphManagerPtr& /*manager*/) {}
  // The manager's targets were set.
  virtual void PostSetAnimationGraphTargets() {}
  // The initial room of a new manager's variable cache.
  virtual uint32_t GetManagerSetupData() { return 0; }
  // The active graph's raw 32-bit value of the named variable; false without
  // a manager or when the active graph lacks the variable.
  virtual bool GetGraphVariableFloat(const char* name, int32_t& out);
  virtual bool GetGraphVariableInt(const char* name, int32_t& out);
  virtual bool GetGraphVariableBool(const char* name, bool& out);
  // Makes this holder's manager follow parent's; false when either has none.
  virtual bool AddAsDependentOf(IAnimationGraphManagerHolder* /*parent*/) { return false; }
  virtual bool RemoveAsDependentOf(IAnimationGraphManagerHolder* /*parent*/) { return false; }
  // After the manager changed: attach is false for each graph of the old
  // manager, then true for each graph of the new one.
  virtual void PostChangeAnimationGraphManager(const bool* /*attach*/, QXhkbAnimationGraph* /*graph*/) {}

  // ---- The holder's operations ----
  bool HasAnimationGraphManager() const;
  // One graph per project path, in order (paths that yield none call
  // OnAnimationGraphInitFailed); with at least one graph a manager over them
  // becomes the holder's and is activated. False without a graph (nothing
  // changes); no paths at all is a consistency failure. ANIMATION warnings
  // name the first path.
  bool CreateAnimationGraphManager(const PathArray& paths);
  bool CreateAnimationGraphManagerFromFile(const char* path);
  // A manager from path that follows parent's manager (a weapon's); false for a null path.
  bool CreateAndAttachAnimationGraphManager(const char* path, IAnimationGraphManagerHolder* parent);
  // Sets manager (an empty one first takes the current graphs out of their
  // physics world) and, when it is another than before, reports the change
  // through PostChangeAnimationGraphManager: the old manager's graphs leave, the new
  // one's join. The result of SetAnimationGraphManager.
  bool ChangeAnimationGraphManager(const QXAnimationGraphManagerPtr& manager);
  void ResetAnimationGraphManager();
  // Hands nodes to the manager (one per graph); without a manager the warning
  // "Attempting to set targets on null QXAnimationGraphManager, aborting.".
  bool SetAnimationGraphTargets(const NodeArray& nodes);
  bool SetAnimationGraphTarget(NiAVObject* node);
  // SetAnimationGraphTargets with the nodes of PopulateGraphNodesToTarget; false without them.
  bool SetupAnimationGraphTargets();
  // Every graph's physics world (null takes them out of it); nothing without a manager.
  void SetGraphPhysicsWorld(phxWorld* world);
  // The active graph's project name into out (untouched without one).
  void GetActiveGraphProjectName(QXFixedString& out);
  // Sets the variable on every graph that has it; true whenever there is a manager.
  bool SetGraphVariable(const char* name, int32_t value);
  // SetGraphVariable with the float's 32 bits.
  bool SetGraphVariableFloat(const char* name, float value);
};
