#pragma once
// The scene editor's dialogs and its fragment panes. The scenes page works
// on a working copy of a scene that has its source scene's form ID; the
// tabbed fragment panes of that copy (the scene's begin and end panes, each
// phase's two, each timer action's one) hold the fragment records from the
// page's fill until it is read back, when they go to the fragment script map.
//
// The action dialogs (3374 dialogue, 3384 package, 3376 timer) edit one
// action; the scene data dialog (409) shows the scene's begin and end
// fragments, its attached scripts and its repeat conditions.
// VLTScene_EditorActionDialogs.cpp and VLTScene_EditorFragments.cpp. UI thread.

#include <cstdint>
#include <string>

#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"
#include "Platform/Win32/Win32.h"

class VLTScene;
class VLTSceneAction;
class VLTSceneActionTimer;
class VLTScenePhase;
namespace MRScript {
class FragmentDlg;
class ICanRemoveScriptFunctor;
class IFragmentUIHandler;
class ListDlg;
}  // namespace MRScript

namespace VLTSceneDialogs {

// ---- action dialogs (VLTScene_EditorActionDialogs.cpp) ----
constexpr int kDialogueActionTemplate = 3374;
constexpr int kPackageActionTemplate = 3384;
constexpr int kTimerActionTemplate = 3376;
constexpr int kNameEdit = 5391;
constexpr int kActorCombo = 1680;
constexpr int kStartPhaseCombo = 5397;
constexpr int kEndPhaseCombo = 5398;
constexpr int kTimerSecondsEdit = 5442;
constexpr int kTimerFragmentPlaceholder = 5467;

// The dialog template of the action's kind; 0 for none.
int GetActionDialogTemplate(const VLTSceneAction* action);
// Runs the action's dialog modally over parent, editing action in place
// (the page hands it a copy); true when it ended with OK.
bool OpenSceneActionDialog(VLTSceneAction* action, HWND parent);
INT_PTR CALLBACK SceneActionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Fills the start and end phase combos of the action's dialog.
void FillPhaseCombos(VLTSceneAction* action, HWND dialog);

// ---- scene data dialog (VLTScene_EditorFragments.cpp) ----
constexpr int kSceneDataTemplate = 409;
constexpr int kBeginFragmentPlaceholder = 5468;
constexpr int kEndFragmentPlaceholder = 5469;
constexpr int kScriptListPlaceholder = 5646;
constexpr int kRepeatConditionsCheck = 5743;
// A fragment pane asks the dialog to attach the fragment script (WM_USER + 29).
constexpr UINT kAttachFragmentScriptMessage = 1053;

// Runs dialog 409 modally over the scene (the page's working copy). Both OK
// and Cancel close it; Cancel puts back the pane texts, the repeat flag and
// the conditions it had on opening. True on OK.
bool ShowSceneDataDialog(VLTScene* scene, HWND parent);
INT_PTR CALLBACK SceneDataDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- fragment panes of a working copy (VLTScene_EditorFragments.cpp) ----
// The panes, made on first use for the scene's form ID (the holder keeps them).
MRScript::FragmentDlg* GetBeginFragmentPane(VLTScene* scene);
MRScript::FragmentDlg* GetEndFragmentPane(VLTScene* scene);
MRScript::ListDlg* GetScriptListPane(VLTScene* scene);
MRScript::FragmentDlg* GetPhaseBeginFragmentPane(VLTScene* scene, VLTScenePhase* phase);
MRScript::FragmentDlg* GetPhaseEndFragmentPane(VLTScene* scene, VLTScenePhase* phase);
MRScript::FragmentDlg* GetTimerFragmentPane(VLTScene* scene, VLTSceneActionTimer* timer);

// Fills every pane of the copy from the fragment script map (phases by
// position) and its script list from the scene's attached scripts.
void LoadFragmentPanes(VLTScene* copy);
// Reading the page back: the changed fragments are stored (by phase
// position) when the source scene checks out, the fragment script is
// written and compiled (its errors shown over page), then the attached
// scripts are applied.
// False when the window went while the error window was open: the caller
// then touches nothing of the window or its working copy.
[[nodiscard]] bool SaveFragments(VLTScene* copy, VLTScene* source, HWND page);
// Closes the scene data dialog's three panes' windows (the panes stay with the scene).
void CloseFragmentPanes(VLTScene* scene);
// True when any pane of the scene holds a fragment.
bool HasFragmentText(VLTScene* scene);
// True when the panes hold other fragments than the map keeps for the scene.
bool FragmentsDifferFromStore(VLTScene* scene);

// Test compiles of one edited fragment inside the scene's whole fragment
// script (the other slots as their panes hold them); nothing is stored. An
// empty text, and a phase not below the phase count, pass at once.
bool CompileBeginFragment(VLTScene* scene, const std::string& text, std::string& messages);
bool CompileEndFragment(VLTScene* scene, const std::string& text, std::string& messages);
bool CompileActionFragment(VLTScene* scene, const std::string& text, uint32_t actionIndex, std::string& messages);
bool CompilePhaseBeginFragment(VLTScene* scene, const std::string& text, uint32_t phase, std::string& messages);
bool CompilePhaseEndFragment(VLTScene* scene, const std::string& text, uint32_t phase, std::string& messages);
// A result script text compiled the old way for the scene's quest.
bool CompileSceneResultScript(VLTScene* scene, const std::string& text, std::string& message);
// Renames the scene's fragment script (true and nothing done without
// fragment text); the list and every pane follow the new name.
bool RenameFragmentScript(VLTScene* scene, const std::string& name);
// The property editor of the scene's fragment script, over window.
void ShowFragmentProperties(VLTScene* scene, HWND window);

// A timer's fragment copied from another timer's pane (cleared when the
// other has none), and whether the two panes hold different fragments.
// Two fragments are the same when both are none, or equal records.
void CopyTimerFragmentText(VLTScene* scene, VLTSceneActionTimer* to, VLTSceneActionTimer* from);
bool IsTimerFragmentTextDifferent(VLTScene* scene, VLTSceneActionTimer* first, VLTSceneActionTimer* second);
bool SameFragment(const MRScript::FragmentScriptInfo::Pointer& first,
                  const MRScript::FragmentScriptInfo::Pointer& second);

// ---- panes in the scene's dialogs ----
// Makes pane over the dialog's placeholder (hidden then) with the properties
// button and the handler (a new one: the pane keeps it).
bool CreateFragmentPane(MRScript::FragmentDlg* pane, HWND dialog, int placeholder,
                        MRScript::IFragmentUIHandler* handler);
// Whether the fragment script map has an entry for the scene.
bool HasFragmentEntry(VLTScene* scene);
// A scene dialog that found no map entry on opening (hadEntry false) takes
// back the one its panes or test compiles made, unless a pane of the scene,
// or one of the dialog's own (dialogHoldsFragment), holds a fragment.
void DropUnusedFragmentEntry(VLTScene* scene, bool hadEntry, bool dialogHoldsFragment);

// The script list's check before it removes a script: the scene's
// fragment script, while some pane has text, goes only when the user says Yes.
MRScript::ICanRemoveScriptFunctor* NewFragmentRemoveCheck(VLTScene* scene);

// Makes the scene form compare fragments and scripts and check its
// fragment script's source through this code. Called once at start-up.
void Install();

}  // namespace VLTSceneDialogs
