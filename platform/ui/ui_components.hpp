// Registers the UI components under the type names scene files use.
#pragma once

namespace platform {

class ComponentRegistry;

// Canvas, RectLayout, CanvasGroup, Image, Text, Button, Toggle, ToggleGroup, Slider, InputField.
void registerUiComponents(ComponentRegistry& registry);

} // namespace platform
