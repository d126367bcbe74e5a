#pragma once
// The main window's route to the undo stack: undo (40097, 40143), redo
// (40162, 40164) and the clear that turning landscape editing on or off
// makes (40190, 40191). UI thread only.

#include <cstdint>

void RouteUndoCommand(uint32_t command);
