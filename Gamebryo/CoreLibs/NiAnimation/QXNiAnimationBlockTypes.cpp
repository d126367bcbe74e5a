/*
 * Hands the animation library a table that maps block names to factory functions, and gives
 * controller sequences the function that binds tread blocks. Both are only registered here; the
 * factories and the binding run later, when the library or a sequence calls them.
 */
#include "Gamebryo/CoreLibs/NiAnimation/QXNiAnimationBlockTypes.h"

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

// A new block class needs a row here for the library to learn its name. The table has static
// storage because the library's start-up uses it after AddToAnimationLibrary has returned.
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

}  // namespace

void QXNiAnimationBlockTypes::AddToAnimationLibrary() {
  // The row count is computed from the array, so it follows the table when rows change.
  NiAnimationLibrary::SetExtraBlockTypes(kStudioBlockTypes, sizeof(kStudioBlockTypes) / sizeof(kStudioBlockTypes[0]));
  NiControllerSequence::SetStoreTargetsExtension(&QXMultiTargetTreadTransfController::BindTreadBlocks);
}
