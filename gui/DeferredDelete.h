// DeferredDelete.h: deleting an object from inside the call chain of its own message (CDeferredDelete).
//
// A dialog, picture set, level or widget is often deleted by its owner from within a notification that
// the object itself is still delivering (a set's fade-out message, a button's command, a level's end).
// Deleting it there would pull the object out from under the code that called the owner. So every pass
// that delivers messages (the widget windows' input routing and update, and any other dispatcher) opens a
// CDeferredDelete::CPass; CDeferredDelete::Delete inside a pass only marks the object, and the objects
// marked are deleted when the outermost pass closes, after the delivery is over. Outside any pass Delete
// deletes at once. Dispatchers skip objects that wait for deletion (IsPending).
//
// This is the project's one deferred delete: use it for every object deleted from inside a notification.
// An object that may also be deleted directly while it waits calls Forget in its destructor (CWidget
// does), so the pass does not delete it a second time.
#pragma once

#include <cstddef>

class CDeferredDelete {
public:
    // Marks a delivery pass; the outermost one deletes what was marked during it when it closes.
    class CPass {
    public:
        CPass();
        ~CPass();
        CPass(const CPass&) = delete;
        CPass& operator=(const CPass&) = delete;
    };

    // Deletes the object now, or when the outermost open pass closes. Null and objects already marked
    // are ignored.
    template <class T>
    static void Delete(T* object) {
        if (object) Queue(object, [](void* p) { delete static_cast<T*>(p); });
    }

    // The object is marked and not yet deleted.
    static bool IsPending(const void* object);
    // Drops the object's mark without deleting it (its destructor is running by another hand).
    static void Forget(const void* object);
    // A delivery pass is open.
    static bool InPass();
    // Objects waiting (for tests and diagnostics).
    static size_t PendingCount();

private:
    static void Queue(void* object, void (*destroy)(void*));
    static void Flush();
};
