// M3TestSupport.h: a match-3 level on the real engine object (seeded generator, loose files from a
// folder), boards built in memory, and scripted play through the level's own mouse handlers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineHooks.h"
#include "engine/hge.h"
#include "gui/DeferredDelete.h"
#include "gui/Hint.h"
#include "match3/M3.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ResourcePath.h"
#include "runtime/GameRandom.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Xml.h"
#include "support/TestFolders.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

class CM3Fixture : public ::testing::Test {
public:
    // dataFolder: where the level reads its files ("" for a fresh temporary folder).
    explicit CM3Fixture(const std::string& dataFolder = "") {
        plat::SetHeadlessMessageBoxes(true);
        previousPackRead_ = g_packRead;
        g_packRead = nullptr;
        plat::SetProgramFolderForTests(dataFolder.empty() ? temp_.Path() : dataFolder);
        plat::ClearResourcePathCache();
        engine_ = hgeCreate(HGE_VERSION);
        previousHge_ = g_hge;
        g_hge = engine_;
        engine_->Random_Seed(20261219);
        Game_Srand(7);
        previousCache_ = g_resources;
        g_resources = &cache_;
        // A level starts only with a HUD that holds its Pause button: a small one, off the board.
        if (dataFolder.empty())
            Write("dialogs/m3_game.xml",
                  "<ElementsList><Touch id=\"1\" tx1=\"1000\" ty1=\"0\" tx2=\"1024\" ty2=\"24\"/></ElementsList>");
    }
    ~CM3Fixture() override {
        level_.reset();
        g_resources = previousCache_;
        g_hge = previousHge_;
        engine_->Release();
        g_packRead = previousPackRead_;
        plat::SetProgramFolderForTests("");
        plat::ClearResourcePathCache();
    }

    void Write(const std::string& relative, const std::string& text) {
        temp_.Write(relative, text);
        plat::ClearResourcePathCache();
    }
    // A board definition with 64 x 64 cells.
    void WriteBoardDef(const std::string& extra = "") {
        Write("graph/m3/border/board_def.xml", "<Layout CellW=\"64\" CellH=\"64\" CellOriginX=\"0\" CellOriginY=\"0\"/>" + extra);
    }
    // A fresh level, installed as g_m3, with the board definition's cell size.
    CM3& NewLevel() {
        level_.reset();
        level_ = std::make_unique<CM3>();
        g_m3 = level_.get();
        return *level_;
    }
    // A level with `colours` palette entries (no pictures) and no cells.
    CM3& BareLevel(int colours = 6) {
        CM3& m = NewLevel();
        for (int i = 0; i < colours; ++i) {
            m.palette[i].name = "gem" + std::to_string(i);
            m.palette[i].chance = 1.0;
        }
        m.paletteCount = colours;
        m.startLock = false;
        m.levelLoaded = true;
        return m;
    }
    // Cells and standard pieces from rows of text, top-left at (col0, row0): a digit is a standard piece
    // of that colour, '_' an empty cell, '.' a hole (no cell).
    void Board(CM3& m, const std::vector<std::string>& rows, int col0 = 0, int row0 = 0) {
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const char ch = rows[r][c];
                if (ch == '.') continue;
                const int col = col0 + int(c), row = row0 + int(r);
                m.PlaceCell(col, row);
                if (ch >= '0' && ch <= '9') Standard(m, col, row, ch - '0');
            }
        }
    }
    template <class T>
    T* Put(CM3& m, int col, int row, T* piece) {
        CM3Cell* cell = m.At(col, row);
        if (!cell) cell = m.PlaceCell(col, row);
        DeleteItem(cell->item);
        piece->col = piece->targetCol = col;
        piece->row = piece->targetRow = row;
        piece->x = cell->x;
        piece->y = cell->y;
        cell->item = piece;
        return piece;
    }
    CM3StandartItem* Standard(CM3& m, int col, int row, int colour) {
        auto* s = Put(m, col, row, new CM3StandartItem);
        s->colour = colour;
        return s;
    }
    CM3CoinItem* Coin(CM3& m, int col, int row, int state) {
        auto* c = Put(m, col, row, new CM3CoinItem);
        c->SetState(state);
        c->appearing = false;
        return c;
    }
    int ColourAt(const CM3& m, int col, int row) {
        const CM3Item* item = m.ItemAt(col, row);
        return item && item->kind == M3K_STANDART ? static_cast<const CM3StandartItem*>(item)->colour : -1;
    }
    int KindAt(const CM3& m, int col, int row) {
        const CM3Item* item = m.ItemAt(col, row);
        return item ? item->kind : 0;
    }
    // Frames of 1/60 s until nothing moves (or the limit).
    void Settle(CM3& m, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            DismissHint(m);
            m.Update(1.0 / 60);
            if (Quiet(m)) return;
        }
    }
    static bool Quiet(const CM3& m) {
        if (m.animating || !m.dyingItems.empty() || m.shuffleRunning) return false;
        for (const CM3Cell* cell : m.cells) {
            if (!cell) continue;
            if (cell->incoming || cell->refillDelay > 0) return false;
            if (const CM3Item* p = cell->item) {
                if (p->hit || p->swapping || p->falling || p->dropIn) return false;
                if (p->kind == M3K_COIN && static_cast<const CM3CoinItem*>(p)->sliding) return false;
                if (p->kind == M3K_KEY && static_cast<const CM3KeyItem*>(p)->sliding) return false;
            }
        }
        return true;
    }
    // The board as text: colour digits, K kind letters, '_' empty, '.' hole (for failure messages).
    static std::string Dump(const CM3& m, int cols, int rows) {
        std::string s;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const CM3Cell* cell = m.At(c, r);
                const CM3Item* p = cell ? cell->item : nullptr;
                if (!cell) s += '.';
                else if (!p) s += '_';
                else if (p->kind == M3K_STANDART) s += char('0' + static_cast<const CM3StandartItem*>(p)->colour);
                else s += char('A' + p->kind);
            }
            s += '\n';
        }
        return s;
    }
    // A match mask with the given (column, row) cells set.
    static CM3Mask MaskOf(std::initializer_list<std::pair<int, int>> cellsSet) {
        CM3Mask mask{};
        for (auto [c, r] : cellsSet) mask[M3Index(c, r)] = 1;
        return mask;
    }
    // Frame steps of 1/60 s.
    static void Frames(CM3& m, int n) {
        for (int i = 0; i < n; ++i) m.Update(1.0 / 60);
    }
    // The match-3 ordinal of the level table's row for level file `number` (0 when it has none), so a test
    // plays a level by its file whatever rows others insert before it.
    static int OrdinalOfLevelFile(int number) {
        char* text = CResourceCache::LoadTextFile("level\\levels.xml");
        if (!text) return 0;
        TiXmlDocument doc;
        ParseXml(doc, text, std::strlen(text));
        std::free(text);
        int ordinal = 0;
        for (TiXmlElement* levels = doc.FirstChildElement("Levels"); levels; levels = levels->NextSiblingElement("Levels")) {
            for (TiXmlElement* e = levels->FirstChildElement("Level"); e; e = e->NextSiblingElement("Level")) {
                ++ordinal;
                int n = 0;
                e->QueryIntAttribute("number", &n);
                if (n == number) return ordinal;
            }
        }
        return 0;
    }
    // The open hint fades out, as a click on it would end: the level hears of it and lets it go.
    static void DismissHint(CM3& m) {
        if (!m.hint) return;
        CDeferredDelete::CPass pass;
        m.hint->OnMessage(10000, m.hint->set);
    }
    // A click at the centre of a cell, through the level's mouse handler.
    void Click(CM3& m, int col, int row) {
        double x, y;
        m.CellToScreen(col, row, x, y);
        m.OnMouseDown(x + m.cellW / 2.0, y + m.cellH / 2.0);
        m.StopDrag();
    }

    CTempFolder temp_;
    CResourceCache cache_;
    std::unique_ptr<CM3> level_;

private:
    HGE* engine_ = nullptr;
    HGE* previousHge_ = nullptr;
    CResourceCache* previousCache_ = nullptr;
    PackReadHook previousPackRead_ = nullptr;
};
