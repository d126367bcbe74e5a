// The menu icon (MICN): its factory, its record read and written back in both
// byte orders, a record without an icon, other record types refused, copying
// and comparing.

#include "QRNShared/QRNForms/Gameplay/VLTMenuIcon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"

TEST(MenuIcon, ItsFactoryMakesMenuIconsInCategory37Group9) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeMICN);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 37u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 9u);
  std::unique_ptr<QRNForm> made(factory->Create());
  EXPECT_NE(dynamic_cast<VLTMenuIcon*>(made.get()), nullptr);
}

TEST(MenuIcon, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const std::string withIcon = b.Text("EDID", "IconQuest") + b.Text("ICON", "Interface\\Icons\\Quest.dds");
    VLTMenuIcon icon;
    ASSERT_TRUE(world_record_test::LoadOneRecord("MICN", withIcon, icon, big));
    EXPECT_EQ(std::string(icon.GetPath()), "Interface\\Icons\\Quest.dds");
    EXPECT_EQ(world_record_test::SavedSubRecords(icon, big), withIcon);

    // Without ICON the path is empty (a loaded path does not linger) and no ICON is saved.
    ASSERT_TRUE(world_record_test::LoadOneRecord("MICN", b.Text("EDID", "IconNone"), icon, big));
    EXPECT_FALSE(icon.HasPath());
    EXPECT_EQ(world_record_test::SavedSubRecords(icon, big), b.Text("EDID", "IconNone"));
  }
  FixtureBuilder b(false);
  VLTMenuIcon other;
  EXPECT_FALSE(world_record_test::LoadOneRecord("CLFM", b.Text("EDID", "IconQuest"), other));
}

TEST(MenuIcon, CopiesTakeThePathAndDifferByIt) {
  VLTMenuIcon source;
  source.SetPath("Interface\\A.dds");
  VLTMenuIcon copy;
  copy.CopyForm(&source);
  EXPECT_EQ(std::string(copy.GetPath()), "Interface\\A.dds");
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  copy.SetPath("Interface\\B.dds");
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  EXPECT_TRUE(copy.IsDifferentForm(nullptr));
}
