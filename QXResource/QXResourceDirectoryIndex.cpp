#include "QXResource/QXResourceDirectoryIndex.h"

#include "QXResource/QXResourceEntryDB.h"
#include "QXResource/QXResourceEntryDBRegistry.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceResult.h"
#include "QXResource/QXResourceSystem.h"

#include <string>

namespace QXResource {

namespace {

// Collects the loose files directly in the folder with the extension. The
// names come relative to the location that holds them, so with the global
// path in front: a name counts when its folder part ends in the folder.
class LooseCollector : public LocationTraverser {
 public:
  LooseCollector(const std::string& folder, const ID& probe, std::vector<DirectoryIndex::Item>& items)
      : m_folder(Normalised(folder)), m_probe(probe), m_items(items) {}

  uint32_t ProcessName(const char* name, Location* location) override {
    const std::string path = Normalised(name);
    const size_t slash = path.rfind('\\');
    if (location == nullptr || slash == std::string::npos || slash + 1 < m_folder.size()) return kResultSuccess;
    const size_t start = slash + 1 - m_folder.size();
    if (path.compare(start, m_folder.size(), m_folder) != 0 || (start > 0 && path[start - 1] != '\\')) {
      return kResultSuccess;
    }
    const ID id(m_probe.m_dir, FileID(path.c_str() + slash + 1));
    if (id.m_ext != m_probe.m_ext) return kResultSuccess;
    for (const DirectoryIndex::Item& item : m_items) {
      if (item.m_id == id) return kResultSuccess;
    }
    StreamPtr stream;
    if (location->CreateStream(name, stream, nullptr, 0) == kResultSuccess && stream) {
      m_items.push_back({id, stream});
    }
    return kResultSuccess;
  }

 private:
  // Lower case with '\\' separators, as IDs see a path.
  static std::string Normalised(const std::string& text) {
    const uint8_t* table = GetLowerCaseTable();
    std::string out(text);
    for (char& c : out) c = char(table[uint8_t(c)]);
    return out;
  }

  std::string m_folder;  // ends in a separator
  ID m_probe;
  std::vector<DirectoryIndex::Item>& m_items;
};

}  // namespace

std::vector<DirectoryIndex::Item> DirectoryIndex::List(const char* folder, const char* extension) {
  std::vector<Item> items;
  if (folder == nullptr || extension == nullptr || !IsInitialized()) return items;
  std::string prefix(folder);
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
  // The folder hash and packed extension exactly as a path in the folder gets them.
  const ID probe((prefix + "x." + extension).c_str());
  if (EntryDBRegistry* registry = EntryDBRegistry::GetSingletonOrNull()) {
    registry->LockForRead();
    if (auto* database = dynamic_cast<EntryDB*>(registry->FindLocked(probe.m_ext))) {
      database->CollectStreams(probe.m_dir, probe.m_ext, [&items](const ID& id, const StreamPtr& stream) {
        items.push_back({id, stream});
      });
    }
    registry->UnlockRead();
  }
  Location* root = nullptr;
  GetRootLocation(root, false);
  if (root != nullptr) {
    LooseCollector collector(prefix, probe, items);
    root->TraversePrefix(prefix.c_str(), collector);
  }
  return items;
}

}  // namespace QXResource
