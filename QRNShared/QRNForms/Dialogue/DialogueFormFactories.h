#pragma once
// The factories of the dialogue forms: topics (75), topic infos (76) and
// dialogue branches (115). Called once from start-up beside the quest's;
// tests call it the same way.

void RegisterDialogueFormFactories();
