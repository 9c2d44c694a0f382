#include "platform/device/device.h"
#include "platform/device/language.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using teatime::Language;

teatime::Environment FakeEnvironment(std::map<std::string, std::string, std::less<>> vars) {
    return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

TEST(LanguageTest, SystemLanguageFollowsTheLocaleFallbackOrder) {
    struct Case {
        const char* what;
        std::map<std::string, std::string, std::less<>> env;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing set", {}, "en"},
        {"LANG only", {{"LANG", "ru_RU.UTF-8"}}, "ru"},
        {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, "fr"},
        {"LC_ALL before LC_MESSAGES",
         {{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "ru_RU"}},
         "de"},
        {"LANGUAGE before all", {{"LANGUAGE", "uk"}, {"LC_ALL", "de_DE"}, {"LANG", "ru_RU"}}, "uk"},
        {"first entry of the LANGUAGE list", {{"LANGUAGE", "pt_BR:pt:en"}, {"LANG", "ru_RU"}}, "pt"},
        {"empty LANGUAGE is skipped", {{"LANGUAGE", ""}, {"LANG", "es_ES.UTF-8"}}, "es"},
        {"list that starts empty is skipped", {{"LANGUAGE", ":de"}, {"LANG", "es_ES"}}, "es"},
        {"C names no language", {{"LC_ALL", "C"}, {"LANG", "it_IT.UTF-8"}}, "it"},
        {"C.UTF-8 names no language", {{"LC_ALL", "C.UTF-8"}, {"LANG", "it_IT"}}, "it"},
        {"POSIX names no language", {{"LC_MESSAGES", "POSIX"}, {"LANG", "nl_NL"}}, "nl"},
        {"only C", {{"LANG", "C"}}, "en"},
        {"modifier and codeset", {{"LANG", "de_DE.ISO-8859-15@euro"}}, "de"},
        {"upper case and a dash", {{"LANG", "PL-pl"}}, "pl"},
        {"three-letter code", {{"LANG", "fil_PH.UTF-8"}}, "fil"},
        {"nonsense is skipped", {{"LC_ALL", "1234"}, {"LANG", "sv_SE"}}, "sv"},
        {"a single letter is no code", {{"LANG", "x"}}, "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(teatime::SystemLanguageIso(FakeEnvironment(c.env)), c.expected) << c.what;
    }
}

TEST(LanguageTest, CodesMapToThePlatformNumbering) {
    struct Case {
        const char* iso;
        Language language;
        std::int32_t number;
    };
    const Case cases[] = {
        {"en", Language::english, 10},   {"EN", Language::english, 10}, {"ru", Language::russian, 30},
        {"fr", Language::french, 14},    {"de", Language::german, 15},  {"uk", Language::ukrainian, 38},
        {"nb", Language::norwegian, 26}, {"iw", Language::hebrew, 17},  {"zh", Language::chinese, 6},
        {"fil", Language::unknown, 42},  {"", Language::unknown, 42},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(teatime::LanguageFromIso(c.iso), c.language) << c.iso;
        EXPECT_EQ(static_cast<std::int32_t>(c.language), c.number) << c.iso;
    }
    // Every named language goes back to a code that names it again.
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(Language::chinese_simplified); ++n) {
        auto language = static_cast<Language>(n);
        EXPECT_EQ(teatime::LanguageFromIso(teatime::IsoFromLanguage(language)), language) << n;
        EXPECT_FALSE(teatime::LanguageName(language).empty());
    }
    EXPECT_EQ(teatime::LanguageName(Language::russian), "Russian");
}

TEST(DeviceTest, LanguageOverrideReplacesTheLocale) {
    teatime::Device device(FakeEnvironment({{"LANG", "ru_RU.UTF-8"}}));
    EXPECT_EQ(device.SystemLanguageIso(), "ru");
    EXPECT_EQ(device.SystemLanguage(), Language::russian);
    device.SetLanguageOverride("fr_CA");
    EXPECT_EQ(device.SystemLanguageIso(), "fr");
    EXPECT_EQ(device.SystemLanguage(), Language::french);
    device.SetLanguageOverride("");
    EXPECT_EQ(device.SystemLanguageIso(), "ru");
}

TEST(DeviceTest, ClocksCanBeReplaced) {
    teatime::Device device(FakeEnvironment({}));
    std::int64_t a = device.UptimeMs();
    std::int64_t b = device.UptimeMs();
    EXPECT_GT(a, 0);
    EXPECT_GE(b, a);

    std::int64_t fake_uptime = 5'000'000'000; // past the 32-bit range, as after weeks without a reboot
    device.SetUptimeClock([&fake_uptime] { return fake_uptime; });
    EXPECT_EQ(device.UptimeMs(), 5'000'000'000);
    fake_uptime += 1500;
    EXPECT_EQ(device.UptimeMs(), 5'000'001'500);

    // 2026-12-22 20:53:07 in the local zone, however the zone is set.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 22;
    local.tm_hour = 20;
    local.tm_min = 53;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    auto moment = std::chrono::system_clock::from_time_t(std::mktime(&local));
    device.SetWallClock([moment] { return moment; });
    teatime::LocalDateTime now = device.Now();
    EXPECT_EQ(now.year, 2026);
    EXPECT_EQ(now.month, 12);
    EXPECT_EQ(now.day, 22);
    EXPECT_EQ(now.hour, 20);
    EXPECT_EQ(now.minute, 53);
    EXPECT_EQ(now.second, 7);
}

} // namespace
