// BuildingsSeams.h: the buildings, the strip and the buy menu as plain functions, in the shapes the game
// screen's seams take, so the game screen reaches them without knowing their classes.
#pragma once

class CMessage;
class CPicturesSet;

// g_buildings created and loaded / deleted.
void BuildingsCreate();
void BuildingsDelete();
// Building n's Items list up to its first id 0, at most max pairs; the count (0 without buildings).
int BuildingsItems(int n, int* ids, int* types, int max);
// The building's site; false for no site (x 0) or no such building.
bool BuildingsSite(int n, double* x, double* y);
CPicturesSet* BuildingsShowBuyMenu(int n, CMessage* owner);

// g_buildingStrip bound to the city menu / deleted; the calls below do nothing without a strip.
void StripCreate(CPicturesSet* cityMenu);
void StripDelete();
bool StripExists();
void StripUpdate(double dt);
void StripRender(double offsetY);
void StripScrollLeft();
void StripScrollRight();
void StripScrollToFirstFree();
int StripHitTest(double x, double y);
