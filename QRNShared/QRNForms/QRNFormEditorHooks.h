#pragma once
// QRNFormEditorHooks: the few editor services that the form part of copy,
// duplicate, delete and altered forms calls (the unsaved-changes mark, the
// editor's script VM, the in-use cell list and the archive lists). Game
// data cannot include the editor, so the editor installs these at start-up;
// each may stay null (batch tools, tests of game data): the form model then
// skips that step. UI thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QXCore/QXTHashMap.h"

class FormIDRemapTable;
class NiRefObject;
class QRNForm;
class QRNObjectREFR;
class QRNQuest;
class VLTRefAlias;
class QXFixedString;

struct QRNFormEditorHooks {
  // The editor's unsaved-changes mark (the main window title follows it).
  void (*m_setUnsavedChanges)(bool unsaved) = nullptr;
  // The script VM copies the scripts bound to source onto target.
  void (*m_copyFormScripts)(QRNForm* source, QRNForm* target) = nullptr;
  // The script VM binds to each duplicate the scripts of its source (table: duplicate's form ID -> source).
  void (*m_bindDuplicateScripts)(const QRNFormList& duplicates, const QXTHashMap<uint32_t, QRNForm*>& sources) =
      nullptr;
  // Appends the names of the scripts bound to form.
  void (*m_getBoundScriptNames)(QRNForm* form, QXTArray<QXFixedString>& names) = nullptr;
  // Whether a file below the program folder opens ("DATA\SCRIPTS\X.OEX").
  bool (*m_canOpenFile)(const char* path) = nullptr;
  // Asks the user, in the in-use dialog, whether form may be deleted although
  // users use it; false stops the deletion. Null: the deletion goes on with
  // the users reported as warnings, as in batch mode.
  bool (*m_confirmUsedFormDeletion)(QRNForm* form, const QRNFormList& users) = nullptr;
  // Fills the in-use dialog's cell list with the cells holding references to
  // form; false when the form keeps no list of cells that use it.
  bool (*m_fillInUseCellList)(HWND listView, QRNForm* form) = nullptr;
  // The two comma-separated archive-list settings (which 0 or 1; null or "" for none).
  const char* (*m_getArchiveList)(uint32_t which) = nullptr;
  // Appends "folder\file" for every file of the named archive; false when it cannot be read.
  bool (*m_listArchiveFiles)(const char* archiveName, QXTArray<QXFixedString>& files) = nullptr;
  // The editor's script support follows a check-in's renumbering (old ID ->
  // new ID): fragment scripts move to the new IDs under new names, and the
  // bound scripts follow their forms and the new names.
  void (*m_followFormIDRemap)(const FormIDRemapTable& table) = nullptr;
  // The editor's script VM: the first binding pass over the scripts bound to the form of that ID.
  void (*m_processFormScripts1)(uint32_t formID) = nullptr;
  // The editor's script VM forgets the scripts bound to forms: all loaded data is being dropped.
  void (*m_releaseAllFormScripts)() = nullptr;
  // The editor's script VM checks every bound script against its type (the load's form validation).
  void (*m_validateScripts)() = nullptr;
  // The dialogue voice-type checks of the load's form validation (after the scene checks).
  void (*m_checkDialogueVoiceTypes)() = nullptr;
  // The reference edit module unlinks a deleted water current zone marker
  // from the currents it drives (its waters' and its cell's).
  void (*m_unlinkWaterCurrentZone)(QRNObjectREFR* zone) = nullptr;
  // A water current or current zone marker brings the current it shows in
  // line with its place, turn, scale and size (the same as after a move).
  void (*m_updateWaterCurrentMarker)(QRNObjectREFR* marker) = nullptr;
  // The script VM binds to each copy the scripts of its source, remapping
  // properties that name a source to its copy (table: source ID -> copy ID).
  void (*m_remapCopiedReferences)(const QXTArray<uint32_t>& copies, const QXTHashMap<uint32_t, uint32_t>& sourceToCopy) =
      nullptr;
  // The names of the scripts attached to a quest's reference alias, joined by
  // ", " and cut to size bytes, into buffer.
  void (*m_getAliasScriptNames)(const VLTRefAlias* alias, char* buffer, size_t size) = nullptr;
  // The Cell View repaints its reference list (a reference's check-out changed).
  void (*m_repaintCellViewReferences)() = nullptr;
  // The render window updates its scene after references changed or moved.
  void (*m_updateRenderWindowScene)() = nullptr;
  // The render window's light-update bit (0x10 of its state word): lights are rebuilt next frame.
  void (*m_requestRenderWindowLightUpdate)() = nullptr;

  // The text search window, when open, searches again (a quest's texts were copied).
  void (*m_refreshTextSearch)() = nullptr;
  // Whether the scripts of a quest's working copy differ from what the script
  // store holds for its form ID: its fragments (snapshot: stage index ->
  // item position -> fragment), the stage-fragment panel's and its
  // reference aliases' script panes' unsaved changes. Null: they do not.
  using QuestFragmentSnapshot = std::unordered_map<uint16_t, std::map<uint32_t, NiRefObject*>>;
  bool (*m_questScriptsDiffer)(QRNQuest* temporaryQuest, const QuestFragmentSnapshot& snapshot) = nullptr;
  // The script store's check-in test of a quest's fragment script. Null: it passes.
  bool (*m_questFragmentsCheckIn)(QRNQuest* quest, const QRNFormList* list) = nullptr;
  static QRNFormEditorHooks& Get() {
    static QRNFormEditorHooks s_hooks;
    return s_hooks;
  }
};
