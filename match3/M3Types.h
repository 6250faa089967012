// M3Types.h: the match-3 board's fixed geometry, the grids the rules pass around, and the palette entry.
//
// The board is 15 columns by 13 rows, stored column after column (index column x 13 + row). Every
// neighbour lookup goes through the bounds-checked accessors of CM3 (CM3::At), so a cell beyond the edge
// is simply absent.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CM3Item;
class CPicture;

constexpr int M3_COLS = 15;
constexpr int M3_ROWS = 13;
constexpr int M3_CELLS = M3_COLS * M3_ROWS;
constexpr int M3_MAX_PALETTE = 10;
// The largest chance a palette entry keeps; the draw works in single precision.
constexpr double M3_MAX_CHANCE = 1e6;
// Boards with runs dealt in a row after which the set-up keeps the last one, for a palette of fewer than
// three weighted colours.
constexpr int M3_RUN_BOARDS_GIVE_UP = 300;

// What a level sends its owner once it is over, its HUD faded out; the owner then deletes it.
constexpr int MSG_M3_ENDED = 1115;

inline constexpr bool M3OnBoard(int col, int row) { return col >= 0 && col < M3_COLS && row >= 0 && row < M3_ROWS; }
inline constexpr int M3Index(int col, int row) { return col * M3_ROWS + row; }

// Each cell's standing piece (holes and empty cells null; falling pieces are not in it). Rules that try a
// swap exchange two entries of a copy and never touch the board.
using CM3Snapshot = std::array<CM3Item*, M3_CELLS>;
// 1 where a piece belongs to a matched run.
using CM3Mask = std::array<uint8_t, M3_CELLS>;

// The piece kinds.
enum {
    M3K_STANDART = 1,
    M3K_BOMBBUTTON = 2,
    M3K_KAPLJA = 3,
    M3K_COIN = 4,
    M3K_BOX = 5,
    M3K_STONE = 6,
    M3K_LEAF = 7,
    M3K_BONUS = 8,
    M3K_KEY = 9,
    M3K_FIRESOURCE = 10,
    M3K_CANNON = 11,
};

// One palette entry: the colour's picture name as the level file wrote it, and its relative weight.
struct CM3ItemKind {
    std::string name;
    double chance = 1.0;
    CPicture* picture = nullptr;  // "graph\m3\<name>.png"
    CPicture* stoned = nullptr;   // "graph\m3\<name>_s.png"
};

// One fragment picture of a piece set and its offset from the piece's top-left corner.
struct CM3PieceFragment {
    CPicture* picture = nullptr;
    int dx = 0, dy = 0;
};
struct CM3PieceSet {
    int count = 0;
    std::array<CM3PieceFragment, 10> fragments;
};

enum {
    M3PS_ICE,
    M3PS_BOX,
    M3PS_STONE_GROUND,
    M3PS_STONE_DROPPING,
    M3PS_LEAF,
    M3PS_COIN_LOCK,
    M3PS_STONED_COIN,
    M3PS_CHAIN,
    M3PS_COIN_LEAF_1,
    M3PS_COIN_LEAF_2,
    M3PS_COIN_LEAF_3,
    M3PS_ORANGE_BOMB,
    M3PS_BLUE_BOMB,
    M3PS_COUNT
};
