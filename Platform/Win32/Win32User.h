#pragma once
// The window layer of our Win32 interface: windows and messages, dialogs,
// standard and common controls, menus, the registry, common dialogs, the
// clipboard and shell drag and drop. Included by Win32.h.

#include "Platform/Win32/Win32Types.h"
#include "Platform/Win32/Win32Window.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32RichEdit.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Registry.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Clipboard.h"
#include "Platform/Win32/Win32Resources.h"
