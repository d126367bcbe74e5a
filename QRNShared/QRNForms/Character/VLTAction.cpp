/*
 * Numbers actions from a counter that destruction never lowers, so the count includes actions
 * already destroyed.
 */
#include "QRNShared/QRNForms/Character/VLTAction.h"

#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

uint32_t g_nextActionIndex = 0;

}  // namespace

VLTAction::VLTAction() : VLTKeyword(kFormTypeAACT), m_actionIndex(g_nextActionIndex++) {}

VLTAction::~VLTAction() = default;

uint32_t VLTAction::GetActionCount() { return g_nextActionIndex; }
