# Source files compiled alone, outside the unity batches, with the reason each
# cannot share a batch. A batch is one translation unit, so two files of one
# batch must not define the same name at file scope (in an unnamed namespace or
# as static), nor leave macros or using-directives behind that change the next
# file. Rename such a name where that is simple; list the file here where the
# name is part of a pattern that the files repeat on purpose.

tarnwick_no_unity("names its own source file for messages in a file-scope constant (kFile, kSource, kSourceFile, kSourceName), as its neighbours do"
  Gamebryo/CoreLibs/NiParticle/QXPSysHavokUpdateModifier.cpp
  QRNShared/QRNForms/QRNKeptRecordStore.cpp
  QXCore/Memory/AbstractHeap.cpp
  QXCore/Memory/MemoryContextTracker.cpp
  QXCore/Memory/MemoryHeap.cpp
  QXCore/Memory/MemoryManager.cpp
  QXCore/Memory/ScrapHeap.cpp
  QXCore/Memory/ScrapHeapManager.cpp
  QXCore/Memory/ZeroOverheadHeap.cpp
  QXCore/QXReadWriteLock.cpp
  QXCore/QXTaskletManager.cpp
  QXCore/Win32/QXWin32TaskletManager.cpp
  QXDevices/QXRumble.cpp
  QXDiag/StackTraceRecorder.cpp
  QXDiag/Win32/PCPolicy.cpp
  QXMain/NVTextureAtlas/Packer.cpp
  QXMain/QXCurrent.cpp
  QXMain/QXMath.cpp
  QXMain/QXNiAllocator.cpp
  QXMain/QXProceduralGeometry.cpp
  QXMain/QXProceduralLightningController.cpp
  QXMain/QXResourceNiBinaryStream.cpp
  QXResource/Archive.cpp
  QXResource/FilePathUtilities.cpp
  QXShader/ImageSpaceEffect.cpp
  QXShader/ImageSpaceEffectBlur.cpp
  QXShader/ImageSpaceManager.cpp
  QXShader/ImageSpaceShaderParam.cpp
  QXShader/ImageSpaceTexture.cpp
  QXShader/QXImagespaceShader.cpp
  QXShader/QXShadowLight.cpp
  QXShader/QXShadowLightRender.cpp
  QXShader/Shaders/QXSkyShader.cpp
  QXShader/Shaders/QXUtilityShader.cpp
  QXShader/Shaders/QXWaterShader.cpp
  QXShader/Shaders/QXWaterShaderProperty.cpp)

tarnwick_no_unity("allocates under memory-context constants of file scope (kMemoryContext...), which its neighbours declare too, some with other values"
  Gamebryo/CoreLibs/NiAnimation/QXAnimNote.cpp
  Gamebryo/CoreLibs/NiAnimation/QXBlendTreadTransfInterpolator.cpp
  Gamebryo/CoreLibs/NiAnimation/QXFrustumFOVController.cpp
  Gamebryo/CoreLibs/NiAnimation/QXGrabIKNote.cpp
  Gamebryo/CoreLibs/NiAnimation/QXLookIKNote.cpp
  Gamebryo/CoreLibs/NiAnimation/QXMultiTargetTreadTransfController.cpp
  Gamebryo/CoreLibs/NiAnimation/QXRotAccumTransfInterpolator.cpp
  Gamebryo/CoreLibs/NiAnimation/QXTreadTransfInterpolator.cpp
  Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.cpp
  Gamebryo/CoreLibs/NiMain/QXLODMultiIndexTriShape.cpp
  Gamebryo/CoreLibs/NiMain/QXLODTriShape.cpp
  Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.cpp
  Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeData.cpp
  Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeUtils.cpp
  Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.cpp
  Gamebryo/CoreLibs/NiParticle/QXPSysInheritVelocityModifier.cpp
  Gamebryo/CoreLibs/NiParticle/QXPSysRecycleBoundModifier.cpp
  Gamebryo/CoreLibs/NiParticle/QXPSysScaleModifier.cpp
  Gamebryo/CoreLibs/NiParticle/QXPSysStripUpdateModifier.cpp
  Gamebryo/CoreLibs/NiParticle/QXPSysSubTexModifier.cpp
  Gamebryo/CoreLibs/NiParticle/QXParentVelocityModifier.cpp
  Gamebryo/CoreLibs/NiParticle/QXStripParticleSystem.cpp
  QRNShared/QRNForms/Gameplay/VLTTextureSet.cpp
  QXMain/QXLagBoneController.cpp
  QXMain/QXMasterParticleSystem.cpp
  QXMain/QXPSysMultiTargetEmitterCtlr.cpp
  QXMain/QXParticleSystemManager.cpp
  QXShader/QXEffectShaderPropertyColorController.cpp
  QXShader/QXEffectShaderPropertyFloatController.cpp
  QXShader/QXLightingShaderPropertyColorController.cpp
  QXShader/QXLightingShaderPropertyFloatController.cpp
  QXShader/QXLightingShaderPropertyUShortController.cpp
  QXShader/QXNiAlphaPropertyTestRefController.cpp
  QXShader/QXPSysLODModifier.cpp
  QXShader/QXPSysSimpleColorModifier.cpp
  QXShader/Shaders/QXDistantTreeShaderProperty.cpp
  QXShader/Shaders/QXEffectShaderProperty.cpp
  QXShader/Shaders/QXGrassShaderProperty.cpp
  QXShader/Shaders/QXShaderData.cpp
  QXShader/Shaders/QXShaderTextureSet.cpp
  QXShader/Shaders/QXSkyShaderProperty.cpp)

tarnwick_no_unity("keeps its form type's dialog functions as g_dialogFunctions at file scope, as every form file does"
  QRNShared/QRNForms/Character/VLTKeyword.cpp
  QRNShared/QRNForms/World/QRNClimate.cpp
  QRNShared/QRNForms/World/QRNImageSpace.cpp
  QRNShared/QRNForms/World/QRNImageSpaceModifier.cpp
  QRNShared/QRNForms/World/QRNLandTexture.cpp
  QRNShared/QRNForms/World/QRNObjectCELLDialog.cpp
  QRNShared/QRNForms/World/QRNObjectREFRDialog.cpp
  QRNShared/QRNForms/World/QRNWaterForm.cpp
  QRNShared/QRNForms/World/QRNWeather.cpp
  QRNShared/QRNForms/World/QRNWeatherList.cpp
  QRNShared/QRNForms/World/QRNWorldSpaceTools.cpp
  QRNShared/QRNForms/World/VLTEncounterZone.cpp
  QRNShared/QRNForms/World/VLTLightingTemplate.cpp
  QRNShared/QRNForms/World/VLTReferenceEffect.cpp
  QRNShared/QRNForms/World/VLTShaderParticleGeometryData.cpp)

tarnwick_no_unity("names its page class P or its control helper Item for its message handlers, as the dialog pages do"
  Mondrel/QRNForms/CellDialog.cpp
  Mondrel/QRNForms/EncounterZoneDialog.cpp
  Mondrel/QRNForms/LocationDialog.cpp
  Mondrel/QRNForms/Reference3DDataPage.cpp
  Mondrel/QRNForms/ReferenceEmittancePage.cpp
  Mondrel/QRNForms/ReferenceExtraPage.cpp
  Mondrel/QRNForms/ReferenceLeveledItemPage.cpp
  Mondrel/QRNForms/ReferenceLockPage.cpp
  Mondrel/QRNForms/ReferenceNavMeshPage.cpp
  Mondrel/QRNForms/ReferenceOwnershipPage.cpp
  Mondrel/QRNForms/ReferencePatrolPage.cpp
  Mondrel/QRNForms/ReferencePickerPage.cpp
  Mondrel/QRNForms/ReferencePrimitivePage.cpp
  Mondrel/QRNForms/ReferenceTeleportPage.cpp
  Mondrel/QRNForms/ReferenceWaterCurrentPage.cpp
  Mondrel/QRNForms/FormComponents/ContainerItemExtraDialog.cpp)

tarnwick_no_unity("each shader class keeps its single instance and its register enums under the same file-scope names"
  QXShader/ImageSpaceEffectWaterDisplacement.cpp
  QXShader/Shaders/QXDistantTreeShader.cpp
  QXShader/Shaders/QXEffectShader.cpp
  QXShader/Shaders/QXGrassShader.cpp
  QXShader/Shaders/QXLightingShader.cpp)

tarnwick_no_unity("its file-local Box has the name of another file's own"
  Mondrel/misc/DataDialog/FileDetailsDialog.cpp)

tarnwick_no_unity("its file-local kColumnCount has the name of another file's own"
  Mondrel/misc/Reports/LockListDialog.cpp
  Mondrel/misc/Reports/QuestVoiceCountDialog.cpp)

tarnwick_no_unity("its file-local SetupColumns has the name of another file's own"
  Mondrel/misc/Search/FindTextDialog.cpp)

tarnwick_no_unity("its file-local EditorIDOf has the name of another file's own"
  Mondrel/misc/Search/SearchReplaceDialog.cpp)

tarnwick_no_unity("its file-local CopyCut has the name of another file's own"
  Mondrel/misc/Search/UseInfoWindow.cpp)

tarnwick_no_unity("its file-local AppendFormat has the name of another file's own"
  QXDiag/QXStackWalker.cpp)

tarnwick_no_unity("its file-local AllocateHeapBuffer has the name of another file's own"
  QXCore/QXTSmallArray.cpp)

tarnwick_no_unity("its file-local kCoreTaskContext has the name of another file's own"
  QXMain/LockFreeQueue.cpp)

tarnwick_no_unity("its file-local AtlasError has the name of another file's own"
  QXMain/NVTextureAtlas/TextureAtlasVolume.cpp)

tarnwick_no_unity("its file-local StyleOf has the name of another file's own"
  Platform/Win32/Win32ControlEdit.cpp
  Platform/Win32/Win32ControlList.cpp)

tarnwick_no_unity("its file-local kHiddenBit has the name of another file's own"
  QXShader/ShadowSceneNodeCulling.cpp)

tarnwick_no_unity("its file-local ReadU32 has the name of another file's own"
  QXShader/QXShaderProgramRecord.cpp)

tarnwick_no_unity("its file-local Device has the name of another file's own"
  QXShader/QXShader.cpp)

tarnwick_no_unity("its file-local RenderState has the name of another file's own"
  QXShader/QXShaderAccumulator.cpp)

tarnwick_no_unity("its file-local kInvalidID has the name of another file's own"
  QRNShared/misc/TextCompileReader.cpp)

tarnwick_no_unity("its file-local kPackageList has the name of another file's own"
  Mondrel/QRNForms/FormComponents/QRNAIFormDialog.cpp)

tarnwick_no_unity("its file-local RawID has the name of another file's own"
  QRNShared/FormComponents/QRNActorBaseData.cpp
  QRNShared/FormComponents/QRNLeveledList.cpp)

tarnwick_no_unity("its file-local kDropMessage has the name of another file's own"
  Mondrel/QRNForms/FormComponents/QRNActorBaseDataDialog.cpp)

tarnwick_no_unity("its file-local kNewCommand has the name of another file's own"
  QRNShared/FormComponents/QRNSpellList.cpp)

tarnwick_no_unity("its file-local BaseIs has the name of another file's own"
  QRNShared/QRNForms/World/QRNObjectREFREditor.cpp
  QRNShared/QRNForms/World/QRNObjectREFRMove.cpp)

tarnwick_no_unity("its file-local HandleOf has the name of another file's own"
  QRNShared/QRNForms/World/QRNObjectCELLMultiBounds.cpp)

tarnwick_no_unity("its file-local IsBase has the name of another file's own"
  QRNShared/QRNForms/World/QRNObjectCELLMultiBoundPlacement.cpp
  QRNShared/QRNForms/World/QRNObjectCELLRooms.cpp)

tarnwick_no_unity("its file-local kCellSize has the name of another file's own"
  QRNShared/QRNForms/World/QRNObjectLAND3D.cpp
  QRNShared/QRNForms/World/QRNObjectLANDData.cpp)

tarnwick_no_unity("its file-local kStep has the name of another file's own"
  QRNShared/QRNForms/World/QRNObjectLANDBrushes.cpp)

tarnwick_no_unity("its file-local kBatchRecords has the name of another file's own"
  QRNShared/FileIO/QRNRecordInflater.cpp)

tarnwick_no_unity("its file-local ToCell has the name of another file's own"
  QRNShared/FileIO/QRNCellLoading.cpp)

tarnwick_no_unity("its file-local kAnimationMemoryContext has the name of another file's own"
  QRNShared/Animation/IAnimationGraphManagerHolder.cpp)

tarnwick_no_unity("its file-local kWriteBuffer has the name of another file's own"
  QRNShared/FileIO/QRNDataHandlerMaintenance.cpp
  QRNShared/FileIO/QRNEquipmentExport.cpp
  QRNShared/FileIO/QRNFileLoadLog.cpp)

tarnwick_no_unity("its file-local kFormTypeWorldSpace has the name of another file's own"
  QRNShared/FileIO/QRNDataHandlerReadForms.cpp)

tarnwick_no_unity("its file-local kFormTypeTopicInfo has the name of another file's own"
  QRNShared/FileIO/QRNDataHandlerSave.cpp)

tarnwick_no_unity("its file-local CurrentOf has the name of another file's own"
  QRNShared/ExtraData/ExtraDataListSave.cpp)

tarnwick_no_unity("its file-local HandleValueOf has the name of another file's own"
  QRNShared/ExtraData/ExtraDataListSceneLinks.cpp)

tarnwick_no_unity("its file-local kColumns has the name of another file's own"
  Mondrel/QRNForms/CellList.cpp)

tarnwick_no_unity("its file-local g_window has the name of another file's own"
  Mondrel/QRNForms/CellsWindow.cpp
  Mondrel/misc/LocalMap/LocalMapDialog.cpp)

tarnwick_no_unity("its file-local EncounterZoneLootDialog has the name of another file's own"
  Mondrel/QRNForms/EncounterZoneLootDialog.cpp)

tarnwick_no_unity("its file-local g_openDialog has the name of another file's own"
  Mondrel/QRNForms/ImageSpaceDialog.cpp)

tarnwick_no_unity("its file-local kDecimals has the name of another file's own"
  Mondrel/QRNForms/ImageSpaceModifierDialog.cpp)

tarnwick_no_unity("its file-scope names clash with those of the files around it"
  Mondrel/QRNForms/ReferenceEffectDialog.cpp
  Mondrel/QRNForms/ReferenceListPage.cpp
  Mondrel/QRNForms/ReferenceMapMarkerPage.cpp)

tarnwick_no_unity("its file-local OnInitDialog has the name of another file's own"
  Mondrel/misc/DataDialog/DataDialog.cpp)

tarnwick_no_unity("its file-local kTextureFilter has the name of another file's own"
  Mondrel/QRNForms/WorldSpaceDialog.cpp)

tarnwick_no_unity("its file-local IsThreadBusy has the name of another file's own"
  Mondrel/misc/MainWindow/MainWindowBars.cpp)

tarnwick_no_unity("its file-local UpdateScene has the name of another file's own"
  Mondrel/misc/NavMesh/NavMeshToolbar.cpp)

tarnwick_no_unity("its file-local kFilterTimer has the name of another file's own"
  Mondrel/misc/Pickers/QRNDialogPickers.cpp)

tarnwick_no_unity("its file-local State has the name of another file's own"
  QXShader/QXShaderManager.cpp)

tarnwick_no_unity("its file-local kColorIDs has the name of another file's own"
  Mondrel/QRNForms/LightingTemplateDialog.cpp)

tarnwick_no_unity("its file-local kTexturesFolder has the name of another file's own"
  QRNShared/QRNForms/World/QRNObjectCELLRenderTest.cpp)

tarnwick_no_unity("its file-local ToBullet has the name of another file's own"
  Platform/Havok/hkpWorld.cpp)

tarnwick_no_unity("takes the pose helpers in with a using-directive, which would reach the next file of its batch"
  Platform/Havok/hkaTwoJointsIkSolver.cpp
  Platform/Havok/hkaFootPlacementIkSolver.cpp
  Platform/Havok/hkaLookAtIkSolver.cpp
  QXHavok/phxRagdollControllerIK.cpp)
