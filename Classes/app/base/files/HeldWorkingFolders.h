// The working folders (WorkingFolders.h) of the folders one update writes
// into through named temporaries, each opened (made if need be, and checked)
// once and held open for the whole update instead of once per file. Once the
// update lets them go, those left empty are removed, one look per folder.
// Safe to use from several threads at once.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

class HeldWorkingFolders {
 public:
    HeldWorkingFolders() = default;
    // Closes every held working folder and removes those left empty.
    ~HeldWorkingFolders();
    HeldWorkingFolders(const HeldWorkingFolders&) = delete;
    HeldWorkingFolders& operator=(const HeldWorkingFolders&) = delete;

    // The working folder of `folder` ("" or ending with '/'), open, for the
    // temporaries of files written there (TemporaryFile.h); -1 when none can
    // be had. It stays open until this object goes. `gone`: the descriptor
    // this call answered before, whose folder was removed meanwhile (as
    // another writer does once one is empty); a working folder is then
    // opened again.
    int workingFolderOf(const std::string& folder, int gone = -1);

 private:
    std::mutex m_mutex;
    std::map<std::string, int> m_open;  // folder -> its working folder, open
    std::vector<int> m_gone;  // descriptors of removed ones, which writers may still use
};
