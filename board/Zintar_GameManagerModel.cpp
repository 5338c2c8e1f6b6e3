/*
 * Turns the configuration file into the lists the game plays from and records what is wrong with
 * it on the way. Creating the component runs LoadJsonData, which locates and reads the file; it
 * and LoadJsonText both end in load, which resets the state, parses into dateItem, fills the lists
 * from it and then checks the ladder. Faults found in loading go through report into problems_,
 * and the configuration counts as valid only while that list is empty. The list loaders read
 * dateItem alone, so they give nothing useful before load has parsed a file.
 */
#include "board/Zintar_GameManagerModel.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <map>

#include "platform/core/color_parse.hpp"
#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/text_file.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/world.hpp"

namespace zintar {
namespace {

constexpr std::string_view kConfigPath = "Zintar/Data/gameConfig";
constexpr Color32 kFallbackColor{255, 255, 255, 255};

// The result is a view into the caller's characters, so it lives no longer than they do. Text of
// blanks only gives an empty view.
std::string_view trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    auto start = text.find_first_not_of(kSpace);
    if (start == std::string_view::npos) return {};
    auto end = text.find_last_not_of(kSpace);
    return text.substr(start, end - start + 1);
}

} // namespace

std::optional<Color32> parseRgb32(std::string_view text) {
    std::uint8_t bytes[4] = {};
    for (int i = 0; i < 4; ++i) {
        auto comma = text.find(',');
        // Only the last part may come without a comma: "1,2,3" fails here in the third round, at i
        // == 2.
        if (comma == std::string_view::npos && i < 3) return std::nullopt;
        std::string_view part = trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        int value = -1;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops at the first character it can't use, so comparing `end` turns down
        // "12x", which would otherwise pass as 12. The range is checked while the value is still
        // an int, because 256 would wrap to 0 in the byte.
        if (part.empty() || ec != std::errc{} || end != part.data() + part.size() || value < 0 || value > 255)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(value);
    }
    return Color32{bytes[0], bytes[1], bytes[2], bytes[3]};
}

// The path has to be set first, since LoadJsonData takes it from jsonPath; a value put there
// before creation is overwritten.
void Zintar_GameManagerModel::onCreate() {
    jsonPath = std::string(kConfigPath);
    LoadJsonData();
}

void Zintar_GameManagerModel::describe(nlohmann::json& node) const {
    node["rungs"] = numList.size();
    node["colors"] = colorList.size();
    node["valid"] = IsValid();
    if (!IsValid()) node["errors"] = ErrorText();
}

// An empty field means that the fault concerns the file as a whole. The log line comes first
// because both strings are moved away at the end.
void Zintar_GameManagerModel::report(std::string field, std::string message) {
    if (field.empty()) {
        log::error("game configuration '{}': {}", fileName_, message);
    } else {
        log::error("game configuration '{}': field '{}' {}", fileName_, field, message);
    }
    problems_.push_back({std::move(field), std::move(message)});
}

std::string Zintar_GameManagerModel::ErrorText() const {
    std::string text;
    for (const auto& p : problems_) {
        if (!text.empty()) text += '\n';
        text += p.field.empty() ? p.message : fmt::format("{} {}", p.field, p.message);
    }
    return text;
}

// Each way to fail leaves `text` unset and puts the reason in `unreadable`, which load then
// reports. Messages name the resource path until a file is found, and that file's own path from
// then on.
void Zintar_GameManagerModel::LoadJsonData() {
    fileName_ = jsonPath;
    std::optional<std::string> text;
    std::string unreadable;
    if (Resources* resources = world().service<Resources>(); !resources) {
        unreadable = "cannot be read: there are no asset folders";
    } else if (auto file = resources->locate(jsonPath, {".json", ""}); !file) {
        unreadable = "not found in the asset folders";
    } else {
        fileName_ = file->string();
        text = readTextFile(*file);
        if (!text) unreadable = "cannot be read";
    }
    // load gets only a view of the local string, which stays alive until the call returns.
    load(text ? std::optional<std::string_view>(*text) : std::nullopt, fileName_, unreadable);
}

void Zintar_GameManagerModel::LoadJsonText(std::string_view text, std::string fileName) {
    load(text, std::move(fileName), {});
}

void Zintar_GameManagerModel::load(std::optional<std::string_view> text, std::string fileName,
                                   const std::string& unreadable) {
    // The old problems must go before the first report, or the reason for an unreadable file would
    // be wiped with them. Clearing dateItem as well means that a failed reload leaves no lists
    // from the previous file.
    problems_.clear();
    read_ = false;
    dateItem = {};
    fileName_ = std::move(fileName);
    if (!unreadable.empty()) report("", unreadable);

    if (text) {
        JsonParse parse = parseJson(*text, kFileJsonLimits);
        if (!parse) {
            report("", fmt::format("is not JSON ({})", parse.error));
        } else {
            // The reader's findings are gathered apart and then passed through report, so that
            // they are logged with the file name like the others.
            std::vector<ConfigProblem> found;
            dateItem = readDataItem(parse.value, found);
            // A file that is not an object has said so; the checks of its contents would only repeat it.
            read_ = parse.value.is_object();
            for (auto& p : found) report(std::move(p.field), std::move(p.message));
        }
    }

    LoadNumDic();
    LoadTextureList(kDefaultSkinId);
    LoadColorList(kDefaultSkinId);
    LoadBaoXiangDataList();
    LoadPriceList();
    LoadStoreDataList();
    // Comes last because it examines numList and baoXiangDataList, which the loaders above have
    // just filled.
    if (read_) checkLadder();
}

// Compares beginnings, so "modelData" also finds a problem about "modelData[0].color[2]".
bool Zintar_GameManagerModel::hasProblemIn(std::string_view field) const {
    return std::any_of(problems_.begin(), problems_.end(),
                       [field](const ConfigProblem& p) { return p.field.starts_with(field); });
}

void Zintar_GameManagerModel::checkLadder() {
    // A ladder field that was already reported is not reported again as short.
    if (numList.size() < kMinLadderRungs && !hasProblemIn("scoreData")) {
        report("scoreData",
               fmt::format("holds {} rungs; the play loop needs at least {}", numList.size(), kMinLadderRungs));
    }
    // The keys are views into numList, which must not change during the loop. The first index of a
    // rung is kept: for "2", "4", "2" the report says that scoreData[2] repeats scoreData[0].
    std::map<std::string_view, std::size_t> seen;
    for (std::size_t i = 0; i < numList.size(); ++i) {
        const std::string& rung = numList[i];
        std::string field = fmt::format("scoreData[{}]", i);
        if (rung.empty()) {
            report(field, "is empty");
        } else if (rung.find("black") != std::string::npos || rung.find("target") != std::string::npos) {
            // Block numbers holding these words are bomb blocks and the block that reached a target.
            report(field, fmt::format("'{}' holds a word reserved for special blocks", rung));
        } else if (auto [it, inserted] = seen.emplace(rung, i); !inserted) {
            report(field, fmt::format("'{}' repeats scoreData[{}]", rung, it->second));
        }
    }
    for (std::size_t i = 0; i < baoXiangDataList.size(); ++i) {
        if (baoXiangDataList[i].reward.empty()) report(fmt::format("giftBox[{}].reward", i), "is empty");
    }
}

void Zintar_GameManagerModel::LoadNumDic() {
    numList = dateItem.scoreData;
}

// Several entries for the same skin are joined in file order. A skin without entries just gives an
// empty list; no problem is reported here.
void Zintar_GameManagerModel::LoadTextureList(int skinId) {
    textureList.clear();
    for (const auto& entry : dateItem.modelData) {
        if (entry.skinId != skinId) continue;
        for (const auto& name : entry.texture) textureList.push_back(LoadTexture(name));
    }
}

// Problems found here are added to those already held, because only load clears them.
void Zintar_GameManagerModel::LoadColorList(int skinId) {
    colorList.clear();
    bool anyEntry = false;
    for (std::size_t i = 0; i < dateItem.modelData.size(); ++i) {
        const auto& entry = dateItem.modelData[i];
        if (entry.skinId != skinId) continue;
        anyEntry = true;
        for (std::size_t j = 0; j < entry.color.size(); ++j) {
            auto colour = parseHexColor(entry.color[j]);
            if (!colour) {
                report(fmt::format("modelData[{}].color[{}]", i, j),
                       fmt::format("'{}' is not a colour: 6 or 8 hex digits, optionally after '#' or '0x'",
                                   entry.color[j]));
            }
            // A bad colour keeps its place so that the others stay on their rungs.
            colorList.push_back(colour.value_or(kFallbackColor));
        }
    }
    // Only a file that was read says anything about its colours, and a broken "modelData" has said it already.
    if (colorList.empty() && read_ && !hasProblemIn("modelData")) {
        report("modelData", anyEntry ? fmt::format("holds an empty colour list for skin {}", skinId)
                                     : fmt::format("holds no entry for skin {}", skinId));
    }
}

void Zintar_GameManagerModel::LoadBaoXiangDataList() {
    baoXiangDataList = dateItem.giftBox;
}

void Zintar_GameManagerModel::LoadPriceList() {
    priceList = dateItem.storePriceList;
}

void Zintar_GameManagerModel::LoadStoreDataList() {
    storeDataList = dateItem.storeData;
}

Zintar_Texture Zintar_GameManagerModel::LoadTexture(std::string_view name) const {
    return std::string(kTextureFolder) + std::string(name);
}

// A bad text is only logged here, not recorded as a problem, so IsValid keeps its answer.
Color32 Zintar_GameManagerModel::HexToColor(std::string_view hex) const {
    if (auto colour = parseHexColor(hex)) return *colour;
    log::error("HexToColor: '{}' is not a colour (6 or 8 hex digits, optionally after '#' or '0x'); white used", hex);
    return kFallbackColor;
}

Color32 Zintar_GameManagerModel::StringToRGB32(std::string_view str) const {
    if (auto colour = parseRgb32(str)) return *colour;
    log::error("StringToRGB32: '{}' is not four bytes 'r,g,b,a'; white used", str);
    return kFallbackColor;
}

} // namespace zintar
