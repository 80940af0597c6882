// Resource file access: search paths below a resource root, a cache of
// resolved full paths, and whole-file reads that pass every result through
// an optional data hook (where decryption and decompression plug in).
//
// Buffers from getFileData are allocated with new[], released by the caller
// with delete[], and always carry one zero byte after the data, so text
// readers can use them as C strings. Paths are UTF-8; '\' is accepted as a
// separator because scripts written for the other platform use it.
// Resolution and the path cache are guarded by one mutex, so loader threads
// may resolve paths while the main thread changes the search paths.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace cocos2d {

// A step applied to every buffer that getFileData reads. It receives the
// buffer (owned, new[]-allocated, zero byte after the data) and its size,
// and returns the buffer to use from then on with *size updated; it may
// return the same buffer or free it and return another one, which must also
// be new[]-allocated with at least one zero byte after *size bytes. It may
// return null (with *size 0) to report that the file yields no data.
typedef unsigned char* (*FileDataHook)(unsigned char* data, unsigned long* size);

class CCFileUtils {
public:
    static CCFileUtils* sharedFileUtils();
    static void purgeFileUtils();

    virtual ~CCFileUtils();

    // Installs the chain step applied after the raw read (null: none).
    virtual void setFileDataHook(FileDataHook hook);
    virtual FileDataHook getFileDataHook() const;

    // Reads a whole file through the search paths and the data hook. The mode
    // is accepted for compatibility; files are always read in binary mode.
    virtual unsigned char* getFileData(const char* fileName, const char* mode, unsigned long* size);
    // The raw read: no hook. Buffer of round16(length) + 32 bytes, spare zeroed.
    virtual unsigned char* readFileData(const char* fileName, const char* mode, unsigned long* size);

    // Full path of a resource: the name itself when absolute, else the first
    // search path holding it; a name found nowhere comes back unchanged.
    virtual std::string fullPathForFilename(const char* fileName);
    virtual std::string fullPathFromRelativeFile(const char* fileName, const char* relativeFile);
    virtual void purgeCachedEntries();

    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    // A copy: the list may change on another thread while the caller reads it.
    virtual std::vector<std::string> getSearchPaths();
    virtual void addSearchPath(const char* path);
    virtual void removeSearchPath(const char* path);
    virtual void removeAllPaths();

    virtual bool isFileExist(const std::string& filePath);
    virtual bool isAbsolutePath(const std::string& path);
    // The program's own writable data folder, ending with '/', created on
    // first use: $XDG_DATA_HOME/VeldraGame/ (or ~/.local/share/VeldraGame/).
    virtual std::string getWritablePath();

    // Resource root: the current directory when the utilities were first used.
    const std::string& getDefaultResourceRootPath() const { return m_defaultResRootPath; }

    // '\' becomes '/'.
    static std::string normalizeSeparators(const std::string& path);

protected:
    CCFileUtils();
    bool init();
    std::string searchPathEntry(const std::string& path) const;

    std::string m_defaultResRootPath;
    std::vector<std::string> m_searchPaths;
    std::map<std::string, std::string> m_fullPathCache;
    mutable std::recursive_mutex m_mutex;
    FileDataHook m_dataHook;
    std::string m_writablePath;
};

}  // namespace cocos2d
