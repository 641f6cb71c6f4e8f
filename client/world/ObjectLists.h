// The intrusive doubly linked lists that thread the world objects, and the heads and tails the
// object manager owns. A list is a head, an optional tail and a pair of link members; the helpers
// below keep head and tail right and refuse to unlink an object that is not a member.
#pragma once

class CObj;
class CDynamicObj;
class CMobile;
class CPlayerMobile;
class CPreviewObj;

template <class T> struct ObjList {
    T* head = nullptr;
    T* tail = nullptr;

    template <class L> bool Contains(const T* obj, L T::*next) const
    {
        for (const T* p = head; p; p = p->*next)
            if (p == obj)
                return true;
        return false;
    }
};

template <class T, class L> void ListPushHead(ObjList<T>& list, T* obj, L T::*next, L T::*prev)
{
    obj->*prev = nullptr;
    obj->*next = list.head;
    if (list.head)
        list.head->*prev = obj;
    else
        list.tail = obj;
    list.head = obj;
}

template <class T, class L> void ListPushTail(ObjList<T>& list, T* obj, L T::*next, L T::*prev)
{
    obj->*next = nullptr;
    obj->*prev = list.tail;
    if (list.tail)
        list.tail->*next = obj;
    else
        list.head = obj;
    list.tail = obj;
}

// False (and nothing changed) when obj is not linked into this list.
template <class T, class L> bool ListUnlink(ObjList<T>& list, T* obj, L T::*next, L T::*prev)
{
    if (!(obj->*prev) && list.head != obj)
        return false;
    if (obj->*prev)
        static_cast<T*>(obj->*prev)->*next = obj->*next;
    else
        list.head = static_cast<T*>(obj->*next);
    if (obj->*next)
        static_cast<T*>(obj->*next)->*prev = obj->*prev;
    else
        list.tail = static_cast<T*>(obj->*prev);
    obj->*next = nullptr;
    obj->*prev = nullptr;
    return true;
}

// The global lists, kept in the object manager's state.
struct WorldLists {
    ObjList<CObj> worldObjects;    // placed objects, newest at the tail
    ObjList<CObj> lightSources;    // newest at the head
    ObjList<CObj> animatedObjects; // head only is used
    ObjList<CObj> foliageObjects;  // newest at the head
    ObjList<CObj> multiComponentObjects;
    ObjList<CDynamicObj> dynamicObjects; // every object with a serial, newest at the head
    ObjList<CMobile> mobileList;
    int mobileCount = 0;
    ObjList<CPreviewObj> previewObjects;
    // Set by the player's constructor and cleared by its destructor; like the list links, raw.
    CPlayerMobile* player = nullptr; // kept raw: cleared by the player's destructor
    // Set while the whole world is torn down at exit: destructors skip their per-object work.
    bool tearingDown = false;
};
