/*
 * Runs the player's key-bound macros one step at a time. RunMacro only marks a macro as running;
 * each later Update carries out at most one action through ExecuteAction, or uses its turn to
 * count down a Delay or a wait for a target cursor. Speech, windows, targeting and requests go out
 * through the installed MacroServices. One shared state holds the macro list, the running index,
 * the step and the counters, so replacing or freeing the list also resets the index and step.
 * TickCooldown has to be called beside Update, or a second arm or disarm is refused for good.
 */
#include "frontend/MacroPlayer.h"

#include "core/ServiceSlot.h"
#include "core/UnicodeUtils.h"
#include "core/VTReport.h"
#include "core/XdrBuffer.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "net/WorldMessages.h"

#include <algorithm>
#include <cstdio>

namespace {
namespace macroplayer {

// running is an index into macros, or -1 when idle, and step is the action to carry out next.
// targetWait is 0 when not waiting and otherwise counts up from 1. handMemory keeps the last
// disarmed serial per hand, at index hand - 1.
struct State {
    std::vector<Macro> macros;
    std::vector<std::string> keyNames = std::vector<std::string>(MacroPlayer::KEY_NAME_COUNT);
    int running = -1;
    size_t step = 0;
    int failures = 0;
    int targetWait = 0;
    bool delayActive = false;
    int delayLength = 0, delayCount = 0;
    uint32_t targetNextSerial = 0;
    uint32_t handMemory[2] = {0, 0};
    int armCooldown = 0;
    ServiceSlot<MacroServices, NullMacroServices> services;
};

State& state()
{
    // Built on the first call, so code that runs during static initialization can already use it.
    static State s;
    return s;
}

// The actions that do nothing (and succeed) while the player is not in the world.
bool NeedsWorld(int kind)
{
    // Kinds 7 and 25 to 36 fall outside these ranges and therefore also run outside the world.
    return (kind >= 1 && kind <= 6) || (kind >= 8 && kind <= 24) || (kind >= 37 && kind <= 47);
}

void UseSkill(int skill)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", skill, 0);
    MacroPlayer::Services().sendTextCommand(0x24, text);
}

} // namespace macroplayer
} // namespace

void MacroPlayer::SetServices(MacroServices* services)
{
    macroplayer::state().services.install(services);
}

MacroServices& MacroPlayer::Services()
{
    return macroplayer::state().services.get();
}

void MacroPlayer::FreeAll()
{
    macroplayer::State& s = macroplayer::state();
    s.macros.clear();
    s.running = -1;
    s.step = 0;
    s.keyNames.assign(KEY_NAME_COUNT, std::string());
}

std::vector<Macro>& MacroPlayer::Macros()
{
    // This is the live list, so a caller can shorten it while a macro runs; Update checks the
    // running index again before using it.
    return macroplayer::state().macros;
}

void MacroPlayer::ReplaceMacros(std::vector<Macro> macros)
{
    macroplayer::State& s = macroplayer::state();
    // The running macro's record goes away with the old list.
    s.running = -1;
    s.step = 0;
    s.macros = std::move(macros);
}

void MacroPlayer::SetKeyNames(const std::vector<std::string>& names)
{
    macroplayer::State& s = macroplayer::state();
    // The table keeps KEY_NAME_COUNT entries whatever comes in: missing names stay empty, surplus
    // ones are dropped, and a name is cut to 254 bytes.
    s.keyNames.assign(KEY_NAME_COUNT, std::string());
    for (size_t i = 0; i < names.size() && i < s.keyNames.size(); ++i)
        s.keyNames[i] = names[i].substr(0, 254);
}

const std::string& MacroPlayer::KeyName(int scanCode)
{
    // Static because the function returns a reference, which must outlive the call for a scan code
    // out of range too.
    static const std::string none;
    const macroplayer::State& s = macroplayer::state();
    if (scanCode < 0 || static_cast<size_t>(scanCode) >= s.keyNames.size())
        return none;
    return s.keyNames[static_cast<size_t>(scanCode)];
}

int MacroPlayer::FindHotKey(uint32_t key, bool ctrl, bool alt, bool shift)
{
    const macroplayer::State& s = macroplayer::state();
    for (size_t i = 0; i < s.macros.size(); ++i) {
        const Macro& m = s.macros[i];
        // The modifiers must match exactly: a macro on a key with Ctrl does not answer to
        // Ctrl+Shift. When two macros share a binding, the one earlier in the list wins.
        if (m.virtualKey == key && m.ctrl == ctrl && m.alt == alt && m.shift == shift)
            return static_cast<int>(i);
    }
    return -1;
}

void MacroPlayer::RunMacro(int index)
{
    macroplayer::State& s = macroplayer::state();
    if (s.running >= 0) {
        // A second press cuts short the running macro's Delay or WaitForTarg; it starts nothing.
        s.delayActive = false;
        // The step already points past the action that began the wait, so the next Update goes on
        // with the action after it.
        s.targetWait = 0;
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= s.macros.size()) {
        VTReport::warning("MacroPlayer::RunMacro: no macro %d.\n", index);
        return;
    }
    // Nothing is carried out here; the first action runs in a following Update.
    s.running = index;
    s.step = 0;
    Services().automationEvent(24, index);
}

int MacroPlayer::RunningMacro()
{
    return macroplayer::state().running;
}

int MacroPlayer::FailureCount()
{
    return macroplayer::state().failures;
}

bool MacroPlayer::DelayActive()
{
    return macroplayer::state().delayActive;
}

int MacroPlayer::TargetWait()
{
    return macroplayer::state().targetWait;
}

void MacroPlayer::Update()
{
    macroplayer::State& s = macroplayer::state();
    // Tested before the running index, so a Delay that was a macro's last action still counts to
    // its end, and a macro started meanwhile waits for it.
    if (s.delayActive) {
        // With a length of 3 the count goes 1, 2, 3, 4 and the fourth Update ends the delay; the
        // next action runs in the Update after that. A length of 0 still costs one Update.
        if (++s.delayCount > s.delayLength) {
            s.delayCount = 0;
            s.delayActive = false;
        }
        return;
    }
    if (s.running < 0)
        return;
    if (static_cast<size_t>(s.running) >= s.macros.size()) {
        s.running = -1;
        return;
    }
    if (s.targetWait != 0) {
        // Starting from 1, the hundredth Update reaches 101 and gives up. The macro then continues
        // as it does when a cursor appears; a timeout does not stop it.
        if (++s.targetWait > TARGET_WAIT_STEPS)
            s.targetWait = 0;
        if (Services().targetCursorUp())
            s.targetWait = 0;
        return;
    }
    // Kept so that the checks after the action can tell whether the action itself changed the
    // running macro.
    const int current = s.running;
    // A false result leaves the step alone, so the same action is tried again in the next Update;
    // only kind 22 without a target cursor does this. With MAX_FAILURES at 10, the eleventh
    // failure stops the macro and clears the count. Successes in between do not clear it.
    if (ExecuteAction(s.macros[static_cast<size_t>(current)], s.step)) {
        ++s.step;
    } else if (++s.failures > MAX_FAILURES) {
        s.running = -1;
        s.failures = 0;
    }
    // An action may have replaced the list (Apply from an opened window) or stopped the macro.
    if (s.running != current || static_cast<size_t>(current) >= s.macros.size())
        return;
    if (s.step >= s.macros[static_cast<size_t>(current)].actions.size())
        s.running = -1;
}

void MacroPlayer::TickCooldown()
{
    macroplayer::State& s = macroplayer::state();
    if (s.armCooldown > 0)
        --s.armCooldown;
}

bool MacroPlayer::ExecuteAction(const Macro& macro, size_t step)
{
    // A macro without actions gets here at step 0; answering true lets Update move past the end
    // and finish it.
    if (step >= macro.actions.size())
        return true;
    const MacroAction& a = macro.actions[step];
    MacroServices& sv = Services();
    macroplayer::State& s = macroplayer::state();
    // Answers true, not false, so that the action is skipped and not retried as a failure.
    if (macroplayer::NeedsWorld(a.kind) && !sv.inWorld())
        return true;
    switch (a.kind) {
    case 1:
        sv.speak(a.text, 0);
        break;
    case 2:
        sv.speak(a.text, 2);
        break;
    case 3:
        sv.speak(a.text, 8);
        break;
    case 4:
        sv.speak(a.text, 9);
        break;
    case 5:
        sv.walk(a.argument);
        break;
    case 6:
        sv.toggleWarMode();
        break;
    case 7:
        sv.pasteFromClipboard();
        break;
    case 8:
        sv.openGumpKind(a.argument);
        break;
    case 9:
        if (CGump* g = sv.findGumpKind(a.argument))
            CGumpManager::DeleteLater(g);
        break;
    case 10:
        if (CGump* g = sv.findSizedGumpKind(a.argument)) {
            // Kinds 0 and 10 are closed instead of minimized, which is why kind 11 opens them anew
            // instead of restoring them.
            if (a.argument == 0 || a.argument == 10)
                CGumpManager::DeleteLater(g);
            else
                g->Minimize();
        }
        break;
    case 11:
        if (a.argument == 0 || a.argument == 10)
            sv.openGumpKind(a.argument);
        else if (CGump* g = sv.findSizedGumpKind(a.argument))
            g->Restore();
        break;
    case 12:
        sv.sendTextCommand(0x58, "");
        break;
    case 13:
        macroplayer::UseSkill(a.argument);
        break;
    case 14: {
        const int last = sv.lastSkill();
        // Skill 0 is a valid number; only a negative one means there is no last skill.
        if (last >= 0)
            macroplayer::UseSkill(last);
        break;
    }
    case 15:
        sv.castSpell(a.argument);
        break;
    case 16: {
        const int last = sv.lastSpell();
        if (last >= 0)
            sv.castSpell(last);
        break;
    }
    case 17:
        sv.useLastObject();
        break;
    case 18:
        sv.sendTextCommand(0xC7, "bow");
        break;
    case 19:
        sv.sendTextCommand(0xC7, "salute");
        break;
    case 20:
        sv.askQuit();
        break;
    case 21:
        sv.requestAllNames();
        break;
    case 22: {
        // The one retried action: the macro holds here until a cursor comes up or the failures run
        // out. Kind 23 below just succeeds without a cursor.
        if (!sv.targetCursorUp())
            return false;
        const WorldMessages::LastTarget& t = WorldMessages::state().lastTarget;
        // An object is answered by its serial with type 0. The other two kinds are answered by
        // place with type 1 and serial 0, and only kind 3 passes a graphic.
        if (t.kind == 1)
            sv.answerTarget(0, t.serial, t.x, t.y, t.z, 0);
        else if (t.kind == 2)
            sv.answerTarget(1, 0, t.x, t.y, t.z, 0);
        else if (t.kind == 3)
            sv.answerTarget(1, 0, t.x, t.y, t.z, t.graphic);
        sv.endTargeting();
        break;
    }
    case 23:
        if (sv.targetCursorUp()) {
            int x, y, z;
            uint32_t body;
            sv.playerPlace(x, y, z, body);
            sv.answerTarget(0, sv.playerSerial(), x, y, z, body);
            sv.endTargeting();
        }
        break;
    case 24:
        // ArmDisarm records an item as the held one, so it must not run while the cursor already
        // holds something.
        if (!sv.holdingItem())
            ArmDisarm(a.argument);
        break;
    case 25:
        // Only starts the count; Update does the waiting, and 1 is used because 0 means no wait.
        s.targetWait = 1;
        break;
    case 26:
        TargetNext();
        break;
    case 27: {
        // The serial alone names whom to attack, whatever kind of target was answered since.
        const uint32_t serial = WorldMessages::state().lastTarget.serial;
        if (serial == 0)
            sv.systemMessage("You have no last target set.");
        else
            sv.attack(serial);
        break;
    }
    case 28:
        s.delayActive = true;
        s.delayCount = 0;
        // The number counts Updates, not a unit of time.
        s.delayLength = UnicodeAtoi(a.text.c_str());
        break;
    case 29:
        sv.toggleCircleTrans();
        break;
    case 30:
        break;
    case 31:
        sv.closeAllGumps();
        break;
    case 32:
        sv.label(sv.toggleAlwaysRun() ? "Always Run is now on." : "Always Run is now off.");
        break;
    case 33:
        sv.saveDesktop();
        sv.label("Done saving desktop.");
        break;
    case 34:
        sv.emptyReopenQueue();
        sv.label("Cancelled opening containers.");
        break;
    case 35:
        sv.primaryAbility(sv.newerAbilities());
        break;
    case 36:
        sv.secondaryAbility(sv.newerAbilities());
        break;
    case 37:
    case 38:
        sv.updateRange(a.kind, UnicodeAtoi(a.text.c_str()));
        break;
    default:
        // Kinds 39 to 47 take no number and pass 0. Kind 0 or one above ACTION_KINDS does nothing
        // and still succeeds, so it cannot stall a macro.
        if (a.kind >= 39 && a.kind <= ACTION_KINDS)
            sv.updateRange(a.kind, 0);
        break;
    }
    return true;
}

void MacroPlayer::ArmDisarm(int hand)
{
    macroplayer::State& s = macroplayer::state();
    MacroServices& sv = Services();
    if (s.armCooldown != 0) {
        sv.systemMessage("You must wait to perform another action.");
        return;
    }
    // Set before the checks below, so an attempt with no hand chosen or no backpack also starts
    // the cool-down.
    s.armCooldown = ARM_COOLDOWN;
    if (hand != 1 && hand != 2) {
        sv.systemMessage("You must select the right or left arm in the macro options.");
        return;
    }
    // Hand 1 uses layer 2 and hand 2 uses layer 1, while its memory slot is hand - 1.
    const int layer = hand == 1 ? 2 : 1;
    // A reference, so the assignment on disarming is what a later arming of the same hand finds.
    uint32_t& memory = s.handMemory[hand - 1];
    const uint32_t worn = sv.playerLayerItem(layer);
    if (worn != 0) {
        const uint32_t backpack = sv.backpackSerial();
        if (backpack == 0)
            return;
        // The item must be picked up before it can be dropped, so the order of these requests
        // matters. Its serial is remembered only once a backpack is found.
        sv.holdItem(worn);
        sv.sendPickUp(worn);
        sv.sendDropInto(worn, backpack);
        memory = worn;
    } else if (memory != 0) {
        if (sv.objectExists(memory))
            sv.holdItem(memory);
        sv.sendPickUp(memory);
        sv.sendEquip(memory, layer, sv.playerSerial());
    } else {
        sv.systemMessage("You must first disarm a weapon in order to arm one.");
    }
}

void MacroPlayer::TargetNext()
{
    macroplayer::State& s = macroplayer::state();
    MacroServices& sv = Services();
    std::vector<uint32_t> mobiles;
    sv.mobileSerials(mobiles);
    uint32_t chosen = 0;
    if (!mobiles.empty()) {
        // With mobiles 5, 7, 9: after 7 comes 9, after 9 it wraps to 5, and with no earlier choice
        // it starts at 5. If the earlier choice has left the list, the second entry, 7, is taken,
        // or the first when it is alone.
        auto it = std::find(mobiles.begin(), mobiles.end(), s.targetNextSerial);
        if (s.targetNextSerial == 0)
            chosen = mobiles.front();
        else if (it == mobiles.end())
            chosen = mobiles.size() > 1 ? mobiles[1] : mobiles.front();
        else
            chosen = ++it == mobiles.end() ? mobiles.front() : *it;
    }
    // An empty list stores 0 here, so the next call starts again from the front.
    s.targetNextSerial = chosen;
    if (chosen == 0)
        sv.systemMessage("There are no mobiles on screen to select.");
    else
        sv.showLastTarget(chosen);
}

std::string MacroPlayer::SerializeMacros()
{
    XdrBuffer xdr;
    for (const Macro& m : Macros()) {
        xdr.PutInt(m.alt ? 1 : 0);
        xdr.PutInt(m.ctrl ? 1 : 0);
        xdr.PutInt(m.shift ? 1 : 0);
        xdr.PutInt(static_cast<int32_t>(m.keyCode));
        xdr.PutInt(static_cast<int32_t>(m.virtualKey));
        // The count goes ahead of the actions so that a reader knows how many records follow
        // before the next macro. The number of macros itself is not written.
        xdr.PutInt(static_cast<int32_t>(m.actions.size()));
        for (const MacroAction& a : m.actions) {
            xdr.PutInt(a.kind);
            xdr.PutInt(a.argument);
            xdr.PutInt(a.reserved[0]);
            xdr.PutInt(a.reserved[1]);
            // One UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair needs 4 for its
            // two units, so 10 units fit in 31 bytes with the terminator. Passing c_str() below
            // leaves out the unused tail.
            std::string utf8(a.text.size() * 3 + 1, '\0');
            UnicodeToUtf8(utf8.data(), a.text.c_str(), static_cast<int>(utf8.size()));
            xdr.PutString(utf8.c_str());
        }
    }
    // Built with an explicit size because XDR integers contain zero bytes, which would end a C
    // string early.
    std::string bytes(reinterpret_cast<const char*>(xdr.Data()), xdr.Size());
    Services().automationResult(12, bytes);
    return bytes;
}
