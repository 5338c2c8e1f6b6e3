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
#include "play_board_fixture.hpp"
#include "screens/Zintar_GameOverPanel.hpp"
#include "screens/game_assembly.hpp"

namespace board_test {

using namespace platform;
using namespace zintar;

class LevelBoardTest : public PlayBoardTest {
protected:
    void SetUp() override { launch(); }

    // Starts the play scene on a store holding `savedBoard` (none when empty).
    void launch(const std::string& savedBoard = "") {
        startPlayScene([&savedBoard](MemoryStore& store) {
            if (!savedBoard.empty()) store.setString(Zintar_DataSaveAndLoad::kStoreKey, savedBoard);
        });
        if (HasFatalFailure()) return;
        zone_ = Zintar_DeadArea::Instance;
        countdown_ = Zintar_GameOverPanel::Instance;
        ASSERT_NE(zone_, nullptr);
        ASSERT_NE(countdown_, nullptr);
    }

    std::string stored() const { return store_->getString(Zintar_DataSaveAndLoad::kStoreKey); }
    using PlayBoardTest::logged;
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
    // The level-clear screen's plain claim, its coins' flight and the coin reward screen's OK: the level-clear
    // sequence starts.
    void claimLevelClear() {
        SceneObject* clear = find("Canvas/BG/TongGuangPanel");
        ASSERT_TRUE(clear->activeSelf());
        clear->find("GetCoinButton")->getComponent<Button>()->onClick.invoke();
        SceneObject* reward = find("Canvas/BG/JiangLiPanel");
        ASSERT_TRUE(reward->activeSelf());
        SceneObject* ok = reward->find("OkButton");
        for (int i = 0; i < 600 && !ok->activeSelf(); ++i) frames(1);
        ASSERT_TRUE(ok->activeSelf()) << "the coins arrive";
        ok->getComponent<Button>()->onClick.invoke();
        EXPECT_FALSE(reward->activeSelf());
    }
    std::string countdownText() const {
        return find("Canvas/BG/GameOverPanel/CountTimeText")->getComponent<Text>()->text();
    }
    bool ringShown() const { return find("Env/ChangeLayer/Torus")->activeSelf(); }
    static bool logged(std::string_view part, log::Level level) {
        for (const auto& line : log::recent(400))
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        return false;
    }

    Zintar_DeadArea* zone_ = nullptr;
    Zintar_GameOverPanel* countdown_ = nullptr;
};

} // namespace board_test
