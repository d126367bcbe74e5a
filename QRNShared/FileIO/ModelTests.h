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
// The resource IDs of the base textures under node, each once, in walk order.
void CollectModelTextures(NiAVObject* node, QXTArray<QXResource::ID>& textures);
// MODELS warning and true for a geometry whose skin instance is not a
// dismemberment skin instance; for a node the children are checked and the
// answer is true when any of them was reported. False for null and other objects.
bool CheckDismemberableSkins(NiAVObject* object, const char* objectName);
