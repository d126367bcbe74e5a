// Deleting or restoring a quest takes its dialogue into the same state, and
// changes none of it when one form cannot be checked out.

#include <gtest/gtest.h>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/RecordsTestSupport.h"

TEST(QuestDeletion, TheDialogueFollowsTheQuestIntoEitherStateAndAFormThatCannotBeCheckedOutKeepsItAllAsItWas) {
  HandlerTestScope handler;
  ReportCapture capture;
  QRNQuest quest;
  // The topic and scene are the handler's (it deletes them with the data).
  auto* helloForm = new QRNTopic();
  auto* sceneForm = new VLTScene();
  ASSERT_TRUE(handler->AddForm(helloForm));
  ASSERT_TRUE(handler->AddForm(sceneForm));
  QRNTopic& hello = *helloForm;
  VLTScene& scene = *sceneForm;
  hello.SetSubtype(73);
  quest.AddTopic(&hello);
  quest.AddScene(&scene);

  EXPECT_TRUE(quest.CanDelete());
  EXPECT_TRUE(quest.SetChildFormsDeleted(true, nullptr, nullptr));
  EXPECT_TRUE(hello.IsDeleted());
  EXPECT_TRUE(scene.IsDeleted());
  // A restored quest gets its dialogue back.
  EXPECT_TRUE(quest.SetChildFormsDeleted(false, nullptr, nullptr));
  EXPECT_FALSE(hello.IsDeleted());
  EXPECT_FALSE(scene.IsDeleted());

  // A form that cannot be checked out (a working copy here) refuses; the walk stops there.
  hello.MakeTemporary();
  EXPECT_FALSE(quest.SetChildFormsDeleted(true, nullptr, nullptr));
  EXPECT_FALSE(hello.IsDeleted());
  EXPECT_FALSE(scene.IsDeleted());
  // The last form refusing leaves the ones before it untouched as well.
  hello.SetFlags(hello.GetFlags() & ~QRNForm::kFlagTemporary);
  scene.MakeTemporary();
  EXPECT_FALSE(quest.SetChildFormsDeleted(true, nullptr, nullptr));
  EXPECT_FALSE(hello.IsDeleted());
  EXPECT_FALSE(scene.IsDeleted());
  scene.SetFlags(scene.GetFlags() & ~QRNForm::kFlagTemporary);

  quest.RemoveScene(&scene);
  quest.RemoveTopic(&hello);
  hello.SetQuest(nullptr);
  handler->ClearData();
}
