#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "localisation/language_code.h"
#include "localisation/localisation.h"

namespace teatime {
namespace {

Localisation Table(int32_t lang, std::string word) {
    return Localisation{lang, {std::move(word)}, {}};
}

TEST(LanguageCode, ReadsTheFormsTheDeviceReports) {
    struct Case {
        const char* reported;
        int32_t code;
    };
    const Case cases[] = {
        {"en", language_code::english},
        {"ru", language_code::russian},
        {"de_DE.UTF-8", language_code::german},
        {"fr-CA", language_code::french},
        {"ES", language_code::spanish},
        {"Russian", language_code::russian},
        {"sr@latin", 30},
        {"nb_NO", 25},
        {"pt_BR.UTF-8@euro", 27},
        {"xx", language_code::none},
        {"", language_code::none},
        {"C", language_code::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageCodeFrom(c.reported), c.code) << c.reported;
    }
}

TEST(LanguageCode, EveryCodeRoundTripsThroughItsIsoName) {
    for (int32_t code = 0; !IsoOfLanguageCode(code).empty(); ++code) {
        EXPECT_EQ(LanguageCodeFrom(IsoOfLanguageCode(code)), code);
    }
    EXPECT_EQ(IsoOfLanguageCode(language_code::english), "en");
    EXPECT_EQ(IsoOfLanguageCode(-1), "");
}

TEST(ChooseLocalisation, PicksBySystemLanguageForcedLanguageOrDefault) {
    const std::vector<Localisation> tables = {Table(language_code::english, "Play"),
                                              Table(language_code::french, "Jouer"),
                                              Table(language_code::russian, "Играть")};
    struct Case {
        const char* what;
        bool use_system;
        int32_t forced;
        int32_t system;
        const char* word;
    };
    const Case cases[] = {
        {"device in French", true, language_code::english, language_code::french, "Jouer"},
        {"device language without a table", true, language_code::english, language_code::german, "Play"},
        {"unknown device language", true, language_code::english, language_code::none, "Play"},
        {"forced Russian on a French device", false, language_code::russian, language_code::french, "Играть"},
        {"forced language without a table", false, language_code::spanish, language_code::french, "Play"},
    };
    for (const auto& c : cases) {
        const auto chosen =
            ChooseLocalisation(tables, c.use_system, c.forced, language_code::english, c.system);
        ASSERT_EQ(chosen.worlds.size(), 1u) << c.what;
        EXPECT_EQ(chosen.worlds[0], c.word) << c.what;
    }
}

TEST(ChooseLocalisation, LastTableOfALanguageWinsAndNoDefaultLeavesItEmpty) {
    const std::vector<Localisation> tables = {Table(language_code::english, "first"),
                                              Table(language_code::english, "second")};
    EXPECT_EQ(ChooseLocalisation(tables, true, 0, language_code::english, language_code::none).worlds[0],
              "second");
    const auto none = ChooseLocalisation(tables, true, 0, language_code::german, language_code::french);
    EXPECT_TRUE(none.worlds.empty());
}

TEST(ParseLocalisation, ReadsATableAndNamesWhatIsWrong) {
    std::string error;
    const auto table = ParseLocalisation(R"({"lang": 29, "worlds": ["Да", "Нет"],
        "dialoges": [{"text": ["Привет!", "Пока!"]}]})",
                                         "ru.json", &error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->lang, 29);
    EXPECT_EQ(table->worlds, (std::vector<std::string>{"Да", "Нет"}));
    ASSERT_EQ(table->dialoges.size(), 1u);
    EXPECT_EQ(table->dialoges[0].text[1], "Пока!");

    struct Bad {
        const char* json;
        const char* mentions;
    };
    const Bad bad[] = {
        {"{", "not valid JSON"},
        {R"({"worlds": []})", "\"lang\""},
        {R"({"lang": "en", "worlds": []})", "\"lang\""},
        {R"({"lang": 10, "worlds": ["a", 3]})", "\"worlds\""},
        {R"({"lang": 10, "worlds": [], "dialoges": [{"text": ["a"]}, {"lines": []}]})", "dialogue 1"},
    };
    for (const auto& b : bad) {
        error.clear();
        EXPECT_FALSE(ParseLocalisation(b.json, "x.json", &error)) << b.json;
        EXPECT_NE(error.find("x.json"), std::string::npos) << error;
        EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
    }
}

// The shipped tables: the screens address texts by number, so every language must have the
// same words and dialogues, none of them empty.
TEST(ShippedLocalisation, EveryLanguageHasEveryTextOfTheDefault) {
    const std::filesystem::path folder = std::filesystem::path(TEATIME_ASSETS_DIR) / "localisation";
    const std::pair<const char*, int32_t> files[] = {{"en.json", language_code::english},
                                                     {"ru.json", language_code::russian},
                                                     {"de.json", language_code::german},
                                                     {"fr.json", language_code::french},
                                                     {"es.json", language_code::spanish}};
    std::vector<Localisation> tables;
    for (const auto& [name, code] : files) {
        std::ifstream in(folder / name);
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto table = ParseLocalisation(text.str(), name, &error);
        ASSERT_TRUE(table) << error;
        EXPECT_EQ(table->lang, code) << name;
        tables.push_back(std::move(*table));
    }
    const Localisation& english = tables[0];
    ASSERT_FALSE(english.worlds.empty());
    ASSERT_FALSE(english.dialoges.empty());
    for (size_t t = 0; t < tables.size(); ++t) {
        const auto& table = tables[t];
        const char* name = files[t].first;
        ASSERT_EQ(table.worlds.size(), english.worlds.size()) << name;
        ASSERT_EQ(table.dialoges.size(), english.dialoges.size()) << name;
        for (size_t i = 0; i < table.worlds.size(); ++i) {
            EXPECT_FALSE(table.worlds[i].empty()) << name << " word " << i;
        }
        for (size_t d = 0; d < table.dialoges.size(); ++d) {
            EXPECT_EQ(table.dialoges[d].text.size(), english.dialoges[d].text.size())
                << name << " dialogue " << d;
            for (const auto& line : table.dialoges[d].text) {
                EXPECT_FALSE(line.empty()) << name << " dialogue " << d;
            }
        }
        if (t > 0) {
            // A translation that still holds the English text of a sentence was forgotten.
            for (size_t d = 0; d < table.dialoges.size(); ++d) {
                EXPECT_NE(table.dialoges[d].text[0], english.dialoges[d].text[0])
                    << name << " dialogue " << d;
            }
        }
    }
}

} // namespace
} // namespace teatime
