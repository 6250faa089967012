// GhostKinds.h: the three walking ghosts' kinds: where their frames are, how the frames are numbered, the
// eight animations cut from them and the anchor offsets of the frames.
//
// Header only: the demo generator paints the same frames from this table that the game loads, so the two
// can never disagree on a file name or a frame index.
#pragma once

#include <cstdio>
#include <string>

namespace ghostkinds {

constexpr int KindCount = 3;
constexpr int MaxFrames = 420;
constexpr int AnimCount = 8;
constexpr int RotationSteps = 120;

// One image sequence of a kind's frame list: "<name>_<nnn>.png" for nnn from first to last.
struct CSequence {
    const char* name;
    int first, last;
};

struct CKind {
    const char* pattern;       // printf pattern taking the frame's file name
    int standOffsetX, standOffsetY;
    const char* bigClick;      // the ghost's own click sound
    const char* smallClick;    // the click heard in the city
    CSequence sequences[9];    // ended by a null name
    int ranges[AnimCount][2];  // {first, last} frame index per animation
    // Anchor offsets of the full-size frames and of the rotation frames (drawn at full size in the city).
    int frameOffsetX, frameOffsetY;
    int rotationOffsetX, rotationOffsetY;
};

// Animations: 0 rotation, 1 click reaction, 2 main idle, 3 hello, 4 to 7 idles (first 0: none).
inline const CKind& Kind(int kind) {
    static const CKind kinds[KindCount] = {
        {"Ghosts\\lady_anim\\%s",
         0,
         -40,
         "city_click_big_ghost_female.ogg",
         "city_click_small_ghost_female.ogg",
         {{"hello", 0, 44},
          {"idle_01", 0, 40},
          {"idle_02", 0, 35},
          {"idle_03", 0, 48},
          {"idle_04", 0, 30},
          {"idle_05", 1, 37},
          {"main_idle", 0, 40},
          {"rotation", 0, 119},
          {nullptr, 0, 0}},
         {{280, 399}, {86, 121}, {239, 279}, {0, 44}, {45, 85}, {122, 170}, {171, 201}, {202, 238}},
         43,
         33,
         21,
         16},
        {"Ghosts\\mag_anim\\%s",
         -40,
         10,
         "city_click_big_ghost_scientist.ogg",
         "city_click_small_ghost_male.ogg",
         {{"hello", 0, 40},
          {"idle_01", 0, 31},
          {"idle_02", 0, 39},
          {"idle_03", 0, 42},
          {"idle_04", 0, 55},
          {"main_idle", 0, 39},
          {"rotation", 0, 119},
          {nullptr, 0, 0},
          {nullptr, 0, 0}},
         {{252, 371}, {113, 155}, {212, 251}, {0, 40}, {41, 72}, {73, 112}, {156, 211}, {0, 0}},
         51,
         13,
         25,
         6},
        {"Ghosts\\businessman_anim\\%s",
         40,
         10,
         "city_click_big_ghost_businessman.ogg",
         "city_click_small_ghost_male.ogg",
         {{"click", 0, 17},
          {"hello", 0, 27},
          {"idle_01", 0, 27},
          {"idle_02", 0, 18},
          {"joy", 0, 25},
          {"main_idle", 0, 23},
          {"rotation", 0, 119},
          {"upset", 0, 30},
          {nullptr, 0, 0}},
         {{143, 262}, {0, 17}, {119, 142}, {18, 45}, {46, 73}, {74, 92}, {93, 118}, {263, 293}},
         48,
         16,
         24,
         8},
    };
    return kinds[kind < 0 ? 0 : kind >= KindCount ? KindCount - 1 : kind];
}

// One row of a kind's frame list.
struct CFrameRow {
    int offsetX = 0, offsetY = 0;
    std::string file;      // "hello_000.png"
    std::string sequence;  // "hello"
    int number = 0;        // 0 in "hello_000.png"
};

// Walks the kind's frame list in order: visit (frame index, row); returns the number of frames.
template <class Visit>
int ForEachFrame(int kind, Visit visit) {
    const CKind& k = Kind(kind);
    int index = 0;
    for (const CSequence& s : k.sequences) {
        if (!s.name) break;
        const bool rotation = std::string(s.name) == "rotation";
        for (int n = s.first; n <= s.last && index < MaxFrames; ++n, ++index) {
            CFrameRow row;
            row.offsetX = rotation ? k.rotationOffsetX : k.frameOffsetX;
            row.offsetY = rotation ? k.rotationOffsetY : k.frameOffsetY;
            char file[64];
            std::snprintf(file, sizeof file, "%s_%03d.png", s.name, n);
            row.file = file;
            row.sequence = s.name;
            row.number = n;
            visit(index, row);
        }
    }
    return index;
}

// The resource name of a row's picture.
inline std::string FramePath(int kind, const std::string& file) {
    char name[128];
    std::snprintf(name, sizeof name, Kind(kind).pattern, file.c_str());
    return name;
}

}  // namespace ghostkinds
