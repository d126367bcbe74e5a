/*
 * Enters itself as the factory for references when constructed and clears that entry when
 * destroyed; Create asks each new reference for its handle before returning it.
 */
#include "QRNShared/QRNForms/World/QRNObjectREFRFactory.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

QRNObjectREFRFactory::QRNObjectREFRFactory() : IFormFactory("Reference") { SetFormFactory(kFormTypeREFR, this); }

QRNObjectREFRFactory::~QRNObjectREFRFactory() { ClearFormFactory(kFormTypeREFR); }

QRNForm* QRNObjectREFRFactory::Create() {
  auto* reference = new QRNObjectREFR();
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return reference;
}

uint8_t QRNObjectREFRFactory::GetFormType() const { return kFormTypeREFR; }
