#pragma once
// QXNavmeshInfoMap: the engine's view of every navmesh info of the loaded
// world. The game's map implements it, owns the infos and keeps them
// current; the engine looks infos up by navmesh ID and walks the infos
// connected to a start info through shared edges and doors, driven by a
// visitor. An
// explicit singleton: the game's map registers itself when it is made. The
// walk reads without locks: the caller keeps the map unchanged meanwhile.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"

class QXNavmeshInfo;
class QXPathingDoor;

class QXNavmeshInfoMap : public QXTSingletonExplicit<QXNavmeshInfoMap> {
 public:
  // What the walk asks before it goes on from one info to the next. A result
  // of kContinue queues the to-info; anything else does not.
  class IVisitor {
   public:
    static constexpr int kContinue = 1;
    virtual ~IVisitor() = default;
    // preferred: the neighbour lies in from's preferred adjacency run.
    virtual int VisitEdge(const QXNavmeshInfo& from, QXNavmeshInfo& to, bool preferred) = 0;
    virtual int VisitDoor(const QXNavmeshInfo& from, const QXPathingDoor& door, const QXPathingDoor& otherSide,
                          QXNavmeshInfo& to) = 0;
  };

  // What a visit of every info of the map calls on each; false stops it.
  class IInfoVisitor {
   public:
    virtual ~IInfoVisitor() = default;
    virtual bool Visit(QXNavmeshInfo& info) = 0;
  };

  // Where the walk queues the infos it goes on to.
  class InfoQueueLink {
   public:
    virtual bool Push(QXNavmeshInfo* info) = 0;

   protected:
    ~InfoQueueLink() = default;
  };

  QXNavmeshInfoMap() = default;
  virtual ~QXNavmeshInfoMap() = default;

  // The info of a navmesh, null when the map has none.
  virtual QXNavmeshInfo* GetNavmeshInfo(uint32_t navmeshID) const = 0;

  // Breadth first from start over the infos its adjacency lists name and
  // those its doors lead to, in array order. The walk keeps no visited set:
  // the visitor must refuse what it has seen. An unknown adjacent ID, a
  // duplicate door and a door without a resolvable other side are warned
  // about (PATHFINDING) and skipped.
  void VisitConnected(QXNavmeshInfo& start, IVisitor& visitor) const;
  // Appends start, then every info reached through preferred runs whose
  // centre lies within radius of centre, each once.
  void CollectWithinRadius(QXNavmeshInfo& start, const NiPoint3& centre, float radius,
                           QXTArray<QXNavmeshInfo*>& out) const;

 private:
  void VisitDoors(QXNavmeshInfo& info, IVisitor& visitor, InfoQueueLink& queue) const;
};
