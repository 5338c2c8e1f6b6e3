/*
 * Adds the UI's component types to a ComponentRegistry, passing each as a C++ type alone, with no
 * name or setting beside it, in one plain run of calls.
 */
#include "platform/ui/ui_components.hpp"

#include "platform/scene/component_registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/language_text.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/raw_image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/safe_area.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/shadow.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_style.hpp"

namespace platform {

// The registry is borrowed for the call and nothing is kept here. A new UI component needs both
// its include above and an add line below. ToggleGroup, LayoutElement and Outline have lines of
// their own because adding Toggle, a layout group or Shadow adds just that one type.
void registerUiComponents(ComponentRegistry& registry) {
    registry.add<Canvas>();
    registry.add<RectLayout>();
    registry.add<CanvasGroup>();
    registry.add<Image>();
    registry.add<Text>();
    registry.add<Button>();
    registry.add<Toggle>();
    registry.add<ToggleGroup>();
    registry.add<Slider>();
    registry.add<InputField>();
    registry.add<SafeArea>();
    registry.add<LanguageText>();
    registry.add<RectMask>();
    registry.add<ScrollRect>();
    registry.add<LayoutElement>();
    registry.add<HorizontalLayoutGroup>();
    registry.add<VerticalLayoutGroup>();
    registry.add<ContentSizeFitter>();
    registry.add<RawImage>();
    registry.add<Shadow>();
    registry.add<Outline>();
    registry.add<UiStyle>();
}

} // namespace platform
