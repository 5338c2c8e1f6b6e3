// The game controller's props (ball, magnet, bomb, horn) and the coins and chests on the board.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/Zintar_BaoXiangController.hpp"
#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_CoinController.hpp"
#include "board/Zintar_DaoJuPointItem.hpp"
#include "board/Zintar_GameData.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_GameManagerModel.hpp"
#include "board/Zintar_RewardController.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "board/Zintar_ShootDaoJu.hpp"
#include "board/later_standins.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"

namespace zintar {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Writes a coordinate with four decimals, so 1.23456 becomes "1.2346". GetSameBlock stores
// positions in this form and MagnetDaoJuMerge turns them back into numbers.
std::string decimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    return text;
}

// The arming clip, then the animator is switched off so that the prop rests in its pose.
Routine armDaoJu(Ref<SceneObject> prop, std::string clip) {
    Animator* animator = prop ? prop->getComponent<Animator>() : nullptr;
    if (!animator) co_return;
    Ref<Animator> ref(animator);
    animator->setEnabled(true);
    animator->play(clip);
    // A clip without a known length counts as zero, which still leaves a wait of 0.1 seconds.
    co_await waitSeconds(animator->clipLength(clip).value_or(0.0f) + 0.1f);
    // The prop may have been cancelled or replaced during the wait, so the animator is reached
    // through the reference and not through the raw pointer.
    if (ref) ref->setEnabled(false);
}

// The root of the block, coin or chest `part` belongs to (a body-less piece reports its collider's object).
SceneObject& pieceOf(SceneObject& part) {
    // A block is recognised by its controller, coins and chests by the name of the nearest object
    // on the way up. If neither is found, the part itself counts as the piece.
    if (auto* block = part.getComponentInParent<Zintar_CenterBlockController>()) return block->object();
    for (SceneObject* o = &part; o; o = o->parent()) {
        if (contains(o->name(), "Coin") || contains(o->name(), "BaoXiang")) return *o;
    }
    return part;
}

} // namespace

void Zintar_GameManager::ShowNotClickImage(bool show) {
    if (SceneObject* image = NotClickImage.get()) image->setActive(show);
}

// Showing switches on only the child named after the current skin, "1" for skin 1, and leaves the
// others as they are. Hiding switches off the children except "LineEffect".
void Zintar_GameManager::showShootBlockModel(bool show) {
    Zintar_ShootBlockController* shooter = shootBlock.get();
    if (!shooter) return;
    const std::string skin = std::to_string(currentSkinID);
    for (const auto& child : shooter->object().children()) {
        if (show && child->name() == skin) child->setActive(true);
        if (!show && child->name() != "LineEffect") child->setActive(false);
    }
}

// Replaces whatever was armed with the named prop. The earlier prop and the horn mode are given up
// before the name is looked up, so an unknown name or a failed creation leaves neither of them
// active.
void Zintar_GameManager::CreateDaoju(const std::string& name) {
    // 1.
    showShootBlockModel(false);
    // 2. Shooting is enabled again only for a block that has appeared with its body: after a cancel a release must
    // not fire a block still appearing.
    if (SceneObject* armed = currentDaoju.get()) armed->destroy();
    currentDaoju.reset();
    EnableShootIfReady();
    isLaba = false;
    // 3.
    const Zintar_Template* path = name == "Ball"     ? &ballPre
                                  : name == "Magnet" ? &magnetPre
                                  : name == "Bomb"   ? &bombPre
                                                     : nullptr;
    if (!path) {
        log::error("CreateDaoju: '{}' is not a prop that is fired", name);
        return;
    }
    SceneObject* prop = templates().instantiate(*path, kShootBlockPosition, Quat::identity(), nullptr);
    if (!prop) {
        log::error("CreateDaoju: '{}' could not be created", *path);
        return;
    }
    prop->setName(name);
    currentDaoju = prop;
    // 4.
    prop->startRoutine(armDaoJu(Ref<SceneObject>(prop), bombAnima));
}

// The horn has no object of its own: isLaba alone marks it as chosen. The block is shown again
// because a prop chosen earlier may have hidden it, and shooting stays off until CancelLaba ends
// the mode.
void Zintar_GameManager::UseLaba() {
    showShootBlockModel(true);
    if (SceneObject* armed = currentDaoju.get()) armed->destroy();
    currentDaoju.reset();
    canShoot = false;
    isLaba = true;
}

// canShoot needs no change here, as CreateDaoju already settled it when the prop was armed. With
// nothing armed, this only shows the block.
void Zintar_GameManager::CancelDaoju() {
    showShootBlockModel(true);
    if (SceneObject* armed = currentDaoju.get()) armed->destroy();
    currentDaoju.reset();
}

void Zintar_GameManager::CancelLaba() {
    EnableShootIfReady();
    isLaba = false;
}

// The magnet is off just for the blast and comes back within the same call. Without a shoot point
// the blast is left out, but the shake and the sound still follow. isLaba is not changed here.
void Zintar_GameManager::LabaClickDown() {
    if (Zintar_PropBarLink* bar = DaoJuPanel()) bar->HideCancelPanelAndButton();
    SceneObject* point = shootPoint.get();
    if (point) {
        setMagnet(false);
        Blast(point->transform().position(), kLabaForce, kLabaRadius);
        setMagnet(true);
    } else {
        log::error("LabaClickDown: the scene has no shoot point");
    }
    ShakeCameraOnce();
    playSound("laba_use");
}

// Fires the armed prop in place of the waiting block. The checks come before any change, so a
// failed one leaves both the block and the prop as they were.
void Zintar_GameManager::DaoJuClickUp() {
    SceneObject* prop = currentDaoju.get();
    auto* shooter = prop ? prop->getComponent<Zintar_ShootDaoJu>() : nullptr;
    if (!shooter) {
        log::error("DaoJuClickUp: the armed prop '{}' carries no Zintar_ShootDaoJu", prop ? prop->name() : "none");
        return;
    }
    // A prop in flight is not fired again.
    if (shooter->isShoot) return;
    if (!shootPoint) {
        log::error("DaoJuClickUp: the scene has no shoot point");
        return;
    }
    shooter->Shoot(*shootPoint, shootForce);
    if (Zintar_ShootBlockController* waiting = shootBlock.get()) {
        // Hidden at once: it leaves the physics world before the prop's first step.
        waiting->object().setActive(false);
        waiting->object().destroy();
    }
    // The old block is let go before CreateShootBlock is started for its successor. canShoot goes
    // off and the covering image comes on in the same call, while currentDaoju still holds the
    // prop in flight.
    shootBlock.reset();
    canShoot = false;
    shootBlockCor = object().startRoutine(CreateShootBlock());
    ShowNotClickImage(true);
}

void Zintar_GameManager::DestroyCenterBlock(SceneObject& obj) {
    SceneObject& piece = pieceOf(obj);
    // The entry is taken out before the object is destroyed, so the list keeps no reference to a
    // block on its way out. Dead references are dropped in the same pass, and testing them first
    // keeps the comparison from using one. For a coin or chest, no living entry matches.
    std::erase_if(centerBlockList,
                  [&piece](const Ref<Zintar_CenterBlockController>& r) { return !r || &r->object() == &piece; });
    piece.destroy();
}

// Raises the touched block by one rung: it is removed and a new block with the next number is put
// in its place. A block at ladder index 3 is thus replaced by one with the number at index 4.
void Zintar_GameManager::BallDaoJuMerge(SceneObject& mergeBlock) {
    auto* block = mergeBlock.getComponentInParent<Zintar_CenterBlockController>();
    // A block can be touched again while its removal is pending; without this test it would be
    // raised twice.
    if (!block || block->object().isDestroying()) return;
    // Position and number are copied now, because the block is destroyed before they are used.
    const Vec3 p = block->transform().position();
    const std::string num = block->MNUm();
    std::erase_if(centerBlockList,
                  [block](const Ref<Zintar_CenterBlockController>& r) { return !r || r.get() == block; });
    block->object().destroy();

    // A bomb block has no next rung, so it explodes where it stood and nothing replaces it.
    if (num == Zintar_CenterBlockController::kBlack) {
        Blast(p, kBlackBlastForce, kBlackBlastRadius);
        spawnEffect(bombEffect, effectPoint.get(), p, 1.0f);
        playSound("explosion");
        shake();
        return;
    }
    const int index = IndexOf(num);
    // IndexOf gives a negative index for a number that is not on the ladder. Adding one to -1
    // would give 0 and so the first rung, which is why -1 is passed on unchanged. If no entry
    // comes back, the old block is already gone and no new one follows.
    std::optional<std::string> next = ladderEntry(index < 0 ? -1 : index + 1, "BallDaoJuMerge");
    if (!next) return;
    Zintar_CenterBlockController* made =
        createBlock(centerBlockPre, p, centerBlockParent.get(), *next, index + 1 - lowestRungFor(targetIndex));
    if (!made) return;
    centerBlockList.emplace_back(made);
    // Reaching the target stops further shots and puts up the covering image at once, before the
    // new block's own checks and animation run.
    if (*next == targetScore) {
        canShoot = false;
        ShowNotClickImage(true);
        log::info("1");
    }
    made->PosCheek();
    made->PlayMergeAnimation(mergeAnima);
}

// Chooses the blocks the magnet takes, as many pairs of equal numbers as there are, and leaves the
// moving and merging to CiTieEffect. The two lists hand the choice over: one holds the blocks to
// remove, the other their numbers and places.
void Zintar_GameManager::GetSameBlock() {
    // 1. Numbers in order of first appearance, with their counts.
    std::vector<std::pair<std::string, int>> groups;
    for (const auto& ref : centerBlockList) {
        if (!ref || ref->object().isDestroying()) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == ref->MNUm(); });
        if (it == groups.end()) {
            groups.emplace_back(ref->MNUm(), 1);
        } else {
            ++it->second;
        }
    }
    // 2.
    magnetDestroyList.clear();
    magnetCreateList.clear();
    // 3.
    for (const auto& [num, size] : groups) {
        // A single block has no partner, and bomb blocks are not merged even when there are
        // several.
        if (size < 2 || num == Zintar_CenterBlockController::kBlack) continue;
        // Of an odd group one block stays behind: with 5 equal blocks the first 4 in the list are
        // taken.
        const int even = size - size % 2;
        int taken = 0;
        for (const auto& ref : centerBlockList) {
            if (taken == even) break;
            if (!ref || ref->object().isDestroying() || ref->MNUm() != num) continue;
            magnetDestroyList.push_back(ref);
            const Vec3 p = ref->transform().position();
            // The place is stored by value because the block will be gone when the pair is merged.
            // Each group adds an even number of entries, so entries 0 and 1, 2 and 3 and so on
            // hold equal numbers.
            magnetCreateList.emplace_back(num, decimal(p.x), decimal(p.y), decimal(p.z));
            ++taken;
        }
    }
    // 4.
    object().startRoutine(CiTieEffect());
}

Routine Zintar_GameManager::CiTieEffect() {
    // 1.
    setMagnet(false);
    // Merging stays off until the last step, and the magnet with it. Both are switched back on
    // even if no pair was found, after the same wait.
    SetBlockMerge(false);
    // 2. Each taken block flies up and out to (±r, h higher, ±r) and goes.
    auto* tm = world().service<TweenManager>();
    for (const auto& ref : magnetDestroyList) {
        Zintar_CenterBlockController* block = ref.get();
        if (!block) continue;
        // Besides the general switch, each taken block is barred from merging by itself and leaves
        // the list, so that it no longer counts as being on the board while it flies.
        block->SetCanMerge(false);
        std::erase_if(centerBlockList,
                      [block](const Ref<Zintar_CenterBlockController>& r) { return !r || r.get() == block; });
        const Vec3 p = block->transform().position();
        const float r = random().range(0.5f, 1.5f);
        const auto h = static_cast<float>(random().range(4, 6));
        // The offset cancels the block's own x and z, so it ends at distance r from zero on the
        // side it came from. With r = 1, x = 2 gives an offset of -1 and ends at 1, while x = -2
        // gives 1 and ends at -1. The height is simply raised by h.
        const Vec3 offset{p.x >= 0 ? r - p.x : -p.x - r, h, p.z >= 0 ? r - p.z : -p.z - r};
        Ref<SceneObject> taken(&block->object());
        // The callback runs after this loop has moved on, so it keeps its own reference, and the
        // block may have been destroyed by something else in the meantime.
        auto gone = [taken] {
            if (taken) taken->destroy();
        };
        if (tm) {
            tweens::move(*tm, block->object(), p + offset, kCiTieDuration).onComplete(gone);
        } else {
            // Without a tween manager nothing would ever call the callback, so the block is
            // removed at once.
            gone();
        }
    }
    // 3.
    co_await waitSeconds(kCiTieDuration);
    // 4.
    if (magnetCreateList.size() >= 2) {
        // Works on a copy, so the pairs stay fixed while new blocks are made, whatever happens to
        // the member list.
        const std::vector<Zintar_BlockItem> pairs = magnetCreateList;
        // Takes neighbours two at a time: four entries give the pairs 0 and 1, then 2 and 3.
        for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) MagnetDaoJuMerge(pairs[k], pairs[k + 1]);
        playSound("collect_1");
    }
    // 5.
    setMagnet(true);
    SetBlockMerge(true);
}

void Zintar_GameManager::MagnetDaoJuMerge(const Zintar_BlockItem& block1, const Zintar_BlockItem& block2) {
    const float x = (parsePosition(block1.PosX()) + parsePosition(block2.PosX())) * 0.5f;
    const float y = (parsePosition(block1.PosY()) + parsePosition(block2.PosY())) * 0.5f;
    const float z = (parsePosition(block1.PosZ()) + parsePosition(block2.PosZ())) * 0.5f;
    const float length = std::sqrt(x * x + y * y + z * z);
    // A midpoint exactly at the origin has no direction; the zero vector avoids dividing by zero
    // and puts the block on the axis.
    const Vec3 v = length > 0 ? Vec3{x / length, y / length, z / length} : Vec3{};
    // Looking up the first block is enough, since the caller pairs equal numbers only.
    const int index = IndexOf(block1.MNum());
    std::optional<std::string> next = ladderEntry(index < 0 ? -1 : index + 1, "MagnetDaoJuMerge");
    if (!next) return;
    Zintar_CenterBlockController* made =
        createBlock(centerBlockPre, {kCiTieDistance * v.x, y, kCiTieDistance * v.z}, centerBlockParent.get(), *next,
                    index + 1 - lowestRungFor(targetIndex));
    if (!made) return;
    centerBlockList.emplace_back(made);
    if (*next == targetScore) {
        canShoot = false;
        ShowNotClickImage(true);
    }
    made->PosCheek();
    made->PlayMergeAnimation(mergeAnima);
}

// Gathers the points whose marker says they can take something; with rewardOnly, just those with
// "Reward" in their name. The pointers are not owned and are meant for use right away. A missing
// parent object gives an empty list, the same as when all points are taken.
std::vector<SceneObject*> Zintar_GameManager::FreeDaoJuPoints(bool rewardOnly) {
    std::vector<SceneObject*> free;
    SceneObject* points = daoJuPoint.get();
    if (!points) return free;
    for (const auto& child : points->children()) {
        if (rewardOnly && !contains(child->name(), "Reward")) continue;
        auto* marker = child->getComponent<Zintar_DaoJuPointItem>();
        if (marker && marker->CanPut()) free.push_back(child.get());
    }
    return free;
}

// Drops a coin above a random free point, taking x and z from the point and the height from
// kCoinDropHeight. With no free point there is no coin and no message.
void Zintar_GameManager::CreateCoin(int count) {
    const std::vector<SceneObject*> free = FreeDaoJuPoints(false);
    if (free.empty()) return;
    // The upper bound must be left out of the draw, as an index equal to the size would lie past
    // the end.
    SceneObject* spot = free[static_cast<std::size_t>(random().range(0, static_cast<int>(free.size())))];
    const Vec3 p = spot->transform().position();
    SceneObject* coin =
        templates().instantiate(coinPre, {p.x, kCoinDropHeight, p.z}, Quat::identity(), centerBlockParent.get());
    auto* controller = coin ? coin->getComponent<Zintar_CoinController>() : nullptr;
    if (!controller) {
        log::error("CreateCoin: '{}' could not be created with a Zintar_CoinController", coinPre);
        // A coin without its controller is taken away again, so that no lifeless piece stays on
        // the board.
        if (coin) coin->destroy();
        return;
    }
    controller->Init(count);
    controller->PlayAnimation();
}

// Puts a saved coin back exactly where it lay, without a drop or the animation CreateCoin plays.
// Init comes before the scaling, which reads the controller's mScale.
void Zintar_GameManager::RestoreCoin(Vec3 position, int lianJiCount) {
    SceneObject* coin = templates().instantiate(coinPre, position, Quat::identity(), centerBlockParent.get());
    auto* controller = coin ? coin->getComponent<Zintar_CoinController>() : nullptr;
    if (!controller) {
        log::error("CreateByData: '{}' could not be created with a Zintar_CoinController", coinPre);
        if (coin) coin->destroy();
        return;
    }
    controller->Init(lianJiCount);
    // Back at the size its combo gave it, so that it lies as it was saved.
    coin->transform().setLocalScale(Vec3::one() * controller->mScale);
    ChangeLayer(*coin, "Min");
}

// Unlike a restored coin, a restored chest does play its animation. The countdown for the next
// chest is not touched.
void Zintar_GameManager::RestoreBaoXiang(Vec3 position) {
    SceneObject* chest = templates().instantiate(baoXiangPre, position, Quat::identity(), centerBlockParent.get());
    auto* controller = chest ? chest->getComponent<Zintar_BaoXiangController>() : nullptr;
    if (!controller) {
        log::error("CreateByData: '{}' could not be created with a Zintar_BaoXiangController", baoXiangPre);
        if (chest) chest->destroy();
        return;
    }
    controller->PlayAnimation();
}

// Counts down to the level's chest and has it delivered once. With 0.01 seconds left and a step of
// 0.016 the time falls to -0.006 and the delivery starts in that call. The flag is cleared before
// anything can fail, so an error ends the matter and is not repeated on each later call.
void Zintar_GameManager::CheckReward() {
    if (!canCreateBaoXiang || nowRewardTime <= 0) return;
    nowRewardTime -= world().clock().deltaTime();
    if (nowRewardTime > 0) return;
    // 1.
    canCreateBaoXiang = false;
    // 2.
    SceneObject* starts = crowPoint.get();
    if (!starts || starts->childCount() == 0) {
        log::error("CheckReward: 'CrowPoint' has no start points: no chest this level");
        return;
    }
    // The start is drawn from all children of crowPoint, while the landing place below has to be a
    // free reward point.
    SceneObject& start =
        starts->child(static_cast<std::size_t>(random().range(0, static_cast<int>(starts->childCount()))));
    // 3.
    const std::vector<SceneObject*> targets = FreeDaoJuPoints(true);
    if (!targets.empty()) {
        SceneObject* target = targets[static_cast<std::size_t>(random().range(0, static_cast<int>(targets.size())))];
        auto* delivery = rewardController ? rewardController->getComponent<Zintar_RewardController>() : nullptr;
        if (!delivery) {
            log::error("CheckReward: no Zintar_RewardController on 'Env/ChangeLayer/Reward'");
            return;
        }
        delivery->CreateBaoXiang(start.transform().position(), target->transform().position());
        return;
    }
    // 4. Every chest spot is taken: another full period.
    log::info("不生宝箱");
    // Both values must be set again, since the test at the top stops at either a cleared flag or a
    // time that has run out.
    canCreateBaoXiang = true;
    nowRewardTime = RewardTime;
}

// Gives the rewards of the chests in turn, starting over after the last. With three entries, index
// 0 looks for id 1 and moves on to 1, and index 2 looks for id 3 and returns to 0 (3 % 3). An id
// that no entry has gives the default of 10 coins.
Zintar_RewardData Zintar_GameManager::GetBaoXiangData() {
    // 1.
    Zintar_RewardData reward{"Coin", 10};
    Zintar_GameManagerModel* model = GameManagerModel();
    // Stands in when there is no model. It has to be a named local because `chests` is a reference
    // to it.
    const std::vector<Zintar_BaoXiangData> empty;
    const auto& chests = model ? model->BaoXiangDataList() : empty;
    // 2. An entry without rewards gives the default rather than nothing.
    const int id = baoXiangIndex + 1;
    for (const Zintar_BaoXiangData& entry : chests) {
        // Only the first reward of an entry is used. If several entries share the id, the last one
        // with rewards wins, because the loop runs on.
        if (entry.id == id && !entry.reward.empty()) reward = entry.reward.front();
    }
    // 3.
    baoXiangIndex = chests.empty() ? id : id % static_cast<int>(chests.size());
    return reward;
}

} // namespace zintar
