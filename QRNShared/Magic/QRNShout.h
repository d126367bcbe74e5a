#pragma once
// QRNShout: what the AI asks of a shout form (SHOU). Shout records are
// still kept as read, so a shout has no word spells yet and HasSpell
// answers false; it answers from the words once the shout form reads them.

class QRNForm;

class QRNShout {
 public:
  // True when spell is one of shout's three word spells.
  static bool HasSpell(const QRNForm* shout, const QRNForm* spell);
};
