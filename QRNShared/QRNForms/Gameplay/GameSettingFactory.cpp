/*
 * Hands the base factory the display name from GMST's table row.
 */
#include "QRNShared/QRNForms/Gameplay/GameSettingFactory.h"

GameSettingFactory::GameSettingFactory()
    : ConcreteFormFactory<GameSetting, kFormTypeGMST>(kFormFactoryDescriptions[kFormTypeGMST].displayName) {}
