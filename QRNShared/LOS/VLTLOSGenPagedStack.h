#pragma once
// VLTLOSGenPagedStack: the flood fill's work list of voxel coordinates. It
// keeps one page of 0x100000 entries (6 MiB) in memory; a full page is
// written to a temporary file and read back when the page in memory runs
// empty, so very large fills need no huge allocation. The file is made with
// a unique name in the temporary folder and deleted at the end of use.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct VLTLOSGenStackEntry {
  int16_t x = 0;
  int16_t y = 0;
  int16_t z = 0;
};

class VLTLOSGenPagedStack {
 public:
  static constexpr uint32_t kPageEntries = 0x100000;
  static constexpr uint32_t kEntrySize = 6;

  VLTLOSGenPagedStack();
  ~VLTLOSGenPagedStack();
  VLTLOSGenPagedStack(const VLTLOSGenPagedStack&) = delete;
  VLTLOSGenPagedStack& operator=(const VLTLOSGenPagedStack&) = delete;

  void Push(const VLTLOSGenStackEntry& entry);
  // The newest entry; an empty stack answers (0, 0, 0).
  VLTLOSGenStackEntry Pop();
  bool IsEmpty() const { return m_total == 0; }
  uint64_t GetTotal() const { return m_total; }
  // Closes and deletes the temporary file (when one was made).
  void EndUse();

  // The temporary file's path, empty before the first spill or after EndUse.
  const std::string& GetFilePath() const { return m_path; }
  uint32_t GetSpillCount() const { return m_spills; }

 private:
  void Spill();
  void LoadBuffer();

  std::vector<uint8_t> m_buffer;  // kPageEntries entries of three little-endian int16
  uint32_t m_count = 0;
  uint64_t m_total = 0;
  std::FILE* m_file = nullptr;
  std::string m_path;
  uint32_t m_spills = 0;
};
