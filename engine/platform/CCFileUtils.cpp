// Search-path resolution, the full-path cache and the whole-file read chain
// (raw read, then the installed data hook). See CCFileUtils.h.
#include "CCFileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CCCommon.h"

namespace cocos2d {

namespace {

CCFileUtils* s_sharedFileUtils = nullptr;

// Folders count as existing here, since search results may be either kind. stat follows links, so
// a dangling link counts as missing.
bool pathExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// mkdir -p; existing folders are fine.
void makeFolders(const std::string& path) {
    // Parents are created before children because mkdir makes one level at a time: "/a/b/" yields
    // "/a", "/a/b" and then "/a/b/". Starting at 1 keeps the leading '/' from being passed alone.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string prefix = path.substr(0, i);
            if (!prefix.empty()) mkdir(prefix.c_str(), 0755);
        }
    }
}

std::string currentDirectory() {
    char buffer[PATH_MAX];
    // Both results end with '/', so names can be appended directly.
    if (getcwd(buffer, sizeof(buffer)) == nullptr) return "./";
    return withTrailingSlash(buffer);
}

}  // namespace

class CCFileUtilsLinux : public CCFileUtils {
public:
    CCFileUtilsLinux() = default;
};

CCFileUtils* CCFileUtils::sharedFileUtils() {
    if (!s_sharedFileUtils) {
        s_sharedFileUtils = new CCFileUtilsLinux();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

// Pointers obtained earlier become invalid. The next sharedFileUtils call builds a fresh object
// with the root as its one search path, no hook and an empty cache.
void CCFileUtils::purgeFileUtils() {
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

CCFileUtils::CCFileUtils() : m_dataHook(nullptr) {}

CCFileUtils::~CCFileUtils() = default;

bool CCFileUtils::init() {
    // The root must be set before any search path is added, because searchPathEntry puts it in
    // front of relative entries.
    m_defaultResRootPath = currentDirectory();
    m_searchPaths.push_back(m_defaultResRootPath);
    return true;
}

std::string CCFileUtils::normalizeSeparators(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

void CCFileUtils::setFileDataHook(FileDataHook hook) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_dataHook = hook;
}

FileDataHook CCFileUtils::getFileDataHook() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_dataHook;
}

unsigned char* CCFileUtils::readFileData(const char* fileName, const char* mode, unsigned long* size) {
    // Cleared first so that each early return below reports zero bytes.
    if (size) *size = 0;
    if (!fileName || !*fileName) return nullptr;
    std::string fullPath = fullPathForFilename(fileName);
    // On Linux, fopen can open a folder for reading, so the file type is checked beforehand.
    if (!isRegularFile(fullPath)) return nullptr;
    FILE* fp = fopen(fullPath.c_str(), "rb");
    if (!fp) return nullptr;

    unsigned char* buffer = nullptr;
    // Stays -1 when seeking or ftell fails, which skips the allocation and leads to a null result
    // after the file is closed.
    long length = -1;
    if (fseek(fp, 0, SEEK_END) == 0) length = ftell(fp);
    if (length >= 0 && fseek(fp, 0, SEEK_SET) == 0) {
        // Room for decryption in place of whole 16-byte blocks, and for the
        // zero byte that always follows the data.
        size_t capacity = ((static_cast<size_t>(length) + 15) & ~static_cast<size_t>(15)) + 32;
        // A length of 20 rounds up to 32 and gives 64 bytes; an empty file still gets 32, so it
        // returns a non-null buffer with size 0. A failed allocation yields null instead of
        // throwing, so fclose is still reached.
        buffer = new (std::nothrow) unsigned char[capacity];
        if (buffer) {
            size_t read = fread(buffer, 1, static_cast<size_t>(length), fp);
            // Zeroing starts at the count actually read, not at the expected length, so after a
            // short read the zero byte still follows the data.
            memset(buffer + read, 0, capacity - read);
            if (size) *size = read;
        }
    }
    fclose(fp);
    return buffer;
}

unsigned char* CCFileUtils::getFileData(const char* fileName, const char* mode, unsigned long* size) {
    unsigned long localSize = 0;
    // The hook gets a usable size pointer even when the caller passed null.
    unsigned long* sizeOut = size ? size : &localSize;
    *sizeOut = 0;
    unsigned char* data = readFileData(fileName, "rb", sizeOut);
    // The hook pointer is copied under the lock but called outside it, so a slow hook does not
    // block path lookups on other threads.
    FileDataHook hook = getFileDataHook();
    if (data && hook) {
        // The old pointer is given up here, because the hook may have freed it.
        data = hook(data, sizeOut);
        if (!data) *sizeOut = 0;
    }
    return data;
}

std::string CCFileUtils::searchPathEntry(const std::string& path) const {
    std::string normalized = normalizeSeparators(path);
    if (normalized.empty()) return m_defaultResRootPath;
    if (normalized[0] != '/') normalized = m_defaultResRootPath + normalized;
    return withTrailingSlash(normalized);
}

std::string CCFileUtils::fullPathForFilename(const char* fileName) {
    if (!fileName) return "";
    std::string name = normalizeSeparators(fileName);
    if (name.empty()) return "";
    // Absolute names bypass the cache and are not checked for existence.
    if (isAbsolutePath(name)) return name;

    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto cached = m_fullPathCache.find(name);
    // A hit is returned without looking at the disk, so a file removed since then keeps its old
    // path until the cache is cleared.
    if (cached != m_fullPathCache.end()) return cached->second;

    for (const std::string& searchPath : m_searchPaths) {
        std::string candidate = searchPath + name;
        if (pathExists(candidate)) {
            // Only successful lookups are remembered; a missing file is searched for again on the
            // next call and found once it appears.
            m_fullPathCache[name] = candidate;
            return candidate;
        }
    }
    // Not found: callers report the missing file in their own words.
    return name;
}

std::string CCFileUtils::fullPathFromRelativeFile(const char* fileName, const char* relativeFile) {
    std::string relative = normalizeSeparators(relativeFile ? relativeFile : "");
    // Without a '/', rfind gives npos and adding 1 wraps to 0, leaving an empty folder part.
    // "ui/main.plist" with "a.png" gives "ui/a.png"; this is text work only, with no search.
    return relative.substr(0, relative.rfind('/') + 1) + normalizeSeparators(fileName ? fileName : "");
}

void CCFileUtils::purgeCachedEntries() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
}

void CCFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Cached paths reflect the old search order and could hide a file that now comes first.
    m_fullPathCache.clear();
    m_searchPaths.clear();
    bool hasRoot = false;
    for (const std::string& path : searchPaths) {
        std::string entry = searchPathEntry(path);
        if (entry == m_defaultResRootPath) hasRoot = true;
        m_searchPaths.push_back(entry);
    }
    // The resource root stays the last place searched.
    if (!hasRoot) m_searchPaths.push_back(m_defaultResRootPath);
}

std::vector<std::string> CCFileUtils::getSearchPaths() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_searchPaths;
}

void CCFileUtils::addSearchPath(const char* path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    // Earlier entries win when several hold the same name. A null path acts like an empty one and
    // adds the root.
    m_searchPaths.push_back(searchPathEntry(path ? path : ""));
}

void CCFileUtils::removeSearchPath(const char* path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::string entry = searchPathEntry(path ? path : "");
    for (auto it = m_searchPaths.begin(); it != m_searchPaths.end(); ++it) {
        if (*it == entry) {
            // Only the first match goes, so an entry added twice needs two calls. erase
            // invalidates the iterator, hence the immediate return.
            m_searchPaths.erase(it);
            m_fullPathCache.clear();
            return;
        }
    }
}

void CCFileUtils::removeAllPaths() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Until a path is added again, relative names come back unresolved; the stored root itself is
    // kept.
    m_searchPaths.clear();
    m_fullPathCache.clear();
}

bool CCFileUtils::isFileExist(const std::string& filePath) {
    std::string path = normalizeSeparators(filePath);
    if (path.empty()) return false;
    // Relative names are tested below the root alone, without the search paths or the cache.
    if (!isAbsolutePath(path)) path = m_defaultResRootPath + path;
    return pathExists(path);
}

bool CCFileUtils::isAbsolutePath(const std::string& path) {
    // Accepts '\' as well, since callers may pass names that are not normalized yet.
    return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

std::string CCFileUtils::getWritablePath() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_writablePath.empty()) {
        std::string base;
        const char* xdg = getenv("XDG_DATA_HOME");
        // A relative value is ignored, as the XDG convention requires absolute paths.
        if (xdg && xdg[0] == '/') {
            base = xdg;
        } else {
            const char* home = getenv("HOME");
            base = std::string(home && *home ? home : "/tmp") + "/.local/share";
        }
        m_writablePath = withTrailingSlash(base) + "VeldraGame/";
        makeFolders(m_writablePath);
    }
    return m_writablePath;
}

}  // namespace cocos2d
