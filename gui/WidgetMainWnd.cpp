// WidgetMainWnd.cpp: loading a layout, adding and removing widgets, clearing, drawing.
#include "gui/WidgetMainWnd.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

#include "gui/DeferredDelete.h"
#include "gui/Widget.h"
#include "gui/WidgetManager.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Xml.h"

CWidgetMainWnd::~CWidgetMainWnd() { Clear(); }

void CWidgetMainWnd::Render(uint32_t layer, void* key) {
    CWidget* widget = static_cast<CWidget*>(key);
    if (!widget || !g_widgetManager || g_widgetManager->current != this) return;
    if (widget->hidden || CDeferredDelete::IsPending(widget)) return;
    widget->Render();
}

bool CWidgetMainWnd::Load(const char* path) {
    Clear();
    sink = nullptr;

    char* text = path ? CResourceCache::LoadTextFile(path) : nullptr;
    if (!text) return false;
    TiXmlDocument doc;
    const bool parsed = ParseXml(doc, text, std::strlen(text));
    std::free(text);
    if (!parsed) return false;

    const TiXmlElement* root = doc.FirstChildElement("window");
    if (!root || !LoadGeometry(*root)) return false;
    const bool loaded = LoadWidgets(root->FirstChildElement());

    // A layout that failed part-way still shows what it read: those widgets are laid out and drawn too.
    if (!loaded) Layout();
    for (CWidget* widget : widgets_)
        if (widget) Register(widget);
    return loaded;
}

void CWidgetMainWnd::Register(CWidget* widget) {
    if (g_renderList) g_renderList->Insert(this, uint32_t(widget->z), widget);
}

void CWidgetMainWnd::AddWidget(CWidget* widget) {
    if (!widget) return;
    if (widget->owner && widget->owner != this) widget->owner->RemoveWidget(widget);
    // Added again: it moves to the end. Listed twice, its delete would leave the second entry behind.
    else RemoveWidget(widget);
    Append(widget);
    Layout();
    Register(widget);
}

void CWidgetMainWnd::RemoveWidget(CWidget* widget) {
    if (!widget || !Lists(widget)) return;
    CWidgetWnd::RemoveWidget(widget);
    if (g_renderList) g_renderList->RemoveKey(this, uint32_t(widget->z), widget);
}

void CWidgetMainWnd::Clear() {
    // Every owned widget, last first. Deleting one may delete picture sets it owns, which leave the list
    // by themselves, so the list is searched again each time.
    for (;;) {
        CWidget* victim = nullptr;
        for (size_t i = widgets_.size(); i-- > 0;) {
            if (widgets_[i] && !widgets_[i]->keptByCreator) {
                victim = widgets_[i];
                break;
            }
        }
        if (!victim) break;
        RemoveWidget(victim);
        CDeferredDelete::Delete(victim);
    }
    // Picture sets stay alive for their owners, who delete them later: they no longer belong here.
    for (CWidget* widget : widgets_)
        if (widget && widget->owner == this) widget->owner = nullptr;
    DropAll();
    if (g_renderList) g_renderList->Remove(this);
}
