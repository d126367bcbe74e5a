#pragma once
// QXMasterParticleSystems: the world's master particle systems of addon node
// indices, one per index, kept in one process-wide particle system manager
// (created on first use). Any thread: the manager guards its children.

#include <cstdint>

class NiAVObject;
class NiNode;
class QXMasterParticleSystem;
class QXParticleSystemManager;

class QXMasterParticleSystems {
 public:
  // The manager holding the masters.
  static QXParticleSystemManager* GetManager();
  // The master of an addon node index, or null.
  static QXMasterParticleSystem* Find(int32_t index);
  // Creates the master of index from model (the addon node's model root: its
  // master's particle systems are shared) with at most cap emitter objects,
  // and adds particleNode as the first one. Null for a negative index.
  static QXMasterParticleSystem* Create(NiNode* model, bool alwaysLoaded, int32_t index, uint16_t cap,
                                        NiAVObject* particleNode);
  // Adds a particle node to an existing master; a value node also holds the master.
  static void AttachNode(QXMasterParticleSystem* system, NiAVObject* particleNode);
  // Drops every master and its emitter objects (a data reload, tests).
  static void Clear();
};
