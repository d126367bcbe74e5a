#pragma once
// hkpConstraintChainInstance: one kit constraint joining a list of bodies
// in chain order, link by link, through chain data (hkpBallSocketChainData:
// a ball-and-socket joint per link, one pivot pair each). Counted. It
// carries its own kit action (hkpConstraintChainInstanceAction), which
// holds the chain's Bullet joints, one btPoint2PointConstraint per link,
// built by the world while every chained body is in it.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hkpAction.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"

class btTypedConstraint;
class hkpConstraintChainInstance;

// Chain data: per link the pivot in the first body's space and in the second's.
class hkpBallSocketChainData : public hkpConstraintData {
 public:
  // The kit's type number of ball-and-socket chains.
  static constexpr int32_t CONSTRAINT_TYPE_BALL_SOCKET_CHAIN = 101;
  struct ConstraintInfo {
    hkVector4 m_pivotInA;
    hkVector4 m_pivotInB;
  };
  int32_t getType() const override { return CONSTRAINT_TYPE_BALL_SOCKET_CHAIN; }
  // A chain builds one joint per link, not one for its two end bodies.
  btTypedConstraint* createBulletConstraint(btRigidBody&, btRigidBody&) const override { return nullptr; }
  void addConstraintInfoInBodySpace(const hkVector4& pivotInA, const hkVector4& pivotInB) {
    m_infos.push_back({pivotInA, pivotInB});
  }

  std::vector<ConstraintInfo> m_infos;
  // The kit's defaults.
  float m_tau = 0.6f;
  float m_damping = 1.0f;
  float m_cfm = 1.192092896e-07f;
  float m_maxErrorDistance = 0.1f;
};

// The chain's action: it keeps the chain's links for the world.
class hkpConstraintChainInstanceAction : public hkpAction {
 public:
  explicit hkpConstraintChainInstanceAction(hkpConstraintChainInstance* chain) : m_chain(chain) {}
  hkpConstraintChainInstance* getConstraintInstance() const { return m_chain; }
  void applyAction(float) override {}
  void getEntities(std::vector<hkpEntity*>& out) const override;

 private:
  hkpConstraintChainInstance* m_chain;
};

class hkpConstraintChainInstance : public hkpConstraintInstance {
 public:
  explicit hkpConstraintChainInstance(hkpConstraintData* data, hkpEntity* entityA = nullptr,
                                      hkpEntity* entityB = nullptr, uint32_t priority = PRIORITY_PSI);
  ~hkpConstraintChainInstance() override;

  // Appends a body to the chain (ignored while the chain is in a world).
  void addEntity(hkpEntity* entity);
  const std::vector<hkpEntity*>& getChainedEntities() const { return m_chainedEntities; }
  uint32_t getNumChainedEntities() const { return uint32_t(m_chainedEntities.size()); }
  hkpConstraintChainInstanceAction* getChainAction() const { return m_action; }
  // Whether the world has built the chain's links.
  bool isChainSimulated() const { return !m_links.empty(); }
  uint32_t getNumBuiltLinks() const { return uint32_t(m_links.size()); }

 private:
  friend class hkpWorld;
  std::vector<hkpEntity*> m_chainedEntities;
  hkpConstraintChainInstanceAction* m_action;
  std::vector<std::unique_ptr<btTypedConstraint>> m_links;
};
