#include "Mondrel/misc/MainWindow/EditorPreferences.h"

namespace {

// Built by the static initialiser of this unit (settings register before main).
EditorPreferences s_editorPreferences;

}  // namespace

EditorPreferences& EditorPreferences::Get() { return s_editorPreferences; }
