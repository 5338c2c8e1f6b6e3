// Localisation: the language chosen from the device, label tables and localised pictures under the game's folder,
// and the labels and picture slots refreshed when the language is set.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

class Zintar_i18nLabel;
class Zintar_i18nSprite;

// Marks the key property of the two components for editing tools; no run-time behaviour.
struct Zintar_I18nSetPropertyAttribute {
    std::string Name;
    bool IsDirty = false;
};

// Static state only; chosen once per run (forgotten with the SDK's statics).
class Zintar_i18nMgr {
public:
    static inline std::string GameName = "Zintar";
    // "zh" or "en" once chosen; empty before.
    static inline std::string language;
    static inline std::shared_ptr<const nlohmann::json> labelData;
    static inline std::vector<platform::Ref<Zintar_i18nLabel>> labelArr;
    static inline std::vector<platform::Ref<Zintar_i18nSprite>> spriteArr;

    static void checkInit();
    static void setLanguage(std::string_view lan);
    // The text of `key` with "#0", "#1", ... filled from `para` up to its first empty entry; the key itself when it
    // cannot be found.
    static std::string getLabel(std::string_view key, const std::vector<std::string>& para);
    // The same without choosing the language first; empty when the key cannot be found.
    static std::string getString(std::string_view key, const std::vector<std::string>& para = {});
    // The resource path of the picture `path` in the current language; none when there is none.
    static std::optional<std::string> getSprite(std::string_view path);
    static void addOrDelLabel(Zintar_i18nLabel& label, bool isAdd);
    static void addOrDelSprite(Zintar_i18nSprite& sprite, bool isAdd);
    static void reloadLabel();
    static void reloadSprite();

    // "zh" for a system language whose name contains "Chinese", else "en".
    static std::string languageFor(std::string_view systemLanguage);
    // Replaces "#i" (never the start of "#i0") by para[i] for each i up to the first empty parameter.
    static std::string fill(std::string text, const std::vector<std::string>& para);
    static std::string labelPath(std::string_view lan);
    static std::string spritePath(std::string_view lan, std::string_view name);

private:
    static void watchReset();
};

// On an object with a Text: its text is the label `i8n_string` of the current language.
class Zintar_i18nLabel : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_i18nLabel";

    std::string i8n_string;
    std::vector<std::string> i18n_params{"", ""};

    const std::string& I18n_string() const { return i8n_string; }
    void setI18n_string(std::string key) {
        i8n_string = std::move(key);
        setEndValue();
    }
    void setEndValue();
    void init(std::string str, std::vector<std::string> para);

    void settings(platform::SettingsVisitor& s) override;
    void onStart() override;
    void onDestroy() override;
};

// On an object with an Image: its picture is `i8n_string` of the current language, at the picture's pixel size.
class Zintar_i18nSprite : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_i18nSprite";

    std::string i8n_string;

    const std::string& I18n_string() const { return i8n_string; }
    void setI18n_string(std::string name) {
        i8n_string = std::move(name);
        setSprite();
    }
    void setSprite();
    void resetValue() { setSprite(); }
    // The picture name from the image's current picture (its last path element), then applied.
    void chooseSpriteName();

    void settings(platform::SettingsVisitor& s) override;
    void onShow() override;
    void onDestroy() override;
};

} // namespace zintar
