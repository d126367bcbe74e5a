#pragma once
// The preview window (dialog 315): shows one bound object, or a model file
// dropped on it or named on the command line (model-viewer mode), and names
// what it shows in its text and title, and draws it in its 3D item 2175. In
// model-viewer mode, closing the window ends the program. UI thread only.

#include <string>

#include "Platform/Win32/Win32.h"

class QRNForm;

namespace VLTPreviewWindow {

constexpr int kDialogResource = 315;
// The static control that names what the window shows.
constexpr int kSubjectControl = 1000;

// Creates the window owned by owner (dialog 315), makes it the preview window
// of the dialog framework and shows it; an existing preview window is shown
// again instead. Null on failure.
HWND Open(HWND owner, HINSTANCE instance);
// Shows a bound object ("Preview Object: none" for null).
void ShowObject(HWND window, QRNForm* object);
// Loads a model file into the window (model-viewer mode): a file below a
// "Data\Meshes\" folder is shown as ShowFile does, any other is only named.
void LoadModel(HWND window, const char* path);
// The preview's 3D item and its reset button.
constexpr int kPreviewItem = 2175;
constexpr int kResetButton = 1686;
constexpr int kGroundBox = 1007;
constexpr int kPhysicsBox = 1006;
// Wind direction (degrees, 0..360) and speed (0..100), taken when either
// edit loses the focus; the ground-height slider (0..100, 50 is level).
constexpr int kWindDirectionEdit = 1111;
constexpr int kWindSpeedEdit = 1117;
constexpr int kGroundHeightSlider = 2543;
// The background colour's fields (1109, 1033, 1110 with their up-down
// buttons, chooser button and swatch) and the button back to the default.
constexpr int kDefaultColourButton = 1019;
// The background texture's button: asks for a DDS file below
// "Data\Textures\" and shows its path; cancelling takes the texture away
// and gives the button back its caption.
constexpr int kBackgroundTextureButton = 2607;
constexpr const char* kBackgroundTextureCaption = "Background Texture";
// Reset (button 1686 or F5): the shown object's model is read again and shown
// with the camera reset.
void Reset(HWND window);
// The model's kit animations (its controller manager's sequences), the text
// keys of the one chosen, the pause button and the time slider (the chosen
// animation's key times in milliseconds; it scrubs while paused).
constexpr int kAnimationList = 2416;
constexpr int kTextKeyList = 2417;
constexpr int kPauseButton = 1018;
constexpr int kTimeSlider = 2544;
// The shell's animation preview of the shown model's behaviour project: its
// animations (2418), play button 5136, speed edit 1118 with spinner 5495 and
// can-move box 5137; and the project's event names (2419).
constexpr int kBehaviorAnimationList = 2418;
constexpr int kBehaviorEventList = 2419;
// The forced LOD level (slider 0..99, hundredths) and the edit showing it.
constexpr int kLodSlider = 2545;
constexpr int kLodEdit = 5406;
// The window's client area is never shorter than this (pixels).
constexpr int kMinimumClientHeight = 750;
// One tick of the 16 ms timer: the animation time advances by the time since
// the last tick times "fAnimationPreviewSpeed:General" (or follows the slider while paused) and the chosen animation
// is posed at it; the slider follows while playing.
void TickAnimation(HWND window);
// The time the chosen animation is shown at (seconds).
float GetAnimationTime();

// What a dropped or named file gives: ignored (not a .nif), refused (not
// below "Data\Meshes\") or the model path after the first "Data\Meshes\"
// (either separator, any case).
enum class DroppedFile { kIgnored, kOutsideMeshes, kAccepted };
DroppedFile ModelPathOfFile(const char* path, std::string& modelPath);
// Shows the model file: an ignored file changes nothing, a refused one gets
// the "无效的目录。" box; an accepted one is titled
// "Preview File: "<model path>" - <n> triangles, M #: <memory>". True when shown.
bool ShowFile(HWND window, const char* path);

}  // namespace VLTPreviewWindow

INT_PTR CALLBACK VLTPreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
