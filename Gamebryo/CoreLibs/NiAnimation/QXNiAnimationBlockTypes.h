#pragma once
// The studio's animation block types.

namespace QXNiAnimationBlockTypes {

// Adds the studio's block types to the kit's animation library (its start-up
// registers them after the kit's own names and its shutdown removes them) and
// hooks the tread binding into the kit's target storing of sequences. Once,
// from QXStream::RegisterBlockTypes, before the library starts.
void AddToAnimationLibrary();

}  // namespace QXNiAnimationBlockTypes
