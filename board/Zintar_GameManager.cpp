/*
 * Runs a board from its start to the level clear and on to the next one. onStart resolves the
 * scene, then hands over to Zintar_DataSaveAndLoad or opens the target screen, whose confirm
 * button starts the routines that drop blocks and make the block to shoot. ShootBlock moves that
 * block into centerBlockList, and BlockMerge replaces two listed blocks by one of the next rung.
 * CheckTargetScore freezes the board on reaching the target, and TongGuanJiangLi clears it.
 * targetIndex, the model's NumList and centerBlockList tie these steps together, while canShoot,
 * canGameOver and getTargetScore hold back play in between.
 */
#include "board/Zintar_GameManager.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_DataSaveAndLoad.hpp"
#include "board/Zintar_DeadArea.hpp"
#include "board/Zintar_LianJiTextEffect.hpp"
#include "board/Zintar_Magnetic.hpp"
#include "board/Zintar_ScorePanel.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "board/Zintar_SkinData.hpp"
#include "board/Zintar_UserHandle.hpp"
#include "board/later_standins.hpp"
#include "board/screen_seams.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/anim/skeleton_player.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/device/device.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/world_text.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_CheckData.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace zintar {
namespace {

// Takes the place of a number on blocks without a rung: CreateByData lets it past the ladder
// check, and BlockMerge turns a pair of them into a blast.
constexpr std::string_view kBlack = "black";

// A live copy of `templatePath`, or nullptr after an error line naming `operation`.
SceneObject* instantiate(Templates& templates, std::string_view operation, const Zintar_Template& templatePath,
                         Vec3 position, SceneObject* parent) {
    SceneObject* made = templates.instantiate(templatePath, position, Quat::identity(), parent);
    if (!made) log::error("{}: '{}' could not be created", operation, templatePath);
    return made;
}

// Writes `text` into the WorldText or UI Text on `object`.
void setLabel(SceneObject* object, const std::string& text) {
    if (!object) return;
    if (auto* world = object->getComponent<WorldText>()) world->setText(text);
    if (auto* ui = object->getComponent<Text>()) ui->setText(text);
}

// Accepts null so that scene objects which may be absent can be switched without a test at each
// call.
void setActive(SceneObject* object, bool active) {
    if (object) object->setActive(active);
}

// The scene setting if the scene gave one, else the object at `path`.
void findIfUnset(World& world, Ref<SceneObject>& ref, std::string_view path) {
    if (!ref) ref = world.find(path);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

// The panels, planes and preview models among these may stay unset; findSceneObjects looks up the
// empty ones by path or name and leaves the given ones alone.
void Zintar_GameManager::settings(SettingsVisitor& s) {
    s("shootForce", shootForce);
    s("FirstTargetIndex", FirstTargetIndex);
    s("lianJiTime", lianJiTime);
    s("RewardTime", RewardTime);
    s("nowRewardTime", nowRewardTime);
    s("shootAnima", shootAnima);
    s("mergeAnima", mergeAnima);
    s("bombAnima", bombAnima);
    s("plane", plane);
    s("holePlane", holePlane);
    s("shopPanel", shopPanel);
    s("TongGuangPanel", TongGuangPanel);
    s("JiangLiPanel", JiangLiPanel);
    s("TargetPanel", TargetPanel);
    s("RewardPanel", RewardPanel);
    s("CheckinPanel", CheckinPanel);
    s("NotClickImage", NotClickImage);
    s("coinPanel", coinPanel);
    s("TongGuanModel", TongGuanModel);
    s("TargetModel", TargetModel);
    s("UIflagText", UIflagText);
    s("SkinGuidance", SkinGuidance);
}

// `refused` is written only when a board was turned down, so a reader must treat a missing key as
// false. An empty `currentDaoju` means no prop is held.
void Zintar_GameManager::describe(nlohmann::json& node) const {
    node["targetIndex"] = targetIndex;
    node["targetScore"] = targetScore;
    node["blocks"] = centerBlockList.size();
    node["canShoot"] = canShoot;
    node["isMerge"] = isMerge;
    node["blackIndex"] = blackIndex;
    node["isBeginNewGame"] = isBeginNewGame;
    node["getTargetScore"] = getTargetScore;
    node["canGameOver"] = canGameOver;
    node["language"] = language;
    node["isLaba"] = isLaba;
    node["currentDaoju"] = currentDaoju ? currentDaoju->name() : std::string();
    node["canCreateBaoXiang"] = canCreateBaoXiang;
    node["nowRewardTime"] = nowRewardTime;
    node["baoXiangIndex"] = baoXiangIndex;
    if (boardRefused_) node["refused"] = true;
}

void Zintar_GameManager::onCreate() {
    Instance = this;
    if (pomeru::PomeruSDKManager* sdk = pomeru::PomeruSDKManager::GetInstance())
        sdk->showAge(world().find("Canvas/BG/age"), world().find("Canvas/BG"));
}

// The order matters. CheckLanguage comes before loadTemplates, which picks the combo image by
// language, and findSceneObjects comes before the board starts, since it fills dataSaveAndLoad and
// the target screen that the last steps use.
void Zintar_GameManager::onStart() {
    CheckLanguage();
    loadTemplates();
    findSceneObjects();
    centerBlockList.clear();
    posList.clear();
    magnetDestroyList.clear();
    magnetCreateList.clear();
    openPanelList.clear();
    playerTextureDic.clear();
    readStoredKeys();
    InitplayerTextureDic();

    Zintar_GameManagerModel* model = GameManagerModel();
    // With an invalid configuration the scene keeps running without a board: boardRefused_ is set
    // and the model's own error text goes to the log.
    if (!model || !model->IsValid()) {
        boardRefused_ = true;
        log::error("Zintar_GameManager: no board is started, the configuration is not valid:\n{}",
                   model ? model->ErrorText() : std::string("no Zintar_GameManagerModel beside the game manager"));
    } else if (dataSaveAndLoad) {
        dataSaveAndLoad->JsonToObject();
    } else {
        log::warn("Zintar_GameManager: no Zintar_DataSaveAndLoad beside it: starting a new board");
        SetTargetIndexByNewGame(Zintar_DataSaveAndLoad::kFreshTargetIndex);
    }

    if (TweenManager* tm = world().service<TweenManager>()) {
        // The banner comes two seconds after the start. The sequence is tied to this object's
        // lifetime, and the callback asks for the SDK manager again when it runs instead of
        // keeping a pointer for those two seconds.
        tm->sequence()
            .appendInterval(2.0f)
            .appendCallback([] {
                if (pomeru::PomeruSDKManager* sdk = pomeru::PomeruSDKManager::GetInstance()) sdk->showBanner();
            })
            .target(this, lifetime());
    }
}

// IsMerge is called for its side effect here: it drops blocks that vanished in mid-merge and
// refreshes the isMerge flag.
void Zintar_GameManager::onFrame() {
    CheckLianJi();
    CheckReward();
    IsMerge();
}

void Zintar_GameManager::onDestroy() {
    // Another manager may have set Instance since, and its pointer must survive the end of this
    // one.
    if (Instance == this) Instance = nullptr;
}

void Zintar_GameManager::loadTemplates() {
    shootBlockPre = "Zintar/Block/ShootBlock";
    centerBlockPre = "Zintar/Block/CenterBlock";
    bombPre = "Zintar/DaoJu/Bomb";
    magnetPre = "Zintar/DaoJu/Magnet";
    ballPre = "Zintar/DaoJu/Ball";
    coinPre = "Zintar/DaoJu/Coin";
    baoXiangPre = "Zintar/DaoJu/BaoXiang";
    lianJiTextEffectPre = "Zintar/UI/LianJiTextEffect";
    // This is a texture and not a template, so it is left out of the ".json" check below.
    lianJiImage = language == "en" ? "Zintar/Textures/combo" : "Zintar/Textures/lianji";
    caiDaiEffect = "Zintar/Effect/caidai";
    baoXiangBaoZhaEffect = "Zintar/Effect/01_baoxiangbaozha";
    baoXiangDiaoLuoEffect = "Zintar/Effect/baoxiangdiaoluo";
    hitCoinEffect = "Zintar/Effect/07_jizhongjinbi";
    ballMagnetEffect = "Zintar/Effect/14_caiqiucitie";
    bombEffect = "Zintar/Effect/zhadanbaozha";
    bigBombEffect = "Zintar/Effect/youxipanbaozha";
    mergeEffect = "Zintar/Effect/09_hecheng";

    // Templates are built when used; a missing one is reported now rather than at its first use.
    Resources* resources = world().service<Resources>();
    if (!resources) return;
    for (const Zintar_Template* path :
         {&shootBlockPre, &centerBlockPre, &bombPre, &magnetPre, &ballPre, &coinPre, &baoXiangPre, &lianJiTextEffectPre,
          &caiDaiEffect, &baoXiangBaoZhaEffect, &baoXiangDiaoLuoEffect, &hitCoinEffect, &ballMagnetEffect, &bombEffect,
          &bigBombEffect, &mergeEffect}) {
        if (!resources->locate(*path, {".json"})) log::warn("Zintar_GameManager: no template '{}'", *path);
    }
}

void Zintar_GameManager::findSceneObjects() {
    World& w = world();
    shootPoint = w.find("Env/ShootPoint");
    centerBlockParent = w.find("Center/PlayArea");
    dropPoint = w.find("DropPoint");
    daoJuPoint = w.find("DaoJuPoint");
    crowPoint = w.find("CrowPoint");
    flagObj = w.find("Env/ChangeLayer/Flag");
    flagBanner = flagObj ? flagObj->find("flagB") : nullptr;
    flagText = flagObj ? flagObj->find("flagB/Canvas/FlagText") : nullptr;
    // Missing objects are only reported. The references stay empty and their users test them:
    // ShootBlock refuses to fire without a shoot point, and RaiseFlag returns without a flag.
    for (auto [ref, path] : {std::pair{&shootPoint, "Env/ShootPoint"}, std::pair{&centerBlockParent, "Center/PlayArea"},
                             std::pair{&dropPoint, "DropPoint"}, std::pair{&flagObj, "Env/ChangeLayer/Flag"}}) {
        if (!*ref) log::error("Zintar_GameManager: the scene has no '{}'", path);
    }

    userHandle = object().getComponent<Zintar_UserHandle>();
    dataSaveAndLoad = object().getComponent<Zintar_DataSaveAndLoad>();
    // Called for its side effect: it stores the model component in gameManagerModel.
    GameManagerModel();
    rewardController = w.find("Env/ChangeLayer/Reward");
    scorePanel = w.find("Canvas/BG/ScorePanel");
    gameOverPanel = w.find("Canvas/BG/GameOverPanel");
    lianJiParent = w.find("Canvas/BG/LianJi");
    guLiZiAnima = lianJiParent ? lianJiParent->find("guliziAnima") : nullptr;

    effectPoint = w.find("EffectPoint");
    caiDaiEffectPoint = effectPoint ? effectPoint->find("CaiDaiEffectPoint") : nullptr;

    findIfUnset(w, TongGuangPanel, "Canvas/BG/TongGuangPanel");
    findIfUnset(w, JiangLiPanel, "Canvas/BG/JiangLiPanel");
    findIfUnset(w, TargetPanel, "Canvas/BG/TargetPanel");
    findIfUnset(w, RewardPanel, "Canvas/BG/RewardPanel");
    findIfUnset(w, CheckinPanel, "Canvas/BG/CheckinPanel");
    findIfUnset(w, NotClickImage, "Canvas/BG/NotClickImage");
    findIfUnset(w, coinPanel, "Canvas/BG/coinPanel");
    // The shop is kept for its packs, but nothing in the play scene opens it (the driver's `show` does).
    findIfUnset(w, shopPanel, "Canvas/BG/ShopPanel");
    findIfUnset(w, SkinGuidance, "Canvas/BG/SkinGuidance");
    // The preview is a child of the level-clear screen, so this has to follow the lookup of
    // TongGuangPanel above.
    if (!TongGuanModel && TongGuangPanel) {
        if (SceneObject* model = TongGuangPanel->find("TongGuanModel"))
            TongGuanModel = model->getComponent<Zintar_PreviewModel>();
    }
    if (!plane) plane = w.findByName("plane");
    if (!holePlane) {
        if (SceneObject* hole = w.findByName("holePlane")) holePlane = hole->getComponent<Animator>();
    }
    if (TargetPanel) {
        if (!TargetModel) {
            if (SceneObject* model = TargetPanel->find("BG/TargetModel"))
                TargetModel = model->getComponent<Zintar_PreviewModel>();
        }
        if (!UIflagText) UIflagText = TargetPanel->find("BG/NumText");
        if (SceneObject* confirm = TargetPanel->find("BG/ConfirmButton")) {
            if (auto* button = confirm->getComponent<Button>()) {
                // The button can outlive this manager, so the handler holds a Ref and does nothing
                // once the manager is gone.
                Ref<Zintar_GameManager> self(this);
                button->onClick.add([self] {
                    if (self) self->TargetPanelClick();
                });
            }
        }
    } else {
        log::error("Zintar_GameManager: the scene has no target screen 'Canvas/BG/TargetPanel'");
    }
}

// In showSkinGuidance a 0 means the hint is still due; afterLayout shows it once and stores 1
// under the same key. The last two numbers given to getIntInRange are the range a stored flag may
// have.
void Zintar_GameManager::readStoredKeys() {
    KeyValueStore& store = this->store();
    showSkinGuidance = getIntInRange(store, "Zintar_SkinGuidance", 0, 0, 1);
    showLevelGuidance = getIntInRange(store, "Zintar_LevelGuidance", 0, 0, 1);
    currentSkinID = readStoredSkins(store, SkinUnlockTypes()).inUse;
}

// Looks for "Chinese" anywhere in the name, so "ChineseSimplified" gives "ch" as well. Other
// languages, and a world without a Device service, end up with "en".
void Zintar_GameManager::CheckLanguage() {
    const Device* device = world().service<Device>();
    const std::string system = device ? device->systemLanguage() : std::string(kLanguageEnglish);
    language = system.find("Chinese") != std::string::npos ? "ch" : "en";
}

// The silent lookup: -1 for a number off the ladder, with no error line, because callers use it as
// a test on texts such as "black" or "target". ladderIndex is the one that reports.
int Zintar_GameManager::IndexOf(std::string_view num) {
    Zintar_GameManagerModel* model = GameManagerModel();
    if (!model) return -1;
    const auto& ladder = model->NumList();
    auto it = std::find(ladder.begin(), ladder.end(), num);
    return it == ladder.end() ? -1 : static_cast<int>(it - ladder.begin());
}

// Gives a copy of the ladder text. A bad index, negative ones included, is logged under
// `operation` and gives std::nullopt; BlockMerge passes -1 on purpose to get that error line.
std::optional<std::string> Zintar_GameManager::ladderEntry(int index, std::string_view operation) {
    Zintar_GameManagerModel* model = GameManagerModel();
    const std::size_t rungs = model ? model->NumList().size() : 0;
    if (index < 0 || static_cast<std::size_t>(index) >= rungs) {
        log::error("{}: ladder index {} is beyond the ladder ({} rungs)", operation, index, rungs);
        return std::nullopt;
    }
    return model->NumList()[static_cast<std::size_t>(index)];
}

// A true result means that ladderEntry(target) has a value, and the callers dereference it on that
// ground. The check comes ahead of their changes to target and score, so a refused start leaves
// the earlier ones as they were.
bool Zintar_GameManager::canStartBoard(int target, std::string_view operation) {
    Zintar_GameManagerModel* model = GameManagerModel();
    if (!model || !model->IsValid()) {
        log::error("{}: no board is started, the configuration is not valid", operation);
        return false;
    }
    const std::size_t rungs = model->NumList().size();
    if (target < 0 || static_cast<std::size_t>(target) >= rungs) {
        // The target is widened before the 1 is added, because 2147483647 + 1 does not fit an int.
        log::error("{}: no board is started, target index {} needs {} rungs and the ladder has {}", operation, target,
                   static_cast<long long>(target) + 1, rungs);
        return false;
    }
    return true;
}

void Zintar_GameManager::setMagnet(bool on) {
    if (Zintar_Magnetic::Instance) Zintar_Magnetic::Instance->isMagnetci = on;
}

void Zintar_GameManager::shake() {
    if (Zintar_BoardMusic::Instance) Zintar_BoardMusic::Instance->Shake();
}

void Zintar_GameManager::playSound(std::string_view name) {
    if (Zintar_BoardMusic::Instance) Zintar_BoardMusic::Instance->PlaySound(name);
}

void Zintar_GameManager::stopSound(std::string_view name) {
    if (Zintar_BoardMusic::Instance) Zintar_BoardMusic::Instance->StopSound(name);
}

void Zintar_GameManager::spawnEffect(const Zintar_Template& path, SceneObject* parent, std::optional<Vec3> at,
                                     float scale) {
    if (path.empty()) return;
    // An explicit position wins, then the parent's, then the world origin. The value is a world
    // position even when a parent is given.
    const Vec3 position = at ? *at : (parent ? parent->transform().position() : Vec3{});
    SceneObject* effect = instantiate(templates(), "effect", path, position, parent);
    if (!effect) return;
    effect->transform().setLocalScale(Vec3::one() * scale);
    // The effect can be destroyed before its clean-up runs, for instance together with its parent,
    // so the callback holds a Ref and not the raw pointer.
    Ref<SceneObject> ref(effect);
    auto done = [ref] {
        if (ref) ref->destroy();
    };
    // A particle effect removes itself when it stops, and the callback is set before play() so
    // that an early stop is not missed. Without particles nothing reports an end, so a timer of
    // kEffectLifetime does the clean-up.
    if (auto* particles = effect->getComponentInChildren<ParticleEffect>()) {
        particles->setOnStopped(done);
        particles->play();
    } else {
        pomeru::PomeruSDKTimer::Once(kEffectLifetime, done, effect);
    }
}

void Zintar_GameManager::forgetCountdownPauses() {
    // Overlays hidden with their switch off (the level-clear claims) must not leave the countdown paused for good.
    if (Zintar_CountdownLink* countdown = Zintar_CountdownLink::Current) countdown->ForgetPauses();
}

// Allows chests again and refills the reward countdown. Both begin methods call it, and
// CreateByData does so only for a board saved without chests.
void Zintar_GameManager::startBoardTimers() {
    canCreateBaoXiang = true;
    nowRewardTime = RewardTime;
}

// Sets the target and opens the target screen, but creates no blocks. Those come when the player
// confirms: TargetPanelClick sees isBeginNewGame and calls BeginNewGame.
void Zintar_GameManager::SetTargetIndexByNewGame(int target) {
    if (!canStartBoard(target, "SetTargetIndexByNewGame")) {
        boardRefused_ = true;
        return;
    }
    boardRefused_ = false;
    targetIndex = target;
    targetScore = *ladderEntry(target, "SetTargetIndexByNewGame");
    isBeginNewGame = true;
    if (TargetModel) TargetModel->SetTextureAndNum(targetScore);
    setLabel(UIflagText.get(), targetScore);
    ShowPanel(TargetPanel.get());
}

// Ends the freeze of a level clear before the board starts, so the danger check and game over are
// back on when blocks land. isBeginNewGame chooses the path: true lays out fresh blocks, while
// false, set by TongGuanJiangLi, keeps the surviving ones.
void Zintar_GameManager::TargetPanelClick() {
    levelClearRunning_ = false;
    if (userHandle) userHandle->SetIsOpenCheck(true);
    canGameOver = true;
    HidePanel(TargetPanel.get());
    if (isBeginNewGame) {
        BeginNewGame();
    } else {
        BeginNextGame();
    }
}

// The flag rises to height 0 in 0.5 s, then the banner turns in 0.1 s and slides up in 0.4 s, one
// second in all. The banner must start from the pose that lowerFlag restores, or the turn and
// slide would show no movement on the next level. Without a TweenManager the flag is only switched
// on.
void Zintar_GameManager::RaiseFlag() {
    setLabel(flagText.get(), targetScore);
    SceneObject* flag = flagObj.get();
    if (!flag) return;
    flag->setActive(true);
    TweenManager* tm = world().service<TweenManager>();
    if (!tm) return;
    Ref<SceneObject> flagRef(flag);
    Sequence raise = tm->sequence();
    raise.append(tweens::move(*tm, *flag, tweens::Axis::Y, 0.0f, 0.5f).ease(Ease::OutQuad).onComplete([flagRef] {
        if (flagRef) flagRef->setActive(true);
    }));
    if (SceneObject* banner = flagBanner.get()) {
        raise.append(tweens::rotate(*tm, *banner, Vec3{0, 180, 0}, 0.1f));
        raise.append(tweens::localMove(*tm, *banner, tweens::Axis::Y, 4.7f, 0.4f).ease(Ease::InQuad));
    }
    raise.target(flag, flag->lifetime());
}

void Zintar_GameManager::BeginNewGame() {
    if (!canStartBoard(targetIndex, "BeginNewGame")) return;
    forgetCountdownPauses();
    // Closes the hole that TongGuanJiangLi may have opened, so that falling blocks meet the floor
    // again.
    setActive(plane.get(), true);
    if (holePlane) holePlane->object().setActive(false);
    RaiseFlag();
    // The two routines run side by side: the block to shoot does not wait for the others to finish
    // dropping.
    shootBlockCor = object().startRoutine(CreateShootBlock());
    object().startRoutine(CreateCenterBlock());
    startBoardTimers();
}

void Zintar_GameManager::BeginNextGame() {
    if (!canStartBoard(targetIndex, "BeginNextGame")) return;
    forgetCountdownPauses();
    // Blocks below this rung are too far under the new target to stay. For a low target it can be
    // negative, and then no number on the ladder is dropped by it.
    const int lowest = targetIndex - kScaleWindow;
    std::vector<Ref<Zintar_CenterBlockController>> kept;
    for (const auto& ref : centerBlockList) {
        Zintar_CenterBlockController* block = ref.get();
        if (!block) continue;
        const std::string& num = block->MNUm();
        // The names are tested as well as the index. IndexOf gives -1 for both "black" and
        // "target", and as `lowest` can be negative too, the comparison alone could keep such
        // blocks. "target" is the name TongGuanJiangLi gives the block that reached the goal.
        if (contains(num, "black") || contains(num, "target") || IndexOf(num) < lowest) {
            block->object().destroy();
        } else {
            kept.push_back(ref);
        }
    }
    // The rebuilt list also sheds references to blocks already gone, so CreateLastBlock starts
    // from the survivors alone.
    centerBlockList = std::move(kept);
    log::info("重新开始游戏");
    setActive(plane.get(), true);
    if (holePlane) holePlane->object().setActive(false);
    RaiseFlag();
    object().startRoutine(CreateShootBlock());
    object().startRoutine(CreateLastBlock());
    startBoardTimers();
}

// Creates and initialises a block but leaves it out of centerBlockList. Callers add it after
// testing for nullptr, and a block waiting to be shot joins only when fired or not at all.
Zintar_CenterBlockController* Zintar_GameManager::createBlock(const Zintar_Template& templatePath, Vec3 position,
                                                              SceneObject* parent, const std::string& num,
                                                              int areaIndex) {
    SceneObject* made = instantiate(templates(), "create block", templatePath, position, parent);
    if (!made) return nullptr;
    auto* block = made->getComponent<Zintar_CenterBlockController>();
    if (!block) {
        log::error("create block: '{}' carries no Zintar_CenterBlockController", templatePath);
        // Without its controller the object could not be merged or listed, so it is removed and
        // not left behind in the scene.
        made->destroy();
        return nullptr;
    }
    // Blocks of the board are on "Min" for every sphere query; a shoot block joins it when fired.
    if (templatePath == centerBlockPre) ChangeLayer(*made, "Min");
    block->Init(num, areaIndex);
    return block;
}

void Zintar_GameManager::dropToFloor(SceneObject& block) {
    // Half the vertical scale puts the underside of a model one unit high on y = 0: at scale 1.5
    // it rests at 0.75. The scale must therefore be final before this is called, as
    // CreateLastBlock takes care to do.
    const float rest = block.transform().localScale().y * 0.5f;
    if (TweenManager* tm = world().service<TweenManager>()) {
        tweens::move(*tm, block, tweens::Axis::Y, rest, kDropDuration).ease(Ease::InOutQuad);
    } else {
        Vec3 p = block.transform().position();
        block.transform().setPosition({p.x, rest, p.z});
    }
}

// Drops new blocks one after another, kDropInterval apart. Magnet and merging are off meanwhile,
// so that blocks neither pull at each other nor merge before the layout is complete; both are
// switched on together with the end of the drop.
Routine Zintar_GameManager::CreateCenterBlock() {
    setMagnet(false);
    const int oriIndex = lowestRungFor(targetIndex);
    Random& random = this->random();
    int randomMax = 4;
    int count = 0;
    // Low targets have few rungs beneath them, so they get fewer blocks and a smaller choice of
    // numbers. CreateShootBlock changes its choice at the same point, between target index 4 and
    // 5.
    if (targetIndex <= 4) {
        randomMax = 3;
        count = random.range(4, 6);
    } else {
        count = random.range(8, 10);
    }
    for (int i = 0; i < count; ++i) {
        const int areaIndex = random.range(0, randomMax);
        const Vec3 drop = GetRandomPos();
        // areaIndex counts from the lowest rung in play and serves twice: with oriIndex added it
        // is the ladder index, and alone it is the scale index. With oriIndex 3 and areaIndex 2
        // the block takes rung 5 at scale index 2.
        std::optional<std::string> num = ladderEntry(areaIndex + oriIndex, "CreateCenterBlock");
        if (!num) co_return;
        Zintar_CenterBlockController* block =
            createBlock(centerBlockPre, {drop.x, kDropHeight, drop.z}, centerBlockParent.get(), *num, areaIndex);
        if (!block) co_return;
        centerBlockList.emplace_back(block);
        // Set for each block as it comes, since SetBlockMerge reaches only blocks already in the
        // list.
        block->SetCanMerge(false);
        dropToFloor(block->object());
        shake();
        co_await waitSeconds(kDropInterval);
    }
    setMagnet(true);
    // The drop positions are handed out without repeats within one layout; clearing the list makes
    // them free for the next.
    posList.clear();
    co_await waitSeconds(0.2f);
    SetBlockMerge(true);
}

// Lifts the blocks kept from the last level back to the drop height and lets them fall again.
// Their sizes are worked out anew, because the lowest rung moves with the target: a block on rung
// 7 has scale index 4 when the lowest rung is 3, but 3 when it is 4.
Routine Zintar_GameManager::CreateLastBlock() {
    const int lowest = lowestRungFor(targetIndex);
    // Blocks shot or merged meanwhile join the list; only those present at the start are dropped.
    const std::vector<Ref<Zintar_CenterBlockController>> blocks = centerBlockList;
    for (const auto& ref : blocks) {
        Zintar_CenterBlockController* block = ref.get();
        // The routine pauses between blocks, and a block may be destroyed by a merge during any of
        // those pauses.
        if (!block) continue;
        Transform& t = block->transform();
        const Vec3 p = t.position();
        t.setPosition({p.x, kDropHeight, p.z});
        const float size = GetScale(IndexOf(block->MNUm()) - lowest);
        t.setLocalScale({size, size, size});
        dropToFloor(block->object());
        shake();
        co_await waitSeconds(kDropInterval);
    }
    setMagnet(true);
    SetBlockMerge(true);
    afterLayout();
}

// Offers that wait until the blocks are in place. The check-in needs checkinIndex above zero,
// which goes up with each level clear, and canCheck is cleared after the first look so that later
// layouts pass it by.
void Zintar_GameManager::afterLayout() {
    if (checkinIndex > 0 && canCheck) {
        log::info("检测每日签到");
        pomeru::PomeruSDK_CheckData::OnInit();
        if (!pomeru::PomeruSDK_CheckData::isCheckToday) setActive(CheckinPanel.get(), true);
        canCheck = false;
    }
    if (showSkinGuidance == 0 && store().getInt("Key_Gold", 0) > kSkinHintCoins) {
        // The flag goes into the store and into the member: one keeps the hint from returning
        // after a restart, the other during this run.
        store().setInt("Zintar_SkinGuidance", 1);
        showSkinGuidance = 1;
        setActive(SkinGuidance.get(), true);
    }
}

// Picks a drop position not yet used in this layout and records it in posList. Without any
// positions it reports an error and gives the origin, so the caller still gets a usable value.
Vec3 Zintar_GameManager::GetRandomPos() {
    SceneObject* drops = dropPoint.get();
    const int count = drops ? static_cast<int>(drops->childCount()) : 0;
    if (count == 0) {
        log::error("GetRandomPos: 'DropPoint' has no drop positions");
        return {0, 0, 0};
    }
    // This test is what lets the loop below end: past it at least one position is free. With 5
    // positions and 4 taken the loop draws again until it hits the fifth. Drawing from 0 to count
    // relies on count itself being left out, as it would lie past the last child.
    if (posList.size() >= static_cast<std::size_t>(count)) {
        log::error("GetRandomPos: all {} drop positions are taken: reusing one", count);
        return drops->child(static_cast<std::size_t>(random().range(0, count))).transform().position();
    }
    for (;;) {
        SceneObject& pick = drops->child(static_cast<std::size_t>(random().range(0, count)));
        if (std::any_of(posList.begin(), posList.end(), [&pick](const Ref<SceneObject>& r) { return r == &pick; }))
            continue;
        posList.emplace_back(&pick);
        return pick.transform().position();
    }
}

Routine Zintar_GameManager::CreateShootBlock() {
    // A level clear in progress must not get a new block to shoot; CheckTargetScore has just
    // removed the old one.
    if (getTargetScore) co_return;
    const int areaIndex = random().range(0, targetIndex < 5 ? 3 : 4);
    std::optional<std::string> num = ladderEntry(areaIndex + lowestRungFor(targetIndex), "CreateShootBlock");
    if (!num) co_return;
    // Counts the blocks made and turns every kBlackEvery-th one black, then starts again. If
    // kBlackEvery were 5, four numbered blocks would be followed by a black one. The count comes
    // after the ladder lookup, so a refused block does not use up a turn. A black block keeps the
    // drawn areaIndex for its size.
    if (++blackIndex > kBlackEvery - 1) {
        blackIndex = 0;
        num = std::string(kBlack);
    }
    Zintar_CenterBlockController* block = createBlock(shootBlockPre, kShootBlockPosition, nullptr, *num, areaIndex);
    if (!block) co_return;
    auto* shooter = block->object().getComponent<Zintar_ShootBlockController>();
    if (!shooter) {
        log::error("CreateShootBlock: '{}' carries no Zintar_ShootBlockController", shootBlockPre);
        co_return;
    }
    // No shot until this block has appeared.
    canShoot = false;
    // Only now is the block the one waiting to be shot; the early returns above leave shootBlock
    // as it was.
    shootBlock = shooter;
    shooter->PlayShootAnimation(shootAnima, *num, true);
}

// Fires the waiting block and starts the routine for the next. The block joins centerBlockList and
// the play area first, so merges and clean-up can reach it from the moment it moves. Without a
// shoot point nothing is changed and the block stays ready.
void Zintar_GameManager::ShootBlock() {
    Zintar_ShootBlockController* shooter = shootBlock.get();
    if (!shooter) return;
    if (!shootPoint) {
        log::error("ShootBlock: the scene has no shoot point");
        return;
    }
    if (auto* block = shooter->object().getComponent<Zintar_CenterBlockController>())
        centerBlockList.emplace_back(block);
    shooter->object().setParent(centerBlockParent.get());
    shooter->Shoot(*shootPoint, shootForce);
    // Cleared at once so that a second call cannot fire the same block again.
    shootBlock.reset();
    canShoot = false;
    shootBlockCor = object().startRoutine(CreateShootBlock());
}

// All three are needed: a block that still exists, has finished appearing and has a body to push.
bool Zintar_GameManager::ShootBlockReady() const {
    const Zintar_ShootBlockController* shooter = shootBlock.get();
    return shooter && shooter->IsReady() && shooter->mRigidbody;
}

// Only ever switches shooting on. Switching it off is left to those who take the block away or
// freeze the board.
void Zintar_GameManager::EnableShootIfReady() {
    if (ShootBlockReady()) canShoot = true;
}

// Keeps a list of blocks and not a plain count, so repeating a call for the same block changes
// nothing and a vanished block cannot upset the sum. isMerge holds until the last entry leaves:
// with two blocks in their first half, the end of one leaves it true.
void Zintar_GameManager::SetMergeFirstHalf(Zintar_CenterBlockController& block, bool inFirstHalf) {
    std::erase_if(mergeFirstHalves_,
                  [&block](const Ref<Zintar_CenterBlockController>& r) { return !r || r.get() == &block; });
    if (inFirstHalf) mergeFirstHalves_.emplace_back(&block);
    isMerge = !mergeFirstHalves_.empty();
}

// Works the flag out afresh from the list instead of returning the stored one. As onFrame calls it
// too, a block that disappears without signing off holds the flag for a frame at most.
bool Zintar_GameManager::IsMerge() {
    // A block destroyed or hidden in its first half has lost its animation with its routine.
    std::erase_if(mergeFirstHalves_, [](const Ref<Zintar_CenterBlockController>& r) {
        return !r || r->object().isDestroying() || !r->object().activeInHierarchy();
    });
    isMerge = !mergeFirstHalves_.empty();
    return isMerge;
}

// Reaches the blocks listed at this moment; one added later needs its own SetCanMerge call.
void Zintar_GameManager::SetBlockMerge(bool bl) {
    for (const auto& ref : centerBlockList) {
        if (Zintar_CenterBlockController* block = ref.get()) block->SetCanMerge(bl);
    }
}

// Rebuilds a saved board without the target screen. The magnet is off while blocks are placed, so
// the first ones are not pulled away before the rest exist. Coins and chests come last, after the
// blocks have been released.
void Zintar_GameManager::CreateByData(const Zintar_GameData& gameData) {
    if (!canStartBoard(gameData.TargetIndex, "CreateByData")) {
        boardRefused_ = true;
        return;
    }
    targetIndex = gameData.TargetIndex;
    targetScore = *ladderEntry(targetIndex, "CreateByData");
    baoXiangIndex = gameData.BaoXiangIndex;
    tongGuanNum = gameData.TongGuanNum;
    RaiseFlag();

    setMagnet(false);
    for (const Zintar_GameModelData& record : gameData.ModeData) {
        // A number unknown to the ladder costs only that block; the rest of the board is still
        // restored.
        if (record.Num != kBlack && IndexOf(record.Num) < 0) {
            log::error("CreateByData: saved block '{}' is not on the ladder: left out", record.Num);
            continue;
        }
        const bool waiting = record.Type == 1;
        // A placed block that already carries the target number is left out, while a waiting block
        // is restored whatever its number.
        if (!waiting && record.Num == targetScore) continue;
        const float x = parsePosition(record.PosX);
        const float z = parsePosition(record.PosZ);
        Zintar_CenterBlockController* block =
            createBlock(waiting ? shootBlockPre : centerBlockPre, {x, 0.0f, z},
                        waiting ? nullptr : centerBlockParent.get(), record.Num, record.ScaleIndex);
        if (!block) continue;
        // The height is taken from the scale, which is known only once the block is created, and
        // not from the saved PosY. Half the scale matches the resting height used by dropToFloor.
        block->transform().setPosition({x, block->transform().localScale().y * 0.5f, z});
        if (waiting) {
            auto* shooter = block->object().getComponent<Zintar_ShootBlockController>();
            if (!shooter) {
                log::error("CreateByData: '{}' carries no Zintar_ShootBlockController", shootBlockPre);
                continue;
            }
            canShoot = false;
            shootBlock = shooter;
            shooter->PlayShootAnimation(shootAnima, record.Num, false);
        } else {
            // The waiting block is not listed here; it joins in ShootBlock like a new one.
            centerBlockList.emplace_back(block);
            block->canMerge = false;
        }
    }
    setMagnet(true);
    SetBlockMerge(true);
    afterLayout();

    for (const Zintar_GameCoinData& coin : gameData.CoinData)
        RestoreCoin({parsePosition(coin.PosX), parsePosition(coin.PosY), parsePosition(coin.PosZ)}, coin.LianJiCount);
    for (const Zintar_GameBaoXiangData& chest : gameData.BaoXiangData)
        RestoreBaoXiang({parsePosition(chest.PosX), parsePosition(chest.PosY), parsePosition(chest.PosZ)});
    // With a chest restored no further one may be made, so canCreateBaoXiang goes off and the
    // timers are not refilled.
    if (gameData.BaoXiangData.empty()) {
        startBoardTimers();
    } else {
        canCreateBaoXiang = false;
    }
}

// Joins two blocks into one of the next rung at the point midway between them. Only the number of
// block1 is read, so the caller must pass two blocks with the same number.
void Zintar_GameManager::BlockMerge(Zintar_CenterBlockController& block1, Zintar_CenterBlockController& block2) {
    // 1. Every merge, a black blast too, restarts the combo window.
    ++lianJiCount;
    nowLianJiTime = lianJiTime;
    // 2.
    const Vec3 p1 = block1.transform().position();
    const Vec3 p2 = block2.transform().position();
    // Positions and number are copied here because both blocks are destroyed a few lines below.
    const std::string num = block1.MNUm();
    // Both leave the list before they are destroyed, so that nothing walking it still meets them.
    // Dead references are swept out on the way.
    std::erase_if(centerBlockList, [&](const Ref<Zintar_CenterBlockController>& r) {
        return !r || r.get() == &block1 || r.get() == &block2;
    });
    block1.object().destroy();
    block2.object().destroy();
    // 3.
    const float mx = (p1.x + p2.x) * 0.5f;
    const float mz = (p1.z + p2.z) * 0.5f;

    // 4. A black pair blasts the pieces around it; no block, no points, no counter.
    if (num == kBlack) {
        const Vec3 centre{mx, kMergeHeight, mz};
        Blast(centre, kBlackBlastForce, kBlackBlastRadius);
        spawnEffect(bombEffect, effectPoint.get(), centre, 1.0f);
        playSound("explosion");
        shake();
        return;
    }

    // 5.
    const int index = IndexOf(num);
    // An unknown number is passed on as -1 so that ladderEntry refuses it. Adding 1 regardless
    // would give 0 and turn the pair into the lowest rung without a word.
    std::optional<std::string> next = ladderEntry(index < 0 ? -1 : index + 1, "BlockMerge");
    if (!next) return;
    // Counted from the lowest rung in play: a pair on rung 6 with lowest rung 4 makes a block of
    // scale index 6 + 1 - 4 = 3.
    const int scaleIndex = index + 1 - lowestRungFor(targetIndex);
    // 6. (Init comes with the creation.)
    Zintar_CenterBlockController* made =
        createBlock(centerBlockPre, {mx, kMergeHeight, mz}, centerBlockParent.get(), *next, scaleIndex);
    if (!made) return;
    centerBlockList.emplace_back(made);
    // The target is reached, so input is shut at once, before the merge animation has run.
    // CheckTargetScore takes the click cover away again when the level-clear screen appears.
    if (*next == targetScore) {
        canShoot = false;
        setActive(NotClickImage.get(), true);
    }
    made->PosCheek();
    // 7.
    const float scaleY = made->transform().localScale().y;
    // The effect's size is GetScale(scaleIndex) plus 0.5, so it grows along with the block.
    spawnEffect(mergeEffect, effectPoint.get(), Vec3{mx, scaleY * 0.5f + 1.0f, mz},
                kBaseScale + 0.5f + kScaleStep * static_cast<float>(scaleIndex));
    // 8.
    const int points = MergePoints(index, lianJiCount);
    // The points float two units above the mean height of the old pair, and so use their positions
    // and not that of the new block.
    if (Zintar_ScorePanel* panel = Zintar_ScorePanel::Instance)
        panel->ShowMergeScore(points, {mx, (p1.y + p2.y) * 0.5f + 2.0f, mz});
    // 9.
    PlayMergeAduio(lianJiCount);
    shake();
    // 10.
    if (lianJiCount >= 2) showComboCounter();
    // 11.
    made->PlayMergeAnimation(mergeAnima);
}

// `index` is the rung of the blocks that were merged, not of the one they became. A pair on rung 3
// gives 4 + 6 = 10 points as a first merge and 16 + 6 = 22 as any later one in the same combo; the
// base does not grow further.
int Zintar_GameManager::MergePoints(int index, int comboCount) {
    return (comboCount <= 1 ? 4 : 16) + 2 * index;
}

// Pushes the bodies on the "Min" layer within `radius` away from `centre`. Without a physics world
// or that layer it does nothing.
void Zintar_GameManager::Blast(Vec3 centre, float force, float radius) {
    PhysicsWorld* physics = PhysicsWorld::of(world());
    auto layer = world().layers().byName("Min");
    if (!physics || !layer) return;
    std::vector<RigidBody*> bodies;
    // The shift makes a mask with one bit set: layer 8 gives 256, which limits the query to that
    // layer.
    for (Collider* collider : physics->overlapSphere(centre, radius, 1u << *layer, false)) {
        if (RigidBody* body = collider->attachedRigidBody()) bodies.push_back(body);
    }
    // A body with several colliders in range is pushed once.
    std::sort(bodies.begin(), bodies.end());
    // unique removes only neighbours that are equal, which is why the pointers are sorted first.
    bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
    for (RigidBody* body : bodies) body->addExplosionForce(force, centre, radius, 0.0f, ForceMode::Force);
}

// Only one counter is on show: the previous one is destroyed even if its effect is still playing,
// and the new one starts with the current count.
void Zintar_GameManager::showComboCounter() {
    if (SceneObject* shown = lianJiTextEffect.get()) shown->destroy();
    lianJiTextEffect.reset();
    SceneObject* counter = instantiate(templates(), "BlockMerge", lianJiTextEffectPre, {0, 0, 0}, lianJiParent.get());
    if (!counter) return;
    // The template's own place under the combo parent, not the world origin.
    counter->transform().setLocalPosition({0, 0, 0});
    lianJiTextEffect = counter;
    if (auto* effect = counter->getComponent<Zintar_LianJiTextEffect>()) {
        effect->InitEffect(lianJiCount, lianJiImage);
        effect->PlayEffect();
    } else {
        log::error("BlockMerge: '{}' carries no Zintar_LianJiTextEffect", lianJiTextEffectPre);
    }
}

// Plays one sound per step of the combo, stopping that of the step before: count 3 stops collect_2
// and plays collect_3. From 15 on the pitch stays at collect_15, and a count below 1 plays
// nothing.
void Zintar_GameManager::PlayMergeAduio(int count) {
    if (count >= 3) stopSound("collect_" + std::to_string(count - 1));
    if (count >= 1 && count <= 15) {
        playSound("collect_" + std::to_string(count));
    } else if (count >= 16) {
        playSound("collect_15");
    }
}

// Goes through the six phrases in order, one per call, and starts over after the sixth.
std::string Zintar_GameManager::GuLiZiAnimaSkin() {
    static constexpr std::array<std::string_view, 6> kEnglish{"en/awesome", "en/great",     "en/splendid",
                                                              "en/super",   "en/wonderful", "en/wow"};
    static constexpr std::array<std::string_view, 6> kChinese{"ch/wurenkedi", "ch/youxiu",    "ch/wanmei",
                                                              "ch/lihai",     "ch/taibangle", "ch/wao"};
    // The double modulo keeps the slot within 0 to 5 even for a negative index: -1 gives (-1 + 6)
    // % 6 = 5.
    const auto slot = static_cast<std::size_t>(((guLiZiSkinIndex % 6) + 6) % 6);
    std::string skin(language == "en" ? kEnglish[slot] : kChinese[slot]);
    guLiZiSkinIndex = (guLiZiSkinIndex + 1) % 6;
    return skin;
}

void Zintar_GameManager::SetMagnetciAndMerge(bool bl) {
    setMagnet(bl);
    SetBlockMerge(bl);
}

// Starts the level clear when the merged number is the target: the next target is set, the board
// frozen, the block given its jump, and then the level-clear screen shown. A merge of another
// number leaves at the first test without touching anything.
void Zintar_GameManager::CheckTargetScore(const std::string& mergeNum, Zintar_CenterBlockController& itemCtr) {
    // 1.
    if (mergeNum != targetScore) return;
    // 2.
    const int next = IndexOf(mergeNum) + 1;
    // The ladder is read directly and not through ladderEntry, because having no further rung is
    // the regular end of the game and not an error to log.
    std::optional<std::string> nextScore;
    if (Zintar_GameManagerModel* model = GameManagerModel();
        model && next > 0 && static_cast<std::size_t>(next) < model->NumList().size())
        nextScore = model->NumList()[static_cast<std::size_t>(next)];
    if (!nextScore) {
        log::info("游戏通关完结");
        return;
    }
    // 3.
    getTargetScore = true;
    // getTargetScore is raised before the waiting block is removed, so that a CreateShootBlock
    // starting meanwhile gives up. It falls again in `finish`, while levelClearRunning_ lasts
    // until TargetPanelClick.
    levelClearRunning_ = true;
    if (Zintar_DeadArea* zone = Zintar_DeadArea::Instance) zone->ReturnGameOver();
    canGameOver = false;
    // 4.
    targetIndex = next;
    targetScore = *nextScore;
    // Remembered for TongGuanJiangLi, which throws this block to the centre before the hole opens.
    targetBlock = &itemCtr.object();
    log::info("通关");
    // 5.
    canCreateBaoXiang = false;
    ++tongGuanNum;
    ++checkinIndex;
    // 6. Closing a screen switches the danger zone back on; the level clear keeps it off.
    const std::vector<Ref<SceneObject>> open = openPanelList;
    // The loop runs over a copy, since hiding a panel can change openPanelList underneath it.
    for (const auto& panel : open) setActive(panel.get(), false);
    canGameOver = false;
    // 7.
    setMagnet(false);
    canShoot = false;
    dropShootBlockAndProp();
    SetBlockMerge(false);
    // 9. (before the jump's end, which shows the screens they are on)
    if (TongGuanModel) TongGuanModel->SetTextureAndNum(mergeNum);
    // The two previews differ on purpose: the level-clear screen shows the number just reached,
    // and the target screen the next one.
    if (TargetModel) TargetModel->SetTextureAndNum(targetScore);
    setLabel(UIflagText.get(), targetScore);
    // 8. and 10.
    auto finish = [self = Ref<Zintar_GameManager>(this)] {
        // The manager may be gone when the delay ends, so each step below goes through `self`.
        if (!self) return;
        setActive(self->NotClickImage.get(), false);
        if (SceneObject* panel = self->TongGuangPanel.get()) {
            panel->setActive(true);
            ShowLevelClearScreen(*panel);
        }
        if (pomeru::PomeruSDKManager* sdk = pomeru::PomeruSDKManager::GetInstance()) sdk->showSpotByFinish();
        self->getTargetScore = false;
        if (self->userHandle) self->userHandle->SetIsOpenCheck(false);
    };
    TweenManager* tm = world().service<TweenManager>();
    SceneObject& block = itemCtr.object();
    if (tm) {
        // The block returns to the height it has now. Its 0.5 s rise and 0.3 s fall add up to the
        // 0.8 s after which the screen appears below, so the times must be changed together.
        const float rest = block.transform().position().y;
        Ref<Zintar_GameManager> self(this);
        tm->sequence()
            .append(tweens::move(*tm, block, tweens::Axis::Y, 3.5f, 0.5f).ease(Ease::OutQuad))
            .append(tweens::move(*tm, block, tweens::Axis::Y, rest, 0.3f).ease(Ease::InQuad).onComplete([self] {
                if (self) self->shake();
            }))
            .target(&block, block.lifetime());
        // The screen follows even if the block goes meanwhile.
        tm->sequence().appendInterval(0.8f).appendCallback(finish).target(this, lifetime());
    } else {
        // Without tweens there is no jump to wait for, but the click cover must still go and the
        // screen still come.
        finish();
    }
    // 11.
    log::info("下一关");
}

// Takes away whatever the player could act with: the waiting block and the held prop. Either may
// be absent. The references are reset along with the objects, so that ShootBlock finds nothing to
// fire, and the prop bar leaves its cancel state.
void Zintar_GameManager::dropShootBlockAndProp() {
    if (Zintar_ShootBlockController* shooter = shootBlock.get()) shooter->object().destroy();
    shootBlock.reset();
    if (SceneObject* prop = currentDaoju.get()) prop->destroy();
    currentDaoju.reset();
    isLaba = false;
    if (Zintar_PropBarLink* bar = DaoJuPanel()) bar->HideCancelPanelAndButton();
}

// Sinks the flag, then hides it and puts the banner back into the pose from which RaiseFlag
// starts. The banner is reset only when the flag is down, so the jump is not seen.
void Zintar_GameManager::lowerFlag() {
    SceneObject* flag = flagObj.get();
    if (!flag) return;
    Ref<SceneObject> flagRef(flag);
    Ref<SceneObject> bannerRef = flagBanner;
    auto lowered = [flagRef, bannerRef] {
        if (flagRef) flagRef->setActive(false);
        if (SceneObject* banner = bannerRef.get()) {
            banner->transform().setLocalPosition({0.0f, 1.3f, 0.0f});
            banner->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
        }
    };
    if (TweenManager* tm = world().service<TweenManager>()) {
        // A raise that is still running would pull the flag upwards against this move, so the
        // flag's tweens are ended first.
        tm->killTarget(flag);
        tweens::move(*tm, *flag, tweens::Axis::Y, -10.0f, 0.3f).onComplete(lowered).target(flag, flag->lifetime());
    } else {
        lowered();
    }
}

// Plays the end of a level and opens the target screen. At 0.5 s the target block has reached the
// centre, the floor gives way to the hole and the other blocks begin to move; at kLevelClearLength
// the screen comes up.
void Zintar_GameManager::TongGuanJiangLi() {
    // The board stays frozen while it falls, whatever the screens did on closing.
    setMagnet(false);
    SetBlockMerge(false);
    canShoot = false;
    canGameOver = false;
    // 1. Coins and chests are not carried into the next level.
    if (SceneObject* area = centerBlockParent.get()) {
        // Coins and chests are told apart from blocks by name, so their objects must keep "Coin"
        // or "BaoXiang" in it; the blocks stay for the next level.
        for (const auto& child : area->children()) {
            if (contains(child->name(), "Coin") || contains(child->name(), "BaoXiang")) child->destroy();
        }
    }
    // 2.
    lowerFlag();
    TweenManager* tm = world().service<TweenManager>();
    auto end = [self = Ref<Zintar_GameManager>(this)] {
        if (!self) return;
        // Makes the confirm button call BeginNextGame, which keeps the surviving blocks, instead
        // of laying out a new board.
        self->isBeginNewGame = false;
        ShowPanel(self->TargetPanel.get());
    };
    if (!tm) {
        end();
        return;
    }
    // 3.
    SceneObject* target = targetBlock.get();
    // Read before the block moves. The lambda below captures it, so the blast starts where the
    // block stood and not at the centre it is thrown to.
    const Vec3 p = target ? target->transform().position() : Vec3{};
    if (target) {
        // Two moves of 0.25 s bring the block to the centre after 0.5 s, just when holeOpens runs.
        tm->sequence()
            .append(tweens::move(*tm, *target, tweens::Axis::Y, 7.5f, 0.25f).ease(Ease::OutQuad))
            .append(tweens::move(*tm, *target, Vec3{0.0f, p.y, 0.0f}, 0.25f).ease(Ease::InQuad))
            .target(target, target->lifetime());
    }
    auto holeOpens = [self = Ref<Zintar_GameManager>(this), p] {
        if (!self) return;
        self->playSound("explosion");
        setActive(self->plane.get(), false);
        if (Animator* hole = self->holePlane.get()) {
            hole->object().setActive(true);
            hole->play("holeAnima");
        }
        // The block is hidden and renamed, not destroyed. BeginNextGame recognises "target" and
        // removes it then.
        if (SceneObject* block = self->targetBlock.get()) {
            if (auto* ctr = block->getComponent<Zintar_CenterBlockController>()) ctr->SetMNUm("target");
            block->setActive(false);
        }
        self->Blast(p, kLevelClearBlastForce, kLevelClearBlastRadius);
        self->spawnEffect(self->bigBombEffect, self->effectPoint.get(), Vec3{0.0f, 0.6f, 0.0f}, 1.0f);
    };
    Random& random = this->random();
    for (const auto& ref : centerBlockList) {
        Zintar_CenterBlockController* block = ref.get();
        if (!block) continue;
        // Height and speed differ for each block so that they do not move as one. The longest path
        // takes 0.5 + 0.5 + 1.0 = 2 s; a shorter kLevelClearLength would open the target screen
        // while blocks still fall.
        const float h = random.range(1.5f, 4.0f);
        const float d = random.range(0.2f, 0.5f);
        SceneObject& o = block->object();
        tm->sequence()
            .appendInterval(0.5f)
            .append(tweens::move(*tm, o, tweens::Axis::Y, h, d).ease(Ease::OutQuad))
            .append(tweens::move(*tm, o, tweens::Axis::Y, kFallDepth, 1.0f).ease(Ease::InOutQuad))
            .target(&o, o.lifetime());
    }
    tm->sequence().insertCallback(0.5f, holeOpens).insertCallback(kLevelClearLength, end).target(this, lifetime());
}

// Below target index 9 the reward is rung 4; from there on it stays five rungs under the target,
// so 9 still gives 4 and 12 gives 7. If the ladder has no such rung, the previous reward is kept
// and returned.
std::string Zintar_GameManager::GetLevelRewardBlock() {
    const int index = targetIndex < 9 ? 4 : targetIndex - 5;
    if (std::optional<std::string> num = ladderEntry(index, "GetLevelRewardBlock")) levelRewardBlockNum = *num;
    return levelRewardBlockNum;
}

// Swaps the waiting block for the reward block. Shooting is off until the new one has appeared,
// and any prop in hand is put away first.
void Zintar_GameManager::ReplaceShootBlockByLevel() {
    dropShootBlockAndProp();
    canShoot = false;
    // The reward is normally fixed by an earlier call to GetLevelRewardBlock; it is worked out
    // here only if none is set.
    if (levelRewardBlockNum.empty()) GetLevelRewardBlock();
    Zintar_CenterBlockController* block =
        createBlock(shootBlockPre, kShootBlockPosition, nullptr, levelRewardBlockNum, kLevelRewardScaleIndex);
    if (!block) return;
    auto* shooter = block->object().getComponent<Zintar_ShootBlockController>();
    if (!shooter) {
        log::error("ReplaceShootBlockByLevel: '{}' carries no Zintar_ShootBlockController", shootBlockPre);
        block->object().destroy();
        return;
    }
    shootBlock = shooter;
    shooter->PlayShootAnimation(shootAnima, levelRewardBlockNum, true);
}

void Zintar_GameManager::ClearByGameOVer() {
    // 1. and 3.
    canShoot = false;
    dropShootBlockAndProp();
    // 2. Destroying the blocks runs their hide hook, which empties the danger zone's lists.
    if (SceneObject* area = centerBlockParent.get()) {
        for (const auto& child : area->children()) child->destroy();
    }
    // The list goes together with the objects it refers to, and is emptied even when the play area
    // was not found.
    centerBlockList.clear();
    // 4.
    lowerFlag();
}

// Clears the lost board and offers the first target again. The count of cleared levels goes to 0
// while the panel shows 1, since the level shown is one ahead of the levels cleared. The saved
// board is deleted before the target screen opens, so that leaving the game there does not bring
// the lost board back.
void Zintar_GameManager::StartOverFromFirstTarget() {
    ClearByGameOVer();
    SetTongGuanNum(0);
    if (Zintar_ScorePanel* score = Zintar_ScorePanel::Instance) score->SetLevel(1);
    store().deleteKey(Zintar_DataSaveAndLoad::kStoreKey);
    SetTargetIndexByNewGame(FirstTargetIndex);
}

// Runs the combo window down and pays out when it closes. BlockMerge refills the window with each
// merge, so a combo lasts as long as merges follow within lianJiTime. At zero or below no window
// is open and there is nothing to do.
void Zintar_GameManager::CheckLianJi() {
    if (nowLianJiTime <= 0) return;
    nowLianJiTime -= world().clock().deltaTime();
    if (nowLianJiTime > 0) return;
    // Three merges or more earn the coin and the phrase. Two already show the counter but end
    // without a reward.
    if (lianJiCount > 2) {
        playSound("LianJi_Reward");
        spawnEffect(caiDaiEffect, caiDaiEffectPoint.get(), std::nullopt, 1.0f);
        if (SceneObject* words = guLiZiAnima.get()) {
            words->setActive(true);
            if (auto* player = words->getComponent<SkeletonPlayer>()) {
                player->setSkin(GuLiZiAnimaSkin());
                player->setAnimation(0, "animation", false);
            }
        }
        CreateCoin(lianJiCount);
    }
    // Reset after CreateCoin has been given the count, and also for combos too short to be
    // rewarded.
    lianJiCount = 0;
}

// Looks the component up on first use and again if the reference has gone empty, so callers do not
// depend on findSceneObjects having run.
Zintar_GameManagerModel* Zintar_GameManager::GameManagerModel() {
    if (!gameManagerModel) gameManagerModel = object().getComponent<Zintar_GameManagerModel>();
    return gameManagerModel.get();
}

// The reporting twin of IndexOf; `query` names the caller in the error line. A result of 0 or more
// also proves that gameManagerModel is set, and GetColor and GetTexture use it without a further
// test on that ground.
int Zintar_GameManager::ladderIndex(std::string_view num, std::string_view query) {
    Zintar_GameManagerModel* model = GameManagerModel();
    if (!model) {
        log::error("{}('{}'): no Zintar_GameManagerModel beside the game manager", query, num);
        return -1;
    }
    const auto& ladder = model->NumList();
    auto it = std::find(ladder.begin(), ladder.end(), num);
    if (it == ladder.end()) {
        log::error("{}('{}'): the number is not on the ladder ({} rungs)", query, num, ladder.size());
        return -1;
    }
    return static_cast<int>(it - ladder.begin());
}

// Grows in even steps: index 0 gives kBaseScale, and index 3 gives three steps more. No limit is
// applied, so the index must already be counted from the lowest rung in play.
float Zintar_GameManager::GetScale(int index) const {
    return kBaseScale + kScaleStep * static_cast<float>(index);
}

// Gives opaque white, after an error line, when the number or the colour list is missing, so a
// block can still be drawn.
Color32 Zintar_GameManager::GetColor(std::string_view num) {
    int index = ladderIndex(num, "GetColor");
    if (index < 0) return Color32{255, 255, 255, 255};
    const auto& colours = gameManagerModel->ColorList();
    if (colours.empty()) {
        log::error("GetColor('{}'): the configuration has no block colours", num);
        return Color32{255, 255, 255, 255};
    }
    // Colours repeat along the ladder when there are fewer of them than rungs.
    return colours[static_cast<std::size_t>(index) % colours.size()];
}

Zintar_Texture Zintar_GameManager::GetTexture(std::string_view num) {
    int index = ladderIndex(num, "GetTexture");
    if (index < 0) return {};
    const auto& textures = gameManagerModel->TextureList();
    if (textures.empty()) {
        log::error("GetTexture('{}'): the configuration has no block textures", num);
        return {};
    }
    // Textures repeat in the same way as colours: with 12 of them, rung 13 takes number 13 % 12 =
    // 1. The empty list was ruled out above, as a modulo by zero is undefined.
    return textures[static_cast<std::size_t>(index) % textures.size()];
}

// Turns a ladder index, which must not be negative, into the lower left corner of its cell. In an
// atlas of 4 by 4 cells, index 5 is column 1 of row 1 and gives u = 0.25 and v = 1 - 0.25 - 0.25 =
// 0.5.
Vec2 Zintar_GameManager::decalCellOffset(int index) {
    const float cellWidth = 1.0f / kDecalColumns;
    const float cellHeight = 1.0f / kDecalRows;
    const int cell = index % kDecalCells;
    // Cell 0 is the top-left one; texture v runs upwards, so rows count down from the top.
    return {static_cast<float>(cell % kDecalColumns) * cellWidth,
            1.0f - cellHeight - static_cast<float>(cell / kDecalColumns) * cellHeight};
}

// Tells only the place within an atlas. Rungs a whole atlas apart share an offset, so the texture
// has to be chosen as well, as SetModelTextureNum does.
Vec2 Zintar_GameManager::GetModelTexOffset(std::string_view num) {
    int index = ladderIndex(num, "GetModelTexOffset");
    if (index < 0) return {0, 0};
    return decalCellOffset(index);
}

// Sets atlas and offset together, since either alone would show a wrong number. If the number is
// off the ladder or past the last atlas, the material keeps what it had.
void Zintar_GameManager::SetModelTextureNum(Material& mar, std::string_view num) {
    int index = ladderIndex(num, "SetModelTextureNum");
    if (index < 0) return;
    auto atlas = playerTextureDic.find(decalAtlasOf(index));
    if (atlas == playerTextureDic.end()) {
        log::error("SetModelTextureNum('{}'): no decal atlas {} (the atlases hold {} numbers)", num,
                   decalAtlasOf(index), kDecalAtlasCount * kDecalCells);
        return;
    }
    mar.texture = atlas->second;
    mar.textureOffset = decalCellOffset(index);
}

void Zintar_GameManager::InitplayerTextureDic() {
    playerTextureDic.clear();
    // The keys start at 1 because they double as the suffix of the texture path, so decalAtlasOf
    // has to count from 1 too.
    for (int atlas = 1; atlas <= kDecalAtlasCount; ++atlas)
        playerTextureDic[atlas] = std::string(kDecalAtlasPath) + std::to_string(atlas);
}

// The children are changed as well, because a collider on a child is found by its own layer. An
// unknown layer name leaves the whole object as it was.
void Zintar_GameManager::ChangeLayer(SceneObject& trans, std::string_view targetLayer) {
    auto layer = trans.world().layers().byName(targetLayer);
    if (!layer) {
        log::error("Layer中不存在,请手动添加LayerName");
        return;
    }
    trans.setLayerRecursively(*layer);
}

} // namespace zintar
