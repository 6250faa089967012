// LevelEntry.h: one row of the level table read from "level\levels.xml".
//
// The game plays its levels in table order; a profile stores its position as a 1-based row number, so
// rows keep their numbers even when no mode plays them.
#pragma once

// What a row starts.
enum {
    LEVEL_KIND_MATCH3 = 0,     // "Level"
    LEVEL_KIND_SOLITAIRE = 1,  // "Solitaire": no mode plays it
    LEVEL_KIND_MAHJONG = 2,    // "Mahjong"
    LEVEL_KIND_HOG = 3,        // "Hog": find-the-difference
};

// Rows past this many are dropped.
constexpr int LEVEL_TABLE_SIZE = 200;

struct CLevelEntry {
    int kind = LEVEL_KIND_MATCH3;
    // Match-3: the row's ordinal among the "Level" elements (the match-3 level file number);
    // other kinds: the element's number attribute.
    int a = 0;

    // Solitaire rows are kept for their numbers only.
    bool IsPlayable() const {
        return kind == LEVEL_KIND_MATCH3 || kind == LEVEL_KIND_MAHJONG || kind == LEVEL_KIND_HOG;
    }
};
