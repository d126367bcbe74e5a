#pragma once
// The factory of the quest form (type 77). Called once from start-up
// (through RegisterObjectFormFactories); tests call it the same way.

void RegisterQuestFormFactories();
