#pragma once
// The form factories of the world forms whose classes are built: cells (type
// 60), references (type 61), navmeshes (type 73), lighting
// templates (type 108), shader particle geometry (56) and reference effects (57), location reference types (5),
// encounter zones (103) and locations (104). Registered once from start-up (the
// editor's and the test programs'); a second call does nothing. It also lets
// extra data reach a cell's own extra-data list by the cell and installs the
// form components' hooks (InstallFormComponentHooks).

void RegisterWorldFormFactories();
