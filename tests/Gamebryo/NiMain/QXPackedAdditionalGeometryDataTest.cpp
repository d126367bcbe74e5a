/*
 * Checks the packed geometry data block: its defaults, its two trailing 16-bit values, which are
 * stored as 32 bits, and its failure when the data runs short. Blocks are written by hand, loaded
 * through a stream and, where loading succeeds, compared with what saving gives back.
 */
#include "Gamebryo/CoreLibs/NiMain/QXPackedAdditionalGeometryData.h"

#include <gtest/gtest.h>

#include "Gamebryo/NiMain/GeomTestSupport.h"

namespace {

using NiStreamTest::Bytes;

TEST(QXPackedAdditionalGeometryData, CreatedDataIsEmptyAndPacked) {
  NiPointer<NiObject> object = NiStream::CreateObjectByType("QXPackedAdditionalGeometryData");
  auto* data = NiDynamicCast<QXPackedAdditionalGeometryData>(static_cast<NiObject*>(object));
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->IsPacked());
  EXPECT_EQ(data->GetVertexCount(), 0);
  EXPECT_EQ(data->GetStreamCount(), 0u);
  EXPECT_EQ(data->GetShaderDeclarationIndex(), 0);
}

TEST(QXPackedAdditionalGeometryData, TheTwoValuesAreStoredAsU32AndKeepTheirLow16Bits) {
  Bytes block;
  // Two vertices and one stream, whose 2 * 4 = 8 data bytes follow.
  block.U16(2).U32(1).U32(7).U32(4).U32(4);
  block.U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(8);
  // Copied before the two values are added, because they are saved differently from how they were
  // read: 0x00050009 keeps 9 and 0x00010003 keeps 3, and the upper halves are lost.
  Bytes stored = block;
  block.U32(0x00050009u).U32(0x00010003u);
  stored.U32(9).U32(3);
  NiStream stream;
  ASSERT_TRUE(GeomTest::Load(stream, NiStreamTest::File({"QXPackedAdditionalGeometryData"}, {{0, block}}, {0}).Data()))
      << stream.GetLastErrorMessage();
  auto* data = NiDynamicCast<QXPackedAdditionalGeometryData>(stream.GetObjectAt(0));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetShaderDeclarationIndex(), 9);
  EXPECT_EQ(data->GetSecondValue(), 3);
  ASSERT_EQ(data->GetStreamCount(), 1u);
  EXPECT_EQ(data->GetStream(0)->m_kData.size(), 8u);
  EXPECT_EQ(GeomTest::Save(data),
            NiStreamTest::File({"QXPackedAdditionalGeometryData"}, {{0, stored}}, {0}).Data());

  NiPointer<NiObject> clone = data->CloneWithDefaultProcess();
  EXPECT_TRUE(data->IsEqual(clone));
  // Changing the clone alone must break equality, which shows that the comparison covers the
  // second value.
  static_cast<QXPackedAdditionalGeometryData*>(static_cast<NiObject*>(clone))->SetSecondValue(4);
  EXPECT_FALSE(data->IsEqual(clone));
}

TEST(QXPackedAdditionalGeometryData, AStreamPastTheBlockFailsTheLoad) {
  Bytes block;
  // A thousand vertices of 4 bytes need 4000 bytes, but 8 remain in the block.
  block.U16(1000).U32(1).U32(7).U32(4).U32(4).U32(0).U32(0);
  NiStream stream;
  EXPECT_FALSE(
      GeomTest::Load(stream, NiStreamTest::File({"QXPackedAdditionalGeometryData"}, {{0, block}}, {0}).Data()));
  EXPECT_EQ(stream.GetLastError(), NiStream::CORRUPT_FILE);
}

TEST(QXPackedAdditionalGeometryData, ViewerStringsNameTheDeclarationIndex) {
  QXPackedAdditionalGeometryData data;
  data.SetShaderDeclarationIndex(12);
  NiViewerStringsArray strings;
  data.GetViewerStrings(&strings);
  ASSERT_GE(strings.size(), 2u);
  EXPECT_EQ(strings[strings.size() - 2], "QXPackedAdditionalGeometryData");
  EXPECT_EQ(strings.back(), NiGetViewerString("m_uiShaderDeclarationIndex", 12u));
}

}  // namespace
