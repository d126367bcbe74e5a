#pragma once
// The factories of the dialogue forms: topics (75), topic infos (76),
// dialogue branches (115), dialogue views (117) and notes (48). Called once from start-up beside
// the quest's; tests call it the same way.

void RegisterDialogueFormFactories();
