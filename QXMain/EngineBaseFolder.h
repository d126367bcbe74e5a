#pragma once
// The engine base folder: the folder against which the settings files and the
// logs build their paths. Empty until start-up sets it (the editor sets ".\").

// Copies text (at most 259 characters) into the base folder; null empties it.
// Set on the main thread during start-up, before other threads read it.
void SetEngineBaseFolder(const char* text);
// The base folder text (never null).
const char* GetEngineBaseFolder();
