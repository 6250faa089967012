// Options.h: the options dialog (COptions): the two volumes with a live preview, full screen, the
// custom cursor and the active profile's play mode.
//
// Slider moves change the live volumes at once; Cancel puts the settings' volumes back; OK writes the
// settings, and the profile when its play mode really changed. The owner hears 1000 once the dialog has
// faded out and deletes it. With windowed mode unavailable, unticking full screen ticks it again and shows
// a notice.
#pragma once

#include "gui/PicturesSet.h"

class CSoundSample;
class CPopupEscape;

class COptions : public CMessage {
public:
    enum {
        ITEM_SOUND = 1,
        ITEM_MUSIC = 2,
        ITEM_FULL_SCREEN = 3,
        ITEM_CUSTOM_CURSOR = 4,
        ITEM_CANCEL = 6,
        ITEM_OK = 7,
        ITEM_MODE_0 = 10,  // 11 and 12 follow
        NOTICE_OK = 2,
        MESSAGE_CLOSED = 1000,
    };
    static constexpr const char* FileName = "dialogs\\options.xml";
    static constexpr const char* InGameFileName = "dialogs\\options_ingame.xml";
    static constexpr const char* NoticeName = "dialogs\\no_windowed_mode.xml";

    COptions() = default;
    ~COptions() override;
    COptions(const COptions&) = delete;
    COptions& operator=(const COptions&) = delete;

    void Show(CMessage* owner, bool inGame);
    int OnMessage(int id, CPicturesSet* source) override;

    // The active profile's play mode: 2 limited moves, 1 timed, 0 neither (also without a profile).
    static int ProfileMode();
    // A slider's value as a volume in percent.
    static int Percent(double value);

    CPicturesSet* set = nullptr;
    CPicturesSet* notice = nullptr;
    CMessage* owner = nullptr;
    bool fullScreen = false;
    bool customCursor = false;
    double soundVolume = 0, musicVolume = 0;
    CSoundSample* volumeSound = nullptr;
    bool modeChanged = false;
    int originalMode = 0;
    int chosenMode = 0;

private:
    void OnSetMessage(int id);
    void OnOk();
    void RefreshRadio();

    CPopupEscape* escape_ = nullptr;
    CPopupEscape* noticeEscape_ = nullptr;
};
