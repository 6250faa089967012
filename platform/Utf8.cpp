/*
 * Decodes UTF-8 one code point at a time. WideFromUtf8 runs the decoder until its -1 end mark, and
 * Cp1252FromCodePoint turns a single decoded value into a byte.
 */
#include "platform/Utf8.h"

namespace plat {

int32_t NextUtf8CodePoint(const char*& p, const char* end) {
    if (p >= end) return -1;
    const unsigned char lead = static_cast<unsigned char>(*p++);
    if (lead < 0x80) return lead;
    int length = 0;
    int32_t cp = 0, min = 0;
    // Leads 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards would exceed 0x10FFFF,
    // so both end as U+FFFD with one byte consumed.
    if (lead >= 0xC2 && lead <= 0xDF) { length = 1; cp = lead & 0x1F; min = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 2; cp = lead & 0x0F; min = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 3; cp = lead & 0x07; min = 0x10000; }
    else return 0xFFFD;
    for (int i = 0; i < length; ++i) {
        if (p >= end || (static_cast<unsigned char>(*p) & 0xC0) != 0x80) return 0xFFFD;  // cut: p stays
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
    }
    // The minimum catches overlong forms the lead cannot reveal: E0 80 80 yields 0, below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

std::wstring WideFromUtf8(const std::string& utf8) {
    std::wstring wide;
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    for (int32_t cp; (cp = NextUtf8CodePoint(p, end)) >= 0;) wide += static_cast<wchar_t>(cp);
    return wide;
}

int Cp1252FromCodePoint(int32_t cp) {
    if (cp < 0) return 0;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return cp;
    // The code page's own signs in 0x80 .. 0x9F.
    static const int32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // Zero entries are gaps; cp is at least 0x80 here, so they never match.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return 0;
}

}  // namespace plat
