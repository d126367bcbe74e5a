// A topic or a subtype as packages name it: subtypes by their codes (an
// unknown code kept and saved back), PDTO read and written with only its
// word in the file's byte order, a short PDTO, the empty value through
// InitItem, and the value dropping a deleted topic.

#include "QRNShared/AI/TopicOrSubtype.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXString.h"

namespace {

// A record whose only sub-record is a PDTO.
class PDTOCarrier : public QRNForm {
 public:
  bool Load(QRNFile* file) override {
    ReadRecordHeader(file);
    if (file->GetChunkType() == kPDTO) m_value.Load(file);
    return true;
  }
  TopicOrSubtype m_value;
};

TopicOrSubtype Loaded(const std::string& pdto, bool big) {
  PDTOCarrier carrier;
  EXPECT_TRUE(world_record_test::LoadOneRecord("PACK", pdto, carrier, big));
  return carrier.m_value;
}

}  // namespace

TEST(TopicOrSubtypeValues, SubtypesGoByTheirCodesAndAnUnknownCodeSavesBackAsRead) {
  struct Case {
    const char* code;
    uint16_t subtype;
    const char* text;
  };
  for (const Case& c : {Case{"CUST", 0, "(Custom)"}, Case{"PFGT", 1, "(ForceGreet)"}, Case{"SCEN", 14, "(Custom)"},
                        Case{"HELO", 73, "(Hello)"}, Case{"WXYZ", 97, "(WXYZ)"}}) {
    for (const bool big : {false, true}) {
      SCOPED_TRACE(std::string(c.code) + (big ? " big-endian" : ""));
      const uint32_t code = uint32_t(uint8_t(c.code[0])) | uint32_t(uint8_t(c.code[1])) << 8 |
                            uint32_t(uint8_t(c.code[2])) << 16 | uint32_t(uint8_t(c.code[3])) << 24;
      const std::string pdto = Layout(big).Chunk("PDTO", std::string{1, 0, 0, 0} + Layout(big).U32(code).Get()).Get();
      const TopicOrSubtype value = Loaded(pdto, big);
      EXPECT_EQ(value.m_kind, TopicOrSubtype::kSubtype);
      EXPECT_EQ(value.GetSubtype(), c.subtype);
      QXString text;
      value.GetText(text);
      EXPECT_STREQ(text.c_str(), c.text);
      EXPECT_EQ(record_test::SavedChunks([&] { value.Save(); }, big), pdto);
    }
    if (c.subtype < 97) {
      TopicOrSubtype made;
      made.SetSubtype(c.subtype);
      QXString text;
      made.GetText(text);
      EXPECT_STREQ(text.c_str(), c.text);
      EXPECT_EQ(made.GetSubtype(), c.subtype);
    }
  }
  // A short PDTO fills its leading bytes: kind 0 and a topic ID of which only the low byte came.
  const TopicOrSubtype cut = Loaded(Layout().Chunk("PDTO", std::string{0, 0, 0, 0, 0x21}).Get(), false);
  EXPECT_EQ(cut.m_kind, TopicOrSubtype::kTopic);
  EXPECT_EQ(cut.m_value, 0x21u);
}

TEST(TopicOrSubtypeValues, AnEmptyValueStaysSilentAndAValueDropsItsDeletedTopic) {
  ReportCapture capture;
  TopicOrSubtype empty;
  empty.InitItem(nullptr);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(capture.m_reports.empty());
  QRNTopic topic;
  TopicOrSubtype value;
  value.SetTopic(&topic);
  TopicOrSubtype subtype;
  subtype.SetSubtype(0);
  // Kinds differ even where the file words would not.
  subtype.m_value = value.GetFileValue();
  EXPECT_TRUE(value.IsDifferent(subtype));
  value.RemoveFormReference(&topic);
  EXPECT_TRUE(value.IsEmpty());
}
