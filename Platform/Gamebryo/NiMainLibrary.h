#pragma once
// NiMainLibrary: start-up and shutdown of the kit's main library: registers
// (and removes) the block types of the kit's own classes with NiStream.
// Start-up runs once from a static initialiser; both calls are idempotent.

class NiMainLibrary {
 public:
  static void Startup();
  static void Shutdown();
  static bool IsStarted();
};
