// LogoWidget.cpp: the slideshow's pictures, phases and drawing.
#include "gui/LogoWidget.h"

#include <algorithm>

#include "engine/hge.h"
#include "gui/WidgetWnd.h"
#include "media/Picture.h"
#include "platform/FolderListing.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

// Shows the pictures of a folder one after another and then the studio logo, each fading in,
// holding and fading out. Init gathers the pictures, Update moves phase, clock, level and index,
// and Render draws the current picture under a black cover whose opacity is 1 - level. The end of
// the last fade, or a click during a hold, sends command 100 to the owner window.
CLogoWidget::CLogoWidget(CWidgetWnd* ownerWindow) : CWidget(ownerWindow) {}

CLogoWidget::~CLogoWidget() {
    for (Entry& entry : images) ReleasePicture(entry.picture);
    images.clear();
    ReleasePicture(studioLogo);
}

void CLogoWidget::Init() {
    // The slideshow runs on while the window has no focus; the loading screen turns this off again.
    if (g_hge) g_hge->System_SetStateBool(HGE_DONTSUSPEND, true);
    level = 0;
    clock = 0;
    phase = PHASE_IMAGE_IN;
    index = 0;
    if (g_resources) studioLogo = g_resources->GetTexture(StudioLogoName, false);
    CollectImages();
    // With no picture to show, the image phases are skipped, since the first of them would only
    // fade in an empty screen.
    if (images.empty()) phase = PHASE_LOGO_IN;
}

void CLogoWidget::CollectImages() {
    const char* programFolder = g_hge ? g_hge->Resource_MakePath("") : nullptr;
    if (!programFolder) return;
    const std::string folder = std::string(programFolder) + "logo/";
    AddFolderImages(folder, "*.png");
    AddFolderImages(folder, "*.jpg");
    // Both patterns together, letter case counting: "B.png" shows before "a.jpg".
    std::stable_sort(images.begin(), images.end(),
                     [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

void CLogoWidget::AddFolderImages(const std::string& folder, const char* pattern) {
    if (!g_resources) return;
    for (const std::string& file : plat::ListFilesMatching(folder, pattern)) {
        Entry entry;
        entry.name = "logo\\" + file;
        entry.picture = g_resources->GetTexture(entry.name.c_str(), false);
        // A file that gives no picture is left out, so index never stops on an empty entry and a
        // folder of unreadable files counts as empty.
        if (entry.picture) images.push_back(std::move(entry));
    }
}

void CLogoWidget::OnMouseDown(double, double) {
    // Clicks during a fade are dropped, not remembered for the next hold.
    if ((phase == PHASE_IMAGE_HOLD || phase == PHASE_LOGO_HOLD) && owner) owner->SendCommand(100, 1);
}

void CLogoWidget::Update(float dt, bool) {
    // Keeps phase a valid index into PhaseDurations and stops the clock once the show has ended,
    // so the final command is not sent again from here.
    if (phase < PHASE_IMAGE_IN || phase >= PHASE_DONE) return;
    clock += dt;
    const double duration = PhaseDurations[phase];
    switch (phase) {
    case PHASE_IMAGE_IN:
    case PHASE_LOGO_IN:
        if (clock >= duration) {
            // The phases are stepped through in numeric order. One call moves at most one phase
            // on, and time beyond the duration is dropped, so a long frame cannot skip a picture.
            ++phase;
            level = 1;
            clock = 0;
        } else {
            level = clock / duration;
        }
        break;
    case PHASE_IMAGE_HOLD:
    case PHASE_LOGO_HOLD:
        if (clock >= duration) {
            ++phase;
            clock = 0;
        }
        break;
    default:  // the two fade-outs
        if (clock >= duration) {
            // Noted before the increment, after which phase no longer tells which fade has ended.
            const bool wasImage = phase == PHASE_IMAGE_OUT;
            ++phase;
            level = 0;
            clock = 0;
            if (wasImage) {
                ++index;
                // The increment has already left the image phases; this goes back while pictures
                // remain. With two pictures, index 1 returns to the fade-in and index 2 lets the
                // logo follow.
                if (index < int(images.size())) phase = PHASE_IMAGE_IN;
            } else if (owner) {
                owner->SendCommand(100, 1);
            }
        } else {
            // A quarter of the way through the fade-out, level is 0.75 and the cover's alpha 0.25.
            level = 1 - clock / duration;
        }
        break;
    }
}

void CLogoWidget::Render() {
    const double l = OriginX() + left, t = OriginY() + top, r = OriginX() + right, b = OriginY() + bottom;
    if (phase <= PHASE_IMAGE_OUT) {
        if (index >= 0 && index < int(images.size())) DrawImage(l, t, r, b, 0xFFFFFF, 1.0, images[size_t(index)].picture);
    } else if (studioLogo) {
        // Without it only the black cover shows: an untextured quad would flash white.
        DrawImage(0, 0, 1024, 768, 0xFFFFFF, 1.0, studioLogo);
    }
    // Drawn last so that it lies over the picture; at level 1 it would be invisible and is
    // skipped.
    if (level < 1) DrawImage(l, t, r, b, 0x000000, 1 - level, nullptr);
}

void CLogoWidget::DrawImage(double l, double t, double r, double b, uint32_t rgb, double alpha, const CPicture* picture) {
    if (!g_hge) return;
    hgeQuad quad;
    // The alpha goes into the top byte, and the mask keeps rgb from changing it.
    InitQuad(quad, picture, uint32_t(AlphaToByte(alpha)) << 24 | (rgb & 0xFFFFFFu));
    SetQuadRect(quad, l, t, r, b);
    quad.blend = BLEND_DEFAULT;
    g_hge->Gfx_RenderQuad(&quad);
}
