#include "Mondrel/misc/LipSync/TempDialogueRecorder.h"

TempDialogueRecorder::TempDialogueRecorder(HWND) {}

TempDialogueRecorder::~TempDialogueRecorder() = default;

bool TempDialogueRecorder::Record(HWND) { return false; }
