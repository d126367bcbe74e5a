#pragma once
// Gives every geometry of a subtree that has no shader property a new
// effect shader property (through the renderer's installed effect shader
// step; without one nothing changes). Null does nothing. UI thread.

class NiAVObject;

void AttachEffectShaderProperties(NiAVObject* object);
