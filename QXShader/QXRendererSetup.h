#pragma once
// QXRendererSetup: the editor's operations around the kit renderer, called by
// the render window: the display settings checked against the adapter (its
// modes written to "RendererInfo.txt"), size requests applied at the end of a
// frame, the format setting, the background colour, and the release of the
// renderer. Process-wide values; UI thread.

#include <cstdint>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Win32/Win32Types.h"

class NiDX9AdapterDesc;
class NiDX9Renderer;

class QXRendererSetup {
 public:
  // The format setting 1-18 as a Direct3D format (1 R8G8B8 ... 18
  // A32B32G32R32F); any other index 0.
  static D3DFORMAT GetFormatFromSetting(int32_t index);
  static int32_t GetFormatSetting();
  static void SetFormatSetting(int32_t index);

  // Validates "iAdapter", "bFull Screen", the wanted size and the shader
  // switch against the adapter; on failure the last error text holds why.
  [[nodiscard]] static bool CheckDisplaySettings();
  // The mode search over an adapter's modes (last to first): true with the
  // size to use in *width, *height and whether the height differs from the
  // one asked for; false when neither the wanted size nor a candidate exists.
  static bool SearchModes(const NiDX9AdapterDesc& adapter, bool windowed, float desktopAspect, D3DFORMAT format,
                          uint32_t* width, uint32_t* height, bool* heightChanged);
  // The renderer's last error text ("" at start).
  static const char* GetLastError();

  // The wanted back-buffer size (the size settings' copies, 640 x 480 at start).
  static uint32_t GetWantedWidth();
  static uint32_t GetWantedHeight();
  static void SetWantedSize(uint32_t width, uint32_t height);
  static bool HasHeightChanged();
  // Minimum shader versions (major << 8 | minor; 0x101 and 0x103 at start, 0: no shaders).
  static uint32_t GetMinimumVertexShaderVersion();
  static uint32_t GetMinimumPixelShaderVersion();
  static void SetMinimumShaderVersions(uint32_t vertex, uint32_t pixel);
  static bool GetUseNPatches();

  // A resize for the end of the frame; a 0 width or height is ignored.
  static void RequestRendererSize(uint32_t width, uint32_t height);
  static bool IsResizePending();
  static uint32_t GetRequestedWidth();
  static uint32_t GetRequestedHeight();
  // Applies the request to the renderer (the size settings, the device's
  // back buffer, the main window's client area, the render targets); the
  // pending flag is cleared. False, with the error text set, when the
  // renderer could not be re-created (the old size stays).
  static bool ApplyRendererSize();
  static bool IsNot4By3();
  // The window resized to the renderer's size (null: none).
  static void SetMainWindow(HWND window);

  // The kit's description of an adapter, or null for an index past the count.
  static const NiDX9AdapterDesc* GetAdapterDescription(uint32_t index);
  // Stores the colour and gives it the renderer with alpha 0.
  static void SetRendererBackgroundColor(float red, float green, float blue);
  static void GetRendererBackgroundColor(float out[3]);

  // The program's reference to the renderer (it becomes the kit's global renderer).
  static void SetRenderer(NiDX9Renderer* renderer);
  static NiDX9Renderer* GetRenderer();
  // Shuts the shader system's renderer-bound objects down, warns when others
  // still hold the renderer (checkReferences), then drops the program's reference.
  static void ReleaseRenderer(bool checkReferences);
  static bool IsRendererStillReferenced();
};
