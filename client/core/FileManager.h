// The one place where loose files are opened by name: an ordered list of search paths (the
// installation folder, the medium's client folder, their "tutorial" folders and any the
// configuration adds) and a table of every file ever opened, so that a second open of a name goes
// straight to the path found the first time and the open files can be listed at shutdown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class FileManager {
public:
    static constexpr int MAX_SEARCH_PATHS = 10;
    static constexpr int MAX_OPEN_FILES = 1000;
    static constexpr size_t MAX_FILENAME_LENGTH = 4096;
    static constexpr size_t MAX_CD_PATH_LENGTH = 1024;

    struct SearchPathInfo {
        static constexpr size_t MAX_PATH_LENGTH = 512;  // one search path
        static constexpr size_t MAX_NAME_LENGTH = 1024; // given and actual names of open files
        static constexpr size_t MAX_ACCESS_MODE_LENGTH = 8;
    };

    struct OpenFileEntry {
        std::string givenName;
        std::string actualName;
        std::string mode;
        FILE* stream = nullptr;
        bool open = false;
        int timesOpened = 0;
        int64_t size = 0;
        int numReads = 0;
        bool inUserFolder = false; // opened for writing in the user folder
    };

    // The installation-info values ("ExePath", "InstCDPath") that locate the game; the start-up
    // code hands them over before `startup`. `infoFound` is false when no installation info was
    // there at all, as opposed to info without "ExePath"; the fatal report words the two apart.
    static void setInstallPaths(const std::string& exePath, const std::string& instCDPath,
                                bool infoFound = true);

    static void startup();
    static void shutdown();
    static bool isStarted();

    static const char* getHDPath();
    static const char* getCDPath();
    static const char* getSearchPath(int index);
    static int getNumSearchPaths();
    static void addSearchPath(const char* path, uint8_t flag1, uint8_t flag2);

    // The composed path when `file` exists in `folder`, else null. The result lives in a buffer
    // shared with `open` and `openAbsolute`.
    static const char* exists(const char* folder, const char* file);

    // Opens `name` through the table, then through every search path as given, then on a second
    // pass ignoring case. Backslashes in `name` separate folders as slashes do. A mode that writes
    // opens the name in the user folder instead: the installation is only ever read.
    static FILE* open(const char* name, const char* mode);
    static FILE* openAbsolute(const char* path, const char* mode);

    static size_t read(void* dst, size_t size, size_t count, FILE* stream);
    static size_t write(const void* src, size_t size, size_t count, FILE* stream);
    static int seek(FILE* stream, long offset, int whence);
    static void close(FILE* stream);
    static int64_t getOpenFileSize(FILE* stream);
    // The path an open stream was opened at; empty for a stream the table does not hold.
    static std::string actualNameOf(FILE* stream);

    // Reads the whole file `name`. With *buffer null, allocates it (the caller frees it with
    // free()); otherwise *buffer holds `capacity` bytes and a larger file is refused. Returns the
    // bytes read, 0 on any failure.
    static int load(const char* name, void** buffer, size_t capacity = 0);
    static bool load(const char* name, std::vector<uint8_t>& out);

    static void reportOpenFiles();
    static const std::vector<OpenFileEntry>& openFiles();

private:
    static FILE* openThroughTable(const char* caller, const char* name, const char* mode);
    static FILE* openInUserFolder(const char* name, const char* mode, bool mustExist);
    static FILE* openOnSearchPaths(const char* name, const char* mode);
    // False (the stream is then closed) when the table is full or a name too long.
    static bool addFile(const char* givenName, const char* actualName, const char* mode, FILE* stream);
    static bool lazyStart(const char* caller);
};

// Looks for `relName` (folders separated by '/') under `folder`, comparing each component without
// regard to case. The composed path of the first match, or empty.
std::string FindIgnoringCase(const std::string& folder, const std::string& relName);
