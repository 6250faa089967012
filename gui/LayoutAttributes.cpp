// LayoutAttributes.cpp: the attribute readers shared by the widget controls.
#include "gui/LayoutAttributes.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "runtime/Xml.h"

// Converts attribute text to numbers and alignment codes, with the caller's variable serving as
// the default when the attribute is absent. Integers and colours that are too large are brought to
// a limit instead of being refused.
bool ReadIntAttribute(const TiXmlElement& element, const char* name, int& value) {
    int parsed = 0;
    if (!XmlQueryInt(&element, name, &parsed)) return false;
    value = std::clamp(parsed, -LAYOUT_INT_LIMIT, LAYOUT_INT_LIMIT);
    return true;
}

// The comparison is exact, so "Left" or " left" counts as an unknown word.
void ReadHAlignAttribute(const TiXmlElement& element, const char* name, int& align) {
    const char* word = element.Attribute(name);
    if (!word) return;
    if (std::strcmp(word, "left") == 0) align = 0;
    else if (std::strcmp(word, "center") == 0) align = 1;
    else if (std::strcmp(word, "right") == 0) align = 2;
}

void ReadVAlignAttribute(const TiXmlElement& element, const char* name, int& align) {
    const char* word = element.Attribute(name);
    if (!word) return;
    if (std::strcmp(word, "top") == 0) align = 0;
    else if (std::strcmp(word, "center") == 0) align = 1;
    else if (std::strcmp(word, "bottom") == 0) align = 2;
}

uint32_t ParseHexColour(const char* text, bool* wholeString) {
    if (wholeString) *wholeString = false;
    if (!text) return 0;
    char* end = nullptr;
    // strtoull sets errno only on failure, so an earlier ERANGE would otherwise pass for an
    // overflow here.
    errno = 0;
    const unsigned long long wide = std::strtoull(text, &end, 16);
    const bool overflow = errno == ERANGE;
    // Set before the overflow return, so a clamped number can still count as whole. An empty
    // string fails because end has not moved, and a trailing space fails too.
    if (wholeString) *wholeString = end != text && *end == '\0';
    if (overflow) return 0xFFFFFFFFu;
    // A minus sign negates modulo 2^32, as the 32-bit reader does, unless the number itself is past 32
    // bits; the wide reader negates modulo 2^64, so the magnitude is taken back first.
    const char* sign = text;
    while (std::isspace(static_cast<unsigned char>(*sign))) ++sign;
    // "-2" is read as 2^64 - 2; its magnitude is 2, so the low 32 bits, 0xFFFFFFFE, are returned.
    const unsigned long long magnitude = *sign == '-' ? 0ull - wide : wide;
    if (magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    return uint32_t(wide);
}

// Text without a hexadecimal digit parses as 0 and overwrites value; only a missing attribute
// keeps it.
void ReadHexAttribute(const TiXmlElement& element, const char* name, uint32_t& value) {
    if (const char* text = element.Attribute(name)) value = ParseHexColour(text);
}
