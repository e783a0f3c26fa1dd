// Faults while packets are compressed: a kill at every system call, a full disk, a file size
// limit, a read-only collection directory. Afterwards every packet must be whole under its own
// name, plain or compressed, and a later run must still work.
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <iostream>
#include <random>

#include "collection/compressed_packet.h"
#include "collection_fixture.h"
#include "packet_test_support.h"
#include "platform/program_exit.h"

namespace zemp {
namespace {

using testing::CollectionFixture;
using testing::MakePacket;
using testing::PacketState;

// Each test starts the modules and records the message boxes shown, so a test can tell a reported
// failure from a quiet success.
class PacketFaultTest : public CollectionFixture {
 protected:
  void SetUp() override {
    CollectionFixture::SetUp();
    StartModules();
    recorder.Install();
  }
  // The names and sizes of a directory's files, for messages.
  std::string Listing(const std::string& rel = "") {
    std::string out;
    for (const std::string& n : Names(rel)) {
      out += n + " (" +
             std::to_string(std::filesystem::file_size(rel.empty() ? tmp.Host(n)
                                                                    : tmp.Host(rel + "/" + n))) +
             ") ";
    }
    return out;
  }
  // An empty dir_rel means the top of the temporary directory.
  PacketState State(const std::string& dir_rel, const std::string& name, const std::string& plain) {
    return testing::StateIn(tmp, dir_rel.empty() ? name : dir_rel + "/" + name, plain);
  }
  // Runs CompressPacket(name) in a child process; the child's exit status (0: no message shown).
  template <typename Prepare>
  int CompressInChild(const std::string& name, Prepare prepare) {
    // The work runs in a forked child, so resource limits, user changes and exits affect only the
    // child.
    const pid_t pid = fork();
    if (pid == 0) {
      prepare();
      int code = 0;
      try {
        std::string n = name;
        CompressPacket(n, false);
        // 1 means at least one message box was recorded, 0 means none.
        code = recorder.messages.empty() ? 0 : 1;
      } catch (...) {
        // Any exception, such as the ProgramExit of the error box, is reported as 2.
        code = 2;
      }
      _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal is reported as 100 plus the signal number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }

  testing::MessageRecorder recorder;
};

// Lets the child run until its kill_at-th system call stop and kills it there (never, for 0).
// Returns the number of stops seen.
long RunTracedChild(const std::function<void()>& work, long kill_at) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The child asks to be traced and stops itself, so the parent can set the trace options before
    // any of the work runs.
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(90);
    raise(SIGSTOP);
    try {
      work();
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that never stopped could not be traced (it exits with 90), and -1 makes the caller
  // skip the test.
  if (!WIFSTOPPED(status)) return -1;
  // TRACESYSGOOD marks system call stops as SIGTRAP|0x80, telling them apart from real signals.
  // EXITKILL kills the child if the tracer goes.
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  long stops = 0;
  int pass_signal = 0;
  for (;;) {
    // Resumes the child to its next system call entry or exit, passing on any signal held back at
    // the last stop.
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, pass_signal) != 0) break;
    pass_signal = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) return stops;
    if (!WIFSTOPPED(status)) continue;
    // A stop of another kind is a signal for the child. It is kept and delivered on the next
    // resume, so the child behaves as if it were untraced.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_signal = WSTOPSIG(status);
      continue;
    }
    // Entries and exits both count as stops. With kill_at 0, ++stops never equals it, so the child
    // runs to the end and the total is returned.
    if (++stops == kill_at) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return stops;
    }
  }
  // Reached when resuming fails, for example when the child is already gone; the wait reaps it.
  waitpid(pid, &status, 0);
  return stops;
}

TEST_F(PacketFaultTest, KillAtSystemCallsDuringCompressionLeavesThePacketWhole) {
  const std::string plain = MakePacket("CRT", 60, 11);
  auto reset = [&] {
    for (const std::string& n : Names()) std::filesystem::remove(tmp.Host(n));
    Write("CRT.ZMP", plain);
  };
  auto work = [] {
    std::string n = "CRT.ZMP";
    CompressPacket(n, false);
  };
  reset();
  // An untraced-to-the-end run counts the stops and checks that a full run compresses the packet.
  const long total = RunTracedChild(work, 0);
  if (total < 0) GTEST_SKIP() << "processes cannot be traced here";
  ASSERT_GT(total, 10);
  ASSERT_EQ(State("", "CRT.ZMP", plain), PacketState::kCompressed);

  // Spreads about 150 kills over the run. For example, 3000 stops give a step of 20 and kills at
  // stops 1, 21, …, 2981.
  const long step = std::max<long>(1, total / 150);
  int plain_after = 0, compressed_after = 0, trials = 0;
  for (long k = 1; k <= total; k += step) {
    reset();
    RunTracedChild(work, k);
    ++trials;
    const std::string left = Listing();
    const PacketState s = State("", "CRT.ZMP", plain);
    // Wherever the kill falls, the packet is still there under its own name, either plain or
    // compressed.
    ASSERT_TRUE(s == PacketState::kPlain || s == PacketState::kCompressed)
        << "killed at stop " << k << " of " << total << ": " << testing::StateName(s) << "; "
        << left;
    (s == PacketState::kPlain ? plain_after : compressed_after)++;
    // Whatever was left behind, the next run finishes the job.
    std::string n = "CRT.ZMP";
    // The rerun compresses only a packet still plain. It must show no message and leave no other
    // file beside the packet.
    if (!IsCompressedPacket(n)) CompressPacket(n, false);
    ASSERT_TRUE(recorder.messages.empty()) << "after a kill at stop " << k << ": "
                                           << recorder.messages.front();
    ASSERT_EQ(State("", "CRT.ZMP", plain), PacketState::kCompressed)
        << "rerun after stop " << k << "; left by the kill: " << left << "; now: " << Listing();
    ASSERT_EQ(Names(), std::vector<std::string>{"CRT.ZMP"}) << "rerun after stop " << k;
  }
  std::cout << "[ trials ] " << trials << " kills over " << total << " system call stops: "
            << plain_after << " left the packet plain, " << compressed_after
            << " compressed, none lost\n";
  // Both outcomes must occur, which shows the kills landed on both sides of the point where the
  // compressed packet takes over.
  EXPECT_GT(plain_after, 0);
  EXPECT_GT(compressed_after, 0);
}

TEST_F(PacketFaultTest, KillAtSystemCallsDuringExpansionLeavesThePacketWhole) {
  const std::string plain = MakePacket("DOS", 60, 12);
  Write("DOS.ZMP", plain);
  {
    std::string n = "DOS.ZMP";
    CompressPacket(n, false);
  }
  // The compressed bytes are made once, outside tracing, and each trial starts again from them.
  const std::string packed = Read("DOS.ZMP");
  auto reset = [&] {
    for (const std::string& n : Names()) std::filesystem::remove(tmp.Host(n));
    Write("DOS.ZMP", packed);
  };
  auto work = [] {
    std::string n = "DOS.ZMP";
    ExpandPacket(n);
  };
  reset();
  const long total = RunTracedChild(work, 0);
  if (total < 0) GTEST_SKIP() << "processes cannot be traced here";
  // A full expansion gives back the plain bytes exactly.
  ASSERT_TRUE(Read("DOS.ZMP") == plain);

  const long step = std::max<long>(1, total / 100);
  int plain_after = 0, compressed_after = 0;
  for (long k = 1; k <= total; k += step) {
    reset();
    RunTracedChild(work, k);
    const std::string after = Read("DOS.ZMP");
    ASSERT_TRUE(after == plain || after == packed) << "killed at stop " << k << " of " << total
                                                   << "; " << Listing();
    (after == plain ? plain_after : compressed_after)++;
    // The next expansion finishes the job.
    std::string n = "DOS.ZMP";
    ExpandPacket(n);
    ASSERT_TRUE(recorder.messages.empty()) << "after a kill at stop " << k;
    ASSERT_TRUE(Read("DOS.ZMP") == plain) << "rerun after stop " << k;
  }
  std::cout << "[ trials ] expansion killed at " << plain_after + compressed_after << " of "
            << total << " stops: " << compressed_after << " left it compressed, " << plain_after
            << " plain, none lost\n";
  // Only the compressed outcome must be seen. The plain bytes are already checked by every rerun.
  EXPECT_GT(compressed_after, 0);
}

// A small file system of its own, mounted over a directory of the test (root only).
class ScopedMount {
 public:
  ScopedMount(const std::string& target, const char* type, const char* source, unsigned long flags,
              const char* options)
      : target_(target) {
    // Mounting needs privileges, so a failure is recorded and the test using the mount skips.
    mounted_ = mount(source, target.c_str(), type, flags, options) == 0;
  }
  ~ScopedMount() {
    // A lazy detach unmounts even if something under the mount is still open.
    if (mounted_) umount2(target_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Changes the flags of the existing mount. A bind mount takes MS_RDONLY only on such a remount.
  bool Remount(unsigned long flags) {
    return mount(nullptr, target_.c_str(), nullptr, MS_REMOUNT | flags, nullptr) == 0;
  }

 private:
  std::string target_;
  bool mounted_ = false;
};

TEST_F(PacketFaultTest, FullDiskLeavesEveryPacketWhole) {
  tmp.MakeDir("FULL");
  ScopedMount fs(tmp.Host("FULL"), "tmpfs", "zemp_full", 0, "size=128k");
  if (!fs.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  int failed = 0, done = 0;
  // Thirteen sizes from 16 to 112 KB, each as a text packet that compresses and as random bytes
  // that do not, in a 128 KB file system.
  for (int kb = 16; kb <= 112; kb += 8) {
    for (bool random : {false, true}) {
      for (const std::string& n : Names("FULL")) std::filesystem::remove(tmp.Host("FULL/" + n));
      // A packet of zero messages is only the header. The body appended after it reaches the
      // chosen size.
      std::string plain = MakePacket("FULL", 0);
      plain += random ? testing::RandomBytes(kb * 1024, static_cast<unsigned>(kb))
                      : MakePacket("FULL", 10 * kb, static_cast<unsigned>(kb)).substr(0, kb * 1024);
      Write("FULL/X.ZMP", plain);
      recorder.messages.clear();
      std::string name = "C:\\FULL\\X.ZMP";
      CompressPacket(name, false);
      const PacketState s = State("FULL", "X.ZMP", plain);
      // No message means the compression finished. Otherwise there is exactly one disk-full
      // message and the packet stays plain.
      if (recorder.messages.empty()) {
        EXPECT_EQ(s, PacketState::kCompressed) << kb << " KB";
        ++done;
      } else {
        EXPECT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0], "ERROR : ZEMP file. Disk is full") << kb << " KB";
        EXPECT_EQ(s, PacketState::kPlain) << kb << " KB";
        ++failed;
      }
      // Either way, nothing is left in the directory but the packet.
      EXPECT_EQ(Names("FULL"), std::vector<std::string>{"X.ZMP"}) << kb << " KB";
    }
  }
  // The sizes must straddle the space limit: some runs fail and some finish.
  EXPECT_GT(failed, 0);
  EXPECT_GT(done, 0);
}

TEST_F(PacketFaultTest, NoRoomToExpandIsReportedAndKeepsTheCompressedPacket) {
  tmp.MakeDir("FULL");
  // The packed packet, under 48 KB, fits in 64 KB, while the plain one, over 64 KB, cannot be
  // written there.
  ScopedMount fs(tmp.Host("FULL"), "tmpfs", "zemp_full", 0, "size=64k");
  if (!fs.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const std::string plain = MakePacket("BIG", 150, 5);  // more than 64 KB when plain
  ASSERT_GT(plain.size(), 64u * 1024);
  // Compressed outside, then put into the small file system.
  Write("BIG.ZMP", plain);
  std::string n = "BIG.ZMP";
  CompressPacket(n, false);
  ASSERT_TRUE(recorder.messages.empty());
  const std::string packed = Read("BIG.ZMP");
  ASSERT_LT(packed.size(), 48u * 1024);
  Write("FULL/BIG.ZMP", packed);
  std::string name = "C:\\FULL\\BIG.ZMP";
  ExpandPacket(name);
  // The name stays that of the compressed packet, and the message names the file.
  EXPECT_EQ(name, "C:\\FULL\\BIG.ZMP");
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"ERROR : ZEMP file. Disk is full : BIG.ZMP"});
  EXPECT_TRUE(Read("FULL/BIG.ZMP") == packed);
  EXPECT_EQ(Names("FULL"), std::vector<std::string>{"BIG.ZMP"});
}

TEST_F(PacketFaultTest, FileSizeLimitMidArchiveKeepsThePacketPlain) {
  // Random bytes are stored, so the archive is larger than the packet: a limit of the packet's
  // size lets the copy through and stops the archive; a smaller one stops the copy.
  const std::string plain = MakePacket("RND", 0) + testing::RandomBytes(20000, 3);
  // The first limit is the packet's size and the second is 8192 bytes.
  for (const rlim_t limit : {static_cast<rlim_t>(plain.size()), static_cast<rlim_t>(8192)}) {
    for (const std::string& n : Names()) std::filesystem::remove(tmp.Host(n));
    Write("RND.ZMP", plain);
    const int status = CompressInChild("RND.ZMP", [limit] {
      // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
      // child.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit r{limit, limit};
      setrlimit(RLIMIT_FSIZE, &r);
    });
    EXPECT_EQ(status, 1) << "limit " << limit;  // a message, the run goes on
    EXPECT_EQ(State("", "RND.ZMP", plain), PacketState::kPlain) << "limit " << limit;
    EXPECT_EQ(Names(), std::vector<std::string>{"RND.ZMP"}) << "limit " << limit;
  }
}

TEST_F(PacketFaultTest, ReadOnlyCollectionDirectoryIsReportedAndChangesNothing) {
  // The packet can be opened for writing, but nothing can be made beside it.
  const std::string plain = MakePacket("CRT", 20);
  Write("RO/CRT.ZMP", plain);
  namespace fs = std::filesystem;
  // The top directory must be searchable by others so that the unprivileged child can reach RO.
  fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // RO is read and search only, so no file can be created in it.
  fs::permissions(tmp.Host("RO"), fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  // The packet itself stays writable by everyone, so opening it for writing succeeds.
  fs::permissions(tmp.Host("RO/CRT.ZMP"), fs::perms::all & ~fs::perms::owner_exec &
                                              ~fs::perms::group_exec & ~fs::perms::others_exec);
  const int status = CompressInChild("C:\\RO\\CRT.ZMP", [] {
    // Root writes anywhere: the child works as an ordinary user.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(91);
  });
  // Write permission is given back so the temporary directory can be removed afterwards.
  fs::permissions(tmp.Host("RO"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(status, 1);  // one message, not fatal
  EXPECT_TRUE(Read("RO/CRT.ZMP") == plain);
  EXPECT_EQ(Names("RO"), std::vector<std::string>{"CRT.ZMP"});
}

TEST_F(PacketFaultTest, ReadOnlyFileSystemEndsInTheErrorBoxAndChangesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount";
  const std::string plain = MakePacket("CRT", 20);
  Write("RO/CRT.ZMP", plain);
  // RO is bind-mounted over itself and then remounted read-only, so even opening the packet for
  // writing fails.
  ScopedMount bind(tmp.Host("RO"), nullptr, tmp.Host("RO").c_str(), MS_BIND, nullptr);
  if (!bind.mounted() || !bind.Remount(MS_BIND | MS_RDONLY)) {
    GTEST_SKIP() << "cannot mount read-only here";
  }
  // The packet cannot even be opened for writing: the checked open shows the error box, which
  // ends the run after a key.
  console.PushPause();
  console.PushKey(0x1C0D);
  std::string name = "C:\\RO\\CRT.ZMP";
  // The box ends the run with ProgramExit, without any recorded message, and the packet and
  // directory are left as they were.
  EXPECT_THROW(CompressPacket(name, false), ProgramExit);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(Read("RO/CRT.ZMP") == plain);
  EXPECT_EQ(Names("RO"), std::vector<std::string>{"CRT.ZMP"});
}

}  // namespace
}  // namespace zemp
