#pragma once
// PhysicsGlue: the one place where game units meet the physics kit's units
// (128 game units are 6 feet), and the physics time the editor advances.
// UI thread only.

class PhysicsGlue {
 public:
  // Game units per metre (128 / (6 x 0.3048)), and its inverse.
  static constexpr float kGameUnitsPerMetre = 69.99125f;
  static constexpr float kMetresPerGameUnit = 1.0f / kGameUnitsPerMetre;

  static float ToPhysics(float gameUnits) { return gameUnits * kMetresPerGameUnit; }
  static float ToWorld(float physicsUnits) { return physicsUnits * kGameUnitsPerMetre; }

  // Advances the physics time by seconds (negative times are ignored).
  static void AdvanceTime(float seconds);
  // The physics time advanced so far, in seconds.
  static double GetTime();
};
