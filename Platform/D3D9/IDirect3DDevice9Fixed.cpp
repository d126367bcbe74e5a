// The device's fixed-function subset, its back buffer and Present (see IDirect3DDevice9.h).

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "Platform/D3D9/D3D9FixedFunction.h"
#include "Platform/D3D9/D3D9GLPipeline.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/D3DX9Shader.h"
#include "Platform/D3D9/IDirect3DBaseTexture9.h"
#include "Platform/D3D9/IDirect3DShader9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Window.h"

namespace {

// The programs of the fixed-function draws. Vertex c0-c3: world x view x
// projection by columns; c4: viewport width and height, z 1 for
// pretransformed positions, w 1 when the vertices have a diffuse colour;
// c5-c8: world by columns; c9: lit, diffuse and ambient from the vertex
// colour, point light; c10: towards a directional light or a point light's
// position; c11, c12: the light's diffuse and ambient; c13-c15: the material's
// diffuse, ambient and emissive; c16: attenuation 0-2 and range; c17: the
// scene's ambient; c18: the way a spot light shines and its falloff; c19: the
// cosines of half its inner and outer cone, whether it is a spot, whether
// specular is on; c20: the light's specular; c21: the material's specular and
// power; c22: the eye in world space.
// Pixel c0: whether the colour takes the diffuse and the texture, whether
// the alpha does; c1.x: whether a texture is bound. The specular is added
// after the texture.
constexpr char kFixedFunctionFx[] =
    "#ifdef VSHADER\n"
    "in vec4 POSITION;\n"
    "in vec4 COLOR0;\n"
    "in vec4 TEXCOORD0;\n"
    "in vec4 NORMAL;\n"
    "uniform mat4 Transform : register(c0);\n"
    "uniform vec4 Viewport : register(c4);\n"
    "uniform mat4 World : register(c5);\n"
    "uniform vec4 Lit : register(c9);\n"
    "uniform vec4 LightVector : register(c10);\n"
    "uniform vec4 LightDiffuse : register(c11);\n"
    "uniform vec4 LightAmbient : register(c12);\n"
    "uniform vec4 MaterialDiffuse : register(c13);\n"
    "uniform vec4 MaterialAmbient : register(c14);\n"
    "uniform vec4 MaterialEmissive : register(c15);\n"
    "uniform vec4 Attenuation : register(c16);\n"
    "uniform vec4 SceneAmbient : register(c17);\n"
    "uniform vec4 Spot : register(c18);\n"
    "uniform vec4 Cone : register(c19);\n"
    "uniform vec4 LightSpecular : register(c20);\n"
    "uniform vec4 MaterialSpecular : register(c21);\n"
    "uniform vec4 Eye : register(c22);\n"
    "VARYING vec4 colour;\n"
    "VARYING vec4 specular;\n"
    "VARYING vec2 uv;\n"
    "vec4 FixedVS() {\n"
    "  colour = Viewport.w > 0.5 ? COLOR0 : vec4(1.0);\n"
    "  specular = vec4(0.0);\n"
    "  uv = TEXCOORD0.xy;\n"
    "  if (Lit.x > 0.5 && Viewport.z < 0.5) {\n"
    "    vec3 position = (vec4(POSITION.xyz, 1.0) * World).xyz;\n"
    "    vec3 normal = (vec4(NORMAL.xyz, 0.0) * World).xyz;\n"
    "    float size = length(normal);\n"
    "    normal = size > 0.0 ? normal / size : normal;\n"
    "    vec3 toLight = LightVector.xyz;\n"
    "    float fade = 1.0;\n"
    "    if (Lit.w > 0.5) {\n"
    "      vec3 away = LightVector.xyz - position;\n"
    "      float distance = length(away);\n"
    "      toLight = distance > 0.0 ? away / distance : vec3(0.0);\n"
    "      float falloff = Attenuation.x + Attenuation.y * distance + Attenuation.z * distance * distance;\n"
    "      fade = distance > Attenuation.w ? 0.0 : 1.0 / max(falloff, 0.000001);\n"
    "    }\n"
    "    if (Cone.z > 0.5) {\n"
    "      float rho = dot(-toLight, Spot.xyz);\n"
    "      float spread = max(Cone.x - Cone.y, 0.000001);\n"
    "      fade *= rho > Cone.x ? 1.0 : (rho <= Cone.y ? 0.0 : pow((rho - Cone.y) / spread, Spot.w));\n"
    "    }\n"
    "    float facing = max(dot(normal, toLight), 0.0);\n"
    "    if (Cone.w > 0.5 && facing > 0.0) {\n"
    "      vec3 toEye = Eye.xyz - position;\n"
    "      vec3 halfway = normalize(toLight + (length(toEye) > 0.0 ? normalize(toEye) : vec3(0.0)));\n"
    "      float shine = pow(max(dot(normal, halfway), 0.0), MaterialSpecular.w);\n"
    "      specular = vec4(clamp(MaterialSpecular.rgb * LightSpecular.rgb * (shine * fade), 0.0, 1.0), 0.0);\n"
    "    }\n"
    "    vec4 diffuse = Lit.y > 0.5 ? colour : MaterialDiffuse;\n"
    "    vec4 ambient = Lit.z > 0.5 ? colour : MaterialAmbient;\n"
    "    vec3 rgb = MaterialEmissive.rgb + ambient.rgb * (LightAmbient.rgb * fade + SceneAmbient.rgb) +\n"
    "               diffuse.rgb * LightDiffuse.rgb * (facing * fade);\n"
    "    colour = vec4(clamp(rgb, 0.0, 1.0), diffuse.a);\n"
    "  }\n"
    "  if (Viewport.z > 0.5) {\n"
    "    float w = POSITION.w != 0.0 ? 1.0 / POSITION.w : 1.0;\n"
    "    return vec4((POSITION.x / Viewport.x * 2.0 - 1.0) * w, (1.0 - POSITION.y / Viewport.y * 2.0) * w,\n"
    "                POSITION.z * w, w);\n"
    "  }\n"
    "  return vec4(POSITION.xyz, 1.0) * Transform;\n"
    "}\n"
    "#else\n"
    "uniform vec4 Stage : register(c0);\n"
    "uniform vec4 Bound : register(c1);\n"
    "uniform sampler2D Base : register(s0);\n"
    "VARYING vec4 colour;\n"
    "VARYING vec4 specular;\n"
    "VARYING vec2 uv;\n"
    "vec4 FixedPS() {\n"
    "  vec4 t = Bound.x > 0.5 ? texture(Base, uv) : vec4(1.0);\n"
    "  vec3 rgb = mix(vec3(1.0), colour.rgb, Stage.x) * mix(vec3(1.0), t.rgb, Stage.y);\n"
    "  rgb = clamp(rgb + specular.rgb, 0.0, 1.0);\n"
    "  float a = mix(1.0, colour.a, Stage.z) * mix(1.0, t.a, Stage.w);\n"
    "  return vec4(rgb, a);\n"
    "}\n"
    "#endif\n";

// Whether an operation with its two arguments takes the diffuse colour and the texture.
void StageUses(DWORD op, DWORD arg1, DWORD arg2, float& diffuse, float& texture) {
  // The mask keeps the low four bits, which name an argument's source, and drops the modifier bits
  // above them, so a texture argument with modifiers still counts as the texture. Every other
  // source counts as the diffuse colour.
  auto isTexture = [](DWORD arg) { return (arg & 0xF) == D3DTA_TEXTURE; };
  // Operations not handled below, D3DTOP_DISABLE among them, keep this answer: the diffuse colour
  // alone. Both results are blend weights for the pixel program's mix calls, where 0 turns a
  // factor into 1 and 1 takes it whole.
  diffuse = 1.0f;
  texture = 0.0f;
  // With the default arguments, texture and current, a modulate gives texture 1 and diffuse 1, so
  // the pixel is their product. With no texture among the arguments it gives texture 0 and diffuse
  // 1.
  if (op == D3DTOP_MODULATE) {
    texture = isTexture(arg1) || isTexture(arg2) ? 1.0f : 0.0f;
    diffuse = !isTexture(arg1) || !isTexture(arg2) ? 1.0f : 0.0f;
  } else if (op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2) {
    // A select takes exactly one source, so the two weights are opposites: SELECTARG1 with
    // D3DTA_TEXTURE first gives texture 1 and diffuse 0, whatever the second argument holds.
    const bool texel = isTexture(op == D3DTOP_SELECTARG1 ? arg1 : arg2);
    texture = texel ? 1.0f : 0.0f;
    diffuse = texel ? 0.0f : 1.0f;
  }
}

// Compiles one half of kFixedFunctionFx and makes a device shader of it, or returns null if either
// step fails. The vertex flag picks the half and the profile, so it has to agree with the Shader
// type and the entry name. The caller owns the returned shader.
template <class Shader>
Shader* CompileFixed(IDirect3DDevice9* device, const char* entry, bool vertex) {
  // The text tests only VSHADER, so any other macro name selects the pixel half. The second pair
  // of nulls ends the list.
  const D3DXMACRO macros[] = {{vertex ? "VSHADER" : "PSHADER", ""}, {nullptr, nullptr}};
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  // The length leaves out the array's terminating zero.
  const HRESULT compiled = D3DXCompileShader(kFixedFunctionFx, UINT(sizeof(kFixedFunctionFx) - 1), macros, nullptr,
                                             entry, vertex ? "vs_3_0" : "ps_3_0", 0, &code, &errors, nullptr);
  // An error buffer may come back from a successful compile too, so it is released before the
  // result is looked at.
  if (errors != nullptr) errors->Release();
  if (FAILED(compiled) || code == nullptr) return nullptr;
  Shader* shader = nullptr;
  // This points into the code buffer, which therefore has to live until the shader has been
  // created. CreateShader copies the bytes, so the buffer can go right after that.
  const DWORD* function = static_cast<const DWORD*>(code->GetBufferPointer());
  if constexpr (std::is_same_v<Shader, IDirect3DVertexShader9>) {
    if (FAILED(device->CreateVertexShader(function, &shader))) shader = nullptr;
  } else {
    if (FAILED(device->CreatePixelShader(function, &shader))) shader = nullptr;
  }
  code->Release();
  return shader;
}

}  // namespace

// Starts from Direct3D's defaults: identity transforms, and a stage 0 that modulates the texture
// with the diffuse colour and takes its alpha from the texture. The later stages start disabled.
IDirect3DDevice9::FixedFunction::FixedFunction() {
  D3DXMatrixIdentity(&world);
  D3DXMatrixIdentity(&view);
  D3DXMatrixIdentity(&projection);
  for (DWORD stage = 0; stage < kStages; ++stage) {
    // The state types start at 1 (D3DTSS_COLOROP), so each one is stored at its value less one.
    // The setter, the getter and PrepareFixedDraw index the array the same way.
    DWORD* states = stages[stage];
    states[D3DTSS_COLOROP - 1] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    states[D3DTSS_COLORARG1 - 1] = D3DTA_TEXTURE;
    states[D3DTSS_COLORARG2 - 1] = D3DTA_CURRENT;
    states[D3DTSS_ALPHAOP - 1] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    states[D3DTSS_ALPHAARG1 - 1] = D3DTA_TEXTURE;
    states[D3DTSS_ALPHAARG2 - 1] = D3DTA_CURRENT;
  }
}

// Gives back the declarations cached by SetFVF and the two programs made by PrepareFixedDraw.
// Either program can be null, when no fixed-function draw was made or its compile failed.
IDirect3DDevice9::FixedFunction::~FixedFunction() {
  for (auto& [fvf, declaration] : declarations) declaration->Release();
  if (vertexShader != nullptr) vertexShader->Release();
  if (pixelShader != nullptr) pixelShader->Release();
}

// Takes back the device reference held by an object the device has made for itself. Without this
// the device would keep itself alive, as its count could not reach zero while its own objects
// exist. It has to be called once for each such object, after its creation has succeeded.
void IDirect3DDevice9::OwnInternally() { --m_references; }

void IDirect3DDevice9::ReleaseInternalObjects() {
  // Releasing them gives back the references they hold: none may end the device again.
  m_references = 1u << 30;
  // Each pointer is cleared after its release, and the surface goes before the texture whose level
  // it is.
  if (m_presentCopy != nullptr) m_presentCopy->Release();
  m_presentCopy = nullptr;
  if (m_backBuffer != nullptr) m_backBuffer->Release();
  m_backBuffer = nullptr;
  if (m_backBufferTexture != nullptr) m_backBufferTexture->Release();
  m_backBufferTexture = nullptr;
  // Runs the destructor of FixedFunction, which releases the cached declarations and programs
  // while the raised count still protects the device.
  m_fixed.reset();
}

// Makes the fixed-function state on first use, so a device that draws only with shaders need not
// hold it. GetFVF and the release above look at m_fixed directly and do not create it.
IDirect3DDevice9::FixedFunction& IDirect3DDevice9::Fixed() {
  if (!m_fixed) m_fixed = std::make_unique<FixedFunction>();
  return *m_fixed;
}

// Turns a vertex format code into a vertex declaration and sets it. Declarations are cached by
// code, so setting the same format again builds nothing new. The code itself is kept because
// Render, PrepareFixedDraw and the lighting choose their paths by its bits.
HRESULT IDirect3DDevice9::SetFVF(DWORD FVF) {
  // Exactly one of the two position kinds has to be present, and only a normal, a diffuse colour
  // and one texture coordinate set may join it. Zero is let through as "no format".
  const DWORD position = FVF & (D3DFVF_XYZ | D3DFVF_XYZRHW);
  if (FVF != 0 && (position == 0 || position == (D3DFVF_XYZ | D3DFVF_XYZRHW) ||
                   (FVF & ~(D3DFVF_XYZ | D3DFVF_XYZRHW | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1)) != 0))
    return D3DERR_INVALIDCALL;
  FixedFunction& fixed = Fixed();
  fixed.fvf = FVF;
  // Clearing the format leaves the current vertex declaration as it is.
  if (FVF == 0) return D3D_OK;
  // This is a reference into the cache: a new code gets a null entry here, which the creation
  // below fills in place.
  IDirect3DVertexDeclaration9*& declaration = fixed.declarations[FVF];
  if (declaration == nullptr) {
    // Five entries are the most that can be needed: position, normal, colour, texture coordinates
    // and the end mark.
    D3DVERTEXELEMENT9 elements[5] = {};
    UINT count = 0;
    // The offsets follow the fixed order of the format's parts. Position, normal, diffuse and
    // texture coordinates lie at 0, 12, 24 and 28. With a pretransformed position, diffuse and
    // texture coordinates lie at 16 and 20.
    WORD offset = 0;
    const bool transformed = (FVF & D3DFVF_XYZRHW) != 0;
    elements[count++] = {0, offset, BYTE(transformed ? D3DDECLTYPE_FLOAT4 : D3DDECLTYPE_FLOAT3), 0,
                         D3DDECLUSAGE_POSITION, 0};
    offset = WORD(offset + (transformed ? 16 : 12));
    if ((FVF & D3DFVF_NORMAL) != 0) {
      elements[count++] = {0, offset, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0};
      offset = WORD(offset + 12);
    }
    if ((FVF & D3DFVF_DIFFUSE) != 0) {
      elements[count++] = {0, offset, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0};
      offset = WORD(offset + 4);
    }
    if ((FVF & D3DFVF_TEX1) != 0) elements[count++] = {0, offset, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0};
    elements[count] = D3DDECL_END();
    if (FAILED(CreateVertexDeclaration(elements, &declaration))) {
      // The null entry is removed, so that a later call with this code tries again. The reference
      // is dead after this and must not be used.
      fixed.declarations.erase(FVF);
      return D3DERR_INVALIDCALL;
    }
    OwnInternally();
  }
  return SetVertexDeclaration(declaration);
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* pFVF) {
  if (pFVF == nullptr) return D3DERR_INVALIDCALL;
  *pFVF = m_fixed ? m_fixed->fvf : 0;
  return D3D_OK;
}

// Keeps a copy of the matrix. The three transforms are multiplied together only when a draw is
// prepared, so they can be set in any order. Other transform states are refused.
HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
  if (pMatrix == nullptr) return D3DERR_INVALIDCALL;
  FixedFunction& fixed = Fixed();
  switch (State) {
    case D3DTS_WORLD: fixed.world = *pMatrix; return D3D_OK;
    case D3DTS_VIEW: fixed.view = *pMatrix; return D3D_OK;
    case D3DTS_PROJECTION: fixed.projection = *pMatrix; return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
  if (pMatrix == nullptr) return D3DERR_INVALIDCALL;
  FixedFunction& fixed = Fixed();
  switch (State) {
    case D3DTS_WORLD: *pMatrix = fixed.world; return D3D_OK;
    case D3DTS_VIEW: *pMatrix = fixed.view; return D3D_OK;
    case D3DTS_PROJECTION: *pMatrix = fixed.projection; return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

// Values are stored without being checked; StageUses decides at draw time what they mean. The
// range test on the type also keeps the index below, type less one, inside the stage's array.
HRESULT IDirect3DDevice9::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
  if (Stage >= FixedFunction::kStages || Type < D3DTSS_COLOROP || Type > D3DTSS_ALPHAARG2) return D3DERR_INVALIDCALL;
  Fixed().stages[Stage][Type - 1] = Value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) {
  if (pValue == nullptr || Stage >= FixedFunction::kStages || Type < D3DTSS_COLOROP || Type > D3DTSS_ALPHAARG2)
    return D3DERR_INVALIDCALL;
  *pValue = Fixed().stages[Stage][Type - 1];
  return D3D_OK;
}

// Stores the light as given. Directions are normalised only in PrepareFixedLighting, so GetLight
// returns exactly what was set. Setting a light does not enable it.
HRESULT IDirect3DDevice9::SetLight(DWORD Index, const D3DLIGHT9* pLight) {
  if (pLight == nullptr || Index >= FixedFunction::kLights ||
      (pLight->Type != D3DLIGHT_POINT && pLight->Type != D3DLIGHT_SPOT && pLight->Type != D3DLIGHT_DIRECTIONAL))
    return D3DERR_INVALIDCALL;
  FixedFunction& fixed = Fixed();
  fixed.lights[Index] = *pLight;
  fixed.lightSet[Index] = true;
  return D3D_OK;
}

// Fails for a light that was neither set nor enabled. After LightEnable on an unset index it
// returns the default light made there.
HRESULT IDirect3DDevice9::GetLight(DWORD Index, D3DLIGHT9* pLight) {
  if (pLight == nullptr || Index >= FixedFunction::kLights || !Fixed().lightSet[Index]) return D3DERR_INVALIDCALL;
  *pLight = Fixed().lights[Index];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::LightEnable(DWORD Index, BOOL Enable) {
  if (Index >= FixedFunction::kLights) return D3DERR_INVALIDCALL;
  FixedFunction& fixed = Fixed();
  // Enabling a light never set gives it Direct3D's default: white, straight down +z.
  if (!fixed.lightSet[Index]) {
    // The light is cleared first, so its ambient and specular colours stay black. Marking it as
    // set keeps a later enable or disable from overwriting it.
    D3DLIGHT9& light = fixed.lights[Index];
    light = D3DLIGHT9{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    fixed.lightSet[Index] = true;
  }
  fixed.lightEnabled[Index] = Enable != FALSE;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetLightEnable(DWORD Index, BOOL* pEnable) {
  if (pEnable == nullptr || Index >= FixedFunction::kLights) return D3DERR_INVALIDCALL;
  *pEnable = Fixed().lightEnabled[Index] ? TRUE : FALSE;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* pMaterial) {
  if (pMaterial == nullptr) return D3DERR_INVALIDCALL;
  Fixed().material = *pMaterial;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetMaterial(D3DMATERIAL9* pMaterial) {
  if (pMaterial == nullptr) return D3DERR_INVALIDCALL;
  *pMaterial = Fixed().material;
  return D3D_OK;
}

namespace {

// Writes one whole register. The alpha lands in w, which matters where a caller then puts another
// value there.
void PutColour(float* registers, const D3DCOLORVALUE& colour) {
  registers[0] = colour.r;
  registers[1] = colour.g;
  registers[2] = colour.b;
  registers[3] = colour.a;
}

}  // namespace

// Fills c5 to c22 of the vertex constants from the world matrix, render states, material and the
// first enabled light. It relies on the caller, PrepareFixedDraw, for c0 to c4. An index into
// "lighting" divided by 4, plus 9, gives the register: lighting[42] is c19.z.
void IDirect3DDevice9::PrepareFixedLighting() {
  FixedFunction& fixed = Fixed();
  float* vertex = fixed.vertexConstants;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) vertex[20 + column * 4 + row] = fixed.world.m[row][column];
  }
  const DWORD* rs = m_renderState->m_renderStates;
  // Lighting needs a normal and an untransformed position. When it is off, the vertex program
  // skips its lighting block and passes the vertex colour on, or white.
  const bool lit = rs[D3DRS_LIGHTING] != 0 && (fixed.fvf & D3DFVF_NORMAL) != 0 && (fixed.fvf & D3DFVF_XYZ) != 0;
  const bool coloured = (fixed.fvf & D3DFVF_DIFFUSE) != 0 && rs[D3DRS_COLORVERTEX] != 0;
  float* lighting = vertex + 36;
  // Clears all 14 registers from c9 on. The code below writes some of them only for certain
  // lights, so without this a spot flag or a specular flag from the previous draw would stay in
  // force.
  std::memset(lighting, 0, sizeof(float) * 4 * 14);
  lighting[0] = lit ? 1.0f : 0.0f;
  // The vertex colour replaces the material's only if the vertices have one, D3DRS_COLORVERTEX is
  // on and the source is not the material.
  lighting[1] = coloured && rs[D3DRS_DIFFUSEMATERIALSOURCE] != D3DMCS_MATERIAL ? 1.0f : 0.0f;
  lighting[2] = coloured && rs[D3DRS_AMBIENTMATERIALSOURCE] != D3DMCS_MATERIAL ? 1.0f : 0.0f;
  PutColour(lighting + 16, fixed.material.Diffuse);
  PutColour(lighting + 20, fixed.material.Ambient);
  PutColour(lighting + 24, fixed.material.Emissive);
  // The scene's ambient is a packed ARGB colour: 0xFF804020 becomes red 128/255, green 64/255,
  // blue 32/255 and alpha 1.
  const DWORD ambient = rs[D3DRS_AMBIENT];
  PutColour(lighting + 32, D3DCOLORVALUE{float((ambient >> 16) & 0xFF) / 255.0f, float((ambient >> 8) & 0xFF) / 255.0f,
                                         float(ambient & 0xFF) / 255.0f, float(ambient >> 24) / 255.0f});
  // The break at the end means that only the enabled light with the lowest index takes part. With
  // none enabled the light's registers stay zero, and the emissive and scene ambient terms remain.
  for (DWORD index = 0; index < FixedFunction::kLights; ++index) {
    if (!fixed.lightEnabled[index]) continue;
    const D3DLIGHT9& light = fixed.lights[index];
    // Spot lights count as point lights here, since both have a position and fade with distance;
    // the cone is added further down.
    const bool point = light.Type != D3DLIGHT_DIRECTIONAL;
    lighting[3] = point ? 1.0f : 0.0f;
    if (point) {
      lighting[4] = light.Position.x;
      lighting[5] = light.Position.y;
      lighting[6] = light.Position.z;
    } else {
      const float x = light.Direction.x, y = light.Direction.y, z = light.Direction.z;
      const float size = std::sqrt(x * x + y * y + z * z);
      // The program wants the vector towards the light, hence the minus signs: a light shining
      // along +z gives (0, 0, -1). A direction of zero length is left at zero, which avoids a
      // division by zero and gives no diffuse light.
      if (size > 0.0f) {
        lighting[4] = -x / size;
        lighting[5] = -y / size;
        lighting[6] = -z / size;
      }
    }
    PutColour(lighting + 8, light.Diffuse);
    PutColour(lighting + 12, light.Ambient);
    lighting[28] = light.Attenuation0;
    lighting[29] = light.Attenuation1;
    lighting[30] = light.Attenuation2;
    lighting[31] = light.Range;
    if (light.Type == D3DLIGHT_SPOT) {
      const float x = light.Direction.x, y = light.Direction.y, z = light.Direction.z;
      const float size = std::sqrt(x * x + y * y + z * z);
      if (size > 0.0f) {
        // Unlike the vector above, the spot's axis keeps its sign, because the program compares it
        // with the vector from the light to the vertex.
        lighting[36] = x / size;
        lighting[37] = y / size;
        lighting[38] = z / size;
      }
      lighting[39] = light.Falloff;
      // Theta and Phi are full cone angles, so half of each is used. For a Theta of 60 degrees and
      // a Phi of 90 the cosines are about 0.866 and 0.707: a vertex whose cosine exceeds the first
      // is fully lit, one at or below the second is dark.
      lighting[40] = std::cos(light.Theta / 2.0f);
      lighting[41] = std::cos(light.Phi / 2.0f);
      lighting[42] = 1.0f;
    }
    if (rs[D3DRS_SPECULARENABLE] != 0) {
      lighting[43] = 1.0f;
      PutColour(lighting + 44, light.Specular);
      PutColour(lighting + 48, fixed.material.Specular);
      // The power takes the w that PutColour has just filled with the material's specular alpha,
      // so it has to be written after it.
      lighting[51] = fixed.material.Power;
      // The eye where the view puts the origin: -translation x the rotation's transpose.
      const D3DMATRIX& view = fixed.view;
      // With an unrotated view whose translation is (0, 0, 10), this gives an eye at (0, 0, -10).
      // The shortcut holds for a view made of a rotation and a translation, without scaling.
      for (int axis = 0; axis < 3; ++axis)
        lighting[52 + axis] =
            -(view.m[3][0] * view.m[axis][0] + view.m[3][1] * view.m[axis][1] + view.m[3][2] * view.m[axis][2]);
    }
    break;
  }
}

// Points the draw call at the fixed-function programs and constants and returns false if the
// programs cannot be had. The device's own shader pointers and registers stay untouched. The call
// borrows the constant arrays, which the next fixed-function draw overwrites.
bool IDirect3DDevice9::PrepareFixedDraw(D3D9DrawCall& call) {
  FixedFunction& fixed = Fixed();
  // The programs are compiled at the first draw that needs them. A failure is remembered, so later
  // draws fail at once and do not compile again.
  if (fixed.vertexShader == nullptr && !fixed.programsFailed) {
    fixed.vertexShader = CompileFixed<IDirect3DVertexShader9>(this, "FixedVS", true);
    fixed.pixelShader = CompileFixed<IDirect3DPixelShader9>(this, "FixedPS", false);
    if (fixed.vertexShader != nullptr) OwnInternally();
    if (fixed.pixelShader != nullptr) OwnInternally();
    fixed.programsFailed = fixed.vertexShader == nullptr || fixed.pixelShader == nullptr;
  }
  if (fixed.programsFailed) return false;
  D3DMATRIX transform{};
  // Direct3D multiplies row vectors from the left, so the order is world, view, projection.
  D3DXMatrixMultiply(&transform, &fixed.world, &fixed.view);
  D3DXMatrixMultiply(&transform, &transform, &fixed.projection);
  float* vertex = fixed.vertexConstants;
  // Each register receives one column, so that its dot product with the position gives one output
  // component. A translation along x, m[3][0], lands in vertex[3], the w of c0, where it is
  // multiplied by the position's 1.
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) vertex[column * 4 + row] = transform.m[row][column];
  }
  const D3DVIEWPORT9& viewport = m_renderState->m_viewport;
  // Pretransformed positions are in pixels and the program uses this size to bring them to clip
  // space: in an 800 by 600 viewport, (200, 150) becomes (-0.5, 0.5).
  vertex[16] = float(viewport.Width);
  vertex[17] = float(viewport.Height);
  vertex[18] = (fixed.fvf & D3DFVF_XYZRHW) != 0 ? 1.0f : 0.0f;
  vertex[19] = (fixed.fvf & D3DFVF_DIFFUSE) != 0 ? 1.0f : 0.0f;
  PrepareFixedLighting();
  // Only stage 0 affects the picture; the states of later stages are stored but not read here.
  const DWORD* stage = fixed.stages[0];
  float* pixel = fixed.pixelConstants;
  StageUses(stage[D3DTSS_COLOROP - 1], stage[D3DTSS_COLORARG1 - 1], stage[D3DTSS_COLORARG2 - 1], pixel[0], pixel[1]);
  StageUses(stage[D3DTSS_ALPHAOP - 1], stage[D3DTSS_ALPHAARG1 - 1], stage[D3DTSS_ALPHAARG2 - 1], pixel[2], pixel[3]);
  // Without a texture the program uses white with alpha 1, so the weights for the texture can stay
  // as the stage states give them.
  pixel[4] = m_textures[0] != nullptr ? 1.0f : 0.0f;
  call.m_vertexShader = fixed.vertexShader;
  call.m_pixelShader = fixed.pixelShader;
  call.m_vertexConstants = fixed.vertexConstants;
  call.m_pixelConstants = fixed.pixelConstants;
  return true;
}

// Makes the single back buffer on first request and hands out the same surface afterwards. Present
// shows nothing until this has been called.
HRESULT IDirect3DDevice9::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE,
                                        IDirect3DSurface9** ppBackBuffer) {
  if (ppBackBuffer == nullptr || iSwapChain != 0 || iBackBuffer != 0) return D3DERR_INVALIDCALL;
  if (m_backBuffer == nullptr) {
    // A size of zero in the presentation parameters becomes 1, since a texture needs at least one
    // pixel each way.
    const UINT width = m_presentation.BackBufferWidth != 0 ? m_presentation.BackBufferWidth : 1;
    const UINT height = m_presentation.BackBufferHeight != 0 ? m_presentation.BackBufferHeight : 1;
    // A render-target texture's level, so that it reads back like any target.
    HRESULT made = CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                 &m_backBufferTexture, nullptr);
    if (FAILED(made)) {
      m_backBufferTexture = nullptr;
      return made;
    }
    // The texture and its surface are both the device's own objects, so each one is taken out of
    // the reference count as soon as it exists.
    OwnInternally();
    made = m_backBufferTexture->GetSurfaceLevel(0, &m_backBuffer);
    if (FAILED(made)) {
      m_backBuffer = nullptr;
      return made;
    }
    OwnInternally();
  }
  // This reference is the caller's to release; the device keeps its own until
  // ReleaseInternalObjects.
  m_backBuffer->AddRef();
  *ppBackBuffer = m_backBuffer;
  return D3D_OK;
}

// Reads the back buffer into system memory, packs its rows and stretches the picture over the
// window's client area. The rectangles and the dirty region are ignored, so the whole buffer is
// shown each time.
HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND hDestWindowOverride, const void*) {
  if (m_backBuffer == nullptr) return D3D_OK;
  HWND window = hDestWindowOverride != nullptr ? hDestWindowOverride : m_presentation.hDeviceWindow;
  if (window == nullptr || !IsWindow(window)) return E_FAIL;
  const UINT width = m_backBuffer->m_width, height = m_backBuffer->m_height;
  // The system-memory copy is made once and kept for later calls. Its size and format match the
  // back buffer's, as GetRenderTargetData demands.
  if (m_presentCopy == nullptr &&
      FAILED(CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &m_presentCopy, nullptr))) {
    m_presentCopy = nullptr;
    return E_FAIL;
  }
  // The flag makes sure the copy's reference is taken back once and not at every Present.
  if (m_presentCopy != nullptr && m_presentedCopyOwned == false) {
    OwnInternally();
    m_presentedCopyOwned = true;
  }
  if (FAILED(GetRenderTargetData(m_backBuffer, m_presentCopy))) return E_FAIL;
  D3DLOCKED_RECT locked{};
  if (FAILED(m_presentCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return E_FAIL;
  // The rows are packed without gaps because StretchDIBits takes no pitch; at four bytes a pixel
  // they already have the alignment a DIB needs.
  m_presented.resize(size_t(width) * height);
  for (UINT row = 0; row < height; ++row) {
    std::memcpy(&m_presented[size_t(row) * width], static_cast<const uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch,
                size_t(width) * 4);
  }
  m_presentCopy->UnlockRect();
  RECT client{};
  GetClientRect(window, &client);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = LONG(width);
  // A negative height marks the rows as running from top to bottom, the order they were copied in.
  // A positive one would show the picture upside down.
  info.bmiHeader.biHeight = -LONG(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(window);
  if (dc == nullptr) return E_FAIL;
  StretchDIBits(dc, 0, 0, client.right - client.left, client.bottom - client.top, 0, 0, int(width), int(height),
                m_presented.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  ReleaseDC(window, dc);
  return D3D_OK;
}
