#include "QRNShared/QRNForms/World/VLTLocationRefType.h"

#include "QRNShared/QRNForms/FormEnumString.h"

VLTLocationRefType::VLTLocationRefType() : VLTKeyword(kFormTypeLCRT) {}

VLTLocationRefType::~VLTLocationRefType() { SetColor(kUnsetColor); }

void VLTLocationRefType::InitItem() { SetInitialized(true); }
