/*
 * Maps small files written to a temporary folder and checks the region, the reported size and the
 * result of unmapping. Failed mappings must return null and leave the caller's size as it was. The
 * last test writes to a mapped region on purpose and catches the resulting SIGSEGV to prove that
 * the pages are read-only.
 */
#include "foundation/core/DataFileMapper.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own process, named after the process id so that parallel runs do
// not collide, and removes it afterwards.
class DataFileMapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("mapper-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::vector<char>& bytes)
    {
        const fs::path path = dir / name;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before it is mapped.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    fs::path dir;
};

TEST_F(DataFileMapperTest, MapsWholeFileAndReportsItsSize)
{
    std::vector<char> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 1);
    const fs::path path = write("data.dat", bytes);

    int32_t size = -1;
    void* handle = nullptr;
    void* region = mapDataFileReadOnly(path.c_str(), "data", &handle, &size);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(size, 1000);
    const auto* mapped = static_cast<const char*>(region);
    EXPECT_EQ(mapped[0], bytes.front());
    EXPECT_EQ(mapped[999], bytes.back());
    // No separate handle is handed back; the region and its size are what unmapping needs.
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(unmapDataFile(region, handle, size), 0);
}

TEST_F(DataFileMapperTest, FailuresGiveNoRegionAndLeaveSizeAlone)
{
    // An empty file and a directory both exist, yet neither gives a region.
    const fs::path empty = write("empty.dat", {});
    for (const fs::path& path : {dir / "missing.dat", empty, dir}) {
        int32_t size = 1234;
        EXPECT_EQ(mapDataFileReadOnly(path.c_str(), "x", nullptr, &size), nullptr) << path;
        EXPECT_EQ(size, 1234) << path;
    }
}

TEST_F(DataFileMapperTest, RefusesFilesOfTwoGibibytesOrMore)
{
    const fs::path path = dir / "huge.dat";
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // 1 << 31 is 2147483648, one more than the largest int32_t, so the size could not be
        // reported. The cast comes first so that the shift is done in off_t.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(1) << 31), 0); // sparse: costs no disk
        ::close(fd);
    }
    int32_t size = 7;
    EXPECT_EQ(mapDataFileReadOnly(path.c_str(), "huge", nullptr, &size), nullptr);
    EXPECT_EQ(size, 7);
}

TEST(DataFileMapper, UnmapOfNothingAnswersZero)
{
    EXPECT_EQ(unmapDataFile(nullptr, nullptr, 100), 0);
}

// Lives at namespace scope because a signal handler receives only the signal number and has no
// other way to reach it.
sigjmp_buf faultJump;
void onFault(int)
{
    // Returning normally would run the faulting write again, so the handler jumps back into the
    // test instead.
    siglongjmp(faultJump, 1);
}

TEST_F(DataFileMapperTest, RegionIsReadOnly)
{
    const fs::path path = write("ro.dat", std::vector<char>(64, 'a'));
    int32_t size = 0;
    void* region = mapDataFileReadOnly(path.c_str(), "ro", nullptr, &size);
    ASSERT_NE(region, nullptr);

    struct sigaction fault {
    }, previous {};
    fault.sa_handler = onFault;
    sigemptyset(&fault.sa_mask);
    ASSERT_EQ(::sigaction(SIGSEGV, &fault, &previous), 0);
    bool faulted = false;
    // Returns 0 when first called and 1 after the jump. The second argument saves the signal mask,
    // so the jump also unblocks SIGSEGV, which is blocked while its handler runs. The volatile
    // write keeps the compiler from dropping the store.
    if (sigsetjmp(faultJump, 1) == 0)
        *static_cast<volatile char*>(region) = 'b';
    else
        faulted = true;
    ::sigaction(SIGSEGV, &previous, nullptr);

    EXPECT_TRUE(faulted);
    EXPECT_EQ(static_cast<const char*>(region)[0], 'a');
    unmapDataFile(region, nullptr, size);
}

} // namespace
