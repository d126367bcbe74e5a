#pragma once
// The physics side of mesh particles: told of every new mesh particle (its
// mesh, linear and angular velocity) so that it can make a body for it. The
// particle modifier that holds one owns it.
class NiAVObject;
class NiPoint3;

class QXPSysHavokCreationListener {
 public:
  virtual ~QXPSysHavokCreationListener() = default;
  virtual void OnParticleCreated(NiAVObject* mesh, const NiPoint3& linearVelocity,
                                 const NiPoint3& angularVelocity) = 0;
};
