#pragma once
// QRNWindListener: an entity listener of a physics world that tracks the
// entities in it (the bodies the wind acts on); it lets go of them when it
// is destroyed or they leave.

#include <vector>

#include "Platform/Havok/hkpWorld.h"

class QRNWindListener : public hkpEntityListener {
 public:
  QRNWindListener() = default;
  ~QRNWindListener() override;
  QRNWindListener(const QRNWindListener&) = delete;
  QRNWindListener& operator=(const QRNWindListener&) = delete;

  void entityAddedCallback(hkpEntity* entity) override;
  void entityRemovedCallback(hkpEntity* entity) override;
  const std::vector<hkpEntity*>& GetEntities() const { return m_entities; }

 private:
  std::vector<hkpEntity*> m_entities;
};
