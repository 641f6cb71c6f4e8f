/*
 * Keeps the sorted order, the grouping and the report sums of the player's skills, and sends the
 * use and lock requests. LoadSkillNames fills the name table held by WorldMessages and then sorts
 * the skill numbers into state().order, so names changed by other means need a RebuildOrder call.
 * Groups pass between state().groups and the disk through ParseSkillGroups and
 * SerializeSkillGroups, which touch no files themselves. Adding, renaming and deleting groups
 * changes memory alone until SaveSkillGroups runs. The group functions here keep group 0 in place,
 * because it takes the skills of deleted groups.
 */
#include "windows/SkillTable.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/PathSafety.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "gumps/TextManager.h"
#include "net/MessageBuilders.h"
#include "world/Mobile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace SkillTable {

namespace {

constexpr int32_t WIDE_MARK = -1;
constexpr const char* NEW_GROUP_NAME = "New Group";

// Reads a little-endian value and moves `at` past it; on failure neither `at` nor `out` changes.
bool ReadI32(const uint8_t* data, size_t size, size_t& at, int32_t& out)
{
    // Testing at > size first keeps the unsigned subtraction from wrapping to a huge remainder.
    if (at > size || size - at < 4)
        return false;
    // Bytes 01 02 00 00 give 1 + 2 * 256 = 513. The shifts work on uint32_t, so a high top byte
    // cannot overflow a signed int.
    out = static_cast<int32_t>(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 |
                               uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24);
    at += 4;
    return true;
}

void PutI32(std::string& out, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(u >> (8 * i) & 0xFF);
}

// A name field up to its terminator, at most GROUP_NAME_MAX characters; wide units keep their
// low byte, as the narrow form stores them.
std::string ReadGroupName(const uint8_t* field, bool wide)
{
    std::string name;
    // The 17th unit is never read, so a field without a terminator still ends after 16 characters.
    for (int i = 0; i < GROUP_NAME_MAX; ++i) {
        const uint16_t unit = wide ? uint16_t(field[2 * i] | field[2 * i + 1] << 8) : field[i];
        if (unit == 0)
            break;
        name += static_cast<char>(unit & 0xFF);
    }
    return name;
}

} // namespace

State& state()
{
    static State s;
    return s;
}

// The pointer refers to the stored string, so it must not be kept across a LoadSkillNames call.
const char* Name(int skill)
{
    if (skill < 0 || skill >= SKILLS)
        return "";
    return WorldMessages::state().skillNames[skill].name.c_str();
}

uint8_t UseFlags(int skill)
{
    if (skill < 0 || skill >= SKILLS)
        return 0;
    return WorldMessages::state().skillNames[skill].useFlags;
}

void RebuildOrder()
{
    // Starts again from number order on each call; sorting the previous order instead would let
    // equal names keep an outdated sequence.
    int* order = state().order;
    for (int i = 0; i < SKILLS; ++i)
        order[i] = i;
    // Bubble sort keeps equal names in number order, which the listing relies on.
    for (int pass = 0; pass < SKILLS - 1; ++pass)
        for (int i = 0; i < SKILLS - 1 - pass; ++i)
            if (std::strcmp(Name(order[i]), Name(order[i + 1])) > 0)
                std::swap(order[i], order[i + 1]);
}

void LoadSkillNames()
{
    WorldMessages::State& s = WorldMessages::state();
    for (int i = 0; i < SKILLS; ++i) {
        WorldMessages::SkillName& entry = s.skillNames[i];
        entry = {};
        int32_t length = 0, extra = 0;
        const uint8_t* record =
            CDHDCache::GetCacheItem(NAMES_INDEX_FILE, NAMES_DATA_FILE, i, &length, &extra);
        // A record needs at least its flag byte: record[0] is read next, and length - 1 would turn
        // into a huge size_t for length 0.
        if (!record || length < 1)
            continue;
        entry.useFlags = record[0];
        const auto* text = reinterpret_cast<const char*>(record + 1);
        // The name may lack a terminator, so the search is bounded by the bytes after the flag. A
        // 10-byte record allows 9 characters, and a 1-byte record gives an empty name.
        entry.name.assign(text, strnlen(text, std::min<size_t>(size_t(length) - 1, SKILL_NAME_MAX)));
    }
    s.skillNameCount = SKILLS;
    // Must follow the loop, since the sort compares the names just read.
    RebuildOrder();
}

void ResetGroups(Groups& groups)
{
    groups.count = 1;
    for (std::string& name : groups.names)
        name.clear();
    groups.names[0] = FIRST_GROUP_NAME;
    for (int32_t& g : groups.groupOf)
        g = 0;
}

bool ParseSkillGroups(const uint8_t* data, size_t size, Groups& out)
{
    size_t at = 0;
    int32_t count = 0;
    if (!ReadI32(data, size, at, count))
        return false;
    const bool wide = count == WIDE_MARK;
    if (wide && !ReadI32(data, size, at, count))
        return false;
    // Checked before the name loop, because count bounds the writes into names[MAX_GROUPS].
    if (count < 1 || count > MAX_GROUPS)
        return false;
    // Parsed into a local copy, so a file that fails halfway cannot leave a mix of old and new
    // groups in `out`.
    Groups read;
    ResetGroups(read);
    read.count = count;
    const size_t field = wide ? 2 * GROUP_NAME_BYTES : GROUP_NAME_BYTES;
    for (int g = 1; g < count; ++g) {
        // `at` never passes size here, so the subtraction cannot wrap. A narrow file with count 3
        // takes 4 + 2 * 17 + 52 * 4 = 246 bytes; bytes after that are ignored.
        if (size - at < field)
            return false;
        read.names[g] = ReadGroupName(data + at, wide);
        at += field;
    }
    for (int32_t& group : read.groupOf)
        if (!ReadI32(data, size, at, group) || group < 0 || group >= count)
            return false;
    out = read;
    return true;
}

// The name of group 0 is not written; the parser gives it FIRST_GROUP_NAME through ResetGroups.
std::string SerializeSkillGroups(const Groups& groups)
{
    std::string out;
    PutI32(out, groups.count);
    for (int g = 1; g < groups.count; ++g) {
        char field[GROUP_NAME_BYTES] = {};
        // Copies at most 16 bytes into a zeroed field of 17, so the last byte stays the
        // terminator.
        std::strncpy(field, groups.names[g].c_str(), GROUP_NAME_MAX);
        out.append(field, GROUP_NAME_BYTES);
    }
    for (int32_t group : groups.groupOf)
        PutI32(out, group);
    return out;
}

std::string GroupsPath()
{
    if (!LoginConfig::HasCharacter())
        return UserPath(GROUPS_FILE);
    const LoginConfig::State& login = LoginConfig::state();
    return UserPath(PerCharacterPath(login.AccountName, login.ShardName, login.CharacterName, GROUPS_FILE));
}

void LoadSkillGroups()
{
    Groups& groups = state().groups;
    // Comes first so that the early return and a failed parse both leave the defaults.
    ResetGroups(groups);
    std::string bytes;
    std::string path = GroupsPath();
    if (!ReadWholeFile(path, bytes)) {
        path = UserPath(GROUPS_FILE);
        if (!ReadWholeFile(path, bytes))
            return;
    }
    if (!ParseSkillGroups(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), groups))
        VTReport::warning("LoadSkillGroups: file '%s' is damaged; default groups kept.\n", path.c_str());
}

bool SaveSkillGroups()
{
    const std::string bytes = SerializeSkillGroups(state().groups);
    const std::string path = GroupsPath();
    if (const size_t slash = path.find_last_of('/'); slash != std::string::npos)
        MakeFolders(path.substr(0, slash));
    // A character folder that cannot be written sends the groups to the shared file, where the
    // load looks next; otherwise they were lost at the next start.
    if (WriteFileAtomic(path, bytes))
        return true;
    // When path already is the shared file, the write that just failed is not tried again.
    if (const std::string shared = UserPath(GROUPS_FILE); shared != path && WriteFileAtomic(shared, bytes))
        return true;
    VTReport::warning("SaveSkillGroups: cannot open file '%s' for writing.\n", "skillgump.ksd");
    return false;
}

bool DeleteGroup(int group, bool* skillsMoved)
{
    Groups& groups = state().groups;
    if (skillsMoved)
        *skillsMoved = false;
    if (group <= 0 || group >= groups.count)
        return false;
    // Deleting group 2 of 5 sends its skills to 0 and turns 3 into 2 and 4 into 3, matching the
    // shift of the names below.
    for (int32_t& g : groups.groupOf) {
        if (g == group) {
            g = 0;
            if (skillsMoved)
                *skillsMoved = true;
        } else if (g > group) {
            --g;
        }
    }
    for (int g = group; g < groups.count - 1; ++g)
        groups.names[g] = groups.names[g + 1];
    groups.names[groups.count - 1].clear();
    --groups.count;
    return true;
}

int AddGroup()
{
    Groups& groups = state().groups;
    if (groups.count >= MAX_GROUPS)
        return -1;
    // With 3 groups the new one takes index 3, which is also the returned number, and count
    // becomes 4.
    groups.names[groups.count] = NEW_GROUP_NAME;
    return groups.count++;
}

void RenameGroup(int group, const std::string& name)
{
    Groups& groups = state().groups;
    if (group < 0 || group >= groups.count)
        return;
    groups.names[group] = name.substr(0, GROUP_NAME_MAX);
}

int SkillsInGroup(int group)
{
    int n = 0;
    for (int32_t g : state().groups.groupOf)
        n += g == group;
    return n;
}

// Must run before newValue is stored in the skill table, or the difference would be 0 and nothing
// would be counted.
void ReportSkillChange(int skill, int newValue)
{
    if (skill < 0 || skill >= SKILLS)
        return;
    const int d = newValue - WorldMessages::state().skills[skill].value;
    if (d == 0)
        return;
    // Gains and losses cancel in the sum. With SkillReportDiff 10, a gain of 4 stays silent and a
    // further gain of 6 reaches 10; the line then reads "increased by 0.6%", the latest step and
    // not the sum.
    int32_t& sum = state().accumulated[skill];
    sum += d;
    if (std::abs(sum) < Options::state().SkillReportDiff)
        return;
    sum = 0;
    char text[256];
    std::snprintf(text, sizeof text, "Your skill in %s has %s by %.1f%%.  It is now %.1f%%.", Name(skill),
                  d > 0 ? "increased" : "decreased", std::abs(d) / 10.0, newValue / 10.0);
    TextManager::SystemMessage(88, 3, text);
}

void SetOpenSkillGumpOnReply(bool open)
{
    WorldMessages::state().openSkillWindowOnReply = open;
}

bool GetOpenSkillGumpOnReply()
{
    return WorldMessages::state().openSkillWindowOnReply;
}

void SendSkillUse(int skill)
{
    PacketBuffer buffer;
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", skill, 0);
    BuildTextCommand(buffer, 0x24, std::string(text));
    SendPacket(buffer);
    mobiles::state().lastSkillUsed = skill;
}

// The casts keep 16 bits of the skill and 8 bits of the lock state, so callers must pass values
// within those ranges.
void SendSkillLock(int skill, int lockState)
{
    PacketBuffer buffer;
    BuildSkillLock(buffer, static_cast<uint16_t>(skill), static_cast<uint8_t>(lockState));
    SendPacket(buffer);
}

} // namespace SkillTable
