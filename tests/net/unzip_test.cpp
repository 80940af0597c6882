// The unzip service against archives made by the zip tool and by Python's
// zipfile: extracted trees must equal what `unzip` makes of the same archive,
// hostile names must never reach outside the target folder, damaged entries
// must never be written, and memory must not follow the entries' sizes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "GameLog.h"

#include "FilesOwnedByAnotherUser.h"
#include "NetTestSupport.h"
#include "HeapUsage.h"
#include "UnzipService.h"
#include "WorkingFolders.h"
#include "ZipEntryName.h"

namespace {

class UnzipTest : public ::testing::Test {
 protected:
    static void SetUpTestSuite() {
        s_fixtures = new ScratchFolder();
        ASSERT_EQ(runProgram({"python3", sourcePath("tests/net/peer/make_zips.py"), s_fixtures->path(), "12"}), 0);
    }
    static void TearDownTestSuite() {
        delete s_fixtures;
        s_fixtures = nullptr;
    }
    static std::string fixture(const std::string& name) { return *s_fixtures / name; }

    // What the unzip tool extracts from the archive.
    std::map<std::string, std::string> referenceTree(const std::string& zipName) {
        const std::string folder = m_scratch / ("ref-" + zipName);
        EXPECT_EQ(runProgram({"unzip", "-q", "-o", fixture(zipName), "-d", folder}), 0);
        return treeOf(folder);
    }

    ScratchFolder m_scratch;
    static ScratchFolder* s_fixtures;
};

ScratchFolder* UnzipTest::s_fixtures = nullptr;

// The permission bits of the file, in octal as a shell shows them.
std::string modeOf(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return "missing";
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return text;
}

TEST_F(UnzipTest, ExtractsWhatTheUnzipToolExtracts) {
    for (const char* name : {"tree.zip", "nofolders.zip", "large.zip", "dots_in_names.zip"}) {
        SCOPED_TRACE(name);
        const auto expected = referenceTree(name);
        ASSERT_FALSE(expected.empty());
        const std::string target = m_scratch / (std::string("deep/er/") + name);
        EXPECT_TRUE(unzipFileToFolder(fixture(name), target));
        EXPECT_EQ(treeOf(target), expected);
    }
}

TEST_F(UnzipTest, FolderWithAndWithoutSeparatorGiveTheSameResult) {
    EXPECT_TRUE(unzipFileToFolder(fixture("tree.zip"), m_scratch / "plain"));
    EXPECT_TRUE(unzipFileToFolder(fixture("tree.zip"), m_scratch / "slash/"));
    EXPECT_TRUE(unzipFileToFolder(fixture("tree.zip"), m_scratch / "back\\"));
    EXPECT_EQ(treeOf(m_scratch / "plain"), treeOf(m_scratch / "slash"));
    EXPECT_EQ(treeOf(m_scratch / "plain"), treeOf(m_scratch / "back"));
}

TEST_F(UnzipTest, FolderOnlyArchiveCreatesTheFolder) {
    EXPECT_TRUE(unzipFileToFolder(fixture("folder_only.zip"), m_scratch / "out"));
    EXPECT_TRUE(std::filesystem::is_directory(m_scratch / "out/only"));
}

TEST_F(UnzipTest, RefusedArchivesAnswerFalse) {
    struct Case {
        const char* zip;
        const char* folder;
    };
    const Case cases[] = {
        {"empty.zip", "empty"},       {"encrypted_tail.zip", "enc"}, {"not_a_zip.zip", "nz"},
        {"truncated.zip", "trunc"},   {"missing.zip", "missing"},    {"tree.zip", ""},
        {"claims_4gib.zip", "claim"}, {"claims_one_more.zip", "more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip);
        const std::string folder = *c.folder ? m_scratch / c.folder : std::string();
        EXPECT_FALSE(unzipFileToFolder(fixture(c.zip), folder));
    }
}

TEST_F(UnzipTest, NamesLeavingTheFolderAreRefused) {
    const bool absoluteExisted = fileExists("/tmp/escaped.txt");
    for (const char* name : {"dotdot.zip", "dotdot_inner.zip", "backslash.zip", "absolute.zip", "drive.zip"}) {
        SCOPED_TRACE(name);
        const std::string folder = m_scratch / "jail/inner";
        EXPECT_FALSE(unzipFileToFolder(fixture(name), folder));
        EXPECT_FALSE(fileExists(m_scratch / "jail/escaped.txt"));
        EXPECT_FALSE(fileExists(m_scratch / "escaped.txt"));
    }
    if (!absoluteExisted) {
        EXPECT_FALSE(fileExists("/tmp/escaped.txt"));
    }
    EXPECT_FALSE(isSafeEntryName("a/.."));
    EXPECT_FALSE(isSafeEntryName("..\\x"));
    EXPECT_TRUE(isSafeEntryName("a..b/..c"));
    EXPECT_TRUE(isSafeEntryName("./a"));
}

TEST_F(UnzipTest, EntryWithBadCrcIsNotWritten) {
    EXPECT_FALSE(unzipFileToFolder(fixture("badcrc.zip"), m_scratch / "crc"));
    EXPECT_FALSE(fileExists(m_scratch / "crc/bad.txt"));
}

TEST_F(UnzipTest, EntryShorterThanItsHeaderSaysIsNotWritten) {
    EXPECT_FALSE(unzipFileToFolder(fixture("claims_one_more.zip"), m_scratch / "short"));
    EXPECT_FALSE(fileExists(m_scratch / "short/entry.bin"));
}

// Writers work in parallel, but two entries of one name must not be written
// into one file at once: the file ends as the last entry, whole.
TEST_F(UnzipTest, DuplicateNamesLeaveTheLastEntryWhole) {
    const auto expected = referenceTree("duplicate_names.zip");
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        const std::string target = m_scratch / ("dup" + std::to_string(run));
        EXPECT_TRUE(unzipFileToFolder(fixture("duplicate_names.zip"), target));
        EXPECT_EQ(readWholeFile(target + "/same.txt"), "the last entry wins\n");
        EXPECT_EQ(treeOf(target), expected);
    }
}

// "./x.txt" or "a//x.txt" after "x.txt" or "a/x.txt" names the same file:
// it must be ordered as one with it, so the small second entry wins although
// the large first one is still being written when it is done.
TEST_F(UnzipTest, EverySpellingOfANameIsOneFileAndTheLastEntryWins) {
    struct Case {
        const char* zip;
        const char* file;
    };
    const Case cases[] = {{"spelling_dot.zip", "x.txt"}, {"spelling_double.zip", "a/x.txt"},
                          {"spelling_inner.zip", "a/x.txt"}};
    for (const Case& c : cases) {
        const auto expected = referenceTree(c.zip);
        for (int run = 0; run < 5; ++run) {
            SCOPED_TRACE(std::string(c.zip) + " run " + std::to_string(run));
            const std::string target = m_scratch / (std::string(c.zip) + std::to_string(run));
            EXPECT_TRUE(unzipFileToFolder(fixture(c.zip), target));
            const std::string content = readWholeFile(target + "/" + c.file);
            EXPECT_TRUE(content == "the last spelling wins\n") << "the file holds " << content.size() << " bytes";
            EXPECT_EQ(treeOf(target), expected);
        }
    }
    const std::pair<const char*, const char*> normalForms[] = {
        {"./x.txt", "x.txt"}, {"a//b/./c", "a/b/c"}, {"a\\.\\b\\", "a/b/"}, {"./", ""}, {"..x/./y", "..x/y"}};
    for (const auto& form : normalForms) EXPECT_EQ(normalisedEntryName(form.first), form.second) << form.first;
}

// Files are created as any program creates them, 0666 less the umask, and a
// file that already stood keeps its mode when an entry replaces it.
TEST_F(UnzipTest, FileModesFollowTheUmaskAndAReplacedFileKeepsItsMode) {
    struct Case {
        mode_t umask;
        const char* created;
    };
    const Case cases[] = {{077, "0600"}, {022, "0644"}, {002, "0664"}};
    const mode_t previousUmask = umask(022);
    for (const Case& c : cases) {
        char label[16];
        std::snprintf(label, sizeof label, "umask %03o", static_cast<unsigned>(c.umask));
        SCOPED_TRACE(label);
        const std::string target = m_scratch / ("modes" + std::to_string(c.umask));
        writeWholeFile(target + "/top.txt", "stood before\n");
        ASSERT_EQ(chmod((target + "/top.txt").c_str(), 0755), 0);
        umask(c.umask);
        const bool unzipped = unzipFileToFolder(fixture("tree.zip"), target);
        umask(022);
        EXPECT_TRUE(unzipped);
        EXPECT_EQ(readWholeFile(target + "/top.txt"), "top level\n");
        EXPECT_EQ(modeOf(target + "/top.txt"), "0755");
        EXPECT_EQ(modeOf(target + "/sub/inner.bin"), c.created);
    }
    umask(previousUmask);
}

// What an extraction killed midway leaves: unlocked temporaries in the
// working folders beside the files it was writing. The next extraction into
// those folders removes them with a log line each and removes the working
// folders it leaves empty; a temporary that another extraction holds locked
// and names that are not a temporary's stay.
TEST_F(UnzipTest, LeftoverTemporariesAreRemovedAndLogged) {
    const std::string target = m_scratch / "leftovers";
    const std::string work = "/" + workingFolderName();
    const std::string removed[] = {target + work + "/.unzip-Ab12Cd", target + "/sub" + work + "/.unzip-ZZZZZZ",
                                   target + "/sub/deeper" + work + "/.unzip-000000"};
    const std::string subWork = target + "/sub" + work;
    const std::string kept[] = {subWork + "/.unzip-inUse1", subWork + "/.unzip-toolong", subWork + "/.unzip-a.b12",
                                subWork + "/keep.unzip-ABCDEF"};
    for (const std::string& path : removed) writeWholeFile(path, "half an entry");
    for (const std::string& path : kept) writeWholeFile(path, "not a leftover");
    const int held = open(kept[0].c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    EXPECT_TRUE(unzipFileToFolder(fixture("tree.zip"), target));
    close(held);
    const std::string log = readWholeFile(getGameLogPath());
    for (const std::string& path : removed) {
        EXPECT_FALSE(fileExists(path)) << path;
        EXPECT_NE(log.find("Unzip: removed the leftover temporary file " + path + "\r\n"), std::string::npos) << log;
    }
    for (const std::string& path : kept) {
        EXPECT_TRUE(fileExists(path)) << path;
        EXPECT_EQ(log.find(path), std::string::npos) << log;
    }
    EXPECT_FALSE(fileExists(target + work));
    EXPECT_FALSE(fileExists(target + "/sub/deeper" + work));
    EXPECT_EQ(readWholeFile(target + "/top.txt"), "top level\n");
}

// Files named as a temporary once was (".unzip-" and six letters or digits)
// that the service did not leave behind must stay wherever they are, and so
// must what a link named like a working folder leads to: the extraction
// takes another name for its working folder.
TEST_F(UnzipTest, FilesTheServiceDidNotCreateStay) {
    struct Case {
        const char* label;
        const char* kept;  // below the case's folder, whose "target" is extracted into
        bool unzipped;
        // Makes the case's files; answers the archive to extract.
        std::function<std::string(const std::string& caseFolder)> prepare;
    };
    const Case cases[] = {
        {"extracted by an earlier archive", "target/.unzip-Ab12Cd", true,
         [](const std::string& folder) {
             EXPECT_TRUE(unzipFileToFolder(fixture("named_like_temporary.zip"), folder + "/target"));
             return fixture("tree.zip");
         }},
        {"the user's own", "target/sub/.unzip-Ab12Cd", true,
         [](const std::string& folder) {
             writeWholeFile(folder + "/target/sub/.unzip-Ab12Cd", "the user's own\n");
             return fixture("tree.zip");
         }},
        {"the archive being extracted", "target/.unzip-Zip123", true,
         [](const std::string& folder) {
             writeWholeFile(folder + "/target/.unzip-Zip123", readWholeFile(fixture("tree.zip")));
             return folder + "/target/.unzip-Zip123";
         }},
        {"another user's", "target/.unzip-Other1", true,
         [](const std::string& folder) {
             const std::string path = folder + "/target/.unzip-Other1";
             writeWholeFile(path, "another user's\n");
             // Only a privileged run can hand the file to another user; elsewhere it stays the test user's.
             if (chown(path.c_str(), 65534, 65534) != 0) std::printf("[ note ] %s is not another user's\n", path.c_str());
             return fixture("tree.zip");
         }},
        {"in a folder outside reached through a link", "outside/.unzip-Out123", true,
         [](const std::string& folder) {
             writeWholeFile(folder + "/outside/.unzip-Out123", "outside the target\n");
             createFolderPath(folder + "/target/");
             EXPECT_EQ(symlink((folder + "/outside").c_str(), (folder + "/target/sub").c_str()), 0);
             return fixture("tree.zip");
         }},
        {"behind a link named like a working folder", "outside/.unzip-Out456", true,
         [](const std::string& folder) {
             writeWholeFile(folder + "/outside/.unzip-Out456", "outside the target\n");
             createFolderPath(folder + "/target/");
             const std::string link = folder + "/target/" + workingFolderName();
             EXPECT_EQ(symlink((folder + "/outside").c_str(), link.c_str()), 0);
             return fixture("tree.zip");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string folder = m_scratch / c.label;
        const std::string archive = c.prepare(folder);
        const std::string kept = folder + "/" + c.kept;
        const std::string before = readWholeFile(kept);
        ASSERT_FALSE(before.empty());
        const size_t logBefore = readWholeFile(getGameLogPath()).size();
        EXPECT_EQ(unzipFileToFolder(archive, folder + "/target"), c.unzipped);
        const std::string after = readWholeFile(kept);
        EXPECT_TRUE(after == before) << kept << " holds " << after.size() << " of its " << before.size() << " bytes";
        const std::string keptName = std::filesystem::path(kept).filename().string();
        EXPECT_EQ(readWholeFile(getGameLogPath()).find(keptName, logBefore), std::string::npos);
    }
}

// Where the file system, not the user, chooses who owns a new entry, the
// working folders the service makes are still its own. When every entry has
// the mount's owner, a second file finds the working folder the first one
// made, and a killed extraction's temporaries (which have that owner too) are
// removed. When only new entries get it, the folder the extraction has just
// made is used. A working folder of another user in a folder of ours stays
// closed: nothing in it is removed, and the extraction uses another.
TEST_F(UnzipTest, WorkingFoldersWhereTheFileSystemChoosesTheOwner) {
    constexpr uid_t kMountOwner = 65534;
    if (!FilesOwnedByAnotherUser(kMountOwner).active())
        GTEST_SKIP() << "only a privileged run can give new files another owner";
    const std::string work = "/" + workingFolderName();
    struct Case {
        const char* label;
        const char* zip;
        bool everyEntryHasTheMountsOwner;  // the target included, and a killed extraction's leftover
    };
    const Case cases[] = {
        {"two files into one folder", "first_empty.zip", true},
        {"nested folders", "tree.zip", true},
        {"only new entries", "dots_in_names.zip", false},
        {"only new entries, two files in one folder", "first_empty.zip", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string target = m_scratch / c.label;
        const std::string leftover = target + work + "/.unzip-Left01";
        if (!c.everyEntryHasTheMountsOwner) createFolderPath(target + "/");
        bool unzipped;
        {
            FilesOwnedByAnotherUser mount(kMountOwner);
            ASSERT_TRUE(mount.active());
            if (c.everyEntryHasTheMountsOwner) writeWholeFile(leftover, "half an entry");
            unzipped = unzipFileToFolder(fixture(c.zip), target);
        }
        EXPECT_TRUE(unzipped);
        EXPECT_EQ(treeOf(target), referenceTree(c.zip));
        if (c.everyEntryHasTheMountsOwner) {
            EXPECT_NE(readWholeFile(getGameLogPath()).find("Unzip: removed the leftover temporary file " + leftover),
                      std::string::npos);
        }
    }

    const std::string target = m_scratch / "another user's working folder";
    const std::string theirs = target + work + "/.unzip-Other2";
    writeWholeFile(theirs, "another user's\n");
    ASSERT_EQ(chown((target + work).c_str(), kMountOwner, kMountOwner), 0);
    ASSERT_EQ(chown(theirs.c_str(), kMountOwner, kMountOwner), 0);
    EXPECT_TRUE(unzipFileToFolder(fixture("tree.zip"), target));
    EXPECT_EQ(readWholeFile(theirs), "another user's\n");
    EXPECT_EQ(readWholeFile(getGameLogPath()).find(theirs), std::string::npos);
}

// Another user may plant a name in a folder both may write (a sticky folder
// such as /tmp): a folder of theirs, or a link, dangling or not, named like
// our working folder. The extraction goes on with another name of its own,
// leaves what was planted as it is, and a later extraction finds that
// working folder again and clears what a killed one left there.
TEST_F(UnzipTest, ANamePlantedInASharedFolderDoesNotStopTheExtraction) {
    constexpr uid_t kOtherUser = 65534;
    struct Case {
        const char* label;
        std::function<void(const std::string& planted, const std::string& outside)> plant;
    };
    const Case cases[] = {
        {"another user's folder",
         [](const std::string& planted, const std::string&) {
             writeWholeFile(planted + "/.unzip-Th3ir1", "another user's\n");
             ASSERT_EQ(chown(planted.c_str(), kOtherUser, kOtherUser), 0);
             ASSERT_EQ(chown((planted + "/.unzip-Th3ir1").c_str(), kOtherUser, kOtherUser), 0);
         }},
        {"a dangling link",
         [](const std::string& planted, const std::string& outside) {
             ASSERT_EQ(symlink((outside + "/missing").c_str(), planted.c_str()), 0);
         }},
        {"a link to a folder",
         [](const std::string& planted, const std::string& outside) {
             ASSERT_EQ(symlink(outside.c_str(), planted.c_str()), 0);
         }},
        {"a file", [](const std::string& planted, const std::string&) { writeWholeFile(planted, "a file\n"); }},
    };
    if (geteuid() != 0) GTEST_SKIP() << "only a privileged run can give a folder to another user";
    const auto expected = referenceTree("tree.zip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string shared = m_scratch / c.label;
        const std::string outside = m_scratch / (std::string(c.label) + " outside");
        createFolderPath(shared + "/");
        createFolderPath(outside + "/");
        writeWholeFile(outside + "/.unzip-Out789", "outside\n");
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        const std::string planted = shared + "/" + workingFolderName();
        c.plant(planted, outside);
        const auto plantedTree = treeOf(shared);

        ASSERT_TRUE(unzipFileToFolder(fixture("tree.zip"), shared));
        auto extracted = treeOf(shared);
        for (const auto& entry : plantedTree) EXPECT_EQ(extracted[entry.first], entry.second) << entry.first;
        for (const auto& entry : plantedTree) extracted.erase(entry.first);
        EXPECT_EQ(extracted, expected);
        EXPECT_EQ(readWholeFile(outside + "/.unzip-Out789"), "outside\n");

        // What a killed extraction left in the working folder it took instead.
        const std::string ours = planted + "-1";
        const std::string leftover = ours + "/.unzip-Left02";
        writeWholeFile(leftover, "half an entry");
        ASSERT_EQ(chmod(ours.c_str(), 0700), 0);
        EXPECT_TRUE(unzipFileToFolder(fixture("tree.zip"), shared));
        EXPECT_FALSE(fileExists(leftover));
        EXPECT_NE(readWholeFile(getGameLogPath()).find("Unzip: removed the leftover temporary file " + leftover),
                  std::string::npos);
        EXPECT_FALSE(fileExists(ours));
        for (const auto& entry : plantedTree) EXPECT_EQ(treeOf(shared)[entry.first], entry.second) << entry.first;
    }
}

// A working folder this process made counts as its own only while it is
// that very folder with the owner and mode it was made with: once it passed
// to another user (its owner changed, or it was removed and another user's
// folder came to stand at its name, perhaps with its inode), that user's
// files in it are not taken, and the extraction uses a folder of its own.
TEST_F(UnzipTest, AWorkingFolderMadeHereIsTrustedOnlyWhileItStandsAsMade) {
    constexpr uid_t kOtherUser = 65534;
    if (!FilesOwnedByAnotherUser(kOtherUser).active())
        GTEST_SKIP() << "only a privileged run can give new files another owner";
    struct Case {
        const char* label;
        std::function<void(const std::string& working)> passOn;
    };
    const Case cases[] = {
        {"given to another user",
         [](const std::string& working) { ASSERT_EQ(chown(working.c_str(), kOtherUser, kOtherUser), 0); }},
        {"removed, and another user's folder made at its name",
         [](const std::string& working) {
             ASSERT_EQ(rmdir(working.c_str()), 0);
             FilesOwnedByAnotherUser otherUser(kOtherUser);
             ASSERT_EQ(mkdir(working.c_str(), 0700), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string target = m_scratch / c.label;
        createFolderPath(target + "/");
        const int made = openWorkingFolder(target + "/");
        ASSERT_GE(made, 0);
        close(made);
        const std::string working = target + "/" + workingFolderName();
        c.passOn(working);
        const std::string theirs = working + "/.unzip-Th3ir2";
        {
            FilesOwnedByAnotherUser otherUser(kOtherUser);
            writeWholeFile(theirs, "another user's\n");
        }

        EXPECT_TRUE(unzipFileToFolder(fixture("tree.zip"), target));
        EXPECT_EQ(readWholeFile(theirs), "another user's\n");
        EXPECT_EQ(readWholeFile(getGameLogPath()).find(theirs), std::string::npos);
        auto extracted = treeOf(target);
        extracted.erase(workingFolderName() + "/.unzip-Th3ir2");
        extracted.erase(workingFolderName());
        EXPECT_EQ(extracted, referenceTree("tree.zip"));
    }
}

// A working folder of ours found with a wider mode than 0700 (left so by an
// older version, or changed by hand) is made private again before anything
// is put into it.
TEST_F(UnzipTest, AWorkingFolderWithAnotherModeIsMadePrivate) {
    for (const mode_t mode : {0777, 0755, 0750, 0711}) {
        SCOPED_TRACE(mode);
        const std::string target = m_scratch / ("mode" + std::to_string(mode));
        const std::string working = target + "/" + workingFolderName();
        // A temporary another extraction holds keeps the working folder in place.
        const std::string live = working + "/.unzip-Live01";
        writeWholeFile(live, "being written");
        ASSERT_EQ(chmod(working.c_str(), mode), 0);
        const int held = open(live.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);

        EXPECT_TRUE(unzipFileToFolder(fixture("tree.zip"), target));
        close(held);
        EXPECT_EQ(modeOf(working), "0700");
        EXPECT_EQ(readWholeFile(live), "being written");
    }
}

// A working folder's name (".unzip-work-" and digits, with "-" and a number
// after them or not, in any letter case) is the service's own: an entry
// naming one, as a folder or a file, at the top or deeper, is refused, and
// nothing of it is written. Names that only resemble it are extracted as the
// unzip tool extracts them.
TEST_F(UnzipTest, EntriesEnteringAWorkingFolderAreRefused) {
    for (const char* name : {"enters_working_root.zip", "enters_working_inner.zip", "enters_working_file.zip",
                             "enters_working_folder.zip", "enters_working_numbered.zip"}) {
        SCOPED_TRACE(name);
        const std::string target = m_scratch / name;
        EXPECT_FALSE(unzipFileToFolder(fixture(name), target));
        for (const auto& entry : treeOf(target))
            EXPECT_EQ(entry.first.find(".unzip-work-"), std::string::npos) << entry.first;
        EXPECT_FALSE(fileExists(target + "/a/.UNZIP-Work-1000/x.txt"));
        EXPECT_FALSE(fileExists(target + "/a/.Unzip-Work-0-12/x.txt"));
    }
    const std::string target = m_scratch / "near";
    EXPECT_TRUE(unzipFileToFolder(fixture("near_working_names.zip"), target));
    EXPECT_EQ(treeOf(target), referenceTree("near_working_names.zip"));
}

// Extractions into one folder at once share its working folder; the one that
// ends first must not take it from under the others, and the last one leaves
// nothing of it.
TEST_F(UnzipTest, ConcurrentExtractionsIntoOneFolderAllSucceed) {
    const auto expected = referenceTree("tree.zip");
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::string target = m_scratch / ("shared" + std::to_string(round));
        std::atomic<int> succeeded{0};
        std::vector<std::thread> extractions;
        for (int i = 0; i < 4; ++i)
            extractions.emplace_back([&] { succeeded += unzipFileToFolder(fixture("tree.zip"), target) ? 1 : 0; });
        for (std::thread& t : extractions) t.join();
        EXPECT_EQ(succeeded.load(), 4);
        EXPECT_EQ(treeOf(target), expected);
    }
}

// A 128 MiB entry is inflated in chunks straight to its file: the heap bytes
// asked for at the highest stay far below the entry's size.
TEST_F(UnzipTest, LargeEntryIsWrittenWithoutHoldingItInMemory) {
    if (!heapUsageIsCounted()) GTEST_SKIP() << "a sanitizer's allocator counts for itself";
    HeapPeakWindow window;
    EXPECT_TRUE(unzipFileToFolder(fixture("zeros_128mib.zip"), m_scratch / "zeros"));
    EXPECT_EQ(std::filesystem::file_size(m_scratch / "zeros/zeros.bin"), 128u << 20);
    EXPECT_LT(window.rise(), 8LL << 20) << "the heap rose by " << (window.rise() >> 10) << " KiB";
}

TEST_F(UnzipTest, MemoryToFolderMatchesTheUnzipTool) {
    const std::string data = readWholeFile(fixture("tree.zip"));
    const std::string folder = m_scratch / "mem" + "/";
    createFolderPath(folder);
    EXPECT_TRUE(unzipMemoryToFolder(reinterpret_cast<const unsigned char*>(data.data()),
                                    static_cast<unsigned int>(data.size()), folder));
    EXPECT_EQ(treeOf(folder), referenceTree("tree.zip"));
}

TEST_F(UnzipTest, FirstEntryFromMemory) {
    struct Case {
        const char* zip;
        bool taken;
        std::string expected;
    };
    const Case cases[] = {
        {"first_empty.zip", true, "0123456789"},
        {"memory_folder_first.zip", true, "in memory"},
        {"dotdot.zip", true, "ok"},
        {"badcrc.zip", true, "good data"},
        {"backslash.zip", false, ""},
        {"empty.zip", false, ""},
        {"not_a_zip.zip", false, ""},
        {"truncated.zip", false, ""},
        {"folder_only.zip", false, ""},
        {"claims_4gib.zip", false, ""},
        {"claims_one_more.zip", false, ""},
    };
    // Folder entries of an in-memory archive must create nothing, here or anywhere.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(m_scratch.path().c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip);
        const std::string data = readWholeFile(fixture(c.zip));
        unsigned char* sentinel = reinterpret_cast<unsigned char*>(&previous[0]);
        unsigned char* buffer = sentinel;
        unsigned int size = 12345;
        const bool ok = unzipFirstEntryFromMemory(reinterpret_cast<const unsigned char*>(data.data()),
                                                  static_cast<unsigned int>(data.size()), &buffer, &size);
        EXPECT_EQ(ok, c.taken);
        if (ok) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), c.expected);
            std::free(buffer);
        } else {
            EXPECT_EQ(buffer, sentinel);
            EXPECT_EQ(size, 12345u);
        }
    }
    EXPECT_TRUE(treeOf(".").empty());
    ASSERT_EQ(chdir(previous), 0);
    unsigned char* buffer = nullptr;
    unsigned int size = 0;
    EXPECT_FALSE(unzipFirstEntryFromMemory(nullptr, 0, &buffer, &size));
}

}  // namespace
