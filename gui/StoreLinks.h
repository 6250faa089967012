// StoreLinks.h: the five store pages the help links to (ids 101 to 105) and how they are opened.
//
// The pages open in the desktop's browser through platform/OpenUrl (http and https only). Tests put
// their own opener in its place, so no browser starts.
#pragma once

using OpenUrlFunction = bool (*)(const char* url);

// The page of a link id, or null for ids that open nothing.
const char* StorePageAddress(int linkId);
// Opens the page of a link id; false for an id without a page or when nothing opened it.
bool OpenStorePage(int linkId);
// Replaces the opener (null restores the browser); returns the one before.
OpenUrlFunction SetStorePageOpenerForTests(OpenUrlFunction opener);
