// Registration of the common control classes.

#include "Platform/Win32/Win32CommonControls.h"

#include "Platform/Win32/Win32WindowManager.h"

namespace Win32Internal {
void RegisterCommonControlClasses() {}
}  // namespace Win32Internal
