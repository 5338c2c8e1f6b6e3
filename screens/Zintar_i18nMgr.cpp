/*
 * Shows labels and pictures in the current language, "zh" or "en" when chosen from the device. The
 * first lookup runs checkInit, which picks the language; setLanguage then loads the label table
 * and refreshes the registered labels and pictures. Labels register when they start and pictures
 * when they are shown, and both leave the static lists when destroyed. Language, table and lists
 * are static and shared by all these components, and a registered reset puts them back to their
 * starting values.
 */
#include "screens/Zintar_i18nMgr.hpp"

#include <algorithm>
#include <cctype>

#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace zintar {

using namespace platform;

namespace {

// Logged when GameName is empty, since the paths of labels and pictures both begin with it.
constexpr std::string_view kNoGameName = "GameName未填写";

// Null when there is no world or it has no resource service; callers test for it.
Resources* sdkResources() {
    World* world = pomeru::sdkWorld();
    return world ? world->service<Resources>() : nullptr;
}

// Clearing the language matters most: checkInit takes an empty language as not yet chosen and
// picks it again at the next lookup.
void resetStatics() {
    Zintar_i18nMgr::GameName = "Zintar";
    Zintar_i18nMgr::language.clear();
    Zintar_i18nMgr::labelData.reset();
    Zintar_i18nMgr::labelArr.clear();
    Zintar_i18nMgr::spriteArr.clear();
}

// The pixel size in a PNG's header, for when the UI knows no size of the picture.
std::optional<Vec2> pngSize(Resources& r, std::string_view path) {
    auto file = r.readFile(path, {".png"});
    // A PNG keeps its width in bytes 16 to 19 and its height in bytes 20 to 23, so at least 24
    // bytes are needed. The letters "PNG" follow the first byte of its signature.
    if (!file || file->bytes.size() < 24 || file->bytes.compare(1, 3, "PNG") != 0) return std::nullopt;
    auto word = [&](std::size_t at) {
        // The bytes come highest first: 00 00 01 2C reads as 300. The cast to unsigned char keeps
        // bytes from 80 hex up from turning negative and spoiling the higher bits.
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(file->bytes[at + i]);
        return static_cast<float>(v);
    };
    return Vec2{word(16), word(20)};
}

template <typename T> void pruneDead(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r || r->isDestroying() || r->object().isDestroying(); });
}

} // namespace

void Zintar_i18nMgr::watchReset() {
    pomeru::registerStaticReset(&resetStatics);
}

// Any name containing "Chinese", such as "ChineseSimplified", gives "zh"; all else, an empty name
// included, gives "en".
std::string Zintar_i18nMgr::languageFor(std::string_view systemLanguage) {
    return systemLanguage.find("Chinese") != std::string_view::npos ? "zh" : "en";
}

// With the GameName "Zintar" and "zh" this is "Zintar/i18n/res/label/zh"; the extension is left to
// the resource lookup.
std::string Zintar_i18nMgr::labelPath(std::string_view lan) {
    return GameName + "/i18n/res/label/" + std::string(lan);
}

std::string Zintar_i18nMgr::spritePath(std::string_view lan, std::string_view name) {
    return GameName + "/i18n/res/sprite/" + std::string(lan) + "/" + std::string(name);
}

void Zintar_i18nMgr::checkInit() {
    watchReset();
    if (!language.empty()) return;
    World* world = pomeru::sdkWorld();
    const Device* device = world ? world->service<Device>() : nullptr;
    const std::string system = device ? device->systemLanguage() : std::string(kLanguageEnglish);
    setLanguage(languageFor(system));
}

void Zintar_i18nMgr::setLanguage(std::string_view lan) {
    watchReset();
    if (lan == language) return;
    // Set before the reloads because their paths are built from it. Refreshed labels also come
    // back through getLabel to checkInit, which returns at once only when the language is no
    // longer empty.
    language = std::string(lan);
    reloadLabel();
    reloadSprite();
}

void Zintar_i18nMgr::reloadLabel() {
    if (GameName.empty()) {
        log::warn("{}", kNoGameName);
        return;
    }
    Resources* r = sdkResources();
    if (!r) return;
    const std::string path = labelPath(language);
    if (!r->exists(path, {".json"})) {
        log::warn("i18n: no label table '{}'; the labels keep their texts", path);
        return;
    }
    auto table = r->load<nlohmann::json>(path);
    if (!table || !table->is_object()) {
        log::warn("i18n: the label table '{}' is not a JSON object; the previous one stays", path);
        return;
    }
    // The old table is replaced only once the new one has loaded and proved to be an object, so
    // after a failed load lookups still find the previous texts.
    labelData = std::move(table);
    pruneDead(labelArr);
    // The loop runs over a copy, so a label that registers or leaves during the refresh cannot
    // upset the iteration.
    const auto labels = labelArr;
    for (const auto& label : labels)
        if (label) label->setEndValue();
}

void Zintar_i18nMgr::reloadSprite() {
    pruneDead(spriteArr);
    const auto sprites = spriteArr;
    for (const auto& sprite : sprites)
        if (sprite) sprite->setSprite();
}

// Puts para[i] in place of each "#i": "#0/#1" with "3" and "10" becomes "3/10".
std::string Zintar_i18nMgr::fill(std::string text, const std::vector<std::string>& para) {
    for (std::size_t i = 0; i < para.size(); ++i) {
        // The first empty parameter ends the filling; the placeholders from that number on stay in
        // the text.
        if (para[i].empty()) break;
        const std::string placeholder = "#" + std::to_string(i);
        std::size_t at = 0;
        while ((at = text.find(placeholder, at)) != std::string::npos) {
            const std::size_t end = at + placeholder.size();
            // A digit after the match means a longer number: while filling "#1", the text "#10" is
            // passed over and left for parameter 10.
            if (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
                at = end;
                continue;
            }
            text.replace(at, placeholder.size(), para[i]);
            // Searching goes on behind the inserted value; otherwise a value that contains its own
            // placeholder would be replaced without end.
            at += para[i].size();
        }
    }
    return text;
}

// Unlike getLabel, this does not choose a language first, and it answers a missing key with an
// empty string instead of the key itself.
std::string Zintar_i18nMgr::getString(std::string_view key, const std::vector<std::string>& para) {
    if (!labelData) return {};
    auto it = labelData->find(key);
    if (it == labelData->end() || !it->is_string()) return {};
    return fill(it->get<std::string>(), para);
}

std::string Zintar_i18nMgr::getLabel(std::string_view key, const std::vector<std::string>& para) {
    checkInit();
    if (!labelData) return std::string(key);
    auto it = labelData->find(key);
    if (it == labelData->end() || !it->is_string()) return std::string(key);
    return fill(it->get<std::string>(), para);
}

std::optional<std::string> Zintar_i18nMgr::getSprite(std::string_view path) {
    if (GameName.empty()) {
        log::warn("{}", kNoGameName);
        return std::nullopt;
    }
    // Must come before spritePath, which needs the language. The path returned has no extension,
    // and nullopt means that no such picture exists in this language.
    checkInit();
    Resources* r = sdkResources();
    std::string full = spritePath(language, path);
    if (!r || !r->exists(full, {".png", ".jpg", ".jpeg"})) return std::nullopt;
    return full;
}

void Zintar_i18nMgr::addOrDelLabel(Zintar_i18nLabel& label, bool isAdd) {
    watchReset();
    if (isAdd) {
        // No check for duplicates, unlike addOrDelSprite: labels register from onStart, pictures
        // at each showing.
        labelArr.emplace_back(&label);
        return;
    }
    auto it = std::find_if(labelArr.begin(), labelArr.end(),
                           [&](const Ref<Zintar_i18nLabel>& r) { return r.get() == &label; });
    if (it != labelArr.end()) labelArr.erase(it);
}

void Zintar_i18nMgr::addOrDelSprite(Zintar_i18nSprite& sprite, bool isAdd) {
    watchReset();
    auto it = std::find_if(spriteArr.begin(), spriteArr.end(),
                           [&](const Ref<Zintar_i18nSprite>& r) { return r.get() == &sprite; });
    if (isAdd) {
        // Once, however often its object is switched on.
        if (it == spriteArr.end()) spriteArr.emplace_back(&sprite);
        return;
    }
    if (it != spriteArr.end()) spriteArr.erase(it);
}

// --- labels ---------------------------------------------------------------------------------------------------

void Zintar_i18nLabel::settings(SettingsVisitor& s) {
    s("i8n_string", i8n_string);
    s("i18n_params", i18n_params);
}

void Zintar_i18nLabel::setEndValue() {
    if (isDestroying() || object().isDestroying()) return;
    if (auto* text = object().getComponent<Text>()) text->setText(Zintar_i18nMgr::getLabel(i8n_string, i18n_params));
}

// Shows the new text at once, even if the label has not started and is not yet registered for
// language changes.
void Zintar_i18nLabel::init(std::string str, std::vector<std::string> para) {
    i8n_string = std::move(str);
    i18n_params = std::move(para);
    setEndValue();
}

void Zintar_i18nLabel::onStart() {
    Zintar_i18nMgr::addOrDelLabel(*this, true);
    setEndValue();
}

void Zintar_i18nLabel::onDestroy() {
    Zintar_i18nMgr::addOrDelLabel(*this, false);
}

// --- pictures -------------------------------------------------------------------------------------------------

void Zintar_i18nSprite::settings(SettingsVisitor& s) {
    s("i8n_string", i8n_string);
}

void Zintar_i18nSprite::setSprite() {
    if (isDestroying() || object().isDestroying()) return;
    auto* image = object().getComponent<Image>();
    if (!image) return;
    auto path = Zintar_i18nMgr::getSprite(i8n_string);
    // Without a picture for this language the image keeps the one it has.
    if (!path) return;
    image->setSprite(*path);
    // The new picture is a whole file, so an atlas cell or a partial UV rectangle left from the
    // old one would show only a piece of it.
    image->clearAtlasCell();
    image->setUvRect({0, 0, 1, 1});
    image->setType(ImageType::Simple);
    if (auto* rect = object().getComponent<RectLayout>()) {
        // The UI's own size comes first, then the PNG header. If neither gives a size, as for a
        // JPEG the UI cannot measure, the rectangle keeps its size.
        std::optional<Vec2> size = image->nativeSize();
        if (!size) {
            if (Resources* r = sdkResources()) size = pngSize(*r, *path);
            if (size) image->setStoredNativeSize(*size);
        }
        if (size) rect->setSize(*size);
    }
}

// Takes the part after the last slash as the picture's key, so "a/b/start" gives "start"; a name
// without a slash is used whole. getSprite puts the language's folder in front of such a key.
void Zintar_i18nSprite::chooseSpriteName() {
    auto* image = object().getComponent<Image>();
    if (!image || image->sprite().empty()) return;
    const std::string& sprite = image->sprite();
    const std::size_t slash = sprite.rfind('/');
    setI18n_string(slash == std::string::npos ? sprite : sprite.substr(slash + 1));
}

void Zintar_i18nSprite::onShow() {
    // Hiding does not unregister the picture, so a language change reaches hidden ones too; only
    // onDestroy takes it off the list.
    Zintar_i18nMgr::addOrDelSprite(*this, true);
    setSprite();
}

void Zintar_i18nSprite::onDestroy() {
    Zintar_i18nMgr::addOrDelSprite(*this, false);
}

} // namespace zintar
