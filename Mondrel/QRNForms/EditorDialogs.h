#pragma once
// The editor's dialog code of the game-data classes, which cannot include the
// editor: each class's table of dialog functions is filled here. Called once
// at start-up, before any dialog opens; the test programs call it the same way.

void RegisterEditorDialogs();
