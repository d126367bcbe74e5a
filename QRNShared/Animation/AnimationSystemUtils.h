#pragma once
// The animation system's shared operations: its start-up and shutdown, and
// the behaviour graph file of a model. UI thread for start-up and shutdown;
// the file-name queries on any thread that may search the data folder.

#include "Platform/Gamebryo/NiAVObject.h"
#include "QXSystem/QXFixedString.h"

// Creates the animation singletons that do not exist yet (the foot IK ray-cast
// database, the clip data); called once by the editor's start-up and by tests.
void InitAnimationSystem();
// Destroys what InitAnimationSystem created; each only when it exists.
void ShutdownAnimationSystem();

// path up to its last '.' followed by ".hkx" in out; without an extension
// out is path itself and the answer false.
bool ReplaceExtensionWithHkx(const char* path, QXFixedString& out);
// The behaviour graph file of a model: the file named by the root's
// QXBehaviorGraphExtraData, the first of its extra data of that class (true); else, with a model path, the path with
// ".hkx" for its extension, true when "Meshes\" followed by that name is a
// file of the data folder; false otherwise.
bool GetBehaviorGraphFileName(NiAVObject* root, const char* modelPath, QXFixedString& out);
