#pragma once
// The editor's three INI files and the operations over them: start-up reads
// "VardelEditor.ini" and then "VardelEditorCustom.ini" into the INI setting
// collection and "VardelEditorPrefs.ini" into the preference collection
// (relative to the working folder). Every read passes the current value as
// the default, so a later file changes only the keys it contains. UI thread only.

class SettingCollection;

inline constexpr const char* kEditorINIFile = "VardelEditor.ini";
inline constexpr const char* kEditorCustomINIFile = "VardelEditorCustom.ini";
inline constexpr const char* kEditorPrefsINIFile = "VardelEditorPrefs.ini";

// Sets the collection's file (empty for null), opens it for reading and, when
// that works, reads every setting and closes it. The result of the open.
bool ReadSettingCollectionFromFile(SettingCollection* collection, const char* path);
// Writes the collection back to the file it remembers: the result of the
// write, or false when the open fails.
bool WriteSettingCollectionToFile(SettingCollection* collection);
// The three files, in start-up order.
void ReadEditorSettingFiles();
// Unless the editor runs as the model viewer, stores whether the main window
// is maximised into "bMaximize Editor:General" and writes the preferences file.
void SaveEditorPreferences(bool modelViewerMode, bool mainWindowMaximized);
// True only when section [WhoCanMerge] of the preferences file gives exactly 1 for the user's name.
bool CanUserMerge(const char* userName);
