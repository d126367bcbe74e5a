#pragma once
// The entry point of the render window's hotkeys whose owners are not built
// yet (the edit modules' selection, clipboard and manipulation operations,
// the gizmos, the orthographic grid, the scene-graph viewer and the land
// borders): until then each says "<text>: not available yet" in part 3 of
// the status bar, and the warning log once. UI thread only.

void ReportEditModuleCommandNotAvailable(const char* text);
