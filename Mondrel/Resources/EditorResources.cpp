// Registration of the program's compiled resources.

#include "Mondrel/Resources/EditorResources.h"

#include "QRNShared/Resources/QRNSharedResources.h"

#include "Platform/Win32/Win32.h"

// Registers the game-data library's tables and then the editor's own; the second call runs even
// when the first fails, and either failure gives false.
bool RegisterEditorResources() {
  const bool shared = Win32RegisterResources(QRNSharedResourceTables()) != FALSE;
  return Win32RegisterResources(MondrelResourceTables()) != FALSE && shared;
}

HCURSOR LoadEditorCursor(int id) { return LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)); }
