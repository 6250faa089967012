// ResourceList.h: the loading screen's resource list "reslist.xml", applied one entry at a time.
//
// The list is a sequence of top-level elements without a root, applied in document order. Each entry
// names one resource to load into the resource cache or the sound system; its int "val" is its weight
// (1 when absent), and the first top-level "total" gives the sum of the weights (1 when absent). Nothing
// is done with what an entry loads: it stays cached for the rest of the program. Unknown elements, and
// entries without their attribute, ask for nothing but still count their weight.
//
// CResourceListTarget is what an entry asks of; the default one forwards to g_resources and
// g_soundSystem, tests give their own.
#pragma once

#include <tinyxml.h>

class CResourceListTarget {
public:
    virtual ~CResourceListTarget() = default;
    virtual void LoadTexturePack(const char* subdef);
    virtual void GetTexture(const char* file);
    virtual void GetScene(const char* file);
    virtual void GetBeamInfo(const char* file);
    virtual void GetEmitterInfo(const char* file);
    virtual void GetParticleInfo(const char* file);
    virtual void GetFile(const char* file);
    virtual void GetSample(const char* file);
};

class CResourceList {
public:
    static constexpr const char* FileName = "reslist.xml";

    // Reads and parses the list through the cache's text reader (pack first, then disk). A missing or
    // unparsable file leaves the list empty; false then.
    bool Open(const char* name = FileName);
    // From text in memory (tests).
    bool OpenText(const char* text);

    // Applies the current entry and steps to the next; false when no entry was left.
    bool ApplyNext(CResourceListTarget& target);
    bool HasCurrent() const { return current_ != nullptr; }

    // loaded / total in floating point, clamped to 0..1; a total of 0 or below counts as 1.
    double Progress() const;

    int total = 1;
    int loaded = 0;

private:
    void Reset();
    static void Apply(const TiXmlElement& entry, CResourceListTarget& target);

    TiXmlDocument document_;
    const TiXmlElement* current_ = nullptr;
};

// The target that loads for real.
CResourceListTarget& DefaultResourceListTarget();
