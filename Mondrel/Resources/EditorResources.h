#pragma once
// The editor's resources: the dialogs, menus and bitmaps compiled from
// Mondrel/Resources/*.rc and those of the game-data library.

#include "Platform/Win32/Win32Resources.h"

const Win32ResourceTables& MondrelResourceTables();

// Registers every compiled resource of the program with the window layer.
// Called once at start-up before the first window; tests call it the same
// way. False when a table is malformed. UI thread.
bool RegisterEditorResources();

// The program's cursor resource with the id (Resources/Cursors.rc), loaded
// from the program's module; the handle is shared and never needs freeing.
// Null when the resources are not registered. UI thread.
HCURSOR LoadEditorCursor(int id);
