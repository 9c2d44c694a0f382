#include "platform/settings/settings.h"

#include <gtest/gtest.h>

namespace {

using teatime::ParseSettings;
using teatime::Settings;

std::optional<Settings> Parse(std::vector<std::string_view> args, std::string* error = nullptr,
                              const teatime::SettingsParseOptions& options = {}) {
    std::string ignored;
    return ParseSettings(args, error ? error : &ignored, options);
}

TEST(SettingsTest, ReadsKnownOptionsAndKeepsTheRest) {
    auto settings = Parse({"--dev", "--seed", "18446744073709551615", "--data-dir=/tmp/run", "--lang",
                           "pt_BR", "--level", "12", "--editor", "--runs=50", "dump", "levels.bytes"});
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->dev);
    EXPECT_EQ(settings->seed, 18446744073709551615ull);
    EXPECT_EQ(settings->data_dir, std::filesystem::path("/tmp/run"));
    EXPECT_EQ(settings->lang, "pt_BR");
    EXPECT_EQ(settings->Value("level"), "12");
    EXPECT_EQ(settings->Value("runs"), "50");
    EXPECT_TRUE(settings->Has("editor"));
    EXPECT_EQ(settings->Value("editor"), "") << "a switch before another option has no value";
    EXPECT_FALSE(settings->Has("trace"));
    EXPECT_EQ(settings->Value("trace"), std::nullopt);
    EXPECT_EQ(settings->positional, (std::vector<std::string>{"dump", "levels.bytes"}));
}

TEST(SettingsTest, DefaultsWhenNothingIsGiven) {
    auto settings = Parse({});
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->dev);
    EXPECT_FALSE(settings->seed);
    EXPECT_FALSE(settings->data_dir);
    EXPECT_FALSE(settings->lang);
    EXPECT_TRUE(settings->options.empty());
}

TEST(SettingsTest, DeclaredSwitchesLeaveTheNextWordPositional) {
    auto settings =
        Parse({"dump", "--save", "save.sav", "--", "--not-an-option"}, nullptr, {.switches = {"save"}});
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->Value("save"), "");
    EXPECT_EQ(settings->positional, (std::vector<std::string>{"dump", "save.sav", "--not-an-option"}));
    auto without = Parse({"dump", "--save", "save.sav"});
    ASSERT_TRUE(without);
    EXPECT_EQ(without->Value("save"), "save.sav");
}

TEST(SettingsTest, MainArgumentsSkipTheProgramName) {
    const char* argv[] = {"teatime", "--dev", "--seed", "7"};
    std::string error;
    auto settings = ParseSettings(4, argv, &error);
    ASSERT_TRUE(settings) << error;
    EXPECT_TRUE(settings->dev);
    EXPECT_EQ(settings->seed, 7u);
    EXPECT_TRUE(settings->positional.empty());
}

TEST(SettingsTest, RefusesBadValuesWithAClearMessage) {
    struct Case {
        std::vector<std::string_view> args;
        const char* message_part;
    };
    const Case cases[] = {
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "--dev"}, "--seed needs a value"},
        {{"--seed", "abc"}, "not \"abc\""},
        {{"--seed", "-1"}, "from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--seed", "12x"}, "not \"12x\""},
        {{"--seed="}, "not \"\""},
        {{"--data-dir="}, "--data-dir needs a folder"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--lang", "english!"}, "--lang needs a language code"},
        {{"--lang", "C"}, "not \"C\""},
        {{"--lang"}, "--lang needs a value"},
        {{"--dev=yes"}, "--dev takes no value"},
        {{"--=5"}, "an option needs a name"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, &error)) << c.message_part;
        EXPECT_NE(error.find(c.message_part), std::string::npos) << "got: " << error;
    }
}

} // namespace
