// M3.cpp: the level's board model: resources, the two board files, centring, set-up and the frame step.
#include "match3/M3.h"

#include <tinyxml.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hge.h"
#include "gui/DeferredDelete.h"
#include "gui/Hint.h"
#include "match3/M3BombButton.h"
#include "match3/M3Cannon.h"
#include "match3/M3Effect.h"
#include "media/FlyingObject.h"
#include "media/Picture.h"
#include "platform/MessageBox.h"
#include "platform/ResourcePath.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"
#include "runtime/Xml.h"

// Loads a match-three level from XML, deals its pieces and steps the board every frame. Init takes
// the shared resources from the cache and reads the board definition; InitLevel then maps an
// ordinal to a level file, reads cells and palette, centres the board and deals colours until no
// run is ready-made and a move exists, or it gives up. Update runs cells, matches, gravity, dying
// pieces, projectiles and shards in that order, then the level flow. Init must come first, because
// InitLevel refuses to start without the board definition. A piece belongs either to a cell or to
// the dying list, never to both.
CM3* g_m3 = nullptr;

// LoadSounds reads this table by CM3Sample value, so the names must stay in the order of that
// enum. A new sample needs its enum value and its name at the same position; a name left out would
// shift all the later sounds and leave a null pointer at the end.
const char* const g_m3SampleNames[M3S_COUNT] = {
    "bonus_appears.ogg", "bonus_m5.ogg", "bonus_m6.ogg", "bonus_m7.ogg", "bonus_shuffle.ogg", "bonus_star.ogg",
    "box_explosion.ogg", "coin_taken.ogg", "collapse3a.ogg", "second_collapse.ogg", "fog_disabled.ogg",
    "break_ice.ogg", "spawn_ice.ogg", "item_drop.ogg", "key_moving.ogg", "break_leaf.ogg", "bomb_explosion.ogg",
    "stoned_clear.ogg", "drop_figures.ogg", "drop_figures2.ogg", "lock_unlocked.ogg", "click_timed.ogg",
    "LevelCompleteFanfares.ogg", "gold_to_shape.ogg", "button_bomb_start.ogg", "button_bomb_explode.ogg",
    "button_bomb_frozen.ogg", "ChainClear.ogg", "DirtyClear.ogg", "CannonShot.ogg", "CannonExplosion.ogg",
    "FireAppears.ogg", "GroundClear.ogg", "level_complete_transfer.ogg", "zhuk_fly.ogg"};

namespace {

// Every sprite-particle description a level loads.
const char* const ParticleNames[] = {
    "particles\\cannon_fuse1.psi", "particles\\cannon_fuse2.psi", "particles\\cannon_shot_left.psi",
    "particles\\cannon_shot_right.psi", "particles\\cannon_shot_down.psi", "particles\\cannon_shot_up.psi",
    "particles\\cells_on_fire_1.psi", "particles\\cells_on_fire_2.psi", "particles\\cells_fire_small.psi",
    "particles\\disable_fire1.psi", "particles\\disable_fire2.psi", "particles\\stoned_item_combo.psi",
    "particles\\stoned_item_appears.psi", "particles\\freeze_spawn.psi", "particles\\freeze_single_break.psi",
    "particles\\coin_from_shape1.psi", "particles\\coin_from_shape2.psi", "particles\\coin_glow.psi",
    "particles\\amulet_trail.psi", "particles\\amulet_trail2.psi", "graph\\m3\\Coin\\FrozenCoinIdleParticle.psi",
    "particles\\drop_shining.psi", "particles\\drop_shining1.psi", "particles\\box_mech_explosion.psi",
    "particles\\item_fog1.psi", "particles\\item_fog2.psi", "particles\\item_fog3.psi",
    "particles\\stone_explosion.psi", "particles\\bonus_appears.psi", "particles\\bonus_explosion1-1.psi",
    "particles\\bonus_explosion1-2.psi", "particles\\bonus_explosion2-1.psi", "particles\\bonus_explosion2-2.psi",
    "particles\\button1-1.psi", "particles\\button1-2.psi", "particles\\button2-1.psi", "particles\\button2-2.psi",
    "particles\\ice_bomb.psi", "particles\\button1-clear-1.psi", "particles\\button1-clear-2.psi",
    "particles\\button2-clear-1.psi", "particles\\button2-clear-2.psi", "particles\\bomb1-flight.psi",
    "particles\\bomb2-flight.psi", "particles\\bomb1.psi", "particles\\bomb2.psi",
    "particles\\bomb_mech_explosion.psi", "particles\\bomb_mech_explosion2.psi"};

// Textures the later rules (cannons, ladybugs, fire, ice, bonuses, bombs, the achievement pop-up) draw;
// held from the start so the level loads everything at once, as the player expects.
const char* const LaterTextures[] = {
    "graph\\m3\\Cannon.png", "graph\\m3\\Ball.png", "graph\\m3\\border\\iFace_mainTile_Cannon.png",
    "graph\\m3\\border\\white_square.png", 
    "graph\\m3\\DisableFire.png", "graph\\m3\\fig_spec_ICE.png", "graph\\m3\\Bonus\\FIG_bonus_STAR_m4.png",
    "graph\\m3\\Bonus\\FIG_bonus_ROCKETS_m5_text.png", "graph\\m3\\Bonus\\FIG_bonus_DYNAMITE_m6.png",
    "graph\\m3\\Bonus\\FIG_bonus_BIG_ROCKET_m7_text.png", "graph\\m3\\Bonus\\FIG_bonus_DICE.png",
    "graph\\m3\\Button1.png", "graph\\m3\\Button2.png", "graph\\m3\\IceBomb\\IceBombCenter.png",
    "graph\\m3\\IceBomb\\SnowTop.png", "graph\\m3\\IceBomb\\SnowLeft.png", "graph\\m3\\IceBomb\\SnowRight.png",
    "graph\\m3\\IceBomb\\SnowBottom.png", "graph\\m3\\Bomb1-1.png", "graph\\m3\\Bomb1-2.png",
    "graph\\m3\\Bomb1-3.png", "graph\\m3\\Bomb1-4.png", "graph\\m3\\Bomb2-1.png", "graph\\m3\\Bomb2-2.png",
    "graph\\m3\\Bomb2-3.png", "graph\\m3\\Bomb2-4.png", "graph\\i\\iFace_ach_bg.png", "graph\\i\\iFace_ach_header.png"};

// The position of a name here is the index of its entry in border, which LoadBoardDef finds by an
// exact, case-sensitive comparison. Reordering the names therefore moves the pictures to other
// border slots.
const char* const BorderTypes[12] = {"lbo", "lto", "rbo", "rto", "lbi", "lti", "rbi", "rti", "b", "l", "r", "t"};

// One row describes the fragments of a breaking piece: which set they fill, how their files are
// named and where each one starts relative to the burst. A set can have at most ten fragments, the
// length of offsets, and count must not exceed the number of pairs given, since omitted pairs are
// silently zero.
struct PieceSetSource {
    int set;
    const char* pattern;  // one %d, or two for the coin leaves
    int leaf;             // the coin-leaf number for two-number patterns
    int count;
    int offsets[10][2];
};
// The order of the rows is free, because LoadGraphics goes by the set field. Files are numbered
// from 1 and offsets from 0: the chain row loads 1.png at (39, 0), 2.png at (24, 16) and 3.png at
// (0, 29).
const PieceSetSource PieceSetSources[] = {
    {M3PS_ICE, "graph\\m3\\item_eff\\FIG_spec_ICE_01_0%d.png", 0, 8,
     {{54, 9}, {25, 9}, {54, 33}, {12, 52}, {4, 9}, {6, 37}, {38, 40}, {28, 19}}},
    {M3PS_BOX, "graph\\m3\\item_eff\\FIG_spec_BOX_ver_0%d.png", 0, 9,
     {{7, 10}, {7, 37}, {59, 10}, {60, 38}, {18, 10}, {19, 24}, {19, 38}, {39, 38}, {19, 54}}},
    {M3PS_STONE_GROUND, "graph\\m3\\item_eff\\stone\\ground\\p%d.png", 0, 5,
     {{-6, -1}, {-2, 16}, {9, 37}, {35, 20}, {33, -5}}},
    {M3PS_STONE_DROPPING, "graph\\m3\\item_eff\\stone\\dropping\\piece%d.png", 0, 7,
     {{43, 6}, {40, 22}, {22, 41}, {5, 25}, {10, 7}, {23, 19}, {27, 4}}},
    {M3PS_LEAF, "graph\\m3\\item_eff\\tree\\p%d.png", 0, 4, {{15, -4}, {-7, 26}, {20, 36}, {-8, -3}}},
    {M3PS_COIN_LOCK, "graph\\m3\\item_eff\\FIG_spec_COIN_LOCK_0%d.png", 0, 5,
     {{14, 9}, {7, 7}, {41, 7}, {6, 36}, {40, 36}}},
    {M3PS_STONED_COIN, "graph\\m3\\item_eff\\stoned_coin\\p%d.png", 0, 5,
     {{16, 3}, {4, 18}, {15, 17}, {26, 45}, {36, 8}}},
    {M3PS_CHAIN, "graph\\m3\\item_eff\\chain\\%d.png", 0, 3, {{39, 0}, {24, 16}, {0, 29}}},
    {M3PS_COIN_LEAF_1, "graph\\m3\\item_eff\\coin_leaf\\%d\\piece%d.png", 1, 4, {{38, 9}, {28, 36}, {3, 39}, {-4, 18}}},
    {M3PS_COIN_LEAF_2, "graph\\m3\\item_eff\\coin_leaf\\%d\\piece%d.png", 2, 3, {{1, 28}, {18, 33}, {35, 8}}},
    {M3PS_COIN_LEAF_3, "graph\\m3\\item_eff\\coin_leaf\\%d\\piece%d.png", 3, 4, {{37, 32}, {8, 27}, {-5, 20}, {-2, -1}}},
    {M3PS_ORANGE_BOMB, "graph\\m3\\item_eff\\OrangeBomb%d.png", 0, 9,
     {{-11, -9}, {36, -4}, {39, 25}, {23, 12}, {17, 48}, {-3, 44}, {18, 34}, {-4, 25}, {-5, -3}}},
    {M3PS_BLUE_BOMB, "graph\\m3\\item_eff\\BlueBomb%d.png", 0, 9,
     {{-11, -9}, {36, -4}, {39, 25}, {23, 12}, {17, 48}, {-3, 44}, {18, 34}, {-4, 25}, {-5, -3}}},
};

// The pattern must hold exactly one integer conversion, as a mismatch with the arguments is
// undefined behaviour. Results longer than 255 characters are cut off, not overrun.
std::string Format(const char* pattern, int a) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}
// The same limit of 255 characters holds here, and the pattern must take exactly two integers, in
// the order a, b.
std::string Format2(const char* pattern, int a, int b) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// Without an engine both helpers return the lower bound, so the board can be built without one and
// gives the same result each time. RandomKind then draws 0 and settles on the first colour.
float RandomFloat(float lo, float hi) { return g_hge ? g_hge->Random_Float(lo, hi) : lo; }
int RandomInt(int lo, int hi) { return g_hge ? g_hge->Random_Int(lo, hi) : lo; }

// Reads a whole text resource and parses it; false when missing or malformed.
bool LoadXml(const std::string& name, TiXmlDocument& doc) {
    // The buffer belongs to this function and comes from the C heap, hence free and not delete. It
    // is released only after parsing, and on both outcomes.
    char* text = CResourceCache::LoadTextFile(name.c_str());
    if (!text) return false;
    const bool ok = ParseXml(doc, text, std::strlen(text));
    std::free(text);
    return ok;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------------------

CM3::CM3() = default;

// The board goes first, while the pictures its pieces point to are still held and g_m3 still leads
// here. ClearBoard has already emptied the palette, so the ReleasePalette call below finds a count
// of zero and does nothing. g_m3 is cleared only if it still names this board, so destroying an
// old board does not cut off a newer one.
CM3::~CM3() {
    ClearBoard();
    delete hint;
    hint = nullptr;
    ReleasePalette();
    ReleaseResources();
    ReleaseFlowResources();
    if (g_m3 == this) g_m3 = nullptr;
}

// g_m3 is set before anything loads, so code reached from the loaders can already find the board.
// The result of LoadBoardDef is not tested here: it is kept in boardDefLoaded, and LoadAndPopulate
// turns a failure into the message the player sees.
void CM3::Init(CMessage* levelOwner) {
    g_m3 = this;
    owner = levelOwner;
    LoadGraphics();
    LoadSounds();
    LoadBoardDef();
    LoadFlowResources();
}

// Every successful fetch is recorded, even when the same name is asked for twice, so
// ReleaseResources gives back exactly as many holds as were taken. The result is null without a
// resource cache or when the cache returns none; the callers here store that null as it is.
CPicture* CM3::HoldTexture(const std::string& name) {
    if (!g_resources) return nullptr;
    CPicture* p = g_resources->GetTexture(name.c_str(), false);
    if (p) heldTextures_.push_back(p);
    return p;
}

// Looks up with find rather than the index operator, so asking for an unknown name adds no empty
// entry to the map. The result is null for a description that did not load, and is valid until
// ReleaseResources.
CParticleSystemInfo* CM3::ParticleInfo(const char* name) {
    auto it = particleInfos_.find(name);
    return it == particleInfos_.end() ? nullptr : it->second;
}

void CM3::LoadGraphics() {
    CM3Pictures& p = pictures;
    p.chain = HoldTexture("graph\\m3\\Chain.png");
    // These files are numbered from 1, so i = 0 loads FIG_spec_WALL_01.png into stone[0].
    for (int i = 0; i < 3; ++i) {
        p.box[i] = HoldTexture(Format("graph\\m3\\fig_spec_BARREL_%02d.png", i + 1));
        p.stone[i] = HoldTexture(Format("graph\\m3\\Stone\\FIG_spec_WALL_%02d.png", i + 1));
        p.looseStone[i] = HoldTexture(Format("graph\\m3\\Stone\\FIG_spec_WALL_bomb_%02d.png", i + 1));
        p.leaf[i] = HoldTexture(Format("graph\\m3\\FIG_spec_TREE_BLOCK_%02d.png", i + 1));
        p.coinLeaf[i] = HoldTexture(Format("graph\\m3\\coin_leaf_%d.png", i + 1));
    }
    p.stoneShadow = HoldTexture("graph\\m3\\Stone\\Shadow.png");
    // The coin frames, unlike the other numbered pictures, count from 0: 00.png to 11.png.
    for (int i = 0; i < 12; ++i) p.coinFrames[i] = HoldTexture(Format("graph\\m3\\Coin\\%02d.png", i));
    p.coinLock = HoldTexture("graph\\m3\\FIG_spec_COIN_LOCK.png");
    p.coinShape = HoldTexture("graph\\m3\\FIG_spec_COINSHAPE.png");
    p.coinStoned = HoldTexture("graph\\m3\\Coin\\Stoned.png");
    p.coinFrozen = HoldTexture("graph\\m3\\Coin\\Frozen.png");
    p.coinLeft = HoldTexture("graph\\m3\\Coin\\Left.png");
    p.coinRight = HoldTexture("graph\\m3\\Coin\\Right.png");
    p.key = HoldTexture("graph\\m3\\FIG_spec_KEY_01.png");
    // The drop's idle scene stands in as a picture until the scene player draws it.
    p.drop = HoldTexture("graph\\m3\\drop.png");
    p.torch = HoldTexture("graph\\m3\\fig_spec_TORCH.png");
    p.zhukShadow = HoldTexture("graph\\m3\\zhuk\\monster_dark_bg.png");
    // The returned pictures are not stored by name; the hold in heldTextures_ is what keeps them
    // loaded until ReleaseResources.
    for (const char* name : LaterTextures) HoldTexture(name);
    LoadBombAndCannonPictures();
    // The scenes (ladybug, drop, bonus animations) are fetched here with the rules that play them.
    if (g_resources) {
        keyBeam = g_resources->GetBeamInfo("particles\\key.psb");
        bonusAppearsBeam = g_resources->GetBeamInfo("particles\\bonus_appears.psb");
    }
    for (const PieceSetSource& src : PieceSetSources) {
        CM3PieceSet& set = pieceSets[src.set];
        set.count = src.count;
        for (int i = 0; i < src.count; ++i) {
            // A leaf number of zero means a pattern with a single number. For the second coin leaf
            // and i = 0 the two-number form gives coin_leaf\2\piece1.png.
            const std::string name = src.leaf ? Format2(src.pattern, src.leaf, i + 1) : Format(src.pattern, i + 1);
            set.fragments[i].picture = HoldTexture(name);
            set.fragments[i].dx = src.offsets[i][0];
            set.fragments[i].dy = src.offsets[i][1];
        }
    }
    if (g_resources) {
        for (const char* name : ParticleNames) {
            // Only descriptions that were found enter the map, so ParticleInfo answers null for
            // the others and ReleaseResources never passes on a null. The names must be distinct:
            // a repeat would take a second hold but keep one entry to release.
            if (CParticleSystemInfo* info = g_resources->GetParticleInfo(name)) particleInfos_[name] = info;
        }
    }
}

void CM3::LoadSounds() {
    for (int i = 0; i < M3S_COUNT; ++i) samples_[i] = g_soundSystem ? g_soundSystem->GetSample(g_m3SampleNames[i]) : nullptr;
}

// Mirrors HoldTexture and LoadGraphics: one release for each recorded fetch. The lists and beam
// pointers are emptied afterwards, so a second call releases nothing. The pointers in pictures,
// border and pieceSets are not reset, so nothing may draw from them after this.
void CM3::ReleaseResources() {
    if (g_resources) {
        for (CPicture* p : heldTextures_) g_resources->ReleaseTexture(p);
        for (auto& [name, info] : particleInfos_) g_resources->ReleaseParticleInfo(info);
        if (keyBeam) g_resources->ReleaseBeamInfo(keyBeam);
        if (bonusAppearsBeam) g_resources->ReleaseBeamInfo(bonusAppearsBeam);
    }
    keyBeam = bonusAppearsBeam = nullptr;
    heldTextures_.clear();
    particleInfos_.clear();
}

// Palette textures are kept apart from heldTextures_ because they change with each level while the
// shared ones stay. Each entry is reset to its default, so a later level cannot inherit a name,
// chance or picture from this one.
void CM3::ReleasePalette() {
    for (int i = 0; i < paletteCount; ++i) {
        if (g_resources) {
            if (palette[i].picture) g_resources->ReleaseTexture(palette[i].picture);
            if (palette[i].stoned) g_resources->ReleaseTexture(palette[i].stoned);
        }
        palette[i] = CM3ItemKind{};
    }
    paletteCount = 0;
}

void CM3::PlaySound(CM3Sample s, double volumeScale) { PlaySample(samples_[s], 0, volumeScale); }

// An index outside the piece sets is ignored. The burst is given the address of this board's own
// set, so it must not outlive the board. shardBursts owns it until Update finds it finished or
// ClearBoard deletes it.
void CM3::AddShards(double x, double y, int pieceSet) {
    if (pieceSet < 0 || pieceSet >= M3PS_COUNT) return;
    auto* burst = new CM3Shards;
    burst->Init(x, y, &pieceSets[pieceSet]);
    shardBursts.push_back(burst);
}

// Colours count from 0 here, while the level file counts them from 1. A piece whose colour is
// still undrawn (-1) gives null, and so does a palette entry whose texture was not found.
CPicture* CM3::PiecePicture(int colour, bool stonedLook) const {
    if (colour < 0 || colour >= paletteCount) return nullptr;
    return stonedLook ? palette[colour].stoned : palette[colour].picture;
}

bool CM3::GameCompleted() const { return g_profiles && g_profiles->IsCompleted(); }
// Without a player nothing is taught: every hint counts as shown.
bool CM3::HintShown(int i) const { return !g_profiles || g_profiles->IsHintShown(i); }

// ---------------------------------------------------------------------------------------------------------
// The board definition
// ---------------------------------------------------------------------------------------------------------

bool CM3::LoadBoardDef() {
    // Cleared first and set only at the very end, so a failed reload does not leave an earlier
    // success standing. Only an unreadable file counts as failure; a damaged element inside it is
    // skipped and the rest is still used.
    boardDefLoaded = false;
    TiXmlDocument doc;
    if (!LoadXml("graph\\m3\\border\\board_def.xml", doc)) return false;
    for (TiXmlElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->Value();
        if (name == "Layout") {
            // The present sizes serve as defaults, so a missing attribute changes nothing. Width
            // and height are judged separately: a bad width is dropped while a good height beside
            // it is still taken.
            int w = cellW, h = cellH;
            XmlQueryInt(e, "CellW", &w);
            XmlQueryInt(e, "CellH", &h);
            // A cell of no size would put every cell on one point and divide the hit test by zero.
            if (w > 0 && w <= 512) cellW = w;
            if (h > 0 && h <= 512) cellH = h;
            // This origin holds only until a level loads: CentreBoard replaces it whenever the
            // board has at least one cell.
            XmlQueryDouble(e, "CellOriginX", &originX);
            XmlQueryDouble(e, "CellOriginY", &originY);
        } else if (name == "set") {
            int n = 0;
            const char* files[4] = {e->Attribute("tile"), e->Attribute("glow"), e->Attribute("selected"),
                                    e->Attribute("mouse_highlight")};
            // The number is 1 or 2 in the file and becomes index 0 or 1 below; anything else would
            // write outside tileSets.
            if (!XmlQueryInt(e, "n", &n) || n < 1 || n > 2) continue;
            bool ok = true;
            // All four names are checked before any texture is fetched, so a set is replaced as a
            // whole or not at all. The test for null comes before the name check and shields it
            // from a missing attribute.
            for (const char* f : files) ok = ok && f && plat::IsSafeResourceName(f);
            if (!ok) continue;
            CM3TileSet& set = tileSets[n - 1];
            CPicture** slots[4] = {&set.tile, &set.glow, &set.selected, &set.mouseHighlight};
            for (int i = 0; i < 4; ++i) *slots[i] = HoldTexture(std::string("graph\\m3\\border\\") + files[i]);
        } else if (name == "border") {
            int ox = 0, oy = 0;
            const char* type = e->Attribute("type");
            const char* file = e->Attribute("file");
            if (!XmlQueryInt(e, "offset_x", &ox) || !XmlQueryInt(e, "offset_y", &oy) || !type || !file) continue;
            if (!plat::IsSafeResourceName(file)) continue;
            // A type that is not in the table matches nothing and loads nothing. If a type occurs
            // twice, the later element wins; the earlier picture stays in heldTextures_ and is
            // still released with the rest.
            for (int i = 0; i < 12; ++i) {
                if (std::strcmp(type, BorderTypes[i]) == 0) {
                    border[i].offsetX = ox;
                    border[i].offsetY = oy;
                    border[i].picture = HoldTexture(std::string("graph\\m3\\border\\") + file);
                    break;
                }
            }
        }
    }
    wallPictures[0] = HoldTexture("graph\\m3\\border\\fig_spec_BORDER_hor_01.png");
    wallPictures[1] = HoldTexture("graph\\m3\\border\\fig_spec_BORDER_ver_01.png");
    // Slots 2 and 3 use the same files as slots 0 and 1, each with a hold of its own. When the
    // first fetch gave nothing, the second is not tried.
    wallPictures[2] = wallPictures[0] ? HoldTexture("graph\\m3\\border\\fig_spec_BORDER_hor_01.png") : nullptr;
    wallPictures[3] = wallPictures[1] ? HoldTexture("graph\\m3\\border\\fig_spec_BORDER_ver_01.png") : nullptr;
    boardDefLoaded = true;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The level file
// ---------------------------------------------------------------------------------------------------------

CM3Cell* CM3::PlaceCell(int col, int row) {
    // Makes a fresh cell and deletes whatever stood in that place, together with its contents, so
    // when a level lists a cell twice the last one counts. Callers must not keep a pointer to the
    // old cell across this call.
    if (!M3OnBoard(col, row)) return nullptr;
    CM3Cell*& slot = cells[M3Index(col, row)];
    delete slot;
    slot = new CM3Cell;
    slot->col = col;
    slot->row = row;
    // This position uses the origin of the moment. LoadAndPopulate computes it again once
    // CentreBoard has moved the origin.
    CellToScreen(col, row, slot->x, slot->y);
    slot->looks = RandomInt(0, 255);
    return slot;
}

bool CM3::AddPaletteEntry(const std::string& name, double chance) {
    // Entries are numbered in the order they are accepted: the first becomes colour 0, which cells
    // name as Item 1. A refused entry takes no number, so the ones after it move up by one. The
    // finite test also keeps NaN out, which would pass the comparison with zero and spoil the sum
    // of chances.
    if (paletteCount >= M3_MAX_PALETTE || chance < 0 || !std::isfinite(chance) || !plat::IsSafeResourceName(name)) return false;
    CM3ItemKind& k = palette[paletteCount++];
    k.name = name;
    // The colour draw scales a single-precision random number by the sum of the chances: capped, ten
    // chances always add up to a finite number.
    k.chance = std::min(chance, M3_MAX_CHANCE);
    const std::string main = "graph\\m3\\" + name + ".png";
    k.picture = g_resources ? g_resources->GetTexture(main.c_str(), false) : nullptr;
    // A missing picture is reported, but the entry stays, because dropping it would renumber the
    // later colours and change the pieces the level file asks for.
    if (!k.picture) plat::ShowMessageBox(name.c_str(), "Cannot find item", plat::MB_ICONERROR);
    const std::string stonedName = "graph\\m3\\" + name + "_s.png";
    // The stoned variant may be absent without a message; PiecePicture then returns null for the
    // stoned look.
    k.stoned = g_resources ? g_resources->GetTexture(stonedName.c_str(), false) : nullptr;
    return true;
}

bool CM3::LoadLevelFile(int number) {
    // Clearing comes before the checks, so a failed load leaves an empty board and not the
    // previous level. It also empties the palette and zeroes the limits and offsets, so attributes
    // absent from the new file read as 0.
    ClearBoard();
    levelNumber = number;
    TiXmlDocument doc;
    // The range keeps the name to three digits: level 7 reads level\007.xml. It is tested before
    // the file is touched.
    if (number < 0 || number > 999 || !LoadXml(Format("level\\%03d.xml", number), doc)) return false;
    bool stop = false;
    for (TiXmlElement* level = doc.FirstChildElement("Level"); level && !stop;
         level = level->NextSiblingElement("Level")) {
        // The number inside the file is read but not used: the file name alone decides which level
        // this is.
        int discard = 0;
        XmlQueryInt(level, "num", &discard);
        XmlQueryInt(level, "OffsetX", &offsetX);
        XmlQueryInt(level, "OffsetY", &offsetY);
        XmlQueryInt(level, "TimeLimit", &timeLimit);
        XmlQueryInt(level, "MovesLimit", &movesLimit);
        XmlQueryInt(level, "Version", &version);
        for (TiXmlElement* e = level->FirstChildElement(); e && !stop; e = e->NextSiblingElement()) {
            const std::string name = e->Value();
            if (name == "Line") {
                int row = -1;
                // A line with a missing or impossible row is skipped with all its cells; the other
                // lines still load.
                if (!XmlQueryInt(e, "num", &row) || row < 0 || row >= M3_ROWS) continue;
                for (TiXmlElement* c = e->FirstChildElement("Cell"); c; c = c->NextSiblingElement("Cell")) {
                    int col = -1;
                    if (!XmlQueryInt(c, "num", &col) || col < 0 || col >= M3_COLS) continue;
                    // Starts at zero so that an attribute left out means "not there". The values
                    // are gathered here and checked before PlaceCell runs, so a refused cell
                    // leaves its place as it was: a hole, or the cell an earlier entry put there.
                    int values[M3A_COUNT] = {};
                    for (int a = 0; a < M3A_COUNT; ++a) XmlQueryInt(c, g_m3AttrNames[a], &values[a]);
                    // A coin state beyond the eight the coin knows would index nothing it can draw.
                    if (values[M3A_Coin] < 0 || values[M3A_Coin] > 8) continue;
                    // Likewise a cannon, bomb button or bomb-target marker of a kind that does not exist: it
                    // would stand on its cell for good, and the level could not be won.
                    if (values[M3A_Cannon] < 0 || values[M3A_Cannon] > 2) continue;
                    if (values[M3A_BombBombButton] < 0 || values[M3A_BombBombButton] > 2) continue;
                    if (values[M3A_BombButton] < 0 || values[M3A_BombButton] > 3) continue;
                    // Only the largest possible palette can be tested here, because the Item
                    // elements may come later in the file. The pass after the loop applies the
                    // real count.
                    if (values[M3A_Item] < 0 || values[M3A_Item] > M3_MAX_PALETTE) continue;
                    // A ladybug is there or not: any other number is a damaged file.
                    if (values[M3A_Zhuk] < 0 || values[M3A_Zhuk] > 1) continue;
                    CM3Cell* cell = PlaceCell(col, row);
                    std::memcpy(cell->attrs, values, sizeof values);
                }
            } else if (name == "Item") {
                const char* fname = e->Attribute("fname");
                if (!fname) {
                    // A palette entry without a file name ends the reading of the whole file,
                    // later Level elements included. What was read so far is kept and the function
                    // still returns true, so the level may start with a partial board.
                    stop = true;
                    break;
                }
                // An entry that gives no chance weighs 1, so a palette without chances draws all
                // its colours equally often.
                double chance = 1.0;
                XmlQueryDouble(e, "chance", &chance);
                AddPaletteEntry(fname, chance);
            }
        }
    }
    // The palette may follow the board in the file: a colour beyond it is known only now.
    for (CM3Cell*& cell : cells) {
        // Item counts from 1, so the highest legal value equals paletteCount. With four colours,
        // Item 4 stays (colour 3) and the cell with Item 5 is removed. Item 0 names no fixed
        // colour and always passes.
        if (cell && cell->attrs[M3A_Item] > paletteCount) {
            delete cell;
            cell = nullptr;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------------------

void CM3::CentreBoard() {
    // Finds the smallest rectangle of columns and rows that holds every cell; the bounds start
    // inverted so that the first cell sets them all. An empty board leaves c1 at -1 and the origin
    // as it was.
    int c0 = M3_COLS, c1 = -1, r0 = M3_ROWS, r1 = -1;
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            if (!At(c, r)) continue;
            c0 = std::min(c0, c);
            c1 = std::max(c1, c);
            r0 = std::min(r0, r);
            r1 = std::max(r1, r);
        }
    }
    if (c1 < 0) return;
    // Puts the middle of the used columns at x = 512 and, in the same way, the used rows at y =
    // 378. With cells 70 wide in columns 2 to 5 the origin is 512 - 140 - 140 = 232: column 2
    // starts at 372, column 5 ends at 652, and the middle is 512.
    originX = 512 - cellW * c0 - (cellW * (c1 - c0 + 1)) / 2;
    originY = 378 - cellH * r0 - (cellH * (r1 - r0 + 1)) / 2;
}

// Starts or restarts a level. The values set before loading (levelIndex and the two mode flags)
// are ones ClearBoard leaves alone, which matters because loading clears the board again.
void CM3::InitLevel(int ordinal) {
    gameOver = won = false;
    if (g_hge) g_hge->System_Log("InitLevel %d", ordinal);
    if (g_profiles && (g_profiles->IsMovesLimitMode() || g_profiles->IsTimedMode())) g_profiles->ChallengeModeFlag(true);
    levelIndex = ordinal;
    timedMode = g_profiles && g_profiles->IsTimedMode();
    movesLimitMode = g_profiles && g_profiles->IsMovesLimitMode();
    levelLoaded = false;
    // Failure is assumed until LoadAndPopulate reaches its end, so its early returns need not
    // touch the flags. The text in failure is empty exactly when nothing went wrong.
    loadFailed = true;
    std::string failure = HudFailure();
    if (failure.empty()) failure = LoadAndPopulate(ordinal);
    ClearSelection();
    // DeleteItem does not take the piece off this list, so the list is cleared after the loop.
    for (CM3Item* item : dyingItems) DeleteItem(item);
    dyingItems.clear();
    // The colours drawn while dealing are forgotten, so the first refill of a column is not held
    // back by repeats from the last deal.
    for (ColumnRun& run : columnRuns) run = ColumnRun{};
    flowStarted = levelLoaded;
    // The HUD is set up even after a failure, and before EndUnstarted, which ends the level by
    // hiding it.
    SetUpHud();
    if (loadFailed) EndUnstarted(failure);
}

// Returns an empty string on success, otherwise the start of a sentence that EndUnstarted
// completes. The steps depend on each other: the ordinal gives the file number, the file gives
// cells and palette, the cells give the origin, and the pieces need the final cell positions.
std::string CM3::LoadAndPopulate(int ordinal) {
    TiXmlDocument doc;
    if (!LoadXml("level\\levels.xml", doc)) return "\"level\\levels.xml\" is missing or damaged";
    int number = 0, n = 0;
    for (TiXmlElement* levels = doc.FirstChildElement("Levels"); levels && !number;
         levels = levels->NextSiblingElement("Levels")) {
        for (TiXmlElement* e = levels->FirstChildElement("Level"); e; e = e->NextSiblingElement("Level")) {
            // Ordinals count from 1 and run on across several Levels elements, because n is not
            // reset between them.
            if (++n == ordinal) {
                XmlQueryInt(e, "number", &number);
                // A nonzero value is what stops the outer loop. Without the -1 the search would go
                // on through the next Levels element for a row that has already been found.
                if (!number) number = -1;  // the row exists but names no file
                break;
            }
        }
    }
    if (number <= 0) return Format("\"level\\levels.xml\" names no level file for level %d", ordinal);
    if (!boardDefLoaded) return "\"graph\\m3\\border\\board_def.xml\" is missing or damaged";
    const std::string file = Format("\"level\\%03d.xml\"", number);
    if (!LoadLevelFile(number)) return file + " is missing or damaged";
    double sum = 0;
    for (int i = 0; i < paletteCount; ++i) sum += palette[i].chance;
    // Without a colour to draw, no standard piece could be made, nor the board refilled.
    if (!(sum > 0)) return file + " gives no colour to draw the pieces with";
    // PlaceCell worked with the old origin, so every cell's position is computed again after
    // centring. Both must precede PopulateBoard, which copies cell positions into pieces and
    // flight paths.
    CentreBoard();
    for (CM3Cell* cell : cells) {
        if (cell) CellToScreen(cell->col, cell->row, cell->x, cell->y);
    }
    PopulateBoard();
    levelLoaded = true;
    loadFailed = false;
    return {};
}

// The player is told which file failed, and the level ends the way every level ends: its HUD fades out
// and its owner hears the end, with nothing won. The board of an earlier start (a restart) goes first.
void CM3::EndUnstarted(const std::string& failure) {
    // When the failure came before LoadLevelFile, the board of the previous run is still standing,
    // so it is cleared here. levelIndex survives that and can still be named in the message.
    ClearBoard();
    const std::string text = failure + ": level " + std::to_string(levelIndex) + " cannot start.";
    plat::ShowMessageBox(text.c_str(), "Cannot start the level", plat::MB_ICONERROR);
    if (hud) hud->Hide(-1);
}

// Works in two phases: first every cell without a piece gets the one its attributes ask for, then
// the open colours are dealt again and again until the board is playable. Returns the number of
// deals, so 1 means the first one was good. If it gives up, the last deal stays on the board, even
// with runs or without a move.
int CM3::PopulateBoard() {
    animating = true;
    for (int r = 0; r < M3_ROWS; ++r) {
        for (int c = 0; c < M3_COLS; ++c) {
            CM3Cell* cell = At(c, r);
            if (!cell || cell->item) continue;
            const int* a = cell->attrs;
            CM3Item* piece = nullptr;
            // A cell gets one piece, and the order of these branches decides which: a cell marked
            // with both an Item and a Box becomes a standard piece, and its box is ignored.
            if (a[M3A_Item] || a[M3A_AnyItem]) {
                auto* s = new CM3StandartItem;
                // Item 1 becomes colour 0. A cell with only AnyItem gets -1, which the dealing
                // loop below replaces.
                s->colour = a[M3A_Item] - 1;
                s->stoned = a[M3A_Stoned] != 0;
                s->chained = a[M3A_Chain] != 0;
                // Each piece flies in from beyond the nearer edges of the screen on a deep arc.
                const double sx = cell->x >= 512 ? RandomFloat(float(cell->x + 50), 1030.0f)
                                                 : RandomFloat(-50.0f, float(cell->x - 50));
                // A cell at y = 200 sends its piece from a height between -50 and 150, one at y =
                // 500 from between 550 and 780: towards the nearer edge and at least 50 away from
                // the cell.
                const double sy = cell->y <= 380 ? RandomFloat(-50.0f, float(cell->y - 50))
                                                 : RandomFloat(float(cell->y + 50), 780.0f);
                s->flyInPath = new CFlyingObject;
                s->flyInPath->SetDeepArcPath(sx, sy, cell->x, cell->y);
                s->flyInSpin = RandomFloat(3.0f, 3.5f);
                s->flyingIn = true;
                piece = s;
            } else if (a[M3A_Coin]) {
                auto* coin = new CM3CoinItem;
                coin->col = c;
                coin->row = r;
                // On its cell before its state is set: a frozen coin fires its frost at the cell.
                coin->x = cell->x;
                coin->y = cell->y;
                coin->SetState(a[M3A_Coin]);
                // Counts the coins the level starts with; ClearBoard sets it back to 0. CoinsLeft,
                // by contrast, counts those on the board at the time of the call.
                ++coinsPlaced;
                piece = coin;
            } else if (a[M3A_Box]) {
                piece = new CM3BoxItem;
            } else if (a[M3A_Cannon]) {
                piece = new CM3CannonItem;
            } else if (a[M3A_Key]) {
                piece = new CM3KeyItem;
            } else if (a[M3A_Stone]) {
                auto* stone = new CM3StoneItem;
                stone->subtype = a[M3A_Stone];
                piece = stone;
            } else if (a[M3A_Bonus]) {
                auto* bonus = new CM3BonusItem;
                bonus->SetType(a[M3A_Bonus], false);
                piece = bonus;
            } else if (a[M3A_Bricks]) {
                piece = new CM3LeafItem;
            } else if (a[M3A_Kaplja]) {
                piece = new CM3KapljaItem;
            } else if (a[M3A_BombBombButton]) {
                auto* button = new CM3BombBombButtonItem;
                button->variant = a[M3A_BombBombButton];
                piece = button;
            } else if (a[M3A_FireSource]) {
                piece = new CM3FireSourceItem;
            }
            if (piece) {
                piece->col = piece->targetCol = c;
                piece->row = piece->targetRow = r;
                // Every piece starts on its cell (a flying piece at its start point): those that would take
                // the place on their first update would otherwise be drawn at the screen's corner for a frame.
                piece->x = cell->x;
                piece->y = cell->y;
                if (piece->kind == M3K_STANDART) {
                    if (const CFlyingObject* path = static_cast<CM3StandartItem*>(piece)->flyInPath) {
                        piece->x = path->startX;
                        piece->y = path->startY;
                    }
                }
                cell->item = piece;
                // The cannon's state is set only now, when the piece is in its cell and its
                // column, row and position are filled in.
                if (piece->kind == M3K_CANNON) static_cast<CM3CannonItem*>(piece)->SetState(a[M3A_Cannon]);
            }
            // Ice (Frozen), fog (Fog), ladybugs (Zhuk) and bomb-target markers (BombButton).
            if (a[M3A_Frozen]) cell->iceForming = true;
            if (a[M3A_Fog]) PlaceFog(c, r);
            if (a[M3A_Zhuk]) PlaceZhuk(c, r);
            if (a[M3A_BombButton]) cell->PlaceMarker(a[M3A_BombButton]);
        }
    }
    // Fewer than three colours of real weight deal boards with runs nearly always: such a palette gives
    // up after a few hundred of them in a row, rather than the level start dealing all 10000.
    const bool dominated = WeightedColours() < 3;
    int attempt = 0, boardsWithRuns = 0;
    while (attempt < 10000) {
        ++attempt;
        // Deals from the bottom row upwards, so within a column RandomKind sees the draws in
        // stacking order and avoids most vertical runs. Runs along a row, and runs with colours
        // fixed by the level, are left to FindMatches.
        for (int r = M3_ROWS - 1; r >= 0; --r) {
            for (int c = 0; c < M3_COLS; ++c) {
                CM3Cell* cell = At(c, r);
                if (!cell || !cell->item || cell->item->kind != M3K_STANDART) continue;
                auto* s = static_cast<CM3StandartItem*>(cell->item);
                // Cells with a fixed colour keep it through every deal. A cell with AnyItem is
                // drawn afresh each time, even if it also named an Item.
                if (s->colour < 0 || cell->attrs[M3A_AnyItem]) s->colour = RandomKind(c);
            }
        }
        CM3Snapshot snap;
        SnapshotItems(snap);
        if (FindMatches(snap, nullptr) > 0) {
            // The counter rises for every palette but ends the loop only for a dominated one. A
            // deal without runs sets it back to 0, so only unbroken series count.
            if (++boardsWithRuns >= M3_RUN_BOARDS_GIVE_UP && dominated) break;
            continue;
        }
        boardsWithRuns = 0;
        int count = CountPossibleMoves();
        // With no swap to make, a bonus that can be selected still gives the player something to
        // do. Adding 5 for each has no effect beyond making the count positive, which is all the
        // test below asks.
        if (count == 0) {
            for (int c = 0; c < M3_COLS; ++c) {
                for (int r = 0; r < M3_ROWS; ++r) {
                    CM3Item* item = ItemAt(c, r);
                    if (item && item->kind == M3K_BONUS && IsCellSelectable(c, r)) count += 5;
                }
            }
        }
        // A board with neither a move nor a usable bonus is dealt again, up to the limit of 10000.
        if (count > 0) break;
    }
    return attempt;
}

// Counts the colours that hold more than one hundredth of the total chance. With chances 1, 1 and
// 0.01 the total is 2.01 and the threshold 0.0201, so the third does not count and the result is
// 2: such a palette is dominated by two colours.
int CM3::WeightedColours() const {
    double sum = 0;
    for (int i = 0; i < paletteCount; ++i) sum += palette[i].chance;
    int n = 0;
    for (int i = 0; i < paletteCount; ++i) n += palette[i].chance > 0.01 * sum;
    return n;
}

// Draws a colour with a probability in proportion to its chance, and avoids giving a column the
// same colour three times running. A column outside the board gets a plain draw, with nothing
// remembered.
int CM3::RandomKind(int column) {
    double sum = 0;
    for (int i = 0; i < paletteCount; ++i) sum += palette[i].chance;
    ColumnRun* run = column >= 0 && column < M3_COLS ? &columnRuns[column] : nullptr;
    int draw = 0;
    // A palette that can give only one colour cannot avoid a third repeat: after enough re-draws the
    // repeat is accepted instead of drawing for ever.
    for (int tries = 0; tries < 64; ++tries) {
        // The first colour whose running total reaches b is taken. With chances 1, 2 and 1 and b =
        // 2.5 the totals are 1 and 3, so colour 1 is drawn. Should rounding to single precision
        // put b above the last total, colour 0 stands.
        const double b = RandomFloat(0.0f, float(sum));
        double total = 0;
        draw = 0;
        for (int i = 0; i < paletteCount; ++i) {
            total += palette[i].chance;
            if (total >= b) {
                draw = i;
                break;
            }
        }
        // If a column has just received colour 2 twice, a third 2 is drawn again, while colour 1
        // is accepted at once and starts a new run of 1.
        if (!run || draw != run->lastKind || run->run < 2) break;
    }
    if (run) {
        if (draw != run->lastKind) {
            run->lastKind = draw;
            run->run = 1;
        } else {
            // The run can grow past 2 when the re-draws are used up; the next call then tries to
            // avoid the same colour again.
            ++run->run;
        }
    }
    return draw;
}

// Returns the board to the state before a level, and may be called on an empty one. The pieces go
// before the palette whose pictures they show. Shared resources, an open hint, levelIndex and the
// mode flags are left alone. A new field that belongs to one level must be reset here, or it
// carries over into the next.
void CM3::ClearBoard() {
    // Raised while cells, pieces, projectiles and ladybug flights are deleted, so code that runs
    // during those deletions can tell a teardown from normal play.
    tearingDown = true;
    for (CM3Cell*& cell : cells) {
        delete cell;
        cell = nullptr;
    }
    // Dying pieces have already left their cells, so deleting the cells did not free them, and
    // this loop frees none twice.
    for (CM3Item* item : dyingItems) DeleteItem(item);
    dyingItems.clear();
    for (CM3Projectile* p : projectiles) delete p;
    projectiles.clear();
    ClearZhukFlights();
    tearingDown = false;
    zhukLevel = zhukScared = false;
    bonusesUsed = 0;
    for (bool& f : comboHint) f = false;
    hintWaiting = false;
    timePlayed = 0;
    endShown = completeShown = continueChosen = gameJustCompleted = false;
    startTime = 0;
    dropSoundPlayed = false;
    introTime = 0;
    restartAfterFlyOut = false;
    clickTimedPlayed = false;
    completeCount = 0;
    completeCountTimer = 0;
    completeRevealed = false;
    level20HintState = 0;
    level14HintTimer = 0;
    markerVariantCount = pulseVariant = pulseState = lastMarkerVariant = 0;
    pulseTimer = pulseGlow = 0;
    for (CM3Shards* s : shardBursts) delete s;
    shardBursts.clear();
    ReleasePalette();
    timeLimit = movesLimit = version = offsetX = offsetY = 0;
    coinsPlaced = 0;
    selected = dragging = false;
    selCol = selRow = 0;
    lastSwap[0] = lastSwap[1] = CM3SwapCell{};
    moves = 0;
    idleTime = 0;
    triplesTotal = 0;
    possibleMoves = 0;
    shuffleCount = 0;
    shuffleRunning = false;
    shuffleTime = shuffleSpin = shuffleSpinSpeed = 0;
    forcedShuffle = false;
    shuffleExhausted = false;
    wallHintArmed = false;
    wallHintCount = 0;
    coinHintMoves = coinHintCount = 0;
    gameOver = won = false;
    hadBoxes = false;
    coinsCollected = 0;
    coinsOnBoard = 0;
    firstUpdate = 0;
    for (int& n : removedByColour) n = 0;
    for (ColumnRun& run : columnRuns) run = ColumnRun{};
    // Not everything resets to zero: the start lock is on, and the board is fully opaque, since an
    // alpha of 0 would leave the next level invisible.
    startLock = true;
    boardHideState = 0;
    boardAlpha = 1.0;
    flyOut = false;
    flyOutTime = 0;
}

// Gives the cell's upper left corner as CentreBoard reckons it. With an origin of 232 and cells 70
// wide, column 3 starts at 442. Cells store the result, so after a change of the origin they must
// be computed again.
void CM3::CellToScreen(int col, int row, double& x, double& y) const {
    x = col * cellW + originX;
    y = row * cellH + originY;
}

// ---------------------------------------------------------------------------------------------------------
// Hints
// ---------------------------------------------------------------------------------------------------------

CHint* CM3::OpenHint(const char* file, int kind) {
    // One hint at a time: while one is open the call changes nothing and returns null, so a caller
    // can tell that its hint did not appear. The board owns the hint, and its destructor deletes
    // one that is still open.
    if (hint) return nullptr;
    hint = new CHint;
    hint->Create(this, file, kind);
    return hint;
}

void CM3::OpenComboHint(int flag, int item, double x, double y) {
    // Picks the layout by the quarter of the screen the point lies in: (600, 200) is right of 512
    // and above 380 and takes the _tr file.
    const char* file = x < 512 ? (y < 380 ? "Hints\\combo_m4567_tl.xml" : "Hints\\combo_m4567_bl.xml")
                               : (y < 380 ? "Hints\\combo_m4567_tr.xml" : "Hints\\combo_m4567_br.xml");
    CHint* h = OpenHint(file, 0);
    if (!h) return;
    // The hint is marked as shown only once it has opened. One turned away because another was
    // open keeps its chance to appear later.
    if (g_profiles) g_profiles->SetHintShown(flag);
    if (h->set) {
        h->set->SetItemAlpha(item, 1.0);
        h->set->SetOrigin(x, y);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The frame step
// ---------------------------------------------------------------------------------------------------------

void CM3::Update(double dt) {
    // Goes from 0 to 1 here and to 2 after the first full pass over the cells. Frames that return
    // early leave it at 1, so the torch test below waits for a pass that really ran.
    if (firstUpdate == 0) firstUpdate = 1;
    // State 1 fades the board out and ends in 2 (hidden); state 3 fades it in and ends in 0
    // (shown). This runs before the frozen test, so a fade goes on while play stands still. The
    // clamp is needed because a step overshoots: 0.01 less a dt of 0.02 would be an alpha of
    // -0.01.
    if (boardHideState == 1) {
        boardAlpha -= dt;
        if (boardAlpha < 0) {
            boardAlpha = 0;
            boardHideState = 2;
        }
    } else if (boardHideState == 3) {
        boardAlpha += dt;
        if (boardAlpha > 1) {
            boardAlpha = 1;
            boardHideState = 0;
        }
    }
    if (BoardFrozen() || !levelLoaded) return;
    // Cleared before the cells update, so a true left by the last frame or by PopulateBoard does
    // not carry over.
    animating = false;
    for (int r = 0; r < M3_ROWS; ++r) {
        for (int c = 0; c < M3_COLS; ++c) {
            if (CM3Cell* cell = At(c, r)) cell->Update(dt);
        }
    }
    CountMarkerVariants();
    // No coin was frozen in this pass: the torches go out for good.
    if (firstUpdate == 1) {
        RemoveAllFireSources();
        firstUpdate = 2;
    }
    // Matches are settled before gravity, so pieces taken off in this frame have already left the
    // board when the others fall.
    ResolveMatches();
    ApplyGravity();
    UpdateZhukFlights(dt);
    for (auto it = dyingItems.begin(); it != dyingItems.end();) {
        CM3Item* item = *it;
        item->Update(dt);
        if (item->deleteNow) {
            // The entry leaves the list before the piece is deleted, so the list holds no dangling
            // pointer while DeleteItem runs. Erase also gives the next position, which is why the
            // iterator advances only in the other branch.
            it = dyingItems.erase(it);
            DeleteItem(item);
        } else {
            ++it;
        }
    }
    for (auto it = projectiles.begin(); it != projectiles.end();) {
        (*it)->Update(dt);
        if ((*it)->done) {
            delete *it;
            it = projectiles.erase(it);
        } else {
            ++it;
        }
    }
    // A projectile still under way keeps resetting the idle time, so waiting for it does not count
    // as inactivity.
    if (!projectiles.empty()) idleTime = 0;
    for (auto it = shardBursts.begin(); it != shardBursts.end();) {
        (*it)->Update(dt);
        if ((*it)->finished) {
            delete *it;
            it = shardBursts.erase(it);
        } else {
            ++it;
        }
    }
    // Checked once all of the frame's moves and deletions are done, since a piece may change hands
    // in between. Builds with NDEBUG leave the call out, so it must have no side effects.
    assert(CheckPieceOwnership());
    if (flowStarted) {
        UpdateFlow(dt);
    } else {
        // A board built in memory runs without the level flow: no end test, no dialogs; an open hint still
        // holds the shuffle.
        idleTime += dt;
        if (!hint) UpdateShuffle(dt);
    }
}

// Looks at the pieces in the cells of rows 0 to 10. A coin that has moved to the dying list is no
// longer counted, even while it is still being animated.
int CM3::CoinsLeft() const {
    int n = 0;
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r <= 10; ++r) {
            const CM3Item* item = ItemAt(c, r);
            if (item && item->kind == M3K_COIN) ++n;
        }
    }
    return n;
}

// Checks that every piece has exactly one holder: a cell's item, a cell's incoming piece or the
// dying list. A piece found in two cells is counted twice and fails, as does a dying piece still
// sitting in a cell or a listed one not marked as dying. Two holders would mean a double delete in
// ClearBoard.
bool CM3::CheckPieceOwnership() const {
    std::map<const CM3Item*, int> seen;
    for (const CM3Cell* cell : cells) {
        if (!cell) continue;
        if (cell->item) ++seen[cell->item];
        if (cell->incoming) ++seen[cell->incoming];
        if (cell->item && cell->item->dying) return false;
    }
    for (const CM3Item* item : dyingItems) {
        if (!item->dying) return false;
        ++seen[item];
    }
    for (const auto& [item, n] : seen) {
        if (n != 1) return false;
    }
    return true;
}

// Discards what was worked out for the earlier arrangement: the number of possible moves and the
// finding that shuffling is exhausted. Code that changes the pieces must call it, or those results
// go on describing a board that no longer exists.
void CM3::BoardChanged() {
    possibleMoves = 0;
    shuffleExhausted = false;
}
