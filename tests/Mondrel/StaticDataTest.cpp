// The program's start-up registrations (RegisterStaticData, which this test
// program's main calls as the editor's start-up does): a registration of
// every library is present, and a second call registers nothing again.

#include "Mondrel/misc/Startup/StaticData.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Gamebryo/NiStream.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAudio/QXAudioSettings.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

uint32_t CountFactories() {
  uint32_t count = 0;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) count += IFormFactory::GetFormFactory(type) != nullptr ? 1 : 0;
  return count;
}

}  // namespace

TEST(StaticData, EveryLibraryHasItsRegistrationsInPlace) {
  // Static settings of each library that has any, found by name in any case.
  struct Case {
    const char* library;
    SettingCollectionList* collection;
    const char* name;
  };
  const Case cases[] = {
      {"QXMain", INISettingCollection::GetSingleton(), "IPOSTPROCESSMILLISECONDS:backgroundload"},
      {"QXShader", INISettingCollection::GetSingleton(), "fSunUpdateThreshold:Display"},
      {"QXHavok", INISettingCollection::GetSingleton(), "bWONameSync:Havok"},
      {"QXPathfinding", INISettingCollection::GetSingleton(), "fDefaultPreferredFactor:Pathfinding"},
      {"QRNShared", INISettingCollection::GetSingleton(), "bDisableDuplicateReferenceCheck:General"},
      {"Mondrel", INIPrefSettingCollection::GetSingleton(), "fRecastCellSize:Recast"},
      // The groups made at start-up.
      {"QXAnimation", INISettingCollection::GetSingleton(), "bFootIK:Animation"},
      {"QXAudio", INISettingCollection::GetSingleton(), "sAudioAPI:Audio"},
      {"QRNShared", INISettingCollection::GetSingleton(), "fCellPortalDistance:NavMeshGeneration"},
  };
  for (const Case& c : cases) EXPECT_NE(c.collection->Find(c.name), nullptr) << c.library << ": " << c.name;
  EXPECT_TRUE(AnimationSettings::IsRegistered());
  EXPECT_TRUE(QXAudioSettings::IsRegistered());
  // The engine's model-stream block types and pathing creators.
  EXPECT_NE(NiStream::GetLoader("QXReference"), nullptr);
  EXPECT_NE(QXTSmartPointerPathingFactoryManager<QXPathingRequest>::GetSingleton().Find(
                CalculatePathingTypeKey("QXPathingRequest")),
            nullptr);
  // The game data's factories and game settings, the topic subtypes' among them.
  EXPECT_EQ(CountFactories(), 118u);
  EXPECT_NE(GameSettingCollection::GetSingleton()->Find("FLARGEREFMINSIZE"), nullptr);
  EXPECT_NE(GameSettingCollection::GetSingleton()->Find("sTopicSubtypeTextCombatAssault"), nullptr);
}

TEST(StaticData, ASecondCallRegistersNothingAgain) {
  const uint32_t iniCount = INISettingCollection::GetSingleton()->GetCount();
  const uint32_t preferenceCount = INIPrefSettingCollection::GetSingleton()->GetCount();
  const uint32_t gameSettingCount = GameSettingCollection::GetSingleton()->GetCount();
  RegisterStaticData();
  EXPECT_EQ(INISettingCollection::GetSingleton()->GetCount(), iniCount);
  EXPECT_EQ(INIPrefSettingCollection::GetSingleton()->GetCount(), preferenceCount);
  EXPECT_EQ(GameSettingCollection::GetSingleton()->GetCount(), gameSettingCount);
  EXPECT_EQ(CountFactories(), 118u);
}
