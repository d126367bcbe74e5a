/*
 * A set of independent helpers for scene objects, planes, textures and animation keys. Those that
 * work on a whole tree either recurse through node children or hand a function to ForEachGeometry,
 * and they accept a null object. Little is kept between calls: two LOD settings, a cached box name
 * and the user name buffer. Text and marker matching goes through the small functions at the top,
 * which expect non-null strings.
 */
#include "QRNShared/misc/SceneUtilities.h"

#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXBound.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXFadeNode.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxUtilFunctions.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace {

// Below this the bound counts as empty and the model's box is asked instead.
constexpr float kSmallestModelFadeRadius = 0.001f;
constexpr float kDefaultSkyRefFadeDistance = 150000.0f;
constexpr const char* kSoundPrefix = "Sound: ";
// Must equal the length of kSoundPrefix, blank included; it is both the compare length and the
// offset of the sound's name.
constexpr size_t kSoundPrefixLength = 7;
constexpr const char* kMarkerNames[] = {"EditorMarker", "LRTMarker", "AnimInteractionMarker", "FurnitureMarker"};

SettingT<INISettingCollection> fLODBoundRadiusMult(10.0f, "fLODBoundRadiusMult:LOD");
SettingT<INISettingCollection> fLODFadeOutPercent(0.6f, "fLODFadeOutPercent:LOD");

// Determinant of the rows (a b c), (d e f), (g h i), expanded along the first row.
float PlaneDeterminant(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

bool NameContainsNoCase(const char* text, const char* part) {
  const size_t length = std::strlen(part);
  // Tries the part at every position, so "MyEDITORMARKER01" matches "EditorMarker" at index 2.
  for (const char* at = text; *at != '\0'; ++at) {
    if (strncasecmp(at, part, length) == 0) return true;
  }
  return false;
}

void CullMarkers(NiAVObject* object, bool culled) {
  NiNode* node = object != nullptr ? object->IsNode() : nullptr;
  if (node == nullptr) return;
  const char* name = node->GetName();
  if (name != nullptr) {
    for (const char* marker : kMarkerNames) {
      if (NameContainsNoCase(name, marker)) {
        node->SetAppCulled(culled);
        break;
      }
    }
  }
  // Children are walked whether or not this node matched. Nodes without a marker name keep their
  // present culling.
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CullMarkers(node->GetAt(i), culled);
}

bool TextKeyFires(float key, float previous, float current) {
  if (previous > current) return key > previous || key <= current;  // the interval wraps
  return previous <= key && key < current;
}

}  // namespace

namespace SceneUtilities {

void SetObjectNameFormatted(NiAVObject* object, const char* format, ...) {
  if (object == nullptr || format == nullptr) return;
  char name[kNameLength];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(name, sizeof name, format, arguments);
  va_end(arguments);
  object->SetName(name);
}

uint32_t BoundWhichSide(const NiBound& bound, const Plane& plane) {
  // Signed distance of the centre from the plane. With radius 2, d = -3 gives 2, d = 3 gives 1 and
  // d = 1 gives 0; a bound just touching the plane counts as on its side.
  const float d = plane.m_normal.Dot(bound.GetCenter()) - plane.m_constant;
  if (-bound.GetRadius() >= d) return 2;
  if (bound.GetRadius() <= d) return 1;
  return 0;
}

// The order of the points sets the facing: (0,0,5), (1,0,5), (0,1,5) give normal (0,0,1) and
// constant 5, and swapping two points negates both.
void PlaneFromPoints(Plane& plane, const NiPoint3& p0, const NiPoint3& p1, const NiPoint3& p2) {
  const float a = PlaneDeterminant(1, p0.y, p0.z, 1, p1.y, p1.z, 1, p2.y, p2.z);
  const float b = PlaneDeterminant(p0.x, 1, p0.z, p1.x, 1, p1.z, p2.x, 1, p2.z);
  const float c = PlaneDeterminant(p0.x, p0.y, 1, p1.x, p1.y, 1, p2.x, p2.y, 1);
  const float d = PlaneDeterminant(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z);
  const float length = NiPoint3(a, b, c).Length();
  if (length == 0.0f) {
    plane = Plane{};
    return;
  }
  plane.m_normal = NiPoint3(a, b, c) / length;
  plane.m_constant = d / length;
}

bool IntersectLinePlane(NiPoint3& point, const NiPoint3& linePoint, const NiPoint3& direction, const Plane& plane) {
  const float along = plane.m_normal.Dot(direction);
  if (along == 0.0f) return false;
  // The direction need not be unit length, and t may be negative. For the plane z = 5, the point
  // (0,0,1) and direction (0,0,2), t = (5 - 1) / 2 = 2.
  const float t = (plane.m_constant - plane.m_normal.Dot(linePoint)) / along;
  point = linePoint + direction * t;
  return true;
}

void SetModelFadeDistances(QXFadeNode* node, bool noLimit) {
  if (node == nullptr) return;
  float far = 0.0f;
  // noLimit has no effect on this kind of node.
  if (node->GetMultType() == kSkyFadeNodeType) {
    const Setting* setting = INIPrefSettingCollection::GetSingleton()->Find("fSkyCellRefFadeDistance");
    far = setting != nullptr ? setting->GetFloat() : kDefaultSkyRefFadeDistance;
  } else {
    float radius = node->GetWorldBound().GetRadius();
    if (radius < kSmallestModelFadeRadius) {
      static const NiFixedString kBoxName("BBX");
      const auto* box = NiDynamicCast<QXBound>(node->FindExtraData(kBoxName));
      // Half the height of the box's top above the origin: centre z 50 and extent 50 give radius
      // 50.
      radius = box != nullptr ? (box->GetCenter().z + box->GetExtents().z) * 0.5f : 0.0f;
    }
    far = radius * fLODBoundRadiusMult.GetFloat();
    // Written as a negated test so that a NaN product also ends up as no fading. With the default
    // settings, radius 300 gives far 3000 and near 1800.
    if (noLimit || !(radius != 0.0f && far < kNoFade)) far = kNoFade;
  }
  node->SetFadeDistances(far * fLODFadeOutPercent.GetFloat(), far);
}

void SetMarkerNodesCulled(NiAVObject* object, bool culled) { CullMarkers(object, culled); }

void AddDefaultEffectShaders(NiAVObject* object) {
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (geometry->GetShaderProperty() == nullptr) geometry->SetShaderProperty(new QXEffectShaderProperty);
    return;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) AddDefaultEffectShaders(node->GetAt(i));
  }
}

void AddWireframeShaders(NiAVObject* object) {
  constexpr uint32_t kWireframeFlag = 48;
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (geometry->GetShaderProperty() != nullptr) return;
    NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
    property->SetFlag(kWireframeFlag, true);
    geometry->SetShaderProperty(property);
    // Called once the property is attached and its flag set, so the preparation sees both.
    QXShaderManager::PrepareObject(geometry, 0, 0);
    return;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) AddWireframeShaders(node->GetAt(i));
  }
}

void SetShaderColor(NiAVObject* object, const float colour[3]) {
  if (object == nullptr || colour == nullptr) return;
  // One palette index is found before the walk and shared by all the lighting geometry.
  const uint16_t index = QXLightingShaderProperty::FindOrAddDebugColor(colour);
  ForEachGeometry(object, [&](NiGeometry* geometry) {
    // Grass properties are lighting properties too.
    if (auto* lighting = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty())) {
      lighting->m_usDebugColorIndex = index;
      return;
    }
    auto* effect = NiDynamicCast<QXEffectShaderProperty>(geometry->GetShaderProperty());
    if (effect == nullptr || effect->GetEffectMaterial() == nullptr) return;
    // A zero stamp is taken to mean the material is not this property's own. SetMaterial runs
    // before the colour is written, and the loop below fetches the material again because it may
    // have been replaced.
    if (effect->GetMaterial()->GetUniqueStamp() == 0) effect->SetMaterial(effect->GetMaterial(), true);
    for (int i = 0; i < 3; ++i) effect->GetEffectMaterial()->m_afBaseColor[i] = colour[i];
  });
}

// Applies white rather than any colour remembered from before SetShaderColor.
void ResetShaderColor(NiAVObject* object) {
  const float white[3] = {1.0f, 1.0f, 1.0f};
  SetShaderColor(object, white);
}

NiAVObject* GetCollidableObject(const hkpEntity* collidable) {
  if (collidable == nullptr) return nullptr;
  if (NiPointer<NiAVObject> owner = phxUtilFunctions::GetSceneObjectFromCollidable(collidable)) return owner;
  const auto* body = dynamic_cast<const hkpRigidBody*>(collidable);
  QRN* world = QRN::GetSingletonOrNull();
  if (body == nullptr || world == nullptr) return nullptr;
  NiPoint3 position;
  // The cell lookup works in world units, so the body's position is converted first.
  ConvertPhysicsToWorldUnits(position, body->getPosition());
  QRNObjectCELL* cell = world->GetLoadedCellAtPosition(position.x, position.y);
  NiNode* root = cell != nullptr ? cell->Get3D() : nullptr;
  // The index check comes before GetAt, since a cell's root may have fewer children than the land
  // slot needs.
  if (root == nullptr || QRNObjectCELL::kLandNode >= root->GetArrayCount()) return nullptr;
  return root->GetAt(QRNObjectCELL::kLandNode);
}

bool RemoveScabbardNode(NiNode* node) {
  if (node == nullptr) return false;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    const char* name = child != nullptr ? static_cast<const char*>(child->GetName()) : nullptr;
    if (name == nullptr) continue;
    if (strcasecmp(name, "Scb") == 0) {
      // Holds a reference across the detach, which may otherwise release the last one while child
      // is still in use.
      NiAVObjectPtr held(child);
      node->DetachChild(child);
      return true;
    }
    // The first child with this prefix settles the result; its later siblings are not searched.
    // Unlike "Scb", the prefix is matched by case.
    if (std::strncmp(name, "FadeNode ", 9) == 0) return RemoveScabbardNode(child->IsNode());
  }
  return false;
}

bool ProcessSoundTextKeys(const SequenceTimes& times, const std::vector<NiControllerSequence::NiTextKey>& keys,
                          SoundLookup lookup) {
  // A sequence whose time has not moved returns false here, even if its end time has already been
  // reached.
  if (times.m_state != kSequenceAnimating || times.m_previousTime == kUnsetTime || times.m_currentTime == kUnsetTime ||
      times.m_previousTime == times.m_currentTime) {
    return false;
  }
  if (lookup == nullptr) lookup = GetSoundDescriptorByEditorID;
  for (const NiControllerSequence::NiTextKey& key : keys) {
    const char* text = key.m_kText;
    if (text == nullptr || !TextKeyFires(key.m_fTime, times.m_previousTime, times.m_currentTime)) continue;
    if (strncasecmp(text, kSoundPrefix, kSoundPrefixLength) != 0) continue;
    // The key's text is shared by every sequence that holds it: a copy is cut.
    std::string name(text + kSoundPrefixLength);
    // Without a match, find gives npos and substr keeps the whole text. "Sound: SwingA 2" followed
    // by a carriage return is cut to "SwingA".
    name = name.substr(0, name.find('\r'));
    name = name.substr(0, name.find(' '));
    lookup(name.c_str());
  }
  // Tested after the keys, so sounds passed in the final step are still looked up.
  return times.m_endConditionEnabled && times.m_endTime != kUnsetTime && times.m_endTime <= times.m_currentTime;
}

bool SaveTexturePixels(NiSourceTexture* object, uint32_t n, IDirect3DTexture9* texture, const char* path) {
  NiPixelData* source = object != nullptr ? object->GetSourcePixelData() : nullptr;
  if (source == nullptr || texture == nullptr || path == nullptr) return false;
  const uint8_t* pixels = source->GetPixels(0);
  const uint64_t width = source->GetWidth(0);
  const uint64_t height = source->GetHeight(0);
  if (pixels == nullptr || width == 0 || height == 0) return false;
  // The source must hold the n x n texels read, each of at least three bytes.
  const uint64_t stride = uint64_t(source->GetSizeInBytes(0)) / (width * height);
  if (stride < 3 || width < n || height < n) return false;
  D3DLOCKED_RECT locked = {};
  if (texture->LockRect(0, &locked, nullptr, 0) < 0 || locked.pBits == nullptr) return false;
  auto* destination = static_cast<uint8_t*>(locked.pBits);
  for (uint32_t y = 0; y < n; ++y) {
    // Rows advance by the full source width, not n, so the top-left n x n corner is copied.
    const uint8_t* from = pixels + uint64_t(y) * width * stride;
    // Pitch is the destination's own row length and may be more than n * 4. The writes rely on
    // level 0 having four-byte texels and room for n x n.
    uint8_t* to = destination + int64_t(y) * locked.Pitch;
    for (uint32_t x = 0; x < n; ++x, from += stride, to += 4) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 0;
    }
  }
  // Unlocked before saving, because the save reads the same texture.
  texture->UnlockRect(0);
  return D3DXSaveTextureToFileA(path, D3DXIFF_DDS, texture, nullptr) >= 0;
}

const char* LogUserName(const char* line) {
  static char s_userName[512];
  const passwd* user = getpwuid(getuid());
  // Neither line is logged on this path; the buffer still holds the name from an earlier
  // successful call, if there was one.
  if (user == nullptr || user->pw_name == nullptr) return s_userName;
  // Copied because the passwd record belongs to the C library and a later lookup may overwrite it.
  // Names are cut at 511 characters.
  std::snprintf(s_userName, sizeof s_userName, "%s", user->pw_name);
  if (line != nullptr) PrintProgramFlow("%s", line);
  PrintProgramFlow("User Name: %s", s_userName);
  return s_userName;
}

// The first two words keep whatever they held.
void BoxRecordInit(uint32_t (&record)[3]) { record[2] = 0; }

}  // namespace SceneUtilities
