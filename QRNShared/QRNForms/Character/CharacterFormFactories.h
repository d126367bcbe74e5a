#pragma once
// The factories of the character forms: keywords, actions, association
// types, relationships, equip slots, idle markers, classes, eyes, head
// parts, voice types, movement types, body part data and ragdolls. Called
// once from start-up (through RegisterObjectFormFactories); tests call it
// the same way.

void RegisterCharacterFormFactories();
