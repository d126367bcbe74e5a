#pragma once
// MRScript::FragmentEntryWatch: what a form dialog with fragment panes does
// to the form's entry in the editor's fragment script map. Its panes make the
// entry as soon as code is typed (a new fragment is a function of the form's
// fragment script), so a dialog closed without OK must take away an entry
// that was not there when it opened; and naming the fragment script later
// must not hand out a function name again. UI thread only.

#include <cstdint>
#include <string>

#include "Platform/Win32/Win32.h"

namespace MRScript {

class FragmentEntryWatch {
 public:
  // Notes whether the map holds an entry for formID as dialog opens (the
  // first note for a window and form counts until Closed).
  static void Opened(HWND dialog, uint32_t formID);
  // OK stored the panes' fragments: the entry is the form's from now on.
  static void Kept(HWND dialog);
  // The dialog goes: an entry made while it was open and not kept is dropped.
  static void Closed(HWND dialog);

  // The form's fragment script name, made when it has none. An unnamed entry
  // the panes made keeps its next fragment index, so the functions named so
  // far stay distinct from those named later. "" without the script machine.
  static std::string EnsureScriptName(uint32_t formID);
};

}  // namespace MRScript
