#pragma once
// Small shared functions of the editor shell: shortcuts into the message
// handler's print channels, line-break removal, colour packing, the two
// camera-node moves of the preview control, the memory-trace shortcut, the Havok stop, the light radius
// display callback and the render window's pick record set-up. The program-flow shortcut is
// PrintProgramFlow (QXMain/MessageHandler.h) and the case-insensitive search
// FindSubstringNoCase (QXCore/QXStringUtilities.h); both are used as they are.
// UI thread, except the pure text and colour functions (any thread).

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXDiag/MemoryTraceWriteThread.h"

class NiAVObject;
class NiPoint3;
class QRNForm;
struct VLTRenderWindowPick;

// The main window's command that toggles the Havok simulation.
constexpr int kCommandToggleHavokSimulation = 40426;

// printf-style message on the programmer-output channel (print type 2).
int PrintProgrammerOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style Yes/No question on the confirmation channel (print type 5);
// answers the button pressed (IDYES for yes; 0 when no box could be shown).
int PrintConfirmation(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shows an open single-instance window, repaints it and makes it active (a
// second request for such a window brings the open one forward).
void BringWindowForward(HWND window);

// Removes every carriage return and line feed of text in place and fills the
// freed tail with zeros. A null text is ignored.
void StripLineBreaks(char* text);

// Packs red, green and blue (0 to 1) into red in bits 0-7, green 8-15 and
// blue 16-23; each channel is value x 255 truncated toward zero.
uint32_t PackColor(float red, float green, float blue);
// Each channel byte of packed divided by 255.
void UnpackColor(uint32_t packed, float* red, float* green, float* blue);

// Largest move of MoveCameraNode, in world units or radians.
constexpr float kCameraMoveLimit = 2048.0f;
// Moves (kinds 0-5 along the node's own axes, 9-11 along the world axes) or
// turns (6 about y, 7 about x, 8 about z) a camera node by amount, clamped to
// +-2048. The node is not updated. False for a kind above 11.
bool MoveCameraNode(NiAVObject* node, uint32_t kind, float amount);
// A pivot whose x is this value turns the camera in place.
constexpr float kOrbitInPlace = 3.4028235e38f;
// Turns a camera node in place (pivot.x == kOrbitInPlace) or orbits it around
// pivot by the mouse deltas dx, dy (pixels) at speed, then updates it at time 0.
void OrbitCameraNode(NiAVObject* node, const NiPoint3& pivot, float dx, float dy, float speed);

// Stops the world manager's Havok simulation when it runs (the world is not
// frozen) by sending command 40426 to the main window; nothing otherwise.
void StopHavokSimulation();

// Hands a copy of record to the memory-trace writer's queue. Without a
// writer the assertion "QXMemTraceWrite is not initialized." is reported and
// nothing is queued. False when nothing was queued. Any thread.
bool PostMemoryTraceRecord(const MemoryTraceWriteThread::TraceRecord& record);

// Per-form callback of command 40031: a light form gets its radius display
// switched to "bLight Radius:General"; other forms are left alone. 1 (go on).
int ApplyLightRadiusDisplay(QRNForm* form);

// Prepares a pick record: no root and hit, one hit wanted, the first two
// flags set and the three later ones cleared, and the render window's view
// camera when the render window has one.
void InitRenderWindowPick(VLTRenderWindowPick& pick);
