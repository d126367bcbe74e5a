#pragma once
// The factories of the quest (type 77), scene and story manager node forms. Called once from start-up
// (through RegisterObjectFormFactories); tests call it the same way.

void RegisterQuestFormFactories();
