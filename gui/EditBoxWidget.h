// EditBoxWidget.h: a one-line text field of up to 12 characters with a fading caret (CEditBoxWidget).
//
// Takes letters, digits, space and ! $ & * + - . @; Backspace and Delete remove the last character. The
// engine's character already carries Shift and Caps Lock; only when it gives none that the box takes is
// the character made from the key code (A to Z, minus, full stop), and then Shift makes a letter upper
// case. Every change reports (id, 1).
#pragma once

#include <cstdint>
#include <string>

#include "gui/Widget.h"

class CEditBoxWidget : public CWidget {
public:
    static constexpr size_t MaxLength = 12;

    explicit CEditBoxWidget(CWidgetWnd* owner) : CWidget(owner) {}
    ~CEditBoxWidget() override;

    // "font" required; "halign", "valign", "fontcolor", "cursorrgb1" to "cursorrgb4" optional.
    bool Load(const TiXmlElement& element);

    void OnKeyDown(int key, int chr) override;
    void Update(float dt, bool active) override;
    void Render() override;

    // A character the box takes: a letter, a digit or one of its signs.
    static bool Accepts(int chr);
    // The caret's alpha at a point of its one-second cycle.
    static int CaretAlpha(double clock);

    int halign = 1, valign = 1;
    uint32_t caretColours[4] = {0xff0000, 0xff0000, 0xff00ff, 0xff00ff};  // RGB, corners 1 to 4
    double caretClock = 0;
    uint32_t textColour = 0xFFFFFFFF;
    CBitmapFont* font = nullptr;
    hgeQuad caretQuad{};
    std::string text;
};
