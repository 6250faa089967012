// M3.h: one match-3 level (CM3, g_m3): the board model, the level files, the set-up, the move rules and
// match resolution, and the rules of standard pieces, covers, coins, keys and water drops.
//
// The level flow (start sequence, play clock, win and lose dialogs, HUD, pause menu: M3Flow.cpp) and the
// board's drawing (M3Render.cpp) are parts of the same class; `Update` runs the board and then the flow.
//
// Failures: a level that cannot start (a missing or damaged "level\levels.xml", level file, board
// definition or HUD, a palette with no colour to draw) says which file failed, leaves `loadFailed` set and
// no board, and ends at once through its HUD's fade-out like any level; a HUD without its Pause pauses on
// Esc; elements of a level file that break the model's bounds are skipped, never written out of bounds.
#pragma once

#include <array>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "gui/PicturesSet.h"
#include "gui/PuzzleLevel.h"
#include "match3/M3Bonus.h"
#include "match3/M3Cell.h"
#include "match3/M3Item.h"
#include "match3/M3Shards.h"
#include "match3/M3Types.h"

class CPicture;
class CPopupEscape;
class CHint;
class CHelp;
class COptions;
class CSoundSample;
class CParticleSystemInfo;
class CBeamInfo;
class CFlyingObject;
class CScenePlayer;
class CM3;

extern CM3* g_m3;

// The samples of a level, in CM3::LoadSounds's order.
enum CM3Sample {
    M3S_BONUS_APPEARS, M3S_BONUS_M5, M3S_BONUS_M6, M3S_BONUS_M7, M3S_BONUS_SHUFFLE, M3S_BONUS_STAR,
    M3S_BOX_EXPLOSION, M3S_COIN_TAKEN, M3S_COLLAPSE3A, M3S_SECOND_COLLAPSE, M3S_FOG_DISABLED, M3S_BREAK_ICE,
    M3S_SPAWN_ICE, M3S_ITEM_DROP, M3S_KEY_MOVING, M3S_BREAK_LEAF, M3S_BOMB_EXPLOSION, M3S_STONED_CLEAR,
    M3S_DROP_FIGURES, M3S_DROP_FIGURES2, M3S_LOCK_UNLOCKED, M3S_CLICK_TIMED, M3S_LEVEL_COMPLETE_FANFARES,
    M3S_GOLD_TO_SHAPE, M3S_BUTTON_BOMB_START, M3S_BUTTON_BOMB_EXPLODE, M3S_BUTTON_BOMB_FROZEN, M3S_CHAIN_CLEAR,
    M3S_DIRTY_CLEAR, M3S_CANNON_SHOT, M3S_CANNON_EXPLOSION, M3S_FIRE_APPEARS, M3S_GROUND_CLEAR,
    M3S_LEVEL_COMPLETE_TRANSFER, M3S_ZHUK_FLY, M3S_COUNT
};
extern const char* const g_m3SampleNames[M3S_COUNT];

// The pictures the piece rules of this level draw.
struct CM3Pictures {
    CPicture* chain = nullptr;
    CPicture* box[3] = {};
    CPicture* stone[3] = {};
    CPicture* looseStone[3] = {};
    CPicture* stoneShadow = nullptr;
    CPicture* leaf[3] = {};
    CPicture* coinFrames[12] = {};
    CPicture* coinLeaf[3] = {};
    CPicture* coinLock = nullptr;
    CPicture* coinShape = nullptr;
    CPicture* coinStoned = nullptr;
    CPicture* coinFrozen = nullptr;
    CPicture* coinLeft = nullptr;
    CPicture* coinRight = nullptr;
    CPicture* key = nullptr;
    CPicture* drop = nullptr;
    CPicture* torch = nullptr;
    CPicture* zhukShadow = nullptr;  // the ladybug's dark patch
};

// One ladybug flying off the board; the slot is free while it has no animation.
struct CM3ZhukFlight {
    CFlyingObject* path = nullptr;
    CScenePlayer* anim = nullptr;
    double angle = 0;  // degrees, 0 to 360
    double x = 0, y = 0;
};

// The turning curve of a walking ladybug: 0 at the start, 1 from the end of `duration` on, overshooting
// by up to 11 % between.
double ZhukTurnCurve(double t, double duration);
// The side a ladybug facing `degrees` flies off to: 0 up, 1 left, 2 down, 3 right (the nearest quadrant).
int ZhukFlightSide(double degrees);

struct CM3TileSet {
    CPicture* tile = nullptr;
    CPicture* glow = nullptr;
    CPicture* selected = nullptr;
    CPicture* mouseHighlight = nullptr;
};
struct CM3BorderPiece {
    int offsetX = 0, offsetY = 0;
    CPicture* picture = nullptr;
};

// What strikes a cell.
enum class CM3Blow { BonusBlast, BombBlast, CannonBall };

struct CM3SwapCell {
    int col = 0, row = 0;
    bool pending = false;
};

class CM3 : public CMessage, public CPuzzleLevel {
public:
    CM3();
    ~CM3() override;
    CM3(const CM3&) = delete;
    CM3& operator=(const CM3&) = delete;

    // -----------------------------------------------------------------------------------------------------
    // Set-up
    // -----------------------------------------------------------------------------------------------------
    // The owner hears MSG_M3_ENDED when the level is over and may then delete it.
    void Init(CMessage* owner);
    void InitLevel(int ordinal);
    // Chooses, loads and populates the board; empty when it did, else what failed, naming the file.
    std::string LoadAndPopulate(int ordinal);
    // A level that could not start says why and ends at once.
    void EndUnstarted(const std::string& failure);
    // False when the file is missing or does not parse; elements beyond the model's bounds are skipped.
    bool LoadLevelFile(int number);
    bool LoadBoardDef();
    void LoadGraphics();
    void LoadSounds();
    // Returns the number of boards dealt before one was kept.
    int PopulateBoard();
    int RandomKind(int column);
    // Palette entries that each hold more than a hundredth of the chances.
    int WeightedColours() const;
    void ClearBoard();
    // The centring of the occupied cells on (512, 378).
    void CentreBoard();
    // Adds a cell at (col, row), replacing one already there; for the reader and for tests.
    CM3Cell* PlaceCell(int col, int row);
    // Appends a palette entry; false beyond ten entries or for a refused name or chance.
    bool AddPaletteEntry(const std::string& name, double chance);

    // -----------------------------------------------------------------------------------------------------
    // The board
    // -----------------------------------------------------------------------------------------------------
    // The one bounds-checked cell lookup: null off the board and for holes.
    CM3Cell* At(int col, int row) const { return M3OnBoard(col, row) ? cells[M3Index(col, row)] : nullptr; }
    CM3Item* ItemAt(int col, int row) const {
        CM3Cell* c = At(col, row);
        return c ? c->item : nullptr;
    }
    void CellToScreen(int col, int row, double& x, double& y) const;
    bool ScreenToCell(int& col, int& row, double x, double y);

    // -----------------------------------------------------------------------------------------------------
    // Moves and resolution
    // -----------------------------------------------------------------------------------------------------
    bool IsCellSelectable(int col, int row) const;
    bool CanSwap(int c1, int r1, int c2, int r2);
    bool CanAcceptInput() const;
    void OnMouseDown(double x, double y) override;
    void OnMouseMove(double x, double y) override;
    void OnMouseUp(double, double) override { StopDrag(); }
    void StopDrag() { dragging = false; }
    int EndMessage() const override { return MSG_M3_ENDED; }
    void ClearSelection() { selected = dragging = false; }
    void DoSwap(int c1, int r1, int c2, int r2);
    void SnapshotItems(CM3Snapshot& snap) const;
    bool IsMatchable(const CM3Item* piece) const;
    bool IsTriple(const CM3Item* p, const CM3Item* q, const CM3Item* r) const;
    int FindMatches(const CM3Snapshot& snap, CM3Mask* mask) const;
    bool SwapWouldMatch(int c1, int r1, int c2, int r2);
    int CountPossibleMoves();
    bool CanBecomeBonus(int col, int row, int type) const;
    void UpdateShuffle(double dt);
    void ResolveMatches();
    bool IsSpawnCell(int col, int row) const;
    bool CanFallFrom(int col, int row, bool diagonal) const;
    bool IsFallPending(int col, int row, bool flag) const;
    void ApplyGravity();

    // -----------------------------------------------------------------------------------------------------
    // Pieces next to matches, coins, keys, drops
    // -----------------------------------------------------------------------------------------------------
    void HitBoxesNearMatches(const CM3Mask& mask);
    void DamageLeavesNearMatches(const CM3Mask& mask);
    void UpdateCoinsAfterMatch(const CM3Mask& mask, bool fromBlast);
    void SlideKeysIntoMatches(const CM3Mask& mask, bool fromBlast);
    bool FindHalfCoinPair(int c1, int r1, int c2, int r2);
    bool StartKeySlide(int c1, int r1, int c2, int r2);
    bool CanHalfCoinsSwap(const CM3Snapshot& snap, int c1, int r1, int c2, int r2) const;
    bool CanKeySwap(const CM3Snapshot& snap, int c1, int r1, int c2, int r2) const;
    bool CanDropCleanCoin(const CM3Snapshot& snap, int c1, int r1, int c2, int r2) const;
    // No wall between two orthogonal neighbours (a missing cell counts as no wall).
    bool NoWallBetween(int c1, int r1, int c2, int r2) const;
    // Whether a slide blocked by a blast in this row may not advance this frame.
    bool SlideBlocked(int row) const;

    // -----------------------------------------------------------------------------------------------------
    // Hints
    // -----------------------------------------------------------------------------------------------------
    // A hint of the level from `file`, of `kind`; returns it, or null when one is already open.
    CHint* OpenHint(const char* file, int kind);
    // The tutorial hint over a half coin, key or drop: profile flag `flag`, picture-set item `item` shown,
    // the file chosen by the piece's quarter of the screen.
    void OpenComboHint(int flag, int item, double x, double y);
    CHint* hint = nullptr;  // the open hint, owned; its close (531, 532) reaches OnMessage of the level flow

    // -----------------------------------------------------------------------------------------------------
    // The frame step
    // -----------------------------------------------------------------------------------------------------
    // The board's part of the level's frame step: cells, resolution, gravity, dying pieces, shard bursts,
    // the end test for coins, idle time and shuffle. The start sequence, play clock, dialogs and HUD of
    // the level flow wrap around it.
    void Update(double dt) override;
    // The start sequence of the level flow clears the lock; until it lands the harness calls this.
    void FinishStartSequence() { startLock = false; }
    // Coins on rows 0 to 10, as the end test counts them.
    int CoinsLeft() const;
    // Every piece in exactly one of a cell's item, a cell's incoming piece or the dying list.
    bool CheckPieceOwnership() const;

    // -----------------------------------------------------------------------------------------------------
    // Shared helpers for the pieces
    // -----------------------------------------------------------------------------------------------------
    void PlaySound(CM3Sample s, double volumeScale = -1.0);
    CSoundSample* Sample(CM3Sample s) const { return samples_[s]; }
    CParticleSystemInfo* ParticleInfo(const char* name);
    CBeamInfo* keyBeam = nullptr;           // "particles\key.psb"
    CBeamInfo* bonusAppearsBeam = nullptr;  // "particles\bonus_appears.psb"
    void AddShards(double x, double y, int pieceSet);
    CPicture* PiecePicture(int colour, bool stonedLook) const;
    bool GameCompleted() const;
    bool HintShown(int i) const;

    // -----------------------------------------------------------------------------------------------------
    // Board model
    // -----------------------------------------------------------------------------------------------------
    std::array<CM3Cell*, M3_CELLS> cells{};
    int cellW = 64, cellH = 64;
    double originX = 0, originY = 0;
    CM3TileSet tileSets[2];
    CM3BorderPiece border[12];
    CPicture* wallPictures[4] = {};
    int levelIndex = 0;
    int levelNumber = 0;
    int version = 0, offsetX = 0, offsetY = 0;
    int timeLimit = 0, movesLimit = 0;
    bool levelLoaded = false;
    // Set when the level cannot start: a missing or damaged level file, no board definition, a board
    // whose palette gives no colour. The level flow returns to the city without a result.
    bool loadFailed = false;
    bool boardDefLoaded = false;
    CM3ItemKind palette[M3_MAX_PALETTE];
    int paletteCount = 0;
    int coinsPlaced = 0;
    struct ColumnRun {
        int lastKind = -1;
        int run = 0;
    };
    ColumnRun columnRuns[M3_COLS];
    bool animating = false;
    bool startLock = false;
    std::list<CM3Item*> dyingItems;
    std::list<CM3Shards*> shardBursts;
    CM3Pictures pictures;
    CM3PieceSet pieceSets[M3PS_COUNT];

    // -----------------------------------------------------------------------------------------------------
    // Move state
    // -----------------------------------------------------------------------------------------------------
    bool selected = false, dragging = false;
    int selCol = 0, selRow = 0;
    double dragStartX = 0, dragStartY = 0;
    CM3SwapCell lastSwap[2];
    int moves = 0;
    double idleTime = 0;
    int triplesTotal = 0;
    int possibleMoves = 0;
    int shuffleCount = 0;
    bool shuffleRunning = false;
    double shuffleTime = 0, shuffleSpin = 0, shuffleSpinSpeed = 0;
    bool forcedShuffle = false;
    // A shuffle found no board with a move: no new shuffle until the board changes, so the player is not
    // frozen by a shuffle every 1.5 s and can leave through the pause menu.
    bool shuffleExhausted = false;
    bool wallHintArmed = false;
    int wallHintCount = 0;
    int coinHintMoves = 0, coinHintCount = 0;

    // -----------------------------------------------------------------------------------------------------
    // Level-flow state read by the pieces (the level flow sets them)
    // -----------------------------------------------------------------------------------------------------
    bool gameOver = false, won = false;
    int boardHideState = 0;
    double boardAlpha = 1.0;
    bool flyOut = false;
    double flyOutTime = 0;
    bool hadBoxes = false;
    int removedByColour[M3_MAX_PALETTE] = {};
    int coinsCollected = 0;
    int coinsOnBoard = 0;
    int firstUpdate = 0;

    // Board changes that remove or land pieces without a swap: the move count is taken again.
    void BoardChanged();

    // -----------------------------------------------------------------------------------------------------
    // Bonuses and projectiles (M3Bonus.cpp)
    // -----------------------------------------------------------------------------------------------------
    void AssignBonuses(const CM3Mask& mask);
    void OnBonusClicked(int col, int row);
    void SlideBonusesIntoMatches(const CM3Mask& mask, bool force);
    void OpenComboHint(int type, double x, double y);
    std::list<CM3Projectile*> projectiles;
    // The cells a blast (and the blasts it sets off) has cleared, for the rules run once it is over.
    CM3Mask blastMask{};
    int bonusesUsed = 0;
    bool comboHint[4] = {};
    bool hintWaiting = false;
    // STAR_m4, ROCKETS_m5_text, DYNAMITE_m6, BIG_ROCKET_m7_text, DICE.
    CPicture* bonusPictures[5] = {};
    // Set while the board is torn down: pieces deleted with it touch no cell.
    bool tearingDown = false;

    // -----------------------------------------------------------------------------------------------------
    // Fire and fog (M3Fire.cpp)
    // -----------------------------------------------------------------------------------------------------
    void PlaceFog(int col, int row);
    // Once per accepted swap: the fires' move counters.
    void TickCellCounters();
    void ClearFogNearMatches(const CM3Mask& mask);
    // Sets matched cells next to a torch or a fire alight, pass by pass; thaws frozen coins beside them.
    void SpreadFire(const CM3Mask& mask, bool playerMove);
    // Every torch is hit; on level file 14 the torch hint opens.
    void RemoveAllFireSources();

    // -----------------------------------------------------------------------------------------------------
    // Ladybugs (M3Zhuk.cpp)
    // -----------------------------------------------------------------------------------------------------
    void PlaceZhuk(int col, int row);
    void WakeZhuksNearMatches(const CM3Mask& mask);
    // Once per accepted swap: the awake ladybugs' move counters.
    void TickZhuks();
    bool HasActiveZhuk(const CM3Cell* cell) const;
    // Scares the ladybug that counts as on the cell into a flight; whether one left.
    bool ScareZhuk(CM3Cell* cell, bool force);
    void AddZhukFlight(CM3Cell* cell);
    void UpdateZhukFlights(double dt);
    void RenderZhukFlights() const;
    void ClearZhukFlights();
    // The ladybug walking into `target`, if any.
    CM3Cell* ZhukWalkingInto(const CM3Cell& target) const;
    bool zhukLevel = false;   // a ladybug was placed in this level
    bool zhukScared = false;  // a ladybug was scared away in this level
    bool flightsActive = false;
    std::array<CM3ZhukFlight, 100> flights{};

    // -----------------------------------------------------------------------------------------------------
    // The blow a cell takes, bomb buttons and cannons (M3Damage.cpp, M3BombButton.cpp, M3Cannon.cpp)
    // -----------------------------------------------------------------------------------------------------
    // One cell struck by a bonus blast, a bomb blast or a cannon ball: the ladybug, fog, ice, chain, crust,
    // bonus, coin and other rows, in that order. True when the cell counts as reached (it becomes blasted
    // and gets the blast's effects); the centre of a blast is the bomb button's or the bonus's own cell.
    bool DamageCell(CM3Cell& cell, CM3Blow blow, bool centre, bool nested);
    // The 5 x 5 neighbourhood of (col, row) as the blast cut-offs read it.
    std::array<std::array<CM3BlastCell, 5>, 5> BlastSurroundings(int col, int row) const;
    void ExplodeBombAt(int col, int row, int variant);
    void FireCannons(const CM3Mask& mask);
    // Whether a cannon ball stops at the (existing) cell.
    bool IsCellBlocked(int col, int row) const;
    // The variants of the markers on the board, counted after the cell pass: 0 none, 1 one, 2 both.
    void CountMarkerVariants();
    // The reminder pulse of the bomb buttons (after the start sequence).
    void UpdateBombPulse(double dt);
    void LoadBombAndCannonPictures();
    CPicture* bombPictures[2][4] = {};
    CPicture* iceBombPictures[5] = {};  // centre, top, left, right, bottom
    CPicture* cannonPicture = nullptr;
    CPicture* ballPicture = nullptr;
    CPicture* cannonTilePicture = nullptr;
    CPicture* whiteSquarePicture = nullptr;

    // -----------------------------------------------------------------------------------------------------
    // Drawing (M3Render.cpp)
    // -----------------------------------------------------------------------------------------------------
    void Render() override;
    void RenderBorder(double alpha);
    void DrawBorderPiece(double x, double y, const CPicture* picture, double dx, double dy, double w, double h,
                         double alpha) const;
    // The board alpha of this frame, not clamped.
    double BoardAlpha(bool forBorder) const;
    CPicture* icePicture = nullptr;
    CPicture* disableFirePicture = nullptr;
    CPicture* markerPictures[2] = {};

    // -----------------------------------------------------------------------------------------------------
    // Level flow (M3Flow.cpp)
    // -----------------------------------------------------------------------------------------------------
    int OnMessage(int id, CPicturesSet* source) override;
    void CheckLevelEnd(double dt);
    void ShowLevelComplete();
    void ShowLevelFailed();
    void StartFlyOut(bool restart);
    void GrantAchievement(int id);
    // The board stands still while a bonus hint sequence runs.
    bool BoardFrozen() const;
    // Steps 10 onward of the frame: the clock, the end check, the start sequence, HUD and dialogs.
    void UpdateFlow(double dt);
    void SetUpHud();
    // Why the HUD cannot carry the level (empty when it can).
    std::string HudFailure() const;
    // Any dialog or kind-0 hint of the level that takes the board's clicks.
    bool DialogOpen() const;
    // The moves or seconds a challenge mode allows; 0 when the mode is off or the level sets no limit.
    int MovesAllowed() const;
    double TimeAllowed() const;
    void LoadFlowResources();
    void ReleaseFlowResources();
    void DeleteHint();

    CMessage* owner = nullptr;
    // Set by InitLevel once a level file has loaded; a board built in memory runs without the flow.
    bool flowStarted = false;
    CPicturesSet* hud = nullptr;
    bool hudLoaded = false;
    // The Esc of a HUD without its Pause; the full-screen close and the Esc of a pause menu or end dialog
    // whose file did not give its button.
    CPopupEscape* hudEscape = nullptr;
    CPopupEscape* pauseEscape = nullptr;
    CPopupEscape* endEscape = nullptr;
    CPicturesSet* pauseMenu = nullptr;
    CPicturesSet* completeDialog = nullptr;
    CPicturesSet* failedDialog = nullptr;
    COptions* options = nullptr;
    CHelp* help = nullptr;
    bool timedMode = false, movesLimitMode = false;
    double timePlayed = 0;
    bool endShown = false, completeShown = false;
    bool continueChosen = false, gameJustCompleted = false;
    // Each end button acts once, however many presses reach the dialog.
    bool endChoiceMade = false;
    double startTime = 0;
    bool dropSoundPlayed = false;
    double introTime = 0;
    bool restarted = false;
    bool restartAfterFlyOut = false;
    bool clickTimedPlayed = false;
    int completeCount = 0;
    double completeCountTimer = 0;
    int popupState = 0;
    double popupTime = 0;
    CPicture* popupPictures[2] = {};
    CPicture* popupFrame[2] = {};  // the pop-up's background and header
    bool completeRevealed = false;
    int level20HintState = 0;
    double level14HintTimer = 0;
    int markerVariantCount = 0, pulseVariant = 0, pulseState = 0, lastMarkerVariant = 0;
    double pulseTimer = 0, pulseGlow = 0;
    double hintOriginX = 0, hintOriginY = 0;

private:
    bool HasTripleThrough(const CM3Snapshot& snap, int col, int row) const;
    bool TripleDefers(bool rowTriple, int c, int r) const;
    bool PieceDiagonalMoveOn(int ec, int er, int tc) const;
    void RecolourForShuffle(bool firstAttempt);
    bool HalfCoinPasses(int c, int r, const CM3Mask& mask, int partnerState, bool forKey) const;
    void SlideThroughMatches(CM3Item* piece, const CM3Mask& mask, bool forKey);
    void ReleaseResources();
    void ReleasePalette();
    CPicture* HoldTexture(const std::string& name);

    std::vector<CPicture*> heldTextures_;
    std::map<std::string, CParticleSystemInfo*> particleInfos_;
    CSoundSample* samples_[M3S_COUNT] = {};
};
