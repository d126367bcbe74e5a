#pragma once
// The FaceGen morph (TRI) files as the head-part forms and dialogs ask for
// them. UI thread.

// True when the morph file path (relative to "meshes\", with or without that
// folder in front) is found by the current file finder, loose or in an archive.
bool FaceGenTriFileExists(const char* path);
