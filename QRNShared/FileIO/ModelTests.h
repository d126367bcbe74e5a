#pragma once
// The pieces of the data handler's model and texture checks that other code
// calls on their own: the texture-list tests of one form and one model, and
// the dismemberment check of a skinned model. UI thread only.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXResource/QXResourceID.h"

class NiAVObject;
class QRNForm;
class QRNModel;

// Whether the form's models keep texture lists: false for null or deleted
// forms and marker objects; other base objects true; of the other forms only
// head parts, races, debris, body part data and impact data.
bool HasModelTextureList(QRNForm* form);
// Whether a base object is a marker: form flag 0x800000, texture sets, idle
// markers, activators whose model is "EditorMarker.NIF", and lights without a
// model (base objects answer through QRNObject::IsMarker).
bool IsMarkerObject(const QRNForm* form);
// Loads the component's model through the model database and rebuilds its
// texture list from it; true when the list changed. A model that does not
// load is a MODELS warning naming it (false). The model is released.
bool UpdateTextureListFromModel(QRNModel* model, QRNForm* form);
// The resource IDs of the textures under node (each shader property's own
// textures, or a texturing property's base texture), each once, in walk order.
void CollectModelTextures(NiAVObject* node, QXTArray<QXResource::ID>& textures);
// The same, and the values of the value nodes under node (the add-on node
// indices), each once, in walk order.
void CollectModelChildData(NiAVObject* node, QXTArray<QXResource::ID>& textures, QXTArray<uint32_t>& addons);
// 2 when any geometry under object has a lighting shader property (exactly
// that class) with shader flag 10 or 21 set, else 0: bits 1-3 of the model flags.
uint8_t ModelShaderFlagValue(NiAVObject* object);
// MODELS warning and true for a geometry whose skin instance is not a
// dismemberment skin instance; for a node the children are checked and the
// answer is true when any of them was reported. False for null and other objects.
bool CheckDismemberableSkins(NiAVObject* object, const char* objectName);
