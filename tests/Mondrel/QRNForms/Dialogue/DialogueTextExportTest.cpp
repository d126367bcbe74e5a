// The topic and dialogue text files: what the exports write, and the imports
// that read them back into the forms that changed.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/Dialogue/DialogueTextExport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "Mondrel/VersionControlUsers.h"

namespace {

// The fixture holds one full topic with two infos and one bare topic, so a single export shows
// filled fields beside empty ones. The tests change these forms or write files by hand, and
// compare what an import leaves behind with the texts set here.
class DialogueTextExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quest = Add(new QRNPlaceholderForm(kFormTypeQUST), 0x5001, "MQ101");
    branch = Add(new QRNPlaceholderForm(kFormTypeDLBR), 0x5002, "MQ101Branch");
    topic = Add(new QRNTopic(), 0x5003, "MQ101Greet");
    topic->SetQuest(quest);
    topic->SetBranch(branch);
    topic->SetSubtype(1);
    // The quotes and the tab would break a tab-separated line as they are, so the export writes
    // them as [QUOTE] and [TAB], and the import has to turn them back.
    topic->SetText("Say \"hi\"\tnow");
    // With no name and no text, this topic's line carries a single blank in each of those columns.
    // It sorts ahead of MQ101Greet although its form ID is higher.
    bare = Add(new QRNTopic(), 0x5004, "");
    first = AddInfo(topic, 0x5010, "Who\r\nare you?");
    // An info without a prompt gets no line in the topic file, but its responses still appear in
    // the dialogue file.
    second = AddInfo(topic, 0x5011, "");
    first->SetInfoFlags(QRNTopicInfo::kFlagWalkAway);
    AddResponse(first, "Well\tmet.\r\nFriend.", "smiles");
    // A response without text or notes still gets its own line, so the index column stays in step
    // with the response list.
    AddResponse(first, "", "");
    AddResponse(second, "Go.", "");
    // The casts are needed because a braced list in a range-for must have one element type.
    for (QRNForm* form : {quest, branch, static_cast<QRNForm*>(topic), static_cast<QRNForm*>(bare),
                          static_cast<QRNForm*>(first), static_cast<QRNForm*>(second)}) {
      // The calls above may have marked the forms, so the flags are cleared last; the tests read
      // IsAltered as a sign of what happened after SetUp.
      form->SetAltered(false);
    }
  }
  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  // The info is reached through its topic alone and is not registered with the handler here.
  QRNTopicInfo* AddInfo(QRNTopic* owner, uint32_t id, const char* prompt) {
    auto* info = new QRNTopicInfo();
    info->SetFormID(id, false);
    info->SetPrompt(prompt);
    owner->AddInfo(info);
    return info;
  }
  static void AddResponse(QRNTopicInfo* info, const char* text, const char* notes) {
    QRNResponse response;
    // The number is taken before the push, so it counts from 1. The dialogue file's index column
    // counts from 0: response number 1 of an info is written as 0.
    response.m_responseNumber = uint8_t(info->GetResponses().size() + 1);
    response.m_text.SetText(text);
    response.m_notes = notes;
    info->GetResponses().push_back(response);
  }
  // The string is returned by value; a caller's c_str() is good until the end of the full
  // expression, which covers the export or import call it is passed to.
  std::string Path(const char* name) const { return (folder.GetPath() / name).string(); }
  // Looks at the topics and infos, the forms whose texts the files carry; the quest and the branch
  // are left out.
  bool AnyAltered() const {
    for (const QRNForm* form : {static_cast<const QRNForm*>(topic), static_cast<const QRNForm*>(bare),
                                static_cast<const QRNForm*>(first), static_cast<const QRNForm*>(second)}) {
      if (form->IsAltered()) return true;
    }
    return false;
  }

  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  ReportCapture reports;
  QRNForm* quest = nullptr;
  QRNForm* branch = nullptr;
  QRNTopic* topic = nullptr;
  QRNTopic* bare = nullptr;
  QRNTopicInfo* first = nullptr;
  QRNTopicInfo* second = nullptr;
};

// Version control on, with every form held by another user, for its lifetime.
class HeldByOther {
 public:
  // The list is copied into m_forms because an initializer_list's array does not outlive the call,
  // and the destructor needs the forms again.
  explicit HeldByOther(std::initializer_list<QRNForm*> forms) : m_forms(forms) {
    master.SetStateFlag0(true);
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    for (QRNForm* form : m_forms) {
      form->AddFile(&master);
      form->SetStamp(0x07000000);
    }
  }
  // The setting returns to its remembered value, but stamps and file lists are simply emptied, so
  // this suits only forms that had neither before.
  ~HeldByOther() {
    QRNLoadSettings::bUseVersionControl.SetBool(m_versionControl);
    for (QRNForm* form : m_forms) {
      form->SetStamp(0);
      // Must happen while master is still alive, as the lists point to it; members are destroyed
      // after this body. The qualified name picks QRNForm's own version for any derived form.
      form->QRNForm::ClearFileList();
    }
  }

 private:
  VersionControlUsers m_users;
  QRNFile master{"Held.qdm"};
  std::vector<QRNForm*> m_forms;
  // Initialised before the constructor's body switches version control on, so it keeps the earlier
  // setting.
  bool m_versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
};

}  // namespace

TEST_F(DialogueTextExportTest, TopicFileHoldsEachTopicAndThePromptsAndReadsBackOnlyWhatChanged) {
  ASSERT_TRUE(DialogueTextExport::WriteTopicTextFile(Path("topics.txt").c_str()));
  // The store keeps the topics by editor ID.
  EXPECT_EQ(folder.Read("topics.txt"),
            "FormID: 00005004\t \tInfoID: --------\t \r\n"
            "FormID: 00005003\tMQ101Greet\tInfoID: --------\tSay [QUOTE]hi[QUOTE][TAB]now\r\n"
            "FormID: 00005003\tMQ101Greet\tInfoID: 00005010\tWho[CRLF]are you?\r\n");
  // Unchanged: nothing is checked out.
  ASSERT_TRUE(DialogueTextExport::ReadTopicTextFile(Path("topics.txt").c_str()));
  // This holds only if each token decodes to exactly the stored text and the blanks for the bare
  // topic count as no change.
  EXPECT_FALSE(AnyAltered());
  // The forms change while the file stays as exported, so the second import has two differences to
  // undo: one on a topic line, one on an info line.
  topic->SetText("edited");
  first->SetPrompt("edited");
  ASSERT_TRUE(DialogueTextExport::ReadTopicTextFile(Path("topics.txt").c_str()));
  EXPECT_STREQ(topic->GetText(), "Say \"hi\"\tnow");
  EXPECT_STREQ(first->GetPrompt(), "Who\r\nare you?");
  EXPECT_TRUE(topic->IsAltered());
  EXPECT_TRUE(first->IsAltered());
  EXPECT_FALSE(bare->IsAltered());
  EXPECT_EQ(reports.Count(""), 0);
}

TEST_F(DialogueTextExportTest, DialogueFileHoldsEachResponseAndReadsBackOnlyWhatChanged) {
  ASSERT_TRUE(DialogueTextExport::WriteDialogueTextFile(Path("dialogue.txt").c_str()));
  EXPECT_EQ(folder.Read("dialogue.txt"),
            "FormID: 00005010\tMQ101\tMQ101Branch\tMQ101Greet\tPFGT\t0\tWell[TAB]met.[CRLF]Friend.\tsmiles\tWalk Away\r\n"
            "FormID: 00005010\tMQ101\tMQ101Branch\tMQ101Greet\tPFGT\t1\t\t\tWalk Away\r\n"
            "FormID: 00005011\tMQ101\tMQ101Branch\tMQ101Greet\tPFGT\t0\tGo.\t\t \r\n");
  ASSERT_TRUE(DialogueTextExport::ReadDialogueTextFile(Path("dialogue.txt").c_str()));
  EXPECT_FALSE(AnyAltered());
  // One info differs in its text and the other in its notes, so each column has to trigger the
  // change by itself.
  first->GetResponses()[0].m_text.SetText("edited");
  second->GetResponses()[0].m_notes = "new notes";
  ASSERT_TRUE(DialogueTextExport::ReadDialogueTextFile(Path("dialogue.txt").c_str()));
  EXPECT_STREQ(first->GetResponses()[0].GetText(), "Well\tmet.\r\nFriend.");
  // An empty notes field overwrites the notes in memory; it is not taken as "leave alone".
  EXPECT_STREQ(second->GetResponses()[0].m_notes.c_str(), "");
  EXPECT_TRUE(first->IsAltered());
  EXPECT_TRUE(second->IsAltered());
  EXPECT_EQ(reports.Count(""), 0);
}

TEST_F(DialogueTextExportTest, ImportsWarnForWhatTheyCannotFindAndReadLinesOfAnyLength) {
  const std::string longText(3000, 'x');
  // The first line starts with a tab, so its first field is empty and the line is ignored.
  // 00009999 does not exist, 00005010 is an info in the topic column, and 00005003 is a topic in
  // the info column; each of these lines draws a warning and the reading goes on to the last one.
  folder.Write("topics.txt",
               "\tFormID: 00005003\tX\tInfoID: --------\tskipped\r\n"
               "FormID\r\n"
               "\r\n"
               "FormID: 00009999\tX\tInfoID: --------\tnone\r\n"
               "FormID: 00005010\tX\tInfoID: --------\tnot a topic\r\n"
               "FormID: 00005003\tX\tInfoID: 00005003\tnot an info\r\n"
               "FormID: 00005004\t \tInfoID: --------\t" + longText + "\r\n");
  ASSERT_TRUE(DialogueTextExport::ReadTopicTextFile(Path("topics.txt").c_str()));
  EXPECT_EQ(reports.Count("Could not find named topic 00009999 during import.", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(reports.Count("Could not find named topic 00005010 during import.", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(reports.Count("Info 00005003 under topic 00005003 no longer exists", int(WarningCategory::Forms)), 1);
  EXPECT_EQ(bare->GetText(), longText);
  EXPECT_STREQ(topic->GetText(), "Say \"hi\"\tnow");

  // The first info has two responses, so indexes 0 and 1 exist while 2 and -1 are refused. The
  // last two lines stop early: one before its text, one before its notes.
  folder.Write("dialogue.txt",
               "FormID: 00009999\tQ\tB\tT\tPFGT\t0\ttext\t\t \r\n"
               "FormID: 00005010\tQ\tB\tT\tPFGT\t2\ttext\t\t \r\n"
               "FormID: 00005010\tQ\tB\tT\tPFGT\t-1\ttext\t\t \r\n"
               "FormID: 00005011\tQ\tB\tT\tPFGT\t0\r\n"
               "FormID: 00005010\tQ\tB\tT\tPFGT\t1\t" + longText + "\r\n");
  ASSERT_TRUE(DialogueTextExport::ReadDialogueTextFile(Path("dialogue.txt").c_str()));
  EXPECT_EQ(reports.Count("Could not find topic 00009999 during import.", int(WarningCategory::Dialogue)), 1);
  EXPECT_EQ(reports.Count("Could not find response #2 during import of topic 00005010.", int(WarningCategory::Dialogue)), 1);
  EXPECT_EQ(reports.Count("Could not find response #-1 during import of topic 00005010.", int(WarningCategory::Dialogue)), 1);
  // Missing fields read as empty.
  EXPECT_STREQ(second->GetResponses()[0].GetText(), "");
  EXPECT_EQ(first->GetResponses()[1].GetText(), longText);
  // Only a file that cannot be opened makes the import return false; the lines refused above still
  // gave true.
  EXPECT_FALSE(DialogueTextExport::ReadDialogueTextFile(Path("missing.txt").c_str()));
}

TEST_F(DialogueTextExportTest, RefusedCheckOutsWarnAndLeaveTheTexts) {
  // Both lines differ from the stored texts, since an import that finds no difference would ask
  // for no check-out.
  folder.Write("topics.txt",
               "FormID: 00005003\tX\tInfoID: --------\tnew text\r\n"
               "FormID: 00005003\tX\tInfoID: 00005010\tnew prompt\r\n");
  folder.Write("dialogue.txt", "FormID: 00005010\tQ\tB\tT\tPFGT\t0\tnew\t\t \r\n");
  {
    // The braces end the hold before the checks, so version control and the file lists are back to
    // normal by then.
    HeldByOther held{topic, first};
    ASSERT_TRUE(DialogueTextExport::ReadTopicTextFile(Path("topics.txt").c_str()));
    ASSERT_TRUE(DialogueTextExport::ReadDialogueTextFile(Path("dialogue.txt").c_str()));
  }
  // The topic, its info's prompt and the response each have their own wording ("checkout info",
  // "check out info", "checkout form"), which tells the three refusals apart.
  EXPECT_EQ(reports.Count("Could not checkout info 00005003 during import", int(WarningCategory::Forms)), 1);
  EXPECT_EQ(reports.Count("Could not check out info 00005010 during import", int(WarningCategory::Forms)), 1);
  EXPECT_EQ(reports.Count("Could not checkout form 00005010 during import", int(WarningCategory::Forms)), 1);
  EXPECT_STREQ(topic->GetText(), "Say \"hi\"\tnow");
  EXPECT_STREQ(first->GetPrompt(), "Who\r\nare you?");
  EXPECT_STREQ(first->GetResponses()[0].GetText(), "Well\tmet.\r\nFriend.");
}
