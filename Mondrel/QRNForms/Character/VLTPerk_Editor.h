#pragma once
// The editor side of perks: the perk dialog (329) with its entry list 2447
// (Insert, Delete, double click, popup 248), conditions panel and rank,
// level and flag controls; and the entry dialog (330), in which one entry is
// edited on a working copy (rank, priority, type, the quest or ability, or
// the entry point with its condition tabs, function and function data).
// Installed into the perk class at start-up. UI thread only.

#include <cstdint>
#include <string>

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"

#include "Platform/Win32/Win32.h"

class VLTPerk;
class VLTPerkEntry;
namespace MRScript {
class FragmentDlg;
class ListDlg;
}

class VLTPerkEditor {
 public:
  static constexpr int kResource = 329;
  static constexpr int kNameEdit = 1060;
  static constexpr int kTraitBox = 1015;
  static constexpr int kPlayableBox = 1204;
  static constexpr int kHiddenBox = 5287;
  static constexpr int kLevelEdit = 1063;
  static constexpr int kRankCountEdit = 2445;
  static constexpr int kNextPerkCombo = 5600;
  static constexpr int kConditionsLabel = 2159;
  static constexpr int kEntryList = 2447;
  static constexpr int kScriptsPlaceholder = 5646;
  static constexpr int kPopupMenu = 248;
  static constexpr int kMenuNew = 249;
  static constexpr int kMenuEdit = 250;
  static constexpr int kMenuDelete = 251;

  // The entry dialog's controls.
  static constexpr int kEntryResource = 330;
  static constexpr int kRankCombo = 1169;
  static constexpr int kPriorityEdit = 2160;
  static constexpr int kQuestRadio = 1033;
  static constexpr int kAbilityRadio = 1034;
  static constexpr int kEntryPointRadio = 1043;
  static constexpr int kQuestCombo = 2158;
  static constexpr int kStageEdit = 2446;
  static constexpr int kAbilityCombo = 1173;
  static constexpr int kEntryPointCombo = 1170;
  static constexpr int kFunctionCombo = 1172;
  static constexpr int kTabControl = 1006;

  // Makes the perk's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTPerk* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTPerk* form, HWND window);
  static void GetFormDialog(VLTPerk* form, HWND window);
  static void CloseFormDialog(VLTPerk* form, HWND window);

  // Edits entry of perk in the entry dialog: on OK the working entry takes
  // the edited one's place in the perk (entry is deleted) and true comes
  // back; Cancel changes nothing. A new entry not yet in the perk is given
  // to the perk on OK only.
  static bool EditEntry(VLTPerk* perk, VLTPerkEntry* entry, HWND parent);
  // The list's rows again, in the entry order.
  static void RefreshEntryList(VLTPerk* perk, HWND list);

  // ---- the perk's script fragments ----
  // The perk and working entry of an open entry dialog (null otherwise).
  static VLTPerk* GetEntryDialogPerk(HWND dialog);
  static VLTPerkEntry* GetWorkingEntry(HWND dialog);
  // The entry's tabbed fragment pane, made on first request for its perk's form ID (kept by the entry).
  static MRScript::FragmentDlg* GetFragmentPane(VLTPerkEntry* entry);
  // The perk's attached-scripts pane, made on first use with its remove check.
  static MRScript::ListDlg* GetScriptListPane(VLTPerk* perk);
  // Lists the perk's fragment script in the pane when the perk has fragments.
  static void EnsureFragmentScriptListed(VLTPerk* perk);
  // Whether any entry's pane holds a fragment.
  static bool HasFragments(VLTPerk* perk);
  // Test-compiles the perk's fragment script with text as the fragment of
  // fragmentID (in pane, the entry dialog's) and the other entries'
  // fragments as their panes hold them. An empty text compiles without the
  // compiler; message gets its output.
  static bool CompileFragment(VLTPerk* perk, const std::string& text, uint16_t fragmentID, MRScript::FragmentDlg* pane,
                              std::string& message);
  // Edits the fragment script's entry in the attached-scripts pane in the
  // script properties window (which answers false until it is built).
  static bool EditFragmentScriptProperties(VLTPerk* perk, HWND window);
  // True without fragments; else makes name the fragment script and the
  // panes follow it when it changed.
  static bool ChangeFragmentScript(VLTPerk* perk, const std::string& name);
  // When the perk dialog opens: the entries' panes take the stored fragments.
  static void LoadScriptPanes(VLTPerk* perk, HWND window);
  // On OK of the perk dialog: changed fragments are stored, the source
  // written and compiled once; errors go to the script error window.
  // False when the window went while the error window was open: the caller
  // then touches nothing of the window or its working copy.
  [[nodiscard]] static bool ApplyScriptChanges(VLTPerk* perk, HWND window);
  // The perk's fragment script name, a new one made from its editor ID and form ID when it has none.
  static std::string EnsureFragmentScriptName(VLTPerk* perk);
  // The entries' fragments by fragment ID as their panes hold them (a pane
  // never made holds what is stored), as functions of the script the map
  // names now; overrideID, when not kNoFragment, takes text in overridePane
  // (the entry dialog's working entry) instead, in a copy of the pane's
  // record or, with makeNew, in a new fragment the map adds.
  static MRScript::FragmentScriptMap::KeyedFragments PaneFragments(VLTPerk* perk, bool makeNew,
                                                                   uint16_t overrideID = 0xFFFF,
                                                                   MRScript::FragmentDlg* overridePane = nullptr,
                                                                   const std::string& text = std::string());
  // The fragment part of the perk's comparison: the entries' panes against the stored fragments.
  static bool ScriptsDiffer(VLTPerk* perk);
};
