// MainMenu.h: the level-flow controller of the game screen (CMainMenu, g_mainMenu).
//
// It shows the logo menu and the city menu, starts the active player's current level (match-3, mahjong or
// find-the-difference), takes each level's end message back, books what the level earned (achievement
// pop-ups and follow-up scenarios, one at a time), opens every dialog of the city and routes the mouse
// and the frame to the running level.
//
// Each mode has its own field (m3, mhj, ftd: at most one is set) for what only that mode has, and the
// running one is also `level`, the one pointer the frame, the drawing and the mouse go through. A new
// mode is one class implementing CPuzzleLevel and one line in StartLevel.
//
// Every dialog, menu and level is owned here and deleted when it reports its close: from inside its own
// message, always through CDeferredDelete, and the pointer is cleared before anything else runs.
#pragma once

#include "city/Achievements.h"
#include "gui/PicturesSet.h"
#include "match3/M3Types.h"  // MSG_M3_ENDED, the match-3 level's end
#include "gui/PuzzleLevel.h"

class CChangeName;
class CHelp;
class COptions;
class CHint;
class CPopupEscape;
class CM3;
class CMhj;
class CFtd;
class CSoundSample;
class CScenarioHost;
class CMainMenu;
class CPopupEscape;

extern CMainMenu* g_mainMenu;
// 1 at program load: the next logo menu is the first of the run.
extern unsigned char g_firstLogoMenu;

class CMainMenu : public CMessage {
public:
    enum {
        MSG_PLAYER_CHANGED = 1,
        MSG_CHANGE_NAME_CLOSED = 172,
        MSG_HINT_CLOSED = 531,
        MSG_OPTIONS_CLOSED = 1000,
        MSG_HELP_CLOSED = 1031,
        MSG_FTD_ENDED = 1112,
        MSG_MHJ_ENDED = 1114,
        MSG_BUY_MENU_CLOSED = 2027,
    };
    // At most this many skipped mahjong rows are stepped over in one start (the whole table once), so a
    // table of only skipped rows never spins.
    static constexpr int MaxSkippedRows = 200;

    CMainMenu();
    ~CMainMenu() override;
    CMainMenu(const CMainMenu&) = delete;
    CMainMenu& operator=(const CMainMenu&) = delete;

    void Init(CMessage* owner);
    void ShowLogoMenu();
    void ShowCityMenu();
    void StartLevel();
    void Update(double dt);
    void Render();
    int OnMessage(int id, CPicturesSet* source) override;

    void OnChar(int key, int chr);
    void OnDoubleClick(double x, double y);
    void OnMouseDown(double x, double y);
    void OnMouseUp(double x, double y);
    void OnMouseMove(double x, double y);

    void CheckIdleState();
    bool NoDialogOpen() const;
    bool LevelRunning() const { return level != nullptr; }
    // Sets the achievement and announces it; refused when the player owns it already.
    void AwardAchievement(int id);
    // The city's award pop-up (ids 1 and 3 wait for the building's appearance) and the achievements
    // dialog, the new ones flashing; each opens once at a time.
    void ShowGetAchievement(int id);
    void ShowAchievements();
    // The new-achievement highlights die away once the dialog has been open a while.
    void UpdateAchievementsDialog(double dt);
    void ReturnToCity();
    void ShowScenario(const char* file, int type);
    bool ScenarioCanInteract() const;
    bool ScenarioRunning() const;
    // The city menu's progress bar for n built buildings: the visible fraction and how many stage marks
    // (items 40 to 43) show.
    static double ProgressFraction(int builtCount, int& marks);
    // The building strip's vertical slide, for the city menu's post-render callback.
    static double stripOffsetY;

    CChangeName* changeName = nullptr;
    CHelp* help = nullptr;
    CPicturesSet* logoMenu = nullptr;
    CPicturesSet* cityMenu = nullptr;
    CPicturesSet* noAudioNotice = nullptr;
    CPicturesSet* exitConfirm = nullptr;
    COptions* options = nullptr;
    CPicturesSet* achievementsDialog = nullptr;
    double achievementsTime = 0;
    CPicturesSet* buyMenu = nullptr;
    CPicturesSet* achievementPopUp = nullptr;
    // Esc and the full-screen close of a pop-up or dialog whose file lacks its close button.
    CPopupEscape* achievementPopUpEscape = nullptr;
    CPopupEscape* achievementsEscape = nullptr;
    CPicturesSet* skipMahjongsDialog = nullptr;
    CScenarioHost* scenarioHost = nullptr;
    CM3* m3 = nullptr;
    CMhj* mhj = nullptr;
    CFtd* ftd = nullptr;
    // The running level, whichever its mode: the same object as the mode's own field.
    CPuzzleLevel* level = nullptr;
    CHint* hint = nullptr;
    double idleTime = 0;
    bool cityMenuSlidOut = false;
    int levelsSinceSeason = 0;
    CMessage* owner = nullptr;
    bool backToLogoMenu = false;
    double popUpDelay = 0;
    CSoundSample* clickSample = nullptr;
    CSoundSample* achievementSample = nullptr;
    CSoundSample* coinSample = nullptr;
    int lastAchievementShown = 0;
    bool pendingNeedBuildCalendar = false;
    bool pendingClickCalendar = false;
    bool pendingMoreChallenge = false;
    bool pendingAchievement6 = false;
    bool pendingAchievement14 = false;
    bool pendingAchievement15 = false;
    bool pendingAchievement9 = false;
    bool pendingAchievement12 = false;
    bool pendingAchievement13 = false;
    bool pendingGameOver = false;
    bool pendingCalendarReady = false;

    // The skip-mahjongs offer's buttons.
    static constexpr int SkipYesItem = 1, SkipNoItem = 2;
    static constexpr int LogoExitItem = 3, CityBackItem = 3, ExitYesItem = 1;

private:
    void ClearPending();
    // The first pending item in the chain's order is started; calendarReady is part of the pop-up chain.
    void StartFirstPending(bool withCalendarReady);
    void OnLogoMenuMessage(int id);
    void OnCityMenuMessage(int id);
    void OnM3Ended();
    void OnMhjEnded();
    void OnFtdEnded();
    // Creates the mode's level into its field and makes it the running one.
    template <class T>
    T* Run(T*& field);
    // The running level goes: from inside its own message the delete waits for the message to return.
    void DeleteLevel();
    void ShowScrollArrows();
    void ShowProgress();
    bool CityClicksAllowed() const;
    // Reads and clears one of the scenario host's end flags.
    bool TakeFlag(bool CScenarioHost::*flag);
    // Deletes a set this menu owns (deferred when inside a message) and clears the pointer first.
    static void DropSet(CPicturesSet*& set);
    CPopupEscape* skipEscape_ = nullptr;  // only for an offer whose file did not load
    // The ways out of a logo menu, city menu or exit question whose file did not give its button.
    CPopupEscape* logoEscape_ = nullptr;
    CPopupEscape* cityEscape_ = nullptr;
    CPopupEscape* exitEscape_ = nullptr;
};

// What the menu reads of a match-3 level when it ends, for the achievement rules.
namespace MenuLevel {
CM3LevelResult ReadResult(const CM3* m3);
}  // namespace MenuLevel
