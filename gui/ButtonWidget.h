// ButtonWidget.h: a push button with normal, light (hovered) and pressed pictures (CButtonWidget).
//
// Seven states: 0 normal, 1 morph normal to light, 2 light, 3 morph to pressed, 4 pressed, 5 morph
// pressed to normal, 6 morph light to normal. A morph takes 0.18 s and cross-fades the two pictures; a
// morph turned back midway continues from the same blend. A press reports (id, 1) on the update after the
// pressed morph has completed, even when the mouse left the button meanwhile, and the button then fades
// back to normal.
#pragma once

#include "gui/Widget.h"

class CButtonWidget : public CWidget {
public:
    static constexpr double MorphTime = 0.18;
    enum State { Normal, ToLight, Light, ToPressed, Pressed, PressedToNormal, LightToNormal };

    explicit CButtonWidget(CWidgetWnd* owner) : CWidget(owner) {}
    ~CButtonWidget() override;

    // "normal", "light", "press" required; w or h 0 takes the normal picture's size.
    bool Load(const TiXmlElement& element);

    void OnMouseDown(double x, double y) override;
    void OnMouseUp(double x, double y) override;
    void OnMouseMove(double x, double y) override;
    void Update(float dt, bool active) override;
    void Render() override;
    void Layout() override;

    double clock = 0;
    hgeQuad quad{};
    int state = Normal;
    CPicture* normal = nullptr;
    CPicture* press = nullptr;
    CPicture* light = nullptr;
    bool armed = false;  // set by a press; cleared only by Load

private:
    // Turns a morph back: it continues from the blend it has reached.
    void Reverse();
    void Start(int newState) {
        state = newState;
        clock = 0;
    }
    void CrossFade(const CPicture* from, const CPicture* to) const;
    void Draw(const CPicture* picture) const;
};
