// LayoutAttributes.h: reading the attributes of a widget layout's elements.
//
// One reader per kind of value, so that every control reads integers, alignment words and hexadecimal
// colours the same way. A missing attribute leaves the value alone.
#pragma once

#include <cstdint>

class TiXmlElement;

// Bound of every integer a layout gives: far beyond any screen, yet small enough that the controls'
// scaling and sums of such values stay inside an int.
constexpr int LAYOUT_INT_LIMIT = 1 << 20;

// True when the attribute is present and an integer (read as TinyXML's query reads it), brought into
// -LAYOUT_INT_LIMIT .. LAYOUT_INT_LIMIT; value is left alone otherwise.
bool ReadIntAttribute(const TiXmlElement& element, const char* name, int& value);

// "left"/"top" 0, "center" 1, "right"/"bottom" 2; any other word (or none) leaves align alone.
void ReadHAlignAttribute(const TiXmlElement& element, const char* name, int& align);
void ReadVAlignAttribute(const TiXmlElement& element, const char* name, int& align);

// A hexadecimal number as strtoul base 16 reads it, parsed wide so that a value past 32 bits clamps to
// 0xFFFFFFFF instead of wrapping. wholeString tells whether nothing but the number was there (and there
// was at least one digit).
uint32_t ParseHexColour(const char* text, bool* wholeString = nullptr);

// "fontcolor" and the caret colours: the parsed value is taken even when characters follow it.
void ReadHexAttribute(const TiXmlElement& element, const char* name, uint32_t& value);
