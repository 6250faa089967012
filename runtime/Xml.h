// Xml.h: the one way the game reads XML text, and TinyXML's number queries done safely.
//
// TinyXML 2.6 steps over a UTF-8 sequence by the length its lead byte claims, so a text that ends inside
// one is read past its end. Every XML text goes through ParseXml, which hands the parser a copy whose end
// cannot be overrun: an unfinished trailing sequence is cut and the copy is padded with NULs.
// The number queries read attributes the way TinyXML's own queries do (sscanf's "%d" and "%lf": leading
// blanks, a sign and trailing text allowed), without sscanf's undefined overflow and without the locale.
#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// Parses `size` bytes of `data` into `doc`; false on a parse error. The text ends at its first NUL byte,
// as it did for TinyXML. `stop` (optional) receives the offset where the parser stopped without error,
// which is before the end when stray text follows the last element.
bool ParseXml(TiXmlDocument& doc, const void* data, size_t size, size_t* stop = nullptr);
bool ParseXml(TiXmlDocument& doc, const std::string& text, size_t* stop = nullptr);

// The text handed to TinyXML: `data` up to its first NUL, an unfinished UTF-8 sequence at the end cut off,
// followed by NUL padding longer than any sequence. Exposed for the tests.
std::string XmlGuardedText(const void* data, size_t size);

// An int read as sscanf("%d") reads it; values beyond int saturate. False when absent or not a number.
bool XmlQueryInt(const TiXmlElement* element, const char* attr, int* out);
// A double read as sscanf("%lf") reads it in the C locale. False when absent or not a number.
bool XmlQueryDouble(const TiXmlElement* element, const char* attr, double* out);
// The same rules applied to a bare string (attribute values already fetched, text of elements).
bool XmlParseInt(const char* text, int* out);
bool XmlParseDouble(const char* text, double* out);

// Text escaped for an attribute value or element text so that ParseXml gives back the same bytes: the five
// markup characters and control bytes become references; bytes of 0x80 and above stay as they are (the
// declaration of the file says how they are read). Unlike TinyXML's own printer, a "&#x" already in the
// text is escaped too, so it is not read back as a character.
std::string XmlEscape(const std::string& text);
// Appends the element, its attributes and its child elements as TinyXML's printer lays them out (four
// spaces per level, one element a line), escaped with XmlEscape.
void XmlPrintElement(const TiXmlElement& element, std::string& out, int depth = 0);
