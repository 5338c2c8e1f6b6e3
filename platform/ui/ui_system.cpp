/*
 * Turns each frame's input events into calls on component handlers, and offers hit tests, draw
 * lists and text measuring on the same layout. onInput() dispatches events in order; a press
 * stores its press, click and drag targets, which later moves and the release use and the release
 * clears. Hit tests lay the UI out afresh, so an event sees what handlers of earlier ones changed.
 * Targets are kept as Refs because a handler may destroy objects between events.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <map>

#include "platform/core/log.hpp"
#include "platform/core/rich_text.hpp"
#include "platform/device/device.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text.hpp"

namespace platform {
namespace {

// The first enabled component of `object` implementing H.
template <typename H> std::pair<Component*, H*> handlerOn(SceneObject* object) {
    // Accepts null, so callers can pass an empty target straight on. If two components on an
    // object implement H, just the first usable one is found.
    if (!object) return {nullptr, nullptr};
    for (const auto& c : object->components()) {
        if (!c->enabled() || c->isDestroying()) continue;
        if (auto* h = componentCast<H>(c.get())) return {c.get(), h};
    }
    return {nullptr, nullptr};
}

// The hit object or the nearest parent with a handler H.
template <typename H> SceneObject* handlerObject(SceneObject* hit) {
    // Lets a hit on a child reach its container: a press on a label inside a button finds the
    // button.
    for (SceneObject* o = hit; o; o = o->parent()) {
        if (handlerOn<H>(o).second) return o;
    }
    return nullptr;
}

// Looks the handler up at the moment of the call, so one disabled since the press is not called;
// no object or no handler means nothing happens.
template <typename H, typename F> void send(SceneObject* object, const char* hook, F&& call) {
    auto [component, handler] = handlerOn<H>(object);
    if (!handler) return;
    // Captured by copy: clang before 16 (as in older Android NDKs) cannot capture a structured binding.
    World::guarded(*component, hook, [&, handler = handler] { call(*handler); });
}

// Ordered from the hit object up to its root; empty when nothing was hit.
std::vector<SceneObject*> chainOf(SceneObject* hit) {
    std::vector<SceneObject*> chain;
    for (SceneObject* o = hit; o; o = o->parent()) chain.push_back(o);
    return chain;
}

} // namespace

// The world is given the addresses of this object and its input_, so the destructor must withdraw
// both.
UiSystem::UiSystem(World& world) : world_(world) {
    world_.setService<UiSystem>(this);
    world_.setService<Input>(&input_);
}

UiSystem::~UiSystem() {
    world_.clearService<UiSystem>(this);
    world_.clearService<Input>(&input_);
}

UiSystem* UiSystem::of(const World& world) {
    return world.service<UiSystem>();
}

Vec2 UiSystem::screenSizeOf(const World& world) {
    const Device* device = world.service<Device>();
    if (!device) return kDefaultScreenSize;
    return {static_cast<float>(device->screenWidth()), static_cast<float>(device->screenHeight())};
}

Vec2 UiSystem::measureText(std::string_view text, float fontSize, float wrapWidth, float lineSpacing,
                           bool richText) const {
    const bool tagged = richText && hasRichTextTags(text);
    // Without a rich measurer the tags are stripped and the rest is measured as plain text;
    // passing false keeps this to a single extra call.
    if (tagged && !richMeasurer_) return measureText(stripRichText(text), fontSize, wrapWidth, lineSpacing, false);
    if (const TextMeasurer& measurer = tagged ? richMeasurer_ : measurer_) {
        // The key is the text, the raw bytes of the three floats and a mark for rich or plain. The
        // tail has a fixed length, so different requests cannot share a key.
        std::string key(text);
        for (float v : {fontSize, wrapWidth, lineSpacing}) key.append(reinterpret_cast<const char*>(&v), sizeof v);
        key.push_back(tagged ? 'r' : 'p');
        if (auto it = measures_.find(key); it != measures_.end()) return it->second;
        try {
            const Vec2 size = measurer(text, fontSize, wrapWidth, lineSpacing);
            // A full cache is dropped whole rather than entry by entry. A measurer that throws
            // stores nothing, so the next request tries it again.
            if (measures_.size() >= kKeptMeasures) measures_.clear();
            measures_.emplace(std::move(key), size);
            return size;
        } catch (const std::exception& e) {
            log::error("text measure failed, using the estimate: {}", e.what());
        }
    }
    return Text::estimateSize(text, fontSize, wrapWidth, lineSpacing);
}

std::optional<Vec2> UiSystem::spriteSize(std::string_view spritePath) const {
    // No source of sizes and a source that throws look the same to the caller: no size.
    if (!spriteSizes_) return std::nullopt;
    try {
        return spriteSizes_(spritePath);
    } catch (const std::exception& e) {
        log::error("size of sprite '{}' unknown: {}", spritePath, e.what());
        return std::nullopt;
    }
}

void UiSystem::layout() {
    layers_ = layoutUi(world_, screenSize(), customDrawables_);
}

SceneObject* UiSystem::raycast(Vec2 screenPoint) {
    layout();
    // The namespace is spelled out because the member raycastAll() hides the free function.
    auto hits = platform::raycastAll(layers_, screenPoint);
    return hits.empty() ? nullptr : hits.front()->object;
}

std::vector<SceneObject*> UiSystem::raycastAll(Vec2 screenPoint) {
    layout();
    std::vector<SceneObject*> objects;
    for (const UiNode* node : platform::raycastAll(layers_, screenPoint)) objects.push_back(node->object);
    return objects;
}

std::vector<UiDrawItem> UiSystem::drawList() {
    layout();
    return drawListOf(layers_);
}

void UiSystem::setFocus(InputField* field) {
    if (focused_.get() == field) return;
    InputField* previous = focused_.get();
    // The new focus is in place before either callback runs, so code asking for the focus from
    // within them sees the new field. The old field is told first.
    focused_ = Ref<InputField>(field);
    if (previous) World::guarded(*previous, "onEndEdit", [previous] { previous->focusChanged(false); });
    if (field) World::guarded(*field, "focus", [field] { field->focusChanged(true); });
}

void UiSystem::onInput(float) {
    input_.beginFrame();
    layout();
    // Pointer axes count in reference pixels of the base canvas (the lowest layer's root).
    if (!layers_.empty() && layers_.front().canvas)
        input_.setAxisScale(layers_.front().canvas->rootCanvas().scaleFactor());
    // A copy: handlers may inject (or reset) input while these are dispatched.
    const std::vector<InputEvent> events = input_.frameEvents();
    for (const InputEvent& e : events) {
        switch (e.type) {
        case InputEventType::PointerDown: pointerDown(e.position); break;
        case InputEventType::PointerMove: pointerMove(e.position); break;
        case InputEventType::PointerUp: pointerUp(e.position); break;
        case InputEventType::KeyDown: key(e.text); break;
        // Keys act when they go down, so a release needs no handling.
        case InputEventType::KeyUp: break;
        case InputEventType::Text: typed(e.text); break;
        case InputEventType::Scroll: scroll(e.scroll); break;
        }
    }
    // Handlers above may have disabled the focused field; it loses the focus in the same frame.
    if (focused_ && !focused_->isActiveAndEnabled()) setFocus(nullptr);
}

// A snapshot of the current pointer state, so callers must update position, targets and dragging_
// before asking for it.
PointerEvent UiSystem::makeEvent(SceneObject* hit) const {
    PointerEvent e;
    e.position = position_;
    e.pressPosition = pressPosition_;
    e.delta = delta_;
    e.pointerId = 0;
    e.hit = hit;
    e.pressed = pressTarget_.get();
    e.dragging = dragging_;
    return e;
}

void UiSystem::record(PointerRecord& r, Vec2 position, SceneObject* hit, SceneObject* handler) {
    // One counter serves all records, so serials also give the order: a plain click might record
    // its press as 5, release as 6 and click as 7. A reader compares serials to tell a new event
    // from an old one.
    r.serial = ++serial_;
    r.position = position;
    r.hit = Ref<SceneObject>(hit);
    r.handler = Ref<SceneObject>(handler);
    // Paths are copied as text now, since the objects may be gone or moved by the time they are
    // read.
    r.hitPath = hit ? hit->path() : std::string();
    r.handlerPath = handler ? handler->path() : std::string();
}

void UiSystem::movePointer(Vec2 position) {
    delta_ = position - position_;
    position_ = position;
}

// Compares the old and new chains so that shared parents hear nothing: going from A/B to A/C sends
// leave to B and enter to C, and A gets neither. Leaves run from the innermost object outwards,
// enters from the outermost inwards.
void UiSystem::hover(SceneObject* hit) {
    std::vector<SceneObject*> chain = chainOf(hit);
    PointerEvent e = makeEvent(hit);
    std::vector<Ref<SceneObject>> previous = std::move(hovered_);
    hovered_.clear();
    for (const auto& ref : previous) {
        SceneObject* o = ref.get();
        if (o && std::find(chain.begin(), chain.end(), o) == chain.end()) {
            send<PointerLeaveHandler>(o, "onPointerLeave", [&](PointerLeaveHandler& h) { h.onPointerLeave(e); });
        }
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        SceneObject* o = *it;
        bool wasIn = std::any_of(previous.begin(), previous.end(), [o](const auto& r) { return r.get() == o; });
        if (!wasIn)
            send<PointerEnterHandler>(o, "onPointerEnter", [&](PointerEnterHandler& h) { h.onPointerEnter(e); });
    }
    for (SceneObject* o : chain) hovered_.emplace_back(o);
}

void UiSystem::pointerDown(Vec2 position) {
    movePointer(position);
    // A press may land far from the last position, and that jump is not a movement.
    delta_ = {};
    down_ = true;
    dragging_ = false;
    pressPosition_ = position;
    SceneObject* hit = raycast(position);
    hover(hit);

    SceneObject* target = handlerObject<PointerDownHandler>(hit);
    // Pressing anything but the focused field's object ends its editing. This happens before
    // onPointerDown is sent, so a newly pressed field can take the focus in its handler.
    if (focused_ && (!target || target != &focused_->object())) setFocus(nullptr);
    pressTarget_ = Ref<SceneObject>(target);
    // Each target is searched for separately, so a press on a button in a list can give the button
    // the click and the list the drag.
    clickTarget_ = Ref<SceneObject>(handlerObject<PointerClickHandler>(hit));
    dragTarget_ = Ref<SceneObject>(handlerObject<DragHandler>(hit));
    record(lastPress_, position, hit, target ? target : clickTarget_.get());

    PointerEvent e = makeEvent(hit);
    send<PointerDownHandler>(target, "onPointerDown", [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void UiSystem::pointerMove(Vec2 position) {
    movePointer(position);
    // With the pointer up, a move just updates the position: no hover, no hit test.
    if (!down_) return;
    SceneObject* hit = raycast(position);
    hover(hit);
    if (SceneObject* dragged = dragTarget_.get(); dragged && !dragging_) {
        auto [component, drag] = handlerOn<DragHandler>(dragged);
        // The distance is measured from the press, not the last move, so slow movement adds up:
        // ten one-pixel moves in one direction count as ten pixels.
        bool start =
            drag && (drag->dragsWithoutThreshold() || Vec2::distance(position, pressPosition_) >= kDragThreshold);
        if (start) {
            dragging_ = true;
            record(lastDragBegin_, position, hit, dragged);
            PointerEvent e = makeEvent(hit);
            send<BeginDragHandler>(dragged, "onBeginDrag", [&](BeginDragHandler& h) { h.onBeginDrag(e); });
            // Dragging something else than what was pressed cancels the press (a button in a dragged list).
            if (SceneObject* pressed = pressTarget_.get(); pressed && pressed != dragged) {
                // The pressed object gets its onPointerUp now, and clearing both targets keeps the
                // real release from sending it a second one or a click.
                PointerEvent up = makeEvent(hit);
                send<PointerUpHandler>(pressed, "onPointerUp", [&](PointerUpHandler& h) { h.onPointerUp(up); });
                pressTarget_.reset();
                clickTarget_.reset();
            }
        }
    }
    // Also runs on the move that started the drag, so onDrag follows onBeginDrag at once with the
    // same position.
    if (dragging_) {
        PointerEvent e = makeEvent(hit);
        send<DragHandler>(dragTarget_.get(), "onDrag", [&](DragHandler& h) { h.onDrag(e); });
    }
}

void UiSystem::pointerUp(Vec2 position) {
    // A release at a new place is first handled as a move, so hover and drag catch up before the
    // release itself.
    if (!(position == position_)) {
        pointerMove(position);
    } else {
        delta_ = {};
    }
    SceneObject* hit = raycast(position);
    PointerEvent e = makeEvent(hit);
    SceneObject* pressed = pressTarget_.get();
    send<PointerUpHandler>(pressed, "onPointerUp", [&](PointerUpHandler& h) { h.onPointerUp(e); });
    record(lastRelease_, position, hit, pressed);

    SceneObject* clicked = clickTarget_.get();
    // Compares the objects that would take the click, not the raw hits: pressing a button's label
    // and releasing on its icon still clicks.
    if (clicked && handlerObject<PointerClickHandler>(hit) == clicked) {
        record(lastClick_, position, hit, clicked);
        send<PointerClickHandler>(clicked, "onPointerClick", [&](PointerClickHandler& h) { h.onPointerClick(e); });
    }
    if (dragging_) {
        send<EndDragHandler>(dragTarget_.get(), "onEndDrag", [&](EndDragHandler& h) { h.onEndDrag(e); });
    }
    down_ = false;
    dragging_ = false;
    pressTarget_.reset();
    clickTarget_.reset();
    dragTarget_.reset();
    // Nothing stays hovered once the pointer is up, so the objects left in the chain get their
    // leave events.
    hover(nullptr);
}

void UiSystem::key(const std::string& name) {
    // Without a focused field the key is dropped.
    if (InputField* field = focused_.get()) {
        World::guarded(*field, "key", [&] { field->pressKey(name); });
    }
}

void UiSystem::scroll(Vec2 delta) {
    SceneObject* hit = raycast(position_);
    SceneObject* target = handlerObject<ScrollHandler>(hit);
    // Recorded even when no object takes the turn; the handler is then empty while the serial
    // still advances.
    record(lastScroll_, position_, hit, target);
    PointerEvent e = makeEvent(hit);
    // The pointer did not move for this event, so the delta of an earlier move must not leak into
    // it.
    e.delta = {};
    e.scrollDelta = delta;
    send<ScrollHandler>(target, "onScroll", [&](ScrollHandler& h) { h.onScroll(e); });
}

void UiSystem::typed(const std::string& text) {
    if (InputField* field = focused_.get()) {
        World::guarded(*field, "typing", [&] { field->typeText(text); });
    }
}

} // namespace platform
