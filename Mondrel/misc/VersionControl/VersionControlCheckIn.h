#pragma once
// VersionControlCheckIn: the three commands of the version-control window on
// the forms chosen in its list. Check Out and Undo Check Out change the
// masters' side files and the forms' stamps; Check In writes the chosen
// forms into the network copy of one master in place (QRNVersionControl),
// gives forms made in the plugin master IDs, logs the run and saves the
// plugin again. A check-in that cannot write the master leaves the master
// and the plugin's forms as they were. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/misc/VersionControl/CheckInRecords.h"
#include "Platform/Win32/Win32.h"

class QRNFile;
class QRNForm;

namespace VersionControlCheckIn {

constexpr uint32_t kCheckIn = 1017;
constexpr uint32_t kUndoCheckOut = 1019;
constexpr uint32_t kCheckOut = 1020;
constexpr uint32_t kBufferStep = 5242880;
constexpr uint32_t kMinimumBuffer = 15728640;
// IDs below this are the game's own and keep their values.
constexpr uint32_t kFirstOwnFormID = 0x800;

// What the window hands a command: the forms of its selected rows, whether
// rows were left unselected, and its move-forms box.
struct Selection {
  std::vector<QRNForm*> forms;
  bool partial = false;
  bool moveForms = false;
};

// Runs kCheckIn, kUndoCheckOut or kCheckOut; window is the version-control
// window (its list is refilled at the end through RefillWindow).
void RunVersionControlCommand(HWND window, uint32_t command, const Selection& selection);

// ---- state the form classes and tools ask during a command ----
// The chosen master's network copy while a check-in writes; else null.
QRNFile* GetCheckInMasterFile();
bool IsCheckInSaveActive();
void SetCheckInSaveActive(bool active);
// The question flags (bits that stop a question from being asked again in
// this command), kept in the version-control services' word.
uint32_t GetCheckInQuestionFlag(uint32_t bits);
void SetCheckInQuestionFlag(uint32_t bits, bool on);
// Old ID -> new ID of the forms renumbered by the check-in running now.
CheckInIDMap& GetIDRemapTable();

// ---- pieces with their own rules ----
// The spare buffer for records of total bytes: whole steps of 5 MB above
// the total, at least 15 MB.
uint32_t BufferSizeForTotal(uint64_t total);
// Saves every form to measure it; BufferSizeForTotal of the sum.
uint32_t EstimateBufferSize(const std::vector<QRNForm*>& forms);
// Free space must exceed twice the master's size.
bool HasRoomForCheckIn(uint64_t freeBytes, uint64_t masterSize);
// "%.02f GB" above 1 GB, "MB", "KB" likewise, else "%.02f bytes".
std::string FormatFreeSpace(uint64_t bytes);
// Checks the network file of master: false after its box.
bool CheckFreeSpace(QRNFile* master);
// Every form follows the renumbered IDs (old ID -> new ID) through its
// ReleaseScripts: a dialogue view renames its chart file, and the first form
// hands the table to the editor's script support, which renumbers the
// fragment scripts and bound scripts of the whole table once.
void ApplyIDRemapToForms(const std::vector<QRNForm*>& forms, const CheckInIDMap& map);
// Navmeshes go into a master only with the navmesh info map and every other
// altered navmesh. Without a navmesh in forms, or without a map (reported),
// true. When some altered navmesh is missing from forms, or the map cannot be
// checked out, the user is asked (owner's box) whether to drop every navmesh
// from forms (removed is then set, true) or to cancel (false); otherwise the
// map, checked out, stands at the head of forms.
bool CheckNavmeshes(HWND owner, std::vector<QRNForm*>& forms, bool& removed);
// Moves cells before their references, worldspaces before their cells and
// topics before their infos.
void OrderParentsFirst(std::vector<QRNForm*>& forms);
// Deleted cells, worldspaces and topics take their children (references,
// landscapes, navmeshes, cells, topic infos, at any depth) out of the list:
// their records leave the master with the parent's.
void RemoveChildrenOfDeletedParents(std::vector<QRNForm*>& forms);
// Whether one of holders is the cell, worldspace or topic form stands under
// (at any depth).
bool IsHeldByAny(QRNForm* form, const std::vector<QRNForm*>& holders);
// Takes forms whose records left a master out of the running editor. The
// loaded world, the Cell View, the render window's selection, the undo
// history, the Object Windows and the list dialogs let go of every form
// first and are filled again afterwards (the world reopens where it was,
// unless what it showed is gone). Forms that use one of them drop the
// link; a reference gives up its handle, a land or navmesh leaves its cell,
// a cell its worldspace with its contents, any other form is destroyed.
// Forms held by another form of the list go with it; idle forms and camera
// paths (held by their trees) stay until the next load.
void RemoveFormsFromEditor(const std::vector<QRNForm*>& forms);
// The locations the forms point to and master holds, each once: of a
// reference its own, its encounter zone's, its cell's and that of the cell
// its master file places it in; of a cell its own and its encounter zone's.
// They are written again with the check-in (they list what stands in them).
std::vector<QRNForm*> CollectLocations(const std::vector<QRNForm*>& forms, const QRNFile* master);
// Moving forms to another master: false when forms outside forms still use
// one of them (a cell, worldspace or topic excepted); those users are
// appended to users.
bool CheckFormDependencies(const std::vector<QRNForm*>& forms, std::vector<QRNForm*>& users);
// A moved form's record as the master it leaves holds it (its loaded ID).
struct MovedRecord {
  uint32_t formID = 0;
  uint8_t formType = 0;
};
// Takes the records of forms moved to another master out of master (a
// network copy or a local file) in place, with the group sizes and record
// count, and frees their IDs in its side files (no user, not used, version
// 0); false when the master could not be opened or written.
bool RemoveMovedRecords(QRNFile* master, const std::vector<MovedRecord>& records);
// Who a form counts as checked out to in the window and the check-in: its
// stamp's user, the current user for an altered form of the Region system.
uint8_t GetEffectiveUser(const QRNForm* form);

// The window's hooks: set by the window, called at the end of each command.
using RefillHook = void (*)(HWND window);
void SetRefillHook(RefillHook hook);

}  // namespace VersionControlCheckIn
