#include "Mondrel/QRNForms/Objects/QRNObjectLIGH_Editor.h"

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"

namespace {

bool IsLightRadiusToggleOn() { return EditorPreferences::Get().bLightRadius.GetBool(); }

}  // namespace

void QRNObjectLIGHEditor::Install() { QRNObjectLIGH::SetRadiusToggleFunction(&IsLightRadiusToggleOn); }
