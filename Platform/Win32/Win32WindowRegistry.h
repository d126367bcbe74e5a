#pragma once
// The cross-process window registry: lets FindWindowA and SetForegroundWindow
// reach the top-level windows of the user's other processes of this program,
// as they reach every window of the desktop on Windows.
//
// A publishing process keeps a small text file "<pid>" in the folder
// "Windows" of the user's settings folder (Win32UserSettingsFolder): one line
// per top-level window, "<handle hex>\t<class name>\t<title>", rewritten when
// a top-level window is created, retitled or destroyed. Beside it a FIFO
// "<pid>.fifo" takes requests from the other processes ("foreground
// <handle hex>\n"); a thread of the publisher reads them and the UI thread
// carries them out in its next GetMessage/PeekMessage. Files of processes that
// no longer run are ignored and removed.
//
// Windows of another process are represented here by handles of their own
// (IsWindow answers FALSE for them); only FindWindowA and SetForegroundWindow
// know them.

#include "Platform/Win32/Win32Window.h"

// Starts publishing this process's top-level windows and taking requests.
// False when the folder, the file or the FIFO cannot be made. Any thread; once.
bool Win32PublishTopLevelWindows();
// Stops publishing: the process's files are removed and the request thread
// ends. Nothing when not publishing.
void Win32StopPublishingTopLevelWindows();
bool Win32IsPublishingTopLevelWindows();

// Used by the window manager:
// Rewrites the process's file when publishing (a top-level window changed;
// excluded names a window being destroyed, still in the window table).
void Win32RepublishTopLevelWindows(HWND excluded);
// A top-level window of another publishing process with that class and title
// (either may be null: any), or null. Only while this process publishes.
HWND Win32FindPublishedWindow(LPCSTR className, LPCSTR windowName);
// True when window is a handle of another process's window; then *sent tells
// whether the foreground request reached that process.
bool Win32RequestRemoteForeground(HWND window, BOOL* sent);
// Carries out foreground requests that arrived from other processes; the UI
// thread's message retrieval calls it.
void Win32RunPendingForegroundRequests();
