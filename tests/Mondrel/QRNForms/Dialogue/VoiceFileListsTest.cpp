// The voice-file lists: a pattern per info and voice type that can say it,
// for topics of a master under version control only.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/Dialogue/VoiceFileLists.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Registers three voice types that may speak default dialogue, a fourth that may not, and the
// quest the topics belong to. The test adds topics and infos on top and compares the two list
// files written into the temporary folder.
class VoiceFileListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The master counts as under version control through this flag. The plugin does not get it, so
    // its topic stays out of both lists.
    master.SetStateFlag0(true);
    for (const char* name : {"FemaleEven", "MaleRough", "MaleOld"}) {
      Add(new VLTVoiceType(), nextID++, name)->SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue);
    }
    // Registered without the dialogue flag, so no expected line names it.
    Add(new VLTVoiceType(), nextID++, "Silent");
    quest = Add(new QRNQuest(), nextID++, "MQ101");
  }
  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  QRNTopic* AddTopic(const char* editorID, uint16_t subtype, QRNFile* file) {
    QRNTopic* topic = Add(new QRNTopic(), nextID++, editorID);
    topic->SetQuest(quest);
    topic->SetSubtype(subtype);
    topic->AddFile(file);
    return topic;
  }
  // The caller picks the ID because it is printed in the pattern as eight hex digits. The info is
  // reached through its topic and is not added to the handler.
  QRNTopicInfo* AddInfo(QRNTopic* topic, uint32_t id) {
    auto* info = new QRNTopicInfo();
    info->SetFormID(id, false);
    topic->AddInfo(info);
    return info;
  }

  TemporaryWorkingFolder folder;
  // Members are destroyed in reverse order, so the folder outlives the handler and the files.
  HandlerTestScope handler;
  MessageBoxRecorder boxes;
  QRNFile master{"Vardel.qdm"};
  QRNFile plugin{"Extra.qdp"};
  uint32_t nextID = 0x7000;
  QRNQuest* quest = nullptr;
};

}  // namespace

TEST_F(VoiceFileListsTest, EachVoiceTypeThatCanSayAnInfoOfAMasterTopicWritesOnePattern) {
  // Subtype 0 ("Custom") is offered in the menu, 14 (a scene line) is not.
  QRNTopic* menuTopic = AddTopic("Greet", 0, &master);
  QRNTopic* forceGreet = AddTopic("Force", 14, &master);
  QRNTopic* fromPlugin = AddTopic("Extra", 0, &plugin);
  QRNTopicInfo* said = AddInfo(menuTopic, 0x0100ABCD);
  // An info that shares another's lines gets no pattern of its own: 0100ABCE is missing from the
  // expected text.
  AddInfo(menuTopic, 0x0100ABCE)->SetSharedInfo(said);
  AddInfo(forceGreet, 0x00000D01);
  AddInfo(fromPlugin, 0x00000E01);
  // One Yes is enough, as a run asks a single question. Both files are written after it.
  boxes.m_answers = {IDYES};
  VoiceFileLists::Run(nullptr);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Export non menu voice file names?");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Confirm");
  // A pattern is built from file name, voice type, quest, topic and info ID, with wildcards for
  // the rest. One info and three voice types give three lines, in the order the voice types were
  // added.
  EXPECT_EQ(folder.Read("MenuVoiceFiles.txt"),
            "Data\\Sound\\Voice\\Vardel.qdm\\FemaleEven\\MQ101_Greet_0100ABCD_*.*\r\n"
            "Data\\Sound\\Voice\\Vardel.qdm\\MaleRough\\MQ101_Greet_0100ABCD_*.*\r\n"
            "Data\\Sound\\Voice\\Vardel.qdm\\MaleOld\\MQ101_Greet_0100ABCD_*.*\r\n");
  EXPECT_EQ(folder.Read("NonMenuVoiceFiles.txt"),
            "Data\\Sound\\Voice\\Vardel.qdm\\FemaleEven\\MQ101_Force_00000D01_*.*\r\n"
            "Data\\Sound\\Voice\\Vardel.qdm\\MaleRough\\MQ101_Force_00000D01_*.*\r\n"
            "Data\\Sound\\Voice\\Vardel.qdm\\MaleOld\\MQ101_Force_00000D01_*.*\r\n");
  // A No leaves the lists as they are; a later run starts them afresh.
  folder.Write("MenuVoiceFiles.txt", "kept");
  boxes.m_answers = {IDNO};
  VoiceFileLists::Run(nullptr);
  EXPECT_EQ(folder.Read("MenuVoiceFiles.txt"), "kept");
  // Without the flag no topic qualifies, yet both files are still rewritten: "kept" gives way to
  // an empty file and the call reports success.
  master.SetStateFlag0(false);
  EXPECT_TRUE(VoiceFileLists::WriteVoiceFileLists());
  EXPECT_EQ(folder.Read("MenuVoiceFiles.txt"), "");
  EXPECT_EQ(folder.Read("NonMenuVoiceFiles.txt"), "");
}
