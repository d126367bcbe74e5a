#pragma once
// Pathing data written through the data-file streams and read back from
// sub-records of one record in a data file.

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/Pathfinding/Pathing/MasterFilePathingStreamGetSize.h"
#include "QRNShared/Pathfinding/Pathing/MasterFilePathingStreamWriteToBuffer.h"
#include "QRNShared/Pathfinding/Pathing/PathingStreamMasterFileRead.h"
#include "QRNShared/RecordsTestSupport.h"

namespace pathing_test {

// What save writes, counted first and then written (both must agree).
inline std::string Saved(const std::function<bool(QXPathingStreamWrite&)>& save, bool swap) {
  MasterFilePathingStreamGetSize counter;
  EXPECT_TRUE(save(counter));
  std::string bytes(counter.GetSize(), '\0');
  MasterFilePathingStreamWriteToBuffer writer(reinterpret_cast<uint8_t*>(bytes.data()), counter.GetSize(), swap);
  EXPECT_TRUE(save(writer));
  EXPECT_EQ(writer.GetPosition(), counter.GetSize());
  return bytes;
}

// Hands each payload, as a sub-record of one record of a file with the load
// index, to load; its results in order.
inline std::vector<bool> LoadEach(const std::vector<std::string>& payloads, bool swap,
                                  const std::function<bool(QXPathingStreamRead&)>& load, uint8_t loadIndex = 0) {
  TemporaryWorkingFolder folder;
  std::string chunks;
  for (const std::string& payload : payloads) {
    chunks += swap ? record_test::SwappedBytes().Chunk("NVNM", payload).Get() : Bytes().Chunk("NVNM", payload).Get();
  }
  std::vector<bool> results;
  record_test::LoadChunks(
      folder, "NAVM", chunks,
      [&](QRNFile* file) {
        file->SetLoadIndex(loadIndex);
        PathingStreamMasterFileRead reader(file);
        results.push_back(load(reader));
      },
      swap);
  return results;
}

// Every cut of the bytes short of the whole.
inline std::vector<std::string> Cuts(const std::string& bytes) {
  std::vector<std::string> cuts;
  for (size_t cut = 0; cut < bytes.size(); ++cut) cuts.push_back(bytes.substr(0, cut));
  return cuts;
}

}  // namespace pathing_test
