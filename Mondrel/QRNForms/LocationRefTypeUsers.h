#pragma once
// The users list of a location reference type: a modal form list of every
// reference that carries the type, titled "Base objects using '%s' (%08X)".
// The Object Window's command 40824. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTLocationRefType;

// Shows the list over owner (modal); its end result.
INT_PTR ShowLocationRefTypeUsers(const VLTLocationRefType* type, HWND owner);
