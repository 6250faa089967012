// LogoWidget.h: the logo slideshow, the one widget of the logo screen (CLogoWidget, id 100).
//
// Every picture of the "logo" folder beside the program, in ascending byte order of their names, then the
// studio logo "graph\logo\OKT_Logo.png"; each fades in from black, holds and fades out. The widget asks
// the window to end the screen (command 100, event 1) after the studio logo has faded out, or when it is
// clicked during a hold. The pictures are borrowed from the resource cache and handed back when the
// widget is deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/Widget.h"

class CLogoWidget : public CWidget {
public:
    enum {
        PHASE_IMAGE_IN = 0,
        PHASE_IMAGE_HOLD = 1,
        PHASE_IMAGE_OUT = 2,
        PHASE_LOGO_IN = 3,
        PHASE_LOGO_HOLD = 4,
        PHASE_LOGO_OUT = 5,
        PHASE_DONE = 6,
    };
    // Seconds of each phase 0 to 5.
    static constexpr double PhaseDurations[6] = {1.0, 0.9, 1.0, 1.75, 0.85, 1.25};
    static constexpr const char* StudioLogoName = "graph\\logo\\OKT_Logo.png";

    struct Entry {
        std::string name;  // "logo\" + the file's name
        CPicture* picture = nullptr;
    };

    explicit CLogoWidget(CWidgetWnd* owner = nullptr);
    ~CLogoWidget() override;

    // Keeps the program running while unfocused, takes the studio logo and the folder pictures; starts at
    // the studio logo when the folder gave none.
    void Init();
    // The folder pictures that load, sorted by name.
    void CollectImages();

    void OnMouseDown(double x, double y) override;
    void Update(float dt, bool active) override;
    void Render() override;

    double level = 0;
    double clock = 0;
    int phase = PHASE_IMAGE_IN;
    int index = 0;
    CPicture* studioLogo = nullptr;
    std::vector<Entry> images;

private:
    // Asks the cache for every file of the folder that matches pattern.
    void AddFolderImages(const std::string& folder, const char* pattern);
    // One quad over the rectangle: the picture's texture (or none), colour = alpha << 24 | rgb.
    static void DrawImage(double l, double t, double r, double b, uint32_t rgb, double alpha, const CPicture* picture);
};
