#pragma once
// The 50 hotkey rows every edit module registers first, and the render
// window's key dispatch into the hotkey registry. UI thread only.

#include <cstdint>

class VLTRenderWindowEditModule;

// The scaling keys held during a drag, the first held in this order.
enum class ScalingHotkey { kNone, kReference, kLightFOV, kLightFade, kLightDepthBias };
ScalingHotkey GetHeldScalingHotkey();
// Whether any of the four scaling rows' combinations is held now.
bool IsScalingHotkeyHeld();
// The base rows, in their order, for module.
void RegisterBaseHotkeys(VLTRenderWindowEditModule* module);
// Start-up: clears the last hotkey and registers the base rows for the
// module the render window starts with.
void InstallRenderWindowHotkeys();
// The module the start-up rows belong to in the registry; rows are called
// with the render window's active module, with this one while none is.
VLTRenderWindowEditModule* GetHotkeyModule();
// A key pressed in the render window (virtual key): arrows and Page Up/Down
// excepted, its character (when it has one) with Shift, Ctrl and Alt as held
// now finds a row, whose function runs. True when one ran.
bool DispatchRenderWindowKey(uint32_t virtualKey);
