#pragma once
// VLTArchiveBrowser: the window (5536) that lists the loose files belonging
// in a .qxa archive, each a path relative to "Data\". Files dropped on it are
// added (only from below a Data folder, only archivable types), Delete
// removes the selected ones. In building mode its build button has our
// archive tool ("archive", beside the executable) build the archive from a
// script and the file list; in viewing mode the button is hidden. The window
// owns a shown browser (the list dialog deletes it on WM_DESTROY). UI thread.

#include <cstdint>

#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

class VLTArchiveBrowser : public VLTFileListViewDialog {
 public:
  enum Mode : uint32_t { kViewing = 0, kBuilding = 1 };
  static constexpr int kResource = 5536;
  static constexpr int kBuildButton = 3681;
  static constexpr uint32_t kMaxDroppedPath = 511;
  static constexpr uint32_t kMaxRelativeName = 259;

  VLTArchiveBrowser();
  VLTArchiveBrowser(const QXTArray<QXFixedString>& files, uint32_t mode);

  bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // The archive built by the build button (null clears it: the button asks).
  void SetArchiveName(const char* name) { m_archiveName = name; }
  const char* GetArchiveName() const { return m_archiveName.c_str(); }
  // The caller's byte that gets the build's result (may be null).
  void SetResultFlag(uint8_t* result) { m_result = result; }
  uint32_t GetMode() const { return m_mode; }
  uint32_t GetFileCount() const { return m_files.GetSize(); }
  const char* GetFile(uint32_t index) const { return index < m_files.GetSize() ? m_files[index].c_str() : nullptr; }

  // One dropped path: added (true), already listed (true, nothing changes) or
  // refused with its box (false).
  bool AddDroppedPath(HWND owner, const char* path);
  // Removes the named files (ignoring case), the others keep their order.
  void RemoveFiles(const QXTArray<QXFixedString>& names);

  // Deletes an existing archive at path only when the list is empty (that
  // counts as success); otherwise writes the tool's script and file list, runs
  // the tool (sArchiveTool:General, else "archive.exe" beside the editor) to
  // its end under the wait window and answers whether it saved a readable
  // archive. The tool replaces an older archive only once the new one is
  // complete; Cancel in the wait window stops it and gives false with
  // WasCancelled. A null or empty path builds nothing and gives false.
  bool BuildArchive(HWND owner, const char* path);
  bool WasCancelled() const { return m_cancelled; }

  // Menu 40993: the files the altered forms need, viewing mode.
  static void ShowRequiredFiles(HWND owner);
  // Building mode over files for archivePath; true when the archive was built.
  static bool ShowForBuilding(HWND owner, const QXTArray<QXFixedString>& files, const char* archivePath);

 private:
  void Refill();
  void RemoveSelected();

  QXTArray<QXFixedString> m_files;
  uint32_t m_mode = kViewing;
  bool m_cancelled = false;
  QXFixedString m_archiveName{static_cast<const char*>(nullptr)};
};
