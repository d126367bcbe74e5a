#pragma once
// Registers the model-stream block types of the culling and scene classes
// (multibound nodes and shapes, occluders, range nodes, bone LOD and
// non-uniform scale extra data). Runs when the program is loaded; calling it
// again changes nothing.

namespace QXCullingBlockTypes {

void Register();
// Whether Register has run.
bool IsRegistered();

}  // namespace QXCullingBlockTypes
