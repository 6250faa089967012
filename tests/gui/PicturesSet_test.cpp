// Picture set core: adding items (ids, z, kinds), hit rectangles, by-id rules, the shift offset,
// ownership of what items hold, and the set's place in its window and in g_picturesSets.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gui/PictureSequence.h"
#include "gui/PictureSetSupport.h"

using PicturesSetCore = CPictureSetTest;

// Passing id 0 asks for an automatic id, counted down from -1, and passing z 0 reuses the last z
// given, which starts at 1. An id of the caller's own uses up no automatic one: after 7 the next
// is still -3.
TEST_F(PicturesSetCore, AddSequencesGiveIdsAndZ) {
    CPicturesSet* set = ShownSet();
    struct Step {
        const char* what;
        int expectId, expectZ;
    };
    std::vector<int> ids;
    ids.push_back(set->AddPicture(nullptr, 0, 0, 0, 0));    // -1, z 1
    ids.push_back(set->AddMask(0.5, 0, 40));                 // -2, z 40
    ids.push_back(set->AddPicture(nullptr, 7, 0, 0, 0));    // 7, z 40
    ids.push_back(set->AddTouch(0, 0, 0, 10, 10));           // -3, z 40
    // The last z given counts, not the highest: 3 replaces 40 for the items that follow.
    ids.push_back(set->AddCheckbox(0, 0, nullptr, 0, nullptr, 1, 1, 5, 5, 3));  // -4, z 3
    ids.push_back(set->AddTouch(9, 0, 0, 1, 1));             // 9, z 3, leaves lastZ
    ids.push_back(set->AddPicture(nullptr, 0, 0, 0, 0));    // -5, z 3
    // The rows stand in the order of the calls above, since ids and items are matched with them by
    // index.
    const std::vector<Step> expected = {{"first", -1, 1},  {"z 40", -2, 40},    {"own id", 7, 40}, {"touch", -3, 40},
                                        {"checkbox", -4, 3}, {"touch 2", 9, 3}, {"after", -5, 3}};
    ASSERT_EQ(set->ItemCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // The returned id and the stored one are checked separately, because callers address items
        // by the returned value.
        EXPECT_EQ(ids[i], expected[i].expectId) << expected[i].what;
        EXPECT_EQ(set->ItemAt(i).id, expected[i].expectId) << expected[i].what;
        EXPECT_EQ(set->ItemAt(i).z, expected[i].expectZ) << expected[i].what;
    }
    EXPECT_TRUE(set->IsItemChecked(-4));  // a new check box is checked
    EXPECT_DOUBLE_EQ(set->GetItemAlpha(-2), 0.5);
}

// The set uses these two ids itself, so adding an item under either must fail. The result is 0,
// which cannot be confused with an id handed out, since 0 is the request for an automatic one.
TEST_F(PicturesSetCore, ReservedIdsAreRefused) {
    CPicturesSet* set = ShownSet();
    for (int id : {CPicturesSet::FadedOutId, CPicturesSet::FadedInId}) {
        EXPECT_EQ(set->AddPicture(nullptr, id, 0, 0, 0), 0);
        EXPECT_EQ(set->AddTouch(id, 0, 0, 9, 9), 0);
        EXPECT_EQ(set->AddButton(0, 0, nullptr, id, nullptr, nullptr, 0, 0, nullptr, 0, 0, 9, 9, 0), 0);
        EXPECT_EQ(set->AddText(nullptr, "x", id, 0, 0, -1, -1, 0), 0);
    }
    EXPECT_EQ(set->ItemCount(), 0u);
    // A refused call must leave the counter alone too, or later automatic ids would shift.
    EXPECT_EQ(set->nextAutoId, -1);
}

// The rectangle comes from the corners given or, when a far corner is negative, from the picture's
// size. Positions are fractional but rectangles are whole numbers, so the rounding is part of what
// is fixed here.
TEST_F(PicturesSetCore, HitRectangles) {
    CPicturesSet* set = ShownSet();
    CPicture* btn = Pic("btn.png");  // 100 x 40
    struct Case {
        const char* what;
        int id;
        int x1, y1, x2, y2;
    };
    set->AddButton(10.7, 20.2, btn, 1, nullptr, nullptr, 0, 0, nullptr, -1, -1, -1, -1, 0);
    // One negative far corner is enough to recompute both: the 50 is dropped, and 5 + 100 = 105, 6
    // + 40 = 46.
    set->AddButton(10, 20, btn, 2, nullptr, nullptr, 0, 0, nullptr, 5, 6, -1, 50, 0);
    set->AddButton(10, 20, btn, 3, nullptr, nullptr, 0, 0, nullptr, 1, 2, 3, 4, 0);
    // Without a picture there is no size to add, so the -1 corners stay as they are.
    set->AddButton(10, 20, nullptr, 4, nullptr, nullptr, 0, 0, nullptr, 1, 2, -1, -1, 0);
    // -3.5 becomes -3 and not -4, so the right edge is -3 + 100 = 97. Rounding down would shift
    // the area by a pixel.
    set->AddCheckbox(-3.5, 8.9, btn, 5, nullptr, -1, 0, -1, -1, 0);
    // The position is truncated first, then the margin is applied on all sides: 100 - 10 = 90 and
    // 50 - 10 = 40.
    set->AddSlider(100.5, 50.5, Pic("bar.png"), 0, 0, Pic("knob.png"), 0, 6, 0);
    const std::vector<Case> cases = {
        {"button from its picture at the truncated position", 1, 10, 20, 110, 60},
        {"a negative far corner takes the size from the near one", 2, 5, 6, 105, 46},
        {"corners given", 3, 1, 2, 3, 4},
        {"no picture keeps the corners given", 4, 1, 2, -1, -1},
        {"check box truncated toward zero", 5, -3, 8, 97, 48},
        {"slider bar grown by 10", 6, 90, 40, 310, 80},
    };
    for (const Case& c : cases) {
        const CPictureItem* item = set->FindItem(c.id);
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->hitX1, c.x1) << c.what;
        EXPECT_EQ(item->hitY1, c.y1) << c.what;
        EXPECT_EQ(item->hitX2, c.x2) << c.what;
        EXPECT_EQ(item->hitY2, c.y2) << c.what;
    }
    // A title at 0 draws at the button's own place.
    EXPECT_DOUBLE_EQ(set->FindItem(1)->x2, 10.7);
    // The title keeps the fraction that the hit rectangle drops.
    EXPECT_DOUBLE_EQ(set->FindItem(1)->y2, 20.2);
}

// Two items may share an id. Setting the alpha reaches both, while reading it and removing act on
// the first one added.
TEST_F(PicturesSetCore, DuplicateIds) {
    CPicturesSet* set = ShownSet();
    set->AddPicture(nullptr, 5, 1, 0, 0);
    set->AddPicture(nullptr, 5, 2, 0, 0);
    set->SetItemAlpha(5, 0.25);
    EXPECT_DOUBLE_EQ(set->ItemAt(0).alpha, 0.25);
    EXPECT_DOUBLE_EQ(set->ItemAt(1).alpha, 0.25);
    EXPECT_DOUBLE_EQ(set->ItemAt(1).anim.value, 0.25);  // a later fade starts there
    // Written straight into the second item to make the two differ, so that the next line shows
    // which one the getter reads.
    set->ItemAt(1).alpha = 0.75;
    EXPECT_DOUBLE_EQ(set->GetItemAlpha(5), 0.25);
    set->RemoveItem(5);
    ASSERT_EQ(set->ItemCount(), 1u);
    // The x of 2 identifies the survivor as the second item.
    EXPECT_DOUBLE_EQ(set->ItemAt(0).x, 2);
    // Ids nobody has: nothing changes, getters give 0.
    set->SetItemAlpha(99, 0.1);
    EXPECT_EQ(set->GetItemAlpha(99), 0);
    EXPECT_EQ(set->FindItem(99), nullptr);
    EXPECT_FALSE(set->IsItemChecked(99));
}

// Moving a button carries its hit rectangle and title along. The move is +5.5 and -10, so the
// title goes from 30, 25 to 35.5, 15, and the rectangle starts at 15, the truncated 15.5, with its
// 100 x 40 size unchanged.
TEST_F(PicturesSetCore, PositionMovesButtonHitAndTitle) {
    CPicturesSet* set = ShownSet();
    set->AddButton(10, 20, Pic("btn.png"), 1, nullptr, Pic("title.png"), 30, 25, nullptr, -1, -1, -1, -1, 0);
    set->AddPicture(nullptr, 2, 10, 20, 0);
    set->SetItemPosition(1, 15.5, 10, -1, -1);
    // The last two arguments set x2 and y2; a -1 there leaves the value as it was.
    set->SetItemPosition(2, 0, 0, 3, -1);
    const CPictureItem& b = *set->FindItem(1);
    EXPECT_EQ(b.hitX1, 15);
    EXPECT_EQ(b.hitY1, 10);
    EXPECT_EQ(b.hitX2, 115);
    EXPECT_EQ(b.hitY2, 50);
    EXPECT_DOUBLE_EQ(b.x2, 35.5);
    EXPECT_DOUBLE_EQ(b.y2, 15);
    const CPictureItem& p = *set->FindItem(2);
    EXPECT_DOUBLE_EQ(p.x2, 3);
    EXPECT_DOUBLE_EQ(p.y2, 0);
}

// The shift starts at full displacement, holds until its first time and shrinks to 0 at its
// second. The shrinking is quadratic: halfway, at 1.5, a quarter is left, so 100 gives 25 and -40
// gives -10.
TEST_F(PicturesSetCore, ShiftOffset) {
    CPicturesSet* set = ShownSet();
    set->AddPicture(nullptr, 1, 0, 0, 0);
    set->AddPicture(nullptr, 2, 0, 0, 0);
    set->SetItemShift(1, 100, -40, 1.0, 2.0);
    set->SetItemShift(2, 100, 0, 1.0, 1.0);
    struct Case {
        int id;
        double time, x, y;
    };
    const std::vector<Case> cases = {
        {1, 0.0, 100, -40}, {1, 1.0, 100, -40}, {1, 1.5, 25, -10}, {1, 2.0, 0, 0}, {1, 9.0, 0, 0},
        // Equal times: displaced before, in place from that time on.
        {2, 0.5, 100, 0}, {2, 1.0, 0, 0}, {2, 3.0, 0, 0},
    };
    for (const Case& c : cases) {
        // The clock is set by hand, so the cases need no Update and can come in any order.
        set->shiftTime = c.time;
        double x = 0, y = 0;
        ASSERT_TRUE(set->GetItemShiftOffset(c.id, x, y));
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        EXPECT_DOUBLE_EQ(x, c.x) << c.id << " at " << c.time;
        EXPECT_DOUBLE_EQ(y, c.y) << c.id << " at " << c.time;
    }
    // No shift: false, even while the item moves by its animation; the outputs are left alone.
    set->AddPicture(nullptr, 3, 0, 0, 0);
    set->SetItemOscillation(3, 1, 5, 0, 0);
    set->Update(0.1f, true);
    // Values that no calculation here would produce, so an output that was touched shows up.
    double x = 42, y = 43;
    EXPECT_FALSE(set->GetItemShiftOffset(3, x, y));
    EXPECT_EQ(x, 42);
    // The motion offset is part of the sum.
    set->SetItemMoveRange(1, 4, 0, 100, 0, 0, 0, 50, 0);
    // At 2.0 the shift has run out, so whatever is left in the sum comes from the motion.
    set->shiftTime = 2.0;
    ASSERT_TRUE(set->GetItemShiftOffset(1, x, y));
    EXPECT_DOUBLE_EQ(x, 0);  // the loop starts where the item stands
}

// The same object slot serves different kinds of content, so setting a picture must check the kind
// first. Text, mask and touch items ignore the call; picture and button items take it.
TEST_F(PicturesSetCore, PictureOperationsOnlyOnPictureKinds) {
    CPicturesSet* set = ShownSet();
    CPicture* pic = Pic("pic.png");
    set->AddText(nullptr, "hello", 1, 0, 0, -1, -1, 0);
    set->AddMask(1, 2, 0);
    set->AddTouch(3, 0, 0, 9, 9);
    set->AddPicture(nullptr, 4, 0, 0, 0);
    set->AddButton(0, 0, nullptr, 5, nullptr, nullptr, 0, 0, nullptr, 0, 0, 9, 9, 0);
    for (int id : {1, 2, 3, 4, 5}) set->SetItemPicture(id, pic);
    EXPECT_EQ(set->FindItem(1)->object, nullptr);  // the text item's font is not replaced by a picture
    EXPECT_EQ(set->FindItem(2)->object, nullptr);
    EXPECT_EQ(set->FindItem(3)->object, nullptr);
    EXPECT_EQ(set->GetItemObject(4), pic);
    EXPECT_EQ(set->GetItemObject(5), pic);
    EXPECT_EQ(set->GetItemObject(1), nullptr);
    EXPECT_EQ(set->GetItemObject(3), nullptr);
    // Neither item was told to give its picture back, so the holder taken by Pic is released here.
    g_resources->ReleaseTexture(pic);
}

TEST_F(PicturesSetCore, TextIsOwnedByTheItem) {
    CPicturesSet* set = ShownSet();
    char buffer[16];
    std::strcpy(buffer, "first");
    set->AddText(nullptr, buffer, 1, 0, 0, -1, -1, 0);
    set->AddText(nullptr, nullptr, 2, 0, 0, -1, -1, 0);
    set->AddText(nullptr, "literal", 3, 0, 0, -1, -1, 0);
    // Overwriting the caller's buffer after the add shows that the item made its own copy.
    std::strcpy(buffer, "changed");
    EXPECT_EQ(set->FindItem(1)->text, "first");
    const std::string longText(300, 'w');
    // Longer than the 16-byte buffer and the first text, and still kept whole: the cut to 99
    // characters belongs to the loader, not to the item.
    set->SetItemText(1, longText.c_str());
    // SetItemText changes a text that exists and ignores an item that was added with none.
    // ReplaceItemText below gives such an item its first text.
    set->SetItemText(2, "ignored: no text");
    set->SetItemText(3, "over a literal");
    EXPECT_EQ(set->FindItem(1)->text, longText);
    EXPECT_FALSE(set->FindItem(2)->hasText);
    EXPECT_EQ(set->FindItem(3)->text, "over a literal");
    set->ReplaceItemText(2, buffer);
    EXPECT_EQ(set->FindItem(2)->text, "changed");
}

// Pictures are counted by holders in the resource cache. An item marked for auto-removal hands its
// holders back when it goes; an unmarked one leaves them with the caller.
TEST_F(PicturesSetCore, OwnedPicturesGoBackToTheCache) {
    const int before = drawing.LiveTextures();
    CPicturesSet* set = ShownSet();
    // Every Get below is one holder that an owned item hands back.
    set->AddButton(0, 0, Pic("btn.png"), 1, Pic("glow.png"), Pic("title.png"), 1, 1, Pic("off.png"), -1, -1, -1, -1, 0);
    set->AddCheckbox(0, 0, Pic("btn.png"), 2, Pic("off.png"), -1, -1, -1, -1, 0);
    set->AddSlider(0, 0, Pic("bar.png"), 0, 0, Pic("knob.png"), 0, 3, 0);
    set->AddPicture(Pic("pic.png"), 4, 0, 0, 0);
    set->AddPicture(Pic("pic.png"), 5, 0, 0, 0);  // not owned: its holder stays
    for (int id : {1, 2, 3, 4}) set->SetItemAutoRemove(id);
    // The pointers are fetched while the items exist, because the counts are read after their
    // items are removed. btn is not used past the deletion of the set, when its last holder goes.
    CPicture* btn = set->GetItemObject(1);
    CPicture* pic = set->GetItemObject(5);
    // Two holders: the button and the check box use the same picture.
    EXPECT_EQ(g_resources->TextureRefCount(btn), 2);
    set->RemoveItem(4);  // removal and clearing free the same way
    EXPECT_EQ(g_resources->TextureRefCount(pic), 1);
    set->RemoveItem(1);
    EXPECT_EQ(g_resources->TextureRefCount(btn), 1);
    delete set;
    // Only the picture of the unowned item is still held.
    EXPECT_EQ(drawing.LiveTextures(), before + 1);
    EXPECT_EQ(g_resources->TextureRefCount(pic), 1);
}

// A sequence needs no auto-removal mark: the set owns it from AddSequence on, so the test must not
// delete it.
TEST_F(PicturesSetCore, SequencesAreDeletedWithTheirFrames) {
    AddPicture("q1.png", 4, 4);
    AddPicture("q2.png", 4, 4);
    // Counted after the files are registered but before the frames load, so the + 2 below is the
    // two frames.
    const int before = drawing.LiveTextures();
    CPicturesSet* set = ShownSet();
    auto* seq = new CPictureSequence;
    ASSERT_TRUE(seq->LoadFrames("q%d.png"));
    set->AddSequence(seq, 1, 0, 0, 0);
    EXPECT_EQ(drawing.LiveTextures(), before + 2);
    delete set;  // the sequence and its frames go (ASan sees a leak of the object otherwise)
    EXPECT_EQ(drawing.LiveTextures(), before);
}

// A set joins the current window and the global list when it is created and must leave both when
// deleted. The window it leaves is the one it joined, even if another has become current since.
TEST_F(PicturesSetCore, LeavesTheWindowItJoinedAndTheList) {
    CPicturesSet* a = new CPicturesSet(nullptr);
    CPicturesSet* b = new CPicturesSet(nullptr, 7);
    CWidgetMainWnd* first = Current();
    // 100 is the z a set gets when none is passed.
    EXPECT_EQ(a->z, 100);
    EXPECT_EQ(b->z, 7);
    EXPECT_TRUE(first->Lists(a));
    EXPECT_TRUE(a->keptByCreator);
    ASSERT_EQ(g_picturesSets.size(), 2u);
    EXPECT_EQ(g_picturesSets.back(), b);
    // Another window becomes current while the first is still alive: the set leaves the first.
    ASSERT_TRUE(Open("<window w=\"1024\" h=\"768\" id=\"2\"></window>"));
    // The first window is retired but not yet destroyed, which is why it can still be asked below
    // what it lists.
    ASSERT_EQ(g_widgetManager->retired.size(), 1u);
    CPicturesSet* c = new CPicturesSet(nullptr);
    EXPECT_TRUE(Current()->Lists(c));
    delete a;
    // Had the set looked for itself in the current window, the first one would keep a pointer to a
    // deleted set.
    EXPECT_FALSE(first->Lists(a));
    EXPECT_TRUE(Current()->Lists(c));
    // Removal from the middle or the front keeps the creation order of the rest.
    EXPECT_EQ(g_picturesSets, (std::vector<CPicturesSet*>{b, c}));
    delete b;
    delete c;
    EXPECT_TRUE(g_picturesSets.empty());
    EXPECT_EQ(Current()->WidgetCount(), 0u);
}

// The sort must be stable, so that items of equal z keep the order in which they were added.
TEST_F(PicturesSetCore, SortByZKeepsEqualOrder) {
    CPicturesSet* set = ShownSet();
    const int zs[] = {5, 1, 5, 3, 1, 5};
    for (int i = 0; i < 6; ++i) set->AddPicture(nullptr, i + 1, 0, 0, zs[i]);
    set->SortByZ();
    std::vector<int> order;
    for (size_t i = 0; i < set->ItemCount(); ++i) order.push_back(set->ItemAt(i).id);
    // By z: 1 holds ids 2 and 5, 3 holds id 4, and 5 holds ids 1, 3 and 6. An unstable sort could
    // swap ids inside a group.
    EXPECT_EQ(order, (std::vector<int>{2, 5, 4, 1, 3, 6}));
}
