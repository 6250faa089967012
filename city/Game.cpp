// Game.cpp: the game screen's widget and window, the first player's name, the rebuild after a player
// change.
#include "city/Game.h"

#include "city/Buildings.h"
#include "city/City.h"
#include "city/EnterName.h"
#include "city/GameGUI.h"
#include "city/MainMenu.h"
#include "city/SmallGhosts.h"
#include "gui/DeferredDelete.h"
#include "gui/WidgetMainWnd.h"
#include "gui/WidgetManager.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/Settings.h"

CGame* g_game = nullptr;

bool CGameGUI::Start() {
    if (!g_widgetManager) return true;
    g_widgetManager->OpenMainWindow(LayoutName, this);
    CWidgetMainWnd* window = g_widgetManager->current;
    if (!window) return true;
    // The game screen must run even when its layout is missing: the window keeps this sink all the same.
    window->sink = this;
    CGame* game = new CGame(window);
    game->id = CGame::WIDGET_ID;
    game->z = CGame::WIDGET_Z;
    game->x = game->y = 0;
    game->w = g_settings ? g_settings->videoW : 1024;
    game->h = g_settings ? g_settings->videoH : 768;
    game->left = game->top = 0;
    game->right = game->w;
    game->bottom = game->h;
    g_game = game;
    game->Init();
    window->AddWidget(game);
    CSettings::DiscardManagedResources();
    return true;
}

CGame::CGame(CWidgetWnd* window) : CWidget(window) {}

CGame::~CGame() {
    DeleteWorld();
    if (g_game == this) g_game = nullptr;
}

void CGame::DeleteWorld() {
    CMainMenu* menu = mainMenu;
    mainMenu = nullptr;
    delete menu;
    // The ghosts go while the city and the buildings they stand in are still there.
    delete g_smallGhosts;
    g_smallGhosts = nullptr;
    delete g_city;
    g_city = nullptr;
    delete g_buildings;
    g_buildings = nullptr;
    CEnterName* dialog = enterName;
    enterName = nullptr;
    delete dialog;
}

void CGame::Init() {
    g_game = this;
    delete g_buildings;
    g_buildings = new CBuildings;
    g_buildings->Load();
    g_city = new CCity;
    g_city->LoadResources();
    delete g_smallGhosts;
    g_smallGhosts = new CSmallGhosts;
    g_smallGhosts->Init();
    if (g_profiles && g_profiles->GetCount() > 0) {
        mainMenu = new CMainMenu;
        mainMenu->Init(this);
    } else {
        enterName = new CEnterName;
        enterName->Show(this, true);
    }
}

void CGame::Rebuild() {
    rebuildPending = false;
    DeleteWorld();
    Init();
}

int CGame::OnMessage(int id, CPicturesSet*) {
    switch (id) {
    case CMainMenu::MSG_PLAYER_CHANGED:
        // The list that asked is still delivering its message: the rebuild waits for the next update.
        rebuildPending = true;
        break;
    case CEnterName::MSG_NAME_ENTERED: {
        if (!enterName) break;
        CEnterName* dialog = enterName;
        enterName = nullptr;
        const bool confirmed = dialog->confirmed;
        std::string name = dialog->name;
        CDeferredDelete::Delete(dialog);
        if (!confirmed || !g_profiles) {
            // Without a first player there is no game to go on with: the question comes again.
            enterName = new CEnterName;
            enterName->Show(this, true);
            break;
        }
        g_profiles->AddProfile(name.c_str(), false);
        g_profiles->SelectProfile(0);
        g_profiles->Save();
        g_firstLogoMenu = 0;
        mainMenu = new CMainMenu;
        mainMenu->Init(this);
        break;
    }
    default:
        break;
    }
    return 0;
}

void CGame::OnKeyDown(int key, int chr) {
    if (mainMenu) mainMenu->OnChar(key, chr);
    if (enterName) enterName->OnChar(key, chr);
}

void CGame::OnDoubleClick(double x, double y) {
    if (mainMenu) mainMenu->OnDoubleClick(x, y);
}

void CGame::OnMouseDown(double x, double y) {
    if (mainMenu) mainMenu->OnMouseDown(x, y);
}

void CGame::OnMouseUp(double x, double y) {
    if (mainMenu) mainMenu->OnMouseUp(x, y);
}

void CGame::OnMouseMove(double x, double y) {
    if (mainMenu) mainMenu->OnMouseMove(x, y);
}

void CGame::Update(float dt, bool) {
    if (rebuildPending) Rebuild();
    if (mainMenu) mainMenu->Update(dt);
    if (g_city) g_city->Update(dt);
    if (enterName) enterName->UpdateCaret(dt);
    if (g_smallGhosts) g_smallGhosts->Update(dt);
}

void CGame::Render() {
    if (mainMenu) mainMenu->Render();
}
