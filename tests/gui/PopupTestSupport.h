// PopupTestSupport.h: the pop-ups on the recording engine, with the real sound system on the headless
// audio device, real settings and profiles in temporary folders, and an owner that records what it hears.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/PicturesSet.h"
#include "platform/Audio.h"
#include "runtime/Profiles.h"
#include "runtime/Settings.h"
#include "runtime/SoundSystem.h"
#include "support/OggFixtures.h"
#include "support/TestFolders.h"

// Every message, as (id, source).
class CRecordingOwner : public CMessage {
public:
    int OnMessage(int id, CPicturesSet* source) override {
        heard.emplace_back(id, source);
        return 0;
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& m : heard) ids.push_back(m.first);
        return ids;
    }
    std::vector<std::pair<int, CPicturesSet*>> heard;
};

class CPopupTest : public CGuiTest {
protected:
    static constexpr float Step = 1.0f / 64.0f;

    CPopupTest() {
        plat::SetAudioForTests(&audio);
        g_settings = new CSettings;
        g_settings->Load();
        g_profiles = new CProfiles;
        g_soundSystem = new CSoundSystem;
        g_soundSystem->Init();
        // Every picture the test files name: 100 x 40.
        for (const char* name : {"panel.png", "b1.png", "b2.png", "b3.png", "on.png", "off.png", "bar.png", "knob.png"})
            AddPicture(name, 100, 40);
        Open("<window id=\"5\" w=\"1024\" h=\"768\"/>");
    }
    ~CPopupTest() override {
        g_widgetManager->CloseAll();
        delete g_soundSystem;
        g_soundSystem = nullptr;
        delete g_profiles;
        g_profiles = nullptr;
        delete g_settings;
        g_settings = nullptr;
        plat::SetAudioForTests(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) g_widgetManager->Update(Step);
    }
    void Click(double x, double y) {
        g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, float(x), float(y)));
        g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONUP, HGEK_LBUTTON, float(x), float(y)));
    }
    void Esc() { g_widgetManager->OnInputEvent(Event(INPUT_KEYDOWN, HGEK_ESCAPE)); }
    void AddSample(const std::string& name) { drawing.AddFile("sound\\" + name, MakeOggTone(2, 44100, 0.3)); }
    // Plays of the buffer that was created for the index-th sample (buffer 0 is the music's stream).
    int Plays(size_t buffer) const { return buffer < audio.BufferCount() ? audio.Record(buffer).plays : -1; }

    CScopedGameFolders folders;
    plat::CHeadlessAudio audio;
    CRecordingOwner owner;
};
