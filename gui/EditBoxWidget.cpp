// EditBoxWidget.cpp: the character rules, the caret and the text's placement.
#include "gui/EditBoxWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "gui/LayoutAttributes.h"
#include "media/BitmapFont.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

// Turns key presses into a short string and draws it with a caret quad directly behind it.
// OnKeyDown edits the string and tells the owner of each change, while Update only runs
// caretClock, which Render converts to the caret's alpha through CaretAlpha. Load must have found
// a font before anything is drawn.
CEditBoxWidget::~CEditBoxWidget() { ReleaseFont(font); }

bool CEditBoxWidget::Load(const TiXmlElement& element) {
    const char* fontName = element.Attribute("font");
    if (!fontName || !g_resources) return false;
    font = g_resources->GetFont(fontName);
    if (!font) return false;
    ReadHAlignAttribute(element, "halign", halign);
    ReadVAlignAttribute(element, "valign", valign);
    ReadHexAttribute(element, "fontcolor", textColour);
    // Each caret colour also sets the corners after it, so one attribute colours the whole caret.
    static const char* const Names[4] = {"cursorrgb1", "cursorrgb2", "cursorrgb3", "cursorrgb4"};
    // With cursorrgb1 and cursorrgb3 given, corners 1 and 2 take the first colour and corners 3
    // and 4 the second.
    for (int i = 0; i < 4; ++i) {
        if (const char* value = element.Attribute(Names[i])) {
            const uint32_t rgb = ParseHexColour(value);
            for (int j = i; j < 4; ++j) caretColours[j] = rgb;
        }
    }
    caretClock = 0;
    text.clear();
    return true;
}

// The range comes first: a character code outside 0..127 is no letter or digit here, and isalnum must
// not see it.
bool CEditBoxWidget::Accepts(int chr) {
    if (chr > 0 && chr < 128 && std::isalnum(chr)) return true;
    // strchr also finds the terminating zero and looks at the low byte only, so without the range
    // test 0 would pass, and so would 292, whose low byte is '$'.
    return chr > 0 && chr < 128 && std::strchr(" !$&*+-.@", chr) != nullptr;
}

void CEditBoxWidget::OnKeyDown(int key, int chr) {
    int c = chr;
    if (!Accepts(c)) {
        if (key >= HGEK_A && key <= HGEK_Z) {
            c = 'a' + (key - HGEK_A);
            if (g_hge && g_hge->Input_GetKeyState(HGEK_SHIFT)) c = 'A' + (key - HGEK_A);
        } else if (key == HGEK_MINUS) {
            c = '-';
        } else if (key == HGEK_PERIOD) {
            c = '.';
        }
    }
    // Tested by key and before the filter below, which would drop the press; this also lets a full
    // box be shortened.
    if (key == HGEK_BACKSPACE || key == HGEK_DELETE) {
        if (!text.empty()) {
            text.pop_back();
            SendOwnCommand();
        }
        return;
    }
    // The twelfth character still goes in at size 11. A refused key sends no command, and a space
    // is refused as the first character.
    if (!Accepts(c) || text.size() >= MaxLength || (c == ' ' && text.empty())) return;
    text.push_back(char(c));
    SendOwnCommand();
}

void CEditBoxWidget::Update(float dt, bool active) {
    caretClock += dt;
    // Restarting at 0 instead of subtracting keeps the clock below 1 even after a very long frame.
    if (caretClock >= 1.0) caretClock = 0;
}

// Rises for half a second, then falls: 0 gives 0, 0.25 gives 128, 0.5 gives 255 and 0.75 gives
// 127.
int CEditBoxWidget::CaretAlpha(double clock) {
    if (clock <= 0.5) return std::min(255, int(clock * 2 * 255 + 0.5));
    return 255 - std::min(255, int((clock - 0.5) * 2 * 255 + 0.5));
}

void CEditBoxWidget::Render() {
    if (!font || !g_hge) return;
    const double textW = font->GetStringWidth(text.c_str(), 1.0);
    const double textH = font->GetHeight(1.0);
    const double l = OriginX() + left, r = OriginX() + right;
    const double t = OriginY() + top, b = OriginY() + bottom;
    // For l = 100, r = 300 and a text 50 wide, tx is 100, 250 or, centred, 175.
    const double tx = halign == 0 ? l : halign == 2 ? r - textW : (l + r) / 2 - textW / 2;
    const double ty = valign == 0 ? t : valign == 2 ? b - textH : (t + b) / 2 - textH / 2;
    const double endX = font->Render(tx, ty, text.c_str(), textColour, 1.0);

    // The caret stands at the widget's top whatever the text's alignment.
    const uint32_t alpha = uint32_t(CaretAlpha(caretClock)) << 24;
    InitQuad(caretQuad, nullptr);
    SetQuadRect(caretQuad, endX, t, endX + 3, t + textH);
    // The colour's own top byte is masked off, so the fade alone decides the alpha.
    for (int i = 0; i < 4; ++i) caretQuad.v[i].col = alpha | (caretColours[i] & 0x00FFFFFFu);
    g_hge->Gfx_RenderQuad(&caretQuad);
}
