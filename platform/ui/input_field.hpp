// The InputField component: a single line of text typed in while it has the focus.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/handler_list.hpp"
#include "platform/ui/selectable.hpp"

namespace platform {

class Graphic;
class Text;

// What may be typed. Name takes letters of any script, single spaces between words, apostrophes, hyphens and the
// middle dot (·), and capitalises each word's first Latin letter.
enum class InputContentType { Standard, Integer, Decimal, Alphanumeric, Name };

// Pressing it gives it the focus; pressing anywhere else, Return or Escape ends the edit (onEndEdit). While
// focused, typed text is filtered by the content type and cut at the character limit (counted in characters,
// not bytes); Backspace removes the last character. Text goes in and out at the end only.
class InputField : public Selectable {
public:
    static constexpr std::string_view kTypeName = "InputField";

    InputField() {
        onValueChanged.setName("InputField onValueChanged");
        onEndEdit.setName("InputField onEndEdit");
    }

    HandlerList<const std::string&> onValueChanged;
    HandlerList<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Filtered and limited like typed text; handlers fire when the text changes.
    void setText(std::string_view text) { replace(text, true); }
    void setTextWithoutNotify(std::string_view text) { replace(text, false); }
    // 0 for no limit; a lower limit cuts the text now.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    InputContentType contentType() const { return contentType_; }
    // Filters the current text by the new type.
    void setContentType(InputContentType type);

    // The Text that shows the value and the graphic shown while it is empty.
    Text* textComponent() const { return textComponent_.get(); }
    void setTextComponent(Text* text);
    Graphic* placeholder() const { return placeholder_.get(); }
    void setPlaceholder(Graphic* placeholder);

    bool isFocused() const;
    void focus();
    // Ends the edit if it has the focus.
    void endEdit();

    // Typed text, as the UI system hands it over while focused.
    void typeText(std::string_view utf8);
    // A key press while focused: Backspace, Return / Enter, Escape.
    void pressKey(std::string_view name);
    // The UI system tells the field it gained or lost the focus.
    void focusChanged(bool focused);

    void onPointerDown(const PointerEvent& event) override;
    void onShow() override;
    void onHide() override;
    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;

private:
    void replace(std::string_view text, bool notify);
    // `text` with whatever `typed` adds to it that the type and limit allow; true when anything was added.
    bool appendFiltered(std::u32string& text, std::u32string_view typed) const;
    void changed(bool notify);
    void show();

    std::string text_;
    int characterLimit_ = 0;
    InputContentType contentType_ = InputContentType::Standard;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
};

} // namespace platform
