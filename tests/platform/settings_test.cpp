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
    teatime::SettingsParseOptions options;
    options.switches = {"save"};
    auto settings = Parse({"dump", "--save", "save.sav", "--", "--not-an-option"}, nullptr, options);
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

// A program that declares its options: teatime-sim's shape, with a repeatable option and no words.
teatime::SettingsParseOptions Declared() {
    teatime::SettingsParseOptions options;
    options.switches = {"trace", "help"};
    options.values = std::vector<std::string>{"runs", "swap"};
    options.repeatable = {"swap"};
    options.max_positional = 0;
    return options;
}

TEST(SettingsTest, DeclaredOptionsTakeBothFormsAndRepeat) {
    std::string error;
    auto settings = Parse({"--runs=5", "--swap", "1,2,1,3", "--swap=0,0,0,1", "--trace", "--seed=3", "--dev"},
                          &error, Declared());
    ASSERT_TRUE(settings) << error;
    std::optional<std::int64_t> runs;
    ASSERT_TRUE(settings->Number("runs", 1, 10, runs, &error)) << error;
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(settings->Values("swap"), (std::vector<std::string>{"1,2,1,3", "0,0,0,1"}));
    EXPECT_TRUE(settings->Has("trace"));
    EXPECT_EQ(settings->seed, 3u);
    std::optional<std::int64_t> absent;
    EXPECT_TRUE(settings->Number("jobs", 1, 10, absent, &error));
    EXPECT_FALSE(absent);
}

TEST(SettingsTest, DeclaredOptionsRefuseEverythingElse) {
    struct Case {
        std::vector<std::string_view> args;
        const char* message_part;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--frobnicate=1"}, "unknown option --frobnicate"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--runs"}, "--runs needs a value"},
        {{"--runs", "--trace"}, "--runs needs a value"},
        {{"--trace=yes"}, "--trace takes no value"},
        {{"--runs", "1", "--runs", "2"}, "--runs is given twice"},
        {{"--seed", "-4"}, "--seed needs a whole number"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, &error, Declared())) << c.message_part;
        EXPECT_NE(error.find(c.message_part), std::string::npos) << "got: " << error;
    }
}

TEST(SettingsTest, NumbersOutsideTheirRangeAreRefused) {
    for (std::string_view value :
         {"0", "257", "-1", "2147483647", "99999999999999999999", "1e3", "", " 5", "+5"}) {
        std::string arg = "--runs=" + std::string(value);
        std::string error;
        auto settings = Parse({arg}, &error, Declared());
        ASSERT_TRUE(settings) << error;
        std::optional<std::int64_t> runs;
        EXPECT_FALSE(settings->Number("runs", 1, 256, runs, &error)) << value;
        EXPECT_EQ(error, "--runs needs a whole number from 1 to 256, not \"" + std::string(value) + "\"");
        EXPECT_FALSE(runs);
    }
}

} // namespace
