#pragma once
// The game settings of the game data's units: each unit keeps its table of
// {name, type, default} beside the code that reads the settings (the file
// named after each declaration) and hands it out here; RegisterGameSettings
// makes them in this order, the order of the units in the library.

#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"

#include <span>

std::span<const GameSettingTableEntry> DataHandlerGameSettings();  // QRNDataHandler.cpp
std::span<const GameSettingTableEntry> ActorBaseDataGameSettings();  // QRNActorBaseData.cpp
std::span<const GameSettingTableEntry> AIFormGameSettings();  // QRNAIForm.cpp
std::span<const GameSettingTableEntry> AIWorldLocationGameSettings();  // VLTAIWorldLocationFactory.cpp
std::span<const GameSettingTableEntry> ActorValueGameSettings();  // ActorValueInfo.cpp
std::span<const GameSettingTableEntry> PackageTargetGameSettings();  // PackageTarget.cpp
std::span<const GameSettingTableEntry> CrimeTypeGameSettings();  // CrimeTypeNames.cpp
std::span<const GameSettingTableEntry> AttackDataGameSettings();  // VLTAttackDataMap.cpp
std::span<const GameSettingTableEntry> CellExtraDataGameSettings();  // ExtraDataListCell.cpp
std::span<const GameSettingTableEntry> LockLevelGameSettings();  // ExtraLock.cpp
std::span<const GameSettingTableEntry> ReferenceExtraGameSettings();  // ExtraDataListReferences.cpp
std::span<const GameSettingTableEntry> ItemHealthGameSettings();  // ExtraHealth.cpp
std::span<const GameSettingTableEntry> LeveledActorGameSettings();  // ExtraLevCreaModifier.cpp
std::span<const GameSettingTableEntry> WorldManagerGameSettings();  // QRN.cpp
std::span<const GameSettingTableEntry> LeveledListGameSettings();  // QRNLeveledList.cpp
std::span<const GameSettingTableEntry> ProduceFormGameSettings();  // QRNProduceForm.cpp
std::span<const GameSettingTableEntry> QualityFormGameSettings();  // QRNQualityForm.cpp
std::span<const GameSettingTableEntry> FaceGenAnimationGameSettings();  // QXFaceGenAnimationData.cpp
std::span<const GameSettingTableEntry> FaceGenKeyframeGameSettings();  // QXFaceGenKeyframeMultiple.cpp
std::span<const GameSettingTableEntry> PhysicsGlueGameSettings();  // QRNPhysicsGlue.cpp
std::span<const GameSettingTableEntry> DecalGameSettings();  // VLTDecalManager.cpp
std::span<const GameSettingTableEntry> BipedAnimGameSettings();  // BipedAnim.cpp
std::span<const GameSettingTableEntry> CalendarGameSettings();  // Calendar.cpp
std::span<const GameSettingTableEntry> EnchantmentGameSettings();  // EnchantmentItem.cpp
std::span<const GameSettingTableEntry> MagicItemGameSettings();  // MagicItem.cpp
std::span<const GameSettingTableEntry> EffectItemGameSettings();  // EffectItem.cpp
std::span<const GameSettingTableEntry> IngredientGameSettings();  // IngredientItem.cpp
std::span<const GameSettingTableEntry> PathingDoorGameSettings();  // PathingDoor.cpp
std::span<const GameSettingTableEntry> ClassGameSettings();  // QRNClass.cpp
std::span<const GameSettingTableEntry> FactionGameSettings();  // QRNFaction.cpp
std::span<const GameSettingTableEntry> NPCGameSettings();  // QRNNPC.cpp
std::span<const GameSettingTableEntry> NPCFaceGameSettings();  // QRNNPCFace.cpp
std::span<const GameSettingTableEntry> NPCStatsGameSettings();  // QRNNPCStats.cpp
std::span<const GameSettingTableEntry> RaceGameSettings();  // QRNRace.cpp
std::span<const GameSettingTableEntry> TopicInfoGameSettings();  // QRNTopicInfo.cpp
std::span<const GameSettingTableEntry> ResponseGameSettings();  // QRNResponse.cpp
std::span<const GameSettingTableEntry> MessageGameSettings();  // VLTMessage.cpp
// The game's rule and interface settings, three units of data only: each
// table without the few settings that the units reading them register, and
// the unit's whole list in its order (those included), for checks.
std::span<const GameSettingTableEntry> RulesGameSettings1();  // GameSettingsRules1.cpp
std::span<const GameSettingTableEntry> RulesGameSettings1InFileOrder();
std::span<const GameSettingTableEntry> RulesGameSettings2();  // GameSettingsRules2.cpp
std::span<const GameSettingTableEntry> RulesGameSettings2InFileOrder();
std::span<const GameSettingTableEntry> RulesGameSettings3();  // GameSettingsRules3.cpp
std::span<const GameSettingTableEntry> RulesGameSettings3InFileOrder();
std::span<const GameSettingTableEntry> CameraShotGameSettings();  // VLTCameraShot.cpp
std::span<const GameSettingTableEntry> ShoutGameSettings();  // QRNShout.cpp
std::span<const GameSettingTableEntry> GameFormulasGameSettings();  // GameFormulas.cpp
std::span<const GameSettingTableEntry> AmmoGameSettings();  // QRNAmmo.cpp
std::span<const GameSettingTableEntry> LevCharacterGameSettings();  // QRNLevCharacter.cpp
std::span<const GameSettingTableEntry> LevItemGameSettings();  // QRNLevItem.cpp
std::span<const GameSettingTableEntry> SoulGemGameSettings();  // QRNSoulGem.cpp
std::span<const GameSettingTableEntry> ExplosionGameSettings();  // VLTExplosion.cpp
std::span<const GameSettingTableEntry> HazardGameSettings();  // VLTHazard.cpp
std::span<const GameSettingTableEntry> ProjectileGameSettings();  // VLTProjectile.cpp
std::span<const GameSettingTableEntry> EffectShaderGameSettings();  // QRNEffectShader.cpp
std::span<const GameSettingTableEntry> DoorGameSettings();  // QRNObjectDOOR.cpp
std::span<const GameSettingTableEntry> WeaponGameSettings();  // QRNObjectWEAP.cpp
std::span<const GameSettingTableEntry> ArmorGameSettings();  // QRNObjectARMO.cpp
std::span<const GameSettingTableEntry> ReferenceInitGameSettings();  // QRNObjectREFR_InitItem.cpp
std::span<const GameSettingTableEntry> EncounterZoneGameSettings();  // VLTEncounterZone.cpp
std::span<const GameSettingTableEntry> CellGameSettings();  // QRNObjectCELL.cpp
std::span<const GameSettingTableEntry> ReferenceGameSettings();  // QRNObjectREFR.cpp
std::span<const GameSettingTableEntry> WorldSpaceGameSettings();  // QRNWorldSpace.cpp
std::span<const GameSettingTableEntry> LargeRefGameSettings();  // VLTLargeRefData.cpp
std::span<const GameSettingTableEntry> PrecipitationGameSettings();  // VLTShaderParticleGeometryDataPrecipitation.cpp
std::span<const GameSettingTableEntry> SkyGameSettings();  // Sky.cpp
std::span<const GameSettingTableEntry> StarsGameSettings();  // Stars.cpp
std::span<const GameSettingTableEntry> SunGameSettings();  // Sun.cpp
std::span<const GameSettingTableEntry> WeaponBloodGameSettings();  // QXTempEffectWeaponBlood.cpp
std::span<const GameSettingTableEntry> CloudGameSettings();  // Clouds.cpp
std::span<const GameSettingTableEntry> WaterCollisionGameSettings();  // VLTWaterCollisionForces.cpp
std::span<const GameSettingTableEntry> AttachTechniquesGameSettings();  // VLTAttachTechniques.cpp
