/*
 * Carries out the automation peer's remote calls from a table of rows, picked by position. A row
 * names what the call acts on, its arguments and the kind of reply, next to the function that does
 * the work. That function reads its target and arguments from the call, fills in the reply and
 * returns false when the call cannot be carried out. The helpers above the table turn pointers
 * into handles, narrow objects to their kinds and move messages between buffers and the wire. A
 * position served by another row's handler is left empty.
 */
#include "testhook/ZarnRows.h"

#include "config/ConfigOptions.h"
#include "core/UnicodeUtils.h"
#include "csocket/PacketLengthTable.h"
#include "gumps/GenericGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/HTMLBox.h"
#include "gumps/InputControlGump.h"
#include "gumps/ListBoxControlGump.h"
#include "gumps/TextManager.h"
#include "net/ConnectionManager.h"
#include "net/LoginBuilders.h"
#include "net/LoginState.h"
#include "net/PacketBuffer.h"
#include "net/TypedCommand.h"
#include "net/WorldHandlers.h"
#include "render/GraphicManager.h"
#include "testhook/ZarnClient.h"
#include "testhook/ZarnHandles.h"
#include "testhook/ZarnScreen.h"
#include "testhook/ZarnStubTable.h"
#include "world/ContainerObj.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/WalkQueue.h"

#include <cstring>

namespace {

using A = ZarnArg;
using R = ZarnResult;
using Call = ZarnCall;
using Reply = ZarnReply;

// Texts the server receives are cut at this many bytes (the row's own cap where it has one).
constexpr size_t ELEMENT_TEXT_CAP = 2047;

ZarnClientServices& Client()
{
    return ZarnClient::Services();
}

// Returns true so that a row can set its value and report success in one expression: in
// `service(v) && Int(r, v)` a failing service leaves the reply untouched and the call fails.
bool Int(Reply& r, int64_t v)
{
    r.integer = v;
    return true;
}

// hasText tells an empty text from no text at all, so a row that has none succeeds without coming
// here.
bool Text(Reply& r, const std::string& text)
{
    r.text = text;
    r.hasText = true;
    return true;
}

// Null is no failure: it becomes handle 0, so the end of a list or a missing container is an
// ordinary answer.
bool ObjectHandle(Reply& r, const CObj* obj)
{
    r.handle = ZarnHandles::ForObject(obj);
    return true;
}

bool WindowHandle(Reply& r, const CGump* window)
{
    r.handle = ZarnHandles::ForWindow(window);
    return true;
}

// The gump goes along because an element is only known as part of its gump's tree.
bool ElementHandle(Reply& r, const GenericGump* gump, const GumpElement* element)
{
    r.handle = ZarnHandles::ForElement(gump, element);
    return true;
}

// The cast itself checks nothing and rests on IsDynamic. Null passes through as null, so callers
// test only the result.
CDynamicObj* Dynamic(CObj* obj)
{
    return obj && obj->IsDynamic() ? static_cast<CDynamicObj*>(obj) : nullptr;
}

// The cast goes down one class at a time and rests on IsContainer alone. Null or an object of
// another kind gives null.
CContainerObj* Container(CObj* obj)
{
    return obj && obj->IsContainer() ? static_cast<CContainerObj*>(static_cast<CDynamicObj*>(obj)) : nullptr;
}

CMobile* Mobile(CObj* obj)
{
    return obj && obj->IsMobile() ? static_cast<CMobile*>(static_cast<CDynamicObj*>(obj)) : nullptr;
}

std::string Utf8(const std::u16string& text, size_t cap)
{
    // At most cap bytes are encoded: the last byte stays the terminator even when the text fills
    // the whole room, which the encoder then leaves unterminated.
    std::vector<char> out(cap + 1, 0);
    UnicodeToUtf8(out.data(), text.c_str(), int(cap));
    // Built up to the first zero byte, so the unused rest of the room does not become part of the
    // text.
    return std::string(out.data());
}

// The message at the front of a held buffer, when the buffer holds one whole message.
uint32_t FramedLength(const std::vector<uint8_t>& bytes)
{
    // An id the length table does not know has no length to go by, and an empty buffer has no id.
    if (bytes.empty() || !IsKnownPacketId(bytes[0]))
        return 0;
    // A variable message states its own length behind the id, so three bytes must be there before
    // it is read.
    if (IsVariablePacketId(bytes[0]) && bytes.size() < 3)
        return 0;
    // The stated length must cover the header and lie within the buffer. With a 3-byte header and
    // a 64-byte buffer, 10 gives 10, while 2 and 65 give 0. Bytes behind the message are allowed,
    // since the buffer may be larger than what was put in it.
    const uint32_t length = PacketLength(bytes.data(), bytes.size());
    const uint32_t least = PacketHeaderSize(bytes[0]);
    return length >= least && length <= bytes.size() ? length : 0;
}

// A built message copied into a held buffer; false when it does not fit.
bool CopyMessage(const PacketBuffer& built, std::vector<uint8_t>& into)
{
    // Every test comes before the copy, so a refused message leaves the buffer as it was. After a
    // copy the bytes past the message keep their old content, and the buffer keeps its size.
    const uint32_t length = built.Length();
    if (built.Failed() || length == 0 || length > into.size())
        return false;
    std::memcpy(into.data(), built.Data(), length);
    return true;
}

bool ElementInt(Call& c, Reply& r, int GumpElement::*field)
{
    return Int(r, c.element->*field);
}

// The fields shared by an element and a macro or action at the same place of the one handler.
bool SharedField(Call& c, Reply& r, int GumpElement::*elementField, int macroField, int actionField)
{
    // The target decides which of the three fields is read. For the row that passes id, 4 and 3,
    // an element gives its id, a macro its field 4 and an action its field 3. A negative number
    // means that kind has no such field, and the call fails.
    int32_t v = 0;
    // Rows that pass a null elementField must not admit elements, because reading through a null
    // member pointer is undefined.
    if (c.element)
        return ElementInt(c, r, elementField);
    // The kind is taken from the handle, not from c.macro or c.action: those are indexes, and 0 is
    // a valid one, so they cannot show which target was named.
    if (macroField >= 0 && ZarnHandles::Kind(c.objectWord) == uint32_t(ZarnKind::Macro))
        return Client().macroField(c.macro, macroField, v) && Int(r, v);
    if (actionField >= 0 && ZarnHandles::Kind(c.objectWord) == uint32_t(ZarnKind::MacroAction))
        return Client().actionField(c.macro, c.action, actionField, v) && Int(r, v);
    return false;
}

// A row's position is the number of the call, so inserting or removing one shifts every call
// behind it; a position without a handler of its own needs its empty row. Too many rows do not
// compile, but too few leave empty ones at the end unnoticed. The functions use their target and
// arguments without testing them for null, so the ON_ and argument columns must ask for everything
// the function touches.
const ZarnRowDef ROWS[ZARN_STUB_ROWS] = {
    // 0-20: global state and plain operations.
    {false, ON_NONE, {}, R::Handle,
     [](Call&, Reply& r) {
         return ObjectHandle(r, CObjectManager::state().lists.player);
     }},
    {false, ON_NONE, {}, R::Int,
     [](Call&, Reply& r) {
         const uint8_t* a = Options::state().EditServerAddress;
         // The four bytes are or-ed together, so one nonzero byte is enough for 1 and only four
         // zero bytes give 0.
         return Int(r, (a[0] | a[1] | a[2] | a[3]) != 0);
     }},
    {false, ON_NONE, {}, R::Int,
     [](Call&, Reply& r) {
         // The service reports success apart from the value, so a failure is not mistaken for an
         // answer of 0.
         int32_t v = 0;
         return Client().inWorld(v) && Int(r, v);
     }},
    {false, ON_NONE, {}, R::Int, [](Call&, Reply& r) { return Int(r, render::GraphicManager::GetScreenWidth()); }},
    {false, ON_NONE, {}, R::Int, [](Call&, Reply& r) { return Int(r, render::GraphicManager::GetScreenHeight()); }},
    {false, ON_NONE, {}, R::Flag, [](Call&, Reply& r) { return Int(r, Options::state().Sound); }},
    {false, ON_NONE, {}, R::Flag, [](Call&, Reply& r) { return Int(r, Options::state().Music); }},
    {false, ON_NONE, {}, R::Flag, [](Call&, Reply& r) { return Int(r, Options::state().Footsteps); }},
    {false, ON_NONE, {}, R::Flag, [](Call&, Reply& r) { return Int(r, Options::state().ReverseSpeakers); }},
    {false, ON_NONE, {}, R::Int, [](Call&, Reply& r) { return Int(r, Options::state().SoundVol); }},
    {false, ON_NONE, {}, R::Int, [](Call&, Reply& r) { return Int(r, Options::state().MusicVol); }},
    {false, ON_NONE, {}, R::Flag, [](Call&, Reply& r) { return Int(r, Options::state().AllowPathfind); }},
    {false, ON_NONE, {}, R::Flag, [](Call&, Reply& r) { return Int(r, Options::state().NotorietyQuery); }},
    {true, ON_NONE, {A::Int}, R::Buffer,
     [](Call& c, Reply& r) {
         // Sizes past the cap, and 0, give no buffer (handle 0), as a failed allocation would.
         r.handle = c.args[0].integer > 0 ? ZarnHandles::NewBuffer(uint32_t(c.args[0].integer)) : 0;
         // A refused size is still a successful call; the peer learns of it from handle 0.
         return true;
     }},
    {false, ON_NONE, {A::Buffer}, R::None,
     [](Call& c, Reply&) { return ZarnHandles::FreeBuffer(uint32_t(c.args[0].integer)); }},
    {false, ON_NONE, {A::Int}, R::None, [](Call& c, Reply&) { return Client().exitProcess(int(c.args[0].integer)); }},
    {false, ON_NONE, {}, R::None, [](Call&, Reply&) { return Client().requestOwnPaperdoll(); }},
    {false, ON_NONE, {A::Int}, R::None, [](Call& c, Reply&) { return Client().setWarMode(int(c.args[0].integer)); }},
    {false, ON_NONE, {A::Object}, R::None,
     [](Call& c, Reply&) {
         SendTargetObject(c.args[0].object);
         return true;
     }},
    {false, ON_NONE, {}, R::None, [](Call&, Reply&) { return Client().endTargeting(); }},
    {false, ON_NONE, {}, R::Int, [](Call&, Reply& r) { return Int(r, 2); }},

    // 21-53: world objects.
    {false, ON_OBJECT, {}, R::Pos,
     [](Call& c, Reply& r) {
         // The order x, y, z is also the one in which the container row below reads its position
         // argument.
         r.pos[0] = c.object->locX;
         r.pos[1] = c.object->locY;
         r.pos[2] = c.object->locZ;
         return true;
     }},
    {true, ON_OBJECT, {}, R::Text, [](Call& c, Reply& r) { return Text(r, c.object->GetName()); }},
    {false, ON_OBJECT, {A::Object, A::Pos}, R::None,
     [](Call& c, Reply&) {
         // Both objects are narrowed before anything moves, so a wrong kind on either side fails
         // the call with the world unchanged.
         CDynamicObj* item = Dynamic(c.object);
         CContainerObj* into = Container(c.args[0].object);
         const int16_t* p = c.args[1].half;
         // The comma drops whatever AddToContainer returns and yields true; the && before it keeps
         // the call from running with a null.
         return item && into && (CObj::AddToContainer(item, into, p[0], p[1], p[2]), true);
     }},
    {false, ON_OBJECT, {}, R::None,
     [](Call& c, Reply&) {
         c.object->RemoveFromWorld();
         return true;
     }},
    {false, ON_OBJECT, {A::Object, A::Int}, R::None,
     [](Call& c, Reply&) {
         CDynamicObj* item = Dynamic(c.object);
         CMobile* mobile = Mobile(c.args[0].object);
         return item && mobile && (CObj::EquipOn(item, mobile, int(c.args[1].integer)), true);
     }},
    {true, ON_OBJECT, {}, R::Int, [](Call& c, Reply& r) { return Int(r, CObj::CanReach(c.object)); }},
    {true, ON_OBJECT, {A::Int, A::Int}, R::Int,
     [](Call& c, Reply& r) { return Int(r, c.object->IsAt(int(c.args[0].integer), int(c.args[1].integer))); }},
    {true, ON_OBJECT, {A::Text, A::U16, A::U16, A::WindowOrZero, A::Flag}, R::Handle,
     [](Call& c, Reply& r) {
         // The window argument may be handle 0, which arrives as null. The reply names the window
         // AddBark returned, or is 0 when there is none.
         return WindowHandle(r, c.object->AddBark(c.args[0].text, uint16_t(c.args[1].integer),
                                                  uint16_t(c.args[2].integer), c.args[3].window,
                                                  c.args[4].integer != 0));
     }},
    {true, ON_OBJECT, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.object->IsMobile()); }},
    {true, ON_OBJECT, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.object->IsContainer()); }},
    {true, ON_OBJECT, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.object->GetScreenX()); }},
    {true, ON_OBJECT, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.object->GetScreenY()); }},
    {false, ON_OBJECT, {}, R::U16, [](Call& c, Reply& r) { return Int(r, c.object->graphic); }},
    {false, ON_OBJECT, {}, R::U16, [](Call& c, Reply& r) { return Int(r, c.object->amount); }},
    {false, ON_OBJECT, {}, R::U16, [](Call& c, Reply& r) { return Int(r, c.object->hue); }},
    {false, ON_OBJECT, {}, R::Handle,
     [](Call& c, Reply& r) {
         // Objects in a container are listed from the newest; the world list from the first placed.
         return ObjectHandle(r, c.object->nextObj);
     }},
    {false, ON_OBJECT, {}, R::Handle, [](Call& c, Reply& r) { return ObjectHandle(r, c.object->prevObj); }},
    {true, ON_OBJECT, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.object->IsDynamic()); }},
    {true, ON_OBJECT, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.object->IsEquipped()); }},
    {true, ON_OBJECT, {A::Object}, R::Int,
     [](Call& c, Reply& r) {
         // A handle that names no container fails the call, which the peer can tell from a 0 for
         // an object that lies elsewhere.
         CContainerObj* container = Container(c.args[0].object);
         return container && Int(r, c.object->IsInside(container));
     }},
    {true, ON_OBJECT, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.object->IsMovable()); }},
    // The screen anchor's two values are out-values of the client's own; nothing comes back.
    {false, ON_OBJECT, {A::Int, A::Int}, R::None, [](Call&, Reply&) { return true; }},
    {false, ON_OBJECT, {}, R::None, [](Call& c, Reply&) { return Client().sendDoubleClick(c.object); }},
    {false, ON_OBJECT, {A::Int}, R::None,
     [](Call& c, Reply&) {
         c.object->DropOnMobile(uint32_t(c.args[0].integer));
         return true;
     }},
    {false, ON_OBJECT, {}, R::Int,
     [](Call& c, Reply& r) {
         CDynamicObj* d = Dynamic(c.object);
         // The serial travels as a signed number: 0x80000001 goes out as -2147483647. Rows that
         // take a serial cast it back to uint32_t, which restores it. An object that is not
         // dynamic answers 0.
         return Int(r, d ? int32_t(d->serial) : 0);
     }},
    {false, ON_OBJECT, {}, R::Handle,
     [](Call& c, Reply& r) { return ObjectHandle(r, c.object->GetContainer()); }},
    // 47, shared with 68: an item's price, or a server gump's left-button-held flag.
    {false, ON_OBJECT | ON_SERVER_GUMP, {}, R::Int,
     [](Call& c, Reply& r) {
         // Two kinds of target reach this row; a set gump means the call was made on one, and
         // otherwise c.object is the target.
         if (c.gump)
             return Int(r, c.gump->dragging);
         CDynamicObj* d = Dynamic(c.object);
         return Int(r, d ? int32_t(d->shopPrice) : 0);
     }},
    {false, ON_OBJECT, {}, R::Text,
     [](Call& c, Reply& r) {
         CDynamicObj* d = Dynamic(c.object);
         // This never fails: an object without a shop text succeeds with no text in the reply, and
         // the others go through Text, which returns true.
         return !d || d->shopText.empty() || Text(r, d->shopText);
     }},
    {false, ON_CONTAINER, {}, R::Handle, [](Call& c, Reply& r) { return ObjectHandle(r, Container(c.object)->contents); }},
    {false, ON_MOBILE, {}, R::Int,
     [](Call& c, Reply& r) {
         // No null test follows, because the row asks for ON_MOBILE. Were the row opened to other
         // objects, Mobile would give null here and the next line would read through it.
         CMobile* m = Mobile(c.object);
         // A ghost answers 0 whatever its flags hold. For the others one bit decides: flags of
         // 0x41 give 1, flags of 0x01 give 0.
         return Int(r, !m->IsGhost() && (m->statusFlags & 0x40) != 0);
     }},
    {true, ON_MOBILE, {}, R::Int, [](Call& c, Reply& r) { return Int(r, Mobile(c.object)->IsGhost()); }},
    {true, ON_MOBILE, {A::Int}, R::Int,
     [](Call& c, Reply& r) {
         int32_t v = 0;
         return Client().mobileAttribute(c.object, int(c.args[0].integer), v) && Int(r, v);
     }},
    {false, ON_PLAYER, {A::Int}, R::None,
     [](Call& c, Reply&) {
         mobiles::UseSkill(int(c.args[0].integer));
         return true;
     }},

    // 54-69: more plain operations.
    {false, ON_NONE, {A::Text, A::Int, A::Int}, R::None,
     [](Call& c, Reply&) {
         // The length may not reach past the text the request carried.
         const int64_t n = c.args[1].integer;
         // Tested before the cast to size_t, which would turn -1 into a huge length and send the
         // whole text.
         if (n < 0)
             return false;
         // substr stops at the end of the text by itself: of a 5-byte text, a length of 3 sends 3
         // bytes and a length of 200 sends 5.
         SendSpeechAscii(c.args[0].text.substr(0, size_t(n)), int(c.args[2].integer));
         return true;
     }},
    {false, ON_NONE, {}, R::Text,
     [](Call&, Reply& r) {
         std::string name;
         return Client().playerName(name) && Text(r, name);
     }},
    {false, ON_NONE, {A::Buffer}, R::None,
     [](Call& c, Reply&) {
         // Only a buffer that frames as one whole message goes out.
         const std::vector<uint8_t>& bytes = *c.args[0].buffer;
         // The message's own length counts, not the buffer's size, so bytes left over behind it
         // are not sent.
         const uint32_t length = FramedLength(bytes);
         if (!length)
             return false;
         PacketBuffer message(length);
         // Start is given only the id, and the peer's bytes are taken from behind the header. For
         // a variable message of 10 bytes with a 3-byte header, bytes 3 to 9 are copied.
         message.Start(bytes[0]);
         message.PutBytes(bytes.data() + PacketHeaderSize(bytes[0]), length - PacketHeaderSize(bytes[0]));
         SendPacket(message);
         return true;
     }},
    {true, ON_NONE, {A::Int}, R::Text,
     [](Call& c, Reply& r) { return Text(r, LoginState::GetShardName(int(c.args[0].integer))); }},
    {true, ON_NONE, {}, R::Flag, [](Call&, Reply& r) { return Int(r, IsConnected()); }},
    // The main window's handle means nothing to a peer.
    {false, ON_NONE, {}, R::Int, [](Call&, Reply& r) { return Int(r, 0); }},
    {false, ON_NONE, {A::Object}, R::None,
     [](Call& c, Reply&) {
         CObjectManager::UseObject(c.args[0].object);
         return true;
     }},
    {false, ON_NONE, {A::Object, A::U16}, R::None,
     [](Call& c, Reply&) {
         CDynamicObj* d = Dynamic(c.args[0].object);
         // GetObject is called for its effect; the row has no reply, so any result is dropped. An
         // object that is not dynamic fails the call.
         return d && (CObjectManager::GetObject(d, int(c.args[1].integer)), true);
     }},
    {true, ON_NONE, {A::Int, A::Int}, R::Int, [](Call&, Reply& r) { return Int(r, 1); }},
    {true, ON_NONE, {A::U16}, R::Int,
     [](Call& c, Reply& r) { return Int(r, CObjectManager::IsContainerGraphic(int(c.args[0].integer))); }},
    {true, ON_NONE, {A::U16}, R::Int,
     [](Call& c, Reply& r) { return Int(r, CObjectManager::IsMapGraphic(int(c.args[0].integer))); }},
    {true, ON_NONE, {A::Int}, R::Handle,
     [](Call& c, Reply& r) {
         return ObjectHandle(r, CObjectManager::GetObjBySerial(uint32_t(c.args[0].integer)));
     }},
    {false, ON_NONE, {}, R::Handle,
     [](Call&, Reply& r) { return ObjectHandle(r, CObjectManager::state().lists.worldObjects.head); }},
    {false, ON_SERVER_GUMP, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.gump->page); }},
    {}, // 68 shares 47's handler
    {true, ON_ELEMENT, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.element->IsHTML()); }},

    // 70-112: server-gump elements and windows.
    {false, ON_ELEMENT, {}, R::Handle,
     [](Call& c, Reply& r) { return ElementHandle(r, c.gump, c.element->parent); }},
    // 71, shared with 139.
    {false, ON_ELEMENT | ON_MACRO, {}, R::Int,
     [](Call& c, Reply& r) { return SharedField(c, r, &GumpElement::page, 2, -1); }},
    // 72, shared with 135 and 140.
    {false, ON_ELEMENT | ON_MACRO | ON_ACTION, {}, R::Int,
     [](Call& c, Reply& r) { return SharedField(c, r, &GumpElement::childPage, 3, 2); }},
    // 73, shared with 136 and 141.
    {false, ON_ELEMENT | ON_MACRO | ON_ACTION, {}, R::Int,
     [](Call& c, Reply& r) { return SharedField(c, r, &GumpElement::id, 4, 3); }},
    // 74, shared with 142.
    {false, ON_ELEMENT | ON_MACRO, {}, R::Int, [](Call& c, Reply& r) { return SharedField(c, r, &GumpElement::x, 5, -1); }},
    {false, ON_ELEMENT, {}, R::Int, [](Call& c, Reply& r) { return ElementInt(c, r, &GumpElement::y); }},
    {false, ON_ELEMENT, {}, R::Int, [](Call& c, Reply& r) { return ElementInt(c, r, &GumpElement::width); }},
    {false, ON_ELEMENT, {}, R::Int, [](Call& c, Reply& r) { return ElementInt(c, r, &GumpElement::height); }},
    {false, ON_ELEMENT, {}, R::Int, [](Call& c, Reply& r) { return ElementInt(c, r, &GumpElement::art); }},
    {false, ON_ELEMENT, {}, R::Int, [](Call& c, Reply& r) { return ElementInt(c, r, &GumpElement::art2); }},
    // The return value: what a reply carries for a button is its id.
    {false, ON_ELEMENT, {}, R::Int,
     [](Call& c, Reply& r) {
         // Both choices are members of the same type, so one read serves both: a button with id 7
         // and value 0 answers 7, any other element with these numbers answers 0.
         return ElementInt(c, r, c.element->kind == GumpElementKind::Button ? &GumpElement::id : &GumpElement::value);
     }},
    {false, ON_ELEMENT, {}, R::Handle,
     [](Call& c, Reply& r) {
         // The test for empty has to come first, since front() of an empty vector is undefined. A
         // childless element answers handle 0.
         return ElementHandle(r, c.gump, c.element->children.empty() ? nullptr : c.element->children.front().get());
     }},
    {false, ON_ELEMENT, {}, R::Handle,
     [](Call& c, Reply& r) {
         // The next element under the same parent (or at the gump's top level).
         const auto& siblings = c.element->parent ? c.element->parent->children : c.gump->elements;
         // The element's place is found by search. The bound leaves out the last sibling, which
         // has no next one, and adding 1 to i instead of taking 1 from size() keeps an empty list
         // from wrapping around. Among A, B and C, asking for B gives C.
         for (size_t i = 0; i + 1 < siblings.size(); ++i)
             if (siblings[i].get() == c.element)
                 return ElementHandle(r, c.gump, siblings[i + 1].get());
         // The last sibling ends up here: the call succeeds and no handle is set.
         return true;
     }},
    {false, ON_ELEMENT, {}, R::Handle, [](Call&, Reply& r) { return Int(r, 0); }},
    {false, ON_ELEMENT, {}, R::Int, [](Call& c, Reply& r) { return Int(r, int(c.element->kind)); }},
    {false, ON_ELEMENT, {A::Int, A::Window}, R::None,
     [](Call& c, Reply&) {
         // The element must belong to the window it is pressed in.
         if (c.args[1].window != c.gump)
             return false;
         // Keep this the last use of the element and its gump: should the press close the gump,
         // neither pointer holds any longer.
         c.element->Activate(int(c.args[0].integer), *c.gump);
         return true;
     }},
    {false, ON_WINDOW, {}, R::None,
     [](Call& c, Reply&) {
         c.window->BringToFront(false);
         return true;
     }},
    {false, ON_WINDOW, {A::Int, A::Int}, R::None,
     [](Call& c, Reply&) {
         c.window->MoveTo(int(c.args[0].integer), int(c.args[1].integer), true, nullptr, false);
         return true;
     }},
    {false, ON_WINDOW, {A::Int, A::Int}, R::None,
     [](Call& c, Reply&) {
         // The handler is called on the named window directly, with no search for the window under
         // the point. A whole click takes this call and then the one for the release.
         c.window->OnLButtonDown(int(c.args[0].integer), int(c.args[1].integer));
         return true;
     }},
    {false, ON_WINDOW, {A::Int, A::Int}, R::None,
     [](Call& c, Reply&) {
         c.window->OnLButtonUp(int(c.args[0].integer), int(c.args[1].integer));
         return true;
     }},
    {false, ON_WINDOW, {A::Int, A::Int}, R::None,
     [](Call& c, Reply&) {
         c.window->OnRButtonUp(int(c.args[0].integer), int(c.args[1].integer));
         return true;
     }},
    {false, ON_WINDOW, {}, R::None,
     [](Call& c, Reply&) {
         c.window->OnEnter();
         return true;
     }},
    {true, ON_WINDOW, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.window->GetX()); }},
    {true, ON_WINDOW, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.window->GetY()); }},
    {false, ON_WINDOW, {}, R::None, [](Call&, Reply&) { return true; }},
    {true, ON_WINDOW, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.window->GetSize()); }},
    {true, ON_WINDOW, {}, R::Rect,
     [](Call& c, Reply& r) {
         // The last two values are a size, not a far corner: a window of 40 by 20 at 100, 50
         // answers 100, 50, 40, 20.
         r.rect[0] = c.window->x;
         r.rect[1] = c.window->y;
         r.rect[2] = c.window->width;
         r.rect[3] = c.window->height;
         return true;
     }},
    {true, ON_WINDOW, {A::Text}, R::Flag,
     [](Call& c, Reply& r) { return Int(r, c.window->CompareWithBitmap(c.args[0].text.c_str())); }},
    {false, ON_WINDOW, {}, R::None, [](Call& c, Reply&) { return Client().createCharacter(c.window); }},
    {true, ON_WINDOW, {}, R::Text, [](Call& c, Reply& r) { return Text(r, c.window->GetName()); }},
    {true, ON_WINDOW, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.window->IsButton()); }},
    {true, ON_WINDOW, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.window->IsContainerGump()); }},
    {true, ON_WINDOW, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.window->IsListBox()); }},
    {false, ON_WINDOW, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.window->visible); }},
    {false, ON_WINDOW, {}, R::Text, [](Call& c, Reply& r) { return Text(r, c.window->name); }},
    {false, ON_WINDOW, {}, R::Handle, [](Call& c, Reply& r) { return WindowHandle(r, c.window->next); }},
    {false, ON_WINDOW, {}, R::Handle, [](Call& c, Reply& r) { return WindowHandle(r, c.window->prev); }},
    {false, ON_WINDOW, {}, R::Handle, [](Call& c, Reply& r) { return WindowHandle(r, c.window->firstChild); }},
    {false, ON_WINDOW, {}, R::Handle, [](Call& c, Reply& r) { return WindowHandle(r, c.window->lastChild); }},
    {false, ON_WINDOW, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.window->artId); }},
    {false, ON_WINDOW, {}, R::Handle, [](Call& c, Reply& r) { return ObjectHandle(r, c.window->ShownObject()); }},
    {false, ON_WINDOW, {}, R::Int, [](Call& c, Reply& r) { return Int(r, int32_t(c.window->ownerSerial)); }},
    {false, ON_WINDOW, {A::Int, A::Int}, R::None,
     [](Call& c, Reply&) { return Client().scrollChat(c.window, int(c.args[0].integer), int(c.args[1].integer)); }},

    // 113-131: messages, login screens and the window manager.
    {true, ON_NONE, {A::Flag}, R::Int, [](Call& c, Reply& r) { return Int(r, GetPacketLengthEntry(int(c.args[0].integer))); }},
    {true, ON_NONE, {}, R::Int, [](Call&, Reply& r) { return Int(r, GetPacketIdCount()); }},
    {false, ON_NONE, {A::Buffer, A::Flag, A::Flag, A::Flag, A::Flag}, R::None,
     [](Call& c, Reply&) {
         // The message is built aside and copied only when complete and short enough. Nothing is
         // sent here; the peer passes the buffer to the sending row when it wants that.
         PacketBuffer built;
         BuildWarMode(built, uint8_t(c.args[1].integer), uint8_t(c.args[2].integer), uint8_t(c.args[3].integer),
                      uint8_t(c.args[4].integer));
         return CopyMessage(built, *c.args[0].buffer);
     }},
    {false, ON_NONE, {A::Buffer, A::Int, A::U16, A::Int, A::Int}, R::None,
     [](Call& c, Reply&) {
         // One pair only: the list ends after the first value.
         PacketBuffer built;
         const int32_t type = int32_t(c.args[3].integer);
         // Only an integer is taken over as a value. With another type the message is still built,
         // with an empty argument list, and the fifth argument is ignored.
         if (type == TYPED_INTEGER)
             BuildTypedCommandArgs(built, uint32_t(c.args[1].integer), uint16_t(c.args[2].integer),
                                   {TypedCommandArg::Integer(uint32_t(c.args[4].integer))});
         else
             BuildTypedCommandArgs(built, uint32_t(c.args[1].integer), uint16_t(c.args[2].integer), {});
         return CopyMessage(built, *c.args[0].buffer);
     }},
    {false, ON_WINDOW, {A::Int, A::Int}, R::None,
     [](Call& c, Reply&) { return Client().selectServer(c.window, int(c.args[0].integer)); }},
    {true, ON_WINDOW, {A::Int}, R::Int,
     [](Call& c, Reply& r) {
         int32_t v = 0;
         return Client().serverId(c.window, int(c.args[0].integer), v) && Int(r, v);
     }},
    {false, ON_INPUT, {A::Text}, R::None,
     [](Call& c, Reply&) {
         // The creation screens answer as text fields but hold no text of their own to set.
         CInputControlGump* field = c.window.get()->AsInputControl();
         // A window can pass ON_INPUT and still give null here. The call then fails, so the peer
         // is not told that a text was set.
         if (field)
             field->SetText(c.args[0].text);
         return field != nullptr;
     }},
    {false, ON_WINDOW, {A::Text, A::Text}, R::None,
     [](Call& c, Reply&) { return Client().setCredentials(c.window, c.args[0].text, c.args[1].text); }},
    {false, ON_NONE, {}, R::Handle, [](Call&, Reply& r) { return WindowHandle(r, CGumpManager::Tail()); }},
    {false, ON_NONE, {}, R::Handle, [](Call&, Reply& r) { return WindowHandle(r, Client().frontEndWindow(0)); }},
    {false, ON_NONE, {}, R::Handle, [](Call&, Reply& r) { return WindowHandle(r, Client().frontEndWindow(1)); }},
    {false, ON_NONE, {}, R::Handle, [](Call&, Reply& r) { return WindowHandle(r, Client().frontEndWindow(2)); }},
    {true, ON_NONE, {A::ObjectOrZero, A::Int, A::WindowOrZero, A::Int, A::Int}, R::Handle,
     [](Call& c, Reply& r) {
         // The object and the window may be handle 0 and then arrive as null. The last two
         // arguments are numbers used as flags, so 2 counts as true just like 1.
         return WindowHandle(r, CGumpManager::OpenGump(c.args[0].object, int(c.args[1].integer), c.args[2].window,
                                                        c.args[3].integer != 0, c.args[4].integer != 0));
     }},
    {true, ON_NONE, {A::Text}, R::Handle,
     [](Call& c, Reply& r) { return WindowHandle(r, CGumpManager::FindGumpByName(c.args[0].text.c_str())); }},
    {false, ON_NONE, {}, R::None,
     [](Call&, Reply&) {
         // As these windows are released their handles go stale, so the peer has to ask for new
         // ones afterwards.
         CGumpManager::CloseAllGumps();
         return true;
     }},
    {true, ON_NONE, {A::Text}, R::Flag,
     [](Call& c, Reply& r) { return Int(r, CompareScreenWithBitmapFile(c.args[0].text.c_str())); }},
    {true, ON_NONE, {}, R::Int, [](Call&, Reply& r) { return Int(r, render::GraphicManager::GetScreenWidth()); }},
    {true, ON_NONE, {}, R::Int, [](Call&, Reply& r) { return Int(r, render::GraphicManager::GetScreenHeight()); }},
    {false, ON_NONE, {A::Int, A::U16, A::Text, A::Int}, R::None,
     [](Call& c, Reply&) {
         // The bytes are typed arguments (an integer's type byte is 0), so they are taken by the
         // count, never up to a first zero; the count may not reach past what the request carried.
         const std::string& bytes = c.args[2].bytes;
         const int64_t n = c.args[3].integer;
         // With 8 bytes carried, counts from 0 to 8 pass, while 9 and -1 fail. The speech row
         // shortens to what is there, but a list of typed arguments cut short could end in the
         // middle of a value.
         if (n < 0 || size_t(n) > bytes.size())
             return false;
         PacketBuffer message;
         BuildTypedCommand(message, uint32_t(c.args[0].integer), uint16_t(c.args[1].integer),
                           reinterpret_cast<const uint8_t*>(bytes.data()), size_t(n));
         SendPacket(message);
         return true;
     }},

    // 132-156: macro records, walking and the rest.
    // 132, shared with 137.
    {false, ON_ACTION | ON_MACRO, {}, R::Int,
     [](Call& c, Reply& r) { return SharedField(c, r, nullptr, 0, 0); }},
    {false, ON_ACTION, {}, R::Int, [](Call& c, Reply& r) { return SharedField(c, r, nullptr, -1, 1); }},
    {false, ON_ACTION, {}, R::Text,
     [](Call& c, Reply& r) {
         // The action's text is wide: the peer reads its units little-endian, as they lie in
         // memory, up to a 16-bit zero (the second zero byte comes with the text's end), and a
         // reading as 8-bit text stops at the first zero byte.
         std::u16string text;
         // A failed lookup fails the call, whereas an empty text succeeds: the loop then adds
         // nothing and the reply holds one zero byte.
         if (!Client().actionText(c.macro, c.action, text))
             return false;
         std::string bytes;
         // Splitting by mask and shift gives the low byte first on any host: 0x0416 becomes 16 04,
         // and the letter A becomes 41 00.
         for (const char16_t unit : text) {
             bytes.push_back(char(unit & 0xFF));
             bytes.push_back(char(unit >> 8));
         }
         // Half of the closing 16-bit zero. For Hi the string holds 48 00 69 00 00, and the zero
         // that ends the text completes the pair.
         bytes.push_back('\0');
         // The string carries its length, so the zero bytes inside it do not cut it short on the
         // way into the reply.
         return Text(r, bytes);
     }},
    {}, // 135 shares 72's handler
    {}, // 136 shares 73's handler
    {}, // 137 shares 132's handler
    {false, ON_MACRO, {}, R::Int, [](Call& c, Reply& r) { return SharedField(c, r, nullptr, 1, -1); }},
    {}, // 139 shares 71's handler
    {}, // 140 shares 72's handler
    {}, // 141 shares 73's handler
    {}, // 142 shares 74's handler
    {false, ON_MACRO, {}, R::Handle,
     [](Call& c, Reply& r) {
         // The first action's handle; the others follow it one by one.
         r.handle = ZarnHandles::ForMacroActions(c.macro);
         // A macro without actions answers 0, and the call still succeeds.
         return true;
     }},
    {false, ON_MACRO, {}, R::Handle,
     [](Call& c, Reply& r) {
         // Macros are known by index, so the next one after macro 4 is macro 5. After the last one
         // this asks for an index just past the list, and ForMacro's answer is passed on as it is.
         r.handle = ZarnHandles::ForMacro(c.macro + 1);
         return true;
     }},
    {false, ON_NONE, {}, R::None, [](Call&, Reply&) { return Client().serializeMacros(); }},
    {false, ON_NONE, {A::Int, A::Int}, R::None,
     [](Call& c, Reply&) {
         // Success means that the step was asked for, not that it was taken.
         WalkQueue::RequestStep(int(c.args[0].integer), int(c.args[1].integer), 1);
         return true;
     }},
    {false, ON_WINDOW, {A::Int}, R::None,
     [](Call& c, Reply&) { return Client().selectOptionsTab(c.window, int(c.args[0].integer)); }},
    {true, ON_NONE, {}, R::U16,
     [](Call&, Reply& r) {
         // A song number of -1 goes out as 65535, because the reply is cut to 16 bits.
         int song = -1;
         return Client().currentSong(song) && Int(r, uint16_t(song));
     }},
    {false, ON_LIST_BOX, {A::Int}, R::None,
     [](Call& c, Reply&) {
         // The cast checks nothing and rests on ON_LIST_BOX in this row; on a window of another
         // class the call would be undefined.
         static_cast<CListBoxControlGump*>(c.window.get())->Scroll(int(c.args[0].integer));
         return true;
     }},
    {false, ON_SERVER_GUMP, {}, R::Int, [](Call& c, Reply& r) { return Int(r, c.gump->disposable); }},
    {false, ON_NONE, {A::Int, A::Int}, R::None,
     [](Call& c, Reply&) { return Client().castSpell(int(c.args[0].integer), uint32_t(c.args[1].integer)); }},
    {false, ON_TEXT_ELEMENT, {}, R::Text, [](Call& c, Reply& r) { return Text(r, Utf8(c.element->text, ELEMENT_TEXT_CAP)); }},
    {false, ON_TEXT_ELEMENT, {}, R::Handle,
     [](Call& c, Reply& r) {
         // ON_TEXT_ELEMENT is all this cast relies on, so the row must not be opened to other
         // elements.
         auto* html = static_cast<HtmlGumpElement*>(c.element);
         // LiveBox is asked before the box pointer is used; without a live box the pointer is left
         // alone and the answer is handle 0.
         return WindowHandle(r, html->LiveBox() ? static_cast<CGump*>(html->box) : nullptr);
     }},
    {false, ON_SERVER_GUMP, {}, R::Handle,
     [](Call& c, Reply& r) {
         // The peer's way into the tree: from this first top-level element it goes on by the rows
         // for the first child, the next sibling and the parent. A gump without elements answers
         // 0.
         return ElementHandle(r, c.gump, c.gump->elements.empty() ? nullptr : c.gump->elements.front().get());
     }},
    {false, ON_SERVER_GUMP, {}, R::Handle, [](Call& c, Reply& r) { return ElementHandle(r, c.gump, c.gump->pressed); }},
    {false, ON_SERVER_GUMP, {}, R::Handle, [](Call& c, Reply& r) { return ElementHandle(r, c.gump, c.gump->focused); }},
};

} // namespace

// Gives a valid reference for any number. The position is unsigned, so one comparison covers the
// range, and one past the end gets the same empty row as a position that shares another's handler.
// The reference stays good until the process ends.
const ZarnRowDef& ZarnRowDefAt(size_t position)
{
    static const ZarnRowDef none{};
    return position < ZARN_STUB_ROWS ? ROWS[position] : none;
}
