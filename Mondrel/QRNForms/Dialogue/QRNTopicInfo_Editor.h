#pragma once
// The editor side of the topic info dialog (resource 3369); the info page
// of the dialogue panel has the same control IDs and uses the same code, a
// control the window lacks is simply skipped. The dialog edits the working
// copy: prompt with its counter, speaker, shared info (filtered, its own
// dialog behind "..."), the responses (moved with the arrow keys, deleted,
// edited in place), the flag boxes, favor level, reset time in hours, the
// custom output model, the conditions panel, the link-to topics (moved,
// deleted; kept short while SingleLinkTo is set), the walk-away topic, and
// the begin and end fragment panes with the attached-scripts pane. OK
// commits the fragments, then the framework copies the working copy back.
// Installed into the info class at start-up. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"

class NiRefObject;
class QRNForm;
class QRNTopicInfo;
namespace MRScript {
class FragmentDlg;
class ListDlg;
}  // namespace MRScript

class QRNTopicInfoEditor {
 public:
  static constexpr int kResource = 3369;
  static constexpr int kTopicText = 1001;
  static constexpr int kPromptEdit = 2551;
  static constexpr int kPromptCounter = 2182;
  static constexpr int kEditorIDLabel = 5448;
  static constexpr int kEditorIDEdit = 5500;
  static constexpr int kSpeakerCombo = 2564;
  static constexpr int kSharedInfoCombo = 2565;
  static constexpr int kSharedInfoFilter = 5602;
  static constexpr int kSharedInfoButton = 5451;
  static constexpr int kResponseList = 1454;
  static constexpr int kHasLipFileBox = 1595;
  static constexpr int kGoodbyeBox = 1013;
  static constexpr int kRandomBox = 2202;
  static constexpr int kSayOnceBox = 5119;
  static constexpr int kRandomEndBox = 1012;
  static constexpr int kForceSubtitleBox = 5120;
  static constexpr int kCanMoveWhileGreetingBox = 1015;
  static constexpr int kSpendsFavorPointsBox = 5401;
  static constexpr int kPostProcessBox = 5124;
  static constexpr int kTriggerBox = 2203;
  static constexpr int kSingleLinkToBox = 5121;
  static constexpr int kWalkAwayBox = 5122;
  static constexpr int kWalkAwayInvisibleBox = 5123;
  static constexpr int kFavorLevelCombo = 2566;
  static constexpr int kResetTimeEdit = 5450;
  static constexpr int kOutputModelButton = 5749;
  static constexpr int kConditionsPlaceholder = 2159;
  static constexpr int kLinkToList = 1456;
  static constexpr int kLinkToLabel = 2193;  // the dialogue panel's only
  static constexpr int kWalkAwayCombo = 5415;
  static constexpr int kBeginFragmentPlaceholder = 5468;
  static constexpr int kEndFragmentPlaceholder = 5469;
  static constexpr int kScriptListPlaceholder = 5646;
  // The panel edit boxes limited with the lists.
  static constexpr int kPanelTextEdit = 2650;
  static constexpr int kPanelNotesEdit = 1445;

  static constexpr uint32_t kResponseMenu = 270;
  static constexpr int kNewResponseCommand = 249;
  static constexpr int kDeleteResponseCommand = 251;
  static constexpr uint32_t kLinkToMenu = 3116;
  static constexpr int kAddLinkCommand = 40401;
  static constexpr int kRemoveLinkCommand = 40400;
  static constexpr int kCopyLinksCommand = 40543;
  static constexpr int kPasteLinksCommand = 40544;
  // A fragment pane stored its code: the dialog lists the info's fragment script in the scripts pane.
  static constexpr UINT kAttachFragmentScriptMessage = WM_USER + 29;

  // The topic subtypes the dialog treats apart.
  static constexpr uint16_t kTriggerSubtype = 73;
  static constexpr uint16_t kSharedInfoSubtype = 84;

  // Makes the info's dialog slots use this code and installs the info's
  // fragment comparison and fragment test. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(QRNTopicInfo* info, HWND window);
  static void GetFormDialog(QRNTopicInfo* info, HWND window);
  static bool HandleMessage(QRNTopicInfo* info, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void CloseFormDialog(QRNTopicInfo* info, HWND window);

  // The lists of the window for an info of category: the responses' three
  // columns, for categories 0, 3 and 5 the link-to list's two, and the
  // panel's edit boxes 2650 and 1445 limited to 1023 characters.
  static void SetupInfoDialogLists(HWND window, uint8_t category, bool withQuestColumns);
  static void FillResponseList(QRNTopicInfo* info, HWND window);
  static void FillLinkToList(QRNTopicInfo* info, HWND window);
  static void FillWalkAwayTopicCombo(QRNTopicInfo* info, HWND window);
  // Refills the link-to list and the walk-away combo and selects the walk-away topic.
  static void RefreshLinkToControls(QRNTopicInfo* info, HWND window);
  // " NONE ", then every named info of the SharedInfo topics whose editor ID
  // matches filter followed by "*" (all for an empty filter), and current
  // always; current is selected.
  static void FillSharedInfoComboBox(HWND combo, const char* filter, QRNTopicInfo* current);
  // The topics chosen for the link-to list appended in order; with
  // SingleLinkTo the list stays short: the walk-away topic goes out first,
  // each new topic pushes the first one out once the list holds one (two
  // without a walk-away topic), and the walk-away topic comes back last.
  static void AddLinkToTopics(QRNTopicInfo* info, const std::vector<QRNForm*>& chosen);
  // The conditions panel of the window filled from an empty list.
  static void ResetConditionsPanel(HWND window);
  // Cell texts of the two lists (column, the row's item data).
  static void GetResponseCellText(const QRNTopicInfo* info, int column, const void* row, char* text, uint32_t size);
  static void GetLinkToCellText(int column, const QRNForm* topic, char* text, uint32_t size);

  // ---- script fragments (QRNTopicInfo_EditorScripts.cpp) ----
  // The stored begin and end fragments into their panes, the panes built at
  // 5468 and 5469 and the scripts pane at 5646 (placeholders hidden).
  static void SetupScriptPanels(QRNTopicInfo* info, HWND window);
  // On OK: the panes' fragments replace the stored ones when they differ and
  // dialogForm can be checked out (the fragment script is saved and
  // compiled, errors shown); then the attached scripts likewise.
  // False when the window went while the error window was open: the caller
  // then touches nothing of the window or its working copy.
  [[nodiscard]] static bool ApplyScriptChanges(QRNTopicInfo* info, QRNForm* dialogForm, HWND window);
  // With fragments, the scripts pane lists the fragment script.
  static void EnsureFragmentScriptAttached(QRNTopicInfo* info);
  // Whether either fragment pane holds a fragment.
  static bool HasFragments(QRNTopicInfo* info);
  // A test compile of the info's fragments with text as the begin (0) or
  // end (1) fragment; an empty text passes at once.
  static bool SetFragmentSource(QRNTopicInfo* info, const char* text, int index, std::string& error);
  // Renames the fragment script (panes updated); true without fragments.
  static bool RenameFragmentScript(QRNTopicInfo* info, const char* newName);
  // The panes, made for the info on first use (the info holds them until its dialog closes).
  static MRScript::FragmentDlg* GetFragmentPanel(QRNTopicInfo* info, int index);
  static MRScript::ListDlg* GetScriptPanel(QRNTopicInfo* info);
  // Whether two infos' script data are the same: the panes of the working
  // copy among them against the stored fragments and attached scripts.
  static bool FragmentsMatch(const QRNTopicInfo* first, const QRNTopicInfo* second);
  // Whether the script store holds a fragment for the info.
  static bool StoreHasFragments(const QRNTopicInfo* info);
  // The pane of index (0, 1 fragments; 2 scripts) when it was made, else null.
  static NiRefObject* PanelIfMade(const QRNTopicInfo* info, int index);
  // The panes' windows go and the info lets the panes go.
  static void ReleaseScriptPanels(QRNTopicInfo* info);
};
