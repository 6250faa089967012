// Mhj.h: the pyramid mahjong level (CMhj, g_mhj) and its tiles (CMhjTile).
//
// A pyramid of square tiles on up to six layers, read from "graph\pyramid\Layout.xml" for the level's
// number. The player removes pairs of free tiles whose symbols match; one tile at a time may wait in the
// slot beside the pyramid; the last action can be undone; a hint that recharges over 30 s points at an
// open pair. Ten coins hide under random tiles and fly to the counter when their tiles go. Won when every
// tile is gone; lost when no open pair is left while the slot is taken (the end dialog offers a replay);
// the player may skip the level. The end is message 1114 to the owner once the HUD has slid out; the
// owner deletes the level inside that call, so Update touches nothing after sending it.
//
// The deal is solvable: symbols are given in the order of a removal simulation that takes the pyramid
// apart pair by pair, with the slot, so the player can always clear it.
//
// Damaged layouts: blocks outside the grid or the layers, presets outside -1..17, a second block at a
// place already taken and blocks beyond the 200th are dropped; a layout with an odd number of blocks is
// refused whole. A level with fewer than ten tiles hides a coin under each tile it has; a level with no
// tile at all (no file, no layout of its number, a refused layout) ends at once, neither won nor skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/PicturesSet.h"
#include "gui/PuzzleLevel.h"
#include "media/FlyingObject.h"

class CPicture;
class CHint;
class CHelp;
class CSoundSample;
class CParticleSystem;
class CParticleSystemInfo;
class CPopupEscape;
class CMhj;

extern CMhj* g_mhj;

// One block of a layout: column, row (half-tile units), layer and preset symbol (-1 none).
struct CMhjBlock {
    int x = 0, y = 0, h = 0, t = -1;
};

// What reading a level's layout found.
struct CMhjLayoutRead {
    std::vector<CMhjBlock> blocks;
    int dropped = 0;       // blocks refused one by one
    bool oddRefused = false;  // the layout had an odd number of blocks and was refused whole
};

class CMhjTile {
public:
    double x = 0, y = 0;
    int col = 0, row = 0;
    int layer = 0;
    int state = 0;  // 1 on the board, 2 removed, 3 in the slot
    int symbol = 0;
    int preset = -1;
    bool hasCoin = false;
    int coinIndex = 0;
    double appearStart = 0, appearEnd = 0;
    double shakeTime = 0;
    bool shaking = false;
    double removeProgress = 0;
    bool removing = false;
    int slideDir = 1;

    // The rules read the level's grid; a tile knows its level.
    CMhj* level = nullptr;

    bool HasLeftNeighbour() const;
    bool HasBothNeighbours() const;
    bool IsCovered() const;
    bool IsBlocked() const { return IsCovered() || HasBothNeighbours(); }
    bool IsFree() const { return !IsBlocked(); }
};

struct CMhjCoin {
    double x = 0, y = 0;
    int layer = 0, col = 0, row = 0;
    int state = 0;  // 0 hidden under its tile, 1 uncovered, 2 flying, 3 arrived
    CFlyingObject flight;
    int frame = 0;
    double wait = 0;
    std::unique_ptr<CParticleSystem> particles;
};

// One step of the plan the deal was made from: a tile put into the slot, or a pair taken off.
struct CMhjPlanStep {
    CMhjTile* a = nullptr;
    CMhjTile* b = nullptr;  // null: a goes to the slot
};

class CMhj : public CMessage, public CPuzzleLevel {
public:
    static constexpr int Layers = 6;
    static constexpr int GridSize = 40;
    static constexpr int MaxTiles = 200;
    static constexpr int CoinCount = 10;
    static constexpr int SymbolCount = 18;
    static constexpr double SlotX = 902, SlotY = 210;
    // Without the win scene the won board leaves after this many seconds.
    static constexpr double WinWithoutScene = 2.5;
    enum {
        HUD_SKIP = 3, HUD_HINT = 4, HUD_GAUGE = 5, HUD_READY_FX1 = 6, HUD_READY_FX2 = 7, HUD_GAUGE_FX = 8,
        HUD_COINS = 38, HUD_STATUS = 100, HUD_TO_SLOT = 101, HUD_UNDO = 102, HUD_HELP = 104, HUD_WIN_SCENE = 435,
        HUD_WIN_PICTURE = 10008,
        END_RETRY = 1, END_LEAVE = 2,
        MSG_ENDED = 1114,
    };

    CMhj();
    ~CMhj() override;
    CMhj(const CMhj&) = delete;
    CMhj& operator=(const CMhj&) = delete;

    void Init(CMessage* owner, int level);
    // Reads the level's blocks from a layout text (the sequence of "layout" elements).
    static CMhjLayoutRead ReadLayout(const char* xml, int level);
    // Builds and deals the board for the level from "graph\pyramid\Layout.xml"; also the replay.
    void LoadLayout(int level);
    // The same from blocks already read (tests deal their own pyramids).
    void BuildBoard(const std::vector<CMhjBlock>& blocks);

    static bool SymbolsMatch(int a, int b);
    static int SymbolCountForLevel(int level);
    int CountOpenPairs();
    bool ClickTile(CMhjTile* tile, double x, double y);
    void Undo();
    CMhjTile* At(int layer, int col, int row) const;

    // ---- CPuzzleLevel ----
    void Update(double dt) override;
    void Render() override;
    void OnMouseDown(double x, double y) override { OnClick(x, y); }
    void OnMouseUp(double, double) override {}
    void OnMouseMove(double, double) override {}
    int EndMessage() const override { return MSG_ENDED; }

    void OnClick(double x, double y);
    int OnMessage(int id, CPicturesSet* source) override;
    void RenderTiles(CMhjTile* tile);

    // ---- intro ----
    bool intro = true;
    double introTime = 0;
    // ---- undo record ----
    CMhjTile* undoTileA = nullptr;
    bool undoAFromSlot = false;
    CMhjTile* undoTileB = nullptr;
    bool undoBFromSlot = false;
    int undoLayer = 0, undoCol = 0, undoRow = 0;
    double undoX = 0, undoY = 0;
    int undoType = 0;  // 0 none, 1 a pair removed, 2 a tile to the slot, 3 two symbols exchanged
    // ---- board ----
    CMhjTile* grid[Layers][GridSize][GridSize] = {};
    std::vector<CMhjTile*> tiles;
    int tileCount = 0;
    CMhjTile* selected = nullptr;
    CMhjTile* slotTile = nullptr;
    int minCol = 1000, maxCol = 0, minRow = 1000, maxRow = 0, topLayer = 1;
    double minX = 1000, maxX = 0, minY = 1000, maxY = 0;
    int offsetX = 0, offsetY = 0;
    // The deal's removal plan, in playing order.
    std::vector<CMhjPlanStep> plan;
    // ---- pop-ups ----
    CMessage* owner = nullptr;
    CPicturesSet* hud = nullptr;
    CPicturesSet* achievementSet = nullptr;
    CPicturesSet* endDialog = nullptr;
    double achievementTime = 0;
    CHelp* help = nullptr;
    CHint* hint = nullptr;
    int level = 0;
    // ---- pictures ----
    CPicture* symbolPictures[SymbolCount] = {};
    CPicture* shadowPicture = nullptr;
    CPicture* topEffect = nullptr;
    CPicture* maskGreen = nullptr;
    CPicture* maskBlack[4] = {};
    CPicture* arrow = nullptr;
    CPicture* coinPictures[12] = {};
    CParticleSystemInfo* coinParticleInfo = nullptr;
    // ---- play ----
    double playTime = 0;
    double sinceAction = 0;
    bool playing = false;
    double idleTime = 0;
    // ---- tutorial ----
    bool substituteHintShown = false, slotHintShown = false;
    // ---- end ----
    bool over = false, won = false, decided = false, leaving = false;
    double fadeTime = 1;
    bool retry = false;
    double lostTime = 0;
    bool restarting = false;
    double restartTime = 0;
    double wonTime = 0;
    // ---- hint ----
    double hintValue = 0;
    int hintState = 0;
    CMhjTile* hintTileB = nullptr;
    CMhjTile* hintTileA = nullptr;
    CMhjTile* hintFreeTile = nullptr;
    double hintTime = 0;
    double hintCharge = 1;
    // ---- sound ----
    enum {
        S_TILE_GOOD, S_TILE_INCORRECT, S_COMPLETE_COMBO, S_BLOCKED_TILE, S_MOUSE_CLICK, S_FANFARES,
        S_HINT_APPEARS, S_COIN_TAKED, S_TILE_SPAWN, S_CAN_USE_HINT, S_MOUSE_CLICK2, S_COUNT
    };
    CSoundSample* samples[S_COUNT] = {};
    // ---- coins ----
    CMhjCoin coins[CoinCount];
    bool coinsSettled = false;
    bool coinsPlaced = false;
    // ---- result ----
    bool skipped = false;
    // The 1114 has been sent; nothing more happens.
    bool ended = false;

private:
    void Play(int sample);
    void OpenHint(const char* file);
    void ClearBoard();
    void Deal();
    void PlaceCoins();
    void UncoverCoin(CMhjTile* tile);
    void StartLeaving();
    void UpdateTiles(double dt, int& remaining);
    void CheckEnd(int openPairs, int remaining);
    void UpdateWin(double dt);
    void UpdateHint(double dt);
    void UpdateCharge(double dt);
    void UpdateCoins(double dt);
    void ToSlot();
    CPicture* HoldTexture(const char* name);
    std::vector<CPicture*> heldTextures_;
    std::vector<CMhjBlock> blocks_;  // the board's blocks, for a replay
    CPopupEscape* endEscape_ = nullptr;
};
