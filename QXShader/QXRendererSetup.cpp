/*
 * Works out which back-buffer size and shader versions the renderer may use, and keeps the result
 * in one process-wide record. CheckDisplaySettings reads the wanted size, the format setting and
 * the minimum versions from that record and overwrites size and versions with what the adapter
 * gives. Resizing takes two steps: RequestRendererSize only notes the size, and ApplyRendererSize
 * later brings the renderer, the settings, the window and the render targets in line with it.
 * SetRenderer and ReleaseRenderer manage the record's counted reference and hand the device to the
 * code that makes buffers on it.
 */
#include "QXShader/QXRendererSetup.h"

#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeUtils.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDX9SystemDesc.h"
#include "Platform/Win32/Win32.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXMultiStreamInstanceGroup.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXShaderManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using INI = SettingT<INISettingCollection>;
using Pref = SettingT<INIPrefSettingCollection>;
INI iAdapter(int32_t(0), "iAdapter:Display");
Pref iSizeW(int32_t(640), "iSize W:Display");
Pref iSizeH(int32_t(480), "iSize H:Display");
Pref bFullScreen(false, "bFull Screen:Display");
// Screen position the main window is moved to each time a new size is applied.
INI iLocationX(int32_t(5), "iLocation X:Display");
INI iLocationY(int32_t(5), "iLocation Y:Display");
// Has an effect only above 1, and only on a device that reports N-patch support.
INI iNPatches(int32_t(0), "iNPatches:Display");
INI bUseShaders(true, "bUse Shaders:Display");

// Everything the static methods share. The wanted size and minimum versions are input and output
// at once: a check replaces them, so a second check starts from the first one's results.
struct State {
  uint32_t m_wantedWidth = 640;
  uint32_t m_wantedHeight = 480;
  // Setting 3 is the third table entry, X8R8G8B8.
  int32_t m_formatSetting = 3;
  uint32_t m_minimumVertex = 0x101;
  uint32_t m_minimumPixel = 0x103;
  bool m_resizePending = false;
  uint32_t m_requestedWidth = 0;
  uint32_t m_requestedHeight = 0;
  float m_background[3] = {0.0f, 0.0f, 0.0f};
  bool m_useNPatches = false;
  bool m_heightChanged = false;
  bool m_not4By3 = false;
  // Set by ReleaseRenderer when others still hold the renderer; no code here sets it back.
  bool m_stillReferenced = false;
  HWND m_mainWindow = nullptr;
  // A counted reference, taken in SetRenderer and dropped there or in ReleaseRenderer.
  NiDX9Renderer* m_renderer = nullptr;
  char m_lastError[512] = "";
};
// The record is built on the first call, so it exists however early a caller runs.
State& S() {
  static State s_state;
  return s_state;
}

// Returns false so that a check can end with "return Fail(...)". Text past 511 characters is cut,
// and a later success does not clear it.
bool Fail(const char* text) {
  std::snprintf(S().m_lastError, sizeof(S().m_lastError), "%s", text);
  return false;
}

// The tolerance absorbs modes that only approximate their ratio: 1366 x 768 is 1.7786 against
// 1.7778 for 16:9. 5:4 (1.25) and 4:3 (1.333) still stay apart.
bool Near(float a, float b) { return std::fabs(a - b) <= 0.01f; }

// The program's own folder, with a trailing separator.
std::string ProgramFolder() {
  char path[1024] = "";
  // A path that does not fit makes the call return the buffer size; the length then counts as 0
  // and the folder comes out empty, which makes file names relative to the current directory.
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  std::string folder(path, length < sizeof(path) ? length : 0);
  const size_t slash = folder.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// "Supported modes:" and the adapter's 32-bit modes, last to first.
void WriteRendererInfo(const NiDX9AdapterDesc& adapter) {
  char name[1100];
  std::snprintf(name, sizeof(name), "%sRendererInfo.txt", ProgramFolder().c_str());
  // Opened for appending, so each check adds another list. A file that cannot be opened is skipped
  // without failing the check.
  FILE* file = std::fopen(name, "a");
  if (file == nullptr) return;
  std::fputs("Supported modes:\n", file);
  // The test comes before the decrement: three modes give 2, 1, 0, and no modes give no pass,
  // without the unsigned index wrapping.
  for (uint32_t i = adapter.GetModeCount(); i-- > 0;) {
    const NiDX9AdapterDesc::Mode& mode = adapter.GetMode(i);
    if (mode.m_uiBitDepth == 32) std::fprintf(file, "\t%i x %i x %i\n", int(mode.m_uiWidth), int(mode.m_uiHeight), 32);
  }
  std::fclose(file);
}

}  // namespace

D3DFORMAT QXRendererSetup::GetFormatFromSetting(int32_t index) {
  static constexpr D3DFORMAT kFormats[18] = {
      D3DFMT_R8G8B8,  D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,         D3DFMT_X1R5G5B5,
      D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R3G3B2,  D3DFMT_A8,             static_cast<D3DFORMAT>(29),
      D3DFMT_X4R4G4B4, D3DFMT_R16F,     D3DFMT_G16R16F, D3DFMT_A16B16G16R16,   D3DFMT_A16B16G16R16F,
      D3DFMT_R32F,     D3DFMT_G32R32F,  D3DFMT_A32B32G32R32F};
  // Settings count from 1 and the table from 0, hence the shift; the range test keeps 0 and
  // negative values out of the table.
  return index >= 1 && index <= 18 ? kFormats[index - 1] : D3DFMT_UNKNOWN;
}

int32_t QXRendererSetup::GetFormatSetting() { return S().m_formatSetting; }
void QXRendererSetup::SetFormatSetting(int32_t index) { S().m_formatSetting = index; }
const char* QXRendererSetup::GetLastError() { return S().m_lastError; }
uint32_t QXRendererSetup::GetWantedWidth() { return S().m_wantedWidth; }
uint32_t QXRendererSetup::GetWantedHeight() { return S().m_wantedHeight; }
void QXRendererSetup::SetWantedSize(uint32_t width, uint32_t height) {
  S().m_wantedWidth = width;
  S().m_wantedHeight = height;
}
bool QXRendererSetup::HasHeightChanged() { return S().m_heightChanged; }
uint32_t QXRendererSetup::GetMinimumVertexShaderVersion() { return S().m_minimumVertex; }
uint32_t QXRendererSetup::GetMinimumPixelShaderVersion() { return S().m_minimumPixel; }
void QXRendererSetup::SetMinimumShaderVersions(uint32_t vertex, uint32_t pixel) {
  S().m_minimumVertex = vertex;
  S().m_minimumPixel = pixel;
}
bool QXRendererSetup::GetUseNPatches() { return S().m_useNPatches; }
bool QXRendererSetup::IsNot4By3() { return S().m_not4By3; }
void QXRendererSetup::SetMainWindow(HWND window) { S().m_mainWindow = window; }

// In full screen, a mode of the wanted size whose aspect fits the desktop ends the search at once.
// Otherwise the second-best modes are remembered, each overwriting the one before, so the
// candidate with the lowest index wins.
bool QXRendererSetup::SearchModes(const NiDX9AdapterDesc& adapter, bool windowed, float desktopAspect,
                                  D3DFORMAT format, uint32_t* width, uint32_t* height, bool* heightChanged) {
  // The outputs are also the inputs, so the wanted size is copied before anything can change it.
  const uint32_t wantedWidth = *width, wantedHeight = *height;
  *heightChanged = false;
  // A 5:4 desktop such as 1280 x 1024 also accepts 4:3 modes, so 1024 x 768 fits there.
  const bool desktop5By4 = Near(desktopAspect, 1.25f);
  bool haveCandidate = false;
  uint32_t candidateWidth = 0, candidateHeight = 0;
  for (uint32_t i = adapter.GetModeCount(); i-- > 0;) {
    const NiDX9AdapterDesc::Mode& mode = adapter.GetMode(i);
    // Skipping height 0 also protects the aspect division below.
    if (mode.m_uiBitDepth < 32 || mode.m_eFormat != format || mode.m_uiHeight == 0) continue;
    // In a window any mode of the format will do: the wanted size stays.
    if (windowed) return true;
    const float aspect = float(mode.m_uiWidth) / float(mode.m_uiHeight);
    const bool fits = Near(aspect, desktopAspect) || (desktop5By4 && Near(aspect, 4.0f / 3.0f));
    const bool wantedSize = mode.m_uiWidth == wantedWidth && mode.m_uiHeight == wantedHeight;
    if (fits && wantedSize) return true;
    // A mode of the wanted width but greater height, in 5:4 or 4:3: with 1280 x 720 wanted on a
    // 1280 x 1024 desktop, 1280 x 1024 qualifies.
    const bool taller = fits && mode.m_uiWidth == wantedWidth && mode.m_uiHeight > wantedHeight &&
                        (Near(aspect, 1.25f) || Near(aspect, 4.0f / 3.0f));
    // The exact size with a foreign aspect is a candidate too, ranked no higher than a taller
    // mode.
    if ((!fits && wantedSize) || taller) {
      haveCandidate = true;
      candidateWidth = mode.m_uiWidth;
      candidateHeight = mode.m_uiHeight;
    }
  }
  if (!haveCandidate) return false;
  *width = candidateWidth;
  *height = candidateHeight;
  *heightChanged = candidateHeight != wantedHeight;
  return true;
}

bool QXRendererSetup::CheckDisplaySettings() {
  State& s = S();
  // The desktop's aspect.
  const int desktopHeight = GetSystemMetrics(SM_CYSCREEN);
  // With no desktop height the aspect is 0, which no mode matches; only a mode of the exact wanted
  // size can then be picked in full screen.
  const float desktopAspect = desktopHeight > 0 ? float(GetSystemMetrics(SM_CXSCREEN)) / float(desktopHeight) : 0.0f;
  // The system description, the adapter, windowed rendering.
  const NiDX9SystemDesc* system = NiDX9SystemDesc::GetSystemDesc();
  if (system == nullptr) return Fail("No D3D Device description found.");
  const int32_t index = iAdapter.GetInt();
  // A negative index is stopped before the cast would turn it into a huge one.
  const NiDX9AdapterDesc* adapter = index >= 0 ? system->GetAdapter(static_cast<uint32_t>(index)) : nullptr;
  if (adapter == nullptr) return Fail("Bad Adapter Number or Adapter not found.");
  const bool windowed = !bFullScreen.GetBool();
  const NiDX9DeviceDesc* device = adapter->GetDeviceDesc();
  if (windowed && (device == nullptr || !device->CanRenderWindowed()))
    return Fail("Windowed mode not supported on this Adapter.");
  // The modes, for the user who has to pick one.
  WriteRendererInfo(*adapter);
  // The mode search.
  uint32_t width = s.m_wantedWidth, height = s.m_wantedHeight;
  bool heightChanged = false;
  if (!SearchModes(*adapter, windowed, desktopAspect, GetFormatFromSetting(s.m_formatSetting), &width, &height,
                   &heightChanged))
    return Fail(
        "BETAVERSION ERROR : Desired resolution not found on Adapter.  See RendererInfo.txt for supported "
        "fullscreen modes and change your ini.");
  // Stored only once the search has succeeded; a failed search leaves the earlier size in place.
  s.m_wantedWidth = width;
  s.m_wantedHeight = height;
  s.m_heightChanged = heightChanged;
  // The device's capabilities.
  if (device != nullptr && bUseShaders.GetBool()) {
    const D3DCAPS9& caps = device->GetCaps();
    if ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) == 0)
      return Fail("Hardware T&L required but not supported by Adapter.");
    // The low 16 bits hold major and minor, without the marker above them: 0xFFFE0300 becomes
    // 0x300, version 3.0.
    const uint32_t vertex = caps.VertexShaderVersion & 0xFFFF, pixel = caps.PixelShaderVersion & 0xFFFF;
    // Both stages must reach their minimum. If so, the minimums rise to the device's own versions;
    // if either falls short, both become 0 and the check still succeeds, without shaders.
    if (vertex >= s.m_minimumVertex && pixel >= s.m_minimumPixel) {
      s.m_minimumVertex = vertex;
      s.m_minimumPixel = pixel;
    } else {
      s.m_minimumVertex = s.m_minimumPixel = 0;
    }
    s.m_useNPatches = iNPatches.GetInt() > 1 && (caps.DevCaps & D3DDEVCAPS_NPATCHES) != 0;
    return true;
  }
  // No device description, or shaders off.
  s.m_minimumVertex = s.m_minimumPixel = 0;
  QXShaderManager::SetShaderModel(0, 0, 0);
  // Going without shaders counts as success only if the setting asked for it.
  return !bUseShaders.GetBool();
}

// Only the last request before the size is applied counts.
void QXRendererSetup::RequestRendererSize(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return;
  S().m_resizePending = true;
  S().m_requestedWidth = width;
  S().m_requestedHeight = height;
}

bool QXRendererSetup::IsResizePending() { return S().m_resizePending; }
uint32_t QXRendererSetup::GetRequestedWidth() { return S().m_requestedWidth; }
uint32_t QXRendererSetup::GetRequestedHeight() { return S().m_requestedHeight; }

bool QXRendererSetup::ApplyRendererSize() {
  State& s = S();
  const uint32_t width = s.m_requestedWidth, height = s.m_requestedHeight;
  // Cleared before anything can fail, so a size that cannot be applied is not tried again every
  // frame.
  s.m_resizePending = false;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (renderer == nullptr || width == 0 || height == 0) return false;
  // The back-buffer-bound objects at the new size; a failure keeps the old size.
  if (!renderer->Recreate(width, height)) return Fail("Failed to recreate renderer in desired dimensions.");
  // The size settings.
  iSizeW.SetInt(static_cast<int32_t>(width));
  iSizeH.SetInt(static_cast<int32_t>(height));
  s.m_wantedWidth = width;
  s.m_wantedHeight = height;
  // The comparison can be exact because a true 4:3 size divides to 0.75 without rounding: 480 /
  // 640 is 0.75, while 1024 / 1280 is 0.8 and sets the flag.
  s.m_not4By3 = float(height) / float(width) != 0.75f;
  if (s.m_mainWindow != nullptr) {
    RECT rect{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    // Grows the client rectangle by borders, caption and menu. Left and top can turn negative, so
    // the outer size is taken as a difference.
    AdjustWindowRect(&rect, static_cast<DWORD>(GetWindowLongA(s.m_mainWindow, GWL_STYLE)),
                     GetMenu(s.m_mainWindow) != nullptr);
    SetWindowPos(s.m_mainWindow, nullptr, iLocationX.GetInt(), iLocationY.GetInt(), rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_SHOWWINDOW);
  }
  // The device-reset handling: render targets are made again.
  QXShaderManager::Reinitialize();
  return true;
}

const NiDX9AdapterDesc* QXRendererSetup::GetAdapterDescription(uint32_t index) {
  const NiDX9SystemDesc* system = NiDX9SystemDesc::GetSystemDesc();
  return system != nullptr ? system->GetAdapter(index) : nullptr;
}

void QXRendererSetup::SetRendererBackgroundColor(float red, float green, float blue) {
  S().m_background[0] = red;
  S().m_background[1] = green;
  S().m_background[2] = blue;
  // The colour is kept even without a renderer; it is passed on only when one exists.
  if (NiDX9Renderer::GetRenderer() != nullptr) QXRenderer::SetBackgroundColor(red, green, blue, 0.0f);
}

void QXRendererSetup::GetRendererBackgroundColor(float out[3]) { std::memcpy(out, S().m_background, sizeof(S().m_background)); }

void QXRendererSetup::SetRenderer(NiDX9Renderer* renderer) {
  // The new reference is taken before the old one is dropped, so setting the same renderer again
  // cannot destroy it in between.
  if (renderer != nullptr) renderer->IncRefCount();
  if (S().m_renderer != nullptr) S().m_renderer->DecRefCount();
  S().m_renderer = renderer;
  NiDX9Renderer::SetRenderer(renderer);
  // Instance groups made from now on keep their instances in the renderer's device buffers.
  QXMultiStreamInstanceGroup::SetDevice(renderer != nullptr ? renderer->GetD3DDevice() : nullptr);
  // Directional-material triangle lists are made on the same device.
  QXMultiIndexTriShapeUtils::SetDevice(renderer != nullptr ? renderer->GetD3DDevice() : nullptr);
}

NiDX9Renderer* QXRendererSetup::GetRenderer() { return S().m_renderer; }

void QXRendererSetup::ReleaseRenderer(bool checkReferences) {
  State& s = S();
  // Runs before the count is read, so that references given up by the shutdown are not reported as
  // foreign ones.
  QXShaderManager::Shutdown(false);
  NiDX9Renderer* renderer = s.m_renderer;
  if (renderer == nullptr) return;
  // A count of 1 is the program's own reference; a count of 3 is reported as 2 other objects.
  const uint32_t references = renderer->GetRefCount();
  if (checkReferences && references != 1) {
    if (references == 2)
      ReportWarning(WarningCategory::Shaders,
                    "There is 1 object with a smart pointer to the renderer we are trying to release.");
    else
      ReportWarning(WarningCategory::Shaders,
                    "There are %d objects with smart pointers to the renderer we are trying to release.",
                    static_cast<int>(references) - 1);
    s.m_stillReferenced = true;
  }
  s.m_renderer = nullptr;
  // The global renderer is cleared only if it is still this one.
  if (NiDX9Renderer::GetRenderer() == renderer) NiDX9Renderer::SetRenderer(nullptr);
  QXMultiStreamInstanceGroup::SetDevice(nullptr);
  QXMultiIndexTriShapeUtils::SetDevice(nullptr);
  // Comes last, because it may destroy the renderer; by now no pointer set here still leads to it
  // or its device.
  renderer->DecRefCount();
}

bool QXRendererSetup::IsRendererStillReferenced() { return S().m_stillReferenced; }
