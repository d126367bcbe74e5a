#pragma once
// The D3DX helpers the program uses: image information, texture loading and
// saving for DDS files (from memory or through the Win32 file layer), the
// shader compiler (D3DX9Shader.h), and a
// matrix inverse.
//
// Loading converts and resizes where the arguments ask for another size or
// format: the top level is resampled by area averaging (whatever filter is
// named) and missing mip levels are made by 2 x 2 averaging. Conversion
// reads the block formats and the plain unsigned formats and writes the
// plain unsigned formats; other conversions fail with D3DERR_NOTAVAILABLE.

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/D3D9/D3DX9Shader.h"

class IDirect3DDevice9;
class IDirect3DBaseTexture9;
class IDirect3DTexture9;
class IDirect3DCubeTexture9;

#define D3DX_DEFAULT ((UINT)-1)
#define D3DX_DEFAULT_NONPOW2 ((UINT)-2)
#define D3DX_FROM_FILE ((UINT)-3)
#define D3DFMT_FROM_FILE ((D3DFORMAT)-3)

#define D3DX_FILTER_NONE 0x00000001u
#define D3DX_FILTER_POINT 0x00000002u
#define D3DX_FILTER_LINEAR 0x00000003u
#define D3DX_FILTER_TRIANGLE 0x00000004u
#define D3DX_FILTER_BOX 0x00000005u
#define D3DX_FILTER_DITHER 0x00080000u

enum D3DXIMAGE_FILEFORMAT : DWORD {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
  D3DXIFF_PPM = 5,
  D3DXIFF_DIB = 6,
  D3DXIFF_HDR = 7,
  D3DXIFF_PFM = 8,
};

struct D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Image information of a DDS, TGA or JPEG file (TGA: uncompressed types 2
// and 3 and run-length type 10, described as one level of A8R8G8B8 with
// alpha, X8R8G8B8 without; JPEG: one level of X8R8G8B8); D3DXERR_INVALIDDATA for anything else or a damaged file.
HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize, D3DXIMAGE_INFO* pSrcInfo);
HRESULT D3DXGetImageInfoFromFileA(LPCSTR pSrcFile, D3DXIMAGE_INFO* pSrcInfo);
inline HRESULT D3DXGetImageInfoFromFile(LPCSTR pSrcFile, D3DXIMAGE_INFO* pSrcInfo) {
  return D3DXGetImageInfoFromFileA(pSrcFile, pSrcInfo);
}

// A 2D texture from a DDS, TGA or JPEG file. Width, Height: 0, D3DX_DEFAULT,
// D3DX_DEFAULT_NONPOW2 or D3DX_FROM_FILE keep the file's size (the device
// takes any size). MipLevels: 0 or D3DX_DEFAULT a full chain, D3DX_FROM_FILE
// the file's count. Format: D3DFMT_UNKNOWN or D3DFMT_FROM_FILE the file's.
// A cube or volume file gives its first face or slice. The filters, colour
// key and palette are not used. pSrcInfo (may be null) receives the file's
// information. The caller owns the new texture's reference.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize, UINT Width,
                                            UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            DWORD Filter, DWORD MipFilter, DWORD ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                            PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture);
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                          IDirect3DTexture9** ppTexture);
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                     DWORD MipFilter, DWORD ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                     IDirect3DTexture9** ppTexture);
inline HRESULT D3DXCreateTextureFromFileEx(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                           UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                           DWORD MipFilter, DWORD ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                           PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture) {
  return D3DXCreateTextureFromFileExA(pDevice, pSrcFile, Width, Height, MipLevels, Usage, Format, Pool, Filter,
                                      MipFilter, ColorKey, pSrcInfo, pPalette, ppTexture);
}

// A cube texture from a DDS cube map (all six faces); other files are
// refused with D3DXERR_INVALIDDATA. Size as Width above.
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                                UINT Size, UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                                D3DPOOL Pool, DWORD Filter, DWORD MipFilter, DWORD ColorKey,
                                                D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                                IDirect3DCubeTexture9** ppCubeTexture);
HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                              IDirect3DCubeTexture9** ppCubeTexture);
HRESULT D3DXCreateCubeTextureFromFileExA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Size, UINT MipLevels,
                                         DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                         DWORD ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                         IDirect3DCubeTexture9** ppCubeTexture);

// Writes a 2D, cube or volume texture with all its levels as a DDS file, or
// (D3DXIFF_TGA) the first level of a 2D texture as an uncompressed 32-bit
// TGA, top row first, or (D3DXIFF_JPG) that level as a baseline JPEG of
// quality 90 without alpha. Other formats give D3DERR_INVALIDCALL; the
// palette is not used. A level that is locked is refused.
HRESULT D3DXSaveTextureToFileA(LPCSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DBaseTexture9* pSrcTexture,
                               const PALETTEENTRY* pSrcPalette);
inline HRESULT D3DXSaveTextureToFile(LPCSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                                     IDirect3DBaseTexture9* pSrcTexture, const PALETTEENTRY* pSrcPalette) {
  return D3DXSaveTextureToFileA(pDestFile, DestFormat, pSrcTexture, pSrcPalette);
}

// Writes a surface as a file. D3DXIFF_DDS: the whole surface as one level, in
// A8R8G8B8 or X8R8G8B8 (a source rectangle is refused). D3DXIFF_BMP: 24-bit,
// bottom row first; pSrcRect, when given, picks the part written. Surfaces:
// a render-target texture level (read back from the device first), a
// texture level in system memory or an offscreen plain surface. The palette
// must be null; other formats give D3DERR_INVALIDCALL, and E_FAIL means the
// file could not be written.
class IDirect3DSurface9;
struct RECT;
HRESULT D3DXSaveSurfaceToFileA(LPCSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DSurface9* pSrcSurface,
                               const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect);
inline HRESULT D3DXSaveSurfaceToFile(LPCSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DSurface9* pSrcSurface,
                                     const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect) {
  return D3DXSaveSurfaceToFileA(pDestFile, DestFormat, pSrcSurface, pSrcPalette, pSrcRect);
}

// Copies the whole of pSrcSurface into pDestSurface, converting through
// A8R8G8B8 when the formats differ (same size only; rectangles, palettes and
// colour keys are not supported and must be null or 0). Texture levels and
// offscreen plain surfaces; D3DERR_INVALIDCALL for anything else.
class IDirect3DSurface9;
struct RECT;
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* pDestSurface, const PALETTEENTRY* pDestPalette,
                                   const RECT* pDestRect, IDirect3DSurface9* pSrcSurface,
                                   const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect, DWORD Filter,
                                   DWORD ColorKey);

// A row-vector 4 x 4 matrix (translation in the fourth row), m[row][column].
struct D3DXMATRIX {
  FLOAT m[4][4];
};

// The inverse of pM into pOut (which may be pM); the determinant into
// pDeterminant when not null. Returns pOut, or null for a singular matrix
// (pOut untouched).
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, FLOAT* pDeterminant, const D3DXMATRIX* pM);

// The plane a·x + b·y + c·z + d·w = 0.
struct D3DXPLANE {
  FLOAT a, b, c, d;
};

// Helpers on Direct3D's own matrix (D3DMATRIX, as SetTransform takes it;
// the kit's D3DXMATRIX derives from it there). Each returns pOut.
// The identity.
D3DMATRIX* D3DXMatrixIdentity(D3DMATRIX* pOut);
// pM1 then pM2 (row vectors: v x M1 x M2); pOut may be either.
D3DMATRIX* D3DXMatrixMultiply(D3DMATRIX* pOut, const D3DMATRIX* pM1, const D3DMATRIX* pM2);
// A move by (x, y, z).
D3DMATRIX* D3DXMatrixTranslation(D3DMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z);
// A left-handed orthographic projection of the given width and height about the origin, depth zn..zf to 0..1.
D3DMATRIX* D3DXMatrixOrthoLH(D3DMATRIX* pOut, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf);
// A left-handed perspective projection: vertical field of view fovy (radians), width / height aspect,
// depth zn..zf to 0..1.
D3DMATRIX* D3DXMatrixPerspectiveFovLH(D3DMATRIX* pOut, FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf);
// A left-handed view from pEye towards pAt with pUp upwards.
D3DMATRIX* D3DXMatrixLookAtLH(D3DMATRIX* pOut, const D3DVECTOR* pEye, const D3DVECTOR* pAt, const D3DVECTOR* pUp);

// The transpose of pM into pOut (which may be pM). Returns pOut.
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM);
// pP scaled so that (a, b, c) has unit length, into pOut (which may be pP);
// a plane with a zero normal comes out as all zeros. Returns pOut.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP);
// The row vector (a, b, c, d) times pM into pOut (which may be pP). To carry
// a plane by a point transform M, pass the inverse transpose of M. Returns pOut.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* pOut, const D3DXPLANE* pP, const D3DXMATRIX* pM);
