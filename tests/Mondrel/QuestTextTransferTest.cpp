// The quest stage and objective text files: the lines as the layout gives
// them, an unedited file read back changing nothing, edited texts (a line
// break kept as [CRLF]) taken, every objective of an index taking its text,
// and the lines that name nothing reported and skipped.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/QRNForms/Quests/QuestTextTransfer.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Builds quest records byte by byte, loads them as a plugin and passes their texts through the
// transfer files in both directions. These helpers make the chunks, this one adding the zero byte
// that ends a stored text. The fixture loads two quests before each test and keeps one path, which
// serves as the written file and as the edited one. The tests compare the file's exact bytes, the
// texts in the loaded quest, its altered mark and the captured warnings.
std::string Z(const char* text) { return std::string(text) + std::string(1, '\0'); }

// A stage is its index followed by one QSDT and CNAM pair for each log text, so an item's number
// is its place in logs. The braces in std::string{0, 0} make a string of two zero bytes after the
// 16-bit index.
std::string Stage(uint16_t index, std::initializer_list<const char*> logs) {
  Layout out(false);
  out.Chunk("INDX", Layout(false).U16(index).Raw(std::string{0, 0}).Get());
  for (const char* log : logs) out.Chunk("QSDT", std::string(1, '\0')).Chunk("CNAM", Z(log));
  return out.Get();
}

// The three chunks carry the index, four zero bytes and the display text, in this order.
std::string Objective(uint16_t index, const char* text) {
  return Layout(false).Chunk("QOBJ", Layout(false).U16(index).Get()).Chunk("FNAM", Layout(false).U32(0).Get())
      .Chunk("NNAM", Z(text)).Get();
}

std::string ReadAll(const std::filesystem::path& path) {
  // Binary mode keeps \r\n as it is in the file, which the exact comparisons need. A file that
  // cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class QuestTextTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Hunt has two items in stage 10 and two objectives that share index 5. The second quest has
    // an empty editor ID and a stage of index 0, the edge cases of the line layout.
    m_data.WriteFile("Quests.qdp",
                     BuildDataFile(false, {},
                                   {{"QUST", 0x9F0, "Hunt", 0,
                                     Stage(10, {"Line one\r\nLine two", "Done"}) + Objective(5, "Find him") +
                                         Objective(5, "Find her")},
                                    {"QUST", 0x9F1, "", 0, Stage(0, {"Quiet"})}}));
    m_data.Select({"Quests.qdp"});
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_hunt = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(0x9F0));
    ASSERT_NE(m_hunt, nullptr);
    m_path = (m_data.GetPath() / "QuestText.txt").string();
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is on disk before it is read back.
  void WriteLines(const std::string& text) { std::ofstream(m_path, std::ios::binary) << text; }
  // Takes the stage by position and not by index: position 0 is Hunt's only stage, index 10.
  const char* Log(uint32_t item) { return m_hunt->GetStageAt(0)->GetItem(item)->GetLogText().GetText(); }

  DataFolderScope m_data;
  QRNQuest* m_hunt = nullptr;
  std::string m_path;
};

}  // namespace

TEST_F(QuestTextTransferTest, TheFilesHoldOneLineAnItemOrObjectiveAndAnUneditedFileChangesNothing) {
  ASSERT_TRUE(QuestTextTransfer::WriteStageFile(m_path.c_str()));
  const std::string stages = ReadAll(m_path);
  // The fields are form ID, editor ID, stage index, item number and text, split by tabs. The line
  // break inside a text becomes [CRLF] to keep one line an item, and the empty editor ID is
  // written as a single blank.
  EXPECT_EQ(stages,
            "FormID: 000009F0\tHunt\t10\t0\tLine one[CRLF]Line two\r\n"
            "FormID: 000009F0\tHunt\t10\t1\tDone\r\n"
            "FormID: 000009F1\t \t0\t0\tQuiet\r\n");
  ASSERT_TRUE(QuestTextTransfer::ReadStageFile(m_path.c_str()));
  // The texts read back equal the stored ones, so taking them must not mark the quest as altered.
  EXPECT_FALSE(m_hunt->IsAltered());
  EXPECT_STREQ(Log(0), "Line one\r\nLine two");

  // With the stage file gone, the lines compared next can only come from the objective writer.
  std::filesystem::remove(m_path);
  ASSERT_TRUE(QuestTextTransfer::WriteObjectiveFile(m_path.c_str()));
  // Objectives of one index keep their order of insertion: each before the earlier ones.
  EXPECT_EQ(ReadAll(m_path),
            "FormID: 000009F0\tHunt\t5\tFind her\r\n"
            "FormID: 000009F0\tHunt\t5\tFind him\r\n");
}

TEST_F(QuestTextTransferTest, EditedTextsAreTakenAndLinesNamingNothingAreReportedAndSkipped) {
  ReportCapture capture;
  const std::string longText(3000, 'x');
  // Good lines stand first and last, so the last one shows that reading goes on after the bad
  // ones. Between them are an item, a stage and a quest that do not exist, then a line without a
  // form ID and an empty line. The text of 3000 characters must arrive uncut.
  WriteLines("FormID: 000009F0\tHunt\t10\t1\tFinished[CRLF]At last\r\n"
             "FormID: 000009F0\tHunt\t10\t3\tNothing\r\n"
             "FormID: 000009F0\tHunt\t11\t0\tNothing\r\n"
             "FormID: 000009FE\tGone\t10\t0\tNothing\r\n"
             "\tskipped\r\n"
             "\r\n"
             "FormID: 000009F0\tHunt\t10\t0\t" + longText + "\r\n");
  // Lines that name nothing do not make the import fail; they show only in the warnings.
  ASSERT_TRUE(QuestTextTransfer::ReadStageFile(m_path.c_str()));
  EXPECT_STREQ(Log(1), "Finished\r\nAt last");
  EXPECT_EQ(std::string(Log(0)), longText);
  EXPECT_TRUE(m_hunt->IsAltered());
  const int quests = int(WarningCategory::Quests);
  // Each missing thing is reported at its own level and exactly once: the item within a known
  // stage, the stage within a known quest, then the quest.
  EXPECT_EQ(capture.Count("Could not find stage item #3 during import of stage 10 in quest 000009F0.", quests), 1);
  EXPECT_EQ(capture.Count("Could not find stage index 11 in quest 000009F0 during import.", quests), 1);
  EXPECT_EQ(capture.Count("Could not find quest 000009FE during import.", quests), 1);

  // A single line for index 5 has to reach both objectives, while index 6 exists nowhere in the
  // quest.
  WriteLines("FormID: 000009F0\tHunt\t5\tFind them\r\nFormID: 000009F0\tHunt\t6\tNobody\r\n");
  ASSERT_TRUE(QuestTextTransfer::ReadObjectiveFile(m_path.c_str()));
  // The import changes texts but adds no objective for the unknown index; the loop below also
  // relies on there being two.
  ASSERT_EQ(m_hunt->GetObjectiveCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_STREQ(m_hunt->GetObjectiveAt(i)->GetDisplayText().GetText(), "Find them");
  EXPECT_EQ(capture.Count("Could not find objective index 6 in quest 000009F0 during import.", quests), 1);
}
