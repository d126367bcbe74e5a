// The owner text of a container entry owned by a faction: the title of the
// required rank as the faction's record gives it, the rank number when the
// faction has no title for it.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/ExtraData/ContainerItemExtra.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// A text sub-record's bytes with the terminator.
std::string Text(const char* text) { return std::string(text) + '\0'; }

class ContainerOwnerTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ranks: 0 "Associate" (no female title), 1 "Knight" / "Dame", 2 without titles.
    const std::string chunks = Bytes()
                                   .Chunk("EDID", Text("OrderFaction"))
                                   .Chunk("DATA", Bytes().U32(0).Get())
                                   .Chunk("RNAM", Bytes().U32(0).Get())
                                   .Chunk("MNAM", Text("Associate"))
                                   .Chunk("FNAM", Text(""))
                                   .Chunk("RNAM", Bytes().U32(1).Get())
                                   .Chunk("MNAM", Text("Knight"))
                                   .Chunk("FNAM", Text("Dame"))
                                   .Chunk("RNAM", Bytes().U32(2).Get())
                                   .Get();
    m_folder.Write("Data/Order.qdp", Bytes()
                                         .Sig("FACT")
                                         .U32(uint32_t(chunks.size()))
                                         .U32(0)
                                         .U32(0x930)
                                         .U32(0)
                                         .U16(40)
                                         .U16(0)
                                         .Raw(chunks)
                                         .Get());
    ASSERT_TRUE(m_file.OpenForRead());
    ASSERT_TRUE(m_file.ReadNextRecord());
    m_faction.Load(&m_file);
    m_file.CloseQRN();
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
  QRNFile m_file{"Order.qdp"};  // the faction's file stays, as a loaded file does
  QRNFaction m_faction;
};

}  // namespace

TEST_F(ContainerOwnerTextTest, AFactionOwnerShowsTheRanksTitleOrItsNumber) {
  struct Case {
    int32_t m_rank;
    const char* m_text;
  };
  const Case cases[] = {{0, "Faction: OrderFaction, Rank: Associate"},
                        {1, "Faction: OrderFaction, Rank: Knight"},
                        {2, "Faction: OrderFaction, Rank: 2"},  // a rank without a title
                        {7, "Faction: OrderFaction, Rank: 7"},  // a rank the faction does not have
                        {-1, "Faction: OrderFaction, Rank: -1"}};
  for (const Case& c : cases) {
    ContainerItemExtra extra;
    extra.SetOwnerKeepRank(&m_faction);
    extra.SetRank(c.m_rank);
    QXString text;
    extra.GetOwnerText(text);
    EXPECT_STREQ(text.c_str(), c.m_text) << c.m_rank;
  }
}

TEST_F(ContainerOwnerTextTest, AFemaleTitleFallsBackToTheMaleOneAndOtherFormsHaveNoRanks) {
  QXFixedString title;
  ASSERT_TRUE(QRNFaction::GetRankTitle(&m_faction, 1, 1, title));
  EXPECT_STREQ(title.c_str(), "Dame");
  ASSERT_TRUE(QRNFaction::GetRankTitle(&m_faction, 0, 1, title));
  EXPECT_STREQ(title.c_str(), "Associate");
  EXPECT_FALSE(QRNFaction::GetRankTitle(&m_faction, 2, 0, title));
  QRNPlaceholderForm notAFaction(kFormTypeMISC);
  EXPECT_FALSE(QRNFaction::GetRankTitle(&notAFaction, 0, 0, title));
  EXPECT_FALSE(QRNFaction::GetRankTitle(nullptr, 0, 0, title));
  EXPECT_EQ(QRNFaction::GetRankCount(&m_faction), 3);
  EXPECT_EQ(QRNFaction::GetRankCount(&notAFaction), 0);
  EXPECT_EQ(QRNFaction::GetRankCount(nullptr), 0);
}
