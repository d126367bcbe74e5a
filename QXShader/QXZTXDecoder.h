#pragma once
// QXZTXDecoder: expands a ".ztx" tiled texture. The file holds the image in
// 16 x 16-pixel tiles, each coded like a baseline JPEG picture (8 x 8
// blocks, quality-scaled standard quantisation tables, zig-zag order, AAN
// inverse DCT) in YCoCg with optional alpha and optional 2:1 chroma
// subsampling. One decoder per expansion, on the caller's stack; any thread.

#include <cstdint>

class IDirect3DDevice9;
class NiTexture;
class QXResourceStreamReader;

class QXZTXDecoder {
 public:
  // device: the renderer's device (may be null); its largest texture size
  // bounds the image, 4096 texels a side without one.
  explicit QXZTXDecoder(IDirect3DDevice9* device);
  QXZTXDecoder(const QXZTXDecoder&) = delete;
  QXZTXDecoder& operator=(const QXZTXDecoder&) = delete;

  // Reads the header and every level from reader and answers a new texture
  // (not yet counted; the caller takes the reference) whose mip chain holds
  // the levels. On bad or short input answers null with the error flag and
  // text set (the text names the byte offset where the fault was found).
  NiTexture* ExpandZTX(QXResourceStreamReader& reader);

  bool HasError() const { return m_error != 0; }
  const char* GetErrorText() const { return m_errorText; }
  uint8_t GetQuality() const { return m_quality; }
  bool IsSubsampled() const { return m_subsampled != 0; }
  bool HasAlpha() const { return m_alpha != 0; }
  // A dequantisation entry (row-major, 0-63) of the luminance or chrominance table.
  double GetDequantization(bool chrominance, uint32_t index) const;

  // The texture database's expander for ".ztx" files (installed by the shader
  // manager at start-up): a failure is reported as a texture warning naming
  // the file, and answers null.
  static NiTexture* Expand(QXResourceStreamReader& reader, IDirect3DDevice9* device);

 private:
  struct Input;
  void SetError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void BuildTables();
  bool ReadBlock(Input& input, const double* table, int16_t* samples);

  IDirect3DDevice9* m_device = nullptr;
  double m_luminance[64] = {};
  double m_chrominance[64] = {};
  uint8_t m_quality = 0;
  uint8_t m_subsampled = 1;
  uint8_t m_alpha = 0;
  uint16_t m_majorVersion = 0;
  uint16_t m_minorVersion = 0;
  uint8_t m_error = 0;
  char m_errorText[1024] = {};
};
