// Mhj.cpp: the mahjong level's set-up, layout, deal, rules, messages and frame step.
#include "modes/Mhj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tinyxml.h>

#include "engine/hge.h"
#include "gui/DeferredDelete.h"
#include "gui/Help.h"
#include "gui/Hint.h"
#include "gui/PopupWayOut.h"
#include "media/ParticleSystem.h"
#include "media/Picture.h"
#include "media/Scene2D.h"
#include "media/ScenePlayer.h"
#include "platform/MessageBox.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"
#include "runtime/Xml.h"

// Runs one pyramid of tiles from its XML layout to the end message sent to the owner. Init reads
// and deals the board; clicks and HUD messages then change tile states and the slot, and Update
// carries out over time what they started: vanishing tiles, flying coins, the hint, the win or
// loss and the slide-out. A tile has state 1 on the board, 2 when gone and 3 when parked in the
// slot, and the deal uses the same free-tile tests as play. A lost board can be rebuilt from the
// kept blocks, without the coins already uncovered. Init must run before the first frame, and
// after the end message the level may no longer exist.
CMhj* g_mhj = nullptr;

namespace {

constexpr const char* LayoutFile = "graph\\pyramid\\Layout.xml";
constexpr float Pi = 3.1415927410125732f;

const char* const SampleNames[CMhj::S_COUNT] = {
    "blocks_tile_good.ogg", "blocks_tile_incorrect.ogg", "blocks_complete_combo.ogg", "blocks_blocked_tile.ogg",
    "mouse_click.ogg",      "LevelCompleteFanfares.ogg", "hint_appears.ogg",          "blocks_coin_taked.ogg",
    "blocks_tile_spawn.ogg", "can_use_hint.ogg",         "mouse_click.ogg"};

// Without the engine the lower bound comes back, so callers must still work when every draw is the
// same; the deal and the coin placing both fall back on a scan for that case.
int RandomInt(int lo, int hi) { return g_hge ? g_hge->Random_Int(lo, hi) : lo; }
double RandomFloat(double lo, double hi) {
    return g_hge ? g_hge->Random_Float(static_cast<float>(lo), static_cast<float>(hi)) : lo;
}

void SetMusic(int type) {
    if (g_soundSystem) g_soundSystem->SetMusic(type, 1500);
}

bool Playing(CSoundSample* s) { return s && s->IsPlaying(); }

// Clears the owner's pointer first, then deletes (deferred inside a message).
template <class T>
void Drop(T*& object) {
    T* gone = object;
    object = nullptr;
    CDeferredDelete::Delete(gone);
}

}  // namespace

// ---------------------------------------------------------------- the free-tile rules

CMhjTile* CMhj::At(int layerIndex, int col, int row) const {
    // The arguments run layer, column, row, while the grid is indexed layer, row, column. The
    // range check also makes the slot's layer 100 come back as nullptr.
    if (layerIndex < 0 || layerIndex >= Layers || col < 0 || col >= GridSize || row < 0 || row >= GridSize)
        return nullptr;
    return grid[layerIndex][row][col];
}

namespace {

// A tile of state 1 at the place: the one that blocks and covers. Places off the grid hold nothing (a
// neighbour test at column 38 looks at column 40, which is no place).
bool OnBoardAt(const CMhj* level, int layer, int col, int row) {
    const CMhjTile* t = level->At(layer, col, row);
    return t && t->state == 1;
}

// Tiles are two grid cells wide and high, so a neighbour may sit half a tile higher or lower. For
// a tile at column 10, row 10 the left side is column 8, rows 9 to 11, and the right side column
// 12, rows 9 to 11.
bool NeighbourAt(const CMhjTile& tile, int col) {
    for (int r = tile.row - 1; r <= tile.row + 1; ++r) {
        if (r < 0 || r > 38) continue;
        if (OnBoardAt(tile.level, tile.layer, col, r)) return true;
    }
    return false;
}

}  // namespace

// A tile is held only when both sides are taken; one open side is enough to slide it out. A parked
// tile has layer 100 and so never counts as held, and below column 2 there is no room for a left
// neighbour.
bool CMhjTile::HasBothNeighbours() const {
    if (layer > 5 || !level || col < 2 || col > 38) return false;
    return NeighbourAt(*this, col - 2) && NeighbourAt(*this, col + 2);
}

bool CMhjTile::HasLeftNeighbour() const {
    if (layer > 5 || !level || col < 2 || col > 38) return false;
    return NeighbourAt(*this, col - 2);
}

// Any tile one layer up whose cell is at most one column and one row away overlaps this one: a
// tile at column 10, row 10 is covered from columns 9 to 11 and rows 9 to 11. The topLayer test
// needs topLayer to be at least the highest layer in use, which BuildBoard sees to before the
// deal.
bool CMhjTile::IsCovered() const {
    if (layer > 5 || !level || layer >= level->topLayer) return false;
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = col - 1; c <= col + 1; ++c) {
            if (r < 0 || r > 38 || c < 0 || c > 38) continue;
            if (OnBoardAt(level, layer + 1, c, r)) return true;
        }
    }
    return false;
}

// Symbols 0 to 3 form one group whose members match each other, so 0 pairs with 3, while 4 pairs
// only with 4. Code that needs identical pictures must compare the symbols itself, as the
// substitution hint in Update does.
bool CMhj::SymbolsMatch(int a, int b) {
    if (a >= 0 && a <= 3 && b >= 0 && b <= 3) return true;
    return a == b;
}

int CMhj::SymbolCountForLevel(int levelNumber) {
    if (levelNumber <= 2) return 16;
    if (levelNumber <= 4) return 17;
    return 18;
}

// ---------------------------------------------------------------- life

CMhj::CMhj() = default;

CMhj::~CMhj() {
    // A coin on its way to the counter is the player's: it is paid when the level goes before it lands.
    for (CMhjCoin& c : coins) {
        // States 1 and 2 are uncovered but not yet paid; state 3 is already paid or was never in
        // play, so no coin is paid twice.
        if ((c.state == 1 || c.state == 2) && g_profiles) g_profiles->AddCoins(1);
        c.state = 3;
    }
    delete hud;
    delete achievementSet;
    delete endDialog;
    delete endEscape_;
    ClearBoard();
    delete hint;
    delete help;
    if (g_resources) {
        for (CPicture* p : heldTextures_) g_resources->ReleaseTexture(p);
        if (coinParticleInfo) g_resources->ReleaseParticleInfo(coinParticleInfo);
    }
    if (g_mhj == this) g_mhj = nullptr;
}

// Keeps each texture it obtained in a list, so the destructor gives back one reference per
// successful call. A missing texture yields nullptr and is not listed.
CPicture* CMhj::HoldTexture(const char* name) {
    if (!g_resources) return nullptr;
    CPicture* p = g_resources->GetTexture(name, false);
    if (p) heldTextures_.push_back(p);
    return p;
}

void CMhj::Play(int sample) {
    if (sample >= 0 && sample < S_COUNT) PlaySample(samples[sample]);
}

// One hint window at a time: a second request is dropped while the first is open, so callers that
// need their hint seen test for an open one first.
void CMhj::OpenHint(const char* file) {
    if (hint) return;
    hint = new CHint;
    hint->Create(this, file, 0);
}

void MahjongPostRenderCallback() {
    if (g_mhj) g_mhj->Render();
}

void CMhj::Init(CMessage* levelOwner, int levelNumber) {
    // Set before the HUD gets its render callback, because the callback reaches the level only
    // through this pointer.
    g_mhj = this;
    owner = levelOwner;
    if (g_soundSystem)
        for (int i = 0; i < S_COUNT; ++i) samples[i] = g_soundSystem->GetSample(SampleNames[i]);

    hud = new CPicturesSet(this, 126);
    const bool hudLoaded = hud->Load("dialogs\\mahjong.xml");
    hud->Show(-1);
    hud->SetShiftState(false, 1.0);
    hud->StartShiftIn(-1);
    hud->SetPostRenderCallback(MahjongPostRenderCallback);

    char name[96];
    for (int i = 0; i < SymbolCount; ++i) {
        // The pictures are numbered backwards against the symbols: symbol 0 takes the highest item
        // number and the last symbol takes Item1.
        std::snprintf(name, sizeof name, "graph\\pyramid\\Symbols\\Item%d.png", SymbolCount - i);
        symbolPictures[i] = HoldTexture(name);
    }
    for (int i = 2; i <= 5; ++i) {
        std::snprintf(name, sizeof name, "graph\\pyramid\\Symbols\\MAHJONG_mask_black_%d.png", i);
        maskBlack[i - 2] = HoldTexture(name);
    }
    topEffect = HoldTexture("graph\\pyramid\\Symbols\\TopEffect.png");
    shadowPicture = HoldTexture("graph\\pyramid\\Symbols\\MAHJONG_block_shadow_free_01.png");
    maskGreen = HoldTexture("graph\\pyramid\\Symbols\\MAHJONG_mask_green.png");
    arrow = HoldTexture("graph\\i\\iFace_arrow_bottom.png");
    for (CMhjCoin& c : coins) c = CMhjCoin{};
    for (int i = 0; i < 12; ++i) {
        std::snprintf(name, sizeof name, "graph\\m3\\Coin\\%02d.png", i);
        coinPictures[i] = HoldTexture(name);
    }
    if (g_resources) coinParticleInfo = g_resources->GetParticleInfo("graph\\pyramid\\coins.psi");

    // While this is false BuildBoard leaves the coins alone, since they have no places yet.
    // PlaceCoins needs the finished tile positions, so it comes after the layout; later rebuilds
    // find the flag true and put the hidden coins back.
    coinsPlaced = false;
    LoadLayout(levelNumber);
    PlaceCoins();
    coinsPlaced = true;

    // Without its HUD the level has no way to be played or left: it ends at once.
    if (!hudLoaded) {
        plat::ShowMessageBox("\"dialogs\\mahjong.xml\" is missing or damaged: the mahjong level ends.", "Quillmoor3",
                             plat::MB_ICONERROR);
        // Only starts the end. The owner hears of it from a later Update, so it is not called
        // back, and cannot delete the level, while Init is still running.
        StartLeaving();
    } else if (tileCount == 0) {
        std::fprintf(stderr, "Mahjong: no layout for level %d in \"%s\"; the level is left.\n", levelNumber,
                     LayoutFile);
        StartLeaving();
    }
}

// Update watches the HUD's slide-out and reports the end once it has stopped; with no HUD the next
// Update reports it. From here on clicks, HUD buttons and the win or loss test are ignored.
void CMhj::StartLeaving() {
    leaving = true;
    if (!hud) return;
    hud->StartShiftOut();
    // The table goes with the column, so the town comes back as the board fades.
    hud->Hide(-1);
}

// Gives each coin its own tile and prepares its flight to the counter in advance. The coin
// remembers layer, column and row rather than the tile, because a rebuild deletes the tiles and
// has to find the place again.
void CMhj::PlaceCoins() {
    // A small pyramid hides one coin under each tile it has; the rest of the coins never come into play.
    const int placeable = std::min(tileCount, static_cast<int>(CoinCount));
    for (int i = 0; i < CoinCount; ++i) {
        CMhjCoin& c = coins[i];
        if (i >= placeable) {
            // State 3 is the final one, so these coins are neither put back by a rebuild nor paid
            // by the destructor.
            c.state = 3;
            continue;
        }
        CMhjTile* t = nullptr;
        // Draws are random, then a scan from a random start: a free tile is always found.
        for (int k = 0; k < 1000 && !t; ++k) {
            CMhjTile* pick = tiles[static_cast<size_t>(RandomInt(0, tileCount - 1))];
            if (!pick->hasCoin) t = pick;
        }
        // At most tileCount coins are placed, one per tile, so at least one tile is still without
        // a coin here and t cannot stay null below.
        for (int k = 0; k < tileCount && !t; ++k)
            if (!tiles[static_cast<size_t>(k)]->hasCoin) t = tiles[static_cast<size_t>(k)];
        t->hasCoin = true;
        t->coinIndex = i;
        c.x = t->x + 58;
        c.y = t->y + 43;
        c.layer = t->layer;
        c.col = t->col;
        c.row = t->row;
        c.state = 0;
        if (coinParticleInfo) {
            c.particles = std::make_unique<CParticleSystem>();
            c.particles->Init(coinParticleInfo);
            c.particles->FireAt(static_cast<float>(c.x), static_cast<float>(c.y));
        }
        c.flight.SetRandomArcPathFast(c.x, c.y, 930, 50);
    }
}

// ---------------------------------------------------------------- the layout and the deal

CMhjLayoutRead CMhj::ReadLayout(const char* xml, int levelNumber) {
    CMhjLayoutRead out;
    if (!xml) return out;
    TiXmlDocument doc;
    if (!ParseXml(doc, std::string(xml))) return out;
    bool taken[Layers][GridSize][GridSize] = {};
    for (const TiXmlElement* layout = doc.FirstChildElement(); layout; layout = layout->NextSiblingElement()) {
        if (std::string(layout->Value()) != "layout") continue;
        int number = 0;
        if (!XmlQueryInt(layout, "level", &number) || number != levelNumber) continue;
        for (const TiXmlElement* b = layout->FirstChildElement("block"); b; b = b->NextSiblingElement("block")) {
            CMhjBlock block;
            const bool complete =
                XmlQueryInt(b, "x", &block.x) && XmlQueryInt(b, "y", &block.y) && XmlQueryInt(b, "h", &block.h);
            // The symbol is optional: without it the block keeps its default. A value of -1 leaves
            // the symbol to the deal, and 0 or more fixes it.
            XmlQueryInt(b, "t", &block.t);
            const bool inside = complete && block.x >= 0 && block.x < GridSize && block.y >= 0 &&
                                block.y < GridSize && block.h >= 0 && block.h < Layers;
            // Blocks out of range, on a cell already used or beyond MaxTiles are counted and left
            // out. The grid has one pointer per cell, so a second tile there could not be found by
            // the neighbour tests.
            if (!inside || block.t < -1 || block.t >= SymbolCount || taken[block.h][block.y][block.x] ||
                static_cast<int>(out.blocks.size()) >= MaxTiles) {
                ++out.dropped;
                continue;
            }
            taken[block.h][block.y][block.x] = true;
            out.blocks.push_back(block);
        }
    }
    // Tiles leave only in pairs, so an odd board could not be cleared. It is refused whole, and
    // this count is taken after the dropping: 40 blocks with one bad one leave 39 and are refused
    // too.
    if (out.blocks.size() % 2 != 0) {
        out.oddRefused = true;
        out.blocks.clear();
    }
    return out;
}

// Deletes the tiles and also clears every pointer that could still name one: grid cells,
// selection, slot, hint and undo tiles.
void CMhj::ClearBoard() {
    for (CMhjTile* t : tiles) delete t;
    tiles.clear();
    plan.clear();
    tileCount = 0;
    for (auto& layerGrid : grid)
        for (auto& row : layerGrid)
            for (CMhjTile*& cell : row) cell = nullptr;
    selected = slotTile = nullptr;
    hintTileA = hintTileB = hintFreeTile = nullptr;
    undoTileA = undoTileB = nullptr;
}

void CMhj::LoadLayout(int levelNumber) {
    level = levelNumber;
    char* text = CResourceCache::LoadTextFile(LayoutFile);
    // The text may be null when the file cannot be read; both ReadLayout and free accept that.
    CMhjLayoutRead read = ReadLayout(text, levelNumber);
    std::free(text);
    if (read.dropped || read.oddRefused)
        std::fprintf(stderr, "Mahjong: level %d of \"%s\": %d bad blocks dropped%s.\n", levelNumber, LayoutFile,
                     read.dropped, read.oddRefused ? ", an odd number of blocks refused" : "");
    BuildBoard(read.blocks);
}

// Starts the board afresh, for the first deal and for a retry alike, so every timer and flag of
// the previous round has to be reset here. The coins' states are kept, which is why a retry does
// not bring taken coins back.
void CMhj::BuildBoard(const std::vector<CMhjBlock>& blocks) {
    blocks_ = blocks;
    if (hint) Drop(hint);
    idleTime = 0;
    sinceAction = 0;
    slotHintShown = substituteHintShown = false;
    Play(S_TILE_SPAWN);
    hintCharge = 1;
    fadeTime = 1;
    lostTime = 0;
    introTime = 0;
    hintState = 0;
    hintValue = 0;
    playTime = 0;
    wonTime = 0;
    restarting = decided = over = won = leaving = false;
    undoType = 0;
    intro = true;
    playing = false;
    ClearBoard();
    minCol = minRow = 1000;
    maxCol = maxRow = 0;
    topLayer = 1;
    minX = minY = 1000.0;
    maxX = maxY = 0;

    for (const CMhjBlock& b : blocks) {
        // Repeats the reader's limits for callers that pass blocks of their own, so that no tile
        // overwrites a grid cell another one owns.
        if (tileCount >= MaxTiles || At(b.h, b.x, b.y)) continue;
        topLayer = std::max(topLayer, b.h);
        CMhjTile* t = new CMhjTile;
        t->level = this;
        t->col = b.x;
        t->row = b.y;
        t->layer = b.h;
        t->preset = b.t;
        grid[b.h][b.y][b.x] = t;
        tiles.push_back(t);
        ++tileCount;
        minCol = std::min(minCol, b.x);
        maxCol = std::max(maxCol, b.x);
        minRow = std::min(minRow, b.y);
        maxRow = std::max(maxRow, b.y);
        // A cell is 40 pixels, half a tile, and each layer is shifted 10 pixels right and up. A
        // block at column 4, row 2, layer 1 lands at 170, 70 before the offset.
        const double px = 40.0 * b.x + 10.0 * b.h, py = 40.0 * b.y - 10.0 * b.h;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px + 80);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py + 80);
    }
    // The deal asks the neighbour and cover rules, so the grid and topLayer must be complete by
    // now; it does not need the pixel positions set below.
    Deal();

    // Centres the board on the screen. A single block at 0, 0 spans 0 to 80, giving offsets 452
    // and 360, so its clickable area, 28 to 95 across, has its middle at about 513.
    offsetX = static_cast<int>(512 - (minX + maxX) / 2 - 20);
    offsetY = static_cast<int>(400 - (minY + maxY) / 2);
    for (CMhjTile* t : tiles) {
        t->x = 40.0 * t->col + 10.0 * t->layer + offsetX;
        t->y = 40.0 * t->row - 10.0 * t->layer + offsetY;
        // Layers appear from the bottom up, half a second apart, with a random scatter. A tile of
        // layer 2 starts between 1.0 and 1.3 seconds and ends between 1.6 and 1.9, so the end is
        // at least 0.3 seconds after the start.
        t->appearStart = RandomFloat(0, 0.3) + 0.5 * t->layer;
        t->appearEnd = RandomFloat(0, 0.3) + 0.5 * t->layer + 0.6;
    }
    if (coinsPlaced) {
        for (int i = 0; i < CoinCount; ++i) {
            // Only coins still hidden return to their places; those uncovered in the earlier round
            // carry on with their flight or are already paid.
            if (coins[i].state != 0) continue;
            if (CMhjTile* t = At(coins[i].layer, coins[i].col, coins[i].row)) {
                t->hasCoin = true;
                t->coinIndex = i;
            }
        }
    }
}

// Finds an order in which the board can be taken apart, then hands out symbols along that order
// two by two, so each pair of the order gets one symbol. The tile states serve as scratch space
// during the search and are set back to 1 at the end.
void CMhj::Deal() {
    if (tileCount == 0) return;
    // Symbol pairs in a random order: each pair shares one random key, so sorting keeps it together.
    const int n = SymbolCountForLevel(level);
    std::vector<int> entries;
    entries.reserve(static_cast<size_t>(tileCount));
    for (int s = 0; static_cast<int>(entries.size()) < tileCount; s = (s + 1) % n) {
        // The symbol sits in the low byte and the random part above it, so sorting shuffles while
        // the mask below restores the symbol: 1000 * 256 + 5 is 256005, and its low byte is 5.
        // With 40 tiles and 16 symbols, symbols 0 to 15 get one pair each and 0 to 3 a second one.
        const int key = RandomInt(0, 65535) * 256 + s;
        entries.push_back(key);
        entries.push_back(key);
    }
    entries.resize(static_cast<size_t>(tileCount));
    std::sort(entries.begin(), entries.end());
    for (int& e : entries) e &= 0xFF;

    // The removal order: the pyramid taken apart pair by pair from the free tiles, one tile at a time
    // parked in the slot (a parked tile neither blocks nor covers). Playing the order forward clears it.
    std::vector<CMhjTile*> order;
    // Tries 100 random tiles, then goes through the whole list, so nullptr means that really no
    // allowed tile is free.
    auto pick = [&](CMhjTile* notThis, CMhjTile* reserved) -> CMhjTile* {
        for (int k = 0; k < tileCount + 100; ++k) {
            const int index = k < 100 ? RandomInt(0, tileCount - 1) : k - 100;
            CMhjTile* t = tiles[static_cast<size_t>(index)];
            if ((t->state == 1 || t->state == 3) && !t->HasBothNeighbours() && !t->IsCovered() && t != notThis &&
                t != reserved)
                return t;
        }
        return nullptr;
    };
    bool dealt = false;
    // Every layout can be taken apart (the leftmost tile of the highest layer is always free), so a
    // restart is rare; the bound only keeps a broken rule from spinning.
    for (int attempt = 0; attempt < 1000 && !dealt; ++attempt) {
        for (CMhjTile* t : tiles) t->state = 1;
        order.clear();
        plan.clear();
        CMhjTile* reserved = nullptr;
        bool failed = false;
        while (static_cast<int>(order.size()) < tileCount) {
            CMhjTile* a = pick(nullptr, reserved);
            if (!a) {
                failed = true;
                break;
            }
            // The first free tile is parked and kept out of the choice of a, but b may be the
            // parked one. When only the parked tile and one other are left, they therefore form
            // the last pair, and a pair without the parked tile leaves it waiting.
            if (!reserved) {
                reserved = a;
                a->state = 3;
                plan.push_back({a, nullptr});
                continue;
            }
            // Tile a still has state 1 here, so b is free while a is in place. Both can thus be
            // clicked one after the other in play.
            CMhjTile* b = pick(a, nullptr);
            if (!b) {
                failed = true;
                break;
            }
            a->state = b->state = 2;
            order.push_back(a);
            order.push_back(b);
            plan.push_back({a, b});
            if (a == reserved || b == reserved) reserved = nullptr;
        }
        dealt = !failed;
    }
    if (!dealt) {
        // Never reached by a layout the reader accepts; the tiles then keep their list order.
        order = tiles;
        plan.clear();
    }
    for (size_t i = 0; i < order.size(); ++i) {
        // The search left every tile at state 2, gone; without this the new board would be empty.
        // A symbol fixed by the layout then replaces the dealt one.
        order[i]->state = 1;
        order[i]->symbol = entries[i];
        if (order[i]->preset >= 0) order[i]->symbol = order[i]->preset;
    }
}

// ---------------------------------------------------------------- open pairs and clicks

int CMhj::CountOpenPairs() {
    hintTileA = hintTileB = hintFreeTile = nullptr;
    if (tileCount < 2) return 0;
    int count = 0;
    for (int i = 0; i + 1 < tileCount; ++i) {
        CMhjTile* a = tiles[static_cast<size_t>(i)];
        if (!(a->state == 1 || a->state == 3) || a->IsBlocked()) continue;
        hintFreeTile = a;
        for (int j = i + 1; j < tileCount; ++j) {
            CMhjTile* b = tiles[static_cast<size_t>(j)];
            if (!(b->state == 1 || b->state == 3) || b->IsBlocked() || !SymbolsMatch(a->symbol, b->symbol)) continue;
            ++count;
            hintTileA = a;
            hintTileB = b;
        }
    }
    return count;
}

// Starts the coin's way to the counter; the state test lets each coin leave only once. Undo does
// not put the coin back under the tile.
void CMhj::UncoverCoin(CMhjTile* tile) {
    if (!tile->hasCoin) return;
    tile->hasCoin = false;
    CMhjCoin& c = coins[tile->coinIndex];
    if (c.state == 0) c.state = 1;
}

// Returns true only for a hit on a blocked tile, so the caller can play the refusal sound; a miss
// and an accepted click both return false. A hit on a free tile selects, deselects, swaps with the
// slot or removes a pair.
bool CMhj::ClickTile(CMhjTile* tile, double x, double y) {
    if (!tile || tile->state == 2 || tile->removing) return false;
    if (!(tile->x + 28 < x && x < tile->x + 95 && tile->y + 14 < y && y < tile->y + 80)) return false;
    if (tile->IsBlocked()) {
        // A covered tile does not shake, since the click was usually meant for the tile lying on
        // top of it.
        if (!tile->IsCovered()) {
            tile->shaking = true;
            tile->shakeTime = 1.0;
            if (level == 1 && !hint) {
                OpenHint("Hints\\mhj_tile_locked.xml");
                if (hint && hint->set) hint->set->SetOrigin(tile->x + 30, tile->y - 30);
            }
        }
        return true;
    }
    if (!selected) {
        selected = tile;
        Play(S_TILE_GOOD);
        return false;
    }
    if (selected == tile) {
        selected = nullptr;
        Play(S_TILE_GOOD);
        return false;
    }
    if (!SymbolsMatch(tile->symbol, selected->symbol)) {
        // A mismatch that involves the slot exchanges the two symbols instead of refusing. Only
        // the symbols move; both tiles, and any coin under the board tile, stay where they are.
        if (tile == slotTile || selected == slotTile) {
            CMhjTile* other = tile == slotTile ? selected : tile;
            std::swap(other->symbol, slotTile->symbol);
            undoType = 3;
            undoTileA = other;
            undoTileB = slotTile;
            selected = nullptr;
        } else {
            selected = tile;
        }
        Play(S_TILE_GOOD);
        return false;
    }
    UncoverCoin(tile);
    UncoverCoin(selected);
    undoType = 1;
    undoTileA = tile;
    // Remembered before slotTile is cleared below, because Undo has to know which tile returns to
    // the slot and which to the board.
    undoAFromSlot = tile == slotTile;
    undoTileB = selected;
    undoBFromSlot = selected == slotTile;
    for (CMhjTile* t : {tile, selected}) {
        // The tile keeps its state until UpdateTiles has run the vanishing to its end, so it goes
        // on blocking its neighbours for that moment; further clicks on it are ignored.
        t->removing = true;
        t->removeProgress = 0;
        t->slideDir = t == slotTile ? -1 : (t->HasLeftNeighbour() ? 1 : -1);
    }
    if (undoAFromSlot || undoBFromSlot) slotTile = nullptr;
    selected = nullptr;
    Play(S_COMPLETE_COMBO);
    // Turns off the first level's idle hint until the next rebuild, as the player has found a
    // pair.
    idleTime = -1;
    return false;
}

void CMhj::OnClick(double x, double y) {
    // ToSlot and a rebuild set sinceAction to zero, so a click in the first 0.02 seconds after
    // them does not reach the tiles in their new places.
    if (help || hint || sinceAction < 0.02 || over || leaving || ended) return;
    playing = true;
    bool refused = false;
    // The call stands left of the operator so that every tile gets the click; the other way round,
    // the first refusal would stop the rest from being asked.
    for (CMhjTile* t : tiles) refused = ClickTile(t, x, y) || refused;
    // A click on a free tile also hits the covered tile beneath it, which reports a refusal. The
    // sound of the accepted click is playing by then and keeps the wrong one silent.
    if (refused && !Playing(samples[S_TILE_GOOD]) && !Playing(samples[S_COMPLETE_COMBO])) Play(S_TILE_INCORRECT);
    // The hint fades in at 2 per second, so 0.1 is reached after 0.05 seconds; until then a click
    // does not close it, which spares the click that opened it.
    if (hintState == 2 || (hintState == 1 && hintValue > 0.1)) {
        hintState = 3;
        Play(S_MOUSE_CLICK2);
    }
}

// Parks the selected tile; the slot holds one at a time. The grid cell is emptied and the layer
// set to 100, so the tile no longer blocks or covers, and is itself free to match.
void CMhj::ToSlot() {
    if (!selected || slotTile) return;
    CMhjTile* t = selected;
    slotHintShown = true;
    if (At(t->layer, t->col, t->row) == t) grid[t->layer][t->row][t->col] = nullptr;
    undoType = 2;
    undoTileA = t;
    undoLayer = t->layer;
    undoCol = t->col;
    undoRow = t->row;
    undoX = t->x;
    undoY = t->y;
    UncoverCoin(t);
    t->layer = 100;
    t->x = SlotX;
    t->y = SlotY;
    t->state = 3;
    slotTile = t;
    sinceAction = 0;
    selected = nullptr;
}

// Takes back the last action only, as each new one overwrites the record. That is also why the
// slot is still empty when a removed pair's parked tile returns to it: parking another tile would
// have replaced this record.
void CMhj::Undo() {
    switch (undoType) {
    case 1:
        for (auto [t, fromSlot] : {std::pair{undoTileA, undoAFromSlot}, std::pair{undoTileB, undoBFromSlot}}) {
            if (!t) continue;
            // Undone while it vanishes: it stays.
            t->removing = false;
            t->removeProgress = 0;
            // A removed board tile was never taken out of the grid, so setting its state is enough
            // to make it block again.
            t->state = fromSlot ? 3 : 1;
            if (fromSlot) slotTile = t;
        }
        break;
    case 2:
        if (CMhjTile* t = slotTile) {
            t->layer = undoLayer;
            t->col = undoCol;
            t->row = undoRow;
            t->x = undoX;
            t->y = undoY;
            t->state = 1;
            // Unlike a removed tile, a parked one was taken out of the grid and has to be entered
            // again, after its layer, column and row are restored.
            grid[t->layer][t->row][t->col] = t;
            slotTile = nullptr;
        }
        break;
    case 3:
        if (undoTileA && undoTileB) std::swap(undoTileA->symbol, undoTileB->symbol);
        break;
    default:
        break;
    }
    undoType = 0;
    selected = nullptr;
}

// ---------------------------------------------------------------- messages

int CMhj::OnMessage(int id, CPicturesSet* source) {
    if (ended) return 0;
    if (source && source == hud) {
        if (over || leaving) return 0;
        switch (id) {
        case HUD_HELP:
            if (!help) {
                help = new CHelp;
                help->Show(this, 7, true);
            }
            break;
        case HUD_HINT: {
            const int pairs = CountOpenPairs();
            // With no pair left and the slot taken there is no move to point at, so the charge is
            // not spent. Comparing with exactly 1 works because UpdateCharge sets the full value
            // to 1 itself; a charge of 2 belongs to the tutorial hint.
            if ((pairs != 0 || !slotTile) && hintState == 0 && hintCharge == 1) {
                hintValue = 0;
                hintTime = 0;
                hintState = 1;
                selected = nullptr;
                hud->StopItemEffect(HUD_READY_FX2);
                hud->FireItemEffect(HUD_GAUGE_FX);
                Play(S_HINT_APPEARS);
            }
            break;
        }
        case HUD_SKIP:
            skipped = true;
            StartLeaving();
            SetMusic(-1);
            break;
        case HUD_TO_SLOT: ToSlot(); break;
        case HUD_UNDO:
            if (undoType != 0) Undo();
            break;
        default: break;
        }
        return 0;
    }
    if (source && source == endDialog) {
        if (id == END_RETRY || id == END_LEAVE) {
            // The answer is only noted here; it takes effect when the dialog has faded out.
            retry = id == END_RETRY;
            endDialog->Hide(-1);
            if (!retry) SetMusic(-1);
        } else if (id == CPicturesSet::FadedOutId) {
            Drop(endDialog);
            Drop(endEscape_);
            if (retry) {
                restarting = true;
                restartTime = 1.0;
            } else {
                StartLeaving();
            }
        }
        return 0;
    }
    if (source && source == achievementSet) {
        if (id == CPicturesSet::FadedOutId) Drop(achievementSet);
        return 0;
    }
    if (source) return 0;
    if (id == CHelp::MESSAGE_CLOSED) {
        Drop(help);
        if (g_profiles && g_profiles->GetAchievement(10) == 0) {
            g_profiles->SetAchievement(10, 1);
            if (!achievementSet) {
                achievementSet = new CPicturesSet(this, 1000);
                achievementSet->Load("dialogs\\achievement_mhj.xml");
                achievementSet->SetShiftState(false, 1.0);
                achievementSet->StartShiftIn(-1);
                achievementSet->Show(-1);
                achievementTime = 0;
            }
        }
    } else if (id == 531) {
        Drop(hint);
    }
    return 0;
}

// ---------------------------------------------------------------- the frame

void CMhj::UpdateTiles(double dt, int& remaining) {
    remaining = 0;
    for (CMhjTile* t : tiles) {
        t->shakeTime -= dt;
        if (t->shakeTime <= 0) t->shaking = false;
        if (t->removing) {
            // At 8 per second a tile takes an eighth of a second to vanish, and it counts as
            // remaining until then.
            t->removeProgress += 8 * dt;
            if (t->removeProgress >= 1) {
                t->removeProgress = 1;
                t->removing = false;
                t->state = 2;
            }
        }
        if (t->state != 2) ++remaining;
    }
}

// Decides once per board. It waits for uncovered coins to get halfway to the counter, using the
// flag UpdateCoins left in the previous frame. No open pair alone is not a loss: while the slot is
// empty, a tile can still be parked there.
void CMhj::CheckEnd(int openPairs, int remaining) {
    if (decided || !coinsSettled || leaving) return;
    if (remaining == 0) {
        over = decided = won = true;
        if (hud) {
            hud->FadeInItem(HUD_WIN_SCENE, 0.2);
            hud->SetItemActive(HUD_WIN_SCENE, true);
            hud->FireItemEffect(17);
            hud->SetItemAlpha(HUD_WIN_PICTURE, 0.6);
            hud->SetItemAngle(HUD_WIN_PICTURE, Pi);
            hud->SetItemRotating(HUD_WIN_PICTURE, 0);
        }
        Play(S_FANFARES);
        SetMusic(-1);
    } else if (openPairs == 0 && slotTile) {
        over = decided = true;
        won = false;
        SetMusic(-1);
    }
}

void CMhj::UpdateWin(double dt) {
    wonTime += dt;
    CPictureItem* item = hud ? hud->FindItem(HUD_WIN_SCENE) : nullptr;
    const CScenePlayer* player = item ? item->Scene() : nullptr;
    const bool hasScene = player && player->scene && player->scene->frameCount > 0;
    bool done;
    if (hasScene) {
        // Frames left after the current one. In a scene of 50 frames, frame 45 leaves 4 and an
        // alpha of 4/7, and frame 47 leaves 2, which ends the wait.
        const int f = player->scene->frameCount - player->frame - 1;
        hud->SetItemAlpha(HUD_WIN_SCENE, std::clamp(f / 7.0, 0.0, 1.0));
        // A scene that never reaches its end still lets the level go.
        done = f < 3 || wonTime > 4 * WinWithoutScene;
    } else {
        done = wonTime > WinWithoutScene;
    }
    if (done && !leaving) {
        StartLeaving();
        if (hud) hud->FadeOutItem(HUD_WIN_PICTURE, 1.0);
    }
}

void CMhj::UpdateHint(double dt) {
    if (hintState == 0) return;
    // Keeps the charge at zero for as long as the hint shows, so the 30 seconds of recharging
    // begin only when it has closed. A charge of 2 marks a free hint and becomes 1 again at the
    // end, so that hint costs nothing.
    if (hintCharge < 2) hintCharge = 0;
    if (hintState == 1) {
        hintValue += 2 * dt;
        if (hintValue > 1) {
            hintValue = 1;
            hintState = 2;
        }
    } else if (hintState == 3) {
        hintValue -= 2 * dt;
        if (hintValue <= 0) {
            hintValue = 0;
            hintState = 0;
            if (hintCharge == 2) hintCharge = 1;
        }
    }
    hintTime += dt;
}

void CMhj::UpdateCharge(double dt) {
    if (hintCharge < 1) {
        hintCharge += dt / 30;
        if (hud) {
            const double c = std::min(hintCharge, 1.0);
            // The effect climbs with the charge, from 744 when empty to 657 when full.
            hud->SetItemPosition(HUD_GAUGE_FX, 952, 657 + 87 * (1 - c), -1, -1);
            if (CPictureItem* fx = hud->FindItem(HUD_GAUGE_FX)) {
                if (CParticleSystem* ps = fx->Particles()) {
                    // The effect spans the gauge's surface: the half chord of a circle 88 pixels across.
                    const double h = 88 * (c - 0.5);
                    if (auto* info = const_cast<CParticleSystemInfo*>(ps->Info()))
                        info->OriginXAmplitude = static_cast<float>(std::sqrt(std::max(0.0, 1936 - h * h)));
                }
            }
        }
        if (hintCharge >= 1) {
            hintCharge = 1;
            if (hud) {
                hud->FireItemEffect(HUD_READY_FX1);
                hud->FireItemEffect(HUD_READY_FX2);
                hud->StopItemEffect(HUD_GAUGE_FX);
            }
            Play(S_CAN_USE_HINT);
        }
    }
    if (hud) {
        const double c = std::clamp(hintCharge, 0.0, 1.0);
        // The third value falls from 87/102 when empty to 10/102 when full, so the picture is
        // uncovered as the charge grows.
        hud->SetItemClipRect(HUD_GAUGE, 0, 1, ((1 - c) * 77 + 10) / 102, 1);
    }
}

// An uncovered coin waits half a second, then flies, and is paid on landing. The settled flag is
// cleared only up to the middle of the flight, so the end of the level need not wait for the
// landing.
void CMhj::UpdateCoins(double dt) {
    coinsSettled = true;
    sinceAction += dt;
    for (CMhjCoin& c : coins) {
        if (c.state == 1) {
            c.wait += dt;
            if (c.wait > 0.5) c.state = 2;
            if (c.particles) c.particles->Update(static_cast<float>(dt));
            coinsSettled = false;
        } else if (c.state == 2) {
            c.flight.UpdateAccelDecel(dt);
            if (c.particles) {
                c.particles->MoveTo(static_cast<float>(c.flight.posX), static_cast<float>(c.flight.posY));
                c.particles->Update(static_cast<float>(dt));
            }
            if (c.flight.dist < c.flight.length / 2) coinsSettled = false;
            if (c.flight.done) {
                c.state = 3;
                if (g_profiles) g_profiles->AddCoins(1);
                Play(S_COIN_TAKED);
            }
        }
    }
}

void CMhj::Update(double dt) {
    if (ended) return;
    if (achievementSet) {
        achievementTime += dt;
        if (achievementTime > 4) {
            // Keeps the hiding from being started again in each frame while the window slides out.
            achievementTime = -100;
            achievementSet->Hide(-1);
            achievementSet->StartShiftOut();
        }
    }
    if (!intro && level == 1 && idleTime >= 0 && !hint && !decided) {
        idleTime += dt;
        if (idleTime > 10) {
            idleTime = -1;
            OpenHint("Hints\\hog_hint_stuck.xml");
        }
    }
    if (intro) {
        introTime += dt;
        if (introTime > 4) {
            intro = false;
            SetMusic(3);
            if (level == 1 && !hint) OpenHint("Hints\\mhj_find_pairs.xml");
        }
    }
    int remaining = 0;
    UpdateTiles(dt, remaining);
    if (playing) playTime += dt;

    const int openPairs = CountOpenPairs();
    if (hud) {
        const int seconds = static_cast<int>(playTime);
        char status[64];
        // 125 seconds of play are shown as 2:05.
        std::snprintf(status, sizeof status, "L=%d M=%d Time=%d:%02d", level, openPairs, seconds / 60, seconds % 60);
        hud->SetItemText(HUD_STATUS, status);
    }
    // Teaches that symbols 0 to 3 match each other: shown once, when the only open pair consists
    // of two different ones of that group.
    if (level == 1 && !substituteHintShown && !hint && openPairs == 1 && hintTileA && hintTileB &&
        hintTileA->symbol != hintTileB->symbol && hintTileA->symbol <= 3 && hintTileB->symbol <= 3) {
        substituteHintShown = true;
        hintValue = 0;
        hintState = 1;
        // Marks the hint as free, so a full charge is still full after this lesson; a charge still
        // growing starts over.
        if (hintCharge == 1) hintCharge = 2;
        hintTime = 0;
        OpenHint("Hints\\substitute_leaves.xml");
        if (g_profiles) g_profiles->SetHintShown(9);
    }
    // ToSlot sets the same flag, so a player who has already used the slot is not told about it.
    if (level == 1 && !slotHintShown && openPairs == 0 && !hint && remaining > 0) {
        slotHintShown = true;
        OpenHint("Hints\\mhj_use_slot.xml");
    }
    CheckEnd(openPairs, remaining);

    if (over && !won) {
        if (lostTime < 2) {
            lostTime += dt;
            // The loss is left on view for two seconds before the dialog opens. Holding lostTime
            // at 2 keeps this from running again until a rebuild resets it.
            if (lostTime >= 2) {
                lostTime = 2;
                if (!endDialog) {
                    endDialog = new CPicturesSet(this, 128);
                    // Without its file or its leave button the dialog still lets the player out.
                    LoadWithWayOut(this, endDialog, "dialogs\\no_more_moves.xml", END_LEAVE, endEscape_);
                    endDialog->Show(-1);
                }
            }
        }
    } else if (over && won) {
        UpdateWin(dt);
    }

    if (leaving) {
        fadeTime = std::max(0.0, fadeTime - dt);
        if (!hud || !hud->shiftRunning) {
            SetMusic(-1);
            // Set before the call, so that any message that comes back during it is ignored.
            ended = true;
            // The owner deletes this level inside the call: nothing of it is touched afterwards.
            if (owner) owner->OnMessage(MSG_ENDED, nullptr);
            return;
        }
    }
    if (restarting) {
        restartTime -= dt;
        // Passes a copy, because BuildBoard assigns its argument to blocks_ and then goes on
        // reading the argument.
        if (restartTime < 0) BuildBoard(std::vector<CMhjBlock>(blocks_));
    }
    UpdateHint(dt);
    UpdateCharge(dt);
    UpdateCoins(dt);
    if (hud) {
        char coinsText[16];
        std::snprintf(coinsText, sizeof coinsText, "%d", g_profiles ? g_profiles->GetCoins() : 0);
        hud->SetItemText(HUD_COINS, coinsText);
        // The button works only while there is an action to take back.
        hud->SetItemActive(HUD_UNDO, undoType != 0);
    }
}
