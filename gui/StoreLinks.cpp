// StoreLinks.cpp: the store addresses and the opener.
#include "gui/StoreLinks.h"

#include "platform/OpenUrl.h"

namespace {

// Product pages of the publisher's store, in the order of the help's links 101 to 105.
const char* const StorePages[5] = {
    "https://store.pellick-games.example/quillmoor",
    "https://store.pellick-games.example/quillmoor-2",
    "https://store.pellick-games.example/sorrelin",
    "https://store.pellick-games.example/pyramid-patience",
    "https://store.pellick-games.example/quillmoor-3",
};

OpenUrlFunction g_opener = nullptr;

}  // namespace

const char* StorePageAddress(int linkId) {
    return linkId >= 101 && linkId <= 105 ? StorePages[linkId - 101] : nullptr;
}

bool OpenStorePage(int linkId) {
    const char* url = StorePageAddress(linkId);
    if (!url) return false;
    return g_opener ? g_opener(url) : plat::OpenUrl(url);
}

OpenUrlFunction SetStorePageOpenerForTests(OpenUrlFunction opener) {
    const OpenUrlFunction before = g_opener;
    g_opener = opener;
    return before;
}
