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

# Dialog halves of form components and game-data tools that still live in the
# game-data library: each moves into Mondrel/QRNForms/ (installed at start-up
# like the form dialogs' functions, see docs/LAYOUT.md), and leaves this list.
tarnwick_layer_exception(QRNShared Mondrel "dialog half not yet moved into Mondrel/QRNForms"
  QRNShared/FormComponents/QRNIcon.cpp
  QRNShared/FormComponents/QRNImageSpaceModifiableForm.cpp
  QRNShared/FormComponents/QRNTexture.cpp
  QRNShared/FormComponents/VLTBipedObjectForm.cpp
  QRNShared/FormComponents/VLTBlockBashData.cpp
  QRNShared/FormComponents/VLTEquipType.cpp
  QRNShared/FormComponents/VLTMenuDisplayObject.cpp)
