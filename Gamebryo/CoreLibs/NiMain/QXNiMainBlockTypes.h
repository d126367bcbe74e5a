#pragma once
// The studio's shape and skin block types of the kit's main library.

namespace QXNiMainBlockTypes {

// Adds the studio's block types to the kit's main library list (in the places
// the library's registration order gives them) and its static data to the
// library's shutdown. Once, from QXStream::RegisterBlockTypes.
void AddToMainLibrary();

}  // namespace QXNiMainBlockTypes
