// Buttons, toggles and text inputs driven through the headless backend's scripted pointer.

#include <gtest/gtest.h>

#include "platform/render/rect_transform.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "platform/render/ui_text_input.h"
#include "platform/render/ui_toggle.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

struct Shop : Component {
    std::vector<std::string> calls;
    void Awake() override {
        RegisterOperation("Buy", [this](const OperationArg& arg) { calls.push_back("Buy " + arg.String()); });
    }
};

constexpr const char* kScene = R"({"objects": [
  {"name": "shop", "components": [{"type": "shop"}]},
  {"name": "canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "buy", "position": [0, -300], "components": [
       {"type": "rect_transform", "size": [300, 120]}, {"type": "ui_image", "sprite": "buttons/green"},
       {"type": "ui_button", "on_click": [{"target": "shop", "operation": "Buy", "arg": "hammer"}]}],
     "children": [{"name": "caption", "components": [{"type": "rect_transform", "size": [280, 100]},
                                                     {"type": "ui_text", "text": "Buy"}]}]},
    {"name": "sound", "position": [0, 0], "components": [
       {"type": "rect_transform", "size": [100, 100]}, {"type": "ui_toggle", "is_on": true, "checkmark": "canvas/sound/on"}],
     "children": [{"name": "on", "components": [{"type": "rect_transform", "size": [80, 80]}]}]},
    {"name": "name", "position": [0, 300], "components": [
       {"type": "rect_transform", "size": [600, 100]},
       {"type": "ui_text_input", "placeholder": "Your name", "character_limit": 5, "text_view": "canvas/name/text"}],
     "children": [{"name": "text", "components": [{"type": "rect_transform", "size": [600, 100]}, {"type": "ui_text"}]}]},
    {"name": "fog", "active": false, "components": [
       {"type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]},
       {"type": "ui_image", "color": [0, 0, 0, 0.5]}]}
  ]}
]})";

class UiTest : public ::testing::Test {
  protected:
    UiTest() : w({540, 960}) {
        w.engine.RegisterComponent<Shop>("shop");
        w.LoadSceneText("map", kScene);
        shop = w.engine.Find("shop")->GetComponent<Shop>();
        buy = w.engine.Find("canvas/buy");
        button = buy->GetComponent<UiButton>();
        button->AddOnClick([this] { ++clicks; });
        w.RunFrames(1);
    }
    Vec2 Centre(const char* path) {
        const RectTransform* r = w.engine.Find(path, true)->GetRectTransform();
        return r->LocalToScreen(r->LocalRect().Centre());
    }
    HeadlessWorld w;
    Shop* shop = nullptr;
    SceneObject* buy = nullptr;
    UiButton* button = nullptr;
    int clicks = 0;
};

TEST_F(UiTest, APressAndReleaseOnAButtonClicksItAndSendsItsOperations) {
    // The caption on the button is no target of its own: the press works the button beneath.
    EXPECT_EQ(w.engine.UiHitTest(Centre("canvas/buy")), buy);
    w.ClickUi(*w.engine.Find("canvas/buy/caption"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"Buy hammer"}));
}

TEST_F(UiTest, ReleasingElsewhereOrOnADisabledButtonDoesNotClick) {
    w.backend.MouseDown(Centre("canvas/buy"));
    w.RunFrames(1);
    EXPECT_TRUE(button->IsPressed());
    // A pressed button draws darker.
    EXPECT_LT(w.backend.LastDrawList().items[0].tint.r, 1.0f);
    w.backend.MouseUp(Centre("canvas/sound"));
    w.RunFrames(1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(clicks, 0);

    button->interactable = false;
    w.ClickUi(*buy);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, AClickCallsTheCallbacksThereWereAsItBegan) {
    // A window's button that closes the window takes its own and its neighbours' callbacks away, and a
    // button may give itself a new callback while it is clicked; neither changes the click under way.
    std::vector<std::string> calls;
    int second = 0;
    const int first = button->AddOnClick([&] {
        calls.push_back("first");
        button->RemoveOnClick(first);
        button->RemoveOnClick(second);
        button->AddOnClick([&] { calls.push_back("added"); });
    });
    second = button->AddOnClick([&] { calls.push_back("second"); });
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(clicks, 1);
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
    EXPECT_EQ(clicks, 2);

    // Taking every callback away in a click leaves the next click only those added after that.
    button->AddOnClick([&] {
        button->RemoveAllOnClick();
        button->AddOnClick([&] { calls.push_back("late"); });
    });
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
    EXPECT_EQ(shop->calls.size(), 4u);
}

TEST_F(UiTest, WhatDrawsOnTopTakesThePress) {
    w.engine.Find("canvas/fog", true)->SetActive(true);
    EXPECT_EQ(w.engine.UiHitTest(Centre("canvas/buy"))->Name(), "fog");
    w.ClickUi(*buy);
    EXPECT_EQ(clicks, 0);
    w.backend.MouseMove(Centre("canvas/buy"));
    w.RunFrames(1);
    EXPECT_TRUE(w.engine.IsPointerOverUi());
}

TEST_F(UiTest, TouchesClickToo) {
    const Vec2 p = Centre("canvas/buy");
    w.backend.TouchDown(1, p);
    w.RunFrames(1);
    w.backend.TouchUp(1, p);
    w.RunFrames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AToggleFlipsAndShowsItsCheckmark) {
    UiToggle* toggle = w.engine.Find("canvas/sound")->GetComponent<UiToggle>();
    SceneObject* mark = w.engine.Find("canvas/sound/on", true);
    std::vector<bool> changes;
    toggle->on_value_changed = [&](bool on) { changes.push_back(on); };
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark->ActiveSelf());
    w.ClickUi(*w.engine.Find("canvas/sound"));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(mark->ActiveSelf());
    toggle->SetIsOn(true, false);
    EXPECT_TRUE(mark->ActiveSelf());
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

TEST_F(UiTest, ATextInputTakesTypedTextWhileFocused) {
    UiTextInput* input = w.engine.Find("canvas/name")->GetComponent<UiTextInput>();
    UiText* view = w.engine.Find("canvas/name/text")->GetComponent<UiText>();
    std::string ended;
    input->on_end_edit = [&](const std::string& text) { ended = text; };
    EXPECT_EQ(view->text, "Your name");
    w.RunFrames(1);
    w.backend.TypeText("ignored");
    w.RunFrames(1);
    EXPECT_EQ(input->Text(), "");

    w.ClickUi(*w.engine.Find("canvas/name"));
    EXPECT_TRUE(input->IsFocused());
    w.backend.TypeText("Ёлка");
    w.RunFrames(1);
    w.backend.TypeText("ми");
    w.RunFrames(1);
    EXPECT_EQ(input->Text(), "Ёлкам"); // five characters at most, counted as characters, not bytes
    w.backend.KeyDown(Key::backspace);
    w.RunFrames(1);
    w.backend.KeyUp(Key::backspace);
    w.RunFrames(1);
    EXPECT_EQ(input->Text(), "Ёлка");
    EXPECT_EQ(view->text, "Ёлка");
    // A press elsewhere ends the editing.
    w.ClickUi(*w.engine.Find("canvas/sound"));
    EXPECT_FALSE(input->IsFocused());
    EXPECT_EQ(ended, "Ёлка");
    input->SetText("");
    EXPECT_EQ(view->text, "Your name");
}

TEST_F(UiTest, ANumberFieldTakesDigitsAndALeadingMinusAndEnterEndsTheEditing) {
    UiTextInput* input = w.engine.Find("canvas/name")->GetComponent<UiTextInput>();
    input->integer_only = true;
    input->character_limit = 0;
    std::vector<std::string> values;
    input->on_value_changed = [&](const std::string& text) { values.push_back(text); };
    w.ClickUi(*w.engine.Find("canvas/name"));
    w.backend.TypeText("-1a2-3 ");
    w.RunFrames(1);
    EXPECT_EQ(input->Text(), "-123");
    EXPECT_EQ(values, (std::vector<std::string>{"-123"})); // one change for one frame's typing
    w.backend.KeyDown(Key::enter);
    w.RunFrames(1);
    EXPECT_FALSE(input->IsFocused());
    w.backend.TypeText("4");
    w.RunFrames(1);
    EXPECT_EQ(input->Text(), "-123");
}

// Text typed and keys pressed within one frame are applied in the order they came.
TEST_F(UiTest, ATextInputAppliesAFramesTypingAndKeysInTheirOrder) {
    UiTextInput* input = w.engine.Find("canvas/name")->GetComponent<UiTextInput>();
    std::string ended;
    input->on_end_edit = [&](const std::string& text) { ended = text; };
    // A step of one frame: text typed, or a press and release of a key.
    struct Step {
        std::string text;
        Key key = Key::unknown;
    };
    const Step backspace{"", Key::backspace};
    const Step enter{"", Key::enter};
    struct Case {
        const char* before;
        std::vector<Step> frame;
        const char* after;
        bool ends = false;
    };
    for (const Case& c : {Case{"", {{"12"}, backspace, {"3"}}, "13"},
                          Case{"9", {backspace, {"12"}}, "12"},
                          Case{"9", {{"1"}, backspace, backspace}, ""},
                          Case{"", {{"4"}, enter, {"5"}}, "4", true}}) {
        input->SetText(c.before);
        ended.clear();
        w.ClickUi(*w.engine.Find("canvas/name"));
        ASSERT_TRUE(input->IsFocused());
        for (const Step& s : c.frame) {
            if (s.key == Key::unknown) {
                w.backend.TypeText(s.text);
            } else {
                w.backend.KeyDown(s.key);
                w.backend.KeyUp(s.key);
            }
        }
        w.RunFrames(2);
        EXPECT_EQ(input->Text(), c.after) << c.before;
        EXPECT_EQ(input->IsFocused(), !c.ends) << c.after;
        EXPECT_EQ(ended, c.ends ? c.after : "") << c.after;
        if (input->IsFocused()) {
            input->EndEdit();
        }
    }
}

} // namespace
} // namespace teatime
