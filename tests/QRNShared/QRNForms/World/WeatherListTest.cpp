// The weather list: its sub-record read (whole entries, sorted by chance,
// unknown forms reported and kept) and written back byte for byte in both
// byte orders, the random pick by effective chances, and comparison, copy
// and the containment test.

#include "QRNShared/QRNForms/World/QRNWeatherList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"

namespace {

constexpr uint32_t kWLST = MakeChunkID("WLST");

class WeatherListBytes : public ::testing::TestWithParam<bool> {};

// A data handler with weathers 0x900 to 0x902 and global 0x910.
struct WeatherForms {
  WeatherForms() {
    for (uint32_t i = 0; i < 3; ++i) {
      weathers[i] = new QRNWeather();
      weathers[i]->SetFormID(0x900 + i, false);
      data->AddForm(weathers[i]);
    }
    global = new QRNGlobal();
    global->SetFormID(0x910, false);
    data->AddForm(global);
  }
  DataFolderScope data;
  QRNWeather* weathers[3] = {};
  QRNGlobal* global = nullptr;
};

// Reads the WLST sub-record of a record of owner 0x851 into list from a file in the byte order of big.
bool LoadList(WeatherForms& forms, QRNWeatherList& list, const std::string& wlst, bool big) {
  FixtureBuilder b(big);
  const std::string chunk = b.Sub().Chunk("WLST", wlst).Get();
  forms.data.WriteFile("List.qdp", b.Record("CLMT", 0x851, chunk));
  QRNFile file("List.qdp");
  if (!file.OpenForRead()) return false;
  file.SetNeedsByteSwap(big);
  file.SetLoadIndex(0);  // the first file of the load order: IDs of file byte 0 stay as they are
  if (!file.ReadNextRecord() || file.GetChunkType() != kWLST) return false;
  QRNForm owner;
  owner.SetFormID(0x851, false);
  const bool loaded = list.Load(&file, &owner);
  file.CloseQRN();
  return loaded;
}

// The WLST sub-record the list writes (header included).
std::string SavedChunk(const QRNWeatherList& list, bool big) {
  const bool swapped = IsByteSwappedSave();
  SetByteSwappedSave(big);
  QRNRecordHeader header;
  QRNRecordBuffer::Begin(header);
  list.Save(kWLST);
  QRNRecordBuffer::End();
  const std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()) + QRNRecordBuffer::kHeaderSize,
                          QRNRecordBuffer::GetLength() - QRNRecordBuffer::kHeaderSize);
  QRNRecordBuffer::Free();
  SetByteSwappedSave(swapped);
  return bytes;
}

std::string Entry(FixtureBuilder& b, uint32_t weather, int32_t chance, uint32_t global) {
  return b.Sub().U32(weather).U32(uint32_t(chance)).U32(global).Get();
}

}  // namespace

TEST_P(WeatherListBytes, AListReadsWholeEntriesSortedByChanceAndWritesThemBack) {
  const bool big = GetParam();
  ReportCapture capture;
  WeatherForms forms;
  FixtureBuilder b(big);
  // 0x905 names no weather; 0x915 no global: both are reported or dropped, and kept for the save.
  const std::string sorted = Entry(b, 0x901, 50, 0) + Entry(b, 0x905, 30, 0x910) + Entry(b, 0x900, 20, 0x915);
  const std::string file = Entry(b, 0x900, 20, 0x915) + Entry(b, 0x901, 50, 0) + Entry(b, 0x905, 30, 0x910);
  QRNWeatherList list;
  ASSERT_TRUE(LoadList(forms, list, file, big));
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.GetEntry(0)->m_weather, forms.weathers[1]);
  EXPECT_EQ(list.GetEntry(1)->m_weather, nullptr);
  EXPECT_EQ(list.GetEntry(1)->m_global, forms.global);
  EXPECT_EQ(list.GetEntry(2)->m_chance, 20);
  EXPECT_EQ(list.GetEntry(2)->m_global, nullptr);
  EXPECT_EQ(capture.Count("Error while loading weather list...cannot identify QRNWeather from form ID: (00000905)"), 1);
  EXPECT_EQ(SavedChunk(list, big), b.Sub().Chunk("WLST", sorted).Get());
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, WeatherListBytes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(WeatherList, OnlyWholeEntriesAreReadAndAShortSubRecordLeavesTheListAsItWas) {
  WeatherForms forms;
  FixtureBuilder b(false);
  QRNWeatherList list;
  // 30 bytes: two entries, the last six bytes unread.
  ASSERT_TRUE(LoadList(forms, list, Entry(b, 0x900, 10, 0) + Entry(b, 0x902, 90, 0) + std::string(6, '\x7F'), false));
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetEntry(0)->m_weather, forms.weathers[2]);
  EXPECT_FALSE(LoadList(forms, list, std::string(11, '\x01'), false));
  EXPECT_EQ(list.GetCount(), 2u);
  // An empty list writes nothing.
  QRNWeatherList empty;
  EXPECT_EQ(SavedChunk(empty, false), "");
}

TEST(WeatherList, PickWeatherWalksThePositiveChancesInListOrder) {
  WeatherForms forms;
  QRNWeather* first = forms.weathers[0];
  QRNWeather* second = forms.weathers[1];
  QRNWeather* third = forms.weathers[2];
  struct Pick {
    uint32_t random;
    QRNWeather* expected;
  };
  {
    QRNWeatherList list;  // 60 and 40, and an entry of chance 0 never picked
    list.AddEntry(first, 60, nullptr);
    list.AddEntry(third, 0, nullptr);
    list.AddEntry(second, 40, nullptr);
    for (const Pick& pick : {Pick{0, first}, Pick{59, first}, Pick{60, second}, Pick{99, second}, Pick{100, first},
                             Pick{159, first}, Pick{160, second}}) {
      EXPECT_EQ(list.PickWeather(pick.random), pick.expected) << pick.random;
    }
  }
  {
    QRNWeatherList list;  // a global of 12.9 counts 12; a negative chance does not count
    forms.global->SetValue(12.9f);
    list.AddEntry(third, -50, nullptr);
    list.AddEntry(first, 99, forms.global);
    list.AddEntry(second, 8, nullptr);
    for (const Pick& pick : {Pick{0, first}, Pick{11, first}, Pick{12, second}, Pick{19, second}, Pick{20, first}}) {
      EXPECT_EQ(list.PickWeather(pick.random), pick.expected) << pick.random;
    }
    EXPECT_TRUE(list.HasWeather(first));
    EXPECT_TRUE(list.HasWeather(third));
    forms.global->SetValue(0.5f);  // truncated to 0: no longer there
    EXPECT_FALSE(list.HasWeather(first));
  }
  QRNWeatherList none;
  none.AddEntry(first, 0, nullptr);
  none.AddEntry(second, -3, nullptr);
  EXPECT_EQ(none.PickWeather(7), nullptr);
  EXPECT_EQ(none.PickWeather(), nullptr);
  QRNWeatherList one;
  one.AddEntry(second, 5, nullptr);
  EXPECT_EQ(one.PickWeather(), second);
}

TEST(WeatherList, SortCompareAndCopy) {
  WeatherForms forms;
  QRNWeatherList list;
  for (int chance : {5, 70, 20, 90, 1, 40, 33, 12, 60, 8, 75, 2, 15}) list.AddEntry(forms.weathers[chance % 3], chance, nullptr);
  list.Sort(&QRNWeatherList::CompareByChance);
  for (uint32_t i = 1; i < list.GetCount(); ++i) EXPECT_GE(list.GetEntry(i - 1)->m_chance, list.GetEntry(i)->m_chance);

  QRNWeatherList other;
  EXPECT_TRUE(list.Compare(nullptr));
  EXPECT_TRUE(list.Compare(&other));
  QRNWeatherList empty;
  EXPECT_FALSE(other.Compare(&empty));
  list.m_uiWeatherListID = 1019;
  list.m_warningState = QRNWeatherList::WarningState::kIgnored;
  other.Copy(list, false);
  EXPECT_FALSE(other.Compare(&list));
  EXPECT_EQ(other.m_uiWeatherListID, 1019u);
  EXPECT_EQ(other.m_warningState, QRNWeatherList::WarningState::kIgnored);
  other.Sort([](const QRNWeatherList::Entry& a, const QRNWeatherList::Entry& b) { return a.m_chance < b.m_chance; });
  EXPECT_FALSE(other.Compare(&list));  // the order does not matter
  other.GetEntry(3)->m_global = forms.global;
  EXPECT_TRUE(other.Compare(&list));
  other.Copy(list, true);
  EXPECT_EQ(other.GetCount(), 2 * list.GetCount());
}
