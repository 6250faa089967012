// The guarded XML parse and the TinyXML-compatible number reading.
#include "runtime/Xml.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

std::string Bytes(std::initializer_list<unsigned> list) {
    std::string s;
    for (unsigned b : list) s.push_back(static_cast<char>(b));
    return s;
}

// Documents that end inside a UTF-8 sequence: TinyXML alone reads past their end (the sanitizer run
// catches it); through the helper they fail or parse, never overrun.
TEST(Xml, TextsEndingInsideASequenceAreCut) {
    const std::vector<std::string> cases = {
        Bytes({0xef, 0xbb, 0xbf, 0x3c, 0x61, 0x20, 0x62, 0x3d, 0x22, 0xc4}),
        Bytes({0x3c, 0x61, 0x20, 0x62, 0x3d, 0x22, 0xe2, 0x82}),
        Bytes({0x3c, 0x61, 0x20, 0x62, 0x3d, 0x22, 0xf0, 0x9f, 0x98}),
        Bytes({0x3c, 0x61, 0x3e, 0xf0}),
        Bytes({0xc4}),
    };
    for (const std::string& text : cases) {
        // The parse runs on a heap copy of exactly the file's bytes, as a loader holds them.
        std::vector<char> heap(text.begin(), text.end());
        TiXmlDocument doc;
        EXPECT_FALSE(ParseXml(doc, heap.data(), heap.size())) << "case of " << text.size() << " bytes";
    }
}

TEST(Xml, GuardedTextCutsOnlyUnfinishedSequences) {
    struct Case { std::string in; size_t kept; };
    const std::vector<Case> cases = {
        {"<a/>", 4},
        {Bytes({'x', 0xc4}), 1},
        {Bytes({'x', 0xc4, 0xa9}), 3},
        {Bytes({'x', 0xe2, 0x82}), 1},
        {Bytes({'x', 0xe2, 0x82, 0xac}), 4},
        {Bytes({'x', 0xf0, 0x9f, 0x98}), 1},
        {Bytes({'x', 0xf0, 0x9f, 0x98, 0x80}), 5},
        {Bytes({'x', 0xe9}), 1},            // a Latin-1 byte at the end claims 3
        {Bytes({'x', 0xe9, 'y'}), 3},       // in the middle it is left to the parser
        {std::string("ab\0cd", 5), 2},      // the text ends at its first NUL
        {"", 0},
    };
    for (const Case& c : cases) {
        const std::string out = XmlGuardedText(c.in.data(), c.in.size());
        ASSERT_GE(out.size(), c.kept + 4) << c.in;
        EXPECT_EQ(out.substr(0, c.kept), c.in.substr(0, c.kept));
        for (size_t i = c.kept; i < out.size(); ++i) EXPECT_EQ(out[i], '\0') << "byte " << i;
    }
}

TEST(Xml, ParsesAndReportsWhereItStopped) {
    TiXmlDocument doc;
    size_t stop = 0;
    const std::string text = "<a x=\"1\"/><b/>";
    ASSERT_TRUE(ParseXml(doc, text, &stop));
    EXPECT_EQ(stop, text.size());
    ASSERT_NE(doc.FirstChildElement("b"), nullptr);
    TiXmlDocument empty;
    EXPECT_FALSE(ParseXml(empty, nullptr, 0));
}

TEST(Xml, IntegersReadAsTinyXmlReadsThem) {
    struct Case { const char* text; bool ok; int value; };
    const Case cases[] = {
        {"12", true, 12},        {"  7", true, 7},        {"+5", true, 5},
        {"-3", true, -3},        {"42abc", true, 42},     {"9 10", true, 9},
        {"abc", false, 0},       {"", false, 0},          {"-", false, 0},
        {" + 4", false, 0},      {"99999999999999999999", true, 2147483647},
        {"-99999999999999999999", true, -2147483647 - 1}, {"2147483647", true, 2147483647},
        {"0x10", true, 0},
    };
    for (const Case& c : cases) {
        int v = -777;
        EXPECT_EQ(XmlParseInt(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    TiXmlElement e("row");
    e.SetAttribute("number", " 3rd");
    int n = 0;
    EXPECT_TRUE(XmlQueryInt(&e, "number", &n));
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(XmlQueryInt(&e, "missing", &n));
    EXPECT_FALSE(XmlQueryInt(nullptr, "number", &n));
}

TEST(Xml, DoublesIgnoreTheLocale) {
    double v = 0;
    EXPECT_TRUE(XmlParseDouble(" 0.25s", &v));
    EXPECT_DOUBLE_EQ(v, 0.25);
    EXPECT_TRUE(XmlParseDouble("-1e2", &v));
    EXPECT_DOUBLE_EQ(v, -100.0);
    EXPECT_FALSE(XmlParseDouble("x1", &v));
    EXPECT_FALSE(XmlParseDouble(nullptr, &v));
}

}  // namespace
