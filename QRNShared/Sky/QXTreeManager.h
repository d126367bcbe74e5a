#pragma once
// QXTreeManager: the tree manager's switches that the editor sets (forcing
// every tree to its full level of detail) and the trees' animation value. UI thread.

class QXTreeManager {
 public:
  static bool GetForceFullLOD();
  static void SetForceFullLOD(bool force);
  // Gives the main shadow scene node the tree-animation value the lighting
  // and utility shaders read (nothing when there is no main node).
  static void SetTreeAnimationValue(float value);
};
