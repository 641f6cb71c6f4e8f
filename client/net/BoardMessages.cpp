#include "net/BoardMessages.h"

#include "core/UnicodeUtils.h"
#include "core/VTReport.h"
#include "net/PacketManager.h"
#include "net/WindowBuilders.h"
#include "world/ContainerObj.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace BoardMessages {

State& state()
{
    static State s;
    return s;
}

void SetServices(BoardMessageServices* services)
{
    state().services.install(services);
}

BoardMessageServices& Services()
{
    return state().services.get();
}

} // namespace BoardMessages

namespace boardmessages_detail {

// At most `limit` characters of UTF-8 bytes that end at their first NUL or after `count` bytes.
std::u16string Decode(const uint8_t* bytes, size_t count, size_t limit)
{
    const uint8_t* end = std::find(bytes, bytes + count, uint8_t(0));
    const std::string text(reinterpret_cast<const char*>(bytes), reinterpret_cast<const char*>(end));
    std::u16string out(limit + 1, u'\0');
    UnicodeFromUtf8(out.data(), text.c_str(), static_cast<int>(limit), text.size());
    out.resize(std::min(std::char_traits<char16_t>::length(out.c_str()), limit));
    return out;
}

// A counted text: a length byte, then that many bytes (the NUL included); the count is bounded
// by what is left of the message. False only when the length byte itself is missing. A body line's
// last byte is its terminator whatever the shard put there: it keeps one character less than its
// count.
bool ReadText(PacketReader& message, size_t limit, std::u16string& out, bool lastByteEnds = false)
{
    uint8_t count = 0;
    if (!message.GetByte(count))
        return false;
    if (lastByteEnds)
        limit = std::min<size_t>(limit, count > 0 ? count - 1u : 0u);
    const uint32_t n = std::min<uint32_t>(count, message.Remaining());
    const uint8_t* at = nullptr;
    if (n == 0 || !message.GetBytes(at, n)) {
        out.clear();
        return true;
    }
    out = Decode(at, n, limit);
    return true;
}

bool ReadPostTexts(PacketReader& message, BoardPostTexts& texts)
{
    return ReadText(message, BoardMessages::POSTER_CHARS, texts.poster) &&
           ReadText(message, BoardMessages::SUBJECT_CHARS, texts.subject) &&
           ReadText(message, BoardMessages::TIME_CHARS, texts.time);
}

void OpenBoard(PacketReader& message)
{
    uint32_t serial = 0;
    if (!message.GetLong(serial))
        return;
    const uint32_t n = std::min<uint32_t>(BoardMessages::TITLE_BYTES, message.Remaining());
    const uint8_t* at = nullptr;
    std::u16string title;
    if (n > 0 && message.GetBytes(at, n))
        title = Decode(at, n, BoardMessages::TITLE_CHARS);
    CDynamicObj* board = CObjectManager::GetObjBySerial(serial);
    if (!board)
        return;
    BoardMessages::Services().openBoard(board, title);
}

void Summary(PacketReader& message)
{
    uint32_t boardSerial = 0, messageSerial = 0, parentSerial = 0;
    BoardPostTexts texts;
    if (!message.GetLong(boardSerial) || !message.GetLong(messageSerial) || !message.GetLong(parentSerial) ||
        !ReadPostTexts(message, texts)) {
        VTReport::warning("Board summary cut short.\n");
        return;
    }
    CDynamicObj* board = CObjectManager::GetObjBySerial(boardSerial);
    CDynamicObj* item = CObjectManager::GetObjBySerial(messageSerial);
    if (!board || !board->IsContainer() || !item)
        return;
    CDynamicObj* parent = parentSerial ? CObjectManager::GetObjBySerial(parentSerial) : nullptr;
    BoardMessages::Services().boardSummary(static_cast<CContainerObj*>(static_cast<CObj*>(board)), item,
                                           parent, texts);
}

void Body(PacketReader& message)
{
    uint32_t boardSerial = 0, messageSerial = 0;
    BoardPostTexts texts;
    uint16_t graphic = 0, hue = 0;
    uint8_t pairs = 0, lineCount = 0;
    if (!message.GetLong(boardSerial) || !message.GetLong(messageSerial) || !ReadPostTexts(message, texts) ||
        !message.GetShort(graphic) || !message.GetShort(hue) || !message.GetByte(pairs) ||
        !message.Skip(uint32_t(pairs) * 4) || !message.GetByte(lineCount)) {
        VTReport::warning("Board message cut short.\n");
        // No view opens, but this is still the answer to the pending request: left waiting, the
        // board would ask for no other message for the rest of the run.
        BoardMessages::Services().boardMessage(nullptr, texts, {});
        return;
    }
    CDynamicObj* item = CObjectManager::GetObjBySerial(messageSerial);
    if (!item) {
        BoardMessages::Services().boardMessage(nullptr, texts, {});
        return;
    }
    std::vector<std::u16string> lines;
    for (int i = 0; i < lineCount; ++i) {
        std::u16string line;
        if (!ReadText(message, BoardMessages::LINE_CHARS, line, true))
            break;
        if (lines.size() < BoardMessages::MAX_BODY_LINES)
            lines.push_back(std::move(line));
    }
    BoardMessages::Services().boardMessage(item, texts, lines);
}

void PutText(PacketBuffer& buffer, const std::u16string& text, bool emptyIsZero)
{
    // The count byte holds the NUL too. An empty subject is the count 0 alone; an empty body
    // line still carries its NUL, so the lines keep their places.
    const std::string bytes = Utf8Within(text, 254);
    if (bytes.empty() && emptyIsZero) {
        PutByte(buffer, 0);
        return;
    }
    PutByte(buffer, static_cast<uint8_t>(bytes.size() + 1));
    PutBytes(buffer, bytes.c_str(), bytes.size() + 1);
}

} // namespace boardmessages_detail

void HandleBulletinBoard(PacketReader& message)
{
    uint8_t kind = 0;
    if (!message.GetByte(kind))
        return;
    switch (kind) {
    case BoardMessages::OPEN_BOARD:
        boardmessages_detail::OpenBoard(message);
        break;
    case BoardMessages::SUMMARY:
        boardmessages_detail::Summary(message);
        break;
    case BoardMessages::MESSAGE:
        boardmessages_detail::Body(message);
        break;
    default:
        VTReport::warning("Board message of unknown kind %u.\n", kind);
        break;
    }
}

void BuildBoardRequest(PacketBuffer& buffer, uint8_t kind, uint32_t board, uint32_t message)
{
    PacketStart(buffer, 0x71);
    PutByte(buffer, kind);
    PutLong(buffer, board);
    PutLong(buffer, message);
}

void BuildBoardPost(PacketBuffer& buffer, uint32_t board, uint32_t replyTo, const std::u16string& subject,
                    const std::vector<std::u16string>& lines)
{
    PacketStart(buffer, 0x71);
    PutByte(buffer, BoardMessages::POST);
    PutLong(buffer, board);
    PutLong(buffer, replyTo);
    boardmessages_detail::PutText(buffer, subject, true);
    const size_t n = std::min<size_t>(lines.size(), 255);
    PutByte(buffer, static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
        boardmessages_detail::PutText(buffer, lines[i], false);
}

void RegisterBoardHandlers()
{
    PacketManager::SetHandler(0x71, HandleBulletinBoard);
}
