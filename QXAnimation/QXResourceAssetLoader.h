#pragma once
// QXResourceAssetLoader: the asset loader that reads through the .hkx file
// database. It holds the entry of every file it returned data for, so the
// objects it handed out stay valid while it lives. Destroyed, it moves those
// entries into its external array when it has one, else into the project's
// loaded entries when it is the first loader of a freshly loaded project
// (the project then keeps its files loaded), and releases the rest. A local
// object of one thread.

#include <unordered_set>
#include <vector>

#include "Platform/Havok/hkbAssetLoader.h"
#include "QXMain/QXEntryHandle.h"

class QXResourceAssetLoader : public hkbAssetLoader {
 public:
  QXResourceAssetLoader() = default;
  // entries receives the held entries at destruction.
  explicit QXResourceAssetLoader(std::vector<QXEntryHandle>* entries) : m_externalArray(entries) {}
  ~QXResourceAssetLoader() override;

  hkReferencedObject* LoadAsset(const char* rootPath, const char* fileName, const char* className) override;
  // A counted handle to the entry of the last file that returned data;
  // false (handle cleared) when there is none.
  bool GetLastLoadedEntry(QXEntryHandle& handle) const;
  // Whether the last request returned a root container.
  bool WasFound() const { return m_found; }

 private:
  std::vector<QXEntryHandle> m_held;
  std::unordered_set<const QXResource::Entry*> m_heldSet;
  const QXResource::Entry* m_last = nullptr;
  QXEntryHandle m_projectEntry;
  std::vector<QXEntryHandle>* m_externalArray = nullptr;
  uint8_t m_newlyLoaded = 0;
  bool m_found = false;
};
