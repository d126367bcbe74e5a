#include "QRNShared/QRNForms/World/QRNObjectLIGH.h"

QRNObjectLIGH::QRNObjectLIGH() : QRNPlaceholderForm(kFormTypeLIGH) {}
