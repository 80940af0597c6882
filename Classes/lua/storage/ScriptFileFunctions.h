// The native side of the scripts' file and folder functions. Reads go
// through the engine's file utilities (search paths, decryption,
// decompression); writes and deletions act on the file system directly and
// report nothing, except createDirectory.
#pragma once

#include "LuaBytes.h"

LuaBytes getFileDataLua(const char* path, const char* mode);
LuaBytes getFileDataFromZipLua(const char* zipPath, const char* fileName);
bool isFileExistLua(const char* path);
// Creates or truncates the destination with the source's bytes, through a
// temporary renamed into place where that keeps the file what it was
// (replaceFileContents): a failed copy then leaves the old destination.
void copyFileToLua(const char* source, const char* destination);
// Deletes a file (or a symbolic link); a folder, even an empty one, stays.
void removeFileLua(const char* path);
// Empties the folder, keeping it. Never follows a symbolic link (a link
// inside is removed as a link) and refuses the filesystem root and a path
// that is itself a link.
void removeDirLua(const char* path);
bool createDirectoryLua(const char* path);
void makedirsLua(const char* path);
void makeSureFileCanBeSavedLua(const char* path);
void makeFileAccessibleLua(const char* path);
const char* getExeFolderLua();
const char* getExeNameLua();
const char* getBestWritableFolderLua();
const char* getSDCardFolderLua();
