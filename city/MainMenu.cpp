// MainMenu.cpp: the logo and city menus, starting a level and taking its end back, the dialogs of the
// city and the achievement chain.
#include "city/MainMenu.h"

#include <algorithm>
#include <cstdio>

#include "city/BuildingStrip.h"
#include "city/Buildings.h"
#include "city/ChangeName.h"
#include "city/City.h"
#include "city/ScenarioHost.h"
#include "city/SmallGhosts.h"
#include "engine/EngineHooks.h"
#include "gui/DeferredDelete.h"
#include "gui/Help.h"
#include "gui/Hint.h"
#include "gui/Options.h"
#include "gui/PopupWayOut.h"
#include "match3/M3.h"
#include "modes/Ftd.h"
#include "modes/Mhj.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"

// Moves the player between the logo menu, the city and the levels, and opens the dialogs around
// them. A click on a menu only hides it; the FadedOutId message that follows makes the change, and
// for the city menu backToLogoMenu chooses between the logo menu and the next level. When a level
// ends, its handler deletes it, brings the city menu back and may queue scenarios and achievements
// in the pending flags, which StartFirstPending shows one at a time. Messages from picture sets
// carry their source, while levels and the other dialogs report with a null one. Update runs the
// timers and acts on the end flags of scenarios.
CMainMenu* g_mainMenu = nullptr;
// Nonzero until a logo menu has been shown. CGame also clears it after the first name is entered,
// so that the menu created next takes the later-visit branch of ShowLogoMenu.
unsigned char g_firstLogoMenu = 1;
// Static because the strip is drawn from a plain callback that gets no menu pointer. Update copies
// the vertical shift of city menu item 20 into it, so the strip slides along with the menu.
double CMainMenu::stripOffsetY = 0;

namespace {

// Without a profile no building counts as built.
bool Built(int building) { return g_profiles && g_profiles->GetBuilding(building) != 0; }

// Both ends are included: BuiltCount(1, 3) looks at buildings 1, 2 and 3.
int BuiltCount(int first, int last) {
    int n = 0;
    for (int b = first; b <= last; ++b) n += Built(b) ? 1 : 0;
    return n;
}

bool Owned(int achievement) { return g_profiles && g_profiles->GetAchievement(achievement) != 0; }

// The test for null matters: ShowLogoMenu deletes the strip at once, while the city menu that
// holds this callback is only queued for deletion.
void RenderBuildingStripCallback() {
    if (g_buildingStrip) g_buildingStrip->Render(CMainMenu::stripOffsetY);
}

// The set hears the mouse again before every set opened after it: the newest live set is the one on top.
void RaiseSet(CPicturesSet* set) {
    // Taking the entry out and appending it keeps the order of the others: A, B, C with A raised
    // becomes B, C, A. A set that is not in the list is left out of it.
    auto it = std::find(g_picturesSets.begin(), g_picturesSets.end(), set);
    if (it == g_picturesSets.end()) return;
    g_picturesSets.erase(it);
    g_picturesSets.push_back(set);
}

void DeleteStrip() {
    delete g_buildingStrip;
    g_buildingStrip = nullptr;
}

// Clears the field before queueing the object, so later tests in the same handler already see it
// as gone. The deletion is deferred because the object may still be delivering the message that
// led here.
template <class T>
void DropObject(T*& object) {
    T* gone = object;
    object = nullptr;
    CDeferredDelete::Delete(gone);
}

}  // namespace

CMainMenu::CMainMenu() = default;

// Deletes directly, not through CDeferredDelete, so it must not run while one of these objects is
// on the call stack. That is why CGame puts off its rebuild to the next update after a player
// change.
CMainMenu::~CMainMenu() {
    // At once, so the level's global is clear when the menu has gone.
    CPuzzleLevel* running = level;
    level = nullptr;
    // These three are typed views of the object in level, set together with it by Run, so they are
    // cleared but not deleted.
    m3 = nullptr;
    mhj = nullptr;
    ftd = nullptr;
    delete running;
    DeleteStrip();
    delete changeName;
    delete help;
    delete logoMenu;
    delete cityMenu;
    delete noAudioNotice;
    delete exitConfirm;
    delete options;
    delete achievementsDialog;
    delete buyMenu;
    delete achievementPopUp;
    delete skipMahjongsDialog;
    delete skipEscape_;
    skipEscape_ = nullptr;
    for (CPopupEscape** escape : {&logoEscape_, &cityEscape_, &exitEscape_}) {
        delete *escape;
        *escape = nullptr;
    }
    delete hint;
    // The scene goes before the ghosts it may show.
    delete scenarioHost;
    scenarioHost = nullptr;
    delete achievementPopUpEscape;
    delete achievementsEscape;
    achievementPopUpEscape = achievementsEscape = nullptr;
    changeName = nullptr;
    help = nullptr;
    options = nullptr;
    hint = nullptr;
    logoMenu = cityMenu = noAudioNotice = exitConfirm = achievementsDialog = buyMenu = achievementPopUp =
        skipMahjongsDialog = nullptr;
    // The global is cleared only if it still names this menu; a newer menu whose Init has already
    // run keeps its place.
    if (g_mainMenu == this) g_mainMenu = nullptr;
}

void CMainMenu::DropSet(CPicturesSet*& set) { DropObject(set); }

// Stores the new object twice: in its typed field for the end handlers, and in level for updates,
// drawing and input. Both are set before the caller runs Init on it. The old pointers are
// overwritten without a delete, so no level may be running, which StartLevel checks first.
template <class T>
T* CMainMenu::Run(T*& field) {
    field = new T;
    level = field;
    return field;
}

// Clears all four pointers at once but defers the deletion, since an end message can arrive while
// the level's own code is still running. Whatever is needed from the level must be read before
// this call.
void CMainMenu::DeleteLevel() {
    CPuzzleLevel* gone = level;
    level = nullptr;
    m3 = nullptr;
    mhj = nullptr;
    ftd = nullptr;
    CDeferredDelete::Delete(gone);
}

void CMainMenu::Init(CMessage* listener) {
    ShowLogoMenu();
    owner = listener;
    // The notice needs a profile whose init status is still set. ShowCityMenu clears that status,
    // so a profile that has already been to the city does not get it.
    const bool noDevice = !g_soundSystem || !g_soundSystem->device;
    if (noDevice && g_profiles && g_profiles->GetInitStatus()) {
        noAudioNotice = new CPicturesSet(this);
        noAudioNotice->Load("dialogs\\no_audio.xml");
        noAudioNotice->Show();
    }
    // Deleting the previous host first lets Init run again on the same menu without leaking one.
    delete scenarioHost;
    scenarioHost = new CScenarioHost;
    popUpDelay = 0;
    g_mainMenu = this;
    if (g_soundSystem) {
        g_soundSystem->SetMusic(1, 1500);
        clickSample = g_soundSystem->GetSample("mouse_click.ogg");
        achievementSample = g_soundSystem->GetSample("achievement_appears.ogg");
        coinSample = g_soundSystem->GetSample("coin_taken.ogg");
    }
    ClearPending();
}

// Also called at the start of OnM3Ended, so that nothing queued by an earlier level shows up after
// the current one.
void CMainMenu::ClearPending() {
    pendingNeedBuildCalendar = pendingClickCalendar = pendingMoreChallenge = false;
    pendingAchievement6 = pendingAchievement14 = pendingAchievement15 = pendingAchievement9 = false;
    pendingAchievement12 = pendingAchievement13 = pendingGameOver = pendingCalendarReady = false;
}

// ---------------------------------------------------------------------------------------------------------
// The two menus
// ---------------------------------------------------------------------------------------------------------

void CMainMenu::ShowLogoMenu() {
    // The strip was initialised with this city menu, so the two go together.
    DropSet(cityMenu);
    DropObject(cityEscape_);
    DeleteStrip();
    // A scene left running in the town stands still until the town is back (it advances only beside the
    // city menu): out of sight meanwhile, so it does not cover the logo menu with a page that cannot move on.
    if (CPicturesSet* scene = scenarioHost ? scenarioHost->Set() : nullptr) scene->Hide();
    logoMenu = new CPicturesSet(this);
    // The menu's way out is its Exit: from the logo menu alone the game can be left.
    LoadWithWayOut(this, logoMenu, "dialogs\\logomenu.xml", LogoExitItem, logoEscape_);
    // On the first showing the menu appears in full and item 33 fades out from it. Later the menu
    // itself is shown over 0.5 and item 33 is invisible from the start.
    if (g_firstLogoMenu) {
        logoMenu->Show();
        logoMenu->FadeOutItem(33, 0.5);
    } else {
        logoMenu->Show(0.5);
        logoMenu->SetItemAlpha(33, 0);
    }
    logoMenu->SetShiftState(false, 1.0);
    char welcome[160];
    const std::string name = g_profiles ? g_profiles->GetActiveName() : std::string();
    // The precision limits the name to 99 characters: 9 for the prefix, 99 for the name and the
    // terminator make 109, well within the buffer.
    std::snprintf(welcome, sizeof welcome, "WELCOME: %.99s", name.c_str());
    logoMenu->SetItemText(6, welcome);
    logoMenu->StartShiftIn(logoMenu->shiftLength);
    g_firstLogoMenu = 0;
}

void CMainMenu::ShowCityMenu() {
    lastAchievementShown = 0;
    DropSet(logoMenu);
    DropObject(logoEscape_);
    cityMenu = new CPicturesSet(this);
    // Without its Play the city cannot go on: the way out is the way back to the logo menu.
    LoadWithWayOut(this, cityMenu, "dialogs\\citymenu.xml", CityBackItem, cityEscape_);
    cityMenu->SetShiftState(false, 1.0);
    char name[100];
    // At most 99 characters and the terminator, exactly the size of the buffer.
    std::snprintf(name, sizeof name, "%.99s", g_profiles ? g_profiles->GetActiveName().c_str() : "");
    cityMenu->SetItemText(6, name);
    cityMenu->StartShiftIn(cityMenu->shiftLength);
    cityMenu->Show();
    cityMenu->SetItemClickSound(36, coinSample);
    // A strip belongs to one city menu, so an old one goes before the new one is bound to the menu
    // just created.
    DeleteStrip();
    g_buildingStrip = new CBuildingStrip;
    g_buildingStrip->Init(cityMenu);
    cityMenu->SetPostRenderCallback(RenderBuildingStripCallback);
    idleTime = 0;
    cityMenuSlidOut = false;
    // A scene left here comes back where it stood, over the new city menu as it was over the old one.
    if (CPicturesSet* scene = ScenarioRunning() ? scenarioHost->Set() : nullptr) {
        scene->Show();
        RaiseSet(scene);
    }
    // A new player's first visit: the opening scenario is requested once and the status cleared.
    // When it ends, beginEnded makes Update hide the city menu, and the fade-out then starts the
    // first level.
    if (g_profiles && g_profiles->GetInitStatus()) {
        ShowScenario("scenary\\begin.xml", 1);
        g_profiles->ClearInitStatus();
    }
    // The else chain awards at most one achievement per opening, as there is a single pop-up. With
    // 15 buildings including building 1 and neither achievement owned, 1 comes now and 3 at a
    // later opening.
    if (Built(1) && !Owned(1)) AwardAchievement(1);
    else if (Built(30) && !Owned(2)) AwardAchievement(2);
    else if (!Owned(3) && BuiltCount(1, BUILDING_COUNT) >= 15) AwardAchievement(3);
}

// The achievement is recorded before it is shown, so a repeated call with the same id does
// nothing.
void CMainMenu::AwardAchievement(int id) {
    if (!g_profiles || Owned(id)) return;
    g_profiles->SetAchievement(id, 1);
    ShowGetAchievement(id);
}

// ---------------------------------------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------------------------------------

void CMainMenu::StartLevel() {
    // Starts the level that the profile's current row asks for. It can return with no level
    // running, when no mode claims the row or the loop runs out, so the caller has to check
    // LevelRunning afterwards.
    if (!g_profiles || LevelRunning()) return;
    // Each skipped mahjong row moves the profile on by one; the whole table once is the most a start may
    // step over.
    for (int step = 0; step <= MaxSkippedRows; ++step) {
        // Read again on each pass, because NextLevel below changes the row. A zero means the row
        // is not of that kind, and match-3 is tried before mahjong and mahjong before ftd.
        const int m3Ordinal = g_profiles->GetMatch3LevelParams();
        const int mahjongLevel = g_profiles->GetMahjongLevel();
        const int ftdLevel = g_profiles->GetFtdLevel();
        if (m3Ordinal) {
            // Run has filled m3 by the time Init returns control here, which the InitLevel call
            // depends on.
            Run(m3)->Init(this);
            m3->InitLevel(m3Ordinal);
            return;
        }
        if (mahjongLevel) {
            // Once the profile's skip count has reached its limit, mahjong rows are passed over
            // and the loop looks at the next row.
            if (g_profiles->SkipMahjongCountBelowLimit()) {
                Run(mhj)->Init(this, mahjongLevel);
                return;
            }
            g_profiles->NextLevel();
            continue;
        }
        if (ftdLevel) {
            Run(ftd)->Init(this, ftdLevel);
            return;
        }
        return;
    }
}

// No result is read here: the profile moves on however the level ended. The level has to be
// deleted before ReturnToCity, because a running level keeps the city menu out.
void CMainMenu::OnFtdEnded() {
    if (!ftd) return;
    if (g_city) g_city->RandomizeWeather();
    DeleteLevel();
    if (g_profiles) g_profiles->NextLevel();
    ReturnToCity();
    if (g_city) g_city->UpdateCoinGhosts();
}

void CMainMenu::ReturnToCity() {
    // This brings the menu back only if cityMenuSlidOut is set. Update sets it while a level
    // covers the city; callers that cannot count on such a frame set it themselves.
    CheckIdleState();
    if (g_buildingStrip) g_buildingStrip->ScrollToFirstFree();
    if (g_soundSystem) g_soundSystem->SetMusic(1, 1500);
}

void CMainMenu::OnM3Ended() {
    if (!m3) return;
    ClearPending();
    if (g_city) g_city->RandomizeWeather();
    // Copied out now, since DeleteLevel clears m3.
    const CM3LevelResult result = MenuLevel::ReadResult(m3);
    DeleteLevel();
    // The city menu comes back even after a level that ended in the frame it started, before the menu
    // had slid out for it.
    cityMenuSlidOut = true;
    ReturnToCity();
    if (g_city) g_city->UpdateCoinGhosts();
    // A level that could not start was not played: no scenario, no achievement, no step toward the season.
    if (!result.started) return;

    // This local is the profile's level number and hides the member pointer of the same name,
    // which DeleteLevel has already cleared.
    const int level = g_profiles ? g_profiles->GetLevel() : 0;
    const bool won = result.won, done = result.gameCompleted;
    // The scenario flags set below exclude one another: three need level 2, 3 or 4 without the
    // game being completed, and the fourth needs it completed. At most one of them is therefore
    // set per level end.
    pendingNeedBuildCalendar = level == 2 && won && !done && !Built(1);
    pendingClickCalendar = level == 3 && won && !done;
    if (level == 4 && won && !done && g_profiles) {
        int timeSum = 0, movesSum = 0;
        // Adds up the best results of levels 1 to 4; a level without a stored best adds nothing.
        for (int l = 1; l <= 4; ++l) {
            int t = 0, m = 0;
            if (g_profiles->GetLevelBest(l, &t, &m)) {
                timeSum += t;
                movesSum += m;
            }
        }
        // Both limits are inclusive: four levels at 105 and 35 each give 420 and 140 and still
        // qualify.
        pendingMoreChallenge = timeSum <= 420 && movesSum <= 140 && !g_profiles->ChallengeModeFlag(false);
    }
    pendingGameOver = done;
    const CM3PendingAchievements a = Achievements::Pending(result, level, Owned);
    pendingAchievement6 = a.a6;
    pendingAchievement9 = a.a9;
    pendingAchievement12 = a.a12;
    pendingAchievement13 = a.a13;
    pendingAchievement14 = a.a14;
    pendingAchievement15 = a.a15;
    // Shows the first item only. If that is an achievement, the rest follow when its pop-up has
    // faded out.
    StartFirstPending(false);

    // The counter moves only once building 30 stands, for won and lost levels alike. It runs 1, 2,
    // 3, and the fourth level resets it and changes the season.
    if (Built(30) && ++levelsSinceSeason >= 4) {
        levelsSinceSeason = 0;
        if (g_city) g_city->SetSeason(-1);
    }
}

void CMainMenu::OnMhjEnded() {
    if (!mhj) return;
    if (g_city) g_city->RandomizeWeather();
    // Read before DeleteLevel clears mhj.
    const bool won = mhj->won, skipped = mhj->skipped;
    // Called for games that were not skipped too, with false, so the profile hears of every
    // mahjong end that has a profile.
    const bool thirdSkip = g_profiles && g_profiles->CountMahjongSkip(skipped);
    DeleteLevel();
    if (g_profiles) g_profiles->NextLevel();
    ReturnToCity();
    // Opened after ReturnToCity has slid the menu in; the next Update finds the dialog open and
    // slides the menu out again.
    if (thirdSkip && !skipMahjongsDialog) {
        skipMahjongsDialog = new CPicturesSet(this);
        // Without its file the offer still closes on a click (as "no": it is asked again later).
        LoadWithWayOut(this, skipMahjongsDialog, "dialogs\\skip_mahjongs.xml", SkipNoItem, skipEscape_);
        skipMahjongsDialog->Show();
    }
    if (g_city) g_city->UpdateCoinGhosts();
    if (won && g_profiles) {
        g_profiles->IncMahjongCompleted();
        // Testing for 5 or more, not exactly 5, lets a player who passed the mark without the
        // achievement still get it at the next win.
        if (g_profiles->GetMahjongCompleted() >= 5 && !Owned(8)) AwardAchievement(8);
    }
}

// Takes one waiting item per call and clears its flag before showing it. Achievements go before
// scenarios: with 12, 6 and a scenario waiting, 12 is shown now, 6 when that pop-up has faded out,
// and the scenario after that. The calendar-ready scenario is considered only when the caller
// allows it, which the pop-up's fade-out does.
void CMainMenu::StartFirstPending(bool withCalendarReady) {
    struct {
        bool* flag;
        int achievement;
    } const achievements[] = {{&pendingAchievement12, 12}, {&pendingAchievement13, 13}, {&pendingAchievement14, 14},
                              {&pendingAchievement15, 15}, {&pendingAchievement6, 6},   {&pendingAchievement9, 9}};
    for (const auto& a : achievements) {
        if (*a.flag) {
            *a.flag = false;
            AwardAchievement(a.achievement);
            return;
        }
    }
    if (withCalendarReady && pendingCalendarReady) {
        pendingCalendarReady = false;
        ShowScenario("scenary\\calendar_ready.xml", 0);
    } else if (pendingClickCalendar) {
        pendingClickCalendar = false;
        ShowScenario("scenary\\click_calendar.xml", 3);
        if (g_city) g_city->ScrollTo(1024, 0);
    } else if (pendingGameOver) {
        pendingGameOver = false;
        ShowScenario("scenary\\game_over.xml", 0);
    } else if (pendingMoreChallenge) {
        pendingMoreChallenge = false;
        ShowScenario("scenary\\more_chalenge.xml", 5);
    } else if (pendingNeedBuildCalendar) {
        pendingNeedBuildCalendar = false;
        ShowScenario("scenary\\need_build_calendar.xml", 2);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Idle state and queries
// ---------------------------------------------------------------------------------------------------------

void CMainMenu::CheckIdleState() {
    // Mouse events end up here, so each one restarts the idle count and calls back a menu that had
    // slid out. The conditions mirror `covered` in Update; if one were missing here, the menu
    // would slide in and be sent out again on the next frame.
    idleTime = 0;
    if (cityMenu && cityMenuSlidOut && !LevelRunning() && !achievementPopUp && !achievementsDialog &&
        ScenarioCanInteract() && !options && !skipMahjongsDialog && !help) {
        cityMenuSlidOut = false;
        cityMenu->StartShiftIn(cityMenu->shiftLength);
        cityMenu->Show();
    }
}

// A running level and the logo menu count as dialogs here; a hint, the name dialog and a scenario
// do not.
bool CMainMenu::NoDialogOpen() const {
    return !LevelRunning() && !buyMenu && !achievementPopUp && !achievementsDialog && !options && !logoMenu &&
           !skipMahjongsDialog && !help;
}

void CMainMenu::ShowScenario(const char* file, int type) {
    if (scenarioHost) scenarioHost->Show(file, type);
}

// With no scenario host nothing holds the player back, so the answer is true.
bool CMainMenu::ScenarioCanInteract() const { return !scenarioHost || scenarioHost->CanInteract(); }

bool CMainMenu::ScenarioRunning() const { return scenarioHost && scenarioHost->Running(); }

// Reads one of the host's end flags, chosen by member pointer, and clears it, so each end is acted
// on once. Callers test it before their other conditions, which means the flag is used up even
// when those fail.
bool CMainMenu::TakeFlag(bool CScenarioHost::*flag) {
    if (!scenarioHost || !(scenarioHost->*flag)) return false;
    scenarioHost->*flag = false;
    return true;
}

// Does not look at the skip offer or the help; callers that must respect them test them as well.
bool CMainMenu::CityClicksAllowed() const {
    return !LevelRunning() && cityMenu && !achievementsDialog && !buyMenu && !achievementPopUp &&
           !ScenarioRunning();
}

// ---------------------------------------------------------------------------------------------------------
// Per frame
// ---------------------------------------------------------------------------------------------------------

double CMainMenu::ProgressFraction(int n, int& marks) {
    // The bar is 468 wide with four joined stretches: 16 to 124, 124 to 235, 235 to 345 and 345 to
    // 450, then full. The stretch depends on buildings 7, 17, 26 and 30 themselves, while n is the
    // total built, so n can lie outside its range. With 8 built but not 7 the result is 124/468,
    // about 0.26. With only 7, 17 and 26 built n is 3 and the result is about -0.55, hence the
    // clamp in ShowProgress.
    if (!Built(7)) {
        marks = 0;
        return (16 + n * 0.125 * 108) / 468;
    }
    if (!Built(17)) {
        marks = 1;
        return (124 + (n - 8) / 9.0 * 111) / 468;
    }
    if (!Built(26)) {
        marks = 2;
        return (235 + (n - 17) / 9.0 * 110) / 468;
    }
    if (!Built(30)) {
        marks = 3;
        return (345 + (n - 26) * 0.25 * 105) / 468;
    }
    marks = 4;
    return 1;
}

void CMainMenu::ShowScrollArrows() {
    // Without a city both directions count as closed and the arrows fade out.
    const bool left = g_city && g_city->CanScroll(true), right = g_city && g_city->CanScroll(false);
    for (int id : {10, 110}) {
        if (left) cityMenu->FadeInItem(id, 0.5);
        else cityMenu->FadeOutItem(id, 0.5);
    }
    for (int id : {11, 111}) {
        if (right) cityMenu->FadeInItem(id, 0.5);
        else cityMenu->FadeOutItem(id, 0.5);
    }
}

void CMainMenu::ShowProgress() {
    int marks = 0;
    const double f = ProgressFraction(BuiltCount(1, BUILDING_COUNT), marks);
    // With two marks, items 40 and 41 are opaque and 42 and 43 invisible.
    for (int i = 0; i < 4; ++i) cityMenu->SetItemAlpha(40 + i, i < marks ? 1 : 0);
    cityMenu->SetItemClipRect(39, 0, std::clamp(f, 0.0, 1.0), 0, 1);
}

void CMainMenu::Update(double dt) {
    if (cityMenu) {
        ShowScrollArrows();
        ShowProgress();
    }
    // The pop-up and its sound wait for this delay and then come together. Until then
    // OnCityMenuMessage ignores the menu's buttons.
    if (popUpDelay > 0) {
        popUpDelay -= dt;
        if (popUpDelay <= 0) {
            popUpDelay = 0;
            if (achievementPopUp) achievementPopUp->Show();
            PlaySample(achievementSample, 0, 1.0);
        }
    }
    if (scenarioHost && scenarioHost->TakeAdvanced()) CheckIdleState();

    if (TakeFlag(&CScenarioHost::beginEnded)) {
        // With this false, the fade-out of the hidden menu starts a level instead of returning to
        // the logo menu.
        backToLogoMenu = false;
        if (cityMenu) {
            cityMenu->StartShiftOut();
            cityMenu->Hide();
        }
        // Skips the rest of the frame; other end flags stay set and are taken in the next one.
        return;
    }
    if (TakeFlag(&CScenarioHost::needBuildCalendarEnded) && !Built(1)) {
        // The field is assigned only when a menu really opened, so a null answer does not wipe out
        // a buy menu already held.
        if (CPicturesSet* menu = g_buildings ? g_buildings->ShowBuyMenu(1, this) : nullptr) buyMenu = menu;
    }
    if (TakeFlag(&CScenarioHost::clickCalendarEnded)) ShowAchievements();
    if (TakeFlag(&CScenarioHost::moreChallengeEnded)) {
        if (!options) {
            options = new COptions;
            options->Show(this, false);
        }
        if (!hint) {
            hint = new CHint;
            hint->Create(this, "Hints\\for_bigger_challenge.xml", 0);
        }
    }
    if (TakeFlag(&CScenarioHost::helpPageEnded) && !help) {
        help = new CHelp;
        help->Show(this, 8, false);
    }

    const bool covered = options || LevelRunning() || achievementPopUp || achievementsDialog || help ||
                         skipMahjongsDialog || !ScenarioCanInteract();
    if (!cityMenuSlidOut && cityMenu && !LevelRunning() && !achievementPopUp && !achievementsDialog && !options &&
        !skipMahjongsDialog && !help) {
        // A running scenario or an open buy menu pauses the count but does not reset it. Past 15
        // the menu slides out, and the flag keeps that from being started again every frame.
        if (!ScenarioRunning() && !buyMenu) idleTime += dt;
        if (idleTime > 15) {
            cityMenuSlidOut = true;
            cityMenu->StartShiftOut();
        }
    }
    // Recording the menu as slid out here is what lets CheckIdleState bring it back once nothing
    // covers the city.
    if (cityMenu && covered) {
        cityMenuSlidOut = true;
        cityMenu->StartShiftOut();
    }

    if (changeName) changeName->Update(dt);
    if (level) level->Update(dt);
    if (g_buildingStrip) g_buildingStrip->Update(dt);

    if (cityMenu) {
        double sx = 0, sy = 0;
        // If the item reports no shift, the last offset is kept.
        if (cityMenu->GetItemShiftOffset(20, sx, sy)) stripOffsetY = sy;
        // A 32-bit number takes at most 11 characters with its sign, so 16 are enough.
        char coins[16];
        std::snprintf(coins, sizeof coins, "%d", g_profiles ? g_profiles->GetCoins() : 0);
        cityMenu->SetItemText(38, coins);
        if (scenarioHost) scenarioHost->Update(dt);
    }
    if (achievementsDialog) UpdateAchievementsDialog(dt);
}

void CMainMenu::Render() {
    if (level) level->Render();
}

// ---------------------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------------------

void CMainMenu::OnChar(int key, int chr) {
    if (changeName) changeName->OnChar(key, chr);
}

void CMainMenu::OnDoubleClick(double x, double y) {
    if (level) level->OnDoubleClick(x, y);
    CheckIdleState();
}

void CMainMenu::OnMouseUp(double x, double y) {
    CheckIdleState();
    if (level) level->OnMouseUp(x, y);
}

void CMainMenu::OnMouseMove(double x, double y) {
    CheckIdleState();
    if (level) level->OnMouseMove(x, y);
    double v = 0;
    // Scrolling is faster the closer the pointer is to the edge: x 40 gives -60, x 1000 gives 76,
    // and 100 to 924 gives 0.
    if (x < 100) v = x - 100;
    else if (x > 924) v = x - 924;
    const bool applies = 220 < y && y < 500 && CityClicksAllowed() && !skipMahjongsDialog && !help;
    // Set on each move, zero included, so leaving the side zones or the band between 220 and 500
    // stops the scroll.
    if (g_city) g_city->SetScrollVelocity(applies ? v : 0);
}

void CMainMenu::OnMouseDown(double x, double y) {
    CheckIdleState();
    if (level) level->OnMouseDown(x, y);
    // The strip takes clicks only while the city is free: no level, dialog or scenario, and no
    // automatic city movement under way.
    const bool cityClicks = g_buildingStrip && !LevelRunning() && cityMenu && !achievementPopUp &&
                            !achievementsDialog && !skipMahjongsDialog && !help && !ScenarioRunning() &&
                            !(g_city && g_city->autoState != 0);
    bool ended = false;
    if (cityClicks) {
        if (hint) hint->Close();
        if (g_city) g_city->OnClickCoinGhost(x, y);
        // Zero means no building was hit. A hit uses up the click even if no buy menu opens, so it
        // does not also reach the ghosts or the calendar behind the strip.
        if (const int building = g_buildingStrip->HitTest(x, y)) {
            CPicturesSet* menu = g_buildings ? g_buildings->ShowBuyMenu(building, this) : nullptr;
            PlaySample(clickSample);
            if (menu) buyMenu = menu;
            ended = true;
        }
    }
    if (ended) return;
    if (g_smallGhosts) g_smallGhosts->OnClick(x, y);
    if (Built(1) && CityClicksAllowed() && !skipMahjongsDialog && !help) {
        if (hint) hint->Close();
        // Turns the screen position into a city position. At a scroll of 1024 the clickable area
        // from 1831 to 1980 lies at screen x 807 to 956.
        const double cx = x + (g_city ? g_city->scrollX : 0);
        if (1831 < cx && cx < 1980 && 443 < y && y < 586) ShowAchievements();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------------------

void CMainMenu::OnLogoMenuMessage(int id) {
    switch (id) {
    case 1:
        // Only starts the exit; the city menu is created when the fade-out message arrives below.
        logoMenu->Hide();
        logoMenu->StartShiftOut();
        break;
    case 2:
        if (!options) {
            options = new COptions;
            options->Show(this, false);
        }
        break;
    case 3:
        if (!exitConfirm) {
            exitConfirm = new CPicturesSet(this);
            // The player asked to leave: a question that cannot be asked is taken as yes.
            LoadWithWayOut(this, exitConfirm, "dialogs\\exit_confirm.xml", ExitYesItem, exitEscape_);
            exitConfirm->Show();
        }
        break;
    case 4:
        if (!help) {
            help = new CHelp;
            help->Show(this, 8, false);
        }
        break;
    case 5:
        if (!changeName) {
            changeName = new CChangeName;
            changeName->Show(this);
        }
        break;
    case CPicturesSet::FadedOutId:
        ShowCityMenu();
        break;
    default:
        break;
    }
}

void CMainMenu::OnCityMenuMessage(int id) {
    // These buttons are ignored while a scenario holds the player, a pop-up is due or the city
    // moves by itself. FadedOutId must stay out of the list: a menu already hidden would otherwise
    // lead nowhere.
    const bool guarded = id == 1 || id == 3 || id == 8 || id == 9 || id == 10 || id == 11;
    if (guarded && (!ScenarioCanInteract() || popUpDelay > 0 || (g_city && g_city->autoState != 0)))
        return;
    switch (id) {
    case 1:
        if (CScenarioHost::PlayAllowed()) {
            if (g_soundSystem) g_soundSystem->SetMusic(-1, 1500);
            // Decided at the click and read at the fade-out, so each path that hides this menu has
            // to set it first.
            backToLogoMenu = false;
            cityMenu->StartShiftOut();
            cityMenu->Hide();
        } else if (!hint) {
            hint = new CHint;
            hint->Create(this, "scenary\\build_something.xml", 0);
        }
        break;
    case 3:
        backToLogoMenu = true;
        cityMenu->StartShiftOut();
        cityMenu->Hide();
        break;
    case 8:
        if (g_buildingStrip) g_buildingStrip->ScrollRight();
        break;
    case 9:
        if (g_buildingStrip) g_buildingStrip->ScrollLeft();
        break;
    case 10:
    case 11:
        if (CityClicksAllowed() && g_city) g_city->ResetTimer();
        break;
    case CPicturesSet::FadedOutId:
        if (backToLogoMenu) {
            ShowLogoMenu();
        } else {
            StartLevel();
            // A row that no mode here plays starts nothing: the hidden menu comes back, or the player
            // would be left in front of an empty town with no way on.
            if (!LevelRunning()) {
                // CheckIdleState, reached through ReturnToCity, shows the menu again only when it
                // is marked as slid out.
                cityMenuSlidOut = true;
                ReturnToCity();
            }
        }
        break;
    default:
        break;
    }
}

// A set already dropped matches none of the fields, since they were cleared at once, so its late
// messages have no effect. Picture sets close in two steps: a button hides them, and FadedOutId
// drops them.
int CMainMenu::OnMessage(int id, CPicturesSet* source) {
    if (source) {
        if (source == logoMenu) {
            OnLogoMenuMessage(id);
        } else if (source == cityMenu) {
            OnCityMenuMessage(id);
        } else if (source == achievementPopUp) {
            if (id == 1) {
                achievementPopUp->Hide();
            } else if (id == CPicturesSet::FadedOutId) {
                // Dropped before StartFirstPending, which may put the next pop-up into the same
                // field.
                DropSet(achievementPopUp);
                DropObject(achievementPopUpEscape);
                if (lastAchievementShown == 1) pendingCalendarReady = true;
                StartFirstPending(true);
                // Comes after StartFirstPending, so that a pop-up opened there keeps the city menu
                // out.
                CheckIdleState();
            }
        } else if (source == achievementsDialog) {
            if (id == 1) achievementsDialog->Hide();
            else if (id == CPicturesSet::FadedOutId) {
                DropSet(achievementsDialog);
                DropObject(achievementsEscape);
                CheckIdleState();
            }
        } else if (source == noAudioNotice) {
            if (id == 2) noAudioNotice->Hide();
            else if (id == CPicturesSet::FadedOutId) DropSet(noAudioNotice);
        } else if (source == exitConfirm) {
            // Only posts the quit message and returns; the program goes on until its message loop
            // takes it.
            if (id == 1) PostQuitMessage(0);
            else if (id == 2) exitConfirm->Hide();
            else if (id == CPicturesSet::FadedOutId) {
                DropSet(exitConfirm);
                DropObject(exitEscape_);
                CheckIdleState();
            }
        } else if (source == skipMahjongsDialog) {
            // A click on the way-out Touch of a missing file is no answer: the offer comes again later.
            const bool answered = skipEscape_ == nullptr;
            if (id == SkipYesItem || id == SkipNoItem) {
                if (g_profiles && answered) g_profiles->SetSkipMahjongUnlimited(id == SkipYesItem);
                skipMahjongsDialog->Hide();
            } else if (id == CPicturesSet::FadedOutId) {
                DropSet(skipMahjongsDialog);
                DropObject(skipEscape_);
                CheckIdleState();
            }
        }
        return 0;
    }
    switch (id) {
    case MSG_CHANGE_NAME_CLOSED: {
        // The dialog's answer is read before it goes.
        const bool changed = changeName && changeName->changed;
        DropObject(changeName);
        // The list adds, chooses and deletes in memory only: the players are kept from here.
        if (g_profiles) g_profiles->Save();
        if (changed) {
            // CGame merely notes the request and rebuilds at its next update, so this menu still
            // exists when the call returns.
            if (owner) owner->OnMessage(MSG_PLAYER_CHANGED, nullptr);
        } else {
            CheckIdleState();
        }
        break;
    }
    case MSG_HINT_CLOSED: DropObject(hint); break;
    // The city menu is not called back here; the next mouse event does that through
    // CheckIdleState.
    case MSG_OPTIONS_CLOSED: DropObject(options); break;
    case MSG_HELP_CLOSED: {
        // Read before the help is dropped and its field cleared.
        const bool linkOpened = help && help->linkOpened;
        DropObject(help);
        // One award at most per closing: achievement 2 goes first, and 11 then waits for another
        // closing of the help with a link opened.
        if (Built(30) && !Owned(2)) AwardAchievement(2);
        else if (linkOpened && !Owned(11)) AwardAchievement(11);
        break;
    }
    case MSG_M3_ENDED: OnM3Ended(); break;
    case MSG_MHJ_ENDED: OnMhjEnded(); break;
    case MSG_FTD_ENDED: OnFtdEnded(); break;
    case MSG_BUY_MENU_CLOSED:
        DropSet(buyMenu);
        CheckIdleState();
        break;
    default:
        break;
    }
    return 0;
}
