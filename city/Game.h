// Game.h: the game screen's one full-screen widget (CGame, g_game): it owns the city world (buildings,
// city, walking ghosts) and either the first-name dialog or the menus (CMainMenu), and hands them the
// input and the frame.
//
// A player change rebuilds the whole screen. It is asked for from deep inside the player list's last
// message, so the message only sets `rebuildPending`; the rebuild runs at the start of the next update,
// when nothing of the old screen is on the call stack.
#pragma once

#include "gui/PicturesSet.h"
#include "gui/Widget.h"

class CMainMenu;
class CEnterName;
class CGame;

extern CGame* g_game;

class CGame : public CWidget, public CMessage {
public:
    enum { WIDGET_ID = 110, WIDGET_Z = 100 };

    explicit CGame(CWidgetWnd* owner = nullptr);
    ~CGame() override;

    void Init();
    int OnMessage(int id, CPicturesSet* source) override;

    void OnKeyDown(int key, int chr) override;
    void OnDoubleClick(double x, double y) override;
    void OnMouseDown(double x, double y) override;
    void OnMouseUp(double x, double y) override;
    void OnMouseMove(double x, double y) override;
    void Update(float dt, bool active) override;
    void Render() override;

    CMainMenu* mainMenu = nullptr;
    CEnterName* enterName = nullptr;
    bool rebuildPending = false;

private:
    // Deletes the menu, the city world and the name dialog, in the game's order.
    void DeleteWorld();
    void Rebuild();
};
