#pragma once
#include "Platform/Win32/Win32Window.h"
