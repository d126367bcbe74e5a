/*
 * Defines the shell's settings as global objects, each built from a default value and a
 * "key:Section" string. The alias picks the collection: INI settings take their values from the
 * two editor INI files, Pref settings from the preferences file, which SaveEditorPreferences
 * writes back. Start-up code that runs before those files are read sees the defaults given here.
 */
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

#include <cstdint>

namespace EditorShellSettings {

INI sNetworkPath("", "sNetwork Path:General");
// While this is false, a second editor that finds the first one's window brings it to the front
// and exits; the model viewer skips the test.
INI bAllowMultipleEditors(false, "bAllowMultipleEditors:General");
// WinMain forces this to true in a remote session, whatever the INI files say.
INI bNoRenderer(false, "bNoRenderer:General");
INI sLocalMasterPath("Data\\", "sLocalMasterPath:General");
// The cast fixes the type of the default: a bare 0 is a signed int and could also convert to a
// null pointer.
Pref uEditorStartInteriorID(uint32_t(0), "uEditorStartInteriorID:General");
Pref uEditorStartWorldSpaceID(uint32_t(0), "uEditorStartWorldSpaceID:General");
Pref sEditorStartingPos("0, 0, 0", "sEditorStartingPos:General");
// The three direction defaults are the unit axes, so together they form an identity rotation.
Pref sEditorStartingDir0("1, 0, 0", "sEditorStartingDir0:General");
Pref sEditorStartingDir1("0, 1, 0", "sEditorStartingDir1:General");
Pref sEditorStartingDir2("0, 0, 1", "sEditorStartingDir2:General");
Pref bAllowUnsafeSave(false, "bAllowUnsafeSave:General");

// When this is empty, SetUpArchives registers the single prefix "data\\" instead.
INI sResourcePrefixList("", "sResourcePrefixList:Archive");
INI sResourceArchiveList("", "sResourceArchiveList:Archive");
INI sResourceArchiveList2("", "sResourceArchiveList2:Archive");
INI bUseArchives(true, "bUseArchives:Archive");
INI bCheckRuntimeCollisions(false, "bCheckRuntimeCollisions:Archive");
INI iRetainDirectoryStringTable(int32_t(1), "iRetainDirectoryStringTable:Archive");
INI iRetainFilenameStringTable(int32_t(1), "iRetainFilenameStringTable:Archive");
INI iRetainFilenameOffsetTable(int32_t(1), "iRetainFilenameOffsetTable:Archive");
INI sInvalidationFile("ArchiveInvalidation.txt", "sInvalidationFile:Archive");
INI sArchiveList(
    "Drevask - Textures.qxa, Drevask - Meshes.qxa, Drevask - Voices.qxa, Drevask - Voices 2.qxa, Drevask - Sound.qxa",
    "sArchiveList:Archive");
// When false, SetUpArchives registers no prefixes at all, and sResourcePrefixList is not looked
// at.
INI bInvalidateOlderFiles(true, "bInvalidateOlderFiles:Archive");

INI iFileLogging(int32_t(0), "iFileLogging:MESSAGES");
INI bBlockMessageBoxes(false, "bBlockMessageBoxes:MESSAGES");
// The message handler is started twice, first with these defaults and again once the INI files are
// read.
INI bAllowYesToAll(true, "bAllowYesToAll:MESSAGES");
INI bTopMostWarnings(true, "bTopMostWarnings:MESSAGES");
INI bSkipProgramFlows(true, "bSkipProgramFlows:MESSAGES");
INI bSkipInitializationFlows(true, "bSkipInitializationFlows:MESSAGES");

// LoadLandscapeColors copies the fLColor values to the paint colour and the fRColor values to the
// second colour.
Pref fLColorR(0.0f, "fLColorR:Landscape");
Pref fLColorG(0.0f, "fLColorG:Landscape");
Pref fLColorB(0.0f, "fLColorB:Landscape");
Pref fRColorR(1.0f, "fRColorR:Landscape");
Pref fRColorG(1.0f, "fRColorG:Landscape");
Pref fRColorB(1.0f, "fRColorB:Landscape");

namespace {
// The position in the array must match the number in the key, since callers select a colour by
// index alone.
Pref g_defaultColors[16] = {
    {uint32_t(0), "uDefColor00:Landscape"}, {uint32_t(0), "uDefColor01:Landscape"},
    {uint32_t(0), "uDefColor02:Landscape"}, {uint32_t(0), "uDefColor03:Landscape"},
    {uint32_t(0), "uDefColor04:Landscape"}, {uint32_t(0), "uDefColor05:Landscape"},
    {uint32_t(0), "uDefColor06:Landscape"}, {uint32_t(0), "uDefColor07:Landscape"},
    {uint32_t(0), "uDefColor08:Landscape"}, {uint32_t(0), "uDefColor09:Landscape"},
    {uint32_t(0), "uDefColor10:Landscape"}, {uint32_t(0), "uDefColor11:Landscape"},
    {uint32_t(0), "uDefColor12:Landscape"}, {uint32_t(0), "uDefColor13:Landscape"},
    {uint32_t(0), "uDefColor14:Landscape"}, {uint32_t(0), "uDefColor15:Landscape"},
};
}  // namespace

// The mask keeps the index within the 16 entries by wrapping: 16 gives entry 0 and -1 gives entry
// 15. The reference is to the stored setting, so SaveLandscapeColors can write through it.
Setting& GetDefaultColorSetting(int index) { return g_defaultColors[index & 15]; }

// While this is empty, WinMain does not install the version control services, even with version
// control on.
INI sNetworkMasterPath("", "sNetworkMasterPath:General");
INI sNewVersionBackupPath("", "sNewVersionBackupPath:General");

Pref bDrawShadows(true, "bDrawShadows:Display");

INI bUseColorControlsHSV(false, "bUseColorControlsHSV:General");

}  // namespace EditorShellSettings

namespace EditorShellSettings {
INI iLandscapeBrushSizeMin(int32_t(1), "iLandscapeBrushSizeMin:General");
INI iLandscapeBrushSizeMax(int32_t(60), "iLandscapeBrushSizeMax:General");
INI sEditorHelpURL("", "sEditorHelpURL:General");

}  // namespace EditorShellSettings

namespace {

// Version control, exports, previews, voice and face tests (the settings a
// unit of its own reads live in that unit).
SettingT<INISettingCollection> bClearPersistenceOnVCSort(false, "bClearPersistenceOnVCSort:General");
// The template is spelled out because the INI alias belongs to EditorShellSettings, which is
// closed by now.
SettingT<INISettingCollection> bRecreateEveryUpdate(true, "bRecreateEveryUpdate:PreviewMovement");
SettingT<INISettingCollection> bRefSelectControlHasAnyOption(true, "bRefSelectControlHasAnyOption:General");
SettingT<INISettingCollection> bUseBackgroundFileLoader(false, "bUseBackgroundFileLoader:BackgroundLoad");
SettingT<INISettingCollection> fDialogueGestureExaggeration(1.0f, "fDialogueGestureExaggeration:Sound");
SettingT<INISettingCollection> sFaceFXLanguage("USEnglish", "sFaceFXLanguage:Sound");
SettingT<INISettingCollection> sFaceTestSoundName("Data\\Sound\\Voice\\Test\\CharGen QA1.wav", "sFaceTestSoundName:General");

}  // namespace
