/*
 * Finds, opens and tracks the client's files through an ordered list of search folders and a table
 * of opened files, both kept in one shared state. startup builds the folder list from what
 * setInstallPaths stored, so that call has to come first; the openers and the folder getters start
 * the manager themselves when nobody has. open asks the table, then the user folder, and for
 * reading also the search folders, first with the name as given and then ignoring case. A stream
 * it opens has a table entry, and seek, close and getOpenFileSize work through that entry.
 */
#include "core/FileManager.h"

#include "core/SafeFile.h"
#include "core/VTReport.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

struct SearchPathEntry {
    std::string path;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
};

namespace filemanager {

struct State {
    // Goes up before the folders are known and stays up after a successful startup until shutdown.
    // It keeps lazyStart from entering startup a second time when something asks for a path while
    // startup is running.
    bool starting = false;
    bool started = false;
    bool installSet = false;
    bool installInfoFound = false;
    std::string exePath;
    std::string instCDPath;
    std::string hdPath;
    std::string cdPath;
    bool hdSet = false;
    bool cdSet = false;
    std::vector<SearchPathEntry> searchPaths;
    // Entries stay after their stream is closed, so a later open of the same name can go straight
    // to the path found before. Adding an entry may move the table, which invalidates pointers
    // into it.
    std::vector<FileManager::OpenFileEntry> openFiles;
    // One buffer shared by exists, openOnSearchPaths and openAbsolute. exists returns a pointer to
    // it, so the next of these calls overwrites that result.
    char currentFileName[FileManager::MAX_FILENAME_LENGTH] = {};
};

State& state()
{
    static State s;
    return s;
}

} // namespace filemanager

// Shown without its final full stop when no installation info was there at all, with it when the
// info names no folder, so a player's report tells one from the other.
const char* const INSTALL_TEXT =
    "Veltora Online does not appear to be installed correctly on your system. Please "
    "re-install VT by running the setup.exe program located on your VT CD-ROM";

// Null becomes an empty name, and backslashes become slashes, so "art\tiles.mul" and
// "art/tiles.mul" are the same name from here on.
std::string normalizeName(const char* name)
{
    std::string s = name ? name : "";
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

// Accepts a folder or a file in it: an existing folder "/games/vt" gives "/games/vt/", and the
// file "/games/vt/client.exe" gives the same. A bare file name gives an empty string, which
// startup refuses. stat fails on an empty value, so back() is not called on one.
std::string folderOf(const std::string& value)
{
    struct stat sb {};
    if (stat(value.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode))
        return value.back() == '/' ? value : value + "/";
    size_t slash = value.find_last_of('/');
    return slash == std::string::npos ? std::string() : value.substr(0, slash + 1);
}

// The two parts are joined with no slash between them, so `a` has to end in one if it is a folder.
// The extra 1 is the terminator; on false the buffer is untouched.
bool composeInto(char* buffer, const std::string& a, const std::string& b)
{
    if (a.size() + b.size() + 1 > FileManager::MAX_FILENAME_LENGTH)
        return false;
    std::memcpy(buffer, a.data(), a.size());
    std::memcpy(buffer + a.size(), b.data(), b.size());
    buffer[a.size() + b.size()] = 0;
    return true;
}

// A missing file also gives 0, so the result does not tell it from an empty one.
int64_t statSize(const std::string& path)
{
    struct stat sb {};
    return stat(path.c_str(), &sb) == 0 ? static_cast<int64_t>(sb.st_size) : 0;
}

FileManager::OpenFileEntry* findOpenEntry(FILE* stream)
{
    // Closed entries remain in the table, so the open mark is tested along with the stream.
    for (auto& e : filemanager::state().openFiles)
        if (e.open && e.stream == stream)
            return &e;
    return nullptr;
}

} // namespace

// Resolves the name one component at a time, matching each against the folder's real entries.
// "Art/Tiles.MUL" under "data" may match the folder "art" and then the file "tiles.mul", giving
// "data/art/tiles.mul". The result is empty when a component has no match. There is no way back:
// of two folders whose names differ only in case, one is chosen and the other is not searched.
std::string FindIgnoringCase(const std::string& folder, const std::string& relName)
{
    std::string dir = folder.empty() ? std::string("./") : folder;
    if (dir.back() != '/')
        dir += '/';
    size_t start = 0;
    while (true) {
        size_t slash = relName.find('/', start);
        std::string component =
            relName.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // A leading or doubled slash yields an empty component and is passed over. At the end of
        // the name it means that no file was named, as in "art/".
        if (component.empty()) {
            if (slash == std::string::npos)
                return {};
            start = slash + 1;
            continue;
        }
        DIR* d = opendir(dir.c_str());
        if (!d)
            return {};
        // A folder is no file, and a file no folder to look into: an entry of the wrong kind is
        // passed over, so that a same-named entry of the right kind is found instead.
        const bool wantFolder = slash != std::string::npos;
        std::string match;
        while (dirent* ent = readdir(d)) {
            if (strcasecmp(ent->d_name, component.c_str()) != 0)
                continue;
            struct stat sb {};
            // An entry that cannot be examined, such as a link to nothing, is no candidate.
            if (stat((dir + ent->d_name).c_str(), &sb) != 0)
                continue;
            const bool isFolder = S_ISDIR(sb.st_mode);
            if (isFolder != wantFolder)
                continue;
            match = ent->d_name;
            // An entry spelled exactly as asked wins at once. Without one, the last match readdir
            // lists is kept, and that order is up to the file system.
            if (match == component)
                break;
        }
        closedir(d);
        if (match.empty())
            return {};
        if (slash == std::string::npos)
            return dir + match;
        dir += match + "/";
        start = slash + 1;
    }
}

// Only stores the values; startup reads them. A call while the manager is started shows no effect
// until it has been shut down and started again.
void FileManager::setInstallPaths(const std::string& exePath, const std::string& instCDPath, bool infoFound)
{
    filemanager::state().installSet = true;
    filemanager::state().installInfoFound = infoFound;
    filemanager::state().exePath = exePath;
    filemanager::state().instCDPath = instCDPath;
}

bool FileManager::isStarted()
{
    return filemanager::state().started;
}

void FileManager::startup()
{
    filemanager::State& s = filemanager::state();
    VTReport::print("FileManager::startup: starting...\n");
    if (s.started)
        return;
    // An earlier startup may have stopped halfway, so everything it could have filled is cleared
    // first.
    s.hdSet = s.cdSet = false;
    s.hdPath.clear();
    s.cdPath.clear();
    s.searchPaths.clear();
    s.openFiles.clear();
    s.starting = true;

    if (!s.installSet || s.exePath.empty()) {
        VTReport::fatal("%s%s\n", INSTALL_TEXT, s.installSet && s.installInfoFound ? "." : "");
        // If the report returns, `starting` has to drop again; otherwise lazyStart would take the
        // manager for usable and not retry.
        s.starting = false;
        return;
    }
    s.hdPath = folderOf(s.exePath);
    if (s.hdPath.empty()) {
        VTReport::fatal("FileManager::setHDPath: HDPath not set\n");
        s.starting = false;
        return;
    }
    s.hdSet = true;
    VTReport::print("FileManager::setHDPath: set HDPath to '%s'\n", s.hdPath.c_str());
    // The order of these calls is the search order: hard disk folder, medium folder, then the
    // tutorial folders of each. The first folder that has a file supplies it.
    addSearchPath(s.hdPath.c_str(), 1, 1);

    // Set even without a medium folder: that case is allowed, and getCDPath then answers with an
    // empty string instead of a fatal report.
    s.cdSet = true;
    if (!s.instCDPath.empty()) {
        std::string cd = s.instCDPath;
        if (cd.back() != '/' && cd.back() != '\\')
            cd += '/';
        // A medium path of "/media/vt" becomes "/media/vt/client/". The test below counts one more
        // character for the terminator, and a path that is too long leaves cdPath empty.
        cd += "client/";
        if (cd.size() + 1 > MAX_CD_PATH_LENGTH) {
            VTReport::fatal("FileManager::setCDPath: temp >= MAX_CD_PATH_LENGTH.\n");
        } else {
            s.cdPath = normalizeName(cd.c_str());
        }
    }
    if (s.cdPath.empty()) {
        VTReport::error("FileManager::setCDPath: CDPath not set\n");
    } else {
        VTReport::print("FileManager::setCDPath: set CDPath to '%s'\n", s.cdPath.c_str());
        addSearchPath(s.cdPath.c_str(), 1, 0);
    }
    addSearchPath((s.hdPath + "tutorial/").c_str(), 1, 1);
    addSearchPath((s.cdPath + "tutorial/").c_str(), 1, 1);

    VTReport::print("FileManager::startup: search paths are:\n");
    for (const auto& p : s.searchPaths)
        VTReport::print(" %s\n", p.path.c_str());
    s.started = true;
}

// Clears the table without closing the streams in it. Callers have to close theirs before this,
// because close() no longer recognises them afterwards.
void FileManager::shutdown()
{
    filemanager::State& s = filemanager::state();
    VTReport::print("FileManager::shutdown: stopping...\n");
    if (!s.started)
        return;
    // Has to run before the table is cleared below, since it lists the entries.
    reportOpenFiles();
    s.hdPath.clear();
    s.cdPath.clear();
    s.hdSet = s.cdSet = false;
    s.starting = false;
    s.searchPaths.clear();
    s.openFiles.clear();
    s.started = false;
    VTReport::print("FileManager::shutdown: stopped.\n");
}

// Starts the manager on first use; `caller` serves only the warning. True also while startup is
// still running, so its own calls get through, and false when the startup failed, on which open
// and openAbsolute give null.
bool FileManager::lazyStart(const char* caller)
{
    filemanager::State& s = filemanager::state();
    if (!s.starting && !s.started) {
        startup();
        VTReport::warning(
            "FileManager::%s: had to startup FileManager. VT startup code needs to be re-designed!\n",
            caller);
    }
    return s.started || s.starting;
}

// The pointer leads into the shared state, so a caller that needs the path beyond shutdown must
// copy it.
const char* FileManager::getHDPath()
{
    lazyStart("getHDPath");
    if (!filemanager::state().hdSet) {
        VTReport::fatal(
            "FileManager::getHDPath: HDPath is not set. maybe you have not called FileManager::startup?\n");
        return "";
    }
    return filemanager::state().hdPath.c_str();
}

// An empty string is a valid answer here: it means that the installation names no usable medium
// folder.
const char* FileManager::getCDPath()
{
    lazyStart("getCDPath");
    if (!filemanager::state().cdSet) {
        VTReport::fatal(
            "FileManager::getCDPath: CDPath is not set. maybe you have not called FileManager::startup?\n");
        return "";
    }
    return filemanager::state().cdPath.c_str();
}

// Index 0 is the folder searched first. An index outside the list gives null, so a caller may
// count up until then. Unlike the folder getters, this does not start the manager.
const char* FileManager::getSearchPath(int index)
{
    if (index < 0 || index >= static_cast<int>(filemanager::state().searchPaths.size()))
        return nullptr;
    return filemanager::state().searchPaths[static_cast<size_t>(index)].path.c_str();
}

int FileManager::getNumSearchPaths()
{
    return static_cast<int>(filemanager::state().searchPaths.size());
}

// Appends at the end, so a new folder is searched after those already there. The same folder given
// twice is listed twice.
void FileManager::addSearchPath(const char* path, uint8_t flag1, uint8_t flag2)
{
    filemanager::State& s = filemanager::state();
    if (!path)
        return;
    if (std::strlen(path) >= SearchPathInfo::MAX_PATH_LENGTH) {
        VTReport::fatal(
            "FileManager::addSearchPath: strlen(new_path) >= SearchPathInfo::MAX_PATH_LENGTH. VT startup "
            "code needs to be re-designed so we can allocate memory here!\n");
        return;
    }
    // The last slot is not handed out, so the list holds at most MAX_SEARCH_PATHS - 1 folders.
    if (static_cast<int>(s.searchPaths.size()) >= MAX_SEARCH_PATHS - 1) {
        VTReport::fatal(
            "FileManager::addSearchPath: numSearchPaths >= MAX_SEARCH_PATHS. VT startup code needs to be "
            "re-designed so we can allocate memory here!\n");
        return;
    }
    s.searchPaths.push_back({normalizeName(path), flag1, flag2});
    VTReport::print("FileManager::addSearchPath: search paths are:\n");
    for (const auto& p : s.searchPaths)
        VTReport::print(" %s\n", p.path.c_str());
}

// Looks for the name exactly as spelled, in one folder. `folder` must end with a slash, as none is
// added. A folder of that name counts as found too, and a null `file` tests `folder` itself.
const char* FileManager::exists(const char* folder, const char* file)
{
    VTReport::print("FileManager::exists: searching for file '%s' in path '%s'.\n", file ? file : "",
                    folder ? folder : "(null)");
    if (!folder) {
        VTReport::fatal("FileManager::exists: path==NULL.\n");
        return nullptr;
    }
    std::string name = normalizeName(file);
    // This limit is stricter than the one in composeInto, so the result of the call below needs no
    // test.
    if (std::strlen(folder) + name.size() + 4 >= MAX_FILENAME_LENGTH) {
        VTReport::fatal(
            "FileManager::exists: strlen(path) + strlen(file) + 4 >= MAX_FILENAME_LENGTH. VT startup code "
            "needs to be re-designed so we can allocate memory here!\n");
        return nullptr;
    }
    char* cur = filemanager::state().currentFileName;
    composeInto(cur, folder, name);
    VTReport::print("FileManager::exists: currentFileName = '%s'.\n", cur);
    struct stat sb {};
    if (stat(cur, &sb) != 0)
        return nullptr;
    VTReport::print("FileManager::exists: found '%s'.\n", cur);
    // Points into the shared buffer; copy it before the next search.
    return cur;
}

// Takes charge of the stream: when a limit refuses the entry, the stream is closed here, so a
// caller just returns null. On success the new entry is the last in the table, which callers rely
// on when they set further fields through back().
bool FileManager::addFile(const char* givenName, const char* actualName, const char* mode, FILE* stream)
{
    filemanager::State& s = filemanager::state();
    // Each limit names itself in the report; the table's last slot is never handed out, as the
    // search paths' is not.
    const char* limit = nullptr;
    // Equal to the limit is already too long, as the terminator needs a place. The table limit
    // counts closed entries as well, since they keep their slots.
    if (std::strlen(givenName) >= SearchPathInfo::MAX_NAME_LENGTH)
        limit = "FileManager::addFile: strlen(given_filename) > SearchPathInfo::MAX_PATH_LENGTH.";
    else if (std::strlen(actualName) >= SearchPathInfo::MAX_NAME_LENGTH)
        limit = "FileManager::addFile: strlen(actual_filename) > SearchPathInfo::MAX_PATH_LENGTH.";
    else if (std::strlen(mode) >= SearchPathInfo::MAX_ACCESS_MODE_LENGTH)
        limit = "FileManager::addFile: strlen(access_mode) > SearchPathInfo::MAX_ACCESS_MODE_LENGTH.";
    else if (static_cast<int>(s.openFiles.size()) >= MAX_OPEN_FILES - 1)
        limit = "FileManager::addOpenFile: numOpenFiles >= MAX_OPEN_FILES.";
    if (limit) {
        VTReport::fatal("%s VT startup code needs to be re-designed so we can allocate memory here!\n",
                        limit);
        std::fclose(stream);
        return false;
    }
    // A stream closed without close() leaves its entry marked open; once the C library hands the
    // same address to this new stream, that entry would answer for it with the old file's name.
    for (OpenFileEntry& old : s.openFiles)
        if (old.open && old.stream == stream) {
            VTReport::warning("FileManager::addOpenFile: '%s' was closed without the file manager.\n",
                              old.actualName.c_str());
            old.open = false;
            old.stream = nullptr;
        }
    OpenFileEntry e;
    e.givenName = givenName;
    e.actualName = actualName;
    e.mode = mode;
    e.stream = stream;
    e.open = true;
    e.timesOpened = 1;
    // Measured after fopen, so a file just opened with "w" is recorded with size 0.
    e.size = statSize(actualName);
    VTReport::print("FileManager::addOpenFile: file '%s' added to list. size is %d.\n", actualName,
                    static_cast<int>(e.size));
    s.openFiles.push_back(std::move(e));
    return true;
}

// A name opened before is reopened at the path found then. A caller that still holds that stream
// keeps it: the new open gets an entry of its own instead of closing the old stream under it.
FILE* FileManager::openThroughTable(const char* caller, const char* name, const char* mode)
{
    filemanager::State& s = filemanager::state();
    // A closed entry is preferred, because its slot can be used again. An open one serves when
    // there is no closed one, and then a second entry is added.
    OpenFileEntry* closedMatch = nullptr;
    OpenFileEntry* openMatch = nullptr;
    std::string wanted = normalizeName(name);
    bool writing = std::strpbrk(mode, "wa+") != nullptr;
    for (auto& e : s.openFiles) {
        // Names are compared without regard to case or slash direction, so "Art\Tiles.mul" finds
        // the entry made for "art/tiles.mul".
        if (strcasecmp(normalizeName(e.givenName.c_str()).c_str(), wanted.c_str()) != 0)
            continue;
        // A mode that writes passes over entries from outside the user folder, so a path found
        // there for reading is not reopened for writing.
        if (writing && !e.inUserFolder)
            continue;
        // The user's own copy of a file shadows the installation's.
        if (!e.open && (!closedMatch || (e.inUserFolder && !closedMatch->inUserFolder)))
            closedMatch = &e;
        else if (e.open)
            openMatch = &e;
    }
    OpenFileEntry* e = closedMatch ? closedMatch : openMatch;
    if (!e)
        return nullptr;
    // A copy the user saved since the installation's was found takes its place.
    struct stat own {};
    // Null is no failure here: open goes on to openInUserFolder, which then picks up the user's
    // copy.
    if (!e->inUserFolder && stat(UserPath(wanted).c_str(), &own) == 0 && S_ISREG(own.st_mode))
        return nullptr;
    if (e->mode.size() >= SearchPathInfo::MAX_ACCESS_MODE_LENGTH)
        return nullptr;
    FILE* f = std::fopen(e->actualName.c_str(), mode);
    if (!f) {
        // This does not end the search in open or openAbsolute either; both go on as if the name
        // had no entry.
        VTReport::error(
            "FileManager::%s: file '%s' was opened before, but cannot be opened again. check for illegal "
            "access mode.\n",
            caller, name);
        return nullptr;
    }
    if (e == openMatch) {
        // The values are copied out first because addFile appends to the table and may move it,
        // after which `e` and its strings are gone. Nothing may use `e` after that call. If the
        // entry found was opened once, the new one records 2.
        int times = e->timesOpened + 1;
        bool inUserFolder = e->inUserFolder;
        std::string given = e->givenName, actual = e->actualName;
        if (!addFile(given.c_str(), actual.c_str(), mode, f))
            return nullptr;
        s.openFiles.back().timesOpened = times;
        s.openFiles.back().inUserFolder = inUserFolder;
        VTReport::print("FileManager::%s: file '%s' now open %d times.\n", caller, name, times);
        return f;
    }
    // Nobody holds a closed entry's stream, so the entry is used again in place. Its size is
    // measured anew, as the file may have changed since, while its count of reads runs on.
    e->stream = f;
    e->open = true;
    e->mode = mode;
    e->size = statSize(e->actualName);
    e->timesOpened++;
    VTReport::print("FileManager::%s: file '%s' now open %d times.\n", caller, name, e->timesOpened);
    return f;
}

// The user folder holds the files the client writes; a copy there shadows the installation's.
FILE* FileManager::openInUserFolder(const char* name, const char* mode, bool mustExist)
{
    filemanager::State& s = filemanager::state();
    std::string path = UserPath(normalizeName(name));
    struct stat sb {};
    // Only a regular file counts as the user's copy: on Linux fopen opens a folder for reading
    // without complaint, and that would hide the installation's file.
    if (mustExist && (stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)))
        return nullptr;
    FILE* f = std::fopen(path.c_str(), mode);
    if (!f)
        return nullptr;
    if (!addFile(name, path.c_str(), mode, f))
        return nullptr;
    // addFile leaves the mark false, so it is set afterwards. Without it openThroughTable would
    // neither reuse this entry for writing nor prefer it to the installation's copy.
    s.openFiles.back().inUserFolder = true;
    VTReport::print("FileManager::open: opened '%s' with mode '%s'.\n", path.c_str(), mode);
    return f;
}

// Goes through all folders twice, first with the name as given and then ignoring case. A file
// spelled exactly right in a later folder therefore wins over one in an earlier folder whose name
// differs in case.
FILE* FileManager::openOnSearchPaths(const char* name, const char* mode)
{
    filemanager::State& s = filemanager::state();
    std::string rel = normalizeName(name);
    VTReport::print("FileManager::open: looking for file with name 'as-is' on all search paths.\n");
    for (const auto& sp : s.searchPaths) {
        // Only this folder is skipped; the name may still fit behind a shorter one.
        if (!composeInto(s.currentFileName, sp.path, rel)) {
            VTReport::warning("FileManager::open: '%s' + '%s' is too long; skipped.\n", sp.path.c_str(),
                              name);
            continue;
        }
        VTReport::print("FileManager::open: trying to open '%s' with mode '%s'.\n", s.currentFileName, mode);
        struct stat sb {};
        // fopen can open a folder for reading, which would end the search with a stream that
        // yields no data.
        if (stat(s.currentFileName, &sb) == 0 && S_ISDIR(sb.st_mode))
            continue;
        if (FILE* f = std::fopen(s.currentFileName, mode)) {
            std::string actual = s.currentFileName;
            // A refusal by the table ends the search. addFile has closed the stream by then.
            if (!addFile(name, actual.c_str(), mode, f))
                return nullptr;
            VTReport::print("FileManager::open: opened '%s' with mode '%s'.\n", actual.c_str(), mode);
            return f;
        }
    }
    VTReport::warning(
        "FileManager::open: failed to open '%s' with given mode '%s' on any of paths in searchPaths.\n", name,
        mode);
    VTReport::warning(
        "FileManager::open ('fuzzy find'): looking for '%s' on searchPaths, but ignoring case.\n", name);
    for (const auto& sp : s.searchPaths) {
        std::string found = FindIgnoringCase(sp.path, rel);
        // With an empty second part this mainly tests the length: a path too long for the shared
        // buffer is passed over like a missing file.
        if (found.empty() || !composeInto(s.currentFileName, found, ""))
            continue;
        if (FILE* f = std::fopen(found.c_str(), mode)) {
            if (!addFile(name, found.c_str(), mode, f))
                return nullptr;
            VTReport::print("FileManager::open: opened '%s' with mode '%s'.\n", found.c_str(), mode);
            return f;
        }
    }
    VTReport::warning(
        "FileManager::open: failed to open '%s' with given mode '%s' on any of paths in searchPaths, "
        "even by ignoring case.\n",
        name, mode);
    return nullptr;
}

FILE* FileManager::open(const char* name, const char* mode)
{
    if (!name || !mode)
        return nullptr;
    VTReport::print("FileManager::open: begin. filename='%s'\n", name);
    if (!lazyStart("open"))
        return nullptr;
    // Tested ahead of the table, since addFile would answer the same mode with a fatal report.
    if (std::strlen(mode) >= SearchPathInfo::MAX_ACCESS_MODE_LENGTH) {
        VTReport::error("FileManager::open: access mode '%s' is too long.\n", mode);
        return nullptr;
    }
    FILE* f = openThroughTable("open", name, mode);
    VTReport::print("FileManager::open: finished searching list of opened files.\n");
    if (!f) {
        // The installation is only ever read: modes that write open in the user folder.
        bool writing = std::strpbrk(mode, "wa+") != nullptr;
        // When reading, the user's copy has to exist already, and having none is normal. When
        // writing, fopen itself decides: "wb" creates the file, while "r+b" counts as writing too
        // and fails without a copy in the user folder.
        f = openInUserFolder(name, mode, !writing);
        // Only reading goes on to the search folders; a failed write ends with null.
        if (!f && !writing)
            f = openOnSearchPaths(name, mode);
        if (!f)
            return nullptr;
    }
    VTReport::print("FileManager::open: seeking to start of file.\n");
    return f;
}

// Opens the path as given, with neither the search folders nor the fallback that ignores case. The
// mode is not confined to reading here: a path opened for writing is written where it stands.
FILE* FileManager::openAbsolute(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    VTReport::print("FileManager::openAbsolute: begin. filename='%s'\n", path);
    if (!lazyStart("openAbsolute"))
        return nullptr;
    filemanager::State& s = filemanager::state();
    if (std::strlen(mode) >= SearchPathInfo::MAX_ACCESS_MODE_LENGTH)
        return nullptr;
    // Paths opened here are not marked as the user folder's, so a mode that writes does not reuse
    // their entries; it opens the path below and adds a new one.
    FILE* f = openThroughTable("openAbsolute", path, mode);
    VTReport::print("FileManager::openAbsolute: finished searching list of opened files.\n");
    if (!f) {
        VTReport::print("FileManager::openAbsolute: looking for file with name 'as-is'.\n");
        if (!composeInto(s.currentFileName, normalizeName(path), "")) {
            VTReport::warning("FileManager::openAbsolute: failed to open '%s'.\n", path);
            return nullptr;
        }
        VTReport::print("FileManager::openAbsolute: trying to open '%s' with mode '%s'.\n", s.currentFileName,
                        mode);
        f = std::fopen(s.currentFileName, mode);
        if (!f) {
            VTReport::warning("FileManager::openAbsolute: failed to open '%s'.\n", path);
            return nullptr;
        }
        std::string actual = s.currentFileName;
        if (!addFile(path, actual.c_str(), mode, f))
            return nullptr;
        VTReport::print("FileManager::openAbsolute: opened '%s' with mode '%s'.\n", actual.c_str(), mode);
    }
    VTReport::print("FileManager::openAbsolute: seeking to start of file.\n");
    return f;
}

// Returns the number of whole items, not bytes; the two agree only when `size` is 1. Reaching the
// end of the file early brings the warning too. A stream the table does not know is read all the
// same, just not counted.
size_t FileManager::read(void* dst, size_t size, size_t count, FILE* stream)
{
    if (!stream)
        return 0;
    for (auto& e : filemanager::state().openFiles)
        if (e.stream == stream)
            e.numReads++;
    size_t got = std::fread(dst, size, count, stream);
    if (got != count)
        VTReport::warning("FileManager::read: items_read(%d) != count(%d)\n", static_cast<int>(got),
                          static_cast<int>(count));
    return got;
}

// A short count is returned without any report, so the caller has to compare it with `count`. The
// data may still sit in the stream's buffer until it is flushed or closed.
size_t FileManager::write(const void* src, size_t size, size_t count, FILE* stream)
{
    return stream ? std::fwrite(src, size, count, stream) : 0;
}

// Unlike read and write, refuses a stream that has no open entry. The -1 is also what fseek
// returns on failure, so callers need a single test.
int FileManager::seek(FILE* stream, long offset, int whence)
{
    if (!stream || !findOpenEntry(stream)) {
        VTReport::fatal("FileManager::seek: trying to seek into unopened or unknown file!\n");
        return -1;
    }
    return std::fseek(stream, offset, whence);
}

void FileManager::close(FILE* stream)
{
    if (!stream)
        return;
    OpenFileEntry* e = findOpenEntry(stream);
    // A stream without an open entry is left as it is and not closed, so one opened by other means
    // has to be closed by those means.
    if (!e) {
        VTReport::warning("FileManager::close: trying to close unopened or unknown file!\n");
        return;
    }
    VTReport::print("FileManager::close: closing file '%s'.\n", e->actualName.c_str());
    std::fclose(stream);
    // The entry itself remains, and openThroughTable uses its path and slot again when the name is
    // next opened.
    e->open = false;
    e->stream = nullptr;
}

// Gives the size recorded when the stream was opened; bytes written since do not show in it.
int64_t FileManager::getOpenFileSize(FILE* stream)
{
    auto& files = filemanager::state().openFiles;
    // Searched from the end, so the newest entry for the stream answers.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        if (it->stream == stream)
            return it->size;
    VTReport::fatal("FileManager::getOpenFileSize: file not found.\n");
    return 0;
}

// Empty for null and for a stream with no open entry.
std::string FileManager::actualNameOf(FILE* stream)
{
    OpenFileEntry* e = stream ? findOpenEntry(stream) : nullptr;
    return e ? e->actualName : std::string();
}

// Reads a whole file and returns its length in bytes, or 0 on failure. With a null `*buffer` the
// memory is allocated here, `capacity` is ignored, and the caller releases it with std::free.
// Otherwise the file goes into the caller's buffer, if it fits. An empty file also gives 0 and
// leaves `*buffer` alone.
int FileManager::load(const char* name, void** buffer, size_t capacity)
{
    if (!buffer)
        return 0;
    FILE* f = open(name, "rb");
    size_t got = 0;
    if (f) {
        int64_t size = getOpenFileSize(f);
        // The size recorded at open may be stale; the stream's own size is the one we read.
        struct stat sb {};
        if (fstat(fileno(f), &sb) == 0)
            size = sb.st_size;
        // The length is returned as an int, so larger files are refused; an empty file has nothing
        // to read.
        if (size > 0 && size < 0x7FFFFFFF) {
            void* dst = *buffer;
            bool allocated = false;
            if (!dst) {
                VTReport::print("FileManager::load: file '%s'. allocating %d bytes of memory\n", name,
                                static_cast<int>(size));
                dst = std::malloc(static_cast<size_t>(size));
                // Marks memory taken by this call, so that the cleanup below cannot free a buffer
                // belonging to the caller.
                allocated = dst != nullptr;
            } else if (static_cast<uint64_t>(size) > capacity) {
                VTReport::error(
                    "FileManager::load: file '%s' has %d bytes, more than the %d bytes of the buffer.\n",
                    name, static_cast<int>(size), static_cast<int>(capacity));
                // A null target skips the read: a file that does not fit is refused whole, not
                // cut.
                dst = nullptr;
            }
            if (dst) {
                got = read(dst, 1, static_cast<size_t>(size), f);
                if (got != static_cast<size_t>(size)) {
                    VTReport::error("FileManager::load: file '%s'. loaded(%d) != len(%d)\n", name,
                                    static_cast<int>(got), static_cast<int>(size));
                    // Part of a file counts as none. A caller's own buffer may have been partly
                    // overwritten by then.
                    got = 0;
                }
                if (allocated) {
                    // The pointer is handed over only after a complete read; after a failed one
                    // `*buffer` is still null.
                    if (got)
                        *buffer = dst;
                    else
                        std::free(dst);
                }
            }
        }
        // Reached whatever happened to the size, the memory or the read, so the stream does not
        // stay open.
        close(f);
    }
    if (got == 0) {
        VTReport::warning("FileManager::load: failed to load '%s'.\n", name ? name : "");
        return 0;
    }
    return static_cast<int>(got);
}

// Wraps the other overload and lets it allocate, which is why the capacity of 0 plays no part.
// `out` is emptied first and stays empty on failure; an empty file counts as a failure as well.
bool FileManager::load(const char* name, std::vector<uint8_t>& out)
{
    out.clear();
    void* buf = nullptr;
    int n = load(name, &buf, 0);
    if (n <= 0)
        return false;
    auto* p = static_cast<uint8_t*>(buf);
    out.assign(p, p + n);
    std::free(buf);
    return true;
}

// Lists closed entries too, marked "no", so the log shows what has been opened since startup and
// how often.
void FileManager::reportOpenFiles()
{
    VTReport::print("FileManager::reportOpenFiles:\n");
    VTReport::print(" open timesOpened         size numreads            givenName actualName\n");
    for (const auto& e : filemanager::state().openFiles)
        VTReport::print("%s %11d %12d %8d %20s %s\n", e.open ? "  yes" : "   no", e.timesOpened,
                        static_cast<int>(e.size), e.numReads, e.givenName.c_str(), e.actualName.c_str());
}

// This is the live table, not a copy: opening a file may move its entries, so hold no pointer or
// iterator into it across an open, and shutdown empties it.
const std::vector<FileManager::OpenFileEntry>& FileManager::openFiles()
{
    return filemanager::state().openFiles;
}
