#pragma once
// PhysicsGlue: the one place where game units meet the physics kit's units
// (128 game units are 6 feet), and the physics time the editor advances.
// UI thread only.

#include <cstdint>

#include "Platform/Havok/hkQsTransform.h"

#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Havok/hkTransform.h"
#include "QXCore/QXMathConstants.h"

class PhysicsGlue {
 public:
  // Game units per metre (128 / (6 x 0.3048)), and its inverse.
  static constexpr float kGameUnitsPerMetre = QXMath::kGameUnitsPerMetre;
  static constexpr float kMetresPerGameUnit = QXMath::kMetresPerGameUnit;

  static float ToPhysics(float gameUnits) { return gameUnits * kMetresPerGameUnit; }
  static float ToWorld(float physicsUnits) { return physicsUnits * kGameUnitsPerMetre; }

  // Advances the physics time by seconds (negative times are ignored).
  static void AdvanceTime(float seconds);
  // The physics time advanced so far, in seconds.
  static double GetTime();

  // The physics settings the world manager copies in when it is made.
  struct Settings {
    bool m_addBipedWhenKeyframed = false;   // "bAddBipedWhenKeyframed:HAVOK"
    float m_maxPickTime = 0.003f;           // seconds a pick may take, "fMaxPickTime:HAVOK"
    float m_maxPickTimeZELT = 0.03f;        // seconds, "fMaxPickTimeZELT:HAVOK"
    int32_t m_entityBatchRemoveRate = 100;  // entities removed per batch, "iEntityBatchRemoveRate:HAVOK"
    bool m_allowDynamic = true;             // "bAllowDynamicHavok:General"
    float m_debrisMinExtent = 2.0f;         // physics units; bodies thicker than this are debris, "fDebrisMinExtent"
    float m_debrisMaxVelocity = 25.0f;      // world units per second; slower bodies are debris, "fDebrisMaxVelocity"
  };
  static const Settings& GetSettings();
  static void SetSettings(const Settings& settings);
  // The most entities the physics expects at once (0 at start-up); only ever raised.
  static uint32_t GetMaxEntityCount();
  static void RaiseMaxEntityCount(uint32_t count);
  // Lets the kit memory give back what it keeps cached, when the calling
  // thread has kit memory (a router); otherwise does nothing.
  static void CollectGarbage();
};

// The engine's global physics pause: while on, worlds made or attached are
// left inactive. Off at start-up.
bool IsPhysicsPaused();
void SetPhysicsPaused(bool paused);

// Physics units to world units (x 69.99125), into out.
void ConvertPhysicsToWorldUnits(NiPoint3& out, const hkVector4& vector);
// World units to physics units (/ 69.99125); the fourth component 0.
hkVector4 ConvertWorldToPhysicsUnits(const NiPoint3& point);
// The kit's rotation of a scene-graph rotation: the same matrix, column i of
// the node's matrix (its turned axis i) becoming column i; fourth components 0.
void ConvertRotationToPhysics(hkRotation& out, const NiMatrix3& rotation);
// The scene-graph rotation of a kit rotation, the inverse of ConvertRotationToPhysics.
void ConvertRotationFromPhysics(NiMatrix3& out, const hkRotation& rotation);
// Rotation as ConvertRotationToPhysics, translation in physics units; the
// transform's scale is not used.
void ConvertTransformToPhysics(hkTransform& out, const NiTransform& transform);
// The other way: entry (row r, column c) of out is component r of the kit's
// column c (fourth floats dropped).
void KitRotationToMatrix(NiMatrix3& out, const hkRotation& rotation);
// Rotation as KitRotationToMatrix, translation in world units; out's scale is left as it was.
void KitTransformToTransform(NiTransform& out, const hkTransform& transform);

class NiAVObject;
class phxRigidBody;

// The angular velocity (physics units) of the wrapper's kit body; zero
// without a wrapper or kit body.
hkVector4 GetKitAngularVelocity(const phxRigidBody* body);
// Milliseconds since the performance-counter timestamp.
float GetElapsedMilliseconds(uint64_t timestamp);
// Adds the collision geometry under node to the counts: triangle meshes
// give their triangles, convex hulls their vertices, MOPP trees their child
// collection's triangles; other shapes nothing. A null node adds nothing.
void CountCollisionGeometry(NiAVObject* node, uint32_t& convexVertices, uint32_t& triangles);
