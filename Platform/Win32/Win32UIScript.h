#pragma once
// Scripted input for the running program: a thread that reads a script and
// drives the program's windows through ordinary messages, as a person at the
// desktop would (tests of the real executable). One step per line, fields
// separated by '|'; windows are named by the start of their title:
//
//   wait|<title>                       wait (up to 30 s) for a visible top-level window
//   gone|<title>                       wait for no such window
//   waitfile|<path>[|<seconds>]        wait (up to 60 s) for the file to exist (programs run
//                                      side by side take turns by files)
//   sleep|<milliseconds>
//   command|<title>|<id>               post WM_COMMAND id
//   click|<title>|<control id>         post BM_CLICK to the control (a control of that ID is
//                                      looked for in the window, then inside its child windows)
//   notify|<title>|<control id>|<code>|<item>   send WM_NOTIFY (NMITEMACTIVATE) from the control
//   message|<title>|<control id>|<message>|<wParam>|<lParam>  send a message with number arguments
//                                      to the control (control id 0: the window itself)
//   select|<title>|<control id>|<item>  select an item of a list view (a tree view: the item at
//                                      that place depth first; a list box: that item)
//   dblclick|<title>|<control id>      a double click on a list box's selected item (LBN_DBLCLK)
//   choose|<title>|<control id>|<text>  choose the first item of a combo box that starts with the
//                                      text, then CBN_SELCHANGE (as a person picking it)
//   settext|<title>|<control id>|<text>  set the text, then EN_CHANGE and EN_KILLFOCUS
//   key|<title>|<control id>|<virtual key>[|ctrl,shift]  post the key's down and up to the control
//                                      (control id 0: the window itself)
//   mouse|<title>|<message>|<x>|<y>[|<wParam>]  post a mouse message at client (x, y)
//   pointer|<title>|<message>|<x>|<y>[|<wParam>]  the mouse at client (x, y) as the desktop
//                                      sends it: the cursor moves there and the window under
//                                      it (or the capture) gets the message
//   type|<title>|<virtual key>        the key pressed and released where the keyboard focus
//                                      is, as the desktop sends it (the window wakes the UI thread)
//   hold|<virtual key>|<1 or 0>        the key held down or let go, without a message (as
//                                      GetAsyncKeyState sees a key held between messages)
//   cursorshown|<path>                 write "1" while the cursor's show count is not negative
//   mousein|<title>|<control id>|<message>|<x>|<y>[|<wParam>]  post a mouse message at the
//                                      control's client (x, y) to the control, or to the chart
//                                      placed over it (a person's press lands on what is on top)
//   mouseover|<title>|<message>|<other title>|<x>|<y>[|<wParam>]  post a mouse message to the
//                                      first window at the screen point of the other window's
//                                      client (x, y) (a drag ending over another window); the
//                                      cursor moves there
//   boxes|yes / boxes|no / boxes|cancel  how every message box from now on is answered
//   boxlog|<path>                      write every message box from now on into the file, one a
//                                      line: caption|text (line breaks as "\n"); the file starts empty
//   filedialog|<path>                  the next file dialog is answered with the path
//   desktopdialog|<answer>             wait for the desktop's own common dialog and answer it
//                                      (a file or folder path, or a colour "#rrggbb")
//   screenshot|<title>|<path>[|<max width>|<max height>]  save a picture of the window (with a
//                                      presenter), scaled down to fit the size when one is given
//   menutitles|<title>|<path>          write the menu bar titles the window draws, one a line
//   pixel|<title>|<x>|<y>|<path>       write the colour the window's own painting (its last
//                                      StretchDIBits image) gives client point (x, y), as
//                                      RRGGBB in hex, or "none" when no image covers it
//   pixels|<title>|<x>,<y>;<x>,<y>...|<prefix>  as pixel for each point, from one painting,
//                                      each into the file <prefix>_<x>_<y>.txt
//   shown|<title>|<control id>|<path>   write "1" when the control is visible, else "0"
//   enabled|<title>|<control id>|<path> write "1" when the control takes input, else "0"
//   checked|<title>|<control id>|<path> write "1" when the box or button is checked, else "0"
//   checked|<title>|<control id>|<path>|<button>  the same for a toolbar's button
//   colours|<title>|<control id>|<path>  write the text and background colour the control is
//                                      painted in, as RRGGBB/RRGGBB
//   text|<title>|<control id>|<path>[|<part>]  write the control's text (a status bar's part when given)
//   untiltext|<title>|<control id>|<text>[|<seconds>]  wait (60 s unless given) until the
//                                      control's text reads text (a window filled behind a timer)
//   untilfind|<title>|<control id>|<text>[|<seconds>]  as untiltext, until the text holds text
//   selected|<title>|<control id>|<path>  write a tab control's selected caption, or the first
//                                      cell of each selected row of a list view, one a line
//   firstrow|<title>|<control id>|<text>  wait (up to 30 s) until a list view's first row's
//                                      first cell reads text (a list refilled behind a timer)
//   rows|<title>|<control id>|<path>    write a list view's rows, one a line, cells tab-separated
//                                      (a list box: its items, one a line; a tree view: its items
//                                      depth first, indented two spaces a level; a tab control:
//                                      its tabs' captions, one a line)
//   items|<title>|<control id>|<path>   write every item of a combo box's list, one a line
//   dialogs|<title>|<control id>|<button id>|<path>[|<popup command>]  open each row of a list
//                                      view (a double click, or selected and right-clicked with the
//                                      command chosen from its popup menu) and press the button on
//                                      the window it opens; one
//                                      line a row into the file: the row's first cell, the window's caption and
//                                      "closed", "stayed" (then cancelled), "nobutton" (a window without the
//                                      button, closed by WM_CLOSE) or "none" (no window)
//   rowcolours|<title>|<control id>|<path>  write the text colour each row of a list view is
//                                      drawn in (after the parent's custom draw), RRGGBB, one a line
//   cellcolours|<title>|<control id>|<path>  write each cell's text and background colour as the
//                                      parent's custom draw gives them, RRGGBB/RRGGBB, a row a line,
//                                      the cells tab-separated
//   wheel|<title>|<x>|<y>|<delta>[|<keys>]  a mouse wheel turn over client (x, y) (the message
//                                      carries the screen point, as the presenter sends it)
//   popup|<command>                    the next popup menu opened answers with that command
//                                      (an entry that is not there or not enabled answers none)
//   cursor|<path>                      write the cursor shown now: "hot <x> <y>" and its rows of
//                                      pixels ('.' clear, '#' black, 'o' white, '?' other), or
//                                      "system" for a system cursor
//   chart|<title>|<control id>|<path>  write the items of the chart placed over the control (or
//                                      of the chart control itself), a line per item as
//                                      FlowchartWindow::Describe gives them
//   drop|<title>|<path>[|<path>...]    drop the files on the window (WM_DROPFILES)
//   close|<title>                      post WM_CLOSE
//
// A <control id> may be "<id>#<n>": the n-th child (from 0) of that ID, for
// panes that repeat their controls' IDs in one window; the window's own
// children count first, then those inside its child panes, depth first.
// A control that is no direct child of the window is the first visible one of
// that ID inside its visible child panes (panes embedded in a dialog).
// Leading "boxes" and "boxlog" steps take effect before the program shows
// its first window, so they see the boxes of the start-up too.
// A step that times out or names a missing window ends the process with
// exit code 3 after writing the step to stderr.

#include "Platform/Win32/Win32Window.h"

#include <string>
#include <vector>

// Saves a picture of a window, scaled down to fit maxWidth x maxHeight pixels
// when those are above 0; installed by the desktop presenter's owner.
typedef bool (*Win32ScreenshotFunction)(HWND window, const std::string& path, int maxWidth, int maxHeight);
void Win32SetScreenshotFunction(Win32ScreenshotFunction function);
// The menu bar titles a window draws; installed by the desktop presenter's owner.
typedef bool (*Win32MenuTitlesFunction)(HWND window, std::vector<std::string>* titles);
void Win32SetMenuTitlesFunction(Win32MenuTitlesFunction function);

// Waits for the desktop's common dialog and answers it; installed by the
// desktop presenter's owner. Called on the script thread.
typedef bool (*Win32DesktopDialogFunction)(const std::string& answer);
void Win32SetDesktopDialogFunction(Win32DesktopDialogFunction function);

// Starts the script thread when path is not null or empty. True when the
// script could be read.
bool Win32StartUIScript(const char* path);
// Runs a pending screenshot request; the message loop of the UI thread
// calls it (GetMessageA).
void Win32RunPendingUIScriptWork();
