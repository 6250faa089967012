// LoadingScreenWidget.cpp: one list entry per frame, the bar, the end and the click to go on.
#include "gui/LoadingScreenWidget.h"

#include "gui/DeferredDelete.h"
#include "gui/PicturesSet.h"
#include "gui/WidgetWnd.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Settings.h"
#include "runtime/SoundSystem.h"

CLoadingScreenWidget::CLoadingScreenWidget(CWidgetWnd* ownerWindow, CResourceListTarget* target)
    : CWidget(ownerWindow), target_(target ? target : &DefaultResourceListTarget()) {}

CLoadingScreenWidget::~CLoadingScreenWidget() {
    DeleteSet();
}

void CLoadingScreenWidget::Init() {
    if (g_resources) g_resources->LoadFonts();
    if (g_soundSystem) {
        g_soundSystem->ApplyVolumes();
        g_soundSystem->SetMusic(1, 1500);  // the menu music, fading out whatever played
    }
    progress = 0;
    id = 100;
    z = 1000;
    x = 0;
    y = 0;
    w = g_settings ? g_settings->videoW : 1024;
    h = g_settings ? g_settings->videoH : 768;
    CreateSet();
    list.Open(CResourceList::FileName);
}

void CLoadingScreenWidget::Update(float dt, bool) {
    if (!done) {
        if (list.HasCurrent()) {
            list.ApplyNext(*target_);
            progress = list.Progress();
            // The last entry is in: the program may pause while unfocused again.
            if (!list.HasCurrent() && g_hge) g_hge->System_SetStateBool(HGE_DONTSUSPEND, false);
        } else {
            progress = 1;
            Finish();
            closeDelay = 0;
        }
        SetBar(progress);
        return;
    }
    if (closeDelay > 0) {
        closeDelay -= dt;
        if (closeDelay <= 0) {
            closeDelay = 0;
            if (owner) owner->SendCommand(100, 1);
        }
    }
}

void CLoadingScreenWidget::OnMouseDown(double, double) {
    if (done) closeDelay = ClickDelay;
}

void CLoadingScreenWidget::Finish() {
    done = true;
    if (g_soundSystem) g_soundSystem->ApplyVolumes();
    FinishSet();
}

// ---------------------------------------------------------------------------------------------------------
// The screen's picture set
// ---------------------------------------------------------------------------------------------------------

void CLoadingScreenWidget::CreateSet() {
    pictures = new CPicturesSet(nullptr, 0);
    pictures->Load(SetName);
    SetBar(0);
    pictures->Show(-1);
}

void CLoadingScreenWidget::SetBar(double fraction) {
    if (pictures) pictures->SetItemClipRect(ITEM_BAR, 0, fraction, 0, 1);
}

void CLoadingScreenWidget::FinishSet() {
    if (!pictures) return;
    pictures->FadeOutItem(ITEM_FADED_AT_END, 0.5);
    pictures->FadeOutItem(ITEM_BAR, 0.5);
    pictures->SetItemFlash(ITEM_FLASH_AT_END, 1, 0, 1);
}

// The widget goes with its window, which still lists the set then: the set leaves it and the list of
// live sets instead of lingering there after the window is gone.
void CLoadingScreenWidget::DeleteSet() {
    CDeferredDelete::Delete(pictures);
    pictures = nullptr;
}
