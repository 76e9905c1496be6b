// Env::remove and Env::sync_directory: what they do, and the numbers they
// give when they cannot, which the journal's commit and recovery pass on
// to the console line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/errors.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

using testing::TempDir;
namespace fs = testing::fs;

// The program's name of a directory: with its trailing backslash.
std::string dir_name(const fs::path& p) { return p.string() + "\\"; }

TEST(EnvRemove, RemovesTheFileFoundWhateverItsCase) {
  TempDir dir;
  testing::write_file(dir.path() / "MURVENDI.JNL", "journal");
  EXPECT_EQ(Env::Default()->remove(dir_name(dir.path()) + "murvendi.jnl"), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "MURVENDI.JNL"));
}

TEST(EnvRemove, WhatCannotBeRemovedSaysWhy) {
  TempDir dir;
  fs::create_directories(dir.path() / "SUB");
  const std::string d = dir_name(dir.path());
  const std::vector<std::pair<std::string, int>> cases = {
      {d + "NONE.DAT", E_FILE_NOT_FOUND},
      {d + "NO\\NONE.DAT", E_PATH_NOT_FOUND},
      {d + "SUB", E_ACCESS_DENIED},
  };
  for (const auto& [name, error] : cases) EXPECT_EQ(Env::Default()->remove(name), error) << name;
  EXPECT_TRUE(fs::is_directory(dir.path() / "SUB")) << "a directory is never removed";
}

// Windows has nothing to sync in a directory and looks at none.
TEST(EnvSyncDirectory, SyncsADirectoryAndSaysWhyNotOtherwise) {
  TempDir dir;
  const std::string d = dir_name(dir.path());
  const std::vector<std::pair<std::string, int>> cases = {
      {d, 0},
#ifndef _WIN32
      {d + "NO\\", E_PATH_NOT_FOUND},
      {d + "NO\\DEEPER\\", E_PATH_NOT_FOUND},
#endif
  };
  for (const auto& [name, error] : cases) EXPECT_EQ(Env::Default()->sync_directory(name), error) << name;
}

}  // namespace
}  // namespace murvendi
