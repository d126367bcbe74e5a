#pragma once
// The studio's particle modifier block types.

namespace QXNiParticleBlockTypes {

// Adds the block types to the kit's main library list, so they are registered
// (and removed) with the library's own names. Once, from QXStream::RegisterBlockTypes.
void AddToMainLibrary();

}  // namespace QXNiParticleBlockTypes
