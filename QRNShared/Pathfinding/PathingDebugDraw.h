#pragma once
// PathingDebugDraw: the pathfinding debug drawing of the program, made on
// first use (the render window makes sure it exists when its dialog is
// created) and destroyed at shutdown. It keeps whether the debug view is on,
// which drawing mode it shows, and the node its debug geometry hangs under.
// UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"

class PathingDebugDraw {
 public:
  // The debug drawing, made on the first call.
  static PathingDebugDraw* GetSingleton();
  // The debug drawing, or null before the first GetSingleton.
  static PathingDebugDraw* GetSingletonOrNull();
  // Destroys it (a second call does nothing).
  static void DestroySingleton();

  PathingDebugDraw();
  PathingDebugDraw(const PathingDebugDraw&) = delete;
  PathingDebugDraw& operator=(const PathingDebugDraw&) = delete;

  bool IsDebugViewOn() const { return m_debugView; }
  void SetDebugViewOn(bool on) { m_debugView = on; }
  // The drawing mode; 0 at construction.
  int32_t GetMode() const { return m_mode; }
  void SetMode(int32_t mode) { m_mode = mode; }
  // The node named "PathingDebugDraw" that holds the drawn geometry (owned).
  NiNode* GetDebugNode() const { return m_debugNode; }

 private:
  bool m_debugView = false;
  int32_t m_mode = 0;
  NiPointer<NiNode> m_debugNode;
};
