#pragma once
// GameSettingFactory: the form factory of game settings (form type 3,
// "GameSetting"); not listed in the Object Window. Create makes an unnamed
// setting that stays out of the game-setting collection: the loader names it
// from its record. Registered once from start-up (RegisterGameSettingFactory);
// its destruction clears the entry.

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/IFormFactory.h"

class GameSettingFactory : public ConcreteFormFactory<GameSetting, kFormTypeGMST> {
 public:
  GameSettingFactory();
};
