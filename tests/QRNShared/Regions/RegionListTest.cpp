// Region lists: removing by region or form ID (an owning list keeps a master
// file's region as deleted), reference checks and reports over the regions,
// and the average colour of the shown regions.

#include "QRNShared/Regions/QRNRegionList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataSound.h"

TEST(RegionList, RemoveUnlinksOrMarksAMasterFilesRegionDeletedInAnOwningList) {
  struct Case {
    bool owns;
    bool master;
    bool byOtherWithSameID;
    bool listed;
    bool deleted;
  };
  const Case cases[] = {
      {true, true, false, true, true},     // owning list, master file: kept as deleted
      {true, true, true, true, true},      // found by form ID
      {true, false, false, false, false},  // owning list, plugin: unlinked
      {false, true, true, false, false},   // a cell's list only unlinks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.owns << c.master << c.byOtherWithSameID);
    QRNFile file("Region.qdp");
    file.SetStateFlag0(c.master);
    QRNRegion region;
    region.SetFormID(0x700, false);
    region.AddFile(&file);
    QRNRegion other;
    other.SetFormID(0x700, false);
    QRNRegion stranger;
    stranger.SetFormID(0x701, false);
    QRNRegionList list(c.owns);
    list.AddFront(&region);
    EXPECT_FALSE(list.Remove(&stranger));
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_TRUE(list.Remove(c.byOtherWithSameID ? &other : &region));
    EXPECT_EQ(list.Contains(&region), c.listed);
    EXPECT_EQ(region.IsDeleted(), c.deleted);
    EXPECT_FALSE(other.IsDeleted());
  }
}

TEST(RegionList, ReferencesAreCheckedOverEveryRegionAndReportedForThoseThatFail) {
  DataHandlerScope handler;
  QRNObjectSTAT music;  // stands for a music type that cannot be checked in
  music.SetFormID(0x6D0, false);
  music.SetEditorID("Tune");
  QRNRegion plain;
  QRNRegion tuned;
  auto sound = std::make_unique<QRNRegionDataSound>();
  sound->SetMusicType(&music);
  tuned.GetDataList().Add(std::move(sound));
  QRNRegionList list;
  list.AddFront(&plain);
  QXString text;
  EXPECT_TRUE(list.CheckReferences(nullptr));
  list.ReportReferences(nullptr, text);
  EXPECT_STREQ(text.c_str(), "");
  list.AddFront(&tuned);
  EXPECT_FALSE(list.CheckReferences(nullptr));
  list.ReportReferences(nullptr, text);
  EXPECT_NE(std::string(text.c_str()).find("Region Music 000006D0) 'Tune', "), std::string::npos) << text.c_str();
}

TEST(RegionList, TheAverageColourIsThePerChannelMeanOfTheRegionsNotDeleted) {
  DataHandlerScope handler;
  QRNRegionList list;
  EXPECT_EQ(list.GetAverageColour(true), QRNRegionList::kNoRegionColour);
  QRNRegion a;
  a.SetColour(0x00102030);
  QRNRegion b;
  b.SetColour(0x00203041);
  QRNRegion gone;
  gone.SetColour(0x00FFFFFF);
  gone.SetDeleted(true);
  list.AddFront(&a);
  list.AddFront(&b);
  list.AddFront(&gone);
  EXPECT_EQ(list.GetAverageColour(true), 0x00182838u);
  EXPECT_EQ(list.GetAverageColour(false), 0x00182838u);
  a.SetDeleted(true);
  b.SetDeleted(true);
  EXPECT_EQ(list.GetAverageColour(true), QRNRegionList::kNoRegionColour);
}
