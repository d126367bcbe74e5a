#pragma once
// The factories of the character forms: keywords, actions, association
// types, relationships, equip slots, idle markers, classes, eyes, head
// parts, voice types and movement types. Called once from start-up (through
// RegisterObjectFormFactories); tests call it the same way.

void RegisterCharacterFormFactories();
