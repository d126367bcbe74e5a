#pragma once
// The engine's particle and bone-lag block types.

namespace QXParticleBlockTypes {

// Adds the block types to the kit's main library list, so they are registered
// (and removed) with the library's own names. Once, from QXStream::RegisterBlockTypes.
void AddToMainLibrary();

}  // namespace QXParticleBlockTypes
