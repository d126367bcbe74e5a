#pragma once
// QXShaderSDM: the shader system's static start-up and shut-down, called
// once each by the program's start and exit: the fade node's shared
// objects, the render-pass lock, the material cache and the default
// materials (base, effect), and the shader manager's renderer callbacks.

class QXShaderSDM {
 public:
  // Once; a second call does nothing.
  static void Startup();
  // Only when started: the shared objects and the default materials are
  // released. The material cache is shut down apart (ShutdownMaterialCache).
  static void Shutdown();
  static void ShutdownMaterialCache();
  static bool IsStarted();
};
