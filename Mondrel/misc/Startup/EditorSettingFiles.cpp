/*
 * Moves setting values between the editor's INI files and the two singleton collections that hold
 * them. A read points a collection at a path, and a later write goes to whichever path was set
 * last. The merge check bypasses the collections and asks Windows for its key directly.
 */
#include "Mondrel/misc/Startup/EditorSettingFiles.h"

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingCollection.h"

bool ReadSettingCollectionFromFile(SettingCollection* collection, const char* path) {
  if (collection == nullptr) {
    return false;
  }
  MemoryContextTracker scope(98, true, __FILE__, __LINE__);
  // Set before the open, so the collection is already pointed at this path even when the open
  // fails.
  collection->SetPath(path);
  if (!collection->Open(false)) {
    return false;
  }
  collection->ReadAll();
  collection->Close();
  return true;
}

bool WriteSettingCollectionToFile(SettingCollection* collection) {
  if (collection == nullptr || !collection->Open(true)) {
    return false;
  }
  // The result is held so that the file is closed after a failed write too.
  const bool written = collection->WriteAll();
  collection->Close();
  return written;
}

void ReadEditorSettingFiles() {
  ReadSettingCollectionFromFile(INISettingCollection::GetSingleton(), kEditorINIFile);
  // From here on the INI collection points at this second file, not the first.
  ReadSettingCollectionFromFile(INISettingCollection::GetSingleton(), kEditorCustomINIFile);
  // The grass's start fade distance starts from the INI's default; the preferences may hold the user's own.
  VLTGrassManager::TakeDefaultStartFadeDistance();
  ReadSettingCollectionFromFile(INIPrefSettingCollection::GetSingleton(), kEditorPrefsINIFile);
  // The landscape brush as the user left it.
  VLTRenderWindow::GetLandscapeColors().ReadBrushPreferences();
}

void SaveEditorPreferences(bool modelViewerMode, bool mainWindowMaximized) {
  if (modelViewerMode) {
    return;
  }
  // The setting has to change before the collection is written below, or the file would get the
  // old value.
  EditorPreferences::Get().bMaximizeEditor.SetBool(mainWindowMaximized);
  VLTRenderWindow::GetLandscapeColors().KeepBrushPreferences();
  WriteSettingCollectionToFile(INIPrefSettingCollection::GetSingleton());
}

bool CanUserMerge(const char* userName) {
  if (userName == nullptr || userName[0] == '\0') {
    return false;
  }
  // A missing key yields the default 0 and so refuses the user; a value of 2 is refused too.
  return GetPrivateProfileIntA("WhoCanMerge", userName, 0, kEditorPrefsINIFile) == 1;
}
