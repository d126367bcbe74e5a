#pragma once
// The clipboard of our Win32 window layer, for the texts the program copies:
// CF_TEXT in the standard calls, plus direct helpers. The presenter mirrors it
// to the desktop's clipboard through Win32SetClipboardObserver.

#include "Platform/Win32/Win32Window.h"

#include <string>

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_UNICODETEXT 13
#define CF_HDROP 15

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Our layer has no movable global memory: the data handle of CF_TEXT is a
// pointer to a null-terminated UTF-8 text, which the clipboard copies (the
// caller keeps its own). Needs an open clipboard. Other formats are refused.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's own copy (a null-terminated text), valid until the
// clipboard changes; null when there is no text.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

// Direct text access (any thread).
void Win32SetClipboardText(const char* text);
BOOL Win32GetClipboardText(std::string* text);
// Called after every change of the clipboard's text (presenter).
typedef void (*Win32ClipboardObserver)(void* context);
void Win32SetClipboardObserver(Win32ClipboardObserver observer, void* context);
