#include "QRNShared/misc/QRNSharedStatics.h"

#include "QRNShared/AI/AIProcedureRegistration.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/PackageCreator.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildDispatcherThread.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshSettings.h"
#include "QRNShared/Pathfinding/Pathing/GamePathingFactories.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"
#include "QRNShared/QRNForms/Quests/StageItemFinishedCallback.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

void RegisterQRNSharedStatics() {
  // The pathing creators assert on a second registration of their keys: once only.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterWorldFormFactories();
  RegisterGamePathingFactories();
  RegisterObjectFormFactories();
  RegisterActorValueInfoFactory();
  RegisterPackageFactory();
  // The package data types and AI world-location kinds, by name.
  RegisterAIProcedureTypes();
  RegisterGameSettings();
  // The topic subtypes' display texts, once the game-setting collection exists.
  DialogueSubtypeTable::RegisterTopicSubtypeSettings();
  NavMeshSettings::Register();
  // The kinds of reference event callback a save may hold.
  RegisterEventCallbackFactories();
  // The LOD build's dispatcher, without its thread until a build begins.
  VLTTerrainBuildDispatcherThread::Initialize();
}
