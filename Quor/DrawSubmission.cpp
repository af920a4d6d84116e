#include "Quor/DrawSubmission.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>

#include "Platform/GraphicsDevice.h"
#include "Quor/CDrawTextRenderer.h"
#include "Quor/CTextureManager.h"
#include "Quor/DirectX/CD3DDeviceResources.h"
#include "Quor/DirectX/D3DDeviceAccess.h"
#include "Quor/MatrixTable.h"
#include "Quor/RenderStates.h"
#include "Quor/ReportError.h"

// Byte code assembled at build time from Quor/Shaders/.
#include "Shaders/DrawColour_psh.h"
#include "Shaders/DrawColour_vsh.h"
#include "Shaders/DrawTextured_psh.h"
#include "Shaders/DrawTextured_vsh.h"
#include "Shaders/DrawTexel_psh.h"

const SGfxVertexElement kDrawVertexElements[4] = {
    {0, 0, GFX_DECLTYPE_FLOAT3, 0, GFX_DECLUSAGE_POSITION, 0},
    {0, 12, GFX_DECLTYPE_D3DCOLOR, 0, GFX_DECLUSAGE_COLOR, 0},
    {0, 16, GFX_DECLTYPE_FLOAT2, 0, GFX_DECLUSAGE_TEXCOORD, 0},
    GFX_DECL_END(),
};

namespace {

// Virtual units to clip space: x' = x / 256 - 8, y' = 8 - y / 256 (rows, row vectors).
const float kScreenMatrix[16] = {
    1.0f / 256, 0, 0, 0, 0, -1.0f / 256, 0, 0, 0, 0, 1, 0, -8, 8, 0, 1,
};

struct SQuadIndexTable {
  uint16_t indices[kQuadIndexCount];
  SQuadIndexTable() {
    static const uint16_t pattern[6] = {0, 1, 2, 2, 3, 0};
    for (uint32_t i = 0; i < kQuadIndexCount; ++i) indices[i] = static_cast<uint16_t>(4 * (i / 6) + pattern[i % 6]);
  }
};

struct SDrawState {
  // `texel` stands in for `textured` where every vertex of a draw is opaque white.
  DrawProgram textured, texel, colour;
  const DrawProgram* current = nullptr;
  CResource_VertexDeclaration* declaration = nullptr;
  CResource_IndexBuffer* quadIndices = nullptr;
  TextureRecord* texture = nullptr;
  uint32_t addressU = kDrawWrap, addressV = kDrawWrap;
  bool screenSpace = true;
  bool textureChanged = true;
  bool addressChanged = true;
  bool filterRequested = true;
  bool transformChanged = true;
  bool lastDrawCovered = false;
  uint32_t lastDrawVertices = 0;
  std::vector<SDrawVertex> trimmed;  // the parts of the last draw's quads that were drawn
  // Layers recorded ahead (BeginDrawOcclusionRecord): while recording nothing is drawn; once
  // recorded, the parts of a layer's draws that later layers cover are left out.
  bool recordingLayers = false, layersRecorded = false;
  uint32_t layer = 0;
  CDrawOcclusion occlusion;
  // The engine's render states as recording began: the layers are then drawn from them again.
  std::vector<uint32_t> statesBeforeRecord;
};
SDrawState g_draw;

uint32_t DeviceAddressMode(uint32_t code) {
  switch (code) {
    case kDrawClamp: return GFX_TADDRESS_CLAMP;
    case kDrawMirror: return GFX_TADDRESS_MIRROR;
    default: return GFX_TADDRESS_WRAP;
  }
}

void DestroyResource(CResource* resource) {
  if (resource) DestroyDeviceResource(resource);
}

// The current program samples the draw texture (the texel program draws what the textured
// one would).
bool TexturedProgramCurrent() { return g_draw.current == &g_draw.textured || g_draw.current == &g_draw.texel; }

void SwitchProgram(CDeviceStates& states, const DrawProgram& program) {
  g_draw.transformChanged = true;
  g_draw.textureChanged = true;
  g_draw.current = &program;
  states.SetVertexShader(program.vertexShader ? program.vertexShader->Get() : nullptr);
  if (program.pixelShader) states.SetPixelShader(program.pixelShader->Get());
  states.SetVertexDeclaration(g_draw.declaration ? g_draw.declaration->Get() : nullptr);
}

void UploadTransform(CDeviceStates& states) {
  const float* matrix = g_draw.screenSpace ? kScreenMatrix : GetWorldViewProjection()->m;
  states.SetVertexShaderConstantF(g_draw.current->transformRegister, matrix, 4);
  g_draw.transformChanged = false;
}

void ApplyTextureSettings(CDeviceStates& states) {
  if (g_draw.textureChanged) {
    states.SetTexture(0, GetD3DTexture(GetEffectiveTexture(g_draw.texture)));
    g_draw.textureChanged = false;
  }
  if (g_draw.addressChanged) {
    states.SetSamplerState(0, GFX_SAMP_ADDRESSU, DeviceAddressMode(g_draw.addressU));
    states.SetSamplerState(0, GFX_SAMP_ADDRESSV, DeviceAddressMode(g_draw.addressV));
    g_draw.addressChanged = false;
  }
  if (g_draw.filterRequested) {
    states.SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    states.SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    states.SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_LINEAR);
    g_draw.filterRequested = false;
  }
}

// The primitive count of a kind; a count too small for one primitive gives 0 rather than
// wrapping below zero.
uint32_t PrimitiveCount(uint32_t kind, uint32_t vertices) {
  switch (kind) {
    case kDrawLineList: return vertices / 2;
    case kDrawLineStrip: return vertices >= 2 ? vertices - 1 : 0;
    case kDrawTriangleList: return vertices / 3;
    case kDrawTriangleStrip:
    case kDrawTriangleFan: return vertices >= 3 ? vertices - 2 : 0;
    default: return vertices;
  }
}

uint32_t PrimitiveType(uint32_t kind) {
  switch (kind) {
    case kDrawLineList: return GFX_PT_LINELIST;
    case kDrawLineStrip: return GFX_PT_LINESTRIP;
    case kDrawTriangleStrip: return GFX_PT_TRIANGLESTRIP;
    case kDrawTriangleFan: return GFX_PT_TRIANGLEFAN;
    default: return GFX_PT_TRIANGLELIST;
  }
}

// In screen space a vertex's depth is its z: when every vertex shares one, the device may
// leave out a depth test that cannot change the frame.
void NoteScreenDepth(CGfxDevice& device, const SDrawVertex* vertices, uint32_t count) {
  if (!g_draw.screenSpace || count == 0) return;
  for (uint32_t i = 1; i < count; ++i)
    if (vertices[i].z != vertices[0].z) return;
  device.NoteDrawDepth(vertices[0].z);
}

SDrawBlend DeviceBlend(CGfxDevice& device) {
  SDrawBlend blend;
  uint32_t enabled = 0;
  device.GetRenderState(GFX_RS_ALPHABLENDENABLE, &enabled);
  device.GetRenderState(GFX_RS_SRCBLEND, &blend.source);
  device.GetRenderState(GFX_RS_DESTBLEND, &blend.dest);
  device.GetRenderState(GFX_RS_BLENDOP, &blend.op);
  blend.enabled = enabled != 0;
  return blend;
}

// A textured draw of an opaque picture leaves blending out for itself.
bool LeaveBlendingOut(CGfxDevice& device, const SDrawVertex* vertices, uint32_t count) {
  if (!TexturedProgramCurrent()) return false;
  CGfxTexture* texture = GetD3DTexture(GetEffectiveTexture(g_draw.texture));
  if (!texture) return false;
  // A picture with clear texels elsewhere: opaque where this draw samples it.
  SGfxTexelCoverage coverage = texture->GetCoverage();
  SGfxRect texels;
  if (coverage.known && !coverage.opaque &&
      SampledTexels(vertices, count, texture->Width(), texture->Height(),
                    {g_draw.addressU == kDrawClamp, g_draw.addressV == kDrawClamp}, &texels))
    coverage.opaque = texture->IsOpaqueIn(texels);
  if (!DrawNeedsNoBlending(DeviceBlend(device), coverage, vertices, count)) return false;
  return device.SetRenderState(GFX_RS_ALPHABLENDENABLE, 0) == GFX_OK;
}


// Which corner of the box a vertex at one of them is (bit 0 right, bit 1 bottom), or -1.
int CornerOf(const SDrawVertex& v, float left, float top, float right, float bottom) {
  const bool atX = v.x == left || v.x == right, atY = v.y == top || v.y == bottom;
  if (!atX || !atY) return -1;
  return (v.x == right ? 1 : 0) | (v.y == bottom ? 2 : 0);
}

// A triangle of three distinct corners halves the box; the corner it leaves out, or -1.
int CornerLeftOut(const SDrawVertex* v, uint32_t a, uint32_t b, uint32_t c, const float box[4]) {
  int seen = 0;
  for (uint32_t i : {a, b, c}) {
    const int corner = CornerOf(v[i], box[0], box[1], box[2], box[3]);
    if (corner < 0 || (seen & (1 << corner))) return -1;
    seen |= 1 << corner;
  }
  for (int corner = 0; corner < 4; ++corner)
    if (!(seen & (1 << corner))) return corner;
  return -1;
}

// Whether the device's depth test cannot reject a fragment of depth `z`, whatever the buffer
// holds: off, always, or z at the nearest or farthest end of a full depth range under "less or
// equal" or "greater or equal".
bool DepthTestPasses(CGfxDevice& device, float z) {
  uint32_t depthTest = 1, func = 0;
  device.GetRenderState(GFX_RS_ZENABLE, &depthTest);
  device.GetRenderState(GFX_RS_ZFUNC, &func);
  if (!depthTest || func == GFX_CMP_ALWAYS) return true;
  SGfxViewport viewport{};
  if (device.GetViewport(&viewport) != GFX_OK || viewport.minZ != 0.0f || viewport.maxZ != 1.0f) return false;
  return (func == GFX_CMP_LESSEQUAL && z == 0.0f) || (func == GFX_CMP_GREATEREQUAL && z == 1.0f);
}

// Whether the device's state lets nothing beneath the last draw show through: blending off
// (left out or never on), no alpha test, all four channels written, and a depth test that
// cannot reject a fragment of depth `z` (off, always, or z at the nearest or farthest end of
// a full depth range under "less or equal" or "greater or equal").
bool StateReplacesPixels(CGfxDevice& device, float z) {
  uint32_t blend = 1, alphaTest = 1, channels = 0;
  device.GetRenderState(GFX_RS_ALPHABLENDENABLE, &blend);
  device.GetRenderState(GFX_RS_ALPHATESTENABLE, &alphaTest);
  device.GetRenderState(GFX_RS_COLORWRITEENABLE, &channels);
  if (blend || alphaTest || (channels & 0xF) != 0xF) return false;
  return DepthTestPasses(device, z);
}

// One axis of a screen-aligned quad: the screen and texture coordinates at its two ends, end
// 0 being the first corner's.
struct SQuadAxis {
  float position[2];
  float texture[2];
};

// Reads the two axes of a quad aligned with the screen and its picture, and which end of each
// every corner lies at.
bool ReadAlignedQuad(const SDrawVertex* quad, SQuadAxis* across, SQuadAxis* down, uint8_t endAcross[4],
                     uint8_t endDown[4]) {
  across->position[0] = across->position[1] = quad[0].x;
  down->position[0] = down->position[1] = quad[0].y;
  for (int i = 1; i < 4; ++i) {
    if (quad[i].x != quad[0].x) across->position[1] = quad[i].x;
    if (quad[i].y != quad[0].y) down->position[1] = quad[i].y;
  }
  if (across->position[0] == across->position[1] || down->position[0] == down->position[1]) return false;
  bool known[2][2] = {};
  uint32_t corners = 0;
  for (int i = 0; i < 4; ++i) {
    const SDrawVertex& v = quad[i];
    if (v.z != quad[0].z || v.colour != quad[0].colour) return false;
    if ((v.x != across->position[0] && v.x != across->position[1]) ||
        (v.y != down->position[0] && v.y != down->position[1]))
      return false;
    endAcross[i] = v.x == across->position[1];
    endDown[i] = v.y == down->position[1];
    corners |= 1u << (endAcross[i] | endDown[i] << 1);
    for (auto [axis, end, coordinate, seen] :
         {std::tuple{across, endAcross[i], v.u, &known[0][0]}, std::tuple{down, endDown[i], v.v, &known[1][0]}}) {
      if (seen[end] && axis->texture[end] != coordinate) return false;
      axis->texture[end] = coordinate;
      seen[end] = true;
    }
  }
  return corners == 15 && across->texture[0] != across->texture[1] && down->texture[0] != down->texture[1];
}

// An axis cut at the block edges between its ends: cell j (block firstBlock + j) runs from
// cut j to cut j + 1, cuts going up in texels.
struct SAxisCells {
  uint32_t firstBlock = 0, count = 0;
  std::vector<float> position, texture;
  uint8_t lowEnd = 0;  // the quad's end at the low texel side
  std::vector<uint8_t> mayGo;  // the cell's block and margin lie inside the picture, or the axis is clamped
};

bool CutAxis(const SQuadAxis& axis, uint32_t size, bool clamped, SAxisCells* cells) {
  const uint8_t low = axis.texture[0] < axis.texture[1] ? 0 : 1;
  const float from = axis.texture[low] * size, to = axis.texture[1 - low] * size;
  if (!(from >= 0.0f && to <= static_cast<float>(size))) return false;  // past the picture, or not finite
  cells->lowEnd = low;
  cells->firstBlock = static_cast<uint32_t>(from) / kGfxAlphaBlock;
  const uint32_t endBlock = (static_cast<uint32_t>(std::ceil(to)) + kGfxAlphaBlock - 1) / kGfxAlphaBlock;
  cells->count = endBlock - cells->firstBlock;
  cells->position.assign(1, axis.position[low]);
  cells->texture.assign(1, axis.texture[low]);
  cells->mayGo.clear();
  const float span = axis.texture[1] - axis.texture[0];
  for (uint32_t j = 0; j < cells->count; ++j) {
    const uint32_t block = cells->firstBlock + j, start = block * kGfxAlphaBlock;
    cells->mayGo.push_back(clamped || (start >= kGfxAlphaMargin && start + kGfxAlphaBlock + kGfxAlphaMargin <= size));
    if (j + 1 == cells->count) break;
    const float texture = static_cast<float>(start + kGfxAlphaBlock) / size;
    cells->texture.push_back(texture);
    cells->position.push_back(axis.position[0] +
                              (axis.position[1] - axis.position[0]) * ((texture - axis.texture[0]) / span));
  }
  cells->position.push_back(axis.position[1 - low]);
  cells->texture.push_back(axis.texture[1 - low]);
  return true;
}

// A rectangle of cells, [left, right) across and [top, bottom) down, as a quad with the
// corners in the order of `quad`.
void AppendCells(const SDrawVertex* quad, const uint8_t endAcross[4], const uint8_t endDown[4],
                 const SAxisCells& across, const SAxisCells& down, uint32_t left, uint32_t right, uint32_t top,
                 uint32_t bottom, std::vector<SDrawVertex>* out) {
  for (int i = 0; i < 4; ++i) {
    SDrawVertex v = quad[i];
    const uint32_t column = endAcross[i] == across.lowEnd ? left : right;
    const uint32_t row = endDown[i] == down.lowEnd ? top : bottom;
    v.x = across.position[column], v.u = across.texture[column];
    v.y = down.position[row], v.v = down.texture[row];
    out->push_back(v);
  }
}

bool SameDepth(const SDrawVertex* vertices, uint32_t count) {
  for (uint32_t i = 1; i < count; ++i)
    if (vertices[i].z != vertices[0].z) return false;
  return true;
}

bool SameVertex(const SDrawVertex& a, const SDrawVertex& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.colour == b.colour && a.u == b.u && a.v == b.v;
}

// Two listed triangles that halve a screen-aligned rectangle, as its quad: the corners in the
// first triangle's turning order, that triangle first.
bool PairAsQuad(const SDrawVertex* pair, SDrawVertex quad[4]) {
  // The first triangle's right-angled corner shares an x with one other corner and a y with the other.
  int right = -1;
  for (int i = 0; i < 3; ++i) {
    const SDrawVertex &a = pair[i], &b = pair[(i + 1) % 3], &c = pair[(i + 2) % 3];
    if ((a.x == b.x && a.y == c.y && a.y != b.y && a.x != c.x) || (a.x == c.x && a.y == b.y && a.y != c.y && a.x != b.x))
      right = i;
  }
  if (right < 0) return false;
  quad[0] = pair[(right + 2) % 3], quad[1] = pair[right], quad[2] = pair[(right + 1) % 3];
  // The second triangle: the two far corners again, once each, and the corner left out.
  int missing = -1;
  bool seen[2] = {};
  for (int i = 3; i < 6; ++i) {
    bool* far = SameVertex(pair[i], quad[0]) ? &seen[0] : SameVertex(pair[i], quad[2]) ? &seen[1] : nullptr;
    if (far && *far) return false;
    if (far)
      *far = true;
    else
      missing = i;
  }
  if (!seen[0] || !seen[1] || missing < 0) return false;
  // The corner opposite the right-angled one takes the x and y the right-angled one lacks.
  quad[3] = pair[missing];
  const bool sharesX = quad[1].x == quad[0].x;
  return quad[3].x == (sharesX ? quad[2].x : quad[0].x) && quad[3].y == (sharesX ? quad[0].y : quad[2].y);
}

// Whether opaque texels replace what lies beneath under the device's blending: the picture
// weighted by its alpha over what lies beneath, and no alpha test.
bool OpaqueTexelsReplacePixels(CGfxDevice& device) {
  const SDrawBlend blend = DeviceBlend(device);
  uint32_t alphaTest = 1;
  device.GetRenderState(GFX_RS_ALPHATESTENABLE, &alphaTest);
  return blend.enabled && blend.source == GFX_BLEND_SRCALPHA && blend.dest == GFX_BLEND_INVSRCALPHA &&
         (blend.op == GFX_BLENDOP_ADD || blend.op == 0) && !alphaTest;
}

// Appends cut parts (quads) as the draw gives them: quads, or two listed triangles each.
void AppendParts(const std::vector<SDrawVertex>& parts, bool quads, std::vector<SDrawVertex>* out) {
  if (quads) {
    out->insert(out->end(), parts.begin(), parts.end());
    return;
  }
  for (size_t part = 0; part < parts.size(); part += 4)
    for (int corner : {0, 1, 2, 2, 3, 0}) out->push_back(parts[part + corner]);
}

// Which way a triangle turns on the screen (units run right and down): 1 clockwise, -1
// counter-clockwise, 0 not at all.
int Turning(const SDrawVertex& a, const SDrawVertex& b, const SDrawVertex& c) {
  const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return cross > 0.0f ? 1 : cross < 0.0f ? -1 : 0;
}

// The turning both triangles of a quad (as the quad table draws it) or of a listed pair share,
// or 0 where they differ: the parts of a quad, drawn in its corners' order, turn its way.
int QuadTurning(const SDrawVertex* group, bool quad) {
  const int first = Turning(group[0], group[1], group[2]);
  const int second = quad ? Turning(group[2], group[3], group[0]) : Turning(group[3], group[4], group[5]);
  return first == second ? first : 0;
}

// Whether the device's culling drops triangles turning `turning` (culling "clockwise" drops
// those turning clockwise on the screen).
bool CullDrops(uint32_t cull, int turning) {
  return turning == 0 || (cull == GFX_CULL_CW && turning > 0) || (cull == GFX_CULL_CCW && turning < 0);
}

// Calls `each` with every quad of a draw of quads, or pair of listed triangles, its corners
// (null for a pair that makes no quad) and the turning its triangles share (0 where they differ).
template <typename Each>
void ForEachQuad(const SDrawVertex* vertices, bool quads, uint32_t count, Each each) {
  const uint32_t step = quads ? 4 : 6;
  for (uint32_t first = 0; first + step <= count; first += step) {
    SDrawVertex quad[4];
    const bool paired = quads || PairAsQuad(vertices + first, quad);
    each(vertices + first, !paired ? nullptr : quads ? vertices + first : quad, QuadTurning(vertices + first, quads));
  }
}

// A textured screen-space draw of quads (or of pairs of listed triangles) leaves out the
// parts that change nothing the player sees: those that sample only clear texels under
// blending that weights the picture by its alpha (the software renderer then neither reads nor
// mixes those pixels), and, in recorded layers, those later layers cover. The vertices to
// draw, in `g_draw.trimmed` where a part was left out.
const SDrawVertex* VerticesWorthDrawing(CGfxDevice& device, const SDrawVertex* vertices, bool quads, uint32_t* count) {
  if (!TexturedProgramCurrent() || !g_draw.screenSpace || (!quads && *count % 6 != 0)) return vertices;
  CGfxTexture* texture = GetD3DTexture(GetEffectiveTexture(g_draw.texture));
  if (!texture) return vertices;
  // A part left out must not have changed depth.
  uint32_t cull = 0;
  device.GetRenderState(GFX_RS_CULLMODE, &cull);
  const float depth = SameDepth(vertices, *count) ? vertices[0].z : std::numeric_limits<float>::quiet_NaN();
  if (device.DrawMayChangeDepth(depth)) return vertices;
  const std::shared_ptr<const std::vector<uint8_t>> blocks = texture->GetAlphaBlocks();
  SBlockCut how;
  how.blocks = blocks.get();
  how.clearGoes = texture->GetCoverage().someClear && ClearTexelsChangeNothing(DeviceBlend(device), false);
  how.clamp = {g_draw.addressU == kDrawClamp, g_draw.addressV == kDrawClamp};
  if (g_draw.layersRecorded) {
    how.occlusion = &g_draw.occlusion;
    how.layer = g_draw.layer;
  }
  if (!how.clearGoes && !how.occlusion) return vertices;
  std::vector<SDrawVertex>& out = g_draw.trimmed;
  static thread_local std::vector<SDrawVertex> parts;
  out.clear();
  bool cut = false;
  ForEachQuad(vertices, quads, *count, [&](const SDrawVertex* group, const SDrawVertex* corners, int turning) {
    parts.clear();
    // With culling on, the parts turn the quad's way: only where both its triangles do.
    if (corners && (cull == GFX_CULL_NONE || turning != 0) &&
        CutByBlockAlpha(corners, texture->Width(), texture->Height(), how, &parts, nullptr)) {
      cut = true;
      AppendParts(parts, quads, &out);
    } else {
      out.insert(out.end(), group, group + (quads ? 4 : 6));
    }
  });
  if (!cut) return vertices;
  *count = static_cast<uint32_t>(out.size());
  return out.data();
}

// While layers are recorded: the screen rectangles a draw replaces with opaque pixels, for the
// current layer. Such a part is aligned with the screen and its picture, drawn unblended or
// opaque at full alpha under blending that weights the picture by its alpha, with every channel
// written, facing the way culling keeps and a depth test that cannot reject it.
void RecordOpaqueParts(CGfxDevice& device, const SDrawVertex* vertices, bool quads, uint32_t count) {
  if (!TexturedProgramCurrent() || !g_draw.screenSpace || (!quads && count % 6 != 0)) return;
  CGfxTexture* texture = GetD3DTexture(GetEffectiveTexture(g_draw.texture));
  uint32_t blend = 1, cull = 0, channels = 0;
  device.GetRenderState(GFX_RS_ALPHABLENDENABLE, &blend);
  device.GetRenderState(GFX_RS_CULLMODE, &cull);
  device.GetRenderState(GFX_RS_COLORWRITEENABLE, &channels);
  if (!texture || !SameDepth(vertices, count)) return;
  if (blend ? !OpaqueTexelsReplacePixels(device) || (channels & 0xF) != 0xF || !DepthTestPasses(device, vertices[0].z)
            : !StateReplacesPixels(device, vertices[0].z))
    return;
  const SGfxTexelCoverage coverage = texture->GetCoverage();
  const std::shared_ptr<const std::vector<uint8_t>> blocks = texture->GetAlphaBlocks();
  SBlockCut how;
  // Unblended, every texel replaces what lies beneath, clear or not.
  how.blocks = !blend || coverage.opaque ? nullptr : blocks.get();
  how.uniform = kGfxBlockOpaque;
  how.clamp = {g_draw.addressU == kDrawClamp, g_draw.addressV == kDrawClamp};
  if (blend && !coverage.opaque && !coverage.someOpaque) return;
  static thread_local std::vector<SDrawVertex> mixed, opaque;
  ForEachQuad(vertices, quads, count, [&](const SDrawVertex*, const SDrawVertex* corners, int turning) {
    if (!corners || (blend && corners[0].colour >> 24 != 0xFF) || (cull != GFX_CULL_NONE && CullDrops(cull, turning)))
      return;
    mixed.clear();
    opaque.clear();
    if (!CutByBlockAlpha(corners, texture->Width(), texture->Height(), how, &mixed, &opaque)) return;
    for (size_t part = 0; part < opaque.size(); part += 4) {
      const SDrawVertex* q = &opaque[part];
      g_draw.occlusion.AddOpaque(g_draw.layer, std::min({q[0].x, q[1].x, q[2].x, q[3].x}),
                                 std::min({q[0].y, q[1].y, q[2].y, q[3].y}), std::max({q[0].x, q[1].x, q[2].x, q[3].x}),
                                 std::max({q[0].y, q[1].y, q[2].y, q[3].y}));
    }
  });
}

}  // namespace

bool DrawCoversScreen(const SDrawVertex* vertices, uint32_t kind, uint32_t count) {
  const bool quad = kind >= kDrawQuads && count == 4, pair = kind == kDrawTriangleList && count == 6;
  if (!vertices || (!quad && !pair)) return false;
  float box[4] = {vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
  for (uint32_t i = 1; i < count; ++i) {
    box[0] = std::min(box[0], vertices[i].x), box[1] = std::min(box[1], vertices[i].y);
    box[2] = std::max(box[2], vertices[i].x), box[3] = std::max(box[3], vertices[i].y);
  }
  if (!(box[0] <= kDrawScreenLow && box[1] <= kDrawScreenLow && box[2] >= kDrawScreenHigh && box[3] >= kDrawScreenHigh))
    return false;
  // The quad table's triangles are 0 1 2 and 2 3 0; a list's are 0 1 2 and 3 4 5. Two halves
  // that leave out opposite corners make the whole box.
  const int first = CornerLeftOut(vertices, 0, 1, 2, box);
  const int second = quad ? CornerLeftOut(vertices, 2, 3, 0, box) : CornerLeftOut(vertices, 3, 4, 5, box);
  return first >= 0 && second >= 0 && (first ^ second) == 3;
}

bool LastDrawCoveredScreen() { return g_draw.lastDrawCovered; }

uint32_t LastDrawVertexCount() { return g_draw.lastDrawVertices; }

bool SampledTexels(const SDrawVertex* vertices, uint32_t count, uint32_t width, uint32_t height,
                   const SDrawClamp& clamp, SGfxRect* texels) {
  if (count == 0 || width == 0 || height == 0) return false;
  float low[2] = {vertices[0].u, vertices[0].v}, high[2] = {low[0], low[1]};
  for (uint32_t i = 1; i < count; ++i) {
    low[0] = std::min(low[0], vertices[i].u), high[0] = std::max(high[0], vertices[i].u);
    low[1] = std::min(low[1], vertices[i].v), high[1] = std::max(high[1], vertices[i].v);
  }
  // Linear filtering at t (in texels) mixes texels floor(t - 0.5) and the next; a texel more on
  // each side covers the rounding of interpolated coordinates.
  const float size[2] = {static_cast<float>(width), static_cast<float>(height)};
  const bool clamped[2] = {clamp.u, clamp.v};
  int32_t first[2], end[2];
  for (int axis = 0; axis < 2; ++axis) {
    const float from = std::floor(low[axis] * size[axis] - 0.5f) - 1.0f;
    const float to = std::floor(high[axis] * size[axis] - 0.5f) + 3.0f;
    if (!(from >= -1e6f && to <= 1e6f)) return false;  // not finite, or far outside
    first[axis] = static_cast<int32_t>(from);
    end[axis] = static_cast<int32_t>(to);
    // Beyond the picture a wrapped or mirrored draw samples texels from its other side.
    if (clamped[axis]) {
      first[axis] = std::max(first[axis], 0);
      end[axis] = std::min(end[axis], static_cast<int32_t>(size[axis]));
    } else if (first[axis] < 0 || end[axis] > static_cast<int32_t>(size[axis])) {
      return false;
    }
    if (first[axis] >= end[axis]) return false;
  }
  *texels = {first[0], first[1], end[0], end[1]};
  return true;
}

bool DrawNeedsNoBlending(const SDrawBlend& blend, const SGfxTexelCoverage& coverage, const SDrawVertex* vertices,
                         uint32_t count) {
  // Any operation but addition, or other factors, may mix even an opaque picture in.
  if (!blend.enabled || blend.source != GFX_BLEND_SRCALPHA || blend.dest != GFX_BLEND_INVSRCALPHA ||
      (blend.op != GFX_BLENDOP_ADD && blend.op != 0) || !coverage.known || !coverage.opaque)
    return false;
  for (uint32_t i = 0; i < count; ++i)
    if (vertices[i].colour >> 24 != 0xFF) return false;
  return true;
}

bool ClearTexelsChangeNothing(const SDrawBlend& blend, bool changesDepth) {
  return blend.enabled && blend.source == GFX_BLEND_SRCALPHA &&
         (blend.dest == GFX_BLEND_INVSRCALPHA || blend.dest == GFX_BLEND_ONE) &&
         (blend.op == GFX_BLENDOP_ADD || blend.op == 0) && !changesDepth;
}

bool CutByBlockAlpha(const SDrawVertex quad[4], uint32_t width, uint32_t height, const SBlockCut& how,
                     std::vector<SDrawVertex>* mixed, std::vector<SDrawVertex>* opaque) {
  const uint32_t blocksX = (width + kGfxAlphaBlock - 1) / kGfxAlphaBlock;
  const uint32_t blocksY = (height + kGfxAlphaBlock - 1) / kGfxAlphaBlock;
  if (how.blocks && how.blocks->size() != size_t{blocksX} * blocksY) return false;
  SQuadAxis acrossAxis, downAxis;
  uint8_t endAcross[4], endDown[4];
  static thread_local SAxisCells across, down;
  if (!ReadAlignedQuad(quad, &acrossAxis, &downAxis, endAcross, endDown) ||
      !CutAxis(acrossAxis, width, how.clamp.u, &across) || !CutAxis(downAxis, height, how.clamp.v, &down))
    return false;
  // Rectangles of cells of one kind kept grow down row by row while the row below holds that
  // kind under all of them; the cells of a row no rectangle takes start new ones, a run of
  // one kind each. Tall rectangles let the renderer drop what an opaque one hides in whole
  // tiles. All edges are rows and columns of the screen, so where rectangles meet no pixel
  // is drawn twice or missed.
  const size_t mixedFrom = mixed->size(), opaqueFrom = opaque ? opaque->size() : 0;
  bool cut = false;
  struct SRect {
    uint32_t left, right, top;
    uint8_t kind;
  };
  static thread_local std::vector<SRect> open, grown;
  static thread_local std::vector<uint8_t> kinds, taken;
  open.clear();
  auto close = [&](const SRect& r, uint32_t bottom) {
    AppendCells(quad, endAcross, endDown, across, down, r.left, r.right, r.top, bottom,
                r.kind == kGfxBlockOpaque ? opaque : mixed);
  };
  // A cell's rectangle on the screen, for the layers hiding it.
  auto hidden = [&](uint32_t column, uint32_t row) {
    const float x0 = across.position[column], x1 = across.position[column + 1];
    const float y0 = down.position[row], y1 = down.position[row + 1];
    return how.occlusion && how.occlusion->Hides(how.layer, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                                                 std::max(y0, y1));
  };
  for (uint32_t row = 0; row < down.count; ++row) {
    const size_t rowStart = size_t{down.firstBlock + row} * blocksX + across.firstBlock;
    kinds.resize(across.count);
    for (uint32_t column = 0; column < across.count; ++column) {
      // Past an edge of a wrapped axis filtering reaches the other edge: such a cell is mixed.
      const bool measured = down.mayGo[row] && across.mayGo[column];
      uint8_t kind = !measured ? uint8_t{kGfxBlockMixed} : how.blocks ? (*how.blocks)[rowStart + column] : how.uniform;
      if ((kind == kGfxBlockClear && !how.clearGoes) || (kind == kGfxBlockOpaque && !opaque)) kind = kGfxBlockMixed;
      if (kind != kGfxBlockClear && hidden(column, row)) kind = kGfxBlockClear;
      cut = cut || kind != kGfxBlockMixed;
      kinds[column] = kind;
    }
    taken.assign(across.count, 0);
    grown.clear();
    for (const SRect& r : open) {
      bool grows = true;
      for (uint32_t column = r.left; column < r.right && grows; ++column) grows = kinds[column] == r.kind;
      if (!grows) {
        close(r, row);
        continue;
      }
      std::fill(taken.begin() + r.left, taken.begin() + r.right, 1);
      grown.push_back(r);
    }
    for (uint32_t column = 0; column < across.count; ++column) {
      if (taken[column] || kinds[column] == kGfxBlockClear) continue;
      if (!grown.empty() && grown.back().top == row && grown.back().right == column &&
          grown.back().kind == kinds[column])
        grown.back().right = column + 1;
      else
        grown.push_back({column, column + 1, row, kinds[column]});
    }
    open.swap(grown);
  }
  for (const SRect& r : open) close(r, down.count);
  if (!cut) {
    mixed->resize(mixedFrom);
    if (opaque) opaque->resize(opaqueFrom);
  }
  return cut;
}

const uint16_t* GetQuadIndexTable() {
  static const SQuadIndexTable table;
  return table.indices;
}

void InitDrawState() {
  // Every pending setting starts over (a new device knows none of them).
  g_draw = SDrawState();
  g_draw.textured.vertexShader = CreateVertexShaderResource(kDrawTexturedVs, kDrawTexturedVs_Size);
  g_draw.textured.pixelShader = CreatePixelShaderResource(kDrawTexturedPs, kDrawTexturedPs_Size);
  g_draw.texel.vertexShader = CreateVertexShaderResource(kDrawTexturedVs, kDrawTexturedVs_Size);
  g_draw.texel.pixelShader = CreatePixelShaderResource(kDrawTexelPs, kDrawTexelPs_Size);
  g_draw.colour.vertexShader = CreateVertexShaderResource(kDrawColourVs, kDrawColourVs_Size);
  g_draw.colour.pixelShader = CreatePixelShaderResource(kDrawColourPs, kDrawColourPs_Size);
  g_draw.declaration = CreateVertexDeclarationResource(kDrawVertexElements);
  g_draw.quadIndices = CreateQuadIndexBuffer();
  SetTextRenderer(&GetDrawTextRenderer());
}

void ShutdownDrawState() {
  if (GetTextRenderer() == &GetDrawTextRenderer()) SetTextRenderer(nullptr);
  DestroyResource(g_draw.declaration);
  g_draw.declaration = nullptr;
  g_draw.current = nullptr;
  for (DrawProgram* program : {&g_draw.colour, &g_draw.textured, &g_draw.texel}) {
    DestroyResource(program->pixelShader);
    DestroyResource(program->vertexShader);
    *program = DrawProgram();
  }
  // The quad index buffer stays in the resource list until exit; forget it here.
  g_draw.quadIndices = nullptr;
  g_draw.texture = nullptr;
}

void SetDrawTexture(TextureRecord* texture) {
  g_draw.texture = texture;
  g_draw.textureChanged = true;
}

void SetDrawAddressModes(uint32_t u, uint32_t v) {
  if (u == g_draw.addressU && v == g_draw.addressV) return;
  g_draw.addressU = u;
  g_draw.addressV = v;
  g_draw.addressChanged = true;
}

void SetDrawScreenSpace(bool on) {
  if (on != g_draw.screenSpace) g_draw.transformChanged = true;
  g_draw.screenSpace = on;
}

void RequestDrawFiltering() { g_draw.filterRequested = true; }

void SubmitDrawsSoFar() {
  CGfxDevice* device = GetD3DDevice();
  const uint32_t result = device ? device->Flush() : GFX_OK;
  if (IsDeviceFailure(result)) HM_REPORT("Quor/DrawSubmission", "Handing the draws to the renderer failed (0x%08X)", result);
}

void InvalidateDrawState() {
  g_draw.textureChanged = true;
  g_draw.addressChanged = true;
  g_draw.filterRequested = true;
  g_draw.transformChanged = true;
  g_draw.current = nullptr;
}

namespace {

bool AllOpaqueWhite(const SDrawVertex* vertices, uint32_t count) {
  if (!vertices || count == 0) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (vertices[i].colour != 0xFFFFFFFFu) return false;
  return true;
}

// The program for the pending settings: for a textured draw whose vertices are all opaque
// white the texel program (null vertices: the caller's own, whose colours are not told).
uint32_t SetupDrawCallFor(uint32_t kind, uint32_t* count, const SDrawVertex* vertices, uint32_t vertexCount) {
  if (CGfxDevice* device = GetD3DDevice()) {
    CDeviceStates states(*device);
    const DrawProgram& program = !g_draw.texture                         ? g_draw.colour
                                 : AllOpaqueWhite(vertices, vertexCount) ? g_draw.texel
                                                                         : g_draw.textured;
    if (g_draw.current != &program) SwitchProgram(states, program);
    if (g_draw.transformChanged) UploadTransform(states);
    // With the colour program the texture settings stay pending for the next textured draw.
    if (g_draw.current != &g_draw.colour) ApplyTextureSettings(states);
  }
  *count = PrimitiveCount(kind, *count);
  return PrimitiveType(kind);
}

}  // namespace

uint32_t SetupDrawCall(uint32_t kind, uint32_t* count) { return SetupDrawCallFor(kind, count, nullptr, 0); }

namespace {

// Hands `count` vertices to the device: quads through the index table, in as many draws as
// it takes, or `primitives` of `type`. What is noted of a draw holds for the next one: where
// every part was left out, nothing is noted. `covers`: drawn whole, a rectangle over the
// whole screen (the built-in programs discard no fragment, so it reaches every pixel).
uint32_t SubmitParts(CGfxDevice& device, const SDrawVertex* vertices, uint32_t count, bool quads, uint32_t primitives,
                     uint32_t type, bool covers) {
  if (count == 0 || primitives == 0) return GFX_OK;
  NoteScreenDepth(device, vertices, count);
  if (covers) device.NoteDrawCovers();
  if (!quads) return device.DrawPrimitiveUP(type, primitives, vertices, sizeof(SDrawVertex));
  uint32_t result = GFX_OK;
  for (uint32_t first = 0; first < count && !IsDeviceFailure(result); first += kMaxQuadDrawVertices) {
    const uint32_t batch = std::min(count - first, kMaxQuadDrawVertices);
    result = device.DrawIndexedPrimitiveUP(GFX_PT_TRIANGLELIST, 0, batch, batch / 2, GetQuadIndexTable(),
                                           GFX_FMT_INDEX16, vertices + first, sizeof(SDrawVertex));
  }
  return result;
}

}  // namespace

void DrawUserPrimitives(const SDrawVertex* vertices, uint32_t kind, uint32_t count) {
  g_draw.lastDrawCovered = false;
  g_draw.lastDrawVertices = 0;
  CGfxDevice* device = GetD3DDevice();
  if (!device || !vertices) return;
  // Kind 5 and any unknown kind draw quads through the index table.
  const bool quads = kind >= kDrawQuads;
  if (quads && count > kMaxQuadDrawVertices) {
    HM_REPORT("Quor/DrawSubmission", "A quad draw of %u vertices is more than the %u one draw can index", count,
              kMaxQuadDrawVertices);
    return;
  }
  uint32_t primitives = count;
  // Whole quads only: a partial quad would index vertices past the caller's array.
  const uint32_t quadCount = count / 4;
  const uint32_t type = SetupDrawCallFor(kind, &primitives, vertices, quads ? quadCount * 4 : count);
  if (quads ? quadCount == 0 : primitives == 0) return;
  const uint32_t drawn = quads ? quadCount * 4 : count;
  if (g_draw.recordingLayers) {
    if (quads || kind == kDrawTriangleList) RecordOpaqueParts(*device, vertices, quads, drawn);
    return;
  }
  const bool unblended = LeaveBlendingOut(*device, vertices, drawn);
  const bool coversScreen = g_draw.screenSpace && DrawCoversScreen(vertices, kind, drawn) && SameDepth(vertices, drawn);
  const bool covers = coversScreen && StateReplacesPixels(*device, vertices[0].z);
  const bool triangles = kind == kDrawTriangleList;
  // A covering rectangle that fills the depth buffer with its depth lets the device clear the
  // buffer to it first: its parts then change no depth, and may be cut like any other draw's.
  if (coversScreen) device->ClearDepthForCoveringDraw(vertices[0].z);
  uint32_t partVertices = drawn;
  const SDrawVertex* parts = !quads && !triangles ? vertices : VerticesWorthDrawing(*device, vertices, quads, &partVertices);
  const bool wholeDrawn = parts == vertices;
  const uint32_t result = SubmitParts(*device, parts, partVertices, quads, wholeDrawn ? primitives : partVertices / 3,
                                      type, coversScreen && wholeDrawn);
  if (IsDeviceFailure(result)) {
    if (quads)
      HM_REPORT("Quor/DrawSubmission", "Drawing %u quads failed (0x%08X)", quadCount, result);
    else
      HM_REPORT("Quor/DrawSubmission", "Drawing %u primitives of kind %u failed (0x%08X)", primitives, kind, result);
  }
  if (unblended) device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
  g_draw.lastDrawCovered = covers && !IsDeviceFailure(result);
  g_draw.lastDrawVertices = IsDeviceFailure(result) ? 0 : partVertices;
}

void BeginDrawOcclusionRecord() {
  g_draw.occlusion.Reset();
  g_draw.recordingLayers = true;
  g_draw.layersRecorded = false;
  g_draw.layer = 0;
  g_draw.statesBeforeRecord.resize(kRenderStateCount);
  for (uint32_t state = 0; state < kRenderStateCount; ++state)
    g_draw.statesBeforeRecord[state] = GetRecordedRenderState(state);
}

void SetDrawOcclusionLayer(uint32_t layer) { g_draw.layer = layer; }

void EndDrawOcclusionRecord() {
  g_draw.recordingLayers = false;
  g_draw.layersRecorded = true;
  for (uint32_t state = 0; state < kRenderStateCount; ++state)
    if (GetRecordedRenderState(state) != g_draw.statesBeforeRecord[state])
      SetEngineRenderState(state, g_draw.statesBeforeRecord[state]);
}

void EndDrawOcclusion() {
  g_draw.recordingLayers = false;
  g_draw.layersRecorded = false;
}

void DrawLayersOverRecord(const std::function<void()>& drawLayers) {
  BeginDrawOcclusionRecord();
  drawLayers();
  EndDrawOcclusionRecord();
  drawLayers();
  EndDrawOcclusion();
}

const float* GetScreenMatrix() { return kScreenMatrix; }
CResource_VertexDeclaration* GetDrawVertexDeclaration() { return g_draw.declaration; }
CResource_IndexBuffer* GetQuadIndexBuffer() { return g_draw.quadIndices; }

SDrawStateView GetDrawStateView() {
  return {g_draw.current,     &g_draw.textured,       &g_draw.texel,           &g_draw.colour,          g_draw.texture,
          g_draw.addressU,    g_draw.addressV,        g_draw.screenSpace,      g_draw.textureChanged,
          g_draw.addressChanged, g_draw.filterRequested, g_draw.transformChanged};
}
