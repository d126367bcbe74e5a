#pragma once
// HeightmapEditorWindow: the heightmap editor's top-level window, modeless
// dialog 295 with its brush, noise and erosion panels, toolbar, menu 3109
// and status bar. It turns mouse, key, timer and menu input into calls on
// its HeightmapEditor and keeps the twelve brush slots (one per tool index)
// in the preferences. At most one exists, reachable through Get() while it
// is open; the main window's World (Heightmap) Editing command opens it and,
// when it is open, asks it to close. UI thread only.

#include <cstdint>
#include <memory>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class HeightmapCursorSet;
class HeightmapEditor;
class OverviewWindow;

class HeightmapEditorWindow {
 public:
  static constexpr int kDialogResource = 295;
  static constexpr int kPickerResource = 291;
  static constexpr int kBrushSlotCount = 12;
  static constexpr int kStrokeTimer = 1;
  static constexpr int kKeyTimer = 2;

  // A brush slot's size (1..300), strength (1..4000) and falloff (20..100).
  struct BrushSlot {
    int32_t size = 100;
    int32_t strength = 50;
    int32_t falloff = 50;
  };
  // falloff in bits 0-9, size 10-19, strength 20-31.
  static uint32_t PackSlot(const BrushSlot& slot);
  static BrushSlot UnpackSlot(uint32_t packed);

  HeightmapEditorWindow(HWND mainWindow, HWND mainToolbar);
  ~HeightmapEditorWindow();
  HeightmapEditorWindow(const HeightmapEditorWindow&) = delete;
  HeightmapEditorWindow& operator=(const HeightmapEditorWindow&) = delete;

  // The open editor window, or null.
  static HeightmapEditorWindow* Get();
  // The main window's command: opens the editor when none is open, else asks it to close.
  static void Toggle(HWND mainWindow, HWND mainToolbar);
  // Asks the open window to close at its next message.
  static void RequestClose();

  // Reads the slots, asks for the worldspace, makes dialog 295 and the
  // editor, starts the timers. Deletes this object when the picker is
  // cancelled or the dialog cannot be made.
  void Open(HINSTANCE instance);

  // One brush application at a point of the 2048-unit view.
  void ApplyStroke(int32_t x, int32_t y);
  void UpdateReadout();
  // Makes index the current tool and shows its slot's values.
  void SelectBrush(int32_t index);
  // Checks command among the tool buttons of the toolbar, unchecking the others.
  void CheckToolButton(int command);

  HWND GetDialog() const { return m_dialog; }
  HeightmapEditor* GetEditor() const { return m_editor.get(); }
  // The tool: the cursor set's index (0 before the dialog made the set).
  int32_t GetTool() const;
  HeightmapCursorSet* GetCursorSet() const { return m_cursorSet.get(); }
  OverviewWindow* GetOverview() const { return m_overview.get(); }
  const BrushSlot& GetSlot(int index) const { return m_slots[index]; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK CanvasProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK PickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  void InitDialog(HWND dialog);
  void OnCommand(int command);
  void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
  // A button's release: the stroke's undo group closed, the per-stroke state cleared.
  void EndStroke();
  void OnWheel(WPARAM wParam);
  void OnTimer(UINT_PTR timer);
  void OnParameterChange(int control);
  void OnToolCommand(int command);
  void UpdateCursorVisibility();
  void Layout();
  void Redraw();
  void Generate();
  void Erode();
  // Checks the toolbar's Preview button exactly while the 3D preview is open.
  void CheckPreviewButton();
  // Z: the open preview's brush marker goes under the mouse, with the brush's radius.
  void PlacePreviewMarker();
  void EnableUndo(bool enabled);
  // Checks Overview on the toolbar and in the menu.
  void CheckOverview(bool checked);
  // Shows or hides the overview (command 40381).
  void ToggleOverview();
  // A tile picked in the overview: the window moves there, after asking to save.
  void OnOverviewClick();
  // Repaints the overview's tiles of the window from their raw files.
  void RefreshOverviewTiles();
  // The current mouse position in view units (2048 across the canvas).
  void MouseToMap(int32_t& x, int32_t& y) const;
  // Whether a dialog client point lies on the canvas.
  bool IsOnCanvas(POINT dialogPoint) const;
  BrushSlot& CurrentSlot();
  void SetParameter(int edit, int trackbar, int value);

  HINSTANCE m_instance = nullptr;
  bool m_messageBoxUp = false;
  HWND m_dialog = nullptr;
  HWND m_mainWindow = nullptr;
  HWND m_mainToolbar = nullptr;
  HWND m_canvas = nullptr;
  HWND m_toolbar = nullptr;
  HWND m_statusBar = nullptr;
  bool m_leftDown = false;
  bool m_middleDown = false;
  bool m_rightDown = false;
  int32_t m_flattenHeight = -1;
  POINT m_mouse = {0, 0};
  POINT m_previousMouse = {0, 0};
  // The map point (column, row) where a rectangle selection's drag began.
  POINT m_selectionCorner = {0, 0};
  std::unique_ptr<HeightmapEditor> m_editor;
  std::unique_ptr<HeightmapCursorSet> m_cursorSet;
  std::unique_ptr<OverviewWindow> m_overview;
  int32_t m_mapSize = 2048;
  int32_t m_tileX = 0;
  int32_t m_tileY = 0;
  bool m_canRaise = true;
  bool m_canLower = true;
  bool m_randomSeed = false;
  float m_frequency = 10.0f;
  float m_amplitude = 5000.0f;
  float m_baseOffset = 0.0f;
  int32_t m_erosionIterations = 10;
  int32_t m_erosionRate = 50;
  int32_t m_sedimentation = 50;
  int32_t m_smoothing = 50;
  int32_t m_relayout = 0;
  bool m_cursorHidden = false;
  // True while the dialog takes the keyboard focus for the canvas.
  bool m_takingFocus = false;
  bool m_updatingControls = false;
  // The picked-height swatch's brush, replaced at each repaint.
  HBRUSH m_swatchBrush = nullptr;
  BrushSlot m_slots[kBrushSlotCount];
};
