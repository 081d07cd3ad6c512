/*
 * Draws by writing pixel bytes directly into the target surface, clipping each rectangle first and
 * then working row by row. Copy and CopyScaled both hand their rows to BlendRow, which lets the
 * widest available vector loop take the bulk and leaves the remainder to narrower steps, ending in
 * CopyPixel. Fill has its own loops, with a lookup table for the pixels left over from the vector
 * part. The paths must agree to the last bit, because one row can pass through several of them; a
 * change to the arithmetic in one has to be made in the others.
 */
#include "engine/SoftwareCanvas.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The AVX2 functions are compiled through a target attribute, whatever instruction set the rest of
// the build assumes, so HasAvx2 has to be asked before one of them is called.
#define QUOXLE_CANVAS_AVX2 1
#endif

namespace engine {

namespace {

// Pixels are four bytes with the alpha in the last one; the colour channels get the same
// arithmetic whatever their order.
constexpr int ALPHA = 3;

// Truncates rather than rounds: Mul(128, 128) is 16384 / 255 = 64. Multiplying by 255 gives the
// value back unchanged, which is why the shortcuts for full alpha change no result.
unsigned Mul(unsigned a, unsigned b) {
    return a * b / 255u;
}

// Cuts rectangle down to its part on the target and reports in skipX and skipY how much went from
// its left and top, so that a copy can start that far into its source. A 50 wide rectangle at x =
// -10 becomes x = 0, width 40 with skipX = 10. When nothing is left, or the size is zero or
// negative, it returns false and leaves the arguments as they were.
bool Clip(const SDL_Surface* target, SDL_Rect& rectangle, int& skipX, int& skipY) {
    const int x0 = std::max(rectangle.x, 0), y0 = std::max(rectangle.y, 0);
    const int x1 = std::min(rectangle.x + rectangle.w, target->w);
    const int y1 = std::min(rectangle.y + rectangle.h, target->h);
    if (x1 <= x0 || y1 <= y0)
        return false;
    skipX = x0 - rectangle.x;
    skipY = y0 - rectangle.y;
    rectangle = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Steps by pitch rather than width, since rows may be padded. The coordinates are not checked and
// must already be clipped.
Uint8* Row(SDL_Surface* surface, int x, int y) {
    return static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
}

const Uint8* Row(const SDL_Surface* surface, int x, int y) {
    return static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
}

// One pixel of a copy (see Copy): the source's alpha, multiplied by alpha, premultiplies its
// colour, which is then blended over (or added to) the pixel below.
void CopyPixel(const Uint8* s, Uint8* d, unsigned alpha, SDL_BlendMode blend) {
    unsigned sa = s[ALPHA];
    if (alpha != 255)
        sa = Mul(sa, alpha);
    // Without blending the colour is stored as it is, not premultiplied; only the alpha takes the
    // modulation.
    if (blend == SDL_BLENDMODE_NONE) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = static_cast<Uint8>(sa);
        return;
    }
    if (sa == 0)
        return;
    unsigned c0 = s[0], c1 = s[1], c2 = s[2];
    if (sa < 255)
        c0 = Mul(c0, sa), c1 = Mul(c1, sa), c2 = Mul(c2, sa);
    // Adding saturates the three colours at 255 and leaves the alpha below untouched.
    if (blend == SDL_BLENDMODE_ADD) {
        d[0] = static_cast<Uint8>(std::min(c0 + d[0], 255u));
        d[1] = static_cast<Uint8>(std::min(c1 + d[1], 255u));
        d[2] = static_cast<Uint8>(std::min(c2 + d[2], 255u));
        return;
    }
    // The sums need no clamp: the premultiplied colour is at most sa and the part from below at
    // most 255 - sa. Colour 200 with alpha 128 over 100 gives 100 + 127 * 100 / 255 = 100 + 49 =
    // 149.
    const unsigned inverse = 255u - sa;
    d[0] = static_cast<Uint8>(c0 + Mul(inverse, d[0]));
    d[1] = static_cast<Uint8>(c1 + Mul(inverse, d[1]));
    d[2] = static_cast<Uint8>(c2 + Mul(inverse, d[2]));
    d[3] = static_cast<Uint8>(sa + Mul(inverse, d[3]));
}

#if defined(__SSE2__)
// x / 255 in every 16-bit lane, exact for x <= 255 * 255.
inline __m128i Div255(__m128i x) {
    // Computes (x + 1 + (x >> 8)) >> 8. For 254 that is 255 >> 8 = 0, for 255 it is 256 >> 8 = 1,
    // and for 65025 it is 65280 >> 8 = 255. The largest sum, 65280, still fits an unsigned lane;
    // the shifts must stay logical because such values look negative as signed ones.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                          8);
}

// Two pixels as eight 16-bit lanes: the blend of CopyPixel, which comes out exact for every
// alpha from 0 to 255 without its shortcuts.
inline __m128i BlendTwo(__m128i s, __m128i d, __m128i alpha, bool modulate, bool add) {
    // The arguments run from the highest lane down, so the mask covers lanes 3 and 7, the alphas
    // of the two pixels.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    // Spreads each pixel's alpha over all four of its lanes, so one multiplication serves the
    // whole pixel.
    __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    if (modulate)
        sa = Div255(_mm_mullo_epi16(sa, alpha));
    __m128i colour = Div255(_mm_mullo_epi16(s, sa));
    // Clearing the source's alpha lanes makes the addition keep the alpha below. Sums reach 510 at
    // most, so the signed minimum is good enough.
    if (add) {
        colour = _mm_andnot_si128(alphaLanes, colour);
        return _mm_min_epi16(_mm_add_epi16(colour, d), _mm_set1_epi16(255));
    }
    // The multiplication also turned the alpha lanes into alpha times alpha; they are replaced by
    // sa itself before the blend.
    colour = _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, sa));
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), sa);
    return _mm_add_epi16(colour, Div255(_mm_mullo_epi16(inverse, d)));
}
#endif

#if defined(QUOXLE_CANVAS_AVX2)
// BlendTwo, four pixels at a time (two in each 128-bit half).
__attribute__((target("avx2"))) inline __m256i Div255Wide(__m256i x) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// Must stay in step with BlendTwo, operation for operation. The shuffles act within each 128-bit
// half, so every pixel still gets its own alpha.
__attribute__((target("avx2"))) inline __m256i BlendFour(__m256i s, __m256i d, __m256i alpha,
                                                         bool modulate, bool add) {
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    if (modulate)
        sa = Div255Wide(_mm256_mullo_epi16(sa, alpha));
    __m256i colour = Div255Wide(_mm256_mullo_epi16(s, sa));
    if (add) {
        colour = _mm256_andnot_si256(alphaLanes, colour);
        return _mm256_min_epi16(_mm256_add_epi16(colour, d), _mm256_set1_epi16(255));
    }
    colour =
        _mm256_or_si256(_mm256_andnot_si256(alphaLanes, colour), _mm256_and_si256(alphaLanes, sa));
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), sa);
    return _mm256_add_epi16(colour, Div255Wide(_mm256_mullo_epi16(inverse, d)));
}

// Eight pixels at a time while they last; returns how many it did.
__attribute__((target("avx2"))) int CopyRowWide(const Uint8* s, Uint8* d, int count, Uint8 alpha,
                                                bool add) {
    const bool modulate = alpha != 255;
    const __m256i zero = _mm256_setzero_si256(), factor = _mm256_set1_epi16(alpha);
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    // The pointers advance in the loop header, so the continue statements below still move on to
    // the next eight pixels.
    for (; i + 8 <= count; i += 8, s += 32, d += 32) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i alphas = _mm256_and_si256(source, alphaBytes);
        // The mask has one bit per byte, 32 in all, so -1 means that all eight pixels have alpha
        // 0. They would leave the target unchanged, in adding as in blending.
        const int transparent = _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero));
        if (transparent == -1)
            continue;
        // Opaque pixels replace what is below only when no modulation lowers their alpha and the
        // mode is not adding.
        if (!modulate && !add &&
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, alphaBytes)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), source);
            continue;
        }
        const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        // Unpacking and packing both work within the 128-bit halves, so the pixels come back in
        // their original order even though low does not hold the first four.
        const __m256i low = BlendFour(_mm256_unpacklo_epi8(source, zero),
                                      _mm256_unpacklo_epi8(below, zero), factor, modulate, add);
        const __m256i high = BlendFour(_mm256_unpackhi_epi8(source, zero),
                                       _mm256_unpackhi_epi8(below, zero), factor, modulate, add);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_packus_epi16(low, high));
    }
    return i;
}

// Asks the processor once and remembers the answer, as this is called for every blended row.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

// The conditions the rest of the code builds on: four bytes per pixel, the alpha in byte 3 (the
// top mask byte on a little-endian machine), and pixels that can be reached without locking the
// surface. A null surface gives false. Fill, Copy and CopyScaled do not check again, so the caller
// has to ask first.
bool SoftwareCanvas::Supports(const SDL_Surface* surface) {
    return SDL_BYTEORDER == SDL_LIL_ENDIAN && surface && surface->format->BytesPerPixel == 4 &&
           surface->format->Amask == 0xff000000u && !SDL_MUSTLOCK(surface);
}

void SoftwareCanvas::Fill(const SDL_Rect& rectangle, SDL_Color color, SDL_BlendMode blend) {
    SDL_Rect area = rectangle;
    int skipX = 0, skipY = 0;
    if (!Clip(_target, area, skipX, skipY))
        return;
    // Stores the colour with its alpha unmultiplied, overwriting all four channels.
    if (blend == SDL_BLENDMODE_NONE) {
        const Uint32 pixel = SDL_MapRGBA(_target->format, color.r, color.g, color.b, color.a);
        for (int y = 0; y < area.h; ++y) {
            Uint32* row = reinterpret_cast<Uint32*>(Row(_target, area.x, area.y + y));
            std::fill(row, row + area.w, pixel);
        }
        return;
    }
    // What every byte value of each channel becomes: SDL blends the colour, first multiplied
    // by its alpha, over the pixel (or adds it, keeping the pixel's alpha).
    const SDL_PixelFormat* format = _target->format;
    const unsigned alpha = color.a, inverse = 255u - alpha;
    // Dividing a channel's shift by 8 gives its byte position in memory, so the same code serves
    // either order of red and blue.
    std::array<unsigned, 4> add{};
    add[format->Rshift / 8] = Mul(color.r, alpha);
    add[format->Gshift / 8] = Mul(color.g, alpha);
    add[format->Bshift / 8] = Mul(color.b, alpha);
    add[ALPHA] = alpha;
    // Built for each blended fill, however small. With SSE2 the table serves only the last one to
    // three pixels of a row; without it, every pixel.
    std::array<std::array<Uint8, 256>, 4> table{};
    for (int channel = 0; channel < 4; ++channel) {
        for (unsigned value = 0; value < 256; ++value) {
            unsigned result;
            if (blend == SDL_BLENDMODE_ADD) {
                result = channel == ALPHA ? value : std::min(value + add[channel], 255u);
            } else {
                // For red 200 with alpha 128, add is 100 and inverse 127, so a value of 50 becomes
                // 127 * 50 / 255 + 100 = 24 + 100 = 124. The sum cannot pass 255, as add is at
                // most alpha and the other term at most 255 - alpha.
                result = Mul(inverse, value) + add[channel];
            }
            table[channel][value] = static_cast<Uint8>(result);
        }
    }
#if defined(__SSE2__)
    // Blending in 16-bit lanes: d * (255 - a) / 255 + colour, the division exact (see Div255).
    Uint8 bytes[4] = {};
    for (int channel = 0; channel < 4; ++channel)
        bytes[channel] = static_cast<Uint8>(add[channel]);
    Uint32 packed = 0;
    std::memcpy(&packed, bytes, 4);
    const __m128i zero = _mm_setzero_si128();
    // Two copies of the premultiplied colour widened to 16-bit lanes, in the byte order of the
    // target's pixels.
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(packed)), zero);
    const __m128i keepAlpha = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i factor = _mm_set1_epi16(static_cast<short>(inverse));
    const bool additive = blend == SDL_BLENDMODE_ADD;
    auto two = [&](__m128i below) {
        if (additive) {
            return _mm_min_epi16(_mm_add_epi16(_mm_andnot_si128(keepAlpha, colour), below),
                                 _mm_set1_epi16(255));
        }
        return _mm_add_epi16(colour, Div255(_mm_mullo_epi16(below, factor)));
    };
#endif
    for (int y = 0; y < area.h; ++y) {
        Uint8* p = Row(_target, area.x, area.y + y);
        int x = 0;
#if defined(__SSE2__)
        // Leaves x and p at the first pixel not done, where the table loop takes over.
        for (; x + 4 <= area.w; x += 4, p += 16) {
            const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i low = two(_mm_unpacklo_epi8(below, zero));
            const __m128i high = two(_mm_unpackhi_epi8(below, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(low, high));
        }
#endif
        for (; x < area.w; ++x, p += 4) {
            p[0] = table[0][p[0]];
            p[1] = table[1][p[1]];
            p[2] = table[2][p[2]];
            p[3] = table[3][p[3]];
        }
    }
}

// The row is worked off in stages that share i, s and d: 15 blended pixels go as 8 through AVX2, 4
// through SSE2 and 3 through CopyPixel. Each stage must leave all three at the first pixel still
// to do.
void SoftwareCanvas::BlendRow(const Uint8* s, Uint8* d, int count, Uint8 alpha,
                              SDL_BlendMode blend) {
    // A plain copy is possible only at full alpha. With a lower one the alpha bytes change, and
    // since the vector stages skip this mode, CopyPixel does the whole row.
    if (blend == SDL_BLENDMODE_NONE && alpha == 255) {
        std::memcpy(d, s, static_cast<size_t>(count) * 4);
        return;
    }
    int i = 0;
#if defined(QUOXLE_CANVAS_AVX2)
    if (blend != SDL_BLENDMODE_NONE && HasAvx2()) {
        i = CopyRowWide(s, d, count, alpha, blend == SDL_BLENDMODE_ADD);
        s += i * 4, d += i * 4;
    }
#endif
#if defined(__SSE2__)
    if (blend != SDL_BLENDMODE_NONE) {
        const bool add = blend == SDL_BLENDMODE_ADD, modulate = alpha != 255;
        const __m128i zero = _mm_setzero_si128(), factor = _mm_set1_epi16(alpha);
        const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; i + 4 <= count; i += 4, s += 16, d += 16) {
            const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            // Pictures are mostly fully transparent or fully opaque pixels.
            const __m128i alphas = _mm_and_si128(source, alphaBytes);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xffff)
                continue;
            // Holds under the same conditions as in CopyRowWide: no modulation and no adding.
            if (!modulate && !add &&
                _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaBytes)) == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), source);
                continue;
            }
            const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            const __m128i low = BlendTwo(_mm_unpacklo_epi8(source, zero),
                                         _mm_unpacklo_epi8(below, zero), factor, modulate, add);
            const __m128i high = BlendTwo(_mm_unpackhi_epi8(source, zero),
                                          _mm_unpackhi_epi8(below, zero), factor, modulate, add);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(low, high));
        }
    }
#endif
    for (; i < count; ++i, s += 4, d += 4)
        CopyPixel(s, d, alpha, blend);
}

// Source must not be null. After clipping, area is the visible part on the target, and the skipped
// columns and rows move the starting point in the source by the same amount.
void SoftwareCanvas::Copy(const SDL_Surface* source, int x, int y, Uint8 alpha,
                          SDL_BlendMode blend) {
    SDL_Rect area{x, y, source->w, source->h};
    int skipX = 0, skipY = 0;
    if (!Clip(_target, area, skipX, skipY))
        return;
    for (int row = 0; row < area.h; ++row)
        BlendRow(Row(source, skipX, skipY + row), Row(_target, area.x, area.y + row), area.w, alpha,
                 blend);
}

// Samples and tints one visible row at a time into _row, then lets BlendRow draw it, so scaled
// pictures blend exactly as unscaled ones. The source rectangle is not clipped and must lie within
// pixels, with sides below 65536 so that the 16.16 shift fits in 32 bits.
void SoftwareCanvas::CopyScaled(const Uint8* pixels, int pitch, const SDL_Rect& source,
                                const SDL_Rect& destination, SDL_Color color, SDL_BlendMode blend) {
    SDL_Rect area = destination;
    int skipX = 0, skipY = 0;
    // Success of Clip also means that destination has a positive width and height, which the
    // divisions below rely on.
    if (source.w <= 0 || source.h <= 0 || !Clip(_target, area, skipX, skipY))
        return;
    // SDL's nearest sampling: 16.16 steps from half a step in.
    const Uint32 stepX = (static_cast<Uint32>(source.w) << 16) / destination.w;
    // Four source pixels over eight target pixels give a step of 32768 and a start of 16384: the
    // positions 16384, 49152 and 81920 pick pixels 0, 0 and 1. As the step is rounded down, the
    // last position stays inside the source.
    const Uint32 stepY = (static_cast<Uint32>(source.h) << 16) / destination.h;
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255;
    std::array<unsigned, 3> tint{};
    const SDL_PixelFormat* format = _target->format;
    tint[format->Rshift / 8] = color.r;
    tint[format->Gshift / 8] = color.g;
    tint[format->Bshift / 8] = color.b;
    // The buffer is a member so that its memory is reused from one call to the next.
    _row.resize(static_cast<size_t>(area.w) * 4);
    for (int row = 0; row < area.h; ++row) {
        const Uint32 y = (stepY / 2 + stepY * static_cast<Uint32>(skipY + row)) >> 16;
        const Uint8* line = pixels + (source.y + static_cast<int>(y)) * pitch + source.x * 4;
        Uint8* out = _row.data();
        // Starts at the sample of the first visible column. The steps come from the unclipped
        // destination, so a picture partly off the target shows the same pixels as it would in
        // full.
        Uint32 position = stepX / 2 + stepX * static_cast<Uint32>(skipX);
        for (int i = 0; i < area.w; ++i, out += 4, position += stepX) {
            std::memcpy(out, line + (position >> 16) * 4, 4);
            if (tinted) {
                out[0] = static_cast<Uint8>(Mul(out[0], tint[0]));
                out[1] = static_cast<Uint8>(Mul(out[1], tint[1]));
                out[2] = static_cast<Uint8>(Mul(out[2], tint[2]));
            }
        }
        // The tint is already in the row; only the colour's alpha is left for BlendRow to apply.
        BlendRow(_row.data(), Row(_target, area.x, area.y + row), area.w, color.a, blend);
    }
}

}  // namespace engine
