/*
 * Makes one factory object for each gameplay form class and installs the hook through which list
 * forms give out their members. RegisterGameplayFormFactories is the single entry: it builds some
 * factories itself and calls four local helpers for sounds, music and footsteps, messages, and
 * shouts with load screens. The factories are function-local statics, so they are built in the
 * order control passes them and then live until the program ends. Nothing refers to the variables
 * afterwards; constructing them is their whole use here.
 */
#include "QRNShared/QRNForms/Gameplay/GameplayFormFactories.h"

#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPath.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraShot.h"
#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"
#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTAcousticSpace.h"
#include "QRNShared/QRNForms/Gameplay/VLTFootstep.h"
#include "QRNShared/QRNForms/Gameplay/VLTFootstepSet.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicSingleTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicTrackFormWrapper.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicType.h"
#include "QRNShared/QRNForms/Gameplay/QRNLoadScreen.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/QRNShout.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/QRNForms/Gameplay/QRNWordOfPower.h"
#include "QRNShared/QRNForms/Gameplay/VLTImpactData.h"
#include "QRNShared/QRNForms/Gameplay/VLTImpactDataSet.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"
#include "QRNShared/QRNForms/Gameplay/VLTMenuIcon.h"
#include "QRNShared/QRNForms/Gameplay/VLTMessage.h"
#include "QRNShared/QRNForms/Gameplay/VLTReverbParameters.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundOutput.h"
#include "QRNShared/QRNForms/Gameplay/VLTStandardSoundDef.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/IFormFactory.h"

namespace {

// The sound forms: output models, categories, descriptors with their
// definition classes, reverbs and sound markers.
void RegisterSoundFormFactories() {
  // The form type stands twice in each factory, as a template argument and as the index of the
  // display name. Both must name the same type, or the factory would carry another form's name.
  // The two numbers after the type are the Object Window category and group; all the sound forms
  // here share group 8, each with its own category.
  static ConcreteObjectFormFactory<VLTSoundOutput, kFormTypeSOPM, 98, 8> soundOutputFactory(
      kFormFactoryDescriptions[kFormTypeSOPM].displayName);
  static ConcreteObjectFormFactory<VLTSoundCategory, kFormTypeSNCT, 96, 8> soundCategoryFactory(
      kFormFactoryDescriptions[kFormTypeSNCT].displayName);
  static ConcreteObjectFormFactory<VLTSoundDescriptorForm, kFormTypeSNDR, 94, 8> soundDescriptorFactory(
      kFormFactoryDescriptions[kFormTypeSNDR].displayName);
  static ConcreteObjectFormFactory<VLTReverbParameters, kFormTypeREVB, 102, 8> reverbFactory(
      kFormFactoryDescriptions[kFormTypeREVB].displayName);
  static ConcreteObjectFormFactory<QRNSound, kFormTypeSOUN, 23, 8> soundFactory(
      kFormFactoryDescriptions[kFormTypeSOUN].displayName);
  // An ordinary call, not a static: it runs on each pass through this function, while the
  // factories above are built on the first pass only.
  VLTStandardSoundDef::Register();
}

// Music tracks with their kinds, music types, footsteps and their sets, acoustic spaces.
void RegisterMusicAndFootstepFactories() {
  // Two groups meet in this helper: music tracks, music types and acoustic spaces go into group 8
  // with the sounds, footsteps and footstep sets into group 6 with the materials and impacts.
  static ConcreteObjectFormFactory<VLTMusicTrackFormWrapper, kFormTypeMUST, 77, 8> musicTrackFactory(
      kFormFactoryDescriptions[kFormTypeMUST].displayName);
  static ConcreteObjectFormFactory<VLTMusicType, kFormTypeMUSC, 68, 8> musicTypeFactory(
      kFormFactoryDescriptions[kFormTypeMUSC].displayName);
  static ConcreteObjectFormFactory<VLTFootstep, kFormTypeFSTP, 73, 6> footstepFactory(
      kFormFactoryDescriptions[kFormTypeFSTP].displayName);
  static ConcreteObjectFormFactory<VLTFootstepSet, kFormTypeFSTS, 74, 6> footstepSetFactory(
      kFormFactoryDescriptions[kFormTypeFSTS].displayName);
  static ConcreteObjectFormFactory<VLTAcousticSpace, kFormTypeASPC, 64, 8> acousticSpaceFactory(
      kFormFactoryDescriptions[kFormTypeASPC].displayName);
  // These two calls add no form factory. Like the sound definitions' Register, they are repeated
  // if the function is entered again.
  VLTMusicTrack::RegisterKinds();
  VLTMusicSingleTrack::RegisterSettings();
}

// Messages and the forms they show: menu icons.
void RegisterMessageFormFactories() {
  // Menu icons use group 9, which they share with the old scripts, while messages use group 4.
  static ConcreteObjectFormFactory<VLTMenuIcon, kFormTypeMICN, 37, 9> menuIconFactory(
      kFormFactoryDescriptions[kFormTypeMICN].displayName);
  static ConcreteObjectFormFactory<VLTMessage, kFormTypeMESG, 62, 4> messageFactory(
      kFormFactoryDescriptions[kFormTypeMESG].displayName);
}

// Shouts with their words of power, and load screens.
void RegisterShoutAndLoadScreenFactories() {
  // Shouts and words of power have neighbouring categories, 79 and 78, in group 2; the load screen
  // goes into group 4 beside the messages.
  static ConcreteObjectFormFactory<QRNShout, kFormTypeSHOU, 79, 2> shoutFactory(
      kFormFactoryDescriptions[kFormTypeSHOU].displayName);
  static ConcreteObjectFormFactory<QRNWordOfPower, kFormTypeWOOP, 78, 2> wordOfPowerFactory(
      kFormFactoryDescriptions[kFormTypeWOOP].displayName);
  static ConcreteObjectFormFactory<QRNLoadScreen, kFormTypeLSCR, 26, 4> loadScreenFactory(
      kFormFactoryDescriptions[kFormTypeLSCR].displayName);
}

}  // namespace

// A second call builds no factory again, because each static is already initialised, but the plain
// calls in the helpers and the installing of the members hook at the end do run again.
void RegisterGameplayFormFactories() {
  // Made on the first call (from start-up), not by static initialisation.
  static ConcreteObjectFormFactory<VLTListForm, kFormTypeFLST, 38, 4> listFormFactory(
      kFormFactoryDescriptions[kFormTypeFLST].displayName);
  // The category, here 99, is different for every factory in these functions, while the group,
  // here 4, is shared. A new form needs a category that is not yet taken.
  static ConcreteObjectFormFactory<VLTCollisionLayer, kFormTypeCOLL, 99, 4> collisionLayerFactory(
      kFormFactoryDescriptions[kFormTypeCOLL].displayName);
  static ConcreteObjectFormFactory<VLTColorForm, kFormTypeCLFM, 101, 4> colorFormFactory(
      kFormFactoryDescriptions[kFormTypeCLFM].displayName);
  static ConcreteObjectFormFactory<VLTTextureSet, kFormTypeTXST, 35, 4> textureSetFactory(
      kFormFactoryDescriptions[kFormTypeTXST].displayName);
  // The helpers run at this point, so their factories are built after the four above and before
  // the script factory below.
  RegisterSoundFormFactories();
  RegisterMusicAndFootstepFactories();
  RegisterMessageFormFactories();
  RegisterShoutAndLoadScreenFactories();
  // Old scripts: Object Window category 66, group 9.
  static ConcreteObjectFormFactory<QRNScript, kFormTypeSCPT, 66, 9> scriptFactory(
      kFormFactoryDescriptions[kFormTypeSCPT].displayName);
  // Material types, impact data and impact data sets share group 6, with categories 75, 44 and 45.
  static ConcreteObjectFormFactory<VLTMaterialType, kFormTypeMATT, 75, 6> materialTypeFactory(
      kFormFactoryDescriptions[kFormTypeMATT].displayName);
  static ConcreteObjectFormFactory<VLTImpactData, kFormTypeIPCT, 44, 6> impactDataFactory(
      kFormFactoryDescriptions[kFormTypeIPCT].displayName);
  static ConcreteObjectFormFactory<VLTImpactDataSet, kFormTypeIPDS, 45, 6> impactDataSetFactory(
      kFormFactoryDescriptions[kFormTypeIPDS].displayName);
  // Camera shots (Object Window category 43, group 6) and the camera paths that list them.
  static ConcreteObjectFormFactory<VLTCameraShot, kFormTypeCAMS, 43, 6> cameraShotFactory(
      kFormFactoryDescriptions[kFormTypeCAMS].displayName);
  // The camera path uses the plain factory template, which takes no category or group, unlike all
  // the factories above.
  static ConcreteFormFactory<VLTCameraPath, kFormTypeCPTH> cameraPathFactory(
      kFormFactoryDescriptions[kFormTypeCPTH].displayName);
  // The override package lists read their lists' members through this.
  SetFormListEntriesFunction(&VLTListForm::GetMembers);
}
