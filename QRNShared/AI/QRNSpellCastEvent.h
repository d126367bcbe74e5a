#pragma once
// QRNSpellCastEvent: an actor cast a spell (entry 41 of the AI event source table).

#include <cstdint>

class QRNObjectREFR;

struct QRNSpellCastEvent {
  QRNObjectREFR* m_caster = nullptr;
  uint32_t m_spellFormID = 0;
};
