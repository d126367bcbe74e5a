#pragma once
// The INI and preference settings of start-up, the main window, message
// boxes, archives and version control, with their compiled defaults. The
// INI files read at start-up replace the defaults.

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace EditorShellSettings {
using INI = SettingT<INISettingCollection>;
using Pref = SettingT<INIPrefSettingCollection>;

// Start-up and the main window.
extern INI sNetworkPath;
extern INI bAllowMultipleEditors;
extern INI bNoRenderer;
extern INI sLocalMasterPath;
extern Pref uEditorStartInteriorID;
extern Pref uEditorStartWorldSpaceID;
extern Pref sEditorStartingPos;
extern Pref sEditorStartingDir0;
extern Pref sEditorStartingDir1;
extern Pref sEditorStartingDir2;
extern Pref bAllowUnsafeSave;

// Archives and resources.
extern INI sResourcePrefixList;
extern INI sResourceArchiveList;
extern INI sResourceArchiveList2;
extern INI bUseArchives;
extern INI bCheckRuntimeCollisions;
extern INI iRetainDirectoryStringTable;
extern INI iRetainFilenameStringTable;
extern INI iRetainFilenameOffsetTable;
extern INI sInvalidationFile;
extern INI sArchiveList;
extern INI bInvalidateOlderFiles;

// Messages.
extern INI iFileLogging;
extern INI bBlockMessageBoxes;
extern INI bAllowYesToAll;
extern INI bTopMostWarnings;
extern INI bSkipProgramFlows;
extern INI bSkipInitializationFlows;

// Landscape colours.
extern Pref fLColorR;
extern Pref fLColorG;
extern Pref fLColorB;
extern Pref fRColorR;
extern Pref fRColorG;
extern Pref fRColorB;
// "uDefColor00:Landscape" ... "uDefColor15:Landscape".
Setting& GetDefaultColorSetting(int index);

// Version control.
extern INI sNetworkMasterPath;
extern INI sNewVersionBackupPath;

// Display.
extern Pref bDrawShadows;

// Colour controls: hue, saturation and value instead of red, green and blue.
extern INI bUseColorControlsHSV;
}  // namespace EditorShellSettings

namespace EditorShellSettings {
// The landscape edit module's brush radius bounds.
extern INI iLandscapeBrushSizeMin;
extern INI iLandscapeBrushSizeMax;
// The help site that the main window's 40157 opens in the shell (empty: none).
extern INI sEditorHelpURL;

}  // namespace EditorShellSettings
