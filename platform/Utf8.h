// Utf8.h: UTF-8 decoding, where Windows used MultiByteToWideChar with code page 65001.
//
// Linux differences: wide strings are UTF-32 (wchar_t is 32 bits), so one code point is one wchar_t.
// Malformed bytes (a stray continuation byte, an overlong form, a surrogate, a cut sequence) decode to
// U+FFFD each, as MultiByteToWideChar does, and never read past the end.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The code point at p (of at most `left` bytes); advances p past it. Returns -1 at the end.
int32_t NextUtf8CodePoint(const char*& p, const char* end);

std::wstring WideFromUtf8(const std::string& utf8);

// The Windows-1252 byte of a code point (the game's fonts and names are in that code page), 0 when the
// code page has none.
int Cp1252FromCodePoint(int32_t codePoint);

}  // namespace plat
