#pragma once
// The editor half of the light form: its dialog (resource 156) and the
// light-radius toggle the form reads at load. Installed once from start-up
// (RegisterEditorDialogs).

namespace QRNObjectLIGHEditor {
void Install();
}  // namespace QRNObjectLIGHEditor
