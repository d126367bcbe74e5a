// The value kinds of GetZELTValue: which data are forms, the kind and data
// texts, and the list filters over list forms of weapons and NPCs.

#include "QRNShared/QRNForms/Gameplay/ZeltValues.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"

// Kinds run to 19, past the last named kind (17), so unknown kinds are checked too. The second
// argument picks the datum: the one at index 0 is no form for the kinds tried, the one at index 1
// is a form for kinds 0 to 3, 9 and 10.
TEST(ZeltValues, OnlyTheDatumOfFormKindsIsAForm) {
  for (uint32_t kind = 0; kind < 20; ++kind) {
    const bool form = kind <= 3 || kind == 9 || kind == 10;
    EXPECT_FALSE(IsZeltValueFormParameter(kind, 0)) << kind;
    EXPECT_EQ(IsZeltValueFormParameter(kind, 1), form) << kind;
  }
}

TEST(ZeltValues, KindAndDataTexts) {
  HandlerTestScope handler;
  // The table is a singleton, so it is filled for this test and cleared on the last line to keep
  // its entries out of later tests.
  ActorValueTable::GetSingleton()->Fill();
  EXPECT_STREQ(GetZeltValueName(0), "Weapon Is");
  EXPECT_STREQ(GetZeltValueName(17), "Is Paralyzing Palm");
  EXPECT_STREQ(GetZeltValueName(18), "UNKNOWN");
  EXPECT_STREQ(GetZeltValueName(uint32_t(-1)), "UNKNOWN");
  for (uint32_t datum : {0u, 7u, 0xFFFFFFFFu}) EXPECT_STREQ(GetZeltValueDataName(4, datum), "N/A") << datum;
  EXPECT_STREQ(GetZeltValueDataName(5, 46), "PerceptionCondition");
  // Past its range kind 5 answers null, while kind 6 answers an empty text, so a caller has to
  // check for null before printing.
  EXPECT_EQ(GetZeltValueDataName(5, 164), nullptr);
  EXPECT_STREQ(GetZeltValueDataName(6, 11), "Player Death");
  EXPECT_STREQ(GetZeltValueDataName(6, 12), "");
  ActorValueTable::GetSingleton()->Clear();
}

TEST(ZeltValues, ListFiltersPassListsOfOnlyWeaponsOrOnlyNPCs) {
  const auto lnam = [](uint32_t id) { return Bytes().Chunk("LNAM", Bytes().U32(id).Get()).Get(); };
  ReportCapture capture;
  DataFolderScope data;
  data.WriteFile("Lists.qdp", BuildDataFile(false, {},
                                            {{"KYWD", 0x801, "KeywordA"},
                                             {"FLST", 0x810, "Empty", 0, ""},
                                             {"FLST", 0x811, "Keywords", 0, lnam(0x801)}}));
  data.Select({}, "Lists.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNForm* empty = QRNForm::LookupByID(0x810);
  QRNForm* keywords = QRNForm::LookupByID(0x811);
  // An empty list passes both filters, as it holds no entry that could fail them.
  EXPECT_TRUE(ListHoldsOnlyWeapons(empty, nullptr));
  EXPECT_TRUE(ListHoldsOnlyNPCs(empty, nullptr));
  EXPECT_FALSE(ListHoldsOnlyWeapons(keywords, nullptr));
  // Null and a form that is no list (the keyword) give false.
  EXPECT_FALSE(ListHoldsOnlyNPCs(nullptr, nullptr));
  EXPECT_FALSE(ListHoldsOnlyWeapons(QRNForm::LookupByID(0x801), nullptr));
}
