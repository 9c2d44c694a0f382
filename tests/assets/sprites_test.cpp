// Every picture the scenes name must exist under assets/sprites and be an SVG that librsvg will draw as
// intended: well-formed XML, a usable viewBox, no bitmaps or fonts, and no reference to a gradient, clip or
// shape that the file does not define (librsvg silently paints those as nothing).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// TEATIME_ASSETS_DIR must be defined as a string when the test is compiled; the folder is not
// searched for at run time.
const fs::path kSprites = fs::path(TEATIME_ASSETS_DIR) / "sprites";

// ParseViewBox fills this without judging the size; CheckSvg then refuses a width or height that
// is zero or negative.
struct ViewBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// What the check learnt about one file; `error` is empty when the file is sound.
struct SvgFacts {
    std::string error;
    std::string root;
    // Filled for the root element only, since the viewBox, the namespace and the stretching rule
    // are read from there.
    std::map<std::string, std::string> root_attributes;
    std::set<std::string> elements;
    std::set<std::string> ids;
    // References are gathered while reading and compared with `ids` only afterwards, in CheckSvg,
    // because a picture may use an id before the element that defines it.
    std::vector<std::string> references;
};

// The cast matters because isalpha is undefined for negative values, which bytes of UTF-8 text can
// have where char is signed. The colon lets a prefixed name such as "xlink:href" be read as one
// name.
bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}
// Digits, '-' and '.' may continue a name but not start one: "stop-color" is read whole, while
// "2x" is no name at all.
bool IsNameChar(char c) {
    return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// A small XML reader, enough for hand-written SVG: elements, attributes, text, comments and an XML
// declaration. Document type declarations are refused, since no picture needs one.
class SvgReader {
  public:
    // Only a view is kept, so the text must outlive the reader. The facts hold their own strings
    // and may be kept longer.
    explicit SvgReader(std::string_view text) : text_(text) {}

    // The order is prolog, one root element, then trailing space and comments, and a stage is
    // entered only while no error is set. pos_ is not rewound, so one reader serves one call.
    SvgFacts Read() {
        SkipProlog();
        if (facts_.error.empty() && !Peek("<")) {
            Fail("no root element");
        }
        if (facts_.error.empty()) {
            Element(true);
        }
        if (facts_.error.empty()) {
            SkipMisc();
            if (pos_ != text_.size()) {
                Fail("content after the root element");
            }
        }
        return facts_;
    }

  private:
    // The first message is kept, because later ones are often only its consequences. Fail does not
    // stop the reading, so the methods must return or test the error themselves. The offset is
    // where pos_ stands at that moment: for a bad entity in an attribute value it is already past
    // the closing quote.
    void Fail(const std::string& why) {
        if (facts_.error.empty()) {
            facts_.error = why + " at offset " + std::to_string(pos_);
        }
    }
    // Looks without moving. Near the end substr gives a shorter piece, which is simply unequal;
    // pos_ must not go beyond the end of the text, where substr would throw.
    bool Peek(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
    void SkipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
        }
    }
    // When `end` is not found pos_ stays put, so a failure reported next names the place where the
    // search began.
    bool SkipPast(std::string_view end) {
        auto at = text_.find(end, pos_);
        if (at == std::string_view::npos) {
            return false;
        }
        pos_ = at + end.size();
        return true;
    }
    // True means that a comment began here, even if it never ends. In that case the error is set
    // as well, so callers look at the error after a true result.
    bool Comment() {
        if (!Peek("<!--")) {
            return false;
        }
        // Stepping over the opening mark first keeps "<!-->" from being taken as a complete
        // comment whose own dashes close it.
        pos_ += 4;
        if (!SkipPast("-->")) {
            Fail("unterminated comment");
        }
        return true;
    }
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (!Comment() || !facts_.error.empty()) {
                return;
            }
        }
    }
    void SkipProlog() {
        SkipSpace();
        // The XML declaration is skipped as a whole; its version and encoding are not looked at.
        if (Peek("<?xml")) {
            if (!SkipPast("?>")) {
                Fail("unterminated XML declaration");
                return;
            }
        }
        SkipMisc();
        if (Peek("<!DOCTYPE")) {
            Fail("document type declarations are not allowed");
        }
    }
    // Takes the longest run of name characters, so in "width=4" it stops before the '='. When no
    // name starts here it returns an empty string with the error set, and pos_ has not moved.
    std::string Name() {
        size_t start = pos_;
        if (pos_ < text_.size() && IsNameStart(text_[pos_])) {
            ++pos_;
            while (pos_ < text_.size() && IsNameChar(text_[pos_])) {
                ++pos_;
            }
        }
        if (start == pos_) {
            Fail("expected a name");
        }
        return std::string(text_.substr(start, pos_ - start));
    }
    // Character data and attribute values may hold only the predefined and numeric entities.
    void CheckEntities(std::string_view s) {
        // In "a &amp; b" the part between '&' and ';' is "amp", which is known. An '&' with no ';'
        // after it is bare, whereas "salt & sugar;" is reported as the unknown entity " sugar".
        for (size_t i = s.find('&'); i != std::string_view::npos; i = s.find('&', i + 1)) {
            auto end = s.find(';', i);
            if (end == std::string_view::npos) {
                Fail("bare '&'");
                return;
            }
            auto entity = s.substr(i + 1, end - i - 1);
            static const std::set<std::string_view> known = {"amp", "lt", "gt", "quot", "apos"};
            // "#38" passes as numeric; a lone "#" is too short, falls through to the lookup and is
            // refused as unknown.
            bool numeric = entity.size() > 1 && entity[0] == '#';
            if (!numeric && !known.contains(entity)) {
                Fail("unknown entity &" + std::string(entity) + ";");
                return;
            }
        }
    }
    // Sorts one attribute into ids and references: href="#p" gives the reference "p" and
    // fill="url(#g)" gives "g". An href that does not begin with '#' is not recorded.
    void Collect(const std::string& name, const std::string& value) {
        if (name == "id") {
            if (!facts_.ids.insert(value).second) {
                Fail("duplicate id '" + value + "'");
            }
        }
        if ((name == "href" || name == "xlink:href") && !value.empty() && value[0] == '#') {
            facts_.references.push_back(value.substr(1));
        }
        // The mark "url(#" is five characters long: in "url(#g)" the bracket is at 6, so the id
        // starts at 5 and has length 6 - 0 - 5 = 1. The search goes on after each hit, so one
        // style value can give several references.
        for (size_t at = value.find("url(#"); at != std::string::npos; at = value.find("url(#", at + 1)) {
            auto close = value.find(')', at);
            if (close == std::string::npos) {
                Fail("unterminated url() in " + name);
                return;
            }
            facts_.references.push_back(value.substr(at + 5, close - at - 5));
        }
    }
    // Must be called with pos_ on the '<'. On success pos_ ends just after this element, children
    // included, which are read by recursion. After a failure inside a child the error is set, and
    // each enclosing call returns on it.
    void Element(bool is_root) {
        ++pos_; // '<'
        std::string tag = Name();
        if (!facts_.error.empty()) {
            return;
        }
        facts_.elements.insert(tag);
        if (is_root) {
            facts_.root = tag;
        }
        // The set belongs to one element, so the same attribute may appear again on another.
        std::set<std::string> seen;
        for (;;) {
            // Remembered to tell whether any space was skipped. In x="1"y="2" the second attribute
            // starts at the very place where the first ended, which XML forbids. The tag endings
            // are tested before that, so "<rect/>" needs no space.
            size_t before = pos_;
            SkipSpace();
            if (Peek("/>")) {
                pos_ += 2;
                return;
            }
            if (Peek(">")) {
                ++pos_;
                break;
            }
            if (pos_ == before) {
                Fail("expected space before an attribute of <" + tag + ">");
                return;
            }
            std::string name = Name();
            if (!facts_.error.empty()) {
                return;
            }
            SkipSpace();
            if (!Peek("=")) {
                Fail("attribute " + name + " has no value");
                return;
            }
            ++pos_;
            SkipSpace();
            if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) {
                Fail("attribute " + name + " is not quoted");
                return;
            }
            // The quote that opens the value must also close it, so the other kind may stand
            // inside.
            char quote = text_[pos_++];
            auto close = text_.find(quote, pos_);
            if (close == std::string_view::npos) {
                Fail("unterminated value of " + name);
                return;
            }
            std::string value(text_.substr(pos_, close - pos_));
            pos_ = close + 1;
            // XML does not allow a plain '<' in a value. It is also the usual sign of a forgotten
            // closing quote, where the value has run on into the next tag.
            if (value.find('<') != std::string::npos) {
                Fail("'<' inside the value of " + name);
                return;
            }
            // The entity check, the test for a repeated attribute and Collect only record their
            // failures; the one test at the end of the loop body returns for all three.
            CheckEntities(value);
            if (!seen.insert(name).second) {
                Fail("attribute " + name + " given twice on <" + tag + ">");
            }
            Collect(name, value);
            if (is_root) {
                facts_.root_attributes[name] = value;
            }
            if (!facts_.error.empty()) {
                return;
            }
        }
        // Content up to the matching end tag.
        for (;;) {
            size_t next = text_.find('<', pos_);
            if (next == std::string_view::npos) {
                Fail("<" + tag + "> is never closed");
                return;
            }
            // Text between tags is checked for entities but not kept.
            CheckEntities(text_.substr(pos_, next - pos_));
            pos_ = next;
            if (Comment()) {
                if (!facts_.error.empty()) {
                    return;
                }
                continue;
            }
            // Inside CDATA '&' and '<' are plain characters, so the section is skipped without an
            // entity check. This test must stay above the one for "<!", which would refuse the
            // section.
            if (Peek("<![CDATA[")) {
                if (!SkipPast("]]>")) {
                    Fail("unterminated CDATA");
                    return;
                }
                continue;
            }
            if (Peek("</")) {
                pos_ += 2;
                std::string end = Name();
                SkipSpace();
                // In "<g><rect/></svg>" the call that reads <g> finds the name "svg" and reports
                // the mismatch. If Name has already failed, Fail keeps that earlier message.
                if (!facts_.error.empty() || end != tag || !Peek(">")) {
                    Fail("<" + tag + "> closed by </" + end + ">");
                    return;
                }
                ++pos_;
                return;
            }
            // Comments and CDATA have been dealt with above, so what is left here are processing
            // instructions and declarations.
            if (Peek("<?") || Peek("<!")) {
                Fail("unexpected markup inside <" + tag + ">");
                return;
            }
            Element(false);
            if (!facts_.error.empty()) {
                return;
            }
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    SvgFacts facts_;
};

// Commas count as spaces, so "0, 0, 64 32" is read as 0 0 64 32. There must be exactly four
// numbers: "0 0 10" fails at the fourth read, and "0 0 10 10px" leaves "px" over. `out` is written
// only on success.
bool ParseViewBox(const std::string& text, ViewBox* out) {
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    ViewBox box;
    if (!(in >> box.x >> box.y >> box.width >> box.height)) {
        return false;
    }
    std::string rest;
    if (in >> rest) {
        return false;
    }
    *out = box;
    return true;
}

// A missing attribute and an empty one both give an empty string. A reading error is not reported
// here, so this suits comparison with an expected value, not a check of the file.
std::string RootAttribute(std::string_view text, const std::string& name) {
    SvgFacts facts = SvgReader(text).Read();
    auto found = facts.root_attributes.find(name);
    return found == facts.root_attributes.end() ? std::string() : found->second;
}

// The whole check of one picture's text; returns an empty string for a sound picture.
std::string CheckSvg(std::string_view text, ViewBox* box = nullptr) {
    // The checks go from the general to the particular, so the message names the first cause: a
    // text that cannot be read as XML is not also searched for missing shapes.
    SvgFacts facts = SvgReader(text).Read();
    if (!facts.error.empty()) {
        return facts.error;
    }
    if (facts.root != "svg") {
        return "root element is <" + facts.root + ">, not <svg>";
    }
    // operator[] adds an empty entry when xmlns is absent, so a missing namespace and a wrong one
    // end in the same message.
    if (facts.root_attributes["xmlns"] != "http://www.w3.org/2000/svg") {
        return "root lacks the SVG namespace";
    }
    ViewBox parsed;
    if (!facts.root_attributes.contains("viewBox") ||
        !ParseViewBox(facts.root_attributes["viewBox"], &parsed)) {
        return "no usable viewBox";
    }
    if (parsed.width <= 0 || parsed.height <= 0) {
        return "viewBox has no area";
    }
    // Pictures are shapes only: a bitmap or a font would look different on every machine.
    for (const char* banned : {"image", "text", "tspan", "font", "script", "foreignObject"}) {
        if (facts.elements.contains(banned)) {
            return std::string("uses <") + banned + ">";
        }
    }
    for (const auto& ref : facts.references) {
        if (!facts.ids.contains(ref)) {
            return "refers to #" + ref + ", which is not defined";
        }
    }
    // Written only after every check has passed; on an error the caller's box keeps the values it
    // had.
    if (box) {
        *box = parsed;
    }
    return {};
}

// Binary mode keeps the bytes as they are on disk, so offsets in messages fit the file. A file
// that cannot be opened gives an empty string, which CheckSvg reports as "no root element".
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Packs what the reader must let through into one picture: a declaration, a comment, commas in the
// viewBox, an entity, nested elements and references by url() and by xlink:href.
TEST(SvgCheck, AcceptsASoundPicture) {
    const char* good = R"svg(<?xml version="1.0"?>
<!-- a note -->
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0, 0, 64 32">
  <defs><linearGradient id="g"><stop offset="0" stop-color="#fff"/></linearGradient><path id="p" d="M0 0 L1 1"/></defs>
  <rect width="64" height="32" fill="url(#g)" title="a &amp; b"/>
  <use xlink:href="#p"/>
</svg>
)svg";
    ViewBox box;
    EXPECT_EQ(CheckSvg(good, &box), "");
    EXPECT_EQ(box.width, 64);
    EXPECT_EQ(box.height, 32);
}

// Each case expects a fragment of the message, not the whole. The wording and the offset may then
// change, yet a picture refused for another reason still fails the test.
TEST(SvgCheck, CatchesBrokenPictures) {
    // The root is left open on purpose: a case that should get past the reader must add "</svg>"
    // itself.
    const std::string head = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)svg";
    const struct {
        const char* what;
        std::string text;
        const char* expected;
    } cases[] = {
        {"empty file", "", "no root element"},
        {"unclosed element", head + "<g><rect/></svg>", "closed by"},
        {"unclosed root", head + "<rect/>", "never closed"},
        {"unquoted attribute", head + "<rect width=4/></svg>", "not quoted"},
        {"attribute twice", head + R"svg(<rect x="1" x="2"/></svg>)svg", "given twice"},
        {"attributes run together", head + R"svg(<rect x="1"y="2"/></svg>)svg", "expected space"},
        {"bare ampersand", head + "<g>salt & sugar</g></svg>", "bare '&'"},
        {"unknown entity", head + R"svg(<rect title="&nbsp;"/></svg>)svg", "unknown entity"},
        {"unterminated comment", head + "<!-- open </svg>", "unterminated comment"},
        {"second root", head + "</svg><svg/>", "after the root"},
        {"doctype", "<!DOCTYPE svg>" + head + "</svg>", "document type"},
        {"not svg", R"svg(<html xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"/>)svg", "not <svg>"},
        {"no namespace", R"svg(<svg viewBox="0 0 1 1"/>)svg", "namespace"},
        {"no viewBox", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10"/>)svg", "viewBox"},
        {"short viewBox", R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10"/>)svg", "viewBox"},
        {"flat viewBox", R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 0"/>)svg", "no area"},
        {"embedded bitmap", head + R"svg(<image href="a.png"/></svg>)svg", "<image>"},
        {"font text", head + "<text>Tea</text></svg>", "<text>"},
        {"missing gradient", head + R"svg(<rect fill="url(#gone)"/></svg>)svg", "#gone"},
        {"missing shape", head + R"svg(<use href="#gone"/></svg>)svg", "#gone"},
        {"duplicate id", head + R"svg(<g id="a"/><g id="a"/></svg>)svg", "duplicate id"},
    };
    for (const auto& c : cases) {
        std::string error = CheckSvg(c.text);
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << c.what << ": expected an error with '" << c.expected << "', got '" << error << "'";
    }
}

// The names the scenes use, without extension; square ones sit in a board cell or an icon slot.
const std::vector<std::string> kSquare = {
    "elements/pink",
    "elements/violet",
    "elements/red",
    "elements/orange",
    "elements/cyan",
    "elements/blue",
    "bonuses/stripes_row",
    "bonuses/stripes_column",
    "bonuses/bomb_pink",
    "bonuses/bomb_violet",
    "bonuses/bomb_red",
    "bonuses/bomb_orange",
    "bonuses/bomb_cyan",
    "bonuses/bomb_blue",
    "bonuses/colour_bomb",
    "custom/carton_box",
    "custom/cake_box",
    "custom/cherry",
    "custom/apple",
    "cells/cell",
    "cells/cell_contrast",
    "cells/cell_dark",
    "cells/ice",
    "cells/cookie",
    "cells/wood_box",
    "cells/wood_ice",
    "cells/blot",
    "fx/destroy",
    "fx/bomb",
    "fx/wood",
    "fx/ice",
    "fx/cookie",
    "fx/carton_box",
    "fx/cake_box",
    "fx/blot",
    "fx/fireworks",
    "fx/sparkle",
    "fx/ring",
    "fx/flash",
    "fx/glow",
    "ui/selection",
    "ui/hint",
    "ui/fog",
    "ui/button_round",
    "ui/button_close",
    "ui/button_pause",
    "ui/star",
    "ui/star_empty",
    "ui/star_big",
    "ui/coin",
    "ui/heart",
    "ui/heart_empty",
    "ui/plus",
    "ui/check",
    "ui/lock",
    "ui/steps_panel",
    "ui/avatar_frame",
    "ui/avatar_macaron",
    "ui/avatar_cupcake",
    "ui/avatar_teapot",
    "ui/avatar_petit_four",
    "ui/booster_hammer",
    "ui/booster_unstep",
    "ui/booster_black_cookie",
    "ui/booster_mix",
    "ui/booster_cup",
    "ui/booster_teapot",
    "ui/booster_cookie",
    "ui/shop",
    "ui/settings",
    "ui/sound_on",
    "ui/sound_off",
    "ui/music_on",
    "ui/music_off",
    "map/level_node",
    "map/level_node_locked",
    "map/level_node_current",
};
// These must be sound pictures too, but their sides may differ, so the test for square boxes does
// not go through this list.
const std::vector<std::string> kOtherShapes = {
    "fx/line",           "fx/big_line",    "fx/beam",        "fx/lightning",   "ui/window_frame",   "ui/panel",
    "ui/button_green",   "ui/button_pink", "ui/button_blue", "ui/goal_panel",     "ui/score_bar",
    "ui/score_bar_fill", "ui/curtain",     "ui/title",       "backgrounds/lobby", "backgrounds/game",
    "backgrounds/map",   "map/avatar",
};

// Used to recognise picture names among the quoted words of README.md. A new sprite folder must be
// added here, or entries listed under it are not compared with the disk.
const std::set<std::string> kFolders = {"elements", "bonuses", "custom",      "cells",
                                        "fx",       "ui",      "backgrounds", "map"};

fs::path PathOf(const std::string& name) {
    return kSprites / (name + ".svg");
}

TEST(Sprites, EveryRequiredPictureIsASoundSvg) {
    std::vector<std::string> all = kSquare;
    all.insert(all.end(), kOtherShapes.begin(), kOtherShapes.end());
    for (const auto& name : all) {
        // Adds the name to any failure in this pass, since the message from CheckSvg does not say
        // which picture it read.
        SCOPED_TRACE(name);
        // A missing file stops the whole test, while an unsound one is noted and the loop goes on
        // to the next picture.
        ASSERT_TRUE(fs::is_regular_file(PathOf(name))) << "missing picture " << PathOf(name);
        EXPECT_EQ(CheckSvg(ReadText(PathOf(name))), "");
    }
}

TEST(Sprites, ShapesFitWhereTheyAreDrawn) {
    for (const auto& name : kSquare) {
        ViewBox box;
        // This has to stop the test: after an error the box would still be all zeros, and the
        // comparison of its sides below would pass.
        ASSERT_EQ(CheckSvg(ReadText(PathOf(name)), &box), "") << name;
        EXPECT_EQ(box.width, box.height) << name << " is drawn in a square slot";
    }
    for (const auto* name :
         {"backgrounds/lobby", "backgrounds/game", "backgrounds/game_hard", "ui/curtain"}) {
        ViewBox box;
        ASSERT_EQ(CheckSvg(ReadText(PathOf(name)), &box), "") << name;
        EXPECT_EQ(box.width, 1080) << name;
        EXPECT_EQ(box.height, 1920) << name;
    }
    // Level numbers are laid out digit by digit at fixed steps, so every digit must share one box.
    ViewBox zero;
    // The digits are in neither list above, so their soundness is checked here along with their
    // boxes.
    ASSERT_EQ(CheckSvg(ReadText(PathOf("ui/digit_0")), &zero), "");
    for (int digit = 1; digit <= 9; ++digit) {
        std::string name = "ui/digit_" + std::to_string(digit);
        ViewBox box;
        ASSERT_EQ(CheckSvg(ReadText(PathOf(name)), &box), "") << name;
        // The origin is compared as well as the size, because a digit with the same size but a
        // shifted origin would sit out of line with its neighbours.
        EXPECT_TRUE(box.x == zero.x && box.y == zero.y && box.width == zero.width &&
                    box.height == zero.height)
            << name << " does not share the box of ui/digit_0";
    }
    ViewBox map;
    ASSERT_EQ(CheckSvg(ReadText(PathOf("backgrounds/map")), &map), "");
    EXPECT_EQ(map.width, 1080);
    // Twice 1920 is 3840, so at a width of 1080 the map covers at least two screens of 1080 by
    // 1920.
    EXPECT_GE(map.height, 2 * 1920) << "the map scrolls over more than one screen";
}

// The renderer keeps a picture's proportions unless the file says otherwise: panels and bars must fill
// whatever rectangle the layout gives them, and full-screen pictures must cover any screen shape.
TEST(Sprites, StretchingIsDeclaredWhereLayoutsRelyOnIt) {
    for (const auto* name : {"ui/window_frame", "ui/panel", "ui/goal_panel", "ui/score_bar",
                             "ui/score_bar_fill", "ui/speech_cloud"}) {
        // "none" lets width and height stretch separately. A file without the attribute gives an
        // empty string and fails, as SVG's default keeps the proportions.
        EXPECT_EQ(RootAttribute(ReadText(PathOf(name)), "preserveAspectRatio"), "none") << name;
    }
    for (const auto* name :
         {"backgrounds/lobby", "backgrounds/game", "backgrounds/game_hard", "ui/curtain"}) {
        // "slice" scales evenly until the area is covered and cuts what sticks out, here equally
        // on both sides. On a 1080 by 2160 screen a 1080 by 1920 picture grows by 1.125 to a width
        // of 1215, and 67.5 is lost at each side.
        EXPECT_EQ(RootAttribute(ReadText(PathOf(name)), "preserveAspectRatio"), "xMidYMid slice") << name;
    }
}

// The sprite folder's README is the catalogue the scene authors work from, so it must name every picture
// in the folder and nothing that is not there.
TEST(Sprites, CatalogueMatchesTheFolder) {
    std::string readme = ReadText(kSprites / "README.md");
    // ReadText gives an empty string for a missing file, so this also catches an absent README.md.
    ASSERT_FALSE(readme.empty());
    std::set<std::string> on_disk;
    for (const auto& entry : fs::recursive_directory_iterator(kSprites)) {
        if (entry.path().extension() == ".svg") {
            // Brings a path to the form the lists use: ui/star.svg under the sprite folder becomes
            // "ui/star", with forward slashes on every platform.
            auto name = fs::relative(entry.path(), kSprites).replace_extension().generic_string();
            on_disk.insert(name);
            // The backquotes are part of the search, so an entry for `ui/star_big` does not stand
            // in for a missing `ui/star`.
            EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name << " is not in README.md";
        }
    }
    // Takes backquotes in pairs. The next search starts after the closing one, which would
    // otherwise be taken for an opening one; a last quote without a partner ends the loop.
    for (size_t at = readme.find('`'); at != std::string::npos;) {
        auto close = readme.find('`', at + 1);
        if (close == std::string::npos) {
            break;
        }
        std::string quoted = readme.substr(at + 1, close - at - 1);
        auto folder = quoted.substr(0, quoted.find('/'));
        // `ui/star` counts as a picture, while `ui/star.svg` does not because of the dot. The
        // slash is tested separately because without one `folder` is the whole text, and a plain
        // `ui` would pass as a picture.
        bool looks_like_picture = quoted.find('/') != std::string::npos && kFolders.contains(folder) &&
                                  quoted.find_first_of(" .") == std::string::npos;
        if (looks_like_picture) {
            EXPECT_TRUE(on_disk.contains(quoted))
                << "README.md lists `" << quoted << "`, which has no picture";
        }
        at = readme.find('`', close + 1);
    }
}

} // namespace
