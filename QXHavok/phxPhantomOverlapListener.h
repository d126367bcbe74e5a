#pragma once
// phxPhantomOverlapListener: the physics module's one phantom overlap
// listener (a singleton). It holds nothing and hears nothing yet, and
// nothing in the editor makes one; when one exists the module's shutdown
// deletes it (phxWorld::ShutdownPhysics). UI thread.

#include "QXCore/QXTSingleton.h"

class phxPhantomOverlapListener : public QXTSingletonSDMBase<phxPhantomOverlapListener> {
 public:
  // Made with new; it is the singleton until deleted.
  phxPhantomOverlapListener() = default;
  // Deletes the singleton when one exists, under memory context 53.
  static void DeleteSingleton();
};
