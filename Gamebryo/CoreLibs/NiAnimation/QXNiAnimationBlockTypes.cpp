// Adds the studio's block types to the kit's animation library: its start-up
// registers them after the kit's own names and its shutdown removes them.
// Also hooks the tread binding into the kit's target storing of sequences.

#include "Gamebryo/CoreLibs/NiAnimation/QXAnimNote.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXBlendTreadTransfInterpolator.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXFrustumFOVController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXGrabIKNote.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXLookIKNote.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXMultiTargetTreadTransfController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXRotAccumTransfInterpolator.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXTreadTransfInterpolator.h"
#include "Platform/Gamebryo/NiAnimationLibrary.h"
#include "Platform/Gamebryo/NiControllerSequence.h"

namespace {

const NiAnimationLibrary::BlockType kStudioBlockTypes[] = {
    {"QXAnimNotes", &QXAnimNotes::CreateObject},
    {"QXGrabIKNote", &QXGrabIKNote::CreateObject},
    {"QXLookIKNote", &QXLookIKNote::CreateObject},
    {"QXRotAccumTransfInterpolator", &QXRotAccumTransfInterpolator::CreateObject},
    {"QXTreadTransfInterpolator", &QXTreadTransfInterpolator::CreateObject},
    {"QXBlendTreadTransfInterpolator", &QXBlendTreadTransfInterpolator::CreateObject},
    {"QXMultiTargetTreadTransfController", &QXMultiTargetTreadTransfController::CreateObject},
    {"QXFrustumFOVController", &QXFrustumFOVController::CreateObject},
};

bool AddStudioAnimation() {
  NiAnimationLibrary::SetExtraBlockTypes(kStudioBlockTypes, sizeof(kStudioBlockTypes) / sizeof(kStudioBlockTypes[0]));
  NiControllerSequence::SetStoreTargetsExtension(&QXMultiTargetTreadTransfController::BindTreadBlocks);
  return true;
}

const bool g_added = AddStudioAnimation();

}  // namespace
