#include "QRNShared/AI/IPackageOwner.h"

#include "QRNShared/QRNForms/QRNForm.h"

const IPackageOwner* AsPackageOwner(const QRNForm* owner) { return dynamic_cast<const IPackageOwner*>(owner); }
