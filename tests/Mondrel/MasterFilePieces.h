#pragma once
// The pieces of a small master built in a test, in either byte order: its
// records, groups and header record, so that a test can lay out the file it
// expects after an edit or a copy.

#include <cstdint>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"

struct MasterFilePieces {
  explicit MasterFilePieces(bool big) : big(big) {}
  bool big;
  std::string Record(const char (&type)[5], uint32_t id, const std::string& data = "") const {
    FixtureBuilder b(big);
    return b.Record(type, id, data);
  }
  std::string Group(uint32_t type, uint32_t label, const std::string& contents) const {
    FixtureBuilder b(big);
    return b.Group(type, label, contents);
  }
  // The header record: its flags, record count and next object ID as given.
  std::string HeaderRecord(uint32_t flags, uint32_t count, uint32_t nextID = 0x900) const {
    const std::string data = Layout(big)
                                 .Sig("HEDR").U16(12).U32(QRNFile::kHeaderVersionBits).U32(count).U32(nextID)
                                 .Sig("INTV").U16(4).U32(1)
                                 .Get();
    return Layout(big).Sig("QRN4").U32(uint32_t(data.size())).U32(flags).U32(0).U32(0).U16(40).U16(0).Get() + data;
  }
};
