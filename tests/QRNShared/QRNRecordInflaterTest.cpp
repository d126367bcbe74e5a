// Compressed records inflated ahead on other threads while a file is read in
// order: every record, every sub-record byte and every warning is the same as
// when each record is inflated by the reader as it reaches it, damaged
// records included; jumps back and groups passed over read the same too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Zlib/Zlib.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNRecordInflater.h"

namespace {

// Restores the automatic thread count after a test chose one.
struct InflateThreadScope {
  explicit InflateThreadScope(uint32_t threads) { QRNRecordInflater::SetThreadCount(threads); }
  ~InflateThreadScope() { QRNRecordInflater::SetThreadCount(0); }
};

// Many batches of compressed records among plain ones and groups, a large
// record, ignored records, and damaged compressed records in the middle.
std::string BuildPlugin(bool big) {
  FixtureBuilder b(big);
  const std::string garbage = Layout(big).U32(64).Raw("this is no zlib data").Get();
  const std::string cut = Layout(big).U32(64).Raw(Deflated(std::string(64, 'a')).substr(0, 10)).Get();
  const std::string lying = Layout(big).U32(0x7FFFFFFF).Raw(Deflated("abc")).Get();
  std::string keywords;
  for (uint32_t i = 0; i < 900; ++i) {
    const std::string data = b.Text("EDID", "Keyword" + std::to_string(i)) +
                             b.Sub().Chunk("DATA", Words(i, i == 450 ? 60000 : 120)).Get();
    if (i == 300) {
      keywords += b.Record("KYWD", 0x800 + i, garbage, QRNFile::kRecordFlagCompressed);
    } else if (i == 301) {
      keywords += b.Record("KYWD", 0x800 + i, cut, QRNFile::kRecordFlagCompressed);
    } else if (i == 640) {
      keywords += b.Record("KYWD", 0x800 + i, lying, QRNFile::kRecordFlagCompressed);
    } else if (i % 7 == 3) {
      keywords += b.CompressedRecord("KYWD", 0x800 + i, data, QRNFile::kRecordFlagIgnored);
    } else {
      keywords += i % 3 != 0 ? b.CompressedRecord("KYWD", 0x800 + i, data) : b.Record("KYWD", 0x800 + i, data);
    }
  }
  std::string globals;
  for (uint32_t i = 0; i < 200; ++i) {
    globals += b.CompressedRecord("GLOB", 0x1000 + i, b.Text("EDID", "Global" + std::to_string(i)) +
                                                          b.Sub().Chunk("FLTV", b.Sub().U32(i).Get()).Get());
  }
  std::string statics;
  for (uint32_t i = 0; i < 300; ++i) {
    statics += b.CompressedRecord("STAT", 0x2000 + i, b.Text("EDID", "Static" + std::to_string(i)) +
                                                          b.Sub().Chunk("MODL", Words(i + 9000, 150)).Get());
  }
  return b.File(b.Group(0, CodeOf("KYWD"), keywords) + b.Group(0, CodeOf("GLOB"), globals) +
                b.Group(0, CodeOf("STAT"), statics));
}

struct Walk {
  std::string m_transcript;            // every record stepped to, its sub-records and their bytes
  std::vector<CapturedReport> m_reports;
  std::vector<uint32_t> m_compressedOffsets;
  std::vector<std::string> m_compressedData;
};

void AppendRecordData(QRNFile& file, std::string* out) {
  for (uint32_t type = file.GetChunkType(); type != 0; type = file.NextChunk() ? file.GetChunkType() : 0) {
    out->append(reinterpret_cast<const char*>(&type), 4);
    out->append(std::to_string(file.GetChunkSize()) + ":");
    out->append(reinterpret_cast<const char*>(file.GetChunkPointer()), file.GetChunkSize());
  }
}

// Walks the file as the loader does (ignored records passed over, the globals'
// group skipped whole), reading every record's sub-records.
Walk WalkFile(TemporaryWorkingFolder& folder, const std::string& plugin, uint32_t threads) {
  InflateThreadScope scope(threads);
  ReportCapture capture;
  folder.Write("Data/Many.qdp", plugin);
  QRNFile file("Data\\", "Many.qdp", 0, false);
  Walk walk;
  EXPECT_TRUE(file.OpenQRN(false, false));
  while (file.NextFormSkippingIgnored(true)) {
    const QRNRecordHeader& header = file.GetCurrentHeader();
    walk.m_transcript += std::to_string(header.m_signature) + " " + std::to_string(header.m_formID) + " ";
    if (header.IsGroup()) {
      if (header.GetGroupLabel() == CodeOf("GLOB")) file.SkipGroup();
      continue;
    }
    walk.m_transcript += file.LoadRecordData() ? "ok " : "damaged ";
    std::string data;
    AppendRecordData(file, &data);
    walk.m_transcript += data;
    if (header.m_flags & QRNFile::kRecordFlagCompressed) {
      walk.m_compressedOffsets.push_back(file.GetFormOffset());
      walk.m_compressedData.push_back(data);
    }
  }
  // Jumps back to records read before read the same.
  for (size_t i : {size_t{5}, size_t{0}, walk.m_compressedOffsets.size() - 1, size_t{400}, size_t{401}}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(file.SetOffset(walk.m_compressedOffsets[i]));
    file.LoadRecordData();
    std::string data;
    AppendRecordData(file, &data);
    EXPECT_TRUE(data == walk.m_compressedData[i]);
  }
  EXPECT_TRUE(file.CloseQRN());
  walk.m_reports = capture.m_reports;
  return walk;
}

class InflateAheadThreads : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { m_folder.Write("Data/.keep", ""); }
  TemporaryWorkingFolder m_folder;
};

// Loads the plugin as the active file with the given inflating threads and
// saves it; the saved bytes and the warnings of the load.
std::string LoadAndSave(const std::string& plugin, uint32_t threads, std::vector<CapturedReport>* reports) {
  InflateThreadScope scope(threads);
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the loaded forms keep their stamps
  data.WriteFile("Many.qdp", plugin);
  data.Select({}, "Many.qdp");
  const bool loaded = data->LoadFiles(false);  // false: the damaged records
  *reports = capture.m_reports;
  reports->push_back({-3, loaded ? "loaded" : "not loaded"});
  EXPECT_TRUE(data->Save(nullptr));
  return data.ReadFile("Many.qdp");
}

bool SameReports(const std::vector<CapturedReport>& a, const std::vector<CapturedReport>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].m_category != b[i].m_category || a[i].m_text != b[i].m_text) return false;
  }
  return true;
}

}  // namespace

TEST_P(InflateAheadThreads, ReadingOnSeveralThreadsGivesTheSameRecordsAndWarningsAsOnTheReadingThread) {
  const std::string plugin = BuildPlugin(GetParam());
  const Walk single = WalkFile(m_folder, plugin, 1);
  // The damaged records are reported once each, in file order.
  int damaged = 0;
  for (const CapturedReport& report : single.m_reports) {
    if (report.m_text.find("ZLib") == std::string::npos) continue;
    EXPECT_EQ(report.m_category, static_cast<int>(WarningCategory::MasterFile));
    const char* expected[] = {"QRNFile Error inflating ZLib stream.\r\nCompressed record KYWD (0000092C)",
                              "QRNFile Error: ZLib stream did not terminate.\r\nCompressed record KYWD (0000092D)",
                              "QRNFile Error inflating ZLib stream.\r\nCompressed record KYWD (00000A80)"};
    ASSERT_LT(damaged, 3);
    EXPECT_EQ(report.m_text.rfind(expected[damaged], 0), 0u) << report.m_text;
    ++damaged;
  }
  EXPECT_EQ(damaged, 3);
  std::string all;
  for (const CapturedReport& report : single.m_reports) all += report.m_text + "\n";
  EXPECT_EQ(single.m_reports.size(), 3u) << all;
  EXPECT_GT(single.m_compressedOffsets.size(), 700u);  // many batches of them

  for (uint32_t threads : {2u, 5u}) {
    SCOPED_TRACE(threads);
    const Walk several = WalkFile(m_folder, plugin, threads);
    EXPECT_TRUE(several.m_transcript == single.m_transcript);
    EXPECT_TRUE(SameReports(several.m_reports, single.m_reports));
  }
}

TEST_P(InflateAheadThreads, ALoadOnSeveralThreadsMakesTheSameFormsAsOneOnTheReadingThread) {
  const std::string plugin = BuildPlugin(GetParam());
  std::vector<CapturedReport> singleReports;
  const std::string single = LoadAndSave(plugin, 1, &singleReports);
  EXPECT_GE(singleReports.size(), 3u);
  for (uint32_t threads : {3u, 8u}) {
    SCOPED_TRACE(threads);
    std::vector<CapturedReport> reports;
    const std::string several = LoadAndSave(plugin, threads, &reports);
    ASSERT_EQ(several.size(), single.size());
    EXPECT_TRUE(several == single);
    EXPECT_TRUE(SameReports(reports, singleReports));
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, InflateAheadThreads, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });
