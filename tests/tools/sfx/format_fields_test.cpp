// Reading a text back into the values of its wsprintf format.
#include "sfx/format_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Fields = std::optional<std::vector<std::string>>;

TEST(FormatFieldsTest, Table) {
    const struct {
        const char* format;
        std::string text;
        Fields fields;
    } cases[] = {
        {"ohne Werte", "ohne Werte", std::vector<std::string>{}},
        {"ohne Werte", "ohne Wert", std::nullopt},
        {"ohne Werte", "ohne Werte.", std::nullopt},
        {" Kopiert: %s", " Kopiert: C:\\A.TXT", std::vector<std::string>{"C:\\A.TXT"}},
        {" Kopiert: %s", " Kopiert: ", std::vector<std::string>{""}},
        {" Kopiert: %s", " Kopieren Abgebrochen", std::nullopt},
        // The first %s takes the shortest text that lets the rest match.
        {"%s aus %s: %s.", "A aus B aus C: D: E.",
         std::vector<std::string>{"A", "B aus C", "D: E"}},
        {"Die Datei \"%s\" existiert.", "Die Datei \"a\" b\" existiert.",
         std::vector<std::string>{"a\" b"}},
        {"Teil %d von %d", "Teil 12 von -3", std::vector<std::string>{"12", "-3"}},
        {"Teil %d.", "Teil .", std::nullopt},
        {"Teil %d.", "Teil -.", std::nullopt},
        {"Teil %d.", "Teil 1a.", std::nullopt},
        {"Eintrag %ld ist", "Eintrag 70000 ist", std::vector<std::string>{"70000"}},
        {"Laufwerk %c: ein", "Laufwerk A: ein", std::vector<std::string>{"A"}},
        {"Laufwerk %c: ein", "Laufwerk : ein", std::nullopt},
        {"Laufwerk %c: ein", "Laufwerk AB: ein", std::nullopt},
        {"100%% von %s", "100% von X", std::vector<std::string>{"X"}},
        {"100%% von %s", "100 von X", std::nullopt},
        {"%x", "1F", std::nullopt},  // a conversion the program's questions do not have
        {"offen %", "offen %", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sfx::FormatFields(c.format, c.text), c.fields) << c.format << " / " << c.text;
}

TEST(FormatFieldsTest, SmallNumber) {
    const struct {
        const char* field;
        std::optional<int> number;
    } cases[] = {
        {"0", 0},
        {"7", 7},
        {"00012", 12},
        {"32767", 32767},
        {"32768", std::nullopt},
        {"99999", std::nullopt},
        {"123456", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(sfx::SmallNumber(c.field), c.number) << c.field;
}

}  // namespace
