// Creation of the device's textures, surfaces, buffers, declarations and shaders.

#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/GraphicsDeviceImpl.h"
#include "Platform/GraphicsProjectiveLookup.h"
#include "Platform/GraphicsShaderCheck.h"
#include "Platform/GraphicsReport.h"

namespace {

// Texels with alpha are asked for without a size: the driver then keeps the order they come
// in (B, G, R, A), which the software renderer samples and draws into row by row, nearly
// twice as fast as by pixel blocks; 8 bits a channel either way.
GLenum TextureInternalFormat(EGfxFormat format) { return format == GFX_FMT_X8R8G8B8 ? GL_RGB8 : GL_RGBA; }

}  // namespace

GLuint MakeGlTexture(const SGfxSurfaceDesc& desc, const uint8_t* texels) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glActiveTexture(kGfxUploadUnit);
  glBindTexture(GL_TEXTURE_2D, name);
  // One level only: mip filters then read level 0 instead of an incomplete chain.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, TextureInternalFormat(desc.format), static_cast<GLsizei>(desc.width),
               static_cast<GLsizei>(desc.height), 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

namespace {

GLuint MakeGlBuffer(GLenum target, const std::vector<uint8_t>& contents) {
  GLuint name = 0;
  glGenBuffers(1, &name);
  glBindBuffer(target, name);
  glBufferData(target, static_cast<GLsizeiptr>(contents.size()), contents.data(), GL_DYNAMIC_DRAW);
  return name;
}

bool KnownDeclType(uint8_t type) { return type <= GFX_DECLTYPE_USHORT4N; }

// Blocks clear with their margin, from texels (B, G, R, A) rows first; null when none is.
std::shared_ptr<const std::vector<uint8_t>> MeasureAlphaBlocks(const uint8_t* bgra, uint32_t width, uint32_t height) {
  // Block columns round up, so a partial last block still gets a column: a width of 20 with blocks
  // of 8 gives 3 columns, the last covering texels 16 to 19.
  const uint32_t blocksX = (width + kGfxAlphaBlock - 1) / kGfxAlphaBlock;
  const uint32_t blocksY = (height + kGfxAlphaBlock - 1) / kGfxAlphaBlock;
  // Which texels of a block's column or row, margin included: [first, end) cut to `size`.
  auto span = [](uint32_t block, uint32_t size, uint32_t* first, uint32_t* end) {
    // Example with blocks of 8, a margin of 2 and a size of 20: block 0 spans [0, 10), block 1
    // spans [6, 18), block 2 spans [14, 20). The start is cut at 0 and the end at the size.
    const uint32_t start = block * kGfxAlphaBlock;
    *first = start > kGfxAlphaMargin ? start - kGfxAlphaMargin : 0;
    *end = std::min(size, start + kGfxAlphaBlock + kGfxAlphaMargin);
  };
  // First, for each row of texels, the kind of each block column's texels there: a block
  // column starts as both clear and opaque, and loses what a texel's alpha denies.
  constexpr uint8_t kBoth = kGfxBlockClear | kGfxBlockOpaque;
  // Holds one byte per texel row and block column. The horizontal pass fills it, and the vertical
  // pass below ANDs the rows a block spans. This keeps each texel from being read once for every
  // overlapping block.
  std::vector<uint8_t> rowKinds(size_t{height} * blocksX, kBoth);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = bgra + size_t{y} * width * 4;
    for (uint32_t bx = 0; bx < blocksX; ++bx) {
      uint32_t first = 0, end = 0;
      span(bx, width, &first, &end);
      uint8_t& kind = rowKinds[size_t{y} * blocksX + bx];
      // Once both bits are gone the column is mixed and no texel can bring a bit back, so the scan
      // stops early.
      for (uint32_t x = first; x < end && kind; ++x) {
        const uint8_t alpha = row[size_t{x} * 4 + 3];
        // An alpha of 0 keeps only the clear bit and 255 keeps only the opaque bit; anything
        // between, such as 128, removes both.
        if (alpha != 0) kind &= ~kGfxBlockClear;
        if (alpha != 255) kind &= ~kGfxBlockOpaque;
      }
    }
  }
  // Every block starts mixed and is overwritten below. The map has blocksX times blocksY bytes,
  // row by row.
  auto blocks = std::make_shared<std::vector<uint8_t>>(size_t{blocksX} * blocksY, kGfxBlockMixed);
  bool someKnown = false;
  for (uint32_t by = 0; by < blocksY; ++by) {
    uint32_t first = 0, end = 0;
    span(by, height, &first, &end);
    for (uint32_t bx = 0; bx < blocksX; ++bx) {
      uint8_t kind = kBoth;
      // ANDs the row kinds over the block's rows widened by the margin, so a block is clear only
      // when every texel in that widened square has alpha 0.
      for (uint32_t y = first; y < end && kind; ++y) kind &= rowKinds[size_t{y} * blocksX + bx];
      (*blocks)[size_t{by} * blocksX + bx] = kind;  // never both: a texel is not clear and opaque
      someKnown = someKnown || kind != kGfxBlockMixed;
    }
  }
  // Returns null when no block is clear or opaque, so a texture with mixed alpha everywhere
  // carries no map.
  if (!someKnown) return nullptr;
  return blocks;
}

}  // namespace

// Resets all three results first, so render targets and textures without kept texels end with
// coverage unknown, no tile map and no block map. The measurement reads the shadow copy, so it
// must run while the shadow is still held.
void SGfxDeviceImpl::MeasureCoverage(CGfxTexture* texture) {
  texture->m_coverage = {};
  texture->m_opaqueTiles.clear();
  texture->m_alphaBlocks = nullptr;
  if (texture->m_desc.usage & GFX_USAGE_RENDERTARGET || texture->m_shadow.empty()) return;
  // A format without alpha samples as opaque whatever its fourth byte holds.
  const uint32_t width = texture->m_desc.width, height = texture->m_desc.height;
  // Tiles round up like the blocks: 40 by 20 texels give 3 by 2 tiles of 16.
  const uint32_t tilesX = (width + kGfxCoverageTile - 1) / kGfxCoverageTile;
  const uint32_t tilesY = (height + kGfxCoverageTile - 1) / kGfxCoverageTile;
  const bool noAlpha = texture->m_desc.format == GFX_FMT_X8R8G8B8;
  texture->m_opaqueTiles.assign(size_t{tilesX} * tilesY, 1);
  if (!noAlpha) {
    const uint8_t* bgra = texture->m_shadow.data();
    // Any texel below full alpha marks its tile not opaque: texel (17, 3) clears tile column 1,
    // row 0.
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        if (bgra[(size_t{y} * width + x) * 4 + 3] != 255)
          texture->m_opaqueTiles[size_t{y / kGfxCoverageTile} * tilesX + x / kGfxCoverageTile] = 0;
  }
  texture->m_coverage.known = true;
  // For X8R8G8B8 every tile stays 1, so the texture is opaque; otherwise it is opaque only when no
  // texel had alpha below 255.
  texture->m_coverage.opaque = std::all_of(texture->m_opaqueTiles.begin(), texture->m_opaqueTiles.end(),
                                           [](uint8_t tile) { return tile != 0; });
  // The finer block map is only built when some texel is not opaque.
  if (!noAlpha && !texture->m_coverage.opaque)
    texture->m_alphaBlocks = MeasureAlphaBlocks(texture->m_shadow.data(), width, height);
  // When there is no block map, someClear and someOpaque stay false from the reset above.
  if (const auto& blocks = texture->m_alphaBlocks) {
    auto has = [&](uint8_t kind) { return std::find(blocks->begin(), blocks->end(), kind) != blocks->end(); };
    texture->m_coverage.someClear = has(kGfxBlockClear);
    texture->m_coverage.someOpaque = has(kGfxBlockOpaque);
  }
}

// Copies one rectangle of the shadow copy into the GL texture, then remeasures the whole texture
// because its texels changed. The shadow must hold the full width times height times 4 bytes.
void SGfxDeviceImpl::UploadTexture(CGfxTexture* texture, const SGfxRect& rect) {
  if (!Enter() || !texture->m_gl) return;
  glActiveTexture(kGfxUploadUnit);
  glBindTexture(GL_TEXTURE_2D, texture->m_gl);
  // The row length is set to the texture width so GL steps a whole texture row between the
  // rectangle's rows. For example, width 64 and a rect at (4, 2) start (2 * 64 + 4) * 4 = 528
  // bytes into the shadow.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(texture->m_desc.width));
  const uint8_t* first =
      texture->m_shadow.data() + (static_cast<size_t>(rect.top) * texture->m_desc.width + rect.left) * 4;
  glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, GL_BGRA,
                  GL_UNSIGNED_BYTE, first);
  // Restores tightly packed rows for later uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  MeasureCoverage(texture);
}

// Fills an empty shadow from the GL texture and reports whether texels are now held; a shadow that
// is already held is returned as is. Render targets are refused and never get a shadow. Enter is
// tried last, so the context is only entered when a read is needed.
bool SGfxDeviceImpl::ReadBackTexels(CGfxTexture* texture) {
  if (!texture->m_shadow.empty()) return true;
  if (!texture->m_gl || (texture->m_desc.usage & GFX_USAGE_RENDERTARGET) || !Enter()) return false;
  texture->m_shadow.resize(static_cast<size_t>(texture->m_desc.width) * texture->m_desc.height * 4);
  glActiveTexture(kGfxUploadUnit);
  glBindTexture(GL_TEXTURE_2D, texture->m_gl);
  // Reads in B, G, R, A order with 8 bits a channel, the same layout MakeGlTexture uploads.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texture->m_shadow.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

// Gives every managed-pool texture a shadow copy. RecreateManaged only rebuilds textures whose
// shadow is non-empty, so this read is what lets managed textures without a kept shadow be
// rebuilt.
void SGfxDeviceImpl::ReadBackManaged() {
  for (CGfxObject* object : objects) {
    auto* texture = dynamic_cast<CGfxTexture*>(object);
    if (texture && texture->m_desc.pool == GFX_POOL_MANAGED) ReadBackTexels(texture);
  }
}

// Frees the shadow unless the texture keeps it, is locked, or has no GL texture, where the shadow
// would be the only copy of its texels.
void SGfxDeviceImpl::DropShadow(CGfxTexture* texture) {
  if (texture->m_keepsShadow || texture->m_locked || !texture->m_gl) return;
  // Swapping with an empty vector releases the capacity too, which clear() would not.
  std::vector<uint8_t>().swap(texture->m_shadow);
}

// Gives a new GL name to each texture that holds a shadow and to each buffer, filled from their
// shadows. Textures without a shadow, such as render targets, are skipped.
void SGfxDeviceImpl::RecreateManaged() {
  for (CGfxObject* object : objects) {
    if (auto* texture = dynamic_cast<CGfxTexture*>(object)) {
      if (texture->m_shadow.empty()) continue;
      texture->m_gl = MakeGlTexture(texture->m_desc, texture->m_shadow.data());
      DropShadow(texture);
    } else if (auto* buffer = dynamic_cast<CGfxBuffer*>(object)) {
      buffer->m_gl = MakeGlBuffer(buffer->m_indices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER, buffer->m_shadow);
    }
  }
}

// Takes the caller's texels by swapping them into the new texture's shadow. They are handed back
// only on the out-of-memory path; checks that fail before the swap leave them untouched.
uint32_t SGfxDeviceImpl::NewTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                   EGfxFormat format, EGfxPool pool, std::vector<uint8_t>* texels,
                                   CGfxTexture** texture) {
  if (!texture) return GFX_ERR_INVALID_CALL;
  *texture = nullptr;
  const bool renderTarget = (usage & GFX_USAGE_RENDERTARGET) != 0;
  // Textures have exactly one level: a mip chain is not offered.
  if (levels != 1 || width == 0 || height == 0 || width > caps.maxTextureWidth ||
      height > caps.maxTextureHeight || (format != GFX_FMT_A8R8G8B8 && format != GFX_FMT_X8R8G8B8) ||
      (renderTarget && pool != GFX_POOL_DEFAULT) || pool == GFX_POOL_SYSTEMMEM)
    return GFX_ERR_INVALID_CALL;
  // Texels are accepted only for managed textures and must fill the texture exactly: 4 by 2 texels
  // need 32 bytes.
  if (texels && (pool != GFX_POOL_MANAGED || texels->size() != static_cast<size_t>(width) * height * 4))
    return GFX_ERR_INVALID_CALL;
  if (!Enter()) return GFX_ERR_INVALID_CALL;
  auto* result = new CGfxTexture(device);
  // Only the render-target and dynamic usage bits are kept. The multisample count is 0.
  result->m_desc = {format, usage & (GFX_USAGE_RENDERTARGET | GFX_USAGE_DYNAMIC), pool, 0, width, height};
  // Drains GL errors left by earlier calls, so the out-of-memory check below sees only errors from
  // this creation.
  while (glGetError() != GL_NO_ERROR) {
  }
  // Given texels replace the still-empty shadow, which leaves the caller's vector empty. Other
  // textures that are not render targets start zero-filled, so all alpha is 0. Render targets get
  // no shadow and GL storage with undefined contents.
  if (texels)
    result->m_shadow.swap(*texels);
  else if (!renderTarget)
    result->m_shadow.assign(static_cast<size_t>(width) * height * 4, 0);
  // Only textures created blank keep their shadow; those made from caller texels may drop it after
  // the upload.
  result->m_keepsShadow = !texels && !renderTarget;
  result->m_gl = MakeGlTexture(result->m_desc, renderTarget ? nullptr : result->m_shadow.data());
  // Coverage is measured before DropShadow, because it reads the shadow.
  MeasureCoverage(result);
  Register(result);
  if (glGetError() == GL_OUT_OF_MEMORY) {
    // Returns the texels to the caller before the texture is released.
    if (texels) texels->swap(result->m_shadow);
    result->Release();
    return GFX_ERR_OUT_OF_VIDEO_MEMORY;
  }
  DropShadow(result);
  *texture = result;
  return GFX_OK;
}

// Sums the shadow bytes held by all registered textures under the device lock. Buffer shadows are
// not counted.
size_t CGfxDevice::GetKeptTexelBytes() const {
  std::lock_guard<CGfxDeviceLock> guard(SGfxDeviceImpl::Lock());
  size_t bytes = 0;
  for (CGfxObject* object : m_impl->objects)
    if (auto* texture = dynamic_cast<CGfxTexture*>(object)) bytes += texture->m_shadow.size();
  return bytes;
}

uint32_t CGfxDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                   EGfxFormat format, EGfxPool pool, CGfxTexture** texture) {
  std::lock_guard<CGfxDeviceLock> guard(SGfxDeviceImpl::Lock());
  return m_impl->NewTexture(width, height, levels, usage, format, pool, nullptr, texture);
}

// Always one level, in the managed pool, with no usage bits. On success the caller's vector is
// left empty.
uint32_t CGfxDevice::CreateTextureFrom(uint32_t width, uint32_t height, EGfxFormat format,
                                       std::vector<uint8_t>& texels, CGfxTexture** texture) {
  std::lock_guard<CGfxDeviceLock> guard(SGfxDeviceImpl::Lock());
  return m_impl->NewTexture(width, height, 1, 0, format, GFX_POOL_MANAGED, &texels, texture);
}

// The two unnamed parameters are ignored. Sample count 1 is refused, and 0 means no multisampling.
uint32_t CGfxDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, EGfxFormat format,
                                               GfxMultisample multisample, uint32_t, bool,
                                               CGfxSurface** surface) {
  std::lock_guard<CGfxDeviceLock> guard(SGfxDeviceImpl::Lock());
  SGfxDeviceImpl& impl = *m_impl;
  if (!surface) return GFX_ERR_INVALID_CALL;
  *surface = nullptr;
  if (width == 0 || height == 0 || !GfxIsDepthFormatSupported(format) || multisample == 1 ||
      multisample > impl.caps.maxMultisample || !impl.Enter())
    return GFX_ERR_INVALID_CALL;
  auto* result = new CGfxSurface(this);
  result->m_ownsStorage = true;
  result->m_depth = true;
  result->m_desc = {format, GFX_USAGE_DEPTHSTENCIL, GFX_POOL_DEFAULT, multisample, width, height};
  glGenRenderbuffers(1, &result->m_renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, result->m_renderbuffer);
  // D16 gets a 16-bit depth buffer; every other accepted format gets 24-bit depth with 8-bit
  // stencil.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(multisample),
                                   format == GFX_FMT_D16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8,
                                   static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  impl.Register(result);
  *surface = result;
  return GFX_OK;
}

// The fvf is stored as given without checks. The shadow is zero-filled with length bytes, and the
// GL buffer is filled from it.
uint32_t CGfxDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, EGfxPool pool,
                                        CGfxVertexBuffer** buffer) {
  std::lock_guard<CGfxDeviceLock> guard(SGfxDeviceImpl::Lock());
  if (!buffer) return GFX_ERR_INVALID_CALL;
  *buffer = nullptr;
  if (length == 0 || pool == GFX_POOL_SYSTEMMEM || !m_impl->Enter()) return GFX_ERR_INVALID_CALL;
  auto* result = new CGfxVertexBuffer(this);
  result->m_desc = {length, usage, pool, fvf, GFX_FMT_UNKNOWN};
  result->m_shadow.assign(length, 0);
  result->m_gl = MakeGlBuffer(GL_ARRAY_BUFFER, result->m_shadow);
  m_impl->Register(result);
  *buffer = result;
  return GFX_OK;
}

uint32_t CGfxDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, EGfxFormat format, EGfxPool pool,
                                       CGfxIndexBuffer** buffer) {
  std::lock_guard<CGfxDeviceLock> guard(SGfxDeviceImpl::Lock());
  if (!buffer) return GFX_ERR_INVALID_CALL;
  *buffer = nullptr;
  // Only 16- and 32-bit index formats are accepted.
  if (length == 0 || pool == GFX_POOL_SYSTEMMEM || (format != GFX_FMT_INDEX16 && format != GFX_FMT_INDEX32) ||
      !m_impl->Enter())
    return GFX_ERR_INVALID_CALL;
  auto* result = new CGfxIndexBuffer(this);
  result->m_desc = {length, usage, pool, 0, format};
  result->m_shadow.assign(length, 0);
  result->m_gl = MakeGlBuffer(GL_ELEMENT_ARRAY_BUFFER, result->m_shadow);
  m_impl->Register(result);
  *buffer = result;
  return GFX_OK;
}

uint32_t CGfxDevice::CreateVertexDeclaration(const SGfxVertexElement* elements, CGfxVertexDeclaration** decl) {
  std::lock_guard<CGfxDeviceLock> guard(SGfxDeviceImpl::Lock());
  if (!elements || !decl) return GFX_ERR_INVALID_CALL;
  *decl = nullptr;
  // The list has no length: it ends at the end marker, which must come within 64 entries.
  std::vector<SGfxVertexElement> list;
  for (size_t i = 0;; ++i) {
    // The marker must sit at index 63 or earlier, so at most 63 elements are taken.
    if (i == 64) return GFX_ERR_INVALID_CALL;
    const SGfxVertexElement& element = elements[i];
    // Only the stream field identifies the end marker.
    if (element.stream == 0xFF) break;
    // The stream must be below kGfxStreams, the type one of 0 to 12, the usage at most 10, and the
    // usage index 0 to 15.
    if (element.stream >= kGfxStreams || !KnownDeclType(element.type) || element.usage > GFX_DECLUSAGE_COLOR ||
        element.usageIndex > 15)
      return GFX_ERR_INVALID_CALL;
    list.push_back(element);
  }
  auto* result = new CGfxVertexDeclaration(this);
  result->m_elements = std::move(list);
  m_impl->Register(result);
  *decl = result;
  return GFX_OK;
}

static uint32_t CreateShader(CGfxDevice* device, SGfxDeviceImpl& impl, const void* code, size_t size, bool pixel,
                             CGfxShader** shader) {
  // At least two 32-bit tokens, and a whole number of them, are required.
  if (!code || !shader || size < 8 || size % 4 != 0) return GFX_ERR_INVALID_CALL;
  *shader = nullptr;
  const uint32_t version = *static_cast<const uint32_t*>(code);
  // The high half of the version token selects the kind: 0xFFFF0200 >> 16 is 0xFFFF, a pixel
  // shader; vertex shaders need 0xFFFE.
  if ((version >> 16) != (pixel ? 0xFFFFu : 0xFFFEu)) return GFX_ERR_INVALID_CALL;
  SGfxContext* ctx = impl.Enter();
  if (!ctx) return GFX_ERR_INVALID_CALL;
  return SGfxDeviceImpl::NewShader(device, impl, ctx, code, size, pixel, shader);
}

uint32_t SGfxDeviceImpl::NewShader(CGfxDevice* device, SGfxDeviceImpl& impl, SGfxContext* ctx, const void* code,
                                   size_t size, bool pixel, CGfxShader** shader) {
  // Tokens are copied out of the caller's memory, so the device never holds on to it.
  std::vector<uint32_t> tokens(size / 4);
  std::memcpy(tokens.data(), code, size);
  std::vector<uint32_t> rewritten = tokens;
  std::string error;
  // The code as given is checked before translation: damaged code must be refused, never
  // reach the translator's assertions.
  if ((pixel && !GfxRewriteProjectiveLookups(rewritten, error)) || !GfxCheckShaderByteCode(tokens, pixel, error)) {
    GfxReport("Platform/GraphicsDevice", "Shader byte code refused: %s", error.c_str());
    return GFX_ERR_INVALID_CALL;
  }
  // The rewritten tokens, identical for vertex shaders, become the stored byte code.
  tokens.swap(rewritten);
  auto* result = new CGfxShader(device, pixel);
  const auto* bytes = reinterpret_cast<const uint8_t*>(tokens.data());
  result->m_byteCode.assign(bytes, bytes + tokens.size() * 4);
  // Translate now, so damaged byte code fails here rather than at the first draw.
  if (!impl.Compiled(ctx, result)) {
    GfxReport("Platform/GraphicsDevice", "Shader byte code refused: %s", MOJOSHADER_glGetError());
    // The shader was never registered, so it is deleted directly.
    delete result;
    return GFX_ERR_INVALID_CALL;
  }
  impl.Register(result);
  *shader = result;
  return GFX_OK;
}

uint32_t CGfxDevice::CreateVertexShader(const void* byteCode, size_t size, CGfxShader** shader) {
  std::lock_guard<CGfxDeviceLock> guard(SGfxDeviceImpl::Lock());
  return CreateShader(this, *m_impl, byteCode, size, false, shader);
}

uint32_t CGfxDevice::CreatePixelShader(const void* byteCode, size_t size, CGfxShader** shader) {
  std::lock_guard<CGfxDeviceLock> guard(SGfxDeviceImpl::Lock());
  return CreateShader(this, *m_impl, byteCode, size, true, shader);
}

// Caches one framebuffer per context for each pair of colour and depth attachment keys; either
// attachment may be null. The new framebuffer is left bound when it is returned.
GLuint SGfxDeviceImpl::FramebufferFor(SGfxContext* ctx, CGfxSurface* colour, CGfxSurface* depth) {
  const auto key = std::make_pair(AttachmentKey(colour), AttachmentKey(depth));
  auto found = ctx->framebuffers.find(key);
  if (found != ctx->framebuffers.end()) return found->second;
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // Binding here changes GL's draw framebuffer behind the context's record, so the record is
  // marked unknown.
  ctx->drawFramebuffer = kGfxUnknown;
  // A texture's surface is attached by that texture, then a surface's own colour texture, else its
  // renderbuffer.
  if (colour) {
    if (colour->m_texture)
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->m_texture->m_gl, 0);
    else if (colour->m_colourTexture)
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->m_colourTexture, 0);
    else
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour->m_renderbuffer);
  }
  if (depth) {
    // D16 has no stencil, so it attaches to the depth point only.
    const GLenum point = depth->m_desc.format == GFX_FMT_D16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, depth->m_renderbuffer);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Incomplete pairs are deleted and not cached, so each later request rebuilds them, checks them
  // and reports again.
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    GfxReport("Platform/GraphicsDevice", "Render target and depth buffer do not fit together (GL status 0x%x)",
              status);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return 0;
  }
  ctx->framebuffers[key] = framebuffer;
  return framebuffer;
}
