// Xml.cpp: guarded XML parsing and TinyXML-compatible number reading.
#include "runtime/Xml.h"

#include <tinyxml.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Longer than the longest step TinyXML takes on a lead byte (its table allows 4).
constexpr size_t kNulPadding = 8;

// How many bytes a sequence starting with this lead byte claims, as TinyXML's table says.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    // 0xF5 to 0xFF fail the test above and arrive here, so they claim one byte, as do stray
    // continuation bytes and 0xC0 and 0xC1 at the end.
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

locale_t CLocale() {
    // Created on the first call and kept for the life of the program, so callers must not free it.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

}  // namespace

std::string XmlGuardedText(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    // strnlen stops at size, so the data needs no terminator; null data counts as empty.
    size_t length = bytes ? strnlen(bytes, size) : 0;
    // Only the last three bytes can start a sequence that runs past the end.
    for (size_t back = 1; back <= 3 && back <= length; ++back) {
        const size_t at = length - back;
        const unsigned char c = static_cast<unsigned char>(bytes[at]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back for its lead
        // For 'a', 'b', 0xE2, 0x82 the first step back meets a continuation byte, the second finds
        // 0xE2, which claims 3 bytes with only 2 left, so length drops from 4 to 2. A complete
        // sequence is kept.
        if (Utf8SequenceLength(c) > back) length = at;
        break;
    }
    std::string text(bytes ? bytes : "", length);
    text.append(kNulPadding, '\0');
    return text;
}

bool ParseXml(TiXmlDocument& doc, const void* data, size_t size, size_t* stop) {
    const std::string text = XmlGuardedText(data, size);
    const char* begin = text.c_str();
    const char* end = doc.Parse(begin);
    if (doc.Error()) return false;
    // The parser's pointer points into the local copy, so it is turned into an offset before that
    // copy is destroyed. A null pointer counts as the whole text consumed.
    if (stop) *stop = end ? static_cast<size_t>(end - begin) : std::strlen(begin);
    return true;
}

bool ParseXml(TiXmlDocument& doc, const std::string& text, size_t* stop) {
    return ParseXml(doc, text.data(), text.size(), stop);
}

bool XmlParseInt(const char* text, int* out) {
    if (!text) return false;
    while (IsBlank(*text)) ++text;
    bool negative = false;
    // Only one sign is taken; a second one, as in "+-5", fails the digit test below.
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        // Growth stops once value passes 2147483648, which keeps the next multiplication well
        // inside 64 bits. "99999999999" stops at 9999999999, its last digit is skipped, and the
        // clamp below gives INT_MAX.
        if (value <= static_cast<int64_t>(INT_MAX) + 1) value = value * 10 + (*text - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    if (out) *out = static_cast<int>(value);
    return true;
}

bool XmlParseDouble(const char* text, double* out) {
    if (!text) return false;
    char* end = nullptr;
    // The explicit C locale keeps '.' as the decimal point whatever the process locale is.
    const double value = strtod_l(text, &end, CLocale());
    // An unmoved end pointer means nothing was converted; without this test, plain words would
    // read as 0.
    if (end == text) return false;
    if (out) *out = value;
    return true;
}

bool XmlQueryInt(const TiXmlElement* element, const char* attr, int* out) {
    // Attribute gives null for a missing name, which the parser rejects, so out keeps the caller's
    // default on failure.
    return element && XmlParseInt(element->Attribute(attr), out);
}

bool XmlQueryDouble(const TiXmlElement* element, const char* attr, double* out) {
    return element && XmlParseDouble(element->Attribute(attr), out);
}

std::string XmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and fall into the
        // control-byte branch below.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // Always two hex digits: a tab, 0x09, becomes "&#x09;".
                if (c < 0x20) {
                    static const char kHex[] = "0123456789ABCDEF";
                    out += "&#x";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                    out += ';';
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

void XmlPrintElement(const TiXmlElement& element, std::string& out, int depth) {
    const std::string indent(static_cast<size_t>(depth) * 4, ' ');
    out += indent;
    out += '<';
    out += element.Value();
    for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
        out += ' ';
        out += a->Name();
        out += "=\"";
        out += XmlEscape(a->ValueStr());
        out += '"';
    }
    // Only child elements are looked at, so text and comments are not written, and an element
    // holding nothing else closes itself here.
    const TiXmlElement* child = element.FirstChildElement();
    if (!child) {
        out += " />\n";
        return;
    }
    out += ">\n";
    // Each level of nesting recurses once, and every call appends to the same string.
    for (; child; child = child->NextSiblingElement()) XmlPrintElement(*child, out, depth + 1);
    out += indent;
    out += "</";
    out += element.Value();
    out += ">\n";
}
