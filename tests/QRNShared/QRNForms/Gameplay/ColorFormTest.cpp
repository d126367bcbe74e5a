// The colour form (CLFM): its factory, its record read and written back in
// both byte orders, the zero colour and flags of a record with only an editor
// ID, copying and comparing.

#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"

TEST(ColorForm, ItsFactoryMakesColourFormsInCategory101Group4) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeCLFM);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 101u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 4u);
  std::unique_ptr<QRNForm> made(factory->Create());
  EXPECT_NE(dynamic_cast<VLTColorForm*>(made.get()), nullptr);
}

TEST(ColorForm, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    // The save must give these sub-records in this order. FNAM 1 sets the flag that IsPlayable
    // reads below.
    const std::string chunks = b.Text("EDID", "HairAuburn") + b.Text("FULL", "Auburn") +
                               b.Sub().Chunk("CNAM", b.Sub().U32(0x00203080).Get()).Get() +
                               b.Sub().Chunk("FNAM", b.Sub().U32(1).Get()).Get();
    VLTColorForm color;
    ASSERT_TRUE(world_record_test::LoadOneRecord("CLFM", chunks, color, big));
    EXPECT_EQ(color.GetColorValue(), 0x00203080u);
    EXPECT_TRUE(color.IsPlayable());
    // The qualified name calls the version of QRNFullName itself, whatever the colour form
    // inherits or overrides under that name.
    EXPECT_EQ(std::string(color.QRNFullName::GetFullName()), "Auburn");
    EXPECT_EQ(world_record_test::SavedSubRecords(color, big), chunks);
    // A form is passed, so its own colour comes back and not the fallback 7.
    EXPECT_EQ(VLTColorForm::GetColorOr(&color, 7), 0x00203080u);
  }
}

TEST(ColorForm, ARecordWithOnlyAnEditorIDSavesZeroColourAndFlags) {
  FixtureBuilder b(false);
  VLTColorForm color;
  // With neither CNAM nor FNAM in the record both values stay 0, and the save still writes both
  // sub-records, so the output is longer than the input.
  ASSERT_TRUE(world_record_test::LoadOneRecord("CLFM", b.Text("EDID", "Plain"), color));
  EXPECT_EQ(color.GetColorValue(), 0u);
  EXPECT_EQ(color.GetColorFlags(), 0u);
  EXPECT_EQ(world_record_test::SavedSubRecords(color), b.Text("EDID", "Plain") +
                                                           b.Sub().Chunk("CNAM", b.Sub().U32(0).Get()).Get() +
                                                           b.Sub().Chunk("FNAM", b.Sub().U32(0).Get()).Get());
  // Another record type is refused; a short CNAM is skipped.
  VLTColorForm other;
  EXPECT_FALSE(world_record_test::LoadOneRecord("KYWD", b.Text("EDID", "Sharp"), other));
  VLTColorForm shortOne;
  // CNAM needs four bytes and has two. The load succeeds, but the colour stays 0 instead of
  // becoming 0x0201 from half a value.
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "CLFM", b.Text("EDID", "Plain") + b.Sub().Chunk("CNAM", std::string("\x01\x02", 2)).Get(), shortOne));
  EXPECT_EQ(shortOne.GetColorValue(), 0u);
}

TEST(ColorForm, CopiesTakeColourAndFlagsAndDifferByThem) {
  VLTColorForm source;
  source.SetColorValue(0x00112233);
  source.SetColorFlags(VLTColorForm::kFlagPlayable);
  VLTColorForm copy;
  copy.CopyForm(&source);
  EXPECT_EQ(copy.GetColorValue(), 0x00112233u);
  EXPECT_TRUE(copy.IsPlayable());
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  // A change of 1 in the lowest byte is enough to differ.
  copy.SetColorValue(0x00112234);
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  // The colour is put back first, so that the flags alone make the difference in the next check.
  copy.SetColorValue(0x00112233);
  copy.SetColorFlags(0);
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  // With no form GetColor returns false and leaves the output as it was, so a caller can set a
  // default beforehand; 5 has to survive the call.
  uint32_t untouched = 5;
  EXPECT_FALSE(VLTColorForm::GetColor(nullptr, &untouched));
  EXPECT_EQ(untouched, 5u);
}
