/*
 * Names the actor value factory from the shared form descriptions.
 */
#include "QRNShared/AI/ActorValueFormFactory.h"

ActorValueFormFactory::ActorValueFormFactory()
    : ConcreteFormFactory<ActorValueInfo, kFormTypeAVIF>(kFormFactoryDescriptions[kFormTypeAVIF].displayName) {}
