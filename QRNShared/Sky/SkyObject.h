#pragma once
// SkyObject: the base of the sky's scene objects (atmosphere, clouds, stars,
// sun, moons). Each owns one root node that it hangs under the sky root and
// is updated every frame with the sky's values. The helpers below are the
// pieces every sky object builds or loads the same way. UI thread.

#include <cstdint>
#include <initializer_list>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/QXModelDB.h"

class NiAVObject;
class NiTriShape;
class QXSkyShaderProperty;
class Setting;
struct SkyFrame;

class SkyObject {
 public:
  // Scene flags the sky sets and reads.
  static constexpr uint32_t kHidden = 0x1;
  static constexpr uint32_t kSelectiveUpdate = 0x2;
  static constexpr uint32_t kLoaded = 0x20;  // the sky's own mark: a texture or model is present
  static constexpr float kDegreesToRadians = QXMath::kDegreesToRadians;

  SkyObject() = default;
  virtual ~SkyObject();
  SkyObject(const SkyObject&) = delete;
  SkyObject& operator=(const SkyObject&) = delete;

  virtual NiNode* GetRoot() const { return m_root; }
  // Makes the root (scene flags 0x2 and 0x20) and attaches it under skyRoot;
  // a null sky root is reported and the root stays unattached.
  virtual void Init(NiNode* skyRoot);
  virtual void Update(SkyFrame& frame);

  // The options the sky loads its models with: request word 0, loader value
  // 3, prepared, not as morphing, the error marker, processed.
  static const QXModelDB::Parameters& ModelOptions();
  // A square of half-side s facing -z: four vertices, two triangles, vertex
  // colours (1, 0, 0, 1), scene flag 0x2, named.
  static NiPointer<NiTriShape> CreateQuad(const char* name, float halfSide);
  // The sky shader property of a geometry, or null.
  static QXSkyShaderProperty* GetSkyProperty(NiAVObject* object);
  // Gives geometry a sky shader property of that sky object number.
  static void ApplySkyShader(NiAVObject* geometry, int32_t skyObject);
  // Demands a texture by path; null when missing or the path is empty.
  static NiPointer<NiTexture> LoadTexture(const char* path);
  // Loads path as object's base texture and sets mark 0x20 on marked when it
  // loaded, else clears it; true when it loaded.
  static bool LoadBaseTexture(NiAVObject* object, const char* path, NiAVObject* marked);
  // Whether a model request has finished, with or without a model.
  static bool IsEntryReady(const QXEntryHandle& entry);
  // A copy of a loaded model's object, so that the shared model stays whole.
  static NiPointer<NiAVObject> CloneObject(NiAVObject* object);
  // A game setting's float, or fallback while none is registered.
  static float GameSettingFloat(const char* name, float fallback);
  static int32_t GameSettingInt(const char* name, int32_t fallback);
  // A game setting of the sky's own tables: the registered value, or the
  // table's default while the collection does not hold it.
  static float GameSettingFloat(const char* name);
  static int32_t GameSettingInt(const char* name);
  // An editor preference ("name:section"), or null while none is registered.
  static Setting* FindPreference(const char* name);
  // Releases the base texture of each object's sky shader property.
  static void ReleaseBaseTextures(std::initializer_list<NiAVObject*> objects);
  // Sets or clears scene flag bits.
  static void SetFlag(NiAVObject* object, uint32_t flag, bool on);
  static bool HasFlag(const NiAVObject* object, uint32_t flag);
  static bool IsBlack(const NiColor& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }
  // Writes a colour and alpha into an object's sky shader property (nothing without one).
  static void SetColorAndAlpha(NiAVObject* object, const NiColor& color, float alpha);

 protected:
  NiPointer<NiNode> m_root;
};
