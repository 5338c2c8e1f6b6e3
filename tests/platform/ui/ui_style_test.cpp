/*
 * Applies named styles from a JSON sheet to scene objects and checks which component settings
 * change. SetUp writes the sheet to a temporary directory and registers a Resources service rooted
 * there. Each case starts from known component values, applies a style, then compares the
 * components, the result of apply() and the recent log. The log is shared between tests, so it has
 * to be cleared before a check that relies on warned().
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.hpp"
#include "platform/resources/resources.hpp"
#include "platform/ui/shadow.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_style.hpp"
#include "support/temp_dir.hpp"
#include "ui_fixture.hpp"

using namespace platform;
using namespace ui_testing;

namespace {

class UiStyles : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(assets.path() / "Settings");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the sheet before any style reads it.
        std::ofstream(assets.path() / "Settings" / "UiStyles.json") << R"({"styles": {
            "button": {"Image": {"sprite": "UI/button", "imageType": "sliced", "border": [8, 8, 8, 8],
                                 "color": "#5CD67A"},
                       "Shadow": {"offset": [0, -4]}},
            "secondary": {"extends": "button", "Image": {"color": "#FFFFFF"}},
            "label": {"Text": {"fontSize": 30}},
            "broken": {"Image": {"fillAmount": "full"}},
            "loop": {"extends": "loop"},
            "numbered": {"extends": 5, "Image": {"color": "#FFFFFF"}}
        }})";
        scene.world.setService<Resources>(&resources);
        canvas = &scene.canvas("Canvas");
        log::clearRecent();
    }
    void TearDown() override { scene.world.clearAll(); }

    // An object with an image and a text, styled as `style` when its UiStyle is created.
    SceneObject& styled(const std::string& style) {
        SceneObject& o = scene.rect(*canvas, style, {});
        // Red and size 12 occur nowhere in the sheet, so a value written by a style can be told
        // from one left alone.
        o.addComponent<Image>().setColor(Color::red());
        o.addComponent<Text>().setFontSize(12);
        o.addComponent<UiStyle>().setStyle(style);
        o.getComponent<UiStyle>()->apply();
        return o;
    }
    bool warned() const {
        for (const auto& line : log::recent(20))
            if (line.level == log::Level::Warning) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the scene goes before the Resources it points to,
    // and the directory goes last.
    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    UiScene scene;
    SceneObject* canvas = nullptr;
};

TEST_F(UiStyles, AStyleSetsTheSettingsItNamesAndLeavesTheRest) {
    SceneObject& button = styled("button");
    const Image& image = *button.getComponent<Image>();
    EXPECT_EQ(image.sprite(), "UI/button");
    EXPECT_EQ(image.type(), ImageType::Sliced);
    EXPECT_EQ(image.border(), (SliceBorder{8, 8, 8, 8}));
    EXPECT_EQ(button.getComponent<Text>()->fontSize(), 12) << "not named by the style";
    ASSERT_NE(button.getComponent<Shadow>(), nullptr) << "a shadow is added";
    EXPECT_EQ(button.getComponent<Shadow>()->offset, Vec2(0, -4));
    EXPECT_FALSE(warned());

    // A style that extends another starts from it.
    SceneObject& secondary = styled("secondary");
    // "secondary" names only a colour, so the sprite can only have come from "button".
    EXPECT_EQ(secondary.getComponent<Image>()->sprite(), "UI/button");
    EXPECT_EQ(secondary.getComponent<Image>()->color(), Color::white());
}

TEST_F(UiStyles, ProblemsAreLoggedAndChangeNothingElse) {
    // "numbered": an "extends" that is no text used to escape as an exception.
    const char* cases[] = {"missing", "broken", "loop", "numbered"};
    for (const char* style : cases) {
        SCOPED_TRACE(style);
        // Without this, a warning from the previous case would satisfy the check below.
        log::clearRecent();
        SceneObject& o = styled(style);
        EXPECT_FALSE(o.getComponent<UiStyle>()->apply());
        EXPECT_TRUE(warned());
        // "numbered" holds a valid white, yet red stays: a bad "extends" rejects the whole style,
        // not just the parent.
        EXPECT_EQ(o.getComponent<Image>()->color(), Color::red());
    }
    // A sheet that is not there.
    SceneObject& o = scene.rect(*canvas, "Elsewhere", {});
    auto& style = o.addComponent<UiStyle>();
    style.setSheet("Settings/None");
    style.setStyle("button");
    EXPECT_FALSE(style.apply());
}

} // namespace
