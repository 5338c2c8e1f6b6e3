/*
 * Plays a short pop for a combo count. InitEffect fills in the number and the title art, then
 * PlayEffect builds one tween sequence that slides the object, scales its two children and hides
 * it at the end. A child not found in onCreate just leaves out its own steps.
 */
#include "board/Zintar_LianJiTextEffect.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace zintar {

void Zintar_LianJiTextEffect::onCreate() {
    if (SceneObject* title = object().find("TitleImage")) titleImage = title->getComponent<Image>();
    if (SceneObject* text = object().find("LianjiText")) lianjiText = text->getComponent<Text>();
    if (!titleImage || !lianjiText)
        log::warn("Zintar_LianJiTextEffect: '{}' lacks TitleImage or LianjiText", object().path());
}

void Zintar_LianJiTextEffect::InitEffect(int lianjiNum, const std::string& sprite) {
    if (Text* text = lianjiText.get()) text->setText("x" + std::to_string(lianjiNum));
    if (Image* image = titleImage.get()) image->setSprite(sprite);
}

void Zintar_LianJiTextEffect::PlayEffect() {
    auto* tm = world().service<TweenManager>();
    if (!tm) {
        // With no tween manager nothing would ever hide the counter, so it goes at once.
        object().setActive(false);
        return;
    }
    Sequence seq = tm->sequence();
    seq.append(tweens::localMove(*tm, object(), tweens::Axis::X, kSlideX, 0.2f));
    if (Image* image = titleImage.get()) {
        SceneObject& title = image->object();
        seq.append(tweens::scale(*tm, title, 1.0f, 0.1f));
        // Two yoyo loops go down to 0.9 and back to 1, so the title is busy from 0.3 to 0.6 s.
        seq.append(tweens::scale(*tm, title, 0.9f, 0.15f).loops(2, LoopType::Yoyo));
    }
    if (Text* text = lianjiText.get()) {
        SceneObject& count = text->object();
        // Inserted at fixed times, the count pops alongside the title: 2.0 at 0.3 s, 0.8 at 0.45 s
        // and 1.0 at 0.65 s, just before the hide.
        seq.insert(0.2f, tweens::scale(*tm, count, 2.0f, 0.1f));
        seq.insert(0.3f, tweens::scale(*tm, count, 0.8f, 0.15f));
        seq.insert(0.45f, tweens::scale(*tm, count, 1.0f, 0.2f));
    }
    Ref<SceneObject> self(&object());
    seq.insertCallback(kHideAt, [self] {
        if (self) self->setActive(false);
    });
    seq.target(&object(), object().lifetime());
}

} // namespace zintar
