#pragma once
// PackageFragmentPanels: what the package's begin/end/change page edits
// besides the event actions: a tabbed fragment pane for each event (begin 0,
// end 1, change 2; the fragment IDs of the package's fragment script) and the
// attached-scripts pane. The package holds one of these (counted, made on
// first use, released with the package); the panes outlive their windows, so
// texts typed into them survive a page change and are committed on OK.
// UI thread only.

#include <string>

#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/ListDlg.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Win32/Win32.h"

class QRNPackage;

class PackageFragmentPanels : public NiRefObject {
 public:
  static constexpr int kFragmentPlaceholders[3] = {5468, 5469, 5470};
  static constexpr int kScriptListPlaceholder = 5646;
  // Asks the package to list its fragment script in the script list.
  static constexpr UINT kListFragmentScriptMessage = WM_USER + 29;

  // The package's panels, made on first use.
  static PackageFragmentPanels* Get(QRNPackage* package);
  static MRScript::FragmentDlg* GetFragmentPanel(QRNPackage* package, int index);
  // The pane of index when it was made, else null.
  static MRScript::FragmentDlg* PaneIfMade(QRNPackage* package, int index);
  static MRScript::ListDlg* GetScriptListPanel(QRNPackage* package);

  // True when any of the three panes holds a fragment.
  static bool HasFragments(QRNPackage* package);
  // Puts the stored fragments into the panes and the attached scripts into the list.
  static void LoadFragmentPanels(QRNPackage* package);
  // With fragments, makes sure the list holds the fragment script (named on first need).
  static void ListFragmentScript(QRNPackage* package);
  // Builds the panes' windows at their placeholders on the dialog: the end
  // pane only when the package can complete (else 5469 stays, disabled).
  static void SetUpFragmentPage(QRNPackage* package, HWND window);
  // Destroys the panes' windows; the panes stay.
  static void DestroyFragmentPanels(QRNPackage* package);
  // On OK: the panes' fragments replace the stored ones (when they differ
  // and the dialog's form can be checked out), the script is saved and
  // compiled (errors shown); the attached scripts are applied.
  // False when the window went while the error window was open: the caller
  // then touches nothing of the window or its working copy.
  [[nodiscard]] static bool CommitFragmentPanels(QRNPackage* package, HWND window);
  // A test compile of the package's fragments with text as fragment index; "" passes at once.
  static bool CheckFragment(QRNPackage* package, const std::string& text, int index, std::string& errors);
  // Renames the fragment script and updates the panes and the list; true without fragments.
  static bool ChangeFragmentScript(QRNPackage* package, const std::string& name);
  // The fragments and attached scripts of the panes against the stored ones.
  static bool ScriptsDiffer(QRNPackage* package);
  // The fragment script's name, made "PF_<editor ID>_<form ID>" when the package has none.
  static std::string EnsureFragmentScriptName(QRNPackage* package);

 private:
  NiPointer<MRScript::FragmentDlg> m_fragments[3];
  NiPointer<MRScript::ListDlg> m_scriptList;
};
