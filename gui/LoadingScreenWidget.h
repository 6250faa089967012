// LoadingScreenWidget.h: the loading screen's widget (CLoadingScreenWidget, id 100, z 1000).
//
// Applies one entry of "reslist.xml" per frame while the progress bar (item 22 of the screen's picture
// set "graph\loading\loading.xml") fills, then waits for a click and ends the screen 0.1 s later with
// command 100, event 1. The widget draws nothing itself: its picture set draws the screen. The set is the
// widget's and is deleted with it, while the set's window still knows it.
#pragma once

#include "gui/ResourceList.h"
#include "gui/Widget.h"

class CPicturesSet;

class CLoadingScreenWidget : public CWidget {
public:
    static constexpr const char* SetName = "graph\\loading\\loading.xml";
    static constexpr const char* FontList = "fonts\\fonts.xml";
    enum { ITEM_FADED_AT_END = 20, ITEM_FLASH_AT_END = 21, ITEM_BAR = 22 };
    static constexpr double ClickDelay = 0.1;

    // The target is what the list's entries ask of; tests give a recording one.
    explicit CLoadingScreenWidget(CWidgetWnd* owner = nullptr, CResourceListTarget* target = nullptr);
    ~CLoadingScreenWidget() override;

    // Fonts, volumes, the menu music, the picture set (fading in, its bar empty) and the list. A window
    // must be current: the set joins it.
    void Init();
    void Update(float dt, bool active) override;
    void OnMouseDown(double x, double y) override;
    void Render() override {}
    // The list is done: the bar and item 20 fade out, item 21 flashes.
    void Finish();

    double closeDelay = 0;
    bool done = false;
    double progress = 0;
    CResourceList list;
    CPicturesSet* pictures = nullptr;

private:
    // The set's part: created fading in with an empty bar, the bar's share, the end's fades, deletion.
    void CreateSet();
    void SetBar(double fraction);
    void FinishSet();
    void DeleteSet();

    CResourceListTarget* target_;
};
