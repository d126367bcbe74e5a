#pragma once
// The editor's dialog code of the game-data classes, which cannot include the
// editor: each class's table of dialog functions is filled here. Called once
// at start-up, before any dialog opens; the test programs call it the same way.

void RegisterEditorDialogs();

// The dialog classes that dialog templates name (clones of the standard
// dialog's class: form previews, the topic pickers); names already
// registered are left. False when one cannot be registered.
bool RegisterDialogCloneClasses();
