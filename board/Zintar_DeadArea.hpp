// The danger zone on the rim of the play area: a block that stays in it starts the game-over countdown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// What is inside a volume made of several trigger colliders on one object: each collider object counts once,
// entering with the first collider it touches and leaving with the last, and staying once per physics step.
class Zintar_TriggerUnion {
public:
    // Whether this is `other`'s first collider of the volume.
    bool enter(SceneObject& other);
    // Whether this was `other`'s last collider of the volume.
    bool leave(SceneObject& other);
    // Whether `other` has not stayed yet in physics step `step`.
    bool stay(SceneObject& other, long step);
    // Forgets `other` (hidden or destroyed: its touches end without a leave).
    void forget(const SceneObject& other);
    bool holds(const SceneObject& other) const;

private:
    struct Entry {
        Ref<SceneObject> object;
        int colliders = 0;
        long stayedIn = -1;
    };
    Entry* find(const SceneObject& other);
    void purge();
    std::vector<Entry> inside_;
};

// A sub-area of the zone (a child of its "Area"): a tagged block inside it still counts as out after it has left
// the main volume.
class Zintar_DeadAreaItem : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_DeadAreaItem";

    std::vector<Ref<SceneObject>> itemOutBlockList;

    void describe(nlohmann::json& node) const override;
    void onStart() override;
    void onTriggerEnter(const TriggerContact& contact) override;
    void onTriggerLeave(const TriggerContact& contact) override;

    bool Holds(const SceneObject& obj) const;
    void Remove(const SceneObject& obj);
    // The objects in this sub-area, without destroyed ones.
    std::vector<Ref<SceneObject>>& ItemOutBlockList();

private:
    Zintar_TriggerUnion inside_;
};

// The zone's trigger volume and bookkeeper, one instance. Only colliders tagged "Player" count, and nothing while
// the controller's `canGameOver` is false. The lists hold the blocks' collider objects.
class Zintar_DeadArea : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_DeadArea";
    static constexpr std::string_view kPlayerTag = "Player";

    // The one danger zone, set when its object is created.
    static inline Zintar_DeadArea* Instance = nullptr;

    Ref<SceneObject> torus;
    Ref<SceneObject> area;
    float StayTime = 1.0f;
    float currentStayTime = 1.0f;
    std::vector<Ref<SceneObject>> outBlockList;
    bool isCountDown = false;
    bool startCheck = true;
    bool canRemove = false;

    void settings(SettingsVisitor& s) override { s("StayTime", StayTime); }
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onTriggerEnter(const TriggerContact& contact) override;
    void onTriggerStay(const TriggerContact& contact) override;
    void onTriggerLeave(const TriggerContact& contact) override;

    // A collider object left the zone (`str` is not used).
    void BlockExit(SceneObject& obj, const std::string& str = "");
    // Drops `obj` from every sub-area.
    void RemoveAreaList(SceneObject& obj);
    // Resets the zone and stops the countdown.
    void ReturnGameOver();
    // A block's collider object is hidden or destroyed: while counting down it stops holding the countdown, and
    // the zone forgets it in any case.
    void BlockVanished(SceneObject& obj);

    bool IsCountDown() const { return isCountDown; }
    // Whether `obj` is inside the zone's main volume.
    bool Holds(const SceneObject& obj) const;

private:
    bool counts(const SceneObject& obj) const;
    bool inSubArea(const SceneObject& obj);
    std::vector<Zintar_DeadAreaItem*> subAreas();
    void calm();
    Zintar_TriggerUnion inside_;
    long step_ = 0;
};

} // namespace zintar
