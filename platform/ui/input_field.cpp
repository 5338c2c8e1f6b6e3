/*
 * Edits one line of text at its end. Typed characters and whole replacements both pass through
 * appendFiltered, so either way in is held to the content type and the character limit. A change
 * then goes through changed, which restarts the caret's blink, refreshes the text component and
 * the placeholder, and notifies if asked to. The focus itself is held by the UI system: this code
 * asks for it or gives it up, and focusChanged runs the end-of-edit handlers. The caret is a child
 * object made on demand and placed again in each late frame while it shows.
 */
#include "platform/ui/input_field.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/scene/enum_setting.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/utf8.hpp"

namespace platform {
namespace {

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool isAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters of other scripts: everything from Latin-1 letters up, except the punctuation and symbol blocks.
bool isOtherLetter(char32_t c) {
    // U+00D7 and U+00F7 are the multiplication and division signs, which sit among the Latin-1
    // letters.
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false; // punctuation, symbols, arrows, shapes
    if (c >= 0x3000 && c <= 0x303F) return false; // CJK punctuation
    if (c >= 0xFE30 && c <= 0xFE4F) return false; // CJK compatibility forms
    if (c >= 0xFF00 && c <= 0xFF20) return false; // full-width punctuation and digits
    if (c >= 0xFF3B && c <= 0xFF40) return false;
    if (c >= 0xFF5B && c <= 0xFF65) return false;
    return c != 0xFFFD;
}

constexpr char32_t kMiddleDot = 0xB7;

// Whether `c` may follow `text` in a field of this type; `c` may be changed (capitalised).
bool accept(InputContentType type, const std::u32string& text, char32_t& c) {
    // Judges one character by the text before it, so a string must be fed in order with each
    // accepted character already appended. As Decimal, "-1.2.3" becomes "-1.23": the second point
    // is refused and the 3 after it still passes.
    switch (type) {
    case InputContentType::Standard: return c >= 0x20 && c != 0x7F;
    case InputContentType::Integer: return isDigit(c) || (c == '-' && text.empty());
    case InputContentType::Decimal:
        return isDigit(c) || (c == '-' && text.empty()) || (c == '.' && text.find(U'.') == std::u32string::npos);
    case InputContentType::Alphanumeric: return isDigit(c) || isAsciiLetter(c);
    case InputContentType::Name: {
        // An empty text counts as following a space, so the first letter is capitalised and no
        // separator can come first. An apostrophe starts no word: "o'neil" becomes "O'neil", while
        // "mary-jane" becomes "Mary-Jane".
        char32_t last = text.empty() ? U' ' : text.back();
        bool wordStart = last == ' ' || last == '-' || last == kMiddleDot;
        if (isAsciiLetter(c)) {
            c = wordStart ? static_cast<char32_t>(std::toupper(static_cast<int>(c)))
                          : static_cast<char32_t>(std::tolower(static_cast<int>(c)));
            return true;
        }
        if (isOtherLetter(c)) return true;
        // Separators only between letters, one at a time.
        if (c == ' ' || c == '\'' || c == '-' || c == kMiddleDot) return !text.empty() && !wordStart && last != '\'';
        return false;
    }
    }
    return false;
}

} // namespace

bool InputField::appendFiltered(std::u32string& text, std::u32string_view typed) const {
    bool added = false;
    // Refused characters are skipped, but reaching the limit ends the loop. With a limit of 3,
    // Integer turns "1a234" into "123". The limit counts code points, since the text is UTF-32
    // here.
    for (char32_t c : typed) {
        if (characterLimit_ > 0 && text.size() >= static_cast<std::size_t>(characterLimit_)) break;
        if (accept(contentType_, text, c)) {
            text.push_back(c);
            added = true;
        }
    }
    return added;
}

void InputField::replace(std::string_view text, bool notify) {
    std::u32string filtered;
    appendFiltered(filtered, utf8::decode(text));
    std::string next = utf8::encode(filtered);
    // Compared after filtering, so a text that filters down to the current one neither restarts
    // the blink nor calls handlers.
    if (next == text_) return;
    text_ = std::move(next);
    changed(notify);
}

void InputField::changed(bool notify) {
    caretSince_ = now();
    show();
    // Handlers run last, when the text component and the placeholder already show the new value.
    if (notify) onValueChanged.invoke(text_);
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    replace(std::string(text_), true);
}

void InputField::setContentType(InputContentType type) {
    contentType_ = type;
    // Replays the current text through the new filter: "12ab" becomes "12" for Integer and
    // handlers fire, while "12" passes whole and they stay silent.
    replace(std::string(text_), true);
}

void InputField::setTextComponent(Text* text) {
    textComponent_ = Ref<Text>(text);
    show();
}

void InputField::setPlaceholder(Graphic* placeholder) {
    placeholder_ = Ref<Graphic>(placeholder);
    show();
}

void InputField::show() {
    if (Text* t = textComponent_.get()) {
        // Typed text is shown as typed: a '<' starts no tag.
        t->setRichText(false);
        t->setText(text_);
    }
    if (Graphic* p = placeholder_.get()) p->setEnabled(text_.empty());
}

bool InputField::isFocused() const {
    const UiSystem* ui = UiSystem::of(world());
    return ui && ui->focused() == this;
}

void InputField::focus() {
    if (!isInteractable()) return;
    if (UiSystem* ui = UiSystem::of(world())) ui->setFocus(this);
}

void InputField::endEdit() {
    UiSystem* ui = UiSystem::of(world());
    if (ui && ui->focused() == this) ui->setFocus(nullptr);
}

double InputField::now() const {
    return world().clock().unscaledTime();
}

bool InputField::caretVisible() const {
    if (!isFocused() || !textComponent_) return false;
    if (caretBlinkRate_ <= 0.0f) return true;
    // At the default rate of 0.85 the caret shows for 0.425 seconds; 1.0 second after a change the
    // phase is 0.15, so it shows again. A rate of zero or less has returned above, which keeps
    // fmod from dividing by zero.
    const double phase = std::fmod(now() - caretSince_, static_cast<double>(caretBlinkRate_));
    return phase < caretBlinkRate_ * 0.5;
}

void InputField::placeCaret() {
    Text* text = textComponent_.get();
    const bool visible = caretVisible();
    SceneObject* caret = caret_.get();
    if (!caret && (!visible || !text)) return;
    // After setTextComponent the caret still hangs under the old text's object. It is destroyed
    // and made anew under the new one, so from here on a missing caret implies that `text` is set.
    if (caret && text && caret->parent() != &text->object()) {
        caret->destroy();
        caret = nullptr;
    }
    if (!caret) {
        caret = &world().createObject("Caret", &text->object());
        caret->addComponent<RectLayout>();
        caret->addComponent<Image>().setRaycastTarget(false);
        caret_ = Ref<SceneObject>(caret);
    }
    if (caret->activeSelf() != visible) caret->setActive(visible);
    if (!visible) return;
    auto* textRect = text->object().getComponent<RectLayout>();
    auto* layout = caret->getComponent<RectLayout>();
    auto* image = caret->getComponent<Image>();
    if (!textRect || !layout || !image) return;
    // At the end of the one line, placed by the text's alignment.
    const Rect box = textRect->rect();
    const float size = static_cast<float>(text->resolvedFontSize());
    // A wrap width of 0 measures the text as one line; the cap keeps the caret at the box's edge
    // when the text is wider.
    const float width = std::min(text->measure(text_, size, 0.0f, text->lineSpacing()).x, box.width);
    // A fixed sample gives the line height, so the caret is as tall in an empty field as in a full
    // one.
    const float height = text->measure("Ag", size, 0.0f, text->lineSpacing()).y;
    const Vec2 align = alignmentAnchor(text->alignment());
    // This is the caret's middle. In a box at x 0, 200 wide, a centred text 50 wide starts at 75
    // and ends at 125, so a caret 2 wide is centred on 126.
    const Vec2 at{box.x + (box.width - width) * align.x + width + caretWidth_ * 0.5f,
                  box.y + (box.height - height) * align.y + height * 0.5f};
    layout->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    layout->setSizeDelta({caretWidth_, height});
    layout->setAnchoredPosition(at - box.center());
    image->setColor(caretColor_.a > 0.0f ? caretColor_ : text->color());
}

void InputField::onLateFrame() {
    Selectable::onLateFrame();
    placeCaret();
}

void InputField::focusChanged(bool focused) {
    caretSince_ = now();
    // Losing the focus is the one place that fires onEndEdit, so endEdit must go through the UI
    // system and not call the handlers itself.
    if (!focused) onEndEdit.invoke(text_);
}

void InputField::typeText(std::string_view utf8Text) {
    std::u32string current = utf8::decode(text_);
    if (!appendFiltered(current, utf8::decode(utf8Text))) return;
    text_ = utf8::encode(current);
    changed(true);
}

void InputField::pressKey(std::string_view name) {
    auto is = [name](std::string_view key) {
        // The sizes are compared first because std::equal reads as many characters from `key` as
        // `name` has.
        return name.size() == key.size() && std::equal(name.begin(), name.end(), key.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (is("Backspace")) {
        // Decoding first makes Backspace remove a whole code point, not one byte of a multi-byte
        // character.
        std::u32string current = utf8::decode(text_);
        if (current.empty()) return;
        current.pop_back();
        text_ = utf8::encode(current);
        changed(true);
    } else if (is("Return") || is("Enter") || is("Keypad Enter") || is("Escape")) {
        // Escape ends the edit just as Return does: the typed text stays and is not rolled back.
        endEdit();
    }
}

void InputField::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    focus();
}

void InputField::onShow() {
    Selectable::onShow();
    // settings reads the two references after the text and does not refresh them, so the loaded
    // text reaches them here.
    show();
}

void InputField::onHide() {
    Selectable::onHide();
    endEdit();
}

void InputField::settings(SettingsVisitor& s) {
    Selectable::settings(s);
    // The limit and the type must be read before the text, which replace then filters by them
    // without notifying. The visitor writes to the members directly, past their setters, hence the
    // clamp that follows.
    s("characterLimit", characterLimit_);
    characterLimit_ = std::max(0, characterLimit_);
    enumSetting(s, "contentType", contentType_,
                {{InputContentType::Standard, "standard"},
                 {InputContentType::Integer, "integer"},
                 {InputContentType::Decimal, "decimal"},
                 {InputContentType::Alphanumeric, "alphanumeric"},
                 {InputContentType::Name, "name"}});
    std::string text = text_;
    s("text", text);
    replace(text, false);
    s("textComponent", textComponent_);
    s("placeholder", placeholder_);
    s("caretColor", caretColor_);
    s("caretWidth", caretWidth_);
    setCaretWidth(caretWidth_);
    s("caretBlinkRate", caretBlinkRate_);
}

void InputField::describe(nlohmann::json& node) const {
    Selectable::describe(node);
    node["focused"] = isFocused();
}

} // namespace platform
