#pragma once
// TreeTypeList: the LOD build's list of distant-tree types, one per flat LOD
// model met while the tree blocks of a build are made, written to the
// worldspace's tree list file (.LST: u32 count, then the 32-byte records in
// index order). All build workers share one list: they hold its recursive
// lock around FindTreeType and AddTreeType, and every new type is appended
// to the run-time tree type table too, so blocks built in the same run
// accept the new index.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "QRNShared/DistantTerrain/VLTTreeTypeTable.h"

class NiGeometry;
class QRNWorldSpace;

class TreeTypeList {
 public:
  static constexpr uint32_t kTreeListBuffer = 512;
  static constexpr uint32_t kTreeBlockBuffer = 10240;

  explicit TreeTypeList(QRNWorldSpace* worldSpace);
  ~TreeTypeList();
  TreeTypeList(const TreeTypeList&) = delete;
  TreeTypeList& operator=(const TreeTypeList&) = delete;

  void Lock() { m_lock.lock(); }
  void Unlock() { m_lock.unlock(); }

  // The index of the last entry whose model path is exactly modelPath
  // (letter case counts), or -1.
  int32_t FindTreeType(const char* modelPath) const;
  // A new type from the flat model's geometry: the extents of its positions
  // along x and z and of its first texture set; answers the new index. A
  // geometry without vertices gives -1 and adds nothing. The caller holds the lock.
  int32_t AddTreeType(const char* modelPath, NiGeometry* geometry);
  // The entry's record (an empty record, with an assertion, out of range).
  TreeTypeRecord TypeRecord(uint32_t index) const;
  uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
  // The tree list file's bytes.
  void EncodeTreeList(std::vector<uint8_t>& out) const;
  // Writes "Data\Meshes\Terrain\W\Trees\W.LST"; false when it cannot be written.
  bool WriteTreeList() const;
  // Forgets every entry (a build run starts).
  void ClearTreeTypes();

  // Builds the tree block of dimension x dimension cells from (x, y) out of
  // the trees standing in the worldspace's loaded cells and writes its file
  // when it holds a tree; true when a file was written. Build worker threads.
  bool BuildTreeBlock(int32_t x, int32_t y, uint32_t dimension);

 private:
  struct Entry {
    std::string modelPath;
    TreeTypeRecord record;
  };

  QRNWorldSpace* m_worldSpace;
  mutable std::recursive_mutex m_lock;
  std::vector<Entry> m_entries;
};
