// The file layer against planted files: links, pipes, sockets, folders and
// devices where the game reads or writes; two writers of one file; the folder
// lock; the log's length.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test works in its own folder under the system's temporary directory, named by process id
// and test name, so tests running side by side do not meet. The helpers plant files and sockets in
// it, and TearDown removes it with everything inside.
class FileSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brindle-safety-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that crashed may have left a folder of the same name. The tests that count directory
    // entries need to start from an empty one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Log::SetConsole(false);
  }
  void TearDown() override {
    // The log may still be open on a file in the folder when an ASSERT ends a test early, so it is
    // closed before the folder goes.
    Log::CloseFile();
    fs::remove_all(dir);
  }
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
  // file, so the text can be read back as soon as Write returns.
  void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  /// A listening Unix socket at `p` (kept open by the returned descriptor).
  int Socket(const fs::path& p) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // snprintf keeps the path and its closing zero inside the fixed-size sun_path; the bind that
    // follows creates the socket's entry in the folder.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << p;
    return fd;
  }
  fs::path dir;
};

TEST_F(FileSafetyTest, NothingButARegularFileOrNothingIsEverReplaced) {
  const fs::path target = dir / "target.txt";
  Write(target, "untouched");
  const fs::path link = dir / "link.txt";
  fs::create_symlink(target, link);
  const fs::path pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const fs::path folder = dir / "folder";
  fs::create_directory(folder);
  const int sock = Socket(dir / "sock");
  struct Case {
    fs::path path;
    const char* says;
  };
  // Each path is paired with the words its refusal must contain. The article is part of the text
  // for WriteFileAtomic and is cut off by substr(2) for OutputPathProblem, so "a pipe" is looked
  // for there as "pipe".
  const Case cases[] = {{link, "a symbolic link"}, {pipe, "a pipe"}, {folder, "a folder"}, {dir / "sock", "a socket"},
                        {"/dev/null", "a device"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(c.path, "new", false, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(OutputPathProblem(c.path).find(std::string(c.says).substr(2)), std::string::npos) << OutputPathProblem(c.path);
  }
  // A write that followed the link would have changed the target's text, and one that renamed over
  // the link would have turned it into a regular file.
  EXPECT_EQ(ReadFile(target).value_or(""), "untouched");
  EXPECT_TRUE(fs::is_symlink(link));
  // Run with enough rights, a rename onto /dev/null would put a regular file in the device's
  // place, so its type is checked after the attempt.
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/null is still the device";
  // An empty answer means the path may be written: an existing regular file and a name not yet in
  // use both qualify.
  EXPECT_EQ(OutputPathProblem(target), "");
  EXPECT_EQ(OutputPathProblem(dir / "new.json"), "");
  ::close(sock);
  // Only the target and the planted things: no temporary was left behind.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  // The five are target.txt, link.txt, pipe, folder and sock.
  EXPECT_EQ(entries, 5u);
}

TEST_F(FileSafetyTest, ReadingNeverWaitsOnAPipeAndOwnFilesNeverFollowALink) {
  const fs::path pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // A plain open of a pipe for reading blocks until a writer appears, and none does here. The one
  // second limit covers both readers.
  const auto start = std::chrono::steady_clock::now();
  FileFault fault = FileFault::None;
  EXPECT_FALSE(ReadFile(pipe, 1024, nullptr, &fault).has_value());
  EXPECT_EQ(fault, FileFault::NotRegular);
  EXPECT_FALSE(ReadOwnFile(pipe, 1024, nullptr, &fault).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

  Write(dir / "real.txt", "text");
  fs::create_symlink(dir / "real.txt", dir / "link.txt");
  EXPECT_EQ(ReadFile(dir / "link.txt").value_or(""), "text") << "a chosen input may be a link";
  EXPECT_FALSE(ReadOwnFile(dir / "link.txt", 1024, nullptr, &fault).has_value());
  EXPECT_EQ(fault, FileFault::Link);
  EXPECT_FALSE(ReadOwnFile(dir / "missing", 1024, nullptr, &fault).has_value());
  EXPECT_EQ(fault, FileFault::Missing);
  Write(dir / "big", std::string(2000, 'x'));
  // The file holds 2000 bytes against a limit of 1000. It must be refused as a whole, not returned
  // cut to the limit.
  EXPECT_FALSE(ReadOwnFile(dir / "big", 1000, nullptr, &fault).has_value());
  EXPECT_EQ(fault, FileFault::TooLarge);
}

TEST_F(FileSafetyTest, TwoWritersNeverShareATemporaryAndReadersSeeOnlyWholeTexts) {
  // Two threads (as two processes would) rewrite one file; a third reads it all the while.
  const fs::path p = dir / "GameData.txt";
  // The file has to exist before the reader starts, since a missing file would read as empty text
  // and be counted as torn.
  ASSERT_TRUE(WriteFileAtomic(p, std::string(300, 'a'), false));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, reads{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const std::string text = ReadFile(p).value_or("");
      ++reads;
      // A whole text is 300 copies of one letter, so a wrong length or a second letter means a
      // mix. The length is tested first, which keeps text[0] from being used on an empty string.
      if (text.size() != 300 || text.find_first_not_of(text[0]) != std::string::npos) ++torn;
    }
  });
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (char c : {'b', 'c'}) {
    // The letter is captured by value because the loop variable changes before the thread is done;
    // the rest is captured by reference and outlives the threads, which are joined below.
    writers.emplace_back([&, c] {
      for (int i = 0; i < 400; ++i) {
        if (!WriteFileAtomic(p, std::string(300, c), false)) ++failures;
      }
    });
  }
  for (auto& w : writers) w.join();
  // The reader is stopped after both writers have finished, so it overlaps the writing to the end.
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
  EXPECT_EQ(failures.load(), 0);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1u) << "no temporary left";
}

TEST_F(FileSafetyTest, TheFolderLockHasOneHolderAtATime) {
  FolderLock first, second;
  EXPECT_EQ(first.Take(dir), FolderLock::Result::Taken);
  std::string why;
  // Both locks live in the same process, so the lock must tell holders apart by object and not
  // merely by process.
  EXPECT_EQ(second.Take(dir, &why), FolderLock::Result::HeldByAnother);
  EXPECT_NE(why.find("another copy"), std::string::npos) << why;
  first.Release();
  EXPECT_EQ(second.Take(dir), FolderLock::Result::Taken);
  // A link planted as the lock file is not followed.
  FolderLock third;
  fs::create_directory(dir / "other");
  Write(dir / "other" / "victim", "keep");
  fs::create_symlink(dir / "other" / "victim", dir / "other" / FolderLock::kFileName);
  EXPECT_EQ(third.Take(dir / "other"), FolderLock::Result::Unavailable);
  EXPECT_EQ(ReadFile(dir / "other" / "victim").value_or(""), "keep");
}

TEST_F(FileSafetyTest, MovedAsideNeverLandsOnAnExistingFile) {
  std::vector<fs::path> kept;
  for (int i = 0; i < 3; ++i) {
    Write(dir / "GameData.txt", "copy " + std::to_string(i));
    // Source name and label are the same in each round, so a fixed destination name would
    // overwrite the copy before. Reading all three back in order shows that none was lost.
    auto aside = MoveAside(dir / "GameData.txt", "damaged");
    ASSERT_TRUE(aside.has_value());
    kept.push_back(*aside);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadFile(kept[static_cast<size_t>(i)]).value_or(""), "copy " + std::to_string(i));
  EXPECT_FALSE(fs::exists(dir / "GameData.txt"));
}

TEST_F(FileSafetyTest, SameFileSeesThroughOtherSpellingsAndLinks) {
  Write(dir / "a.json", "x");
  fs::create_symlink(dir / "a.json", dir / "alias.json");
  fs::create_hard_link(dir / "a.json", dir / "hard.json");
  EXPECT_TRUE(SameFile(dir / "a.json", dir / "." / "a.json"));
  EXPECT_TRUE(SameFile(dir / "a.json", dir / "alias.json"));
  // A hard link is a second name for the same file with no link to resolve, so comparing resolved
  // paths would not be enough here.
  EXPECT_TRUE(SameFile(dir / "a.json", dir / "hard.json"));
  // Neither new.json nor the folder sub exists, so the two spellings must be matched without the
  // help of a file on disk.
  EXPECT_TRUE(SameFile(dir / "new.json", dir / "sub" / ".." / "new.json"));
  EXPECT_FALSE(SameFile(dir / "a.json", dir / "b.json"));
}

TEST_F(FileSafetyTest, TheLogCutsLongWarningsRotatesAtItsSizeAndFollowsNoLink) {
  Log::ClearMemory();
  // The prefix "value: " has 7 characters, which with the 500000 digits gives the 500007 named in
  // the note. The 60 extra characters allowed below leave room for that note and what surrounds
  // it.
  Log::Warning("value: " + std::string(500000, '7'));
  const std::string cut = Log::Lines().back();
  EXPECT_LT(cut.size(), Log::kMaxWarningChars + 60);
  EXPECT_NE(cut.find("500007 characters in all"), std::string::npos) << cut;
  Log::Warning(std::string(Log::kMaxWarningChars - 1, 'a') + "\xC3\xA9" + "tail");  // cut inside a character
  EXPECT_EQ(Log::Lines().back().find("\xC3..."), std::string::npos) << "whole characters only";

  const fs::path log = dir / "brindle.log";
  ASSERT_TRUE(Log::OpenFile(log));
  const std::string line(1000, 'x');
  // Enough is written to pass the rotation size. One older file is kept under the suffix .1, and a
  // second one, .2, must not appear.
  for (int i = 0; i < 3000; ++i) Log::Info(line);  // 3 MB
  Log::CloseFile();
  ASSERT_TRUE(fs::exists(dir / "brindle.log.1"));
  EXPECT_LE(fs::file_size(log), Log::kRotateBytes);
  EXPECT_LE(fs::file_size(dir / "brindle.log.1"), Log::kRotateBytes);
  EXPECT_FALSE(fs::exists(dir / "brindle.log.2"));

  Write(dir / "victim", "keep");
  fs::remove(log);
  fs::create_symlink(dir / "victim", log);
  EXPECT_FALSE(Log::OpenFile(log));
  // After the failed open this line must not reach the file behind the link.
  Log::Info("a line");
  EXPECT_EQ(ReadFile(dir / "victim").value_or(""), "keep");
  fs::remove(log);
  ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Log::OpenFile(log)) << "a pipe with no reader";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace
}  // namespace engine
