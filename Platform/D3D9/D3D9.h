#pragma once
// Our Direct3D 9 layer over OpenGL 3.3 core through EGL: the entry object,
// the device and its textures. D3DX's helpers are in D3DX9.h.

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/D3D9/IDirect3D9.h"
#include "Platform/D3D9/IDirect3DCubeTexture9.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DShader9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/D3D9/IDirect3DVolumeTexture9.h"

typedef IDirect3D9* LPDIRECT3D9;
typedef IDirect3DDevice9* LPDIRECT3DDEVICE9;
typedef IDirect3DBaseTexture9* LPDIRECT3DBASETEXTURE9;
typedef IDirect3DTexture9* LPDIRECT3DTEXTURE9;
typedef IDirect3DCubeTexture9* LPDIRECT3DCUBETEXTURE9;
typedef IDirect3DVolumeTexture9* LPDIRECT3DVOLUMETEXTURE9;
typedef IDirect3DSurface9* LPDIRECT3DSURFACE9;
