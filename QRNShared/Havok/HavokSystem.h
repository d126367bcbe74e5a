#pragma once
// The physics module's start-up and shutdown for the editor: the physics
// module itself (the collision filter), the kit's error sink and file
// system, the engine threads' kit memory and the material callbacks. The
// editor's start-up calls InitializeHavokSystem once before any world is
// made, and ShutdownHavokSystem when it ends; the test programs do the same.

// The editor's physics settings, before InitializeHavokSystem.
void ApplyEditorPhysicsSettings();
void InitializeHavokSystem();
void ShutdownHavokSystem();
