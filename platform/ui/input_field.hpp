// The InputField component: a single line of text typed in while it has the focus.
#pragma once

#include <algorithm>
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
// While focused, a caret blinks at the end of the text: a child "Caret" of the text component's object (made on
// first focus), `caretWidth` canvas units wide and a line tall, in `caretColor` (the text's colour when its
// alpha is 0), shown for the first half of every `caretBlinkRate` seconds and again in full after each change.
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

    Color caretColor() const { return caretColor_; }
    void setCaretColor(Color color) { caretColor_ = color; }
    float caretWidth() const { return caretWidth_; }
    void setCaretWidth(float width) { caretWidth_ = std::max(width, 0.5f); }
    float caretBlinkRate() const { return caretBlinkRate_; }
    void setCaretBlinkRate(float seconds) { caretBlinkRate_ = seconds; }
    // The caret's object while there is one.
    SceneObject* caret() const { return caret_.get(); }
    // Whether the caret shows now.
    bool caretVisible() const;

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
    // Places and blinks the caret.
    void onLateFrame() override;
    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;

private:
    void replace(std::string_view text, bool notify);
    // `text` with whatever `typed` adds to it that the type and limit allow; true when anything was added.
    bool appendFiltered(std::u32string& text, std::u32string_view typed) const;
    void changed(bool notify);
    void show();
    void placeCaret();
    double now() const;

    std::string text_;
    int characterLimit_ = 0;
    InputContentType contentType_ = InputContentType::Standard;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    Color caretColor_{0, 0, 0, 0};
    float caretWidth_ = 2.0f;
    float caretBlinkRate_ = 0.85f;
    Ref<SceneObject> caret_;
    // When the caret last started a blink cycle (unscaled time).
    double caretSince_ = 0.0;
};

} // namespace platform
