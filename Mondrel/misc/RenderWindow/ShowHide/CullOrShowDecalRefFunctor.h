#pragma once
// The decals of one loaded cell shown or culled with "bShowDecals".
// CullOrShowDecalRefFunctor handles one reference: hiding drops its decal
// group (and so its decal extra data); showing drops it too and lets the
// cell queue its decals again, so they are applied anew where the references
// stand. CullOrShowDecalsPerCellFunctor walks a cell. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectREFR;

class CullOrShowDecalRefFunctor : public QRNObjectCELL::IDecalRefFunctor {
 public:
  explicit CullOrShowDecalRefFunctor(bool show) : m_show(show) {}
  // Both answer 1 (go on); a stale handle is skipped.
  uint32_t Visit(QRNObjectREFR* reference) override;
  uint32_t VisitHandle(const QXPointerHandle<QRNObjectREFR>& handle);
  bool IsShow() const { return m_show; }

 private:
  bool m_show = true;
};

class CullOrShowDecalsPerCellFunctor {
 public:
  // Forwards both operations to the reference functor it wraps.
  class Adapter : public QRNObjectCELL::IDecalRefFunctor {
   public:
    explicit Adapter(CullOrShowDecalRefFunctor& functor) : m_functor(functor) {}
    uint32_t Visit(QRNObjectREFR* reference) override { return m_functor.Visit(reference); }
    uint32_t VisitHandle(const QXPointerHandle<QRNObjectREFR>& handle) { return m_functor.VisitHandle(handle); }

   private:
    CullOrShowDecalRefFunctor& m_functor;
  };

  explicit CullOrShowDecalsPerCellFunctor(bool show) : m_show(show) {}
  // The cell's references from the last to the first (texture sets and
  // projectiles with a decal), then its decal reference list; shown decals
  // are due again. 1 unless a visit stopped the walk.
  uint32_t Run(QRNObjectCELL* cell);

 private:
  bool m_show = true;
};
