/*
 * Drives toggles, sliders and text fields through injected input and through direct calls, and
 * checks that both routes obey the same rules. The fixtures build a canvas with widgets in the
 * middle of the screen and record handler calls in vectors, so that the number and order of
 * notifications can be compared as well as the final values. Injected input takes effect only when
 * a frame is run, which the helpers do themselves. The filter table needs neither canvas nor
 * focus, as it calls the field directly.
 */
#include <gtest/gtest.h>

#include "platform/ui/input_field.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "ui_fixture.hpp"

using namespace platform;
using ui_testing::kStretch;
using ui_testing::RectPlacement;
using ui_testing::UiFixture;

namespace {

const RectPlacement kWidgetRect{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 40}, {}};

struct Toggles : UiFixture {
    SceneObject& root = canvas("Canvas");

    // The handler keeps a reference to the journal, which must therefore outlive any later change
    // of the toggle, while the name is copied. Every toggle gets the same rectangle, so they
    // overlap, and the group test taps the one made last.
    Toggle& makeToggle(const std::string& name, std::vector<std::string>& journal, ToggleGroup* group = nullptr) {
        SceneObject& o = image(root, name, kWidgetRect);
        auto& t = o.addComponent<Toggle>();
        t.setGroup(group);
        t.onValueChanged.add([&journal, name](bool on) { journal.push_back(name + (on ? ":on" : ":off")); });
        return t;
    }
};

TEST_F(Toggles, HandlersFireOnlyWhenCodeChangesTheValue) {
    std::vector<std::string> journal;
    Toggle& sound = makeToggle("Sound", journal);
    sound.setIsOn(true);
    sound.setIsOn(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Sound:on"}));

    // Turns it off silently, so that the setIsOn(false) below finds nothing to change and the
    // journal stays at one entry.
    sound.setIsOnWithoutNotify(false);
    EXPECT_FALSE(sound.isOn());
    sound.setIsOn(false);
    EXPECT_EQ(journal.size(), 1u) << "already off: no change, no call";

    tap(centreOf(sound.object()));
    EXPECT_TRUE(sound.isOn());
    EXPECT_EQ(journal.back(), "Sound:on") << "a click flips it and tells the handlers";
}

TEST_F(Toggles, AGroupKeepsOneOnAndTellsTheOneThatWentOff) {
    std::vector<std::string> journal;
    auto& group = root.addComponent<ToggleGroup>();
    Toggle& daily = makeToggle("Daily", journal, &group);
    Toggle& weekly = makeToggle("Weekly", journal, &group);
    daily.setIsOn(true);
    weekly.setIsOn(true);
    // The toggle that loses its place is told before the new one reports itself on.
    EXPECT_EQ(journal, (std::vector<std::string>{"Daily:on", "Daily:off", "Weekly:on"}));
    EXPECT_EQ(group.firstOn(), &weekly);

    journal.clear();
    // With switching off disallowed, both the call and the click are refused, and neither leaves
    // an off and on pair in the journal.
    weekly.setIsOn(false);
    tap(centreOf(weekly.object()));
    EXPECT_TRUE(weekly.isOn()) << "switching the last one off is not allowed";
    EXPECT_TRUE(journal.empty());

    group.setAllowSwitchOff(true);
    tap(centreOf(weekly.object()));
    EXPECT_FALSE(weekly.isOn());
    EXPECT_EQ(journal, (std::vector<std::string>{"Weekly:off"}));
}

TEST_F(Toggles, TheCheckmarkShowsWhileOn) {
    std::vector<std::string> journal;
    Toggle& t = makeToggle("Music", journal);
    SceneObject& mark = image(t.object(), "Check", kStretch);
    t.setCheckmark(mark.getComponent<Image>());
    // Assigning the mark already brings it in line with the toggle, which is still off.
    EXPECT_FALSE(mark.getComponent<Image>()->enabled());
    // The silent setter skips the handlers but still has to update the mark.
    t.setIsOnWithoutNotify(true);
    EXPECT_TRUE(mark.getComponent<Image>()->enabled());
}

// Members are initialised in the order declared, each from the one before: canvas, rect, then
// slider. Moving one up would use a reference that is not bound yet.
struct Sliders : UiFixture {
    SceneObject& root = canvas("Canvas");
    // 200 wide at the centre of a 540-wide screen: from x 170 to 370.
    SceneObject& volume = image(root, "Volume", kWidgetRect);
    Slider& slider = volume.addComponent<Slider>();
    std::vector<float> values;

    Sliders() {
        slider.setRange(0, 10);
        slider.onValueChanged.add([this](float v) { values.push_back(v); });
    }
};

TEST_F(Sliders, PressingAndDraggingSetTheValueClampedToTheEnds) {
    const float y = 480;
    // 270 is 100 units into the 200-wide slider, so half of the range 0 to 10.
    press({270, y});
    EXPECT_FLOAT_EQ(slider.value(), 5);
    // 320 is 150 units in, which gives 7.5. The y of 580 lies well outside the 40-high rect, and
    // only x counts during a drag.
    moveTo({320, y + 100});
    EXPECT_FLOAT_EQ(slider.value(), 7.5f) << "dragging off the slider keeps following along it";
    moveTo({900, y});
    EXPECT_FLOAT_EQ(slider.value(), 10);
    moveTo({-50, y});
    EXPECT_FLOAT_EQ(slider.value(), 0);
    release({-50, y});
    // One entry for each change; the release repeats the last position and adds none.
    EXPECT_EQ(values, (std::vector<float>{5, 7.5f, 10, 0}));

    slider.setWholeNumbers(true);
    // 0.33 of the width is 3.3 in the range, which whole numbers turn into 3.
    press({170 + 200 * 0.33f, y});
    release({170 + 200 * 0.33f, y});
    EXPECT_FLOAT_EQ(slider.value(), 3) << "3.3 rounds to a whole number";
}

TEST_F(Sliders, CodeSetsClampAndTheFillFollows) {
    SceneObject& area = rect(volume, "FillArea", kStretch);
    SceneObject& fill = rect(area, "Fill", kStretch);
    slider.setFillRect(fill.getComponent<RectLayout>());
    // 25 is clamped before the handlers run, so they are told 10.
    slider.setValue(25);
    EXPECT_FLOAT_EQ(slider.value(), 10);
    slider.setValueWithoutNotify(2.5f);
    EXPECT_EQ(values, (std::vector<float>{10}));
    // 2.5 of 10 puts the right anchor at a quarter of the fill area, 50 of its 200 units.
    EXPECT_FLOAT_EQ(fill.getComponent<RectLayout>()->anchorMax().x, 0.25f);
    EXPECT_NEAR(fill.getComponent<RectLayout>()->screenRect().width, 50, 1e-3f);

    slider.setDirection(SliderDirection::RightToLeft);
    // x 220 is 150 units from the right end, so the value is 7.5. The fill then spans anchors 0.25
    // to 1.
    press({170 + 50, 480});
    EXPECT_FLOAT_EQ(slider.value(), 7.5f) << "a quarter from the left is three quarters from the right";
    EXPECT_FLOAT_EQ(fill.getComponent<RectLayout>()->anchorMin().x, 0.25f) << "and the fill grows from the right";
}

TEST(InputFieldFilter, TypedTextIsFilteredByTypeAndCutAtTheLimit) {
    // A limit of 0 means no limit. A minus counts only in front and a second decimal point is
    // dropped, so "-12a3-4" becomes "-1234" and "-1.5.2x" becomes "-1.52". Latin names lose
    // leading and doubled spaces and get capital initials. In the identity number the X is the
    // 18th character, so the limit cuts the 9.
    struct Case {
        const char* name;
        InputContentType type;
        int limit;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"standard, limited", InputContentType::Standard, 5, "hello world", "hello"},
        {"limit counts characters, not bytes", InputContentType::Standard, 4, "张三李四王", "张三李四"},
        {"control characters never", InputContentType::Standard, 0, "a\tb\nc", "abc"},
        {"integer", InputContentType::Integer, 0, "-12a3-4", "-1234"},
        {"decimal", InputContentType::Decimal, 0, "-1.5.2x", "-1.52"},
        {"alphanumeric", InputContentType::Alphanumeric, 0, "ab_c 1!2", "abc12"},
        {"identity number", InputContentType::Alphanumeric, 18, "11010519491231002X9", "11010519491231002X"},
        {"name, Latin", InputContentType::Name, 0, " john  SMITH!", "John Smith"},
        {"name, Chinese with a middle dot", InputContentType::Name, 0, "阿依古丽·买买提。", "阿依古丽·买买提"},
        {"name, limited", InputContentType::Name, 2, "欧阳娜娜", "欧阳"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps text from one case out of the next.
        World world;
        auto& field = world.createObject("Field").addComponent<InputField>();
        field.setContentType(c.type);
        field.setCharacterLimit(c.limit);
        field.typeText(c.typed);
        EXPECT_EQ(field.text(), c.expected);
        field.setText(c.typed);
        EXPECT_EQ(field.text(), c.expected) << "text set by code obeys the same rules";
    }
}

// One name field of at most four characters, with a label for its text and a placeholder, plus
// records of its change and end-of-edit calls.
struct Compliance : UiFixture {
    SceneObject& root = canvas("Canvas");
    SceneObject& nameBox = image(root, "Name", kWidgetRect);
    InputField& field = nameBox.addComponent<InputField>();
    SceneObject& label = rect(nameBox, "Label", kStretch);
    SceneObject& hint = rect(nameBox, "Hint", kStretch);
    std::vector<std::string> changes, ends;

    Compliance() {
        // The label covers the whole box, so it must not take the raycasts meant for the field.
        label.addComponent<Text>().setRaycastTarget(false);
        hint.addComponent<Text>().setText("请输入姓名");
        field.setTextComponent(label.getComponent<Text>());
        field.setPlaceholder(hint.getComponent<Text>());
        field.setCharacterLimit(4);
        field.setContentType(InputContentType::Name);
        field.onValueChanged.add([this](const std::string& t) { changes.push_back(t); });
        field.onEndEdit.add([this](const std::string& t) { ends.push_back(t); });
    }
    // Injected text waits in the input until the frame hands it to the UI system.
    void type(const std::string& text) {
        input().injectText(text);
        frame();
    }
    void key(const std::string& name) {
        input().injectKeyDown(name);
        input().injectKeyUp(name);
        frame();
    }
};

TEST_F(Compliance, TypingGoesToTheFocusedFieldOnly) {
    type("张");
    EXPECT_EQ(field.text(), "") << "not focused yet";

    tap(centreOf(nameBox));
    EXPECT_TRUE(field.isFocused());
    EXPECT_TRUE(ui.wantsTextInput());
    type("张三");
    // Brings the text to exactly four characters, the limit.
    type("丰x");
    EXPECT_EQ(field.text(), "张三丰x");
    key("Backspace");
    EXPECT_EQ(field.text(), "张三丰");
    EXPECT_EQ(label.getComponent<Text>()->text(), "张三丰");
    EXPECT_FALSE(hint.getComponent<Text>()->enabled()) << "the placeholder hides while there is text";
    // Handlers run once for each injected piece of text, not once a character, and the text typed
    // before the focus left no entry.
    EXPECT_EQ(changes, (std::vector<std::string>{"张三", "张三丰x", "张三丰"}));

    key("Return");
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"张三丰"}));
    type("!");
    EXPECT_EQ(field.text(), "张三丰");
}

TEST_F(Compliance, PressingElsewhereOrHidingTheFieldEndsTheEdit) {
    tap(centreOf(nameBox));
    // The box spans x 170 to 370 around the screen centre, so this point misses it.
    tap({10, 10});
    EXPECT_FALSE(field.isFocused());
    tap(centreOf(nameBox));
    tap(centreOf(nameBox));
    EXPECT_TRUE(field.isFocused()) << "pressing the focused field keeps the focus";
    nameBox.setActive(false);
    EXPECT_FALSE(field.isFocused());
    // One end from the tap elsewhere and one from hiding the box; the second tap on the focused
    // field adds none.
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(Compliance, AFocusedFieldShowsABlinkingCaretAtTheEndOfItsText) {
    // 15 units a character (size 30), lines 45 high.
    ui.setTextMeasurer([](std::string_view text, float size, float, float) {
        return Vec2{static_cast<float>(text.size()) * size / 2, size * 1.5f};
    });
    auto& shown = *label.getComponent<Text>();
    shown.setFontSize(30);
    // Left alignment starts the text at the box's left edge, which lets the caret be expected at
    // that edge plus the text width.
    shown.setAlignment(TextAlignment::MiddleLeft);
    shown.setColor({0.2f, 0.1f, 0, 1});
    frame();
    EXPECT_EQ(field.caret(), nullptr) << "made when first needed";

    tap(centreOf(nameBox));
    type("Ann");
    ASSERT_NE(field.caret(), nullptr);
    SceneObject& caret = *field.caret();
    EXPECT_EQ(caret.parent(), &label);
    EXPECT_TRUE(field.caretVisible());
    EXPECT_TRUE(caret.activeSelf());
    const Rect box = label.getComponent<RectLayout>()->screenRect();
    const Rect at = caret.getComponent<RectLayout>()->screenRect();
    EXPECT_FLOAT_EQ(at.x, box.x + 45) << "right after the three characters";
    EXPECT_FLOAT_EQ(at.height, 45.0f);
    EXPECT_FLOAT_EQ(at.center().y, box.center().y);
    EXPECT_EQ(caret.getComponent<Image>()->color(), shown.color()) << "in the text's colour";
    EXPECT_FALSE(caret.getComponent<Image>()->raycastTarget());

    // Each frame advances the clock by 1/60 s.
    for (int i = 0; i < 30; ++i) frame(); // half a second
    EXPECT_FALSE(caret.activeSelf()) << "blinked off";
    type("e");
    EXPECT_TRUE(caret.activeSelf()) << "a change shows it again at once";
    // Four characters of 15 units each.
    EXPECT_FLOAT_EQ(caret.getComponent<RectLayout>()->screenRect().x, box.x + 60);

    tap({5, 5});
    EXPECT_FALSE(field.isFocused());
    EXPECT_FALSE(caret.activeSelf()) << "no caret without the focus";
}

} // namespace
