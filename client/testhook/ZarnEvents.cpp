/*
 * Turns what the client reports into events for the automation server: a code, a format string
 * with one letter per value, and the values. Windows and objects travel as references of their
 * kind, although their format letter is i, like that of a plain integer. Posters with a fixed
 * shape go through Post(), PostIntegers() builds its own value array, and the two list events are
 * sent as a TypedArg through PostEventList().
 */
#include "testhook/ZarnEvents.h"

#include "gumps/Gump.h"
#include "net/TypedCommand.h"
#include "testhook/ZarnHost.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

#include <memory>

namespace ZarnEvents {

namespace {

ZarnEventValue WindowRef(const CGump* window)
{
    return ZarnEventValue(ZarnKind::Window, window);
}

} // namespace

void Post(int code, const char* format, std::initializer_list<ZarnEventValue> values)
{
    ZarnHost::GetServer()->PostEvent(code, format, values.begin(), values.size());
}

void PostIntegers(int code, const int32_t* args, int count, const LoginWindows& windows)
{
    if (count < 0 || (count > 0 && !args))
        return;
    std::vector<ZarnEventValue> values(args, args + count);
    // Replaces a slot the poster sent and never adds one, so a short argument list keeps its
    // length.
    auto fill = [&](int at, const CGump* window) {
        if (at < count)
            values[size_t(at)] = WindowRef(window);
    };
    switch (code) {
    case SERVER_LIST:
        fill(1, windows.serverList);
        break;
    case PROFESSION:
        // The poster knows the window only as itself.
        values.assign(1, WindowRef(windows.profession));
        break;
    case STARTING_CITY:
        values.assign(1, WindowRef(windows.startingCity));
        break;
    case CHARACTER_LIST:
        fill(1, windows.selection);
        fill(2, windows.profession);
        break;
    case CORPSE:
        // args[0] is the corpse's serial. A nonzero args[1] gives way to a reference to the object
        // found by that serial; a zero stays the integer 0.
        if (count >= 2 && args[1] != 0)
            values[1] =
                ZarnEventValue(ZarnKind::Object,
                               static_cast<const CObj*>(CObjectManager::GetObjBySerial(uint32_t(args[0]))));
        break;
    default:
        break;
    }
    // Built after the switch because a case may have changed the number of values: four integers
    // give "iiii", while PROFESSION gives "i" whatever count was.
    const std::string format(values.size(), 'i');
    ZarnHost::GetServer()->PostEvent(code, format.c_str(), values.data(), values.size());
}

void PostPicker(CGump* window, const std::string& title, uint32_t serial,
                const std::vector<std::string>& texts)
{
    // The entries travel as a list of texts where the table of their addresses stood.
    Post(PICKER, "isiiS", {WindowRef(window), title, int32_t(serial), int32_t(texts.size()), texts});
}

void PostSpellbook(CGump* window, CObj* book, int indexPages, int kind)
{
    // Without a book, graphic and serial go out as 0. The serial is read only after IsDynamic()
    // has confirmed the type that the cast needs.
    uint16_t graphic = 0;
    uint32_t serial = 0;
    if (book) {
        graphic = book->graphic;
        if (book->IsDynamic())
            serial = static_cast<CDynamicObj*>(book)->serial;
    }
    Post(SPELLBOOK, "iiiiii",
         {WindowRef(window), ZarnEventValue(ZarnKind::Object, static_cast<const CObj*>(book)),
          int32_t(graphic), int32_t(serial), indexPages, kind});
}

void PostMacroStarted(int index)
{
    Post(MACRO_STARTED, "i", {index});
}

void PostMacroList(const std::string& bytes)
{
    TypedArg list;
    auto arg = std::make_unique<TypedArg>();
    arg->kind = TypedArg::BYTES;
    // The length is passed along because the bytes are binary and may contain zeros.
    arg->value.Append(bytes.data(), uint32_t(bytes.size()));
    list.items.push_back(std::move(arg));
    ZarnHost::GetServer()->PostEventList(MACRO_LIST, list);
}

void PostItemProperties(const std::string& first, const std::string& second)
{
    Post(ITEM_PROPERTIES, "ss", {CapUtf8(first, PROPERTIES_UTF8_CAP), CapUtf8(second, PROPERTIES_UTF8_CAP)});
}

void PostServerGump(CGump* gump, const std::string& layout)
{
    Post(SERVER_GUMP, "is", {WindowRef(gump), layout});
}

std::string CapUtf8(const std::string& text, size_t cap)
{
    if (cap == 0)
        return std::string();
    if (text.size() < cap)
        return text;
    // One byte of the cap is left for the terminator, so a text exactly as long as the cap is cut
    // too. With cap 5, "abcde" becomes "abcd"; if bytes 3 and 4 form one two-byte character, end
    // backs off from 4 to 3 and that character is dropped whole.
    size_t end = cap - 1;
    // Back off continuation bytes so that no character is cut in two.
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace ZarnEvents

void TypedCommandEventFunctor::Invoke(const TypedArg& list)
{
    ZarnHost::GetServer()->PostEventList(ZarnEvents::TYPED_COMMAND, list);
}

void HandleTypedCommandEvent(uint16_t sub, uint32_t serial, const TypedArg& list)
{
    (void)serial;
    if (sub != 17)
        return;
    TypedCommandEventFunctor functor;
    functor.Invoke(list);
}
