// File and folder functions for the scripts; see ScriptFileFunctions.h.
#include "ScriptFileFunctions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "ExeDirectory.h"
#include "FileContentsReplacement.h"
#include "FolderCreation.h"
#include "ZipEntryInflater.h"

using namespace cocos2d;

namespace {

std::string textOf(const char* text) { return text ? text : ""; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Backslashes are ordinary name characters to the POSIX calls here, so "a\b" would name one odd
// file instead of b inside a.
std::string withForwardSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Removes everything inside the open folder `folder`; links are removed, not
// followed, and every step goes through descriptors so that a folder swapped
// for a link while we work is not entered.
void removeContents(int folder) {
  // On success the stream owns the descriptor. On failure it is still ours and must be closed
  // here, so callers hand `folder` over either way.
  DIR* listing = fdopendir(folder);
  if (!listing) {
    close(folder);
    return;
  }
  while (dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    // Following ".." would take the recursion out into the parent folder.
    if (name == "." || name == "..") continue;
    struct stat st;
    // Without following links, a link to a folder is not seen as a folder and goes to the plain
    // unlink below. An entry that cannot be examined is skipped and the rest still go.
    if (fstatat(dirfd(listing), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW makes this fail if the entry became a link after the check above. The recursive
      // call closes `child`.
      const int child = openat(dirfd(listing), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) removeContents(child);
      // AT_REMOVEDIR takes only an empty folder, so this must follow the recursion; a folder with
      // something undeletable left in it stays.
      unlinkat(dirfd(listing), name.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(dirfd(listing), name.c_str(), 0);
    }
  }
  closedir(listing);  // closes `folder` too
}

}  // namespace

LuaBytes getFileDataLua(const char* path, const char* mode) {
  unsigned long size = 0;
  std::unique_ptr<unsigned char[]> data(
      CCFileUtils::sharedFileUtils()->getFileData(textOf(path).c_str(), mode ? mode : "rb", &size));
  // An empty file is reported like a missing one.
  if (!data || size == 0) return LuaBytes::none();
  return LuaBytes::of(data.get(), size);
}

LuaBytes getFileDataFromZipLua(const char* zipPath, const char* fileName) {
  const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(textOf(zipPath).c_str());
  unzFile zip = unzOpen(fullPath.c_str());
  if (!zip) return LuaBytes::none();
  LuaBytes result;
  unz_file_info64 info{};
  // The order matters: locating makes the entry current, and the later calls work on the current
  // entry. The 1 asks for a case-sensitive name match. An empty entry counts as absent.
  if (unzLocateFile(zip, textOf(fileName).c_str(), 1) == UNZ_OK &&
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
      info.uncompressed_size > 0 && unzOpenCurrentFile(zip) == UNZ_OK && readOpenEntryWhole(zip, result.bytes))
    result.present = true;
  unzClose(zip);
  return result;
}

bool isFileExistLua(const char* path) {
  CCFileUtils* files = CCFileUtils::sharedFileUtils();
  const std::string fullPath = files->fullPathForFilename(textOf(path).c_str());
  struct stat st;
  // True for a folder as well as a file.
  return !fullPath.empty() && stat(fullPath.c_str(), &st) == 0;
}

void copyFileToLua(const char* source, const char* destination) {
  unsigned long size = 0;
  std::unique_ptr<unsigned char[]> data(CCFileUtils::sharedFileUtils()->getFileData(textOf(source).c_str(), "rb", &size));
  const std::string target = withForwardSlashes(textOf(destination));
  // The source is already whole in memory here, so an unreadable source leaves the destination
  // untouched.
  if (!data || target.empty()) return;
  replaceFileContents(target, data.get(), size);
}

// unlink, not remove: remove would also take an empty folder.
void removeFileLua(const char* path) { unlink(withForwardSlashes(textOf(path)).c_str()); }

void removeDirLua(const char* path) {
  const std::string folder = withForwardSlashes(textOf(path));
  if (folder.empty()) return;
  char resolved[PATH_MAX];
  // Resolving first catches other spellings of the root, such as "/tmp/..". The open below still
  // gets the original path, because a resolved one has no link left for O_NOFOLLOW to refuse.
  if (!realpath(folder.c_str(), resolved) || std::string(resolved) == "/") return;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) removeContents(fd);
}

bool createDirectoryLua(const char* path) {
  const std::string folder = withForwardSlashes(textOf(path));
  // Makes one level only, so a missing parent gives false. If mkdir fails because the folder
  // exists, the stat below turns that into success; a file of that name stays a failure.
  if (mkdir(folder.c_str(), 0755) == 0) return true;
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void makedirsLua(const char* path) {
  std::string folder = textOf(path);
  if (folder.empty()) return;
  // The closing slash lets the loop handle the last part like the others: "a\b" becomes "a/b/",
  // which makes "a" and then "a/b".
  if (!isSeparator(folder.back())) folder += '/';
  folder = withForwardSlashes(folder);
  // Starting at 1 keeps the slash of an absolute path from being cut to an empty name.
  for (size_t i = 1; i < folder.size(); ++i) {
    if (folder[i] != '/') continue;
    folder[i] = '\0';
    mkdir(folder.c_str(), 0755);  // an existing folder is fine
    folder[i] = '/';
  }
}

void makeSureFileCanBeSavedLua(const char* path) {
  CCLog("%s", "makeSureFileCanBeSaved");
  makeSureFileCanBeSaved(textOf(path));
}

void makeFileAccessibleLua(const char*) {}

const char* getExeFolderLua() {
  // Static, so the returned pointer stays valid after the call.
  static const std::string folder = getExeDirectory();
  return folder.c_str();
}

const char* getExeNameLua() { return "VeldraGame"; }

const char* getBestWritableFolderLua() { return ""; }

const char* getSDCardFolderLua() { return ""; }
