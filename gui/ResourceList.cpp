// ResourceList.cpp: reading "reslist.xml" and what each of its entries asks for.
#include "gui/ResourceList.h"

#include <cstdlib>
#include <cstring>

#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSystem.h"
#include "runtime/Xml.h"

// ---------------------------------------------------------------------------------------------------------
// The real target: everything stays in the caches, so nothing is released
// ---------------------------------------------------------------------------------------------------------

void CResourceListTarget::LoadTexturePack(const char* subdef) {
    // Without a cache the request is dropped, yet ApplyNext still counts the entry's weight, so
    // progress reaches its end regardless.
    if (g_resources) g_resources->LoadTexturePack(subdef);
}
void CResourceListTarget::GetTexture(const char* file) {
    if (g_resources) g_resources->GetTexture(file, false);
}
void CResourceListTarget::GetScene(const char* file) {
    if (g_resources) g_resources->GetScene(file);
}
void CResourceListTarget::GetBeamInfo(const char* file) {
    if (g_resources) g_resources->GetBeamInfo(file);
}
void CResourceListTarget::GetEmitterInfo(const char* file) {
    if (g_resources) g_resources->GetEmitterInfo(file);
}
void CResourceListTarget::GetParticleInfo(const char* file) {
    if (g_resources) g_resources->GetParticleInfo(file);
}
void CResourceListTarget::GetFile(const char* file) {
    if (g_resources) g_resources->GetFile(file, false);
}
void CResourceListTarget::GetSample(const char* file) {
    // Samples depend on the sound system, not on the resource cache.
    if (g_soundSystem) g_soundSystem->GetSample(file);
}

// One shared target, built on the first call and kept until the program ends.
CResourceListTarget& DefaultResourceListTarget() {
    static CResourceListTarget target;
    return target;
}

// ---------------------------------------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------------------------------------

void CResourceList::Reset() {
    document_.Clear();
    // Points into document_, so it must not outlive the Clear above.
    current_ = nullptr;
    total = 1;
    loaded = 0;
}

bool CResourceList::Open(const char* name) {
    char* text = name ? CResourceCache::LoadTextFile(name) : nullptr;
    if (!text) {
        // Drops any earlier list, so a failed Open cannot carry on with old entries.
        Reset();
        return false;
    }
    const bool ok = OpenText(text);
    std::free(text);
    return ok;
}

bool CResourceList::OpenText(const char* text) {
    Reset();
    if (!text || !ParseXml(document_, text, std::strlen(text))) {
        // Discards whatever a failed parse left behind. Reset has already made current_ null, so
        // ApplyNext reports the end at once.
        document_.Clear();
        return false;
    }
    current_ = document_.FirstChildElement();
    // Looked up by name, so it may stand anywhere among the top-level elements. Without a readable
    // val the total stays 1.
    if (const TiXmlElement* first = document_.FirstChildElement("total")) {
        int value = 1;
        if (XmlQueryInt(first, "val", &value)) total = value;
    }
    return true;
}

double CResourceList::Progress() const {
    // The total comes from the file and may be 0 or negative; dividing by 1 then avoids a division
    // by zero.
    const double whole = total > 0 ? double(total) : 1.0;
    const double p = double(loaded) / whole;
    // Held within 0 to 1, since the weights need not add up to the total: 10 of 40 gives 0.25, 50
    // of 40 gives 1.
    return p < 0 ? 0 : (p > 1 ? 1 : p);
}

// Handles one entry per call and returns false once the list is used up. The total element also
// takes a call and returns true, but adds no weight.
bool CResourceList::ApplyNext(CResourceListTarget& target) {
    if (!current_) return false;
    const TiXmlElement& entry = *current_;
    if (std::strcmp(entry.Value(), "total") != 0) {
        Apply(entry, target);
        // An entry without a readable val weighs 1. The weight is added even when Apply does not
        // know the element, so progress does not depend on what was requested.
        int weight = 1;
        XmlQueryInt(&entry, "val", &weight);
        loaded += weight;
    }
    current_ = entry.NextSiblingElement();
    return true;
}

void CResourceList::Apply(const TiXmlElement& entry, CResourceListTarget& target) {
    // The element names the game's lists use, each with the attribute it reads and what it asks for.
    struct Kind {
        const char* element;
        const char* attribute;
        void (CResourceListTarget::*ask)(const char*);
    };
    static const Kind kinds[] = {
        {"texpack", "subdef", &CResourceListTarget::LoadTexturePack},
        {"texture", "file", &CResourceListTarget::GetTexture},
        {"scn", "file", &CResourceListTarget::GetScene},
        {"bpsparam", "file", &CResourceListTarget::GetBeamInfo},
        {"cpsparam", "file", &CResourceListTarget::GetEmitterInfo},
        {"psparam", "file", &CResourceListTarget::GetParticleInfo},
        {"bytes", "file", &CResourceListTarget::GetFile},
        {"sound", "file", &CResourceListTarget::GetSample},
    };
    for (const Kind& kind : kinds) {
        if (std::strcmp(entry.Value(), kind.element) != 0) continue;
        // A known element without its attribute asks for nothing. An unknown name matches no row
        // and is ignored.
        if (const char* name = entry.Attribute(kind.attribute)) (target.*kind.ask)(name);
        return;
    }
}
