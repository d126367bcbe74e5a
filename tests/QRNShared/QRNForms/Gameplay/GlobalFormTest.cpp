// The global variable form (GLOB): its defaults and factory, its record read
// and written back in both byte orders, the short default of a record without
// a type letter, copying and comparing.

#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"

using world_record_test::Bits;

TEST(GlobalForm, ANewGlobalIsAShortOfZeroAndItsFactoryListsItInCategory58Group4) {
  QRNGlobal global;
  EXPECT_EQ(global.GetFormType(), kFormTypeGLOB);
  EXPECT_EQ(global.GetValueType(), 's');
  EXPECT_EQ(global.GetValue(), 0.0f);
  EXPECT_FALSE(global.IsConstant());
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeGLOB);
  // Stops the test here on null, since the lines below call through the pointer.
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 58u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 4u);
  // The caller owns what Create returns. The cast then checks the concrete class, which a matching
  // type code would not prove.
  std::unique_ptr<QRNForm> made(factory->Create());
  EXPECT_NE(dynamic_cast<QRNGlobal*>(made.get()), nullptr);
}

TEST(GlobalForm, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    // The builder lays the chunks out in the byte order under test, so one string is both the
    // input and the expected output. 2.75f has the bits 0x40300000: 00 00 30 40 in little order,
    // 40 30 00 00 in big. The single FNAM byte is the same in both.
    const std::string chunks =
        b.Text("EDID", "RainChance") +
        b.Sub().Chunk("FNAM", std::string("f", 1)).Chunk("FLTV", b.Sub().U32(Bits(2.75f)).Get()).Get();
    QRNGlobal global;
    ASSERT_TRUE(world_record_test::LoadOneRecord("GLOB", chunks, global, big));
    EXPECT_EQ(global.GetFormEditorID(), std::string("RainChance"));
    EXPECT_EQ(global.GetValueType(), 'f');
    EXPECT_EQ(global.GetValue(), 2.75f);
    // Comparing whole strings also fixes the order EDID, FNAM, FLTV and rules out extra
    // subrecords.
    EXPECT_EQ(world_record_test::SavedSubRecords(global, big), chunks);
  }
}

TEST(GlobalForm, ARecordWithoutTypeLetterLoadsAsAShortWithItsValue) {
  FixtureBuilder b(false);
  QRNGlobal global;
  // FLTV holds a float even when the global is a short.
  ASSERT_TRUE(world_record_test::LoadOneRecord("GLOB", b.Sub().Chunk("FLTV", b.Sub().U32(Bits(40.0f)).Get()).Get(),
                                               global));
  EXPECT_EQ(global.GetValueType(), 's');
  EXPECT_EQ(global.GetValue(), 40.0f);
  // A record of another type is refused.
  QRNGlobal other;
  EXPECT_FALSE(world_record_test::LoadOneRecord("KYWD", b.Text("EDID", "Sharp"), other));
}

TEST(GlobalForm, CopiesTakeTypeAndValueAndDifferOnlyByThem) {
  QRNGlobal source;
  // Neither 'l' nor 7.0 is a default, so a copy that skipped either would show.
  source.SetValueType('l');
  source.SetValue(7.0f);
  QRNGlobal copy;
  copy.CopyForm(&source);
  EXPECT_EQ(copy.GetValueType(), 'l');
  EXPECT_EQ(copy.GetValue(), 7.0f);
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  copy.SetValue(7.5f);
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  // Restoring the value leaves the type letter as the only difference.
  copy.SetValue(7.0f);
  copy.SetValueType('s');
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  // Shares the GLOB type code but is another class, so equal codes alone must not count as equal
  // forms.
  QRNPlaceholderForm notGlobal(kFormTypeGLOB);
  EXPECT_TRUE(source.IsDifferentForm(&notGlobal));
}
