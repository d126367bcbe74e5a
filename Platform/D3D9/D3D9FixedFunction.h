#pragma once
// The device's fixed-function state (FVF, transforms, texture stage 0) and
// the two programs that draw with it in place of shaders.

#include <map>

#include "Platform/D3D9/IDirect3DDevice9.h"

class IDirect3DPixelShader9;
class IDirect3DVertexShader9;
class IDirect3DVertexDeclaration9;

struct IDirect3DDevice9::FixedFunction {
  static constexpr DWORD kStages = 8;
  static constexpr DWORD kStageStates = 7;  // D3DTSS_COLOROP .. D3DTSS_ALPHAARG2
  static constexpr DWORD kLights = 8;
  FixedFunction();
  ~FixedFunction();
  FixedFunction(const FixedFunction&) = delete;
  FixedFunction& operator=(const FixedFunction&) = delete;

  DWORD fvf = 0;
  D3DMATRIX world{}, view{}, projection{};
  DWORD stages[kStages][kStageStates] = {};
  D3DLIGHT9 lights[kLights] = {};
  bool lightSet[kLights] = {};
  bool lightEnabled[kLights] = {};
  D3DMATERIAL9 material{};
  std::map<DWORD, IDirect3DVertexDeclaration9*> declarations;  // by FVF
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  bool programsFailed = false;
  float vertexConstants[IDirect3DDevice9::kVertexFloatRegisters * 4] = {};
  float pixelConstants[IDirect3DDevice9::kPixelFloatRegisters * 4] = {};
};
