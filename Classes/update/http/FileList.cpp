// The list is JSON; file names come from the network, so each relative path
// is checked before anything is looked up or written under it.
#include "FileList.h"

#include <rapidjson/document.h>

#include <cstdlib>

#include "CCFileUtils.h"
#include "GameLog.h"
#include "SafeNames.h"
#include "WorkingFolders.h"
#include "Md5Digest.h"

namespace {

// The index must be below the entry's size, which the caller checks first. An element that is not
// a string reads as empty text, so a size given as a JSON number ends up as 0.
std::string textElement(const rapidjson::Value& entry, unsigned index) {
    if (!entry[index].IsString()) return std::string();
    return std::string(entry[index].GetString(), entry[index].GetStringLength());
}

// Reads leading decimal digits and clamps to what an int32_t holds: "12ab" gives 12, empty text 0,
// "-5" 0 and "3000000000" 2147483647.
int32_t sizeFromText(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < 0) return 0;
    return value > 2147483647LL ? 2147483647 : static_cast<int32_t>(value);
}

}  // namespace

FileListResult parseFileListItems(const std::string& module, const std::string& body) {
    FileListResult result;
    rapidjson::Document document;
    document.Parse(body.c_str(), body.size());
    if (document.HasParseError() || !document.IsObject()) return result;
    const auto allFiles = document.FindMember("allfiles");
    if (allFiles == document.MemberEnd() || !allFiles->value.IsArray()) return result;
    for (const rapidjson::Value& group : allFiles->value.GetArray()) {
        if (!group.IsObject()) continue;
        const auto path = group.FindMember("path");
        if (path == group.MemberEnd() || !path->value.IsString() || path->value.GetStringLength() == 0) continue;
        const auto files = group.FindMember("files");
        if (files == group.MemberEnd() || !files->value.IsArray()) continue;
        // One group with a path and a files array is enough, even if that array is empty; a list
        // whose groups are all malformed stays invalid.
        result.valid = true;
        const std::string groupPath(path->value.GetString(), path->value.GetStringLength());
        for (const rapidjson::Value& entry : files->value.GetArray()) {
            if (!entry.IsArray() || entry.Size() < 3) continue;
            FileListItem item;
            // No separator is added, so the group path must bring its own slashes: module "m",
            // group "/a/" and name "b.png" give "m/a/b.png".
            item.path = module + groupPath + textElement(entry, 0);
            item.size = sizeFromText(textElement(entry, 1));
            item.md5 = textElement(entry, 2);
            // A path into a working folder would name the program's own
            // temporaries, which the clean-up after an install removes.
            if (!isSafeRelativePath(item.path) || item.path.compare(0, module.size() + 1, module + "/") != 0 ||
                pathEntersWorkingFolder(item.path)) {
                // Items gathered from earlier entries are dropped too, so the caller never gets
                // part of a refused list.
                result.valid = false;
                result.unsafePath = item.path;
                result.items.clear();
                return result;
            }
            result.items.push_back(item);
        }
    }
    return result;
}

// For an invalid list the items are already empty, so the loop does nothing and valid and
// unsafePath pass through unchanged.
FileListResult parseFileList(const std::string& module, const std::string& body) {
    FileListResult result = parseFileListItems(module, body);
    cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
    std::vector<FileListItem> toFetch;
    for (const FileListItem& item : result.items) {
        const std::string fullPath = files->fullPathForFilename(item.path.c_str());
        if (files->isFileExist(fullPath)) {
            unsigned long size = 0;
            unsigned char* data = files->readFileData(item.path.c_str(), "rb", &size);
            if (data != nullptr) {
                const std::string md5 = md5HexOfBytes(data, size);
                delete[] data;
                // The texts must match exactly, so an entry with an empty MD5 is always fetched,
                // as is a file that exists but cannot be read.
                if (md5 == item.md5) continue;
            }
        }
        toFetch.push_back(item);
    }
    result.items = toFetch;
    return result;
}
