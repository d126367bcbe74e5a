/*
 * Backs unrelated helper calls of the editor shell with thin wrappers around the message handler,
 * window calls and camera nodes, and keeps no state of its own. The camera functions share one
 * convention: the columns of a node's world rotation are its axes in world space, and the small
 * rotation builders supply the turns. Helpers that need the main window, the render window or the
 * trace writer look it up on each call and do without it when it is absent.
 */
#include "Mondrel/misc/Startup/EditorUtilities.h"

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

int PrintProgrammerOutput(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = MessageHandler::Print(kPrintProgrammerOutput, format, arguments);
  va_end(arguments);
  return result;
}

int PrintConfirmation(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = MessageHandler::Print(kPrintYesNo, format, arguments);
  va_end(arguments);
  return result;
}

// Compacts in one pass: out never passes i, so a kept character only overwrites one already read.
// "a\r\nb" has length 4 and keeps 2, so bytes 2 and 3 are zeroed and the old terminator stays at
// byte 4.
void StripLineBreaks(char* text) {
  if (text == nullptr) return;
  const size_t length = std::strlen(text);
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '\r' && text[i] != '\n') text[out++] = text[i];
  }
  std::memset(text + out, 0, length - out);
}

uint32_t PackColor(float red, float green, float blue) {
  // The mask keeps the low byte, so values outside 0 to 1 wrap instead of saturating: 2.0 becomes
  // 510 and is stored as 254. In range, (1, 0.5, 0) gives 255 and 127, packed as 0x7FFF.
  const auto channel = [](float value) { return static_cast<uint32_t>(static_cast<int32_t>(value * 255.0f)) & 0xFF; };
  return channel(red) | (channel(green) << 8) | (channel(blue) << 16);
}

void UnpackColor(uint32_t packed, float* red, float* green, float* blue) {
  if (red != nullptr) *red = static_cast<float>((packed & 0xFF) / 255.0);
  if (green != nullptr) *green = static_cast<float>(((packed >> 8) & 0xFF) / 255.0);
  if (blue != nullptr) *blue = static_cast<float>(((packed >> 16) & 0xFF) / 255.0);
}

namespace {

NiPoint3 Column(const NiMatrix3& m, int column) {
  return {m.GetEntry(0, column), m.GetEntry(1, column), m.GetEntry(2, column)};
}

NiMatrix3 RotationY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return NiMatrix3({c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c});
}

NiMatrix3 RotationX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return NiMatrix3({1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c});
}

NiMatrix3 RotationZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return NiMatrix3({c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f});
}

}  // namespace

bool MoveCameraNode(NiAVObject* node, uint32_t kind, float amount) {
  // The kind is checked before the node, so a null node with a valid kind still answers true.
  if (kind > 11) return false;
  if (node == nullptr) return true;
  amount = std::clamp(amount, -kCameraMoveLimit, kCameraMoveLimit);
  const NiMatrix3& world = node->GetWorldRotate();
  NiPoint3 translate = node->GetTranslate();
  switch (kind) {
    case 0: translate += Column(world, 2) * amount; break;
    case 1: translate += Column(world, 2) * -amount; break;
    case 2: translate += Column(world, 0) * -amount; break;
    case 3: translate += Column(world, 0) * amount; break;
    case 4: translate += Column(world, 1) * amount; break;
    case 5: translate += Column(world, 1) * -amount; break;
    // The right-hand factor turns the node about its own axis. The base is the world rotation,
    // which Update refreshes, so two turns without an Update between them start from the same
    // rotation.
    case 6: node->SetRotate(world * RotationY(amount)); return true;
    case 7: node->SetRotate(world * RotationX(amount)); return true;
    case 8: node->SetRotate(world * RotationZ(amount)); return true;
    case 9: translate.x += amount; break;
    case 10: translate.y += amount; break;
    default: translate.z += amount; break;
  }
  node->SetTranslate(translate);
  return true;
}

void OrbitCameraNode(NiAVObject* node, const NiPoint3& pivot, float dx, float dy, float speed) {
  if (node == nullptr) return;
  const NiMatrix3 world = node->GetWorldRotate();
  // Turning in place runs at half the orbit's rate and with the opposite pitch sign: dx of 50 at
  // speed 1 yaws by -0.25 radians here, by -0.5 in the orbit.
  if (pivot.x == kOrbitInPlace) {
    const float yaw = speed * (-dx / 100.0f) * 0.5f;
    const float pitch = speed * (dy / 100.0f) * 0.5f;
    node->SetRotate(RotationZ(yaw) * world * RotationX(pitch));
  } else {
    const float distance = (node->GetTranslate() - pivot).Length();
    const NiPoint3 oldForward = Column(world, 1);
    const NiMatrix3 rotation = RotationZ(speed * (-dx / 100.0f)) * world * RotationX(speed * (-dy / 100.0f));
    // With distance 100 and forward turning from (0,1,0) to (1,0,0), the position shifts by
    // (-100,100,0), which leaves the point 100 ahead unchanged.
    const NiPoint3 newForward = Column(rotation, 1);
    node->SetRotate(rotation);
    // Keeps the point distance ahead of the camera where it was.
    node->SetTranslate(node->GetTranslate() + oldForward * distance - newForward * distance);
  }
  node->Update(0.0f);
}

bool PostMemoryTraceRecord(const MemoryTraceWriteThread::TraceRecord& record) {
  MemoryTraceWriteThread* writer = MemoryTraceWriteThread::GetSingletonOrNull();
  if (writer == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "QXMemTraceWrite is not initialized.");
    return false;
  }
  return writer->PostRecord(record);
}

void StopHavokSimulation() {
  // The command is a toggle, so sending it while the world is frozen would start the simulation
  // again.
  if (QRN::IsWorldFrozen()) return;
  HWND mainWindow = EditorStartupState::GetMainWindow();
  if (mainWindow == nullptr) mainWindow = QRNDialog::GetMainWindow();
  if (mainWindow != nullptr) SendMessageA(mainWindow, WM_COMMAND, kCommandToggleHavokSimulation, 0);
}

int ApplyLightRadiusDisplay(QRNForm* form) {
  if (auto* light = dynamic_cast<QRNObjectLIGH*>(form)) {
    light->UpdateRadiusDisplays(EditorPreferences::Get().bLightRadius.GetBool());
  }
  return 1;
}

void InitRenderWindowPick(VLTRenderWindowPick& pick) {
  pick.m_root = nullptr;
  pick.m_firstHit = nullptr;
  pick.m_count = 1;
  pick.m_flags[0] = true;
  pick.m_flags[1] = true;
  for (bool& flag : pick.m_laterFlags) flag = false;
  const VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  // Without a render window or view camera, m_camera keeps whatever the caller had in it.
  if (renderWindow != nullptr && renderWindow->GetViewCamera() != nullptr) pick.m_camera = renderWindow->GetViewCamera();
}

void BringWindowForward(HWND window) {
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetActiveWindow(window);
}
