// CRC-32 of box frames (zlib's polynomial and bit order). Opening a box
// checksums every byte of the file, so on x86-64 processors with carry-less
// multiplication the bulk is folded 64 bytes at a time (several times
// faster than zlib's tables); short pieces and the last few bytes go
// through zlib.

#include "box_codec.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace BoxCodec {

namespace {

quint32 zlibCrc(quint32 crc, const char* data, qsizetype size) {
    uLong c = crc;
    while (size > 0) {
        const uInt chunk = uInt(qMin<qsizetype>(size, 1 << 30));
        c = ::crc32(c, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return quint32(c);
}

#if defined(__x86_64__)

#define ILO_CLMUL __attribute__((target("pclmul,sse4.1")))

ILO_CLMUL inline __m128i load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// x·k (both halves) folded onto the next 16 bytes.
ILO_CLMUL inline __m128i fold(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

#define ILO_CLMUL512 __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

// The 16-byte fold on four lanes at once (0x96: a ^ b ^ c in one instruction).
ILO_CLMUL512 inline __m512i fold(__m512i x, __m512i k, __m512i next) {
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00),
                                     _mm512_clmulepi64_epi128(x, k, 0x11), next, 0x96);
}

// Four 64-byte accumulators fold 256 bytes per step; at the end they are
// folded into one, whose four 16-byte lanes are the state the 16-byte code
// below carries on with. Returns the bytes consumed (a multiple of 64).
ILO_CLMUL512 qsizetype foldWide(quint32 raw, const char* p, qsizetype size, __m128i lanes[4]) {
    // x^(2048±32) mod P: a 256-byte fold; x^(512±32): a 64-byte fold.
    const __m512i k256 = _mm512_set_epi64(0x1322d1430, 0x11542778a, 0x1322d1430, 0x11542778a,
                                          0x1322d1430, 0x11542778a, 0x1322d1430, 0x11542778a);
    const __m512i k64 = _mm512_set_epi64(0x1c6e41596, 0x154442bd4, 0x1c6e41596, 0x154442bd4,
                                         0x1c6e41596, 0x154442bd4, 0x1c6e41596, 0x154442bd4);
    const char* start = p;
    __m512i z0 = _mm512_xor_si512(_mm512_loadu_si512(p),
                                  _mm512_zextsi128_si512(_mm_cvtsi32_si128(int(raw))));
    __m512i z1 = _mm512_loadu_si512(p + 64), z2 = _mm512_loadu_si512(p + 128),
            z3 = _mm512_loadu_si512(p + 192);
    for (p += 256, size -= 256; size >= 256; p += 256, size -= 256) {
        z0 = fold(z0, k256, _mm512_loadu_si512(p));
        z1 = fold(z1, k256, _mm512_loadu_si512(p + 64));
        z2 = fold(z2, k256, _mm512_loadu_si512(p + 128));
        z3 = fold(z3, k256, _mm512_loadu_si512(p + 192));
    }
    z1 = fold(z0, k64, z1);
    z2 = fold(z1, k64, z2);
    z3 = fold(z2, k64, z3);
    _mm512_storeu_si512(lanes, z3);
    return p - start;
}

bool canFoldWide() {
    static const bool yes = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("vpclmulqdq");
    return yes;
}

// Folding constants of the reflected polynomial 0xEDB88320: x^(4*128±32)
// and x^(128±32) mod P for the 64-byte and 16-byte folds, x^64 mod P for
// the last fold, and the Barrett reduction pair (mu, P).
ILO_CLMUL quint32 foldCrc(quint32 raw, const char* p, qsizetype size) {
    const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i poly = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);

    __m128i x1, x2, x3, x4;
    if (size >= 256 && canFoldWide()) {
        __m128i lanes[4];
        const qsizetype done = foldWide(raw, p, size, lanes);
        p += done;
        size -= done;
        x1 = lanes[0], x2 = lanes[1], x3 = lanes[2], x4 = lanes[3];
    } else {
        x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(raw)));
        x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
        p += 64;
        size -= 64;
    }
    for (; size >= 64; p += 64, size -= 64) {
        x1 = fold(x1, k1k2, load(p));
        x2 = fold(x2, k1k2, load(p + 16));
        x3 = fold(x3, k1k2, load(p + 32));
        x4 = fold(x4, k1k2, load(p + 48));
    }
    x1 = fold(x1, k3k4, x2);
    x1 = fold(x1, k3k4, x3);
    x1 = fold(x1, k3k4, x4);
    for (; size >= 16; p += 16, size -= 16)
        x1 = fold(x1, k3k4, load(p));

    // 128 → 64 bits, then 64 → 32 by Barrett reduction.
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(k3k4, x1, 0x01), _mm_srli_si128(x1, 8));
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00),
                       _mm_srli_si128(x1, 4));
    __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10), mask32);
    t = _mm_xor_si128(_mm_clmulepi64_si128(t, poly, 0x00), x1);
    return quint32(_mm_extract_epi32(t, 1));
}

bool canFold() {
    static const bool yes = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return yes;
}

#endif

} // namespace

quint32 crc32Update(quint32 crc, const char* data, qsizetype size) {
#if defined(__x86_64__)
    if (size >= 64 && canFold()) {
        const qsizetype bulk = size & ~qsizetype(15);
        crc = ~foldCrc(~crc, data, bulk);
        data += bulk;
        size -= bulk;
    }
#endif
    return zlibCrc(crc, data, size);
}

quint32 crc32(const char* data, qsizetype size) {
    return crc32Update(crc32Init(), data, size);
}

} // namespace BoxCodec
