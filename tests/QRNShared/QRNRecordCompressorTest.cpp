// Records compressed on other threads during a save: the file is the same,
// byte for byte, as one whose records were compressed one by one on the
// calling thread; a write error while records are queued still fails the
// save, names a form and keeps the previous file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Zlib/Zlib.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNRecordCompressor.h"
#include "QRNShared/FormsTestSupport.h"
#include "QXCore/Memory/MemoryManager.h"

namespace {

// Restores the automatic thread count after a test chose one.
struct ThreadCountScope {
  explicit ThreadCountScope(uint32_t threads) { QRNRecordCompressor::SetThreadCount(threads); }
  ~ThreadCountScope() { QRNRecordCompressor::SetThreadCount(0); }
};

// A plugin of many batches of records kept as read: acoustic spaces all compressed
// (one of them larger than a batch), camera shots every other one compressed, camera paths
// uncompressed, and an interior cell in its block and sub-block whose children
// group opens in the middle of the records.
std::string BuildPlugin(bool big) {
  FixtureBuilder b(big);
  std::string keywords;
  for (uint32_t i = 0; i < 700; ++i) {
    const std::string data = b.Text("EDID", "Keyword" + std::to_string(i)) + b.Sub().Chunk("DATA", Words(i, 200)).Get();
    keywords += i % 2 == 0 ? b.CompressedRecord("CAMS", 0x800 + i, data) : b.Record("CAMS", 0x800 + i, data);
  }
  std::string classes;
  for (uint32_t i = 0; i < 300; ++i) {
    classes += b.Record("CPTH", 0x1000 + i, b.Text("EDID", "Class" + std::to_string(i)) +
                                                b.Sub().Chunk("FLTV", b.Sub().U32(i).Get()).Get());
  }
  std::string statics;
  for (uint32_t i = 0; i < 200; ++i) {
    const size_t length = i == 100 ? 60000 : 150;
    statics += b.CompressedRecord("ASPC", 0x2000 + i, b.Text("EDID", "Static" + std::to_string(i)) +
                                                          b.Sub().Chunk("MODL", Words(i + 9000, length)).Get());
  }
  const uint32_t cellID = 0x3001;  // block 12289 % 10 = 9, sub-block (12289 % 100) / 10 = 8
  const std::string cell = InteriorCellRecord(b, cellID, "Hall");
  const std::string children = b.Group(
      6, cellID,
      b.Group(9, cellID,
              b.Record("REFR", 0x3002, b.Sub().Chunk("NAME", b.Sub().U32(0x2000).Get())
                                           .Chunk("DATA", std::string(24, '\0')).Get())));
  const std::string cells = b.Group(0, CodeOf("CELL"), b.Group(2, 9, b.Group(3, 8, cell + children)));
  // Groups in the save's order: by form type, so the camera shots and camera paths after the cells.
  return b.File(b.Group(0, CodeOf("ASPC"), statics) + cells + b.Group(0, CodeOf("CAMS"), keywords) +
                b.Group(0, CodeOf("CPTH"), classes));
}

// Loads the plugin as the active file, renames the forms of the given IDs
// (kept records, which the save's workers build) and saves it with the given
// threads; the saved bytes.
std::string LoadAndSave(const std::string& plugin, uint32_t threads, const std::vector<uint32_t>& renamed = {}) {
  ThreadCountScope scope(threads);
  ReportCapture capture;
  // The acoustic spaces are bound objects kept as read here.
  KeptBoundObjectFactoryScope keptBoundObjects;
  // The camera shots and paths are kept as read here too.
  PlaceholderFactoryScope keptShots(kFormTypeCAMS);
  PlaceholderFactoryScope keptPaths(kFormTypeCPTH);
  DataFolderScope data;
  // With version control the loaded forms keep their stamps (without it they are dropped).
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  data.WriteFile("Many.qdp", plugin);
  data.Select({}, "Many.qdp");
  EXPECT_TRUE(data->LoadFiles(false));
  for (uint32_t id : renamed) {
    QRNForm* form = QRNForm::LookupByID(id);
    if (form == nullptr) {
      ADD_FAILURE() << std::hex << id;
      continue;
    }
    EXPECT_TRUE(form->BuildsRecordOnAnyThread());
    form->SetEditorID(("Renamed" + std::to_string(id)).c_str());
    form->SetAltered(true);
  }
  EXPECT_TRUE(data->Save(nullptr));
  EXPECT_EQ(capture.Count("ZLib"), 0);
  EXPECT_EQ(capture.Count("Write Error"), 0);
  return data.ReadFile("Many.qdp");
}

class RecordCompressionThreads : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(RecordCompressionThreads, ASaveOnSeveralThreadsWritesTheSameBytesAsOneOnTheCallingThread) {
  const bool big = GetParam();
  const std::string plugin = BuildPlugin(big);
  const std::string single = LoadAndSave(plugin, 1);
  // Every record kept as read, compressed where it was: the plugin comes back as it was.
  EXPECT_TRUE(single == plugin);
  for (uint32_t threads : {2u, 5u}) {
    const std::string several = LoadAndSave(plugin, threads);
    ASSERT_EQ(several.size(), single.size()) << threads << " threads";
    EXPECT_TRUE(several == single) << threads << " threads";
  }
}

// A plugin of forms that build their own records on the save's workers:
// keywords, globals, misc items naming keywords, statics; some compressed,
// over several batches.
std::string BuildPlainFormsPlugin(bool big) {
  FixtureBuilder b(big);
  std::string keywords;
  for (uint32_t i = 0; i < 600; ++i) {
    keywords += b.Record("KYWD", 0x800 + i,
                         b.Text("EDID", "Kw" + std::to_string(i)) + b.Sub().Chunk("CNAM", b.Sub().U32(i * 77).Get()).Get());
  }
  std::string globals;
  for (uint32_t i = 0; i < 600; ++i) {
    globals += b.Record("GLOB", 0x1000 + i,
                        b.Text("EDID", "Gl" + std::to_string(i)) + b.Sub().Chunk("FNAM", std::string(1, 'f')).Get() +
                            b.Sub().Chunk("FLTV", b.Sub().U32(FixtureBuilder::Bits(float(i) / 4)).Get()).Get());
  }
  std::string items;
  for (uint32_t i = 0; i < 600; ++i) {
    const std::string data = b.Text("EDID", "Misc" + std::to_string(i)) +
                             b.Sub().Chunk("OBND", b.Sub().U16(1).U16(2).U16(3).U16(4).U16(5).U16(uint16_t(i)).Get())
                                 .Get() +
                             b.Text("FULL", "Item " + std::to_string(i)) + b.Text("MODL", "Clutter\\Item.nif") +
                             b.Sub().Chunk("KSIZ", b.Sub().U32(2).Get())
                                 .Chunk("KWDA", b.Sub().U32(0x800 + i).U32(0x801 + i).Get())
                                 .Chunk("DATA", b.Sub().U32(i).U32(FixtureBuilder::Bits(0.5f)).Get())
                                 .Get();
    items += i % 3 == 0 ? b.CompressedRecord("MISC", 0x2000 + i, data) : b.Record("MISC", 0x2000 + i, data);
  }
  std::string statics;
  for (uint32_t i = 0; i < 600; ++i) {
    statics += b.Record("STAT", 0x3000 + i,
                        b.Text("EDID", "Stat" + std::to_string(i)) +
                            b.Sub().Chunk("OBND", std::string(12, char(i))).Get() + b.Text("MODL", "Rock.nif") +
                            b.Sub().Chunk("DNAM", b.Sub().U32(FixtureBuilder::Bits(30)).U32(0).Get()).Get());
  }
  return b.File(b.Group(0, CodeOf("KYWD"), keywords) + b.Group(0, CodeOf("GLOB"), globals) +
                b.Group(0, CodeOf("MISC"), items) + b.Group(0, CodeOf("STAT"), statics));
}

TEST_P(RecordCompressionThreads, FormsThatBuildTheirOwnRecordsAreBuiltOnTheWorkersToTheSameBytes) {
  const std::string plugin = BuildPlainFormsPlugin(GetParam());
  const std::vector<uint32_t> renamed = {0x800, 0x1001, 0x2002, 0x3003};
  const std::string single = LoadAndSave(plugin, 1, renamed);
  ASSERT_GT(single.size(), 2400u * 30);
  for (uint32_t threads : {2u, 5u}) {
    const std::string several = LoadAndSave(plugin, threads, renamed);
    ASSERT_EQ(several.size(), single.size()) << threads << " threads";
    EXPECT_TRUE(several == single) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, RecordCompressionThreads, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(RecordCompression, ADiskFullWhileRecordsAreQueuedFailsTheSaveNamesAFormAndKeepsThePreviousFile) {
  ThreadCountScope scope(4);
  LoadCapture capture;
  DataFolderScope data;
  const std::string plugin = BuildPlugin(false);
  data.WriteFile("Many.qdp", plugin);
  data.Select({}, "Many.qdp");
  ASSERT_TRUE(data->LoadFiles(false));

  // The process may not write past 4 KiB in any file: the disk is "full" for the new file.
  const bool saved = SaveWithDiskFullAfter(4096);

  EXPECT_FALSE(saved);
  EXPECT_TRUE(data.ReadFile("Many.qdp") == plugin);
  EXPECT_FALSE(data.Exists("Data/Many.qrn"));
  EXPECT_GE(capture.Count("Write Error in QRN file", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(capture.Count("could not be written to 'Many.qdp'", int(WarningCategory::Plugins)), 1);
  EXPECT_EQ(capture.Count("Save of 'Many.qdp' failed. The previous file was left unchanged.",
                          int(WarningCategory::Plugins)),
            1);
}

TEST(RecordCompression, ADeferredCompressionGivesTheSameRecordToWhoeverReadsTheBuffer) {
  ReportCapture capture;
  QRNRecordHeader header;
  header.m_signature = CodeOf("KYWD");
  header.m_formID = 0x801;
  header.m_formVersion = 40;
  const std::string text = Words(7, 400);
  auto build = [&] {
    QRNRecordBuffer::Begin(header);
    QRNRecordBuffer::AddChunk(CodeOf("DATA"), text.data(), uint32_t(text.size()));
    QRNRecordBuffer::End();
    QRNRecordBuffer::Compress();
  };
  build();
  const std::string now(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
  QRNRecordBuffer::Free();

  QRNRecordBuffer::SetDeferredCompression(true);
  build();
  const std::string later(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
  // Taken by a writer, the record comes raw with the request to compress it.
  build();
  uint8_t* data = nullptr;
  uint32_t length = 0;
  bool compress = false;
  ASSERT_TRUE(QRNRecordBuffer::TakeRecord(&data, &length, &compress));
  QRNRecordBuffer::SetDeferredCompression(false);
  EXPECT_TRUE(compress);
  EXPECT_FALSE(QRNRecordBuffer::IsOpen());
  EXPECT_EQ(length, 24u + 6u + text.size());
  Zlib::DeflateStream stream;
  std::vector<uint8_t> compressed(3, 0xEE);  // appended after what the output holds
  EXPECT_EQ(QRNRecordBuffer::CompressRecordBytes(stream, data, length, false, compressed),
            QRNRecordBuffer::CompressOutcome::kCompressed);
  MemoryManager::GetSingleton().Deallocate(data, false);
  ASSERT_GT(compressed.size(), 3u);
  EXPECT_EQ(compressed[2], 0xEE);
  const std::string taken(reinterpret_cast<const char*>(compressed.data() + 3), compressed.size() - 3);

  EXPECT_LT(now.size(), 24u + text.size());
  EXPECT_TRUE(later == now);
  EXPECT_TRUE(taken == now);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(RecordCompression, ChangedFormsBuiltOnTheWorkersAreWrittenInOrderWithTheSameBytesAsOnTheCallingThread) {
  const std::string plugin = BuildPlugin(false);
  const std::vector<uint32_t> renamed = {0x800, 0x801, 0x9FF, 0x1000, 0x2064};
  const std::string single = LoadAndSave(plugin, 1, renamed);
  // The new names are in the file (a compressed record's name only inflated, so the plain ones are looked for).
  EXPECT_NE(single.find("Renamed2049"), std::string::npos);  // 0x801, an uncompressed keyword
  EXPECT_NE(single.find("Renamed4096"), std::string::npos);  // 0x1000, a global
  EXPECT_EQ(single.find("Keyword1\0", 0, 9), std::string::npos);
  for (uint32_t threads : {2u, 5u, 16u}) {
    const std::string several = LoadAndSave(plugin, threads, renamed);
    ASSERT_EQ(several.size(), single.size()) << threads << " threads";
    EXPECT_TRUE(several == single) << threads << " threads";
  }
}
