/*
 * Answers false for every shout and spell, reading neither argument.
 */
#include "QRNShared/Magic/QRNShout.h"

bool QRNShout::HasSpell(const QRNForm* /*shout*/, const QRNForm* /*spell*/) { return false; }
