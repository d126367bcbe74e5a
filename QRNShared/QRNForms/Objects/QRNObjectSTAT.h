#pragma once
// QRNObjectSTAT: a static object (markers among them). This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/Objects/QRNKeptBoundObject.h"

class QRNObjectSTAT : public QRNKeptBoundObject {
 public:
  QRNObjectSTAT() : QRNKeptBoundObject(kFormTypeSTAT) {}

  // References of a static with this flag are placed specially (form flag
  // 0x10000, persistent in a worldspace).
  bool HasSpecialPlacement() const { return m_specialPlacement; }
  void SetSpecialPlacement(bool set) { m_specialPlacement = set; }

  // Set by a weather that draws the static in its sky.
  bool IsSkyStatic() const { return m_skyStatic; }
  void SetSkyStatic(bool set) { m_skyStatic = set; }

 private:
  bool m_specialPlacement = false;
  bool m_skyStatic = false;
};
