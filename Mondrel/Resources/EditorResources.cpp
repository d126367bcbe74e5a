// Registration of the program's compiled resources.

#include "Mondrel/Resources/EditorResources.h"

#include "QRNShared/Resources/QRNSharedResources.h"

bool RegisterEditorResources() {
  const bool shared = Win32RegisterResources(QRNSharedResourceTables()) != FALSE;
  return Win32RegisterResources(MondrelResourceTables()) != FALSE && shared;
}
