#pragma once
// Stars: the night sky model under "Stars Root", loaded without blocking
// ("Sky\Stars.nif" at first, later the climate's star model) and faded in
// by the hour between dusk and dawn. UI thread.

#include "QRNShared/Sky/SkyObject.h"

class Stars : public SkyObject {
 public:
  Stars() = default;
  ~Stars() override;

  // The base initialisation, the root named, "Sky\Stars.nif" requested.
  void Init(NiNode* skyRoot) override;
  // Takes the model once it is ready; then the alpha by the hour.
  void Update(SkyFrame& frame) override;

  // Requests path (empty: no stars, mark 0x20 cleared) and drops the current model.
  void LoadModel(const char* path);
  // Detaches and releases the model (the sky's texture release).
  void ReleaseModel();
  NiAVObject* GetModel() const { return m_model; }
  float GetAlpha() const { return m_alpha; }

  // The stars' alpha at hour h: 1 at night, 0 by day, fading between dawn
  // begin and the sunrise midpoint and between the sunset midpoint and dusk end.
  static float AlphaAt(float hour, float dawnBegin, float sunriseEnd, float sunsetBegin, float duskEnd);

 private:
  NiPointer<NiAVObject> m_model;
  float m_alpha = 0.0f;
};
