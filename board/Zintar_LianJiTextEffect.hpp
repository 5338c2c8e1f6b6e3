// The combo counter shown from the second merge of a combo: a title image and "xN" that pop in and hide.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace platform {
class Image;
class Text;
} // namespace platform

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// On the root of "Zintar/UI/LianJiTextEffect", with the children "TitleImage" and "LianjiText".
class Zintar_LianJiTextEffect : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_LianJiTextEffect";
    // Where the counter slides to, and when it hides itself.
    static constexpr float kSlideX = 310.0f;
    static constexpr float kHideAt = 0.7f;

    Ref<Image> titleImage;
    Ref<Text> lianjiText;

    void onCreate() override;

    // "x" and the count; the title image shows `sprite` (the "combo" or "lianji" art).
    void InitEffect(int lianjiNum, const std::string& sprite);
    // Slide in, pop the title and the count, hide at 0.7 s.
    void PlayEffect();
};

} // namespace zintar
