#include "QRNShared/QRNForms/Dialogue/DialogueFormFactories.h"

#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/Dialogue/VLTNote.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"

void RegisterDialogueFormFactories() {
  // Made on the first call (from start-up), not by static initialisation;
  // dialogue is edited in the quest window, not listed in the Object Window.
  static ConcreteFormFactory<QRNTopic, kFormTypeDIAL> topicFactory(
      kFormFactoryDescriptions[kFormTypeDIAL].displayName);
  static ConcreteFormFactory<QRNTopicInfo, kFormTypeINFO> infoFactory(
      kFormFactoryDescriptions[kFormTypeINFO].displayName);
  static ConcreteFormFactory<VLTDialogueBranch, kFormTypeDLBR> branchFactory(
      kFormFactoryDescriptions[kFormTypeDLBR].displayName);
  static ConcreteFormFactory<VLTDialogueView, kFormTypeDLVW> viewFactory(
      kFormFactoryDescriptions[kFormTypeDLVW].displayName);
  // Notes are items: listed in the Object Window.
  static ConcreteObjectFormFactory<VLTNote, kFormTypeNOTE, 54, 9> noteFactory(
      kFormFactoryDescriptions[kFormTypeNOTE].displayName);
}
