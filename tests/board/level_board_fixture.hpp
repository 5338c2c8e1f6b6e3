// The shipped play scene before its target screen is confirmed, for the level clear, danger zone and saved board.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_CoinController.hpp"
#include "board/Zintar_DataSaveAndLoad.hpp"
#include "board/Zintar_DeadArea.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_GameOverPanel.hpp"
#include "board/Zintar_Magnetic.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "platform/app/application.hpp"
#include "platform/core/log.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/physics/collider.hpp"
#include "platform/resources/templates.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "screens/game_assembly.hpp"

namespace board_test {

using namespace platform;
using namespace zintar;

class LevelBoardTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override { launch(); }
    void TearDown() override { app_.reset(); }

    // Starts the play scene on a store holding `savedBoard` (none when empty); the store outlives a restart.
    void launch(const std::string& savedBoard = "") {
        app_.reset();
        AppOptions options;
        options.headless = true;
        options.seed = 7;
        options.scene = "Zintar_Game";
        EngineParts parts = gameParts();
        auto store = std::make_unique<MemoryStore>();
        if (!savedBoard.empty()) store->setString(Zintar_DataSaveAndLoad::kStoreKey, savedBoard);
        store_ = store.get();
        parts.store = std::move(store);
        parts.host = std::make_unique<ScriptedHost>();
        app_ = assembleApplication(options, std::move(parts));
        log::clearRecent();
        ASSERT_TRUE(app_->start());
        frames(1);
        manager_ = Zintar_GameManager::Instance;
        zone_ = Zintar_DeadArea::Instance;
        countdown_ = Zintar_GameOverPanel::Instance;
        ASSERT_NE(manager_, nullptr);
        ASSERT_NE(zone_, nullptr);
        ASSERT_NE(countdown_, nullptr);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(std::ceil(s / kFrame))); }
    SceneObject* find(std::string_view path) const { return app_->world().find(path); }
    std::string rung(int index) { return *manager_->ladderEntry(index, "test"); }
    std::string stored() const { return store_->getString(Zintar_DataSaveAndLoad::kStoreKey); }
    void magnetOff() {
        if (Zintar_Magnetic::Instance) Zintar_Magnetic::Instance->m_Force = 0;
    }

    // A block of the board with `num` standing on the floor at (x, z).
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
    // Tags every collider of the block as a shot block's are 0.3 s after the shot.
    static void tag(Zintar_CenterBlockController& block) {
        std::vector<Collider*> colliders;
        block.object().getComponentsInChildren<Collider>(colliders, true);
        for (Collider* c : colliders) c->object().setTag("Player");
    }
    // A pick-up under the play area, named as the board names it.
    SceneObject& pickUp(const std::string& templatePath, const std::string& name, Vec3 at) {
        auto& templates = app_->world().require<Templates>();
        SceneObject* made = templates.instantiate(templatePath, at, Quat::identity(), manager_->CenterBlockParent());
        EXPECT_NE(made, nullptr);
        made->setName(name);
        // A coin "CoinN" is worth N: the combo that made it counted N + 2.
        if (auto* coin = made->getComponent<Zintar_CoinController>(); coin && name.rfind("Coin", 0) == 0)
            coin->Init(std::stoi(name.substr(4)) + 2);
        return *made;
    }
    // Makes the next shoot block and waits until it is ready (which saves the board).
    void readyShootBlock() {
        manager_->object().startRoutine(manager_->CreateShootBlock());
        seconds(2.0f);
        ASSERT_NE(manager_->ShootBlockCtr(), nullptr);
        ASSERT_TRUE(manager_->ShootBlockCtr()->IsReady());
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
    std::string countdownText() const { return find("Canvas/BG/GameOverPanel/CountTimeText")->getComponent<Text>()->text(); }
    bool ringShown() const { return find("Env/ChangeLayer/Torus")->activeSelf(); }
    static bool logged(std::string_view part, log::Level level) {
        for (const auto& line : log::recent(400))
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<Application> app_;
    MemoryStore* store_ = nullptr;
    Zintar_GameManager* manager_ = nullptr;
    Zintar_DeadArea* zone_ = nullptr;
    Zintar_GameOverPanel* countdown_ = nullptr;
};

} // namespace board_test
