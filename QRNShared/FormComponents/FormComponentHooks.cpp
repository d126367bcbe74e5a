#include "QRNShared/FormComponents/FormComponentHooks.h"

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/PackageOwnerQuest.h"
#include "QRNShared/FormComponents/QRNAIForm.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/Magic/EnchantmentItem.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/Magic/MagicItem.h"
#include "QRNShared/FormComponents/QRNSpellList.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"

void InstallFormComponentHooks() {
  SetTextureSwapShaderFunction(&VLTTextureSet::RetextureGeometry);
  QRNLeveledList::SetGlobalValueFunction(&QRNGlobal::GetValueOf);
  SetIsCarriedLightFunction(&QRNObjectLIGH::CanBeCarried);
  SetFullNameCarriedLightFunction(&QRNObjectLIGH::CanBeCarried);
  SetEnchantmentValidityFunction(&EnchantmentItem::IsValidEnchantmentFor);
  SetAIAttributeNamesFunction(&GetActorValueEnumerationText);
  SetPackageOwnerQuestFunction(&GetKeptPackageOwnerQuest);
  VLTBipedObjectForm::SetSlotNameFunction(static_cast<const char* (*)(QRNForm*, uint32_t)>(&QRNRace::GetBipedObjectName));
  SetMagicItemCostFunction(&MagicItem::GetCostOf);
  SetSpellCostFunction(&MagicItem::GetSpellCostOf);
}
