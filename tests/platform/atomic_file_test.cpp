#include "platform/files/atomic_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace {

std::span<const std::byte> Bytes(std::string_view text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

std::string Text(const std::filesystem::path& path) {
    auto bytes = teatime::files::ReadAll(path);
    EXPECT_TRUE(bytes.has_value()) << path;
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string();
}

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/teatime-files-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(AtomicFileTest, ReplacesAndKeepsThePreviousCopy) {
    auto file = dir_ / "save.sav";
    ASSERT_TRUE(teatime::files::AtomicReplace(file, Bytes("first"), true));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "save.sav.bak")) << "nothing to back up on the first write";
    ASSERT_TRUE(teatime::files::AtomicReplace(file, Bytes("second"), true));
    EXPECT_EQ(Text(file), "second");
    EXPECT_EQ(Text(dir_ / "save.sav.bak"), "first");
    ASSERT_TRUE(teatime::files::AtomicReplace(file, Bytes("third"), true));
    EXPECT_EQ(Text(dir_ / "save.sav.bak"), "second");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "save.sav.tmp"));
}

TEST_F(AtomicFileTest, ReportsAFolderThatDoesNotExist) {
    std::string error;
    EXPECT_FALSE(teatime::files::AtomicReplace(dir_ / "missing" / "x", Bytes("x"), false, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_FALSE(teatime::files::ReadAll(dir_ / "missing" / "x").has_value());
}

} // namespace
