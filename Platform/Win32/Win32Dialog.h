#pragma once
// Dialogs of our Win32 window layer: templates, modal and modeless dialogs,
// the dialog manager's keyboard handling and the dialog item helpers.
//
// Dialog templates are our own data (Windows keeps them as binary resources).
// A program writes them in resource scripts, compiled into tables at build
// time (Win32Resources.h), or registers a Win32DialogTemplate directly, under
// its resource id or name; DialogBoxParamA, CreateDialogParamA and
// the Indirect forms build the dialog from it. The format is documented in
// Win32DialogTemplate.md beside this header.

#include "Platform/Win32/Win32Window.h"

#include <string>
#include <vector>

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// One control of a dialog template. Coordinates and sizes are dialog units
// (a quarter of the font's average character width, an eighth of its height).
struct Win32DialogItem {
  WORD id = 0;                 // control id (IDOK, IDCANCEL, 1000 ...); 0xFFFF for static labels
  std::string className;       // "Button", "Edit", "Static", "ComboBox", "SysListView32" ...
  std::string text;            // window text; for SS_BITMAP/SS_ICON the resource name ("#320")
  DWORD style = 0;             // WS_CHILD is added; WS_VISIBLE must be given
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
};

// A dialog: caption, styles, class, font and controls in creation (tab) order.
struct Win32DialogTemplate {
  std::string caption;
  DWORD style = 0;             // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME ...
  DWORD exStyle = 0;
  std::string className;       // empty: "#32770"; otherwise a class cloned from it
  std::string menu;            // empty: none; "#248" names a menu by id
  WORD pointSize = 8;
  std::string faceName = "MS Shell Dlg";
  short x = 0, y = 0, cx = 0, cy = 0;  // client area, dialog units; x,y relative to the owner
  std::vector<Win32DialogItem> items;
};
typedef const Win32DialogTemplate* LPCDLGTEMPLATEA;

// Registers (or replaces) the template of a dialog resource: MAKEINTRESOURCEA(id)
// or a name. The template is copied. Any thread; usually at start-up.
BOOL Win32RegisterDialogTemplate(LPCSTR resourceName, const Win32DialogTemplate& dialogTemplate);
// The registered template, or null. The pointer stays valid until replaced.
const Win32DialogTemplate* Win32FindDialogTemplate(LPCSTR resourceName);

// Dialog styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Dialog window extra bytes: pointer-sized slots on this 64-bit program.
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DWL_MSGRESULT DWLP_MSGRESULT
#define DWL_DLGPROC DWLP_DLGPROC
#define DWL_USER DWLP_USER
#define DLGWINDOWEXTRA 48

// Dialog messages and codes.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000
#define MSGF_DIALOGBOX 0

// Modal dialog: the owner (the top-level window of parent) is disabled while
// the nested message loop runs; the result is EndDialog's, or -1 when the
// template is missing or creation failed.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
                                DLGPROC procedure, LPARAM param);
// Modeless dialog; shown when the template has WS_VISIBLE. Null on failure.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
                                DLGPROC procedure, LPARAM param);
// Ends a modal dialog with a result (its loop returns it); hides a modeless one.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog manager's keyboard interface (Tab, Escape, Enter) for a message
// meant for the dialog or one of its controls. TRUE when it handled the message.
BOOL IsDialogMessageA(HWND dialog, LPMSG message);
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int bufferSize);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Parses the item's text as a decimal integer (leading blanks allowed);
// *translated tells whether the whole text was a number in range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels with the dialog's font.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();

inline INT_PTR DialogBoxParam(HINSTANCE i, LPCSTR t, HWND p, DLGPROC d, LPARAM l) {
  return DialogBoxParamA(i, t, p, d, l);
}
inline INT_PTR DialogBox(HINSTANCE i, LPCSTR t, HWND p, DLGPROC d) { return DialogBoxParamA(i, t, p, d, 0); }
inline HWND CreateDialogParam(HINSTANCE i, LPCSTR t, HWND p, DLGPROC d, LPARAM l) {
  return CreateDialogParamA(i, t, p, d, l);
}
inline HWND CreateDialog(HINSTANCE i, LPCSTR t, HWND p, DLGPROC d) { return CreateDialogParamA(i, t, p, d, 0); }
inline BOOL IsDialogMessage(HWND d, LPMSG m) { return IsDialogMessageA(d, m); }
inline LRESULT DefDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return DefDlgProcA(d, m, w, l); }
inline BOOL SetDlgItemText(HWND d, int i, LPCSTR t) { return SetDlgItemTextA(d, i, t); }
inline UINT GetDlgItemText(HWND d, int i, LPSTR b, int n) { return GetDlgItemTextA(d, i, b, n); }
inline LRESULT SendDlgItemMessage(HWND d, int i, UINT m, WPARAM w, LPARAM l) {
  return SendDlgItemMessageA(d, i, m, w, l);
}
