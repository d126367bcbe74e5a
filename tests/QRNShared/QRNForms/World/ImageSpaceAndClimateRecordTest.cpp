// The image space (IMGS) and climate (CLMT) records, and the three world
// forms in a plugin that loads and saves byte for byte: defaults, the four
// block sub-records byte for byte in both byte orders, the older ENAM layout
// read and never written, the depth-of-field flags word; the climate's
// timing, textures, model and weather list through a save and a load, the
// weather-list warnings logged without boxes, and the default climate.

#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QXMain/MessageHandler.h"

using world_record_test::Bits;
using world_record_test::LoadOneRecord;
using world_record_test::SavedSubRecords;

namespace {

// The values stand in the order of the saved block: nine for HNAM, three for CNAM, four for TNAM
// and four for DNAM. Index 8, a 3.0, therefore ends HNAM, and index 19, the 2.0, ends DNAM.
const float kImageSpaceDefaults[20] = {3.0f, 7.0f, 0.6f, 0.5f, 0.15f, 0.15f, 1.8f, 1.5f, 3.0f, 0.9f,
                                       1.5f, 1.1f, 0.0f, 0.0f, 0.0f,  0.0f,  0.0f, 0.0f, 0.0f, 2.0f};

// The floats go out as their 32-bit patterns, so Layout orders their bytes as it does for integers
// and the comparison is exact, with no rounding. The caller must supply at least count values.
std::string Floats(bool big, const float* values, int count) {
  Layout out(big);
  for (int i = 0; i < count; ++i) out.U32(Bits(values[i]));
  return out.Get();
}

// The parameter is true for big-endian data and false for little-endian.
class ImageSpaceRecord : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(ImageSpaceRecord, TheBlockSavesAsFourSubRecordsAndLoadsBack) {
  const bool big = GetParam();
  QRNImageSpace imageSpace;
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(imageSpace.GetValue(i), kImageSpaceDefaults[i]) << i;
  float values[20];
  // Every slot gets a different value, 0.5 up to 19.5, so a swapped, shifted or dropped slot shows
  // up in the bytes. All of them are exact in binary.
  for (int i = 0; i < 20; ++i) values[i] = float(i) + 0.5f;
  for (uint32_t i = 0; i < 20; ++i) imageSpace.SetValue(i, values[i]);
  // The four pieces start at 0, 9, 12 and 16 and together cover all 20 values without gap or
  // overlap.
  const std::string expected = Layout(big)
                                   .Chunk("HNAM", Floats(big, values, 9))
                                   .Chunk("CNAM", Floats(big, values + 9, 3))
                                   .Chunk("TNAM", Floats(big, values + 12, 4))
                                   .Chunk("DNAM", Floats(big, values + 16, 4))
                                   .Get();
  const std::string saved = SavedSubRecords(imageSpace, big);
  EXPECT_TRUE(saved == expected);

  QRNImageSpace loaded;
  ASSERT_TRUE(LoadOneRecord("IMGS", saved, loaded, big));
  EXPECT_FALSE(loaded.IsDifferentForm(&imageSpace));
  // Changing only the last slot shows that the comparison reaches the end of the block.
  loaded.SetValue(19, 30.0f);
  EXPECT_TRUE(loaded.IsDifferentForm(&imageSpace));
  QRNImageSpace named;
  // The length 5 counts the terminating null of "Dusk". The name is put in front of the saved
  // block, which must load as before.
  ASSERT_TRUE(LoadOneRecord("IMGS", Layout(big).Chunk("EDID", std::string("Dusk", 5)).Get() + saved, named, big));
  EXPECT_STREQ(named.GetText(), "Dusk");
  EXPECT_EQ(named.GetValue(19), 19.5f);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ImageSpaceRecord, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(ImageSpaceRecordTest, AnOldEnamOnlyRecordCopiesIndexFourIntoFiveKeepsIndexEightAndSavesNoEnam) {
  // The old layout has 14 values. Numbering them from 10 to 23 makes it visible in the expected
  // table which old value landed in which slot.
  float old[14];
  for (int i = 0; i < 14; ++i) old[i] = 10.0f + float(i);
  QRNImageSpace imageSpace;
  ASSERT_TRUE(LoadOneRecord("IMGS", Layout().Chunk("ENAM", Floats(false, old, 14)).Get(), imageSpace));
  // Old values 0 to 4 fill slots 0 to 4, and old value 4, the 14, is repeated in slot 5. Old
  // values 5 and 6 go to slots 6 and 7, slot 8 keeps its default 3.0, and old values 7 to 13 fill
  // slots 9 to 15. The last four slots have no source in ENAM and keep their defaults.
  const float expected[20] = {10, 11, 12, 13, 14, 14, 15, 16, 3.0f, 17, 18, 19, 20, 21, 22, 23, 0, 0, 0, 2.0f};
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(imageSpace.GetValue(i), expected[i]) << i;
  const std::string saved = SavedSubRecords(imageSpace);
  EXPECT_EQ(saved.find("ENAM"), std::string::npos);
  // Each sub-record has a header of 6 bytes, a four-letter tag and a 16-bit size, and the 20
  // floats take 80 bytes, which makes 104 in all.
  EXPECT_EQ(saved.size(), 4u * 6u + 80u);  // HNAM, CNAM, TNAM, DNAM only
}

TEST(ImageSpaceRecordTest, TheDepthOfFieldFlagsWordHoldsBlurTimesEightWithTheSkyBits) {
  struct Case {
    uint32_t blur;
    bool noSky;
    float word;
  };
  // The word is blur times 8 plus 2, plus 4 more with noSky: 3 gives 24 + 2 + 4 = 30, or 26
  // without it. A blur of 40 gives 64 + 2 = 66 and not 322, so a large blur does not enter the
  // word in full.
  const Case cases[] = {{3, true, 30.0f}, {3, false, 26.0f}, {0, false, 2.0f}, {7, true, 62.0f}, {40, false, 66.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(QRNImageSpace::MakeDepthOfFieldFlags(c.blur, c.noSky), c.word) << c.blur << " " << c.noSky;
  }
}

TEST(ClimateRecordTest, AFreshClimateAndOneWithoutTnamKeepTheInitialTiming) {
  QRNClimate climate;
  // Only the last of the six bytes starts out non-zero.
  const uint8_t initial[6] = {0, 0, 0, 0, 0, 3};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(climate.GetTiming(i), initial[i]);
  QRNClimate loaded;
  // The record has no TNAM, so reading it must leave the timing alone. The texture path begins
  // with a backslash, which is gone from the path read back below.
  ASSERT_TRUE(LoadOneRecord("CLMT", Layout().Chunk("EDID", std::string("Arid", 5)).Chunk("FNAM", std::string("\\Sky\\Sun2.dds", 14)).Get(), loaded));
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(loaded.GetTiming(i), initial[i]);
  EXPECT_STREQ(loaded.GetSunTexture(), "Sky\\Sun2.dds");
  EXPECT_STREQ(loaded.GetName(), "Arid");
}

TEST(ClimateRecordTest, AClimateSavesInRecordOrderAndLoadsBackWithItsWeathers) {
  ReportCapture capture;
  HandlerTestScope handler;
  // IDs below 2048 keep their value whatever file reads them.
  auto* rain = new QRNWeather();
  // The list entries name their weathers by form ID, so both weathers must be known to the handler
  // under these IDs before the climate is read.
  rain->SetFormID(0x700, true);
  handler->AddForm(rain);
  auto* fog = new QRNWeather();
  fog->SetFormID(0x701, true);
  handler->AddForm(fog);

  // A climate read over one that had a model and another sun keeps the record's alone.
  QRNClimate climate;
  climate.GetSunTextureComponent().SetPath("Sky\\Other.dds");
  climate.GetNightSkyComponent().SetModelPath("Sky\\Other.nif");
  // The record below has no GNAM, so this path can only disappear if loading clears it. The search
  // for GNAM in the saved bytes checks that.
  climate.GetSunGlareTextureComponent().SetPath("Sky\\Glare.dds");
  const uint8_t timing[6] = {30, 40, 100, 110, 7, 0xC5};
  // This is the list as it must be saved, by falling chance: 70 for 0x700, then 30 for 0x701. The
  // record below holds the two entries the other way round, so the test sees the sorting.
  const std::string list = Layout().U32(0x700).U32(70).U32(0).U32(0x701).U32(30).U32(0).Get();
  const std::string records =
      Layout()
          .Chunk("WLST", Layout().U32(0x701).U32(30).U32(0).U32(0x700).U32(70).U32(0).Get())
          .Chunk("FNAM", std::string("Sky\\Sun.dds", 12))
          .Chunk("MODL", std::string("Sky\\Stars.nif", 14))
          .Chunk("TNAM", std::string(reinterpret_cast<const char*>(timing), 6))
          .Get();
  ASSERT_TRUE(LoadOneRecord("CLMT", records, climate));
  EXPECT_STREQ(climate.GetSkyModel(), "Sky\\Stars.nif");
  ASSERT_EQ(climate.GetWeatherList().GetCount(), 2u);
  EXPECT_EQ(climate.GetWeatherList().GetEntry(0)->m_weather, rain);  // highest chance first

  const std::string saved = SavedSubRecords(climate);
  const std::string head = Layout().Chunk("WLST", list).Chunk("FNAM", std::string("Sky\\Sun.dds", 12)).Get();
  // This guards the comparisons that follow, since substr with a start beyond the end would throw.
  ASSERT_GE(saved.size(), head.size());
  EXPECT_TRUE(saved.substr(0, head.size()) == head);
  EXPECT_NE(saved.find("MODL"), std::string::npos);
  EXPECT_EQ(saved.find("GNAM"), std::string::npos);  // an empty path writes nothing
  // TNAM comes last: a header of 6 bytes and 6 timing bytes are the final 12 bytes of the record.
  EXPECT_TRUE(saved.substr(saved.size() - 12) ==
              Layout().Chunk("TNAM", std::string(reinterpret_cast<const char*>(timing), 6)).Get());

  QRNClimate loaded;
  ASSERT_TRUE(LoadOneRecord("CLMT", saved, loaded, false, 0x991));
  EXPECT_FALSE(loaded.IsDifferentForm(&climate));
  // The record set this byte to 7, so 8 is a real change, and the comparison must notice a
  // difference in the timing alone.
  loaded.SetTiming(QRNClimate::kVolatility, 8);
  EXPECT_TRUE(loaded.IsDifferentForm(&climate));
  EXPECT_EQ(capture.m_reports.size(), 0u);
  handler->ClearData();  // the weathers and their users
}

namespace {

// Counts warnings as the message handler does and notes whether boxes were held back for each.
class CountingCapture : public ReportCapture {
 public:
  // The suppress count is read at the moment of the warning, because it is back at its old value
  // once the load has returned. One entry is added per warning, so the entries follow the order of
  // the reports.
  int Warning(const char* text) override {
    SetWarningCount(GetWarningCount() + 1);
    m_boxesHeld.push_back(GetMessageBoxSuppressCount() > 0);
    return ReportCapture::Warning(text);
  }
  std::vector<bool> m_boxesHeld;
};

}  // namespace

TEST(ClimateRecordTest, WeatherListWarningsAreLoggedWithoutBoxesThenTheClimatesOneWarning) {
  CountingCapture capture;
  HandlerTestScope handler;
  QRNClimate climate;
  // The handler holds no weather with either of these IDs, so both entries fail to resolve.
  const std::string records = Layout()
                                  .Chunk("EDID", std::string("Marsh", 6))
                                  .Chunk("WLST", Layout().U32(0x7001).U32(60).U32(0).U32(0x7002).U32(40).U32(0).Get())
                                  .Get();
  // Suppression is a running count that may already be above zero here, so the test asks that the
  // load restores it, not that it is zero.
  const int32_t before = GetMessageBoxSuppressCount();
  ASSERT_TRUE(LoadOneRecord("CLMT", records, climate));
  EXPECT_EQ(GetMessageBoxSuppressCount(), before);
  // The IDs are mapped to the load order of the file (one not in the load order: FF).
  ASSERT_EQ(capture.m_reports.size(), 3u);
  // The unknown file index becomes FF in the top byte: 0x7001 is reported as FF007001.
  EXPECT_EQ(capture.Count("cannot identify QRNWeather from form ID: (FF007001)", 0), 1);
  EXPECT_EQ(capture.Count("cannot identify QRNWeather from form ID: (FF007002)", 0), 1);
  EXPECT_EQ(capture.m_reports[2].m_text, "Warnings were encountered while loading weather list chunk from climate Marsh");
  EXPECT_EQ(capture.m_reports[2].m_category, 13);
  // The two warnings about single weathers come while boxes are held back. The climate's summary
  // comes after that has ended, so its entry depends only on the state before the load.
  EXPECT_EQ(capture.m_boxesHeld, std::vector<bool>({true, true, before > 0}));
  EXPECT_EQ(climate.GetWeatherList().GetCount(), 2u);  // kept without weathers
  // Nothing is lost: the entries are saved with the IDs they were read with, in the load order.
  const std::string list = Layout().U32(0xFF007001).U32(60).U32(0).U32(0xFF007002).U32(40).U32(0).Get();
  // The entries keep their mapped IDs and chances even without a weather pointer, so saving does
  // not drop them. The order stays 60 before 40.
  EXPECT_NE(SavedSubRecords(climate).find(Layout().Chunk("WLST", list).Get()), std::string::npos);
}

TEST(ClimateRecordTest, TheDefaultClimateWarnsWhenItsWeatherIsMissing) {
  ReportCapture capture;
  HandlerTestScope handler;
  QRNClimate climate;
  // The handler is new and has no default weather to offer. MakeDefault then warns and leaves the
  // list empty, but still fills in the timing, the sky model and the sun glare, as the checks
  // below show.
  climate.MakeDefault();
  EXPECT_EQ(capture.Count("Unable to add default weather to default climate.  ( QRNClimate::MakeDefault() )", 0), 1);
  EXPECT_EQ(climate.GetWeatherList().GetCount(), 0u);
  const uint8_t timing[6] = {36, 42, 108, 114, 0, 195};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(climate.GetTiming(i), timing[i]);
  EXPECT_STREQ(climate.GetSkyModel(), "Sky\\Stars.nif");
  EXPECT_STREQ(climate.GetSunGlareTexture(), "Sky\\SunGlare.dds");
}

namespace {

// As above, the parameter is true for big-endian plugins.
class WorldFormsRoundTrip : public ::testing::TestWithParam<bool> {};

// A plugin with a weather, a climate naming it, an image space and a new
// image space modifier's record, each as its class writes it.
std::string BuildWorldFormsPlugin(bool big, const std::string& modifierChunks) {
  FixtureBuilder b(big);
  // The weather as a loaded one writes itself (loading marks its cloud layers without texture disabled).
  QRNWeather fresh;
  // The loaded weather is written once more for the plugin, because its bytes differ from those of
  // a fresh one. With the fresh bytes, the byte-for-byte comparison after loading and saving would
  // fail.
  QRNWeather clear;
  LoadOneRecord("WTHR", SavedSubRecords(fresh, big), clear, big);
  const std::string weather =
      b.Group(0, CodeOf("WTHR"), b.Record("WTHR", 0x15E, b.Text("EDID", "Clear") + SavedSubRecords(clear, big)));
  // The sub-records stand in the order in which the climate writes them, since the saved file is
  // compared with this one. Its single entry names weather 0x15E with a chance of 100, and the
  // fifth timing byte, the volatility, is 7.
  const std::string climate = b.Group(
      0, CodeOf("CLMT"),
      b.Record("CLMT", 0x850,
               b.Text("EDID", "Mild") + b.Sub()
                                            .Chunk("WLST", b.Sub().U32(0x15E).U32(100).U32(0).Get())
                                            .Chunk("FNAM", std::string("Sky\\Sun.dds", 12))
                                            .Chunk("GNAM", std::string("Sky\\Glare.dds", 14))
                                            .Chunk("MODL", std::string("Sky\\Stars.nif", 14))
                                            .Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get())
                                            .Chunk("TNAM", std::string("\x24\x2A\x6C\x72\x07\xC3", 6))
                                            .Get()));
  float values[20];
  // Steps of a quarter are exact in binary, so the test can compare without tolerance: slot 19
  // holds 4.75.
  for (int i = 0; i < 20; ++i) values[i] = 0.25f * float(i);
  const std::string imageSpace =
      b.Group(0, CodeOf("IMGS"), b.Record("IMGS", 0x851, b.Text("EDID", "Cave") + b.Sub()
                                                                                     .Chunk("HNAM", Floats(big, values, 9))
                                                                                     .Chunk("CNAM", Floats(big, values + 9, 3))
                                                                                     .Chunk("TNAM", Floats(big, values + 12, 4))
                                                                                     .Chunk("DNAM", Floats(big, values + 16, 4))
                                                                                     .Get()));
  const std::string modifier =
      b.Group(0, CodeOf("IMAD"), b.Record("IMAD", 0x852, b.Text("EDID", "Hit") + modifierChunks));
  return b.File(weather + climate + imageSpace + modifier);
}

}  // namespace

TEST_P(WorldFormsRoundTrip, ClimatesImageSpacesAndModifiersLoadAndSaveByteForByte) {
  const bool big = GetParam();
  ReportCapture capture;
  QRNImageSpaceModifier fresh;
  // The modifier's bytes come from a fresh object, so the modifier loaded from the plugin can be
  // compared with that same object.
  const std::string modifierChunks = SavedSubRecords(fresh, big);
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records' version-control words are written back
  // One string serves as the input and as the expected output, so it must already have the form
  // that saving produces.
  const std::string fixture = BuildWorldFormsPlugin(big, modifierChunks);
  data.WriteFile("World.qdp", fixture);
  data.Select({}, "World.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // The cast gives null for an unknown ID as well as for a form of another class, so the null
  // checks below cover both.
  auto* climate = dynamic_cast<QRNClimate*>(QRNForm::LookupByID(0x850));
  auto* imageSpace = dynamic_cast<QRNImageSpace*>(QRNForm::LookupByID(0x851));
  auto* modifier = dynamic_cast<QRNImageSpaceModifier*>(QRNForm::LookupByID(0x852));
  ASSERT_NE(climate, nullptr);
  ASSERT_NE(imageSpace, nullptr);
  ASSERT_NE(modifier, nullptr);
  ASSERT_EQ(climate->GetWeatherList().GetCount(), 1u);
  // The list entry must point at the very form that the ID finds, so the pointers are compared,
  // not just the IDs.
  EXPECT_EQ(static_cast<QRNForm*>(climate->GetWeatherList().GetEntry(0)->m_weather), QRNForm::LookupByID(0x15E));
  EXPECT_EQ(climate->GetTiming(QRNClimate::kVolatility), 7);
  EXPECT_STREQ(climate->GetSunGlareTexture(), "Sky\\Glare.dds");
  EXPECT_EQ(imageSpace->GetValue(19), 4.75f);
  EXPECT_TRUE(modifier->GetData() == fresh.GetData());
  EXPECT_EQ(capture.Count("cannot identify QRNWeather"), 0);
  EXPECT_EQ(capture.Count("Warnings were encountered"), 0);
  EXPECT_EQ(capture.Count("the count is corrected"), 0);

  ASSERT_TRUE(data->Save(nullptr));
  // The whole files are compared as one condition, so a failure reports the first difference
  // instead of printing both binary strings.
  EXPECT_TRUE(data.ReadFile("World.qdp") == fixture) << FirstDifference(data.ReadFile("World.qdp"), fixture);

  // A change is saved: the climate's volatility and a modifier key.
  climate->SetTiming(QRNClimate::kVolatility, 9);
  // The new volatility was set directly on the object, so the climate is marked as altered before
  // the second save.
  climate->SetAltered(true);
  ASSERT_TRUE(data->Save(nullptr));
  const std::string changed = data.ReadFile("World.qdp");
  // A tag is stored with its four letters reversed in a big-endian file. The image space has a
  // TNAM too, but its group follows the climate's, so the first match is the one wanted.
  const size_t tnam = changed.find(big ? "MANT" : "TNAM");
  ASSERT_NE(tnam, std::string::npos);
  // The 6 header bytes are skipped, and the volatility is the byte at index 4 of the timing. As a
  // single byte it reads the same in both byte orders.
  EXPECT_EQ(changed[tnam + 6 + 4], 9);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, WorldFormsRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });
