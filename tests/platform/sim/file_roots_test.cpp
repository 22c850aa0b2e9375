// Model paths and host paths under a root prefix.
#include "platform/file_roots.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// Checks the mapping between model paths and host paths in both directions, first under a prefix
// and then with "/" as the prefix. A path that cannot be mapped gives an empty string.
TEST(FileRootsTest, MapsModelPathsIntoThePrefixOnly) {
  const FileRoots roots{"/tmp/sim/root", "/Users/demo"};
  struct Case {
    const char* model;
    const char* host;
  } cases[] = {
      {"/Applications", "/tmp/sim/root/Applications"},
      {"/", "/tmp/sim/root"},
      {"/Volumes/Backup/", "/tmp/sim/root/Volumes/Backup"},
      {"/../../etc/passwd", "/tmp/sim/root/etc/passwd"},
      {"/a/../../b", "/tmp/sim/root/b"},
      {"relative/path", ""},
      {"~/Applications", ""},  // callers expand "~" first
      {"", ""},
  };
  // Parent steps stop at the model root before the prefix is added: "/a/../../b" becomes "/b",
  // then "/tmp/sim/root/b".
  for (const auto& c : cases) EXPECT_EQ(roots.hostPath(c.model), QString(c.host)) << c.model;

  EXPECT_EQ(roots.modelPath("/tmp/sim/root/Applications/Mail.app"), "/Applications/Mail.app");
  EXPECT_EQ(roots.modelPath("/tmp/sim/root"), "/");
  // The prefix has to end at a path separator; sharing its first letters is not enough.
  EXPECT_EQ(roots.modelPath("/tmp/sim/rootless/x"), "");
  EXPECT_EQ(roots.modelPath("/etc"), "");
}

TEST(FileRootsTest, PrefixSlashIsTheHostItselfAndTildeExpandsToHome) {
  const FileRoots roots{"/", "/home/someone"};
  EXPECT_EQ(roots.hostPath("/Applications"), "/Applications");
  EXPECT_EQ(roots.modelPath("/Applications"), "/Applications");
  EXPECT_EQ(roots.expandTilde("~"), "/home/someone");
  EXPECT_EQ(roots.expandTilde("~/Applications"), "/home/someone/Applications");
  // Only a "~" that stands alone or before a slash is expanded; a user name after it leaves the
  // path as it is.
  EXPECT_EQ(roots.expandTilde("~other/x"), "~other/x");
  EXPECT_EQ(roots.expandTilde("/abs/~"), "/abs/~");
  EXPECT_EQ(FileRoots::system().rootPrefix, "/");
  EXPECT_FALSE(FileRoots::system().homeDirectory.isEmpty());
}

}  // namespace
}  // namespace quorvix
