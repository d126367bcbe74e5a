/*
 * Creates the shared name table on the first call and returns it thereafter.
 */
#include "QRNShared/misc/InterfaceStrings.h"

const InterfaceStrings& InterfaceStrings::GetSingleton() {
  static const InterfaceStrings strings;
  return strings;
}
