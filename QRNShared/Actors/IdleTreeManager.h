#pragma once
// IdleTreeManager: the keeper of the idle animation trees, one root per
// behaviour graph holding the root idle of each action and the graph's
// loose idles. The editor's idle combo boxes list idles through it
// (IdleTreeManagerDialog). The roots are made by the idle forms when they
// load and are placed after a load, which comes with the actors module.
// Until then the manager has no roots and lists no idles. UI thread.

#include <cstdint>

class IdleTreeManager {
 public:
  // The one manager (static storage).
  static IdleTreeManager* GetSingleton();

  IdleTreeManager(const IdleTreeManager&) = delete;
  IdleTreeManager& operator=(const IdleTreeManager&) = delete;

  uint32_t GetRootCount() const { return 0; }

 private:
  IdleTreeManager() = default;
};
