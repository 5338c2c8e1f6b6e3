#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/board_components.hpp"
#include "platform/anim/anim_components.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/render_components.hpp"
#include "platform/resources/resources.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/template_builder.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/ui_components.hpp"
#include "screens/screens_components.hpp"
#include "sdk/framework/sdk_statics.hpp"

using namespace platform;
using nlohmann::json;

namespace {

// The play scene and the templates of the shipped assets, read through the engine's loaders with only the
// engine's components registered: the game's own components are checked by name in the file.
class PlaySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_.layers().define(8, "Min");
        world_.layers().define(9, "EnvPoint");
        world_.layers().define(10, "Preview");
        registerRenderComponents(registry_);
        registerUiComponents(registry_);
        registerPhysicsComponents(registry_);
        registerAudioComponents(registry_);
        addAnimComponents(registry_);
        const json* file = resources_.loadJson("Scenes/Zintar_Game");
        ASSERT_NE(file, nullptr) << "the play scene does not parse";
        inlined_ = *file;
        inlineTemplates(inlined_);
        scene_ = &inlined_;
        log::clearRecent();
    }
    void TearDown() override { world_.clearAll(); }

    // The screens' templates the scene places by path, put in their places with the scene's overrides.
    void inlineTemplates(json& object) {
        if (auto it = object.find("template"); it != object.end() && it->is_string()) {
            const json* inner = resources_.loadJson(it->get<std::string>());
            ASSERT_NE(inner, nullptr) << *it;
            json overrides = object;
            overrides.erase("template");
            object = *inner;
            for (auto& [key, value] : overrides.items()) object[key] = value;
        }
        if (auto children = object.find("children"); children != object.end())
            for (json& child : *children) inlineTemplates(child);
    }

    // The description of the object at `path` ("Env/ShootPoint") below the scene's roots, or nullptr.
    const json* node(const std::string& path) const { return nodeBelow(*scene_, path); }

    // A child given as a template by path stands for the template's object.
    const json* resolved(const json& child) const {
        auto path = child.find("template");
        return path != child.end() && path->is_string() ? resources_.loadJson(path->get<std::string>()) : &child;
    }
    std::string nameOf(const json& child) const {
        if (child.contains("name")) return child.value("name", std::string());
        const json* made = resolved(child);
        return made ? made->value("name", std::string()) : std::string();
    }

    const json* nodeBelow(const json& from, const std::string& path) const {
        const json* at = &from;
        std::size_t begin = 0;
        while (begin <= path.size()) {
            std::size_t end = path.find('/', begin);
            if (end == std::string::npos) end = path.size();
            const std::string name = path.substr(begin, end - begin);
            const json* next = nullptr;
            auto children = at->find("children");
            if (children == at->end()) return nullptr;
            for (const json& child : *children) {
                if (nameOf(child) == name) {
                    next = resolved(child);
                    break;
                }
            }
            if (!next) return nullptr;
            at = next;
            begin = end + 1;
        }
        return at;
    }

    static const json* component(const json& object, const std::string& type) {
        auto components = object.find("components");
        if (components == object.end()) return nullptr;
        for (const json& c : *components) {
            if (c.value("type", std::string()) == type) return &c;
        }
        return nullptr;
    }
    static bool active(const json& object) { return object.value("active", true); }
    static std::vector<float> vec(const json& object, const char* key) {
        const json transform = object.value("transform", json::object());
        return transform.contains(key) ? transform[key].get<std::vector<float>>() : std::vector<float>{0, 0, 0};
    }

    // The scene without the game's components, so that the engine alone can build it.
    static json withoutGameComponents(json object) {
        if (object.contains("components")) {
            json kept = json::array();
            for (const json& c : object["components"]) {
                if (c.value("type", std::string()).rfind("Zintar_", 0) != 0) kept.push_back(c);
            }
            object["components"] = kept;
        }
        if (object.contains("children")) {
            for (json& child : object["children"]) child = withoutGameComponents(child);
        }
        return object;
    }

    // Error lines since the last clearRecent, and warnings too when `warnings`.
    static std::vector<std::string> errorLines(bool warnings = false) {
        std::vector<std::string> lines;
        for (const auto& line : log::recent(64)) {
            if (line.level == log::Level::Error || (warnings && line.level == log::Level::Warning))
                lines.push_back(line.text);
        }
        return lines;
    }

    mutable Resources resources_{{ZINTAR_ASSETS_DIR}};
    ComponentRegistry registry_;
    // Before the world, so that the SDK's statics are reset after its objects are gone.
    pomeru::SdkBinding sdk_{world_};
    World world_;
    json inlined_;
    const json* scene_ = nullptr;
};

TEST_F(PlaySceneTest, HasEveryObjectTheControllerFinds) {
    const char* paths[] = {
        "Env/ShootPoint",
        "Center/PlayArea",
        "DropPoint",
        "DaoJuPoint",
        "CrowPoint",
        "Env/ChangeLayer/Flag",
        "Env/ChangeLayer/Flag/flagB",
        "Env/ChangeLayer/Flag/flagB/Canvas/FlagText",
        "Env/ChangeLayer/Reward",
        "EffectPoint/CaiDaiEffectPoint",
        "Canvas/BG/DaoJu",
        "Canvas/BG/ScorePanel",
        "Canvas/BG/GameOverPanel",
        "Canvas/BG/LianJi/guliziAnima",
        "Canvas/BG/age",
        "Canvas/BG/TargetPanel/BG/ConfirmButton",
        "Canvas/BG/TargetPanel/BG/TargetModel",
        "Canvas/BG/TargetPanel/BG/NumText",
        "Center/plane",
        "Center/holePlane",
        "Canvas/BG/ShootButton",
        "Canvas/BG/Finger/FingerAnima01",
        "GameManager",
        "Magnetic",
        "MusicManager",
    };
    for (const char* path : paths) EXPECT_NE(node(path), nullptr) << path;

    const char* hidden[] = {"Canvas/BG/TargetPanel",  "Canvas/BG/TongGuangPanel", "Canvas/BG/JiangLiPanel",
                            "Canvas/BG/RewardPanel",  "Canvas/BG/CheckinPanel",   "Canvas/BG/NotClickImage",
                            "Canvas/BG/SkinGuidance", "Center/holePlane",         "Canvas/BG/Finger/FingerAnima01"};
    for (const char* path : hidden) {
        const json* o = node(path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_FALSE(active(*o)) << path << " should start hidden";
    }
    EXPECT_TRUE(active(*node("Center/plane")));
    // The coin counter shows from the start.
    EXPECT_TRUE(active(*node("Canvas/BG/coinPanel")));
    EXPECT_NE(component(*node("Canvas/BG/coinPanel"), "Zintar_CoinPanel"), nullptr);
    EXPECT_NE(component(*node("Canvas/BG/coinPanel/CoinText"), "Text"), nullptr);
    EXPECT_NE(node("Canvas/BG/coinPanel/Icon"), nullptr);
    ASSERT_NE(component(*node("Canvas/BG/TargetPanel/BG/ConfirmButton"), "Button"), nullptr);
    EXPECT_NE(component(*node("Canvas/BG/TargetPanel/BG/TargetModel"), "Zintar_ShowModel"), nullptr);
    EXPECT_NE(component(*node("Canvas/BG/TargetPanel/BG/NumText"), "Text"), nullptr);
    EXPECT_NE(component(*node("Env/ChangeLayer/Flag/flagB/Canvas/FlagText"), "WorldText"), nullptr);

    struct Carrier {
        const char* object;
        const char* type;
    };
    const Carrier carriers[] = {{"GameManager", "Zintar_GameManagerModel"},
                                {"GameManager", "Zintar_GameManager"},
                                {"GameManager", "Zintar_UserHandle"},
                                {"GameManager", "Zintar_DataSaveAndLoad"},
                                {"Magnetic", "Zintar_Magnetic"},
                                {"MusicManager", "Zintar_MusicManager"},
                                {"Canvas/BG/DaoJu", "Zintar_DaoJuPanel"},
                                {"Canvas/BG/ShootButton", "Zintar_ShootButtonController"},
                                {"Canvas/BG/ShootButton", "Zintar_Rotate"},
                                {"Canvas/BG/Finger/FingerAnima01", "SkeletonPlayer"}};
    for (const auto& c : carriers) EXPECT_NE(component(*node(c.object), c.type), nullptr) << c.object << " " << c.type;
}

// The shoot control covers the play area between the score panel and the prop bar, under the bar and every screen (a
// press on them never reaches it), and its drags turn the board: the floor and the play area, not the rim, the lane or
// the shoot point.
TEST_F(PlaySceneTest, TheShootControlLiesUnderTheBarAndScreensAndTurnsTheBoard) {
    const json& bg = *node("Canvas/BG");
    std::vector<std::string> order;
    for (const json& child : bg["children"]) order.push_back(child.value("name", ""));
    auto at = [&order](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    for (const char* above : {"DaoJu", "coinPanel", "GameOverPanel", "TargetPanel", "TongGuangPanel", "JiangLiPanel",
                              "RewardPanel", "CheckinPanel", "SkinGuidance", "NotClickImage"}) {
        EXPECT_LT(at("ShootButton"), at(above)) << above << " must draw above the shoot control";
    }
    const json& button = *node("Canvas/BG/ShootButton");
    const json* image = component(button, "Image");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->value("raycastTarget", true));
    const json* layout = component(button, "RectLayout");
    ASSERT_NE(layout, nullptr);
    // Stretched over the screen less the score panel (110) at the top and the prop bar (124) at the bottom.
    EXPECT_EQ((*layout)["sizeDelta"], json::array({0, -234}));
    EXPECT_EQ((*layout)["anchoredPosition"], json::array({0, 7}));
    EXPECT_EQ((*component(*node("Canvas/BG/ScorePanel"), "RectLayout"))["sizeDelta"][1], 110);
    EXPECT_EQ((*component(*node("Canvas/BG/DaoJu/Bar"), "RectLayout"))["sizeDelta"][1], 124);

    const json* rotate = component(button, "Zintar_Rotate");
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(rotate->value("rotateObj", ""), "Center");
    EXPECT_FLOAT_EQ(rotate->value("xSpeed", 0.0f), 5.0f);
    // Blocks in the lane (beyond the rim's inside) stay in it.
    EXPECT_FLOAT_EQ(rotate->value("holdRadius", 0.0f), 7.0f);
    for (const char* fixed : {"Env/Rim", "Env/Lane", "Env/ShootPoint", "Env/RimLine"}) EXPECT_NE(node(fixed), nullptr);
    for (const char* turning : {"Center/plane", "Center/holePlane", "Center/PlayArea"})
        EXPECT_NE(node(turning), nullptr);
    EXPECT_EQ(vec(*node("Center"), "position"), (std::vector<float>{0, 0, 0}));
}

TEST_F(PlaySceneTest, PositionsLieWhereTheLayoutAndChestsNeedThem) {
    const json& drops = (*node("DropPoint"))["children"];
    ASSERT_GE(drops.size(), 9u) << "the largest opening layout needs nine distinct drop positions";
    for (const json& p : drops) {
        const auto at = vec(p, "position");
        EXPECT_LE(std::hypot(at[0], at[2]), 5.0f) << p["name"];
        EXPECT_FLOAT_EQ(at[1], 0.0f) << p["name"];
    }
    int rewardMarkers = 0;
    for (const json& p : (*node("DaoJuPoint"))["children"]) {
        if (p["name"].get<std::string>().find("Reward") != std::string::npos) ++rewardMarkers;
    }
    EXPECT_GT(rewardMarkers, 0) << "chests land only on markers named with \"Reward\"";
    const json& crows = (*node("CrowPoint"))["children"];
    ASSERT_FALSE(crows.empty());
    for (const json& p : crows) {
        const auto at = vec(p, "position");
        EXPECT_GT(std::hypot(at[0], at[2]), 7.5f) << "the carrier starts outside the rim: " << p["name"];
    }

    const json& flag = *node("Env/ChangeLayer/Flag");
    EXPECT_FLOAT_EQ(vec(flag, "position")[1], -10.0f);
    const json& banner = *node("Env/ChangeLayer/Flag/flagB");
    EXPECT_EQ(vec(banner, "position"), (std::vector<float>{0, 1.3f, 0}));
    EXPECT_EQ(vec(banner, "rotation"), (std::vector<float>{0, 90, 0}));
}

// The controller's object settings are paths from the scene root; a wrong one only shows once its component
// exists, so they are checked here against the file.
TEST_F(PlaySceneTest, ControllerSettingsNameExistingObjects) {
    const json* settings = component(*node("GameManager"), "Zintar_GameManager");
    ASSERT_NE(settings, nullptr);
    const char* references[] = {"plane", "holePlane", "TargetPanel", "UIflagText", "TargetModel"};
    for (const char* key : references) ASSERT_TRUE(settings->contains(key)) << key;
    for (auto it = settings->begin(); it != settings->end(); ++it) {
        if (!it->is_string() || it.key() == "type" || it.key().find("Anima") != std::string::npos) continue;
        EXPECT_NE(node(it->get<std::string>()), nullptr) << it.key() << " -> " << *it;
    }
    const json* holePlane = node(settings->value("holePlane", ""));
    const json* targetModel = node(settings->value("TargetModel", ""));
    ASSERT_TRUE(holePlane && targetModel);
    EXPECT_NE(component(*holePlane, "Animator"), nullptr);
    EXPECT_NE(component(*targetModel, "Zintar_ShowModel"), nullptr);
}

// The target screen shows the real block: its image names the texture that a camera renders the model into, and
// only that camera sees the model's layer.
TEST_F(PlaySceneTest, TargetScreenShowsTheBlockItsPreviewCameraRenders) {
    const json* card = node("Canvas/BG/TargetPanel/BG/TargetModel");
    ASSERT_NE(card, nullptr);
    const json* image = component(*card, "RawImage");
    const json* preview = component(*card, "Zintar_ShowModel");
    ASSERT_TRUE(image && preview);
    const json* stage = node(preview->value("stage", ""));
    const json* model = node(preview->value("model", ""));
    ASSERT_TRUE(stage && model);
    EXPECT_FALSE(stage->value("active", true)) << "shown with the screen only";
    EXPECT_NE(nodeBelow(*model, "1/model"), nullptr) << "the block's skins";

    const json* eye = component(*node("TargetPreview/Camera"), "Camera");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->value("targetTexture", ""), image->value("texture", "?"));
    EXPECT_EQ(eye->value("cullingMask", json()), json::array({"Preview"}));
    const std::uint32_t mainMask = component(*node("Main Camera"), "Camera")->value("cullingMask", 0xffffffffu);
    EXPECT_EQ(mainMask & (1u << 10), 0u) << "the main camera leaves the preview layer out";
}

// Every animator's states name clip files that parse; holePlane's "holeAnima" among them.
TEST_F(PlaySceneTest, AnimatorStatesNameClipsThatParse) {
    bool hasHoleAnima = false;
    std::vector<const json*> pending{scene_};
    while (!pending.empty()) {
        const json* object = pending.back();
        pending.pop_back();
        if (auto children = object->find("children"); children != object->end()) {
            for (const json& child : *children) pending.push_back(&child);
        }
        const json* animator = component(*object, "Animator");
        if (!animator) continue;
        for (const json& state : animator->value("states", json::array())) {
            const std::string entry = state.get<std::string>();
            const auto equals = entry.find('=');
            ASSERT_NE(equals, std::string::npos) << entry;
            const std::string clipPath = entry.substr(equals + 1);
            const json* clip = resources_.loadJson(clipPath);
            ASSERT_NE(clip, nullptr) << clipPath;
            EXPECT_TRUE(AnimationClip::fromJson(*clip, clipPath)) << clipPath;
            if (object->value("name", "") == "holePlane" && entry.substr(0, equals) == "holeAnima") hasHoleAnima = true;
        }
    }
    EXPECT_TRUE(hasHoleAnima);
}

TEST_F(PlaySceneTest, BuildsWithTheEngineComponents) {
    // The screens' templates without the game's components too.
    std::map<std::string, json, std::less<>> stripped;
    TemplateBuilder builder(world_, registry_, [this, &stripped](std::string_view path) -> const json* {
        const json* loaded = resources_.loadJson(path);
        if (!loaded) return nullptr;
        return &stripped.try_emplace(std::string(path), withoutGameComponents(*loaded)).first->second;
    });
    auto roots = builder.buildScene(withoutGameComponents(*scene_), "Scenes/Zintar_Game");
    ASSERT_TRUE(roots) << (errorLines().empty() ? "" : errorLines().front());
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The templates and effects the controller loads by path (the block templates have game components of their
// own and are checked with the blocks).
TEST_F(PlaySceneTest, EveryTemplateOfTheControllerLoads) {
    const char* paths[] = {
        "Zintar/DaoJu/Bomb",
        "Zintar/DaoJu/Magnet",
        "Zintar/DaoJu/Ball",
        "Zintar/DaoJu/Coin",
        "Zintar/DaoJu/BaoXiang",
        "Zintar/UI/LianJiTextEffect",
        "Zintar/UI/ScoreText",
        "Zintar/Effect/caidai",
        "Zintar/Effect/01_baoxiangbaozha",
        "Zintar/Effect/baoxiangdiaoluo",
        "Zintar/Effect/07_jizhongjinbi",
        "Zintar/Effect/14_caiqiucitie",
        "Zintar/Effect/zhadanbaozha",
        "Zintar/Effect/youxipanbaozha",
        "Zintar/Effect/09_hecheng",
    };
    // The combo counter carries its own game component, the effects the screens' self-removal.
    zintar::registerBoardComponents(registry_);
    zintar::registerScreensComponents(registry_);
    AnimationSystem animation(world_, &resources_);
    Templates templates(world_, resources_, registry_);
    for (const char* path : paths) {
        log::clearRecent();
        SceneObject* made = templates.instantiate(path);
        EXPECT_NE(made, nullptr) << path;
        EXPECT_TRUE(errorLines(true).empty()) << path << ": " << errorLines(true).front();
    }
    // What the play loop tells them apart by: names and the blocks' layer.
    EXPECT_EQ(templates.instantiate("Zintar/DaoJu/Coin")->name().rfind("Coin", 0), 0u);
    EXPECT_NE(templates.instantiate("Zintar/DaoJu/BaoXiang")->name().find("BaoXiang"), std::string::npos);
    // A coin joins the blocks' layer when it has landed, a chest when it lies on the board.
    EXPECT_NE(templates.instantiate("Zintar/DaoJu/Coin")->layer(), 8);
    EXPECT_NE(templates.instantiate("Zintar/DaoJu/BaoXiang")->layer(), 8);
    SceneObject* combo = templates.instantiate("Zintar/UI/LianJiTextEffect");
    ASSERT_NE(combo, nullptr);
    EXPECT_NE(combo->find("TitleImage"), nullptr);
    EXPECT_NE(combo->find("LianjiText"), nullptr);
}

} // namespace
