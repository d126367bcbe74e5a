#pragma once
// QXTreeManager: the tree manager's switches that the editor sets: forcing
// every tree to its full level of detail. UI thread.

class QXTreeManager {
 public:
  static bool GetForceFullLOD();
  static void SetForceFullLOD(bool force);
};
