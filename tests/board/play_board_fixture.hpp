// The shipped play scene, headless, before its target screen is confirmed (no layout, no shoot block): the tests
// put blocks, coins and chests where they need them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_Magnetic.hpp"
#include "platform/app/application.hpp"
#include "platform/core/log.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/layers.hpp"
#include "platform/storage/memory_store.hpp"
#include "screens/game_assembly.hpp"

namespace board_test {

using namespace platform;
using namespace zintar;

class PlayBoardTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void TearDown() override { app_.reset(); }

    // Starts the play scene on a new store that `fill` fills first (the last application goes); the log's recent
    // lines start with the start-up's.
    void startPlayScene(const std::function<void(MemoryStore&)>& fill = {}) {
        app_.reset();
        AppOptions options;
        options.headless = true;
        options.seed = 7;
        options.scene = "Zintar_Game";
        options.clock = wallClock_;
        EngineParts parts = gameParts();
        auto store = std::make_unique<MemoryStore>();
        if (fill) fill(*store);
        store_ = store.get();
        parts.store = std::move(store);
        auto host = std::make_unique<ScriptedHost>();
        host_ = host.get();
        parts.host = std::move(host);
        log::clearRecent();
        app_ = assembleApplication(options, std::move(parts));
        ASSERT_TRUE(app_->start());
        frames(1);
        manager_ = Zintar_GameManager::Instance;
        ASSERT_NE(manager_, nullptr);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(std::ceil(s / kFrame))); }
    SceneObject* find(std::string_view path) const { return app_->world().find(path); }
    int minLayer() const { return *app_->world().layers().byName("Min"); }
    std::string rung(int index) { return *manager_->ladderEntry(index, "test"); }
    static void magnetOff() {
        if (Zintar_Magnetic::Instance) Zintar_Magnetic::Instance->m_Force = 0;
    }

    // A block of the board with `num` standing on the floor at (x, z), at its rung's size unless `scaleIndex` says.
    Zintar_CenterBlockController& place(const std::string& num, float x, float z, int scaleIndex = -1) {
        auto& templates = app_->world().require<Templates>();
        SceneObject* made = templates.instantiate(manager_->centerBlockPre, {x, 0.6f, z}, Quat::identity(),
                                                  manager_->CenterBlockParent());
        EXPECT_NE(made, nullptr);
        auto* block = made->getComponent<Zintar_CenterBlockController>();
        manager_->ChangeLayer(*made, "Min");
        block->Init(num, scaleIndex >= 0 ? scaleIndex : (num == "black" ? 0 : manager_->IndexOf(num)));
        block->PosCheek();
        manager_->centerBlockList.emplace_back(block);
        return *block;
    }
    std::vector<std::string> numbersInPlay() const {
        std::vector<std::string> nums;
        for (const auto& ref : manager_->CenterBlockList())
            if (ref && !ref->object().isDestroying()) nums.push_back(ref->MNUm());
        std::sort(nums.begin(), nums.end());
        return nums;
    }
    static std::vector<std::string> sorted(std::vector<std::string> nums) {
        std::sort(nums.begin(), nums.end());
        return nums;
    }
    // Whether one of the recent log lines holds `part`.
    static bool logged(std::string_view part) {
        for (const auto& line : log::recent(400))
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<Application> app_;
    MemoryStore* store_ = nullptr;
    ScriptedHost* host_ = nullptr;
    // The wall clock the next start pins (Unix seconds); the system's when unset.
    std::optional<double> wallClock_;
    Zintar_GameManager* manager_ = nullptr;
};

} // namespace board_test
