#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "localisation/localisation.h"
#include "platform/device/language.h"

namespace teatime {
namespace {

constexpr int32_t Code(Language language) {
    return static_cast<int32_t>(language);
}

Localisation Table(Language lang, std::string word) {
    return Localisation{Code(lang), {std::move(word)}, {}};
}

TEST(ChooseLocalisation, PicksBySystemLanguageForcedLanguageOrDefault) {
    const std::vector<Localisation> tables = {Table(Language::english, "Play"),
                                              Table(Language::french, "Jouer"),
                                              Table(Language::russian, "Играть")};
    struct Case {
        const char* what;
        bool use_system;
        int32_t forced;
        int32_t system;
        const char* word;
    };
    const Case cases[] = {
        {"device in French", true, Code(Language::english), Code(Language::french), "Jouer"},
        {"device language without a table", true, Code(Language::english), Code(Language::german), "Play"},
        {"unknown device language", true, Code(Language::english), Code(Language::unknown), "Play"},
        {"forced Russian on a French device", false, Code(Language::russian), Code(Language::french),
         "Играть"},
        {"forced language without a table", false, Code(Language::spanish), Code(Language::french), "Play"},
    };
    for (const auto& c : cases) {
        const auto chosen =
            ChooseLocalisation(tables, c.use_system, c.forced, Code(Language::english), c.system);
        ASSERT_EQ(chosen.worlds.size(), 1u) << c.what;
        EXPECT_EQ(chosen.worlds[0], c.word) << c.what;
    }
}

TEST(ChooseLocalisation, LastTableOfALanguageWinsAndNoDefaultLeavesItEmpty) {
    const std::vector<Localisation> tables = {Table(Language::english, "first"),
                                              Table(Language::english, "second")};
    EXPECT_EQ(ChooseLocalisation(tables, true, 0, Code(Language::english), Code(Language::unknown)).worlds[0],
              "second");
    const auto none = ChooseLocalisation(tables, true, 0, Code(Language::german), Code(Language::french));
    EXPECT_TRUE(none.worlds.empty());
}

TEST(ParseLocalisation, ReadsATableAndNamesWhatIsWrong) {
    std::string error;
    const auto table = ParseLocalisation(R"({"lang": 30, "worlds": ["Да", "Нет"],
        "dialoges": [{"text": ["Привет!", "Пока!"]}]})",
                                         "ru.json", &error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->lang, 30);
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
    const std::pair<const char*, int32_t> files[] = {{"en.json", Code(Language::english)},
                                                     {"ru.json", Code(Language::russian)},
                                                     {"de.json", Code(Language::german)},
                                                     {"fr.json", Code(Language::french)},
                                                     {"es.json", Code(Language::spanish)}};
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
