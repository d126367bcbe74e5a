#pragma once
// The Data dialog's list of data files: one callback item per file of the
// data handler's file list (item data = the file's index), with the
// selected image and the "Master File" / "Plugin File" / "Active File"
// status. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

class DataFileList {
 public:
  explicit DataFileList(HWND list);
  ~DataFileList();
  DataFileList(const DataFileList&) = delete;
  DataFileList& operator=(const DataFileList&) = delete;

  // The 16-pixel strip of bitmap resource 179 as the small image list.
  void LoadImages();
  void DestroyImages();
  // Columns "文件名" and "状态", then one item per file of the folder.
  void Fill(const char* folder);
  // Answers a display-info request of the list.
  void GetItemInfo(NMLVDISPINFOA* info) const;
  void ToggleSelected(int item);
  void ToggleActive(int item);

  HWND GetWindow() const { return m_window; }

 private:
  HWND m_window;
  HIMAGELIST m_images = nullptr;
};
