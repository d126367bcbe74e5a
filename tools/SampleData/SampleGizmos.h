#pragma once
// SampleGizmos: the render window's four gizmo models, as model files. Each
// root's children are the gizmo's components in the order the gizmo
// registers them; every child is a block with an effect shader property,
// whose colour the gizmo sets.

#include <string>

namespace SampleData {

// The stream bytes of "Meshes\TranslateGizmo.NIF": the X, Y and Z arrows, then the XY, XZ and YZ planes.
std::string TranslateGizmoModel();
// "Meshes\RotateGizmo.NIF": the rings about X, Y and Z.
std::string RotateGizmoModel();
// "Meshes\ScaleGizmo.NIF": the X, Y and Z handles, the XY, XZ and YZ planes, the centre.
std::string ScaleGizmoModel();
// "Meshes\PrimitiveGizmo.NIF": the +X, +Y, -Z, -X, -Y and +Z face handles.
std::string PrimitiveGizmoModel();

}  // namespace SampleData
