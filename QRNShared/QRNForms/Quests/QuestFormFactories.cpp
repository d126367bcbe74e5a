/*
 * Builds one factory for each of five form types: the quest, the scene and three kinds of story
 * manager node.
 */
#include "QRNShared/QRNForms/Quests/QuestFormFactories.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerBranchNode.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerEventNode.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerQuestNode.h"

void RegisterQuestFormFactories() {
  // Made on the first call (from start-up), not by static initialisation.
  static ConcreteObjectFormFactory<QRNQuest, kFormTypeQUST, 46, 5> questFactory(
      kFormFactoryDescriptions[kFormTypeQUST].displayName);
  // The form type appears twice in each definition, as template argument and as table index. Keep
  // the two the same: a mismatch still compiles, but gives the factory another type's display
  // name. A second call constructs nothing, since these are function-local statics.
  static ConcreteFormFactory<VLTScene, kFormTypeSCEN> sceneFactory(kFormFactoryDescriptions[kFormTypeSCEN].displayName);
  static ConcreteFormFactory<VLTStoryManagerBranchNode, kFormTypeSMBN> branchNodeFactory(
      kFormFactoryDescriptions[kFormTypeSMBN].displayName);
  static ConcreteFormFactory<VLTStoryManagerQuestNode, kFormTypeSMQN> questNodeFactory(
      kFormFactoryDescriptions[kFormTypeSMQN].displayName);
  static ConcreteObjectFormFactory<VLTStoryManagerEventNode, kFormTypeSMEN, 93, 5> eventNodeFactory(
      kFormFactoryDescriptions[kFormTypeSMEN].displayName);
}
