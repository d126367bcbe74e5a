#pragma once
// InvalidTopologyException: the one exception of the half-edge toolkit,
// thrown by value where a mesh's half-edge structure is found broken (or its
// heap runs out). It holds a fixed message text; the caller discards the mesh.

struct InvalidTopologyException {
  const char* message;
};
