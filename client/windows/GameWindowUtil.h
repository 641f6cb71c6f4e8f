// Small pieces the game windows share: the live-object test for the raw pointers they keep, the
// player, the single click on an item (target, context menu, look), the labels that follow a
// window, and the flags under which windows skip repaints.
#pragma once

#include <cstdint>

class CDynamicObj;
class CGump;
class CPlayerMobile;
class ValidatedObject;

namespace gamewin {

// Answered by the registry of live objects; nothing is read through the pointer.
bool Live(const ValidatedObject* p);
CPlayerMobile* Player();
bool PlayerIsGhost();
// Context menus are offered (the server's feature flag, or a configured direct game server).
bool ContextMenusOn();
// The extended protocol's item-property feature (or a configured direct game server).
bool ItemPropertiesOn();
// A single click on an item in a window: it answers a target cursor when one is up; else it
// asks for the context menu (when the Shift state matches the option) and then looks at it.
void SingleClickItem(CDynamicObj* item);
// Deletes every top-level speech label that follows `window`.
void CloseFollowingLabels(CGump* window);
// Windows skip repaints while windows and their objects are torn down.
bool RepaintSuppressed();
// The container-contents message is being applied: item corrections do not repaint one by one.
bool ContentsBatch();

} // namespace gamewin
