#pragma once
// phxCollisionTree: the operations applied to every collision object of a
// scene subtree, numbered 0-18 in one table: adding to a world (with the
// walk's one collision group), removing, flags, detaching, motion types,
// groups, counting active bodies, layers, moves, activation, restitution,
// friction, world-object flags, blending, debug display and collision
// enabling. The
// world's tree calls (phxWorld's AddCollisionTree and its siblings) walk a
// node with one of them.
// UI thread.

#include <cstdint>

class NiAVObject;
class phxCollisionObject;
class phxWorld;

// One walk's parameters. The arguments are pointer-sized: operation 11 passes
// a pointer to its vector. Operation 0 stores the walk's group in m_second.
struct phxCollisionTreeParams {
  phxWorld* m_world = nullptr;
  bool m_recurse = true;
  uint32_t m_operation = 0;
  uintptr_t m_first = 0;
  uintptr_t m_second = 0;
  uint32_t m_count = 0;  // collision objects handled
  bool m_flag = false;
};

using phxCollisionTreeOperation = void (*)(phxCollisionObject* object, phxCollisionTreeParams& params);

class phxCollisionTree {
 public:
  static constexpr uint32_t kOperationCount = 19;
  // The operations' numbers.
  enum Operation : uint32_t {
    kAdd = 0,
    kRemove = 1,
    kMarkReset = 2,
    kSetActiveFlag = 3,
    kDetach = 4,
    kSetMotionType = 5,
    kSetDebugDisplay = 6,
    kSetGroup = 7,
    kCountActive = 8,
    kSetLayer = 9,
    kKeyframeFixed = 10,
    kMove = 11,
    kSetBodyActive = 12,
    kSetBlending = 13,
    kSetCollisionEnabled = 14,
    kSetRestitution = 15,
    kSetFriction = 16,
    kSetObjectFlag40 = 17,
    kSetMovingMotionType = 18,
  };

  // The table entry of an operation (null when unset or out of range); the
  // world manager may replace entry 0 with its own add handler.
  static phxCollisionTreeOperation GetOperation(uint32_t operation);
  static void SetOperation(uint32_t operation, phxCollisionTreeOperation function);
  // The table as built (every entry back to its own operation).
  static void ResetOperations();

  // The node's physics flag: its flags extra data has HAVOK (2) set.
  static bool HasPhysicsFlag(const NiAVObject* node);
  // Walks node (and, while the parameters' recurse stays set, its children)
  // running the parameters' operation on each collision object.
  static void ApplyToCollisionTree(NiAVObject* node, phxCollisionTreeParams& params);
  // Process-wide: a tree added while set first turns its fixed bodies
  // keyframed (operation 10); the editor sets it at start-up.
  static void SetKeyframeNewTrees(bool keyframe) { s_keyframeNewTrees = keyframe; }
  static bool KeyframesNewTrees() { return s_keyframeNewTrees; }

 private:
  inline static bool s_keyframeNewTrees = false;
};
