/*
 * Exercises the stored note of which display was last drawn by a CPU rasteriser. The fixture gives
 * each test a fresh folder and a path derived from a save file in it. Tests then either store
 * through Remember and look up with CpuRasteriser, or put raw text at that path with Write to try
 * the reader alone. A lookup yields the renderer's name, or nothing when the file, display or
 * format does not fit.
 */
#include "app/window/RendererMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace cr::test {
namespace {

namespace fs = std::filesystem;

class RendererMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    dir = fs::temp_directory_path() / ("cr-renderer-memory-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    file = RendererMemory::PathFor((dir / "save.db").string());
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

  fs::path dir;
  std::string file;
};

TEST_F(RendererMemoryTest, LivesBesideTheStoreNamedAfterItAndNotForAStoreInMemory) {
  EXPECT_EQ(file, (dir / "save-renderer").string());
  EXPECT_EQ(RendererMemory::PathFor("/a/b/progress.sqlite"), "/a/b/progress-renderer");
  EXPECT_EQ(RendererMemory::PathFor(":memory:"), "");
  EXPECT_EQ(RendererMemory::PathFor(""), "");
  // An empty path is what PathFor gives for an in-memory store, so both calls must accept it and
  // report nothing.
  EXPECT_FALSE(RendererMemory::Remember("", "x11 :0", true, "llvmpipe"));
  EXPECT_FALSE(RendererMemory::CpuRasteriser("", "x11 :0"));
}

TEST_F(RendererMemoryTest, ACpuRasteriserIsRememberedForItsDisplayOnlyAndAGpuForgetsIt) {
  ASSERT_TRUE(RendererMemory::Remember(file, "x11 :0", true, "OpenGL 3.3 core, llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_EQ(RendererMemory::CpuRasteriser(file, "x11 :0"), "OpenGL 3.3 core, llvmpipe (LLVM 15.0.6, 256 bits)");
  EXPECT_FALSE(RendererMemory::CpuRasteriser(file, "x11 :1"));
  EXPECT_FALSE(RendererMemory::CpuRasteriser(file, "wayland :0"));
  // Storing a GPU still returns true: the call succeeded, though the next lookup finds nothing.
  ASSERT_TRUE(RendererMemory::Remember(file, "x11 :0", false, "OpenGL 3.3 core, Radeon RX 6600"));
  EXPECT_FALSE(RendererMemory::CpuRasteriser(file, "x11 :0"));
  EXPECT_FALSE(fs::exists(file + ".part"));
}

TEST_F(RendererMemoryTest, AFileThatIsNotOneItWroteIsNoMemory) {
  // One defect each: empty, no second line, no renderer name, wrong first word, wrong second word,
  // a 5000-character name.
  for (const std::string& text :
       {std::string(), std::string("display x11 :0\n"), std::string("display x11 :0\ncpu \n"),
        std::string("screen x11 :0\ncpu llvmpipe\n"), std::string("display x11 :0\nmaybe llvmpipe\n"),
        "display x11 :0\ncpu " + std::string(5000, 'x') + "\n"}) {
    Write(text);
    EXPECT_FALSE(RendererMemory::CpuRasteriser(file, "x11 :0")) << text.substr(0, 40);
  }
  fs::remove(file);
  fs::create_directory(file);  // a folder where the file would be
  EXPECT_FALSE(RendererMemory::CpuRasteriser(file, "x11 :0"));
  EXPECT_FALSE(RendererMemory::Remember(file, "x11 :0", true, "llvmpipe"));
}

TEST_F(RendererMemoryTest, ControlCharactersNeverReachTheFileOrTheStartLine) {
  ASSERT_TRUE(RendererMemory::Remember(file, "x11 :0", true, "llvm\npipe\x1b[2J"));
  // Only the newline and the escape byte go; "[2J" is printable and stays.
  EXPECT_EQ(RendererMemory::CpuRasteriser(file, "x11 :0"), "llvmpipe[2J");
  // Written past Remember, so the reader itself must drop the bell and the carriage return.
  Write("display x11 :0\ncpu soft\x07pipe\r\n");
  EXPECT_EQ(RendererMemory::CpuRasteriser(file, "x11 :0"), "softpipe");
}

TEST_F(RendererMemoryTest, AFolderThatCannotBeWrittenRemembersNothing) {
  const std::string nowhere = RendererMemory::PathFor((dir / "missing" / "save.db").string());
  EXPECT_FALSE(RendererMemory::Remember(nowhere, "x11 :0", true, "llvmpipe"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace cr::test
