#pragma once
// Checks of scripts on forms: whether an actor base may carry scripts of its
// own (the property value checks against script types join these).

class QRNForm;

namespace MRScript {

// False when a levelled character list uses the actor base, directly or
// through actor bases that take their scripts from it as their template
// (template flag 9), and for null. Any user that forbids decides: a later
// template child cannot undo it. Each form is looked at once, so a loop of
// templates ends. A dialog's working copy answers for the stored form of its
// ID, and is false when there is none.
bool CanActorBaseBeScripted(QRNForm* actorBase);

}  // namespace MRScript
