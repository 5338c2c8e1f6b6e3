// The play scene's controller: start-up, board creation, the shoot cycle, play flags and configuration queries.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/Zintar_BlockItem.hpp"
#include "board/Zintar_DataItem.hpp"
#include "board/Zintar_GameData.hpp"
#include "board/Zintar_GameManagerModel.hpp"
#include "board/Zintar_PreviewModel.hpp"
#include "board/Zintar_ScreenLinks.hpp"
#include "platform/core/math.hpp"
#include "platform/render/material.hpp"
#include "platform/routine/routine.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform {
class Animator;
}

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

class Zintar_CenterBlockController;
class Zintar_ShootBlockController;
class Zintar_DataSaveAndLoad;
class Zintar_UserHandle;

// A block template's or effect's resource path.
using Zintar_Template = std::string;

// The one controller of the play scene, on the object "GameManager" beside Zintar_GameManagerModel,
// Zintar_UserHandle and Zintar_DataSaveAndLoad. It refuses to start a board (one error line, nothing built)
// when the configuration is not valid or its ladder is too short for the target. Queries about a number that is
// not on the ladder, or with no colour to give, log an error and answer a fallback (white, offset (0, 0)).
class Zintar_GameManager : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_GameManager";

    // Number decals: atlases 1..26 of 4 x 8 cells; ladder index i is cell i % 32 of atlas i / 32 + 1.
    static constexpr std::string_view kDecalAtlasPath = "Zintar/Textures/decal_num_";
    static constexpr int kDecalAtlasCount = 26;
    static constexpr int kDecalColumns = 4;
    static constexpr int kDecalRows = 8;
    static constexpr int kDecalCells = kDecalColumns * kDecalRows;

    // Block size: kBaseScale + kScaleStep per rung above the lowest rung in play.
    static constexpr float kBaseScale = 1.1f;
    static constexpr float kScaleStep = 0.075f;
    // Rungs below the target that can be in play: the lowest rung is max(0, target - kScaleWindow).
    static constexpr int kScaleWindow = 9;

    // Where blocks appear: the shoot block, and the height the layouts drop from.
    static constexpr Vec3 kShootBlockPosition{0.0f, 0.6f, -12.0f};
    static constexpr float kDropHeight = 20.0f;
    static constexpr float kDropDuration = 0.5f;
    static constexpr float kDropInterval = 0.03f;
    // Every kBlackEvery-th shoot block is a black one.
    static constexpr int kBlackEvery = 16;
    // Where merge results and blasts are centred, above the floor.
    static constexpr float kMergeHeight = 0.6f;
    // The horn's blast around the shoot point.
    static constexpr float kLabaForce = 900.0f;
    static constexpr float kLabaRadius = 6.0f;
    // The magnet prop: taken blocks rise 4 or 5 and end 0.5 to 1.5 from both axes in kCiTieDuration; their
    // results appear kCiTieDistance from the centre.
    static constexpr float kCiTieDuration = 1.0f;
    static constexpr float kCiTieDistance = 5.0f;
    // Where coins drop from.
    static constexpr float kCoinDropHeight = 6.0f;
    // The blast of two black blocks.
    static constexpr float kBlackBlastForce = 1000.0f;
    static constexpr float kBlackBlastRadius = 3.0f;
    // Seconds an effect without particles is kept.
    static constexpr float kEffectLifetime = 2.0f;
    // The level clear: the blast where the target block stood, the depth the board falls to, the sequence's length.
    static constexpr float kLevelClearBlastForce = 500.0f;
    static constexpr float kLevelClearBlastRadius = 3.0f;
    static constexpr float kFallDepth = -25.0f;
    static constexpr float kLevelClearLength = 2.0f;
    // The player-level reward block is five rungs below the target at most: its scale index.
    static constexpr int kLevelRewardScaleIndex = 4;
    // Coins in the wallet above which the skin hint is offered.
    static constexpr int kSkinHintCoins = 150;

    // The one controller of the play scene, set when its object is created.
    static inline Zintar_GameManager* Instance = nullptr;

    // Collaborators. The chest delivery, game-over and shop screens are found as their carrier objects; their
    // components come with their own rules.
    Ref<Zintar_GameManagerModel> gameManagerModel;
    Ref<Zintar_UserHandle> userHandle;
    Zintar_DataSaveAndLoad* dataSaveAndLoad = nullptr;
    Ref<SceneObject> rewardController, scorePanel, gameOverPanel, shopPanel;

    // Shooting.
    int shootForce = 2;
    Zintar_Template shootBlockPre;
    Ref<Zintar_ShootBlockController> shootBlock;
    Ref<SceneObject> shootPoint;
    // A shot may be released: false from a shoot block's creation until its appearance has ended.
    bool canShoot = true;
    int blackIndex = 0;
    // Some merge result is in the first half of its animation (see SetMergeFirstHalf).
    bool isMerge = false;
    RoutineHandle shootBlockCor;

    // Board.
    Zintar_Template centerBlockPre;
    Ref<SceneObject> centerBlockParent, dropPoint;
    std::vector<Ref<Zintar_CenterBlockController>> centerBlockList;
    std::vector<Ref<SceneObject>> posList;
    // Atlas number (1..26) -> decal atlas texture.
    std::map<int, Zintar_Texture> playerTextureDic;
    int currentSkinID = 1;

    // Level and target.
    bool isBeginNewGame = true;
    int tongGuanNum = 0;
    int checkinIndex = 0;
    bool canCheck = true;
    Ref<SceneObject> flagObj, flagBanner, flagText;
    Ref<SceneObject> plane;
    Ref<Animator> holePlane;
    int FirstTargetIndex = 9;
    int targetIndex = 0;
    std::string targetScore;
    Ref<SceneObject> targetBlock;
    bool getTargetScore = false;
    std::string levelRewardBlockNum;

    // Screens (scene settings; when a scene gives none they are found at their usual places under "Canvas/BG").
    Ref<SceneObject> TongGuangPanel, JiangLiPanel, TargetPanel, RewardPanel, CheckinPanel, NotClickImage, coinPanel;
    Ref<Zintar_PreviewModel> TongGuanModel, TargetModel;
    Ref<SceneObject> UIflagText, SkinGuidance;
    std::vector<Ref<SceneObject>> openPanelList;

    // Combo and effects.
    float lianJiTime = 1;
    float nowLianJiTime = 0;
    int lianJiCount = 0;
    Ref<SceneObject> lianJiParent, lianJiTextEffect, guLiZiAnima;
    Zintar_Template lianJiTextEffectPre;
    Zintar_Texture lianJiImage;
    int guLiZiSkinIndex = 0;
    Ref<SceneObject> effectPoint, caiDaiEffectPoint;
    Zintar_Template caiDaiEffect, baoXiangBaoZhaEffect, baoXiangDiaoLuoEffect, hitCoinEffect, ballMagnetEffect,
        bombEffect, bigBombEffect, mergeEffect;
    std::string shootAnima = "shoot", mergeAnima = "merge", bombAnima = "bomb";

    // Props.
    Zintar_Template bombPre, magnetPre, ballPre;
    Ref<SceneObject> currentDaoju;
    bool isLaba = false;
    std::vector<Ref<Zintar_CenterBlockController>> magnetDestroyList;
    // Number and position of each block the magnet took, in pairs.
    std::vector<Zintar_BlockItem> magnetCreateList;
    Ref<SceneObject> daoJuPoint;

    // Coins and chests.
    Zintar_Template coinPre, baoXiangPre;
    float RewardTime = 120;
    float nowRewardTime = 0;
    Ref<SceneObject> crowPoint;
    bool canCreateBaoXiang = false;
    int baoXiangIndex = 0;

    // Other.
    bool canGameOver = true;
    // "en" or "ch".
    std::string language;
    int showSkinGuidance = 0;
    int showLevelGuidance = 0;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    // Shows the target screen for ladder index `target`; the board follows its confirmation.
    void SetTargetIndexByNewGame(int target);
    // The target screen's confirmation: a new board or the next level.
    void TargetPanelClick();
    void BeginNewGame();
    // The next level: clears black, target and too-low blocks, re-drops the rest.
    void BeginNextGame();
    // Rebuilds a saved board; refused (error line) when its target is not on the ladder.
    void CreateByData(const Zintar_GameData& gameData);
    // Makes the next block at the shoot point (at once, without waiting).
    Routine CreateShootBlock();
    // The opening layout.
    Routine CreateCenterBlock();
    // The next level's re-drop of the surviving blocks.
    Routine CreateLastBlock();
    // World position of a drop point the layout in progress has not used yet.
    Vec3 GetRandomPos();
    // Fires the waiting shoot block.
    void ShootBlock();
    // Whether a shoot block waits that has appeared, with its body: only then may shooting be enabled again.
    bool ShootBlockReady() const;
    // Enables shooting when a ready shoot block waits; otherwise shooting stays as it is.
    void EnableShootIfReady();
    // Marks a merge result as in (or out of) the first half of its animation; `isMerge` holds while any live one is.
    void SetMergeFirstHalf(Zintar_CenterBlockController& block, bool inFirstHalf);
    // `canMerge` of every block in play; true also re-arms their `canCheckStay`.
    void SetBlockMerge(bool bl);
    // Puts the target on the flag and raises it.
    void RaiseFlag();

    // Two equal blocks that touched: the next-rung block between them with its points, burst, sound and combo
    // counter, or for a black pair a blast of the pieces around them.
    void BlockMerge(Zintar_CenterBlockController& block1, Zintar_CenterBlockController& block2);
    // Points of a merge of ladder index `index` as merge `comboCount` of its combo.
    static int MergePoints(int index, int comboCount);
    // An explosion force (continuous, one step, linear fall-off, no lift) on every body with a collider on "Min"
    // within `radius` of `centre`, once per body; a negative force pulls.
    void Blast(Vec3 centre, float force, float radius);
    // Combo window: when it runs out, a combo of three or more merges is rewarded; the count restarts.
    void CheckLianJi();
    // The merge sound of the combo's `count`-th merge: "collect_1" up to "collect_15".
    void PlayMergeAduio(int count);
    // The next encouragement word in the current language, in turn.
    std::string GuLiZiAnimaSkin();
    // Magnet and merging on or off together (overlay screens).
    void SetMagnetciAndMerge(bool bl);

    // A merge result's number compared with the target at the end of its animation: the level clear when they
    // are equal (the board frozen, the target advanced, the level-clear screen after the block's jump).
    void CheckTargetScore(const std::string& mergeNum, Zintar_CenterBlockController& itemCtr);
    // The level-clear sequence once its rewards are collected: the target block flies to the centre, the floor
    // opens and the board falls through it; then the target screen announces the next level.
    void TongGuanJiangLi();
    // The player-level reward block's number: five rungs below the target, never below ladder index 4.
    std::string GetLevelRewardBlock();
    // Puts the player-level reward block at the shoot point in place of the waiting one.
    void ReplaceShootBlockByLevel();
    // Empties the board when the game is over: shoot block, blocks, coins, chests and the armed prop go, the flag
    // comes down.
    void ClearByGameOVer();
    // Giving up on the game-over screen and the settings restart: the board is cleared, the cleared-level count goes
    // to 0, the player level to 1, the stored board is deleted (a kill before the next save starts as a first start
    // does) and a new game begins from the first target.
    void StartOverFromFirstTarget();
    // From a level clear until the target screen's confirmation: overlay screens closing meanwhile leave the
    // board frozen and the danger zone off.
    bool LevelClearRunning() const { return levelClearRunning_; }

    // Skins: the stored skin in use (repaired) goes on every block in play and on the waiting block; blocks made later
    // take it too. A pending game-over countdown is cleared.
    void ChangeSkin();
    // The unlockType of every skin of the configuration's skin store, skin 1 first (1: owned from the start).
    std::vector<int> SkinUnlockTypes();

    // Stand-ins of rules that come later.
    // Language choice: "ch" for a Chinese device, else "en".
    void CheckLanguage();

    // Props.
    // Arms "Ball", "Magnet" or "Bomb" at the shoot point; the waiting block's model is hidden meanwhile.
    void CreateDaoju(const std::string& name);
    // Arms the horn; the waiting block's model shows again.
    void UseLaba();
    // Disarms a fired prop type; the waiting block's model shows again.
    void CancelDaoju();
    // The horn, disarmed on release of the shoot control: shooting is enabled again (when a ready block waits).
    void CancelLaba();
    // The horn blast: every piece within kLabaRadius of the shoot point is pushed back towards the board.
    void LabaClickDown();
    // Fires the armed prop; the waiting block is thrown away and a new one made.
    void DaoJuClickUp();
    // Removes the block, coin or chest `obj` is part of (from the list of blocks too), without paying.
    void DestroyCenterBlock(SceneObject& obj);
    // The ball: the block `mergeBlock` is part of goes one rung up in place (no points, no combo); a black one blasts.
    void BallDaoJuMerge(SceneObject& mergeBlock);
    // The magnet: takes equal blocks in pairs (never black ones) and starts CiTieEffect.
    void GetSameBlock();
    Routine CiTieEffect();
    // One pair the magnet took: one block of the next rung, at 5 units from the centre towards their middle.
    void MagnetDaoJuMerge(const Zintar_BlockItem& block1, const Zintar_BlockItem& block2);

    // Coins and chests.
    // A coin worth `count` - 2 dropped on a free spot (none when every spot is taken).
    void CreateCoin(int count);
    // Chest timer: once per level, RewardTime after it starts, a crow brings a chest to a free "Reward" spot.
    void CheckReward();
    // The next chest reward of the configuration's cycle (default 10 coins); advances the cycle.
    Zintar_RewardData GetBaoXiangData();
    // A saved coin or chest back on the board, lying where it was.
    void RestoreCoin(Vec3 position, int lianJiCount);
    void RestoreBaoXiang(Vec3 position);
    // The markers of "DaoJuPoint" that are free (and, with `rewardOnly`, named with "Reward").
    std::vector<SceneObject*> FreeDaoJuPoints(bool rewardOnly);

    // Shows or hides NotClickImage (no input while a prop flies or a target merge runs).
    void ShowNotClickImage(bool show);
    void setMagnet(bool on);
    void shake();
    void playSound(std::string_view name);
    // A copy of effect `path` under `parent` at `at` (else at the parent) with uniform `scale`, played and removed
    // when its particles are done.
    void spawnEffect(const Zintar_Template& path, SceneObject* parent, std::optional<Vec3> at, float scale);

    // The configuration component on the same object (looked up when first needed); nullptr when there is none.
    Zintar_GameManagerModel* GameManagerModel();
    Zintar_DataSaveAndLoad* DataSaveAndLoad() const { return dataSaveAndLoad; }

    float GetScale(int index) const;
    Color32 GetColor(std::string_view num);
    Zintar_Texture GetTexture(std::string_view num);
    Vec2 GetModelTexOffset(std::string_view num);
    // Points `mar` at the number's decal: its atlas and the cell's offset. An unknown number changes nothing.
    void SetModelTextureNum(Material& mar, std::string_view num);
    void InitplayerTextureDic();
    // Moves `trans` and everything below it to the named layer; an unknown layer changes nothing.
    void ChangeLayer(SceneObject& trans, std::string_view targetLayer);

    // Atlas number and cell offset of ladder index `index` (0 or more).
    static int decalAtlasOf(int index) { return index / kDecalCells + 1; }
    static Vec2 decalCellOffset(int index);
    // Lowest rung in play at target index `target`.
    static int lowestRungFor(int target) { return target > kScaleWindow ? target - kScaleWindow : 0; }

    // Properties.
    int TargetIndex() const { return targetIndex; }
    void SetTargetIndex(int v) { targetIndex = v; }
    int CurrentSkinID() const { return currentSkinID; }
    void SetCurrentSkinID(int v) { currentSkinID = v; }
    int TongGuanNum() const { return tongGuanNum; }
    void SetTongGuanNum(int v) { tongGuanNum = v; }
    int BaoXiangIndex() const { return baoXiangIndex; }
    void SetBaoXiangIndex(int v) { baoXiangIndex = v; }
    int ShowSkinGuidance() const { return showSkinGuidance; }
    void SetShowSkinGuidance(int v) { showSkinGuidance = v; }
    int ShowLevelGuidance() const { return showLevelGuidance; }
    void SetShowLevelGuidance(int v) { showLevelGuidance = v; }
    const std::string& TargetScore() const { return targetScore; }
    void SetTargetScore(std::string v) { targetScore = std::move(v); }
    bool CanShoot() const { return canShoot; }
    void SetCanShoot(bool v) { canShoot = v; }
    bool GetTargetScore() const { return getTargetScore; }
    void SetGetTargetScore(bool v) { getTargetScore = v; }
    bool IsLaba() const { return isLaba; }
    void SetIsLaba(bool v) { isLaba = v; }
    bool IsBeginNewGame() const { return isBeginNewGame; }
    void SetIsBeginNewGame(bool v) { isBeginNewGame = v; }
    // Also forgets merge results that have lost their animation (a block destroyed or hidden in its first half).
    bool IsMerge();
    void SetIsMerge(bool v) { isMerge = v; }
    bool CanGameOver() const { return canGameOver; }
    void SetCanGameOver(bool v) { canGameOver = v; }
    const std::string& Language() const { return language; }
    void SetLanguage(std::string v) { language = std::move(v); }
    int LianJiCount() const { return lianJiCount; }
    void SetLianJiCount(int v) { lianJiCount = v; }
    SceneObject* CenterBlockParent() const { return centerBlockParent.get(); }
    SceneObject* EffectPoint() const { return effectPoint.get(); }
    const Zintar_Template& BaoXiangBaoZhaEffect() const { return baoXiangBaoZhaEffect; }
    const Zintar_Template& BaoXiangDiaoLuoEffect() const { return baoXiangDiaoLuoEffect; }
    const Zintar_Template& HitCoinEffect() const { return hitCoinEffect; }
    const Zintar_Template& BallMagnetEffect() const { return ballMagnetEffect; }
    const Zintar_Template& BombEffect() const { return bombEffect; }
    const Zintar_Template& BigBombEffect() const { return bigBombEffect; }
    SceneObject* CurrentDaoju() const { return currentDaoju.get(); }
    void SetCurrentDaoju(SceneObject* v) { currentDaoju = v; }
    SceneObject* GameOverPanel() const { return gameOverPanel.get(); }
    SceneObject* ShopPanel() const { return shopPanel.get(); }
    // The prop bar, through the link the screens fill; nullptr while there is none.
    Zintar_PropBarLink* DaoJuPanel() const { return Zintar_PropBarLink::Current; }
    std::vector<Ref<SceneObject>>& OpenPanelList() { return openPanelList; }
    const std::vector<Ref<Zintar_CenterBlockController>>& CenterBlockList() const { return centerBlockList; }
    Zintar_ShootBlockController* ShootBlockCtr() const { return shootBlock.get(); }

    // Ladder index of `num` (ordinal comparison), -1 when it is not on the ladder; no error line.
    int IndexOf(std::string_view num);
    // The ladder text at `index`, or std::nullopt after an error line naming `operation`.
    std::optional<std::string> ladderEntry(int index, std::string_view operation);

private:
    // Ladder index of `num`, or -1 after an error line naming `query`.
    int ladderIndex(std::string_view num, std::string_view query);
    // Whether a board can be built for target `target`: a valid configuration with the target on its ladder.
    bool canStartBoard(int target, std::string_view operation);
    // Steps 2–7 of the start-up: scene objects, collaborators, templates, effects, stored keys, decal atlases.
    void findSceneObjects();
    void loadTemplates();
    void readStoredKeys();
    // A live block of `templatePath` at `position` under `parent`, with `num` and `areaIndex` set; nullptr after
    // an error line when the template is missing or carries no block component.
    Zintar_CenterBlockController* createBlock(const Zintar_Template& templatePath, Vec3 position, SceneObject* parent,
                                              const std::string& num, int areaIndex);
    // Tweens a block down to rest on the floor.
    void dropToFloor(SceneObject& block);
    // The check-in offer and the skin hint that end every layout and restore.
    void afterLayout();
    void stopSound(std::string_view name);
    // Shows or hides the waiting shoot block's skin models (its aiming line stays).
    void showShootBlockModel(bool show);
    // The counter of the current combo, replacing the one on screen.
    void showComboCounter();
    void startBoardTimers();
    // A board starts: pauses of the game-over countdown left by overlays are dropped.
    void forgetCountdownPauses();
    // Moves the flag down out of sight, then hides it and resets its banner.
    void lowerFlag();
    // Destroys the waiting shoot block and the armed prop, disarms the horn and hides the prop bar's cancel panel.
    void dropShootBlockAndProp();

    bool boardRefused_ = false;
    bool levelClearRunning_ = false;
    // The merge results in the first half of their animation.
    std::vector<Ref<Zintar_CenterBlockController>> mergeFirstHalves_;
};

} // namespace zintar
