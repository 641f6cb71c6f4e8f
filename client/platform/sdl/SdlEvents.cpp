// SDL events turned into the client's events: keys through the virtual-key table, typed text as
// UTF-16 units, buttons in picture coordinates (mapped back through the full-screen scale),
// window notifications and our own posted events.
#include "platform/sdl/SdlBackend.h"

#include "platform/TextUnits.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

// Leaves every field but the kind at Event's own defaults; callers fill in what their kind needs.
Event Make(EventKind kind)
{
    Event e;
    e.kind = kind;
    return e;
}

// Letters and digits follow the keyboard layout, as their virtual keys do; every other key is
// found by its physical position.
uint32_t VirtualKeyOf(const SDL_Keysym& sym, const KeyInfo* info)
{
    // Uses the symbol, so on a French layout the key in the US Q position gives VK_A.
    if (sym.sym >= SDLK_a && sym.sym <= SDLK_z)
        return VK_A + uint32_t(sym.sym - SDLK_a);
    // SDL numbers the keypad digits in one block from KP_1 to KP_0. A key in that block falls
    // through to the table even if the layout gives it a digit symbol, so it keeps its own virtual
    // key.
    if (sym.sym >= SDLK_0 && sym.sym <= SDLK_9 &&
        !(sym.scancode >= SDL_SCANCODE_KP_1 && sym.scancode <= SDL_SCANCODE_KP_0))
        return VK_0 + uint32_t(sym.sym - SDLK_0);
    // A key missing from the table gives 0, which translateKey takes as "drop this key".
    return info ? info->vk : 0;
}

} // namespace

// Queues one key event and, for a press that yields a control character, a Char event right behind
// it. Printable text does not come from here but from SDL_TEXTINPUT.
void SdlBackend::translateKey(const SDL_KeyboardEvent& key)
{
    const KeyInfo* info = KeyFromUsage(key.keysym.scancode);
    const uint32_t vk = VirtualKeyOf(key.keysym, info);
    if (vk == 0)
        return;
    const bool down = key.type == SDL_KEYDOWN;
    // SDL has already cleared the modifier when it reports the release of Alt, so the key itself
    // is tested too; otherwise that release would not count as an Alt key.
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    Event e = Make(KeyEventKind(vk, down, alt, ctrl));
    e.vk = vk;
    // A letter or digit can have a virtual key without a table entry; it then goes out with scan
    // code 0 and not extended. The repeat flag is passed for presses alone.
    e.flags = MakeKeyFlags(info ? info->scanCode : 0, info && info->extended, alt, down && key.repeat, !down);
    m_pending.push_back(e);
    if (const uint16_t c = down ? ControlCharForKey(vk, ctrl, alt) : 0) {
        Event ch = Make(EventKind::Char);
        ch.unit = c;
        m_pending.push_back(ch);
    }
}

void SdlBackend::translate(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(e.key);
        break;
    case SDL_TEXTINPUT: {
        // Text typed with the left Alt (a system character) is not text; AltGr text is.
        const SDL_Keymod mod = SDL_GetModState();
        // Left Alt together with Ctrl passes, and so does the right Alt by itself.
        if ((mod & KMOD_LALT) && !(mod & KMOD_CTRL))
            break;
        // A character above U+FFFF arrives as two Char events, its high and low surrogates.
        for (char16_t u : Utf8ToUtf16(e.text.text)) {
            Event ch = Make(EventKind::Char);
            ch.unit = u;
            m_pending.push_back(ch);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT)
            break;
        Event b = Make(ButtonKind(e.button.button == SDL_BUTTON_RIGHT, e.type == SDL_MOUSEBUTTONDOWN));
        // SDL reports window coordinates; the client works in those of its picture, so both
        // buttons and motion go through toPicture.
        const Point at = toPicture(e.button.x, e.button.y);
        b.x = at.x;
        b.y = at.y;
        m_pending.push_back(b);
        break;
    }
    case SDL_MOUSEMOTION: {
        Event m = Make(EventKind::MouseMove);
        const Point at = toPicture(e.motion.x, e.motion.y);
        m.x = at.x;
        m.y = at.y;
        m_pending.push_back(m);
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            Event a = Make(EventKind::Activate);
            a.active = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            m_pending.push_back(a);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            m_presentWhole = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m_presentWhole = true;
            // In full screen the client's picture does not follow the window's size, so no Size
            // event is queued, yet the whole picture is still marked for presenting.
            if (!m_fullScreen)
                pushSize(e.window.data1, e.window.data2);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            m_pending.push_back(Make(EventKind::Close));
            break;
        default:
            break;
        }
        break;
    case SDL_QUIT: // an interrupt or termination signal
        m_pending.push_back(Make(EventKind::Close));
        break;
    default:
        // The type is held in a member and is no compile-time constant, so it cannot be a case
        // label.
        if (e.type == m_userEvent) {
            Event u = Make(EventKind::Command);
            // Undoes the packing in pushUser: the integer travels in the pointer's own bits and
            // nothing is allocated or freed.
            const int value = int(reinterpret_cast<intptr_t>(e.user.data1));
            if (e.user.code == USER_COMMAND) {
                u.command = static_cast<uint16_t>(value);
            } else if (e.user.code == USER_MUSIC_FINISHED) {
                u.kind = EventKind::MusicFinished;
            } else {
                // Any code other than the two above ends up here, with the value as exit code.
                u.kind = EventKind::Quit;
                u.code = value;
            }
            m_pending.push_back(u);
        }
        break;
    }
}

void SdlBackend::pushSize(int width, int height)
{
    Event s = Make(EventKind::Size);
    s.width = width;
    s.height = height;
    m_pending.push_back(s);
}

// Posts through SDL's queue instead of m_pending, which has no lock, so other threads can call it.
// Before initialization the event is dropped.
void SdlBackend::pushUser(UserCode code, int value)
{
    if (!m_initialized)
        return;
    SDL_Event e{};
    e.type = m_userEvent;
    e.user.code = code;
    // Widening through intptr_t keeps the sign: an exit code of -1 comes back as -1.
    e.user.data1 = reinterpret_cast<void*>(intptr_t(value));
    SDL_PushEvent(&e); // safe from any thread
}

void SdlBackend::postCommand(uint16_t id)
{
    pushUser(USER_COMMAND, id);
}

void SdlBackend::postMusicFinished()
{
    pushUser(USER_MUSIC_FINISHED, 0);
}

void SdlBackend::quit(int exitCode)
{
    pushUser(USER_QUIT, exitCode);
}

// Hands out one event per call, oldest first, and leaves `event` untouched when it returns false.
bool SdlBackend::pollEvent(Event& event)
{
    // The end of a MIDI song is noticed on the output's thread and delivered here.
    if (m_midi && m_midi->takeEnded()) {
        Event ended;
        ended.kind = EventKind::MusicFinished;
        m_pending.push_back(ended);
    }
    SDL_Event e;
    // One SDL event may become none, one or several of ours, so SDL is read until something is
    // pending. Ctrl with a letter can queue a key and a character; the next call returns the
    // second without asking SDL.
    while (m_pending.empty() && m_initialized && SDL_PollEvent(&e))
        translate(e);
    if (m_pending.empty())
        return false;
    event = m_pending.front();
    m_pending.pop_front();
    return true;
}

// May return false well before maxMillis has passed; with zero or less it just polls.
bool SdlBackend::waitEvent(Event& event, int maxMillis)
{
    if (pollEvent(event))
        return true;
    SDL_Event e;
    // The end of a MIDI song sets a flag and does not wake SDL, so the wait is capped and the poll
    // below picks the flag up. The event that ended the wait is already off SDL's queue and must
    // be translated here.
    if (m_initialized && maxMillis > 0 && SDL_WaitEventTimeout(&e, std::min(maxMillis, MAX_IDLE_WAIT_MS)))
        translate(e);
    return pollEvent(event);
}

} // namespace platform
