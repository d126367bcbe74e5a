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
  Mondrel/QRNForms/FormComponents/ComponentCallbackRows.h
  Mondrel/QRNForms/FormComponents/ComponentPageControls.cpp
  Mondrel/QRNForms/FormComponents/ComponentPopupMenu.cpp
  QRNShared/AI/VLTAttackDataMap.cpp
  QRNShared/Actors/IdleTreeManager.cpp
  QRNShared/ExtraData/MultiBoundMarkerData.cpp
  QRNShared/FormComponents/ContainerItemExtraDialog.cpp
  QRNShared/FormComponents/ContainerPreviewDialog.cpp
  QRNShared/FormComponents/ModelDataDialog.cpp
  QRNShared/FormComponents/QRNAIForm.cpp
  QRNShared/FormComponents/QRNAIFormDialog.cpp
  QRNShared/FormComponents/QRNActorBaseDataDialog.cpp
  QRNShared/FormComponents/QRNAttackDamageForm.cpp
  QRNShared/FormComponents/QRNContainerDialog.cpp
  QRNShared/FormComponents/QRNDescription.cpp
  QRNShared/FormComponents/QRNEnchantableForm.cpp
  QRNShared/FormComponents/QRNFullName.cpp
  QRNShared/FormComponents/QRNLeveledListDialog.cpp
  QRNShared/FormComponents/QRNModel.cpp
  QRNShared/FormComponents/QRNProduceForm.cpp
  QRNShared/FormComponents/QRNQualityForm.cpp
  QRNShared/FormComponents/QRNRaceForm.cpp
  QRNShared/FormComponents/QRNReactionForm.cpp
  QRNShared/FormComponents/QRNSpellList.cpp
  QRNShared/FormComponents/VLTAttackDataForm.cpp
  QRNShared/FormComponents/VLTBehaviorGraphModel.cpp
  QRNShared/FormComponents/VLTDestructibleObjectDialog.cpp
  QRNShared/FormComponents/VLTIdleCollection.cpp
  QRNShared/FormComponents/VLTKeywordForm.cpp
  QRNShared/FormComponents/VLTOverridePackCollection.cpp
  QRNShared/FormComponents/VLTPerkRankArray.cpp
  QRNShared/FormComponents/VLTPickupPutdownSounds.cpp
  QRNShared/misc/TextCompile.cpp
  QRNShared/misc/TextExportManager.cpp)
