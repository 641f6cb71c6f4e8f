// The events the client reports to the automation server, in the forms the posters have at hand.
// Window and object slots that a lower layer cannot fill (it knows no windows) are filled here
// from the windows that are open, as references the live server turns into handles.
#pragma once

#include "core/KeptPtr.h"
#include "testhook/ZarnServer.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CGump;
class CObj;
struct SpeechEventFields;
struct TypedArg;

namespace ZarnEvents {

// Event codes.
enum : int {
    WAR_MODE = 0,
    SERVER_LIST = 1,
    PROFESSION = 3,
    STARTING_CITY = 4,
    LOGIN_CONFIRMED = 5,
    CHARACTER_LIST = 6,
    OPTIONS = 7,
    SPEECH = 8,
    TYPED_COMMAND = 9,
    WALK_ACK = 10,
    CONTAINER = 11,
    MACRO_LIST = 12,
    TARGET = 13,
    DROP = 14,
    SPEECH_SHOWN = 16,
    SKILL = 17,
    CORPSE = 18,
    FACE = 19,
    PICKER = 21,
    LIST_BOX = 22,
    SPELLBOOK = 23,
    MACRO_STARTED = 24,
    LABEL = 25,
    YES_NO = 26,
    ITEM_PROPERTIES = 30,
    SKILL_WINDOW = 31,
    PAPERDOLL = 50,
    SERVER_GUMP = 51,
};

// Texts of events 16 and 30 are cut to these many bytes, terminator included, at a character
// boundary.
constexpr size_t SPEECH_UTF8_CAP = 2048;
constexpr size_t PROPERTIES_UTF8_CAP = 4095;

void Post(int code, const char* format, std::initializer_list<ZarnEventValue> values);
// The front end's windows that fill the login road's window slots.
struct LoginWindows {
    KeptPtr<const CGump> serverList;
    KeptPtr<const CGump> selection;
    KeptPtr<const CGump> profession;
    KeptPtr<const CGump> startingCity;
};
// Integer events of the login road (1, 3, 4, 6) and the world handlers (5, 10, 13, 14, 17, 18,
// 19), with their window and object slots filled.
void PostIntegers(int code, const int32_t* args, int count, const LoginWindows& windows = LoginWindows());
void PostPicker(CGump* window, const std::string& title, uint32_t serial,
                const std::vector<std::string>& texts);
void PostSpellbook(CGump* window, CObj* book, int indexPages, int kind);
void PostMacroStarted(int index);
// The macro list as XDR bytes: a list of one byte-string argument.
void PostMacroList(const std::string& bytes);
void PostItemProperties(const std::string& first, const std::string& second);
void PostServerGump(CGump* gump, const std::string& layout);
// Events whose one value is the window that was made (7 the options window, 22 a list box).
void PostWindow(int code, const CGump* window);
void PostContainer(const CObj* container, const CGump* window);
void PostLabel(const CGump* label, const std::string& journalLine, const CGump* follow, const CObj* owner);
void PostYesNo(const CGump* box, const std::string& text);
void PostPaperdoll(const CGump* window, uint32_t serial, const std::string& title, bool flag);
// Speech: 8 with the name and the text of an 8-bit line, or with the language code and the name
// of a Unicode message; 16 with the name and the shown text in UTF-8 (cut to its cap).
void PostSpeech(int code, const SpeechEventFields& fields, const std::string& first,
                const std::string& second);

// UTF-8 cut to fit `cap` bytes with a terminator, never inside a character.
std::string CapUtf8(const std::string& text, size_t cap);

} // namespace ZarnEvents

// Only sub-command 17 reaches the hook, as event 9 with the decoded list.
class TypedCommandEventFunctor {
public:
    void Invoke(const TypedArg& list);
};
void HandleTypedCommandEvent(uint16_t sub, uint32_t serial, const TypedArg& list);
