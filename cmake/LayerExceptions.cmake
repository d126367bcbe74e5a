# The allowed exceptions to the layer order that cmake/CheckLayers.cmake
# checks, one call each: the library, the higher library it includes, the
# reason, and the files or folders (relative to the checkout) it holds for.

# The scene-graph kit's extensions: the model stream's one registration of
# block types names the studio's classes, which are built on the stream.
tarnwick_layer_exception(QXMain Gamebryo "the model stream's block registration names the studio's kit classes"
  QXMain/QXStream.cpp)
# The studio's particle modifier that hands particles to the physics world.
tarnwick_layer_exception(Gamebryo QXHavok "the physics update modifier of particle systems drives physics bodies"
  Gamebryo/CoreLibs/NiParticle/QXPSysHavokUpdateModifier.h)
# The half-edge mesh export builds the studio's segmented shape, a kit class
# of the scene-graph layer above the engine.
tarnwick_layer_exception(QXMain Gamebryo "the half-edge mesh export builds the studio's segmented triangle shape"
  QXMain/QXHalfEdgeMesh/QXHEMeshExport.cpp)
