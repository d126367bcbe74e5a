#pragma once
// DataHandlerEditorHooks: the editor services that the data handler's
// whole-data tools use (status bar text, the text-file dialog). The editor
// installs its own at start-up; without them no text is shown and no file
// can be chosen. UI thread only.

#include <cstdint>

class QRNForm;
class NiCamera;

class DataHandlerEditorHooks {
 public:
  // Shows text in part of the main window's status bar.
  using StatusTextFunction = void (*)(int part, const char* text);
  // The save (open false) or open form of the text-file dialog; the chosen
  // path goes into result (size bytes). False when cancelled.
  using TextFileDialogFunction = bool (*)(const char* title, bool open, char* result, uint32_t size);

  static void Install(StatusTextFunction statusText, TextFileDialogFunction textFileDialog) {
    s_statusText = statusText;
    s_textFileDialog = textFileDialog;
  }
  static void SetStatusBarText(int part, const char* text) {
    if (s_statusText != nullptr) s_statusText(part, text);
  }
  static bool ShowTextFileDialog(const char* title, bool open, char* result, uint32_t size) {
    return s_textFileDialog != nullptr && s_textFileDialog(title, open, result, size);
  }
  // The installed pair, so that a caller can put it back after installing its own.
  static StatusTextFunction GetStatusTextFunction() { return s_statusText; }
  static TextFileDialogFunction GetTextFileDialogFunction() { return s_textFileDialog; }
  // Lets an open Cell View follow the cell whose corner (x, y, z) is given and refill its object list.
  using CellViewRefreshFunction = void (*)(const float* corner);
  static void InstallCellViewRefresh(CellViewRefreshFunction refresh) { s_cellViewRefresh = refresh; }
  static void RefreshCellView(const float* corner) {
    if (s_cellViewRefresh != nullptr) s_cellViewRefresh(corner);
  }

  // What AddForm tells the editor's windows about a form it filed: a
  // worldspace (the open Cell View refills its worldspace list) and a form of
  // an Object Window category (the windows add its folder and refresh the
  // category). Neither is told while the calling thread is busy.
  using WorldSpaceAddedFunction = void (*)();
  using ObjectAddedFunction = void (*)(const QRNForm* form, uint32_t category);
  static void InstallFormAddedNotices(WorldSpaceAddedFunction worldSpaceAdded, ObjectAddedFunction objectAdded) {
    s_worldSpaceAdded = worldSpaceAdded;
    s_objectAdded = objectAdded;
  }
  static void NotifyWorldSpaceAdded() {
    if (s_worldSpaceAdded != nullptr) s_worldSpaceAdded();
  }
  static void NotifyObjectAdded(const QRNForm* form, uint32_t category) {
    if (s_objectAdded != nullptr) s_objectAdded(form, category);
  }

  // The camera the render window views through (null when it has none);
  // objects placed in front of the view move along it.
  using ViewCameraFunction = NiCamera* (*)();
  static void InstallViewCamera(ViewCameraFunction camera) { s_viewCamera = camera; }
  static NiCamera* GetViewCamera() { return s_viewCamera != nullptr ? s_viewCamera() : nullptr; }

 private:
  static inline StatusTextFunction s_statusText = nullptr;
  static inline ViewCameraFunction s_viewCamera = nullptr;
  static inline TextFileDialogFunction s_textFileDialog = nullptr;
  static inline CellViewRefreshFunction s_cellViewRefresh = nullptr;
  static inline WorldSpaceAddedFunction s_worldSpaceAdded = nullptr;
  static inline ObjectAddedFunction s_objectAdded = nullptr;
};
