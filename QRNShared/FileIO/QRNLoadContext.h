#pragma once
// QRNLoadContext: what the data handler keeps while it reads the data files.
// Child records follow their parent in a file, so the record reader
// remembers the current cell, worldspace, topic and topic info; the load
// counts the records of all files (loadTotal) and those done (loadDone) for
// the progress text. Also the INI settings of loading and saving, and the
// status-text seam through which the main window's status bar (pane 3)
// shows the progress texts.
//
// UI thread only, like all loading and saving.

#include <cstdint>

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

class QRNForm;

struct QRNLoadContext {
  // The current parents (forms of types CELL, WRLD, DIAL and INFO, or null).
  static inline QRNForm* s_currentCell = nullptr;
  static inline QRNForm* s_currentWorldSpace = nullptr;
  static inline QRNForm* s_currentTopic = nullptr;
  static inline QRNForm* s_currentInfo = nullptr;
  // Records of all files to load (from their headers) and records processed.
  static inline uint32_t s_loadTotal = 0;
  static inline uint32_t s_loadDone = 0;
  // The last percentage shown by the progress text (0 before the first).
  static inline uint32_t s_lastPercent = 0;

  // The program file's own folder, recorded at start-up (for what belongs to
  // the program).
  static inline char s_programFolder[260] = "";
  // The game folder: the folder the editor was started in, which holds the
  // Data folder and the INI files. A save makes it the working folder again,
  // so every "Data\..." path resolves there (empty: the working folder stays).
  static inline char s_gameFolder[260] = "";

  // Shows a status text (null seam: nothing shown). Installed by the main window.
  using StatusTextFunction = void (*)(const char* text);
  static inline StatusTextFunction s_statusText = nullptr;
  static void SetStatusText(const char* text) {
    if (s_statusText != nullptr) s_statusText(text);
  }

  static void ClearParents() {
    s_currentCell = nullptr;
    s_currentWorldSpace = nullptr;
    s_currentTopic = nullptr;
    s_currentInfo = nullptr;
  }
};

// The INI settings read by loading and saving (defined in QRNDataHandlerLoad.cpp).
namespace QRNLoadSettings {
extern SettingT<INISettingCollection> bUseVersionControl;
extern SettingT<INISettingCollection> bAllowMultipleMasterLoads;
extern SettingT<INISettingCollection> bNo3D;
extern SettingT<INISettingCollection> bFixDanglingTopicsAfterInit;
extern SettingT<INISettingCollection> bUpdateDistantRefDataOnLoad;
extern SettingT<INISettingCollection> bCheckOutNewStringGameSettings;
extern SettingT<INIPrefSettingCollection> bLoadTheUserPlugin;
extern SettingT<INISettingCollection> sMasterMismatchWarning;
extern SettingT<INISettingCollection> sGeneralMasterMismatchWarning;
extern SettingT<INISettingCollection> bCheckForMultiFileForms;
extern SettingT<INISettingCollection> bChangingLotsOfBaseObjects;
extern SettingT<INISettingCollection> bSkipValidateForms;
extern SettingT<INISettingCollection> bCheckPersistentRefUsage;
}  // namespace QRNLoadSettings
