#include "QRNShared/QRNForms/Quests/QuestFormFactories.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"

void RegisterQuestFormFactories() {
  // Made on the first call (from start-up), not by static initialisation.
  static ConcreteObjectFormFactory<QRNQuest, kFormTypeQUST, 46, 5> questFactory(
      kFormFactoryDescriptions[kFormTypeQUST].displayName);
  static ConcreteFormFactory<VLTScene, kFormTypeSCEN> sceneFactory(kFormFactoryDescriptions[kFormTypeSCEN].displayName);
}
