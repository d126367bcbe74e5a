// The data-file handle reader-writer: the 8 bytes of each kind of handle in
// both byte orders, what a handle that names nothing is written and read
// back as, a cut handle, and the load-order conversion of the form IDs read.

#include "Mondrel/Script/DataFileHandleReaderWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/Script/HandlePolicy.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/QXMemStorage.h"

namespace {

using MRScript::DataFileHandleReaderWriter;
using QXScript::ObjectHandle;

// The layout in one byte order: u16 kind, u16 alias, u32 form ID.
std::string Layout(bool swapped, uint16_t kind, uint16_t alias, uint32_t formID) {
  return swapped ? record_test::SwappedBytes().U16(kind).U16(alias).U32(formID).Get()
                 : Bytes().U16(kind).U16(alias).U32(formID).Get();
}

ObjectHandle Read(DataFileHandleReaderWriter& handles, const std::string& data, bool swapped, bool& read) {
  std::vector<uint8_t> bytes(data.begin(), data.end());
  QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
  storage.SetBigEndian(swapped);
  ObjectHandle handle = 0;
  read = handles.ReadHandle(storage, handle);
  return handle;
}

}  // namespace

TEST(DataFileHandleReaderWriter, EachKindOfHandleTakesEightBytesInEitherByteOrderAndReadsBack) {
  DataFileHandleReaderWriter handles(nullptr);
  EXPECT_EQ(handles.GetHandleFormat(), 2u);
  const struct {
    const char* name;
    ObjectHandle handle;
    uint16_t kind;
    uint16_t alias;
    uint32_t formID;
    ObjectHandle readBack;
  } cases[] = {
      {"form", 0x0000FFFF00012345ull, 0, 0xFFFF, 0x00012345, 0x0000FFFF00012345ull},
      {"empty", MRScript::HandlePolicy::kEmptyHandle, 0, 0xFFFF, 0, MRScript::HandlePolicy::kEmptyHandle},
      {"alias", 0x0000000300012345ull, 0, 3, 0x00012345, 0x0000000300012345ull},
      {"item", 0x0001000700012345ull, 1, 7, 0x00012345, 0x0001000700012345ull},
      // A kind word that is even and not 0 names nothing: its alias and form ID are not written.
      {"unknown", 0x0002000500012345ull, 2, 0, 0, 0},
      // An odd kind word other than 1 keeps its fields; only the item bit is read back.
      {"kind 3", 0x0003000900000ABCull, 3, 9, 0x00000ABC, 0x0001000900000ABCull},
  };
  for (const bool swapped : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (swapped ? " swapped" : " native"));
      std::vector<uint8_t> block(8, 0xCC);
      QXMemStorage storage(block.data(), uint32_t(block.size()));
      storage.SetBigEndian(swapped);
      ASSERT_TRUE(handles.WriteHandle(storage, c.handle));
      const std::string expected = Layout(swapped, c.kind, c.alias, c.formID);
      EXPECT_EQ(std::string(block.begin(), block.end()), expected);
      bool read = false;
      EXPECT_EQ(Read(handles, expected, swapped, read), c.readBack);
      EXPECT_TRUE(read);
    }
  }
}

TEST(DataFileHandleReaderWriter, ACutHandleIsTheEmptyHandleAndAWritePastTheEndFails) {
  DataFileHandleReaderWriter handles(nullptr);
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "native");
    for (size_t size = 0; size < 8; ++size) {
      bool read = true;
      EXPECT_EQ(Read(handles, Layout(swapped, 1, 7, 0x00012345).substr(0, size), swapped, read),
                MRScript::HandlePolicy::kEmptyHandle)
          << size;
      EXPECT_FALSE(read) << size;
    }
    std::vector<uint8_t> block(7, 0xCC);
    QXMemStorage storage(block.data(), uint32_t(block.size()));
    storage.SetBigEndian(swapped);
    EXPECT_FALSE(handles.WriteHandle(storage, 0x0000FFFF00012345ull));
    // The kind and alias words that fitted stay written.
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), Layout(swapped, 0, 0xFFFF, 0).substr(0, 4));
  }
}

TEST(DataFileHandleReaderWriter, FormIDsReadFromAPluginTakeItsLoadOrderAndWritesKeepThemAsLoaded) {
  QRNFile master("HandleMaster.qdm", "");
  QRNFile plugin("HandlePlugin.qdp", "");
  master.SetLoadIndex(3);
  plugin.SetLoadIndex(5);
  plugin.AddMaster(&master);
  DataFileHandleReaderWriter handles(&plugin);
  EXPECT_EQ(handles.GetFile(), &plugin);
  const struct {
    uint16_t kind;
    uint16_t alias;
    uint32_t stored;
    ObjectHandle loaded;
  } cases[] = {
      {0, 0xFFFF, 0x00000ABC, 0x0000FFFF03000ABCull},  // the master's numbering
      {0, 2, 0x01000ABC, 0x0000000205000ABCull},       // the plugin's own
      {1, 7, 0x000007FF, 0x00010007000007FFull},       // below 2048: unchanged
  };
  for (const auto& c : cases) {
    bool read = false;
    EXPECT_EQ(Read(handles, Layout(false, c.kind, c.alias, c.stored), false, read), c.loaded) << std::hex << c.stored;
    EXPECT_TRUE(read);
  }
  std::vector<uint8_t> block(8);
  QXMemStorage storage(block.data(), uint32_t(block.size()));
  ASSERT_TRUE(handles.WriteHandle(storage, 0x0000FFFF05000ABCull));
  EXPECT_EQ(std::string(block.begin(), block.end()), Layout(false, 0, 0xFFFF, 0x05000ABC));
}
