#include "QRNShared/QRNForms/Gameplay/GameplayFormFactories.h"

#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"
#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/IFormFactory.h"

void RegisterGameplayFormFactories() {
  // Made on the first call (from start-up), not by static initialisation.
  static ConcreteObjectFormFactory<VLTListForm, kFormTypeFLST, 38, 4> listFormFactory(
      kFormFactoryDescriptions[kFormTypeFLST].displayName);
  static ConcreteObjectFormFactory<VLTCollisionLayer, kFormTypeCOLL, 99, 4> collisionLayerFactory(
      kFormFactoryDescriptions[kFormTypeCOLL].displayName);
  static ConcreteObjectFormFactory<VLTColorForm, kFormTypeCLFM, 101, 4> colorFormFactory(
      kFormFactoryDescriptions[kFormTypeCLFM].displayName);
  // The override package lists read their lists' members through this.
  SetFormListEntriesFunction(&VLTListForm::GetMembers);
}
