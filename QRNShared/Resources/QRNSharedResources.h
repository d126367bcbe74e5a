#pragma once
// The game-data library's compiled resources (its dialogs), built from
// QRNShared/Resources/*.rc. The editor registers them at start-up with its
// own (RegisterEditorResources).

#include "Platform/Win32/Win32Resources.h"

const Win32ResourceTables& QRNSharedResourceTables();
