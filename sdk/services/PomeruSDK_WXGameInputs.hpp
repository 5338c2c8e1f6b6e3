// The text inputs of the WeChat build: each takes the input field of its own object; its pointer handlers do
// nothing here (the WeChat keyboard is that build's own).
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/input_field.hpp"

namespace pomeru {

class PomeruSDK_WXGameInputs : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_WXGameInputs";

    platform::Ref<platform::InputField> input;

    void onCreate() override { input = object().getComponent<platform::InputField>(); }
    void OnPointerClick() {}
    void OnPointerExit() {}
};

} // namespace pomeru
