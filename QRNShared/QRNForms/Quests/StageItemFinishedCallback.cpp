#include "QRNShared/QRNForms/Quests/StageItemFinishedCallback.h"

void RegisterEventCallbackFactories() {
  static REFREventCallbacks::ConcreteEventCallbackFactory<StageItemFinishedCallback> stageItemFinished(
      StageItemFinishedCallback::kTypeName);
  // Made and registered on the first call (from start-up), not by static initialisation.
  static const bool registered = (REFREventCallbacks::RegisterEventCallbackFactory(&stageItemFinished), true);
  (void)registered;
}
