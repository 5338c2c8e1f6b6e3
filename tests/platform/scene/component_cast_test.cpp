#include <gtest/gtest.h>

#include "platform/scene/component_cast.hpp"
#include "platform/scene/world.hpp"

using namespace platform;

namespace {

// Shapes of class trees the answer has to survive: a second base that shifts the address, a cross-cast to an
// interface that is not a component, a deeper chain, virtual inheritance and an ambiguous base.
struct Padding {
    virtual ~Padding() = default;
    double bytes[3] = {};
};
struct Clickable {
    virtual ~Clickable() = default;
    virtual int clicks() const { return 1; }
};
struct Plain : Component {};
struct Widget : Component {};
struct Button : Padding, Widget, Clickable {
    int clicks() const override { return 2; }
};
struct FancyButton : Button {};
struct Mixin : virtual Clickable {};
struct Both : Component, Mixin, virtual Clickable {};
struct Left : Clickable {};
struct Right : Clickable {};
struct Ambiguous : Component, Left, Right {};

// dynamic_cast and componentCast agree, asked twice (the second answer comes from what was kept).
template <typename T, typename C> void expectSameAsDynamicCast(C* component) {
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(componentCast<T>(component), dynamic_cast<T*>(component)) << typeid(T).name() << " round " << round;
    }
}

TEST(ComponentCast, AgreesWithDynamicCastOnEveryShape) {
    Plain plain;
    Button button;
    FancyButton fancy;
    Both both;
    Ambiguous ambiguous;
    for (Component* c : std::initializer_list<Component*>{&plain, &button, &fancy, &both, &ambiguous}) {
        expectSameAsDynamicCast<Component>(c);
        expectSameAsDynamicCast<Plain>(c);
        expectSameAsDynamicCast<Widget>(c);
        expectSameAsDynamicCast<Button>(c);
        expectSameAsDynamicCast<FancyButton>(c);
        expectSameAsDynamicCast<Clickable>(c);
        expectSameAsDynamicCast<Padding>(c);
        expectSameAsDynamicCast<Both>(c);
        const Component* constant = c;
        expectSameAsDynamicCast<const Clickable>(constant);
        expectSameAsDynamicCast<const Button>(constant);
    }
    // The offsets are real: the cast pointers reach the right members.
    EXPECT_EQ(componentCast<Clickable>(static_cast<Component*>(&fancy))->clicks(), 2);
    EXPECT_EQ(componentCast<Clickable>(static_cast<Component*>(&both))->clicks(), 1);
    EXPECT_EQ(componentCast<Clickable>(static_cast<Component*>(&ambiguous)), nullptr);
    EXPECT_EQ(componentCast<Button>(static_cast<Component*>(nullptr)), nullptr);
}

TEST(ComponentCast, GetComponentFindsBasesAndSkipsTheDestroyed) {
    World world;
    SceneObject& object = world.createObject("object");
    object.addComponent<Plain>();
    auto& button = object.addComponent<Button>();
    EXPECT_EQ(object.getComponent<Widget>(), &button);
    EXPECT_EQ(object.getComponent<Clickable>(), static_cast<Clickable*>(&button));
    EXPECT_EQ(object.getComponents<Component>().size(), 2u);
    EXPECT_EQ(object.getComponent<FancyButton>(), nullptr);
    button.destroy();
    EXPECT_EQ(object.getComponent<Clickable>(), nullptr);
}

} // namespace
