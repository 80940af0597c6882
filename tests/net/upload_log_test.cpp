// The log upload against the loopback HTTP peer: the log is packed and
// removed, a packed copy is deleted only after HTTP 200, a copy an earlier
// upload left is not sent again, and nothing happens while no endpoint is
// configured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>

#include "CCFileUtils.h"
#include "LevelLog.h"
#include "NetTestSupport.h"
#include "ParentFolders.h"
#include "QVZipContainer.h"
#include "UploadLogThread.h"
#include "RefusingPort.h"

namespace {

// Runs the body with the scratch folder as current folder. The engine's file
// utilities take the current folder as their resource root when they are
// made, so they are made again on entry and on exit.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
        cocos2d::CCFileUtils::purgeFileUtils();
    }
    ~InFolder() {
        std::filesystem::current_path(m_old);
        cocos2d::CCFileUtils::purgeFileUtils();
    }

private:
    std::filesystem::path m_old;
};

std::vector<std::string> uploadCopies(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("UploadKestrelSLG", 0) == 0) names.push_back(entry.path());
    return names;
}

bool waitUntil(const std::function<bool()>& done) {
    // Only a hang (two minutes) ends the wait before the event does.
    for (int i = 0; i < 2400 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
}

}  // namespace

TEST(UploadLogTest, CopiesAreDeletedOnlyAfterTheEndpointAccepts) {
    HttpPeer peer;
    ASSERT_TRUE(peer.started());
    ScratchFolder scratch;
    InFolder inFolder(scratch.path());
    const struct {
        std::string endpoint;
        bool accepted;
    } cases[] = {{peer.url("/status?code=500"), false}, {peer.url("/echo"), true}};
    for (const auto& c : cases) {
        createParentFolders(LevelLog::kFolder);  // the log made its folder in the first test's folder
        LevelLog::getInstance()->write(1, "a line to upload");
        const std::string log = readWholeFile(scratch / "log/kestrelSLG.log");
        ASSERT_FALSE(log.empty());
        UploadLogThread upload(c.endpoint);
        ASSERT_TRUE(upload.uploadCurrentLog());
        EXPECT_FALSE(fileExists(scratch / "log/kestrelSLG.log"));
        ASSERT_TRUE(waitUntil([&] { return !upload.IsRuning(); }));
        const auto copies = uploadCopies(scratch / "log");
        if (c.accepted) {
            EXPECT_TRUE(copies.empty()) << c.endpoint;
        } else {
            ASSERT_EQ(copies.size(), 1u) << c.endpoint;
            // The copy holds the packed log.
            const std::string box = readWholeFile(copies[0]);
            unsigned char* plain = nullptr;
            const size_t n = unpackQVZip(reinterpret_cast<const unsigned char*>(box.data()), box.size(), &plain);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), n), log);
            std::free(plain);
            std::filesystem::remove(copies[0]);
        }
    }
}

TEST(UploadLogTest, ACopyLeftByAFailedUploadIsNotSentAgain) {
    HttpPeer peer;
    ASSERT_TRUE(peer.started());
    ScratchFolder scratch;
    InFolder inFolder(scratch.path());
    createParentFolders(LevelLog::kFolder);
    // Month 13: a name no upload of this run can give its own copy.
    const std::string leftover = scratch / "log/UploadKestrelSLG13_1(0_0_0).log";
    writeWholeFile(leftover, "packed by an earlier run");
    LevelLog::getInstance()->write(1, "a line to upload");
    UploadLogThread upload(peer.url("/echo"));
    ASSERT_TRUE(upload.uploadCurrentLog());
    ASSERT_TRUE(waitUntil([&] { return !upload.IsRuning(); }));
    EXPECT_EQ(uploadCopies(scratch / "log"), std::vector<std::string>{leftover});
    EXPECT_EQ(readWholeFile(leftover), "packed by an earlier run");
}

TEST(UploadLogTest, NothingHappensWithoutAnEndpointOrALog) {
    ScratchFolder scratch;
    InFolder inFolder(scratch.path());
    createParentFolders(LevelLog::kFolder);
    LevelLog::getInstance()->write(1, "stays");
    UploadLogThread off("");
    EXPECT_FALSE(off.uploadCurrentLog());
    EXPECT_TRUE(fileExists(scratch / "log/kestrelSLG.log"));
    LevelLog::getInstance()->removeFile();
    const RefusingLoopbackPort refusing;
    UploadLogThread on(refusing.url("/none"));
    EXPECT_FALSE(on.uploadCurrentLog());
}
