#pragma once
// VLTGrassManager: the grass manager, created when missing together with the
// editor's scene roots and destroyed at exit. It keeps the grass display
// switch. UI thread.

#include <memory>

class VLTGrassManager {
 public:
  // The manager, or null when it does not exist.
  static VLTGrassManager* GetSingleton();
  // Creates the manager when it does not exist; the manager.
  static VLTGrassManager* Create();
  // Destroys the manager (a second call does nothing).
  static void Destroy();

  // The grass display switch (shown at creation).
  bool IsGrassShown() const { return m_grassShown; }
  void SetGrassShown(bool shown) { m_grassShown = shown; }

 private:
  bool m_grassShown = true;
};
