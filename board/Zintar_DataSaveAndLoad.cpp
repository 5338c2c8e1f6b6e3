/*
 * Saves the live board as one JSON string in the key-value store and rebuilds the board from that
 * string. On a save, ObjectToJson copies blocks, coins and chests into three reused lists, bundles
 * them with the manager's counters and hands the bundle to GameDataToJson. On a load, JsonToObject
 * parses the text, reads it into the same data type, validates it against the ladder and only then
 * passes it to the manager. Both directions need the game manager instance to exist and end early
 * without it.
 */
#include "board/Zintar_DataSaveAndLoad.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

#include "board/Zintar_BaoXiangController.hpp"
#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_CoinController.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"

namespace zintar {
namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Writes a quoted JSON string, escaping quotes, backslashes and control characters so that any
// block number text stays parseable.
void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// The key is written unescaped, so it must hold no quote, backslash or control character; the
// callers here pass plain literals.
void appendKey(std::string& out, std::string_view key) {
    out += '"';
    out += key;
    out += "\":";
}

void appendInt(std::string& out, int value) {
    // Sixteen characters hold any 32-bit int, whose longest text "-2147483648" has eleven, so the
    // error code needs no check.
    std::array<char, 16> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), end);
}

void appendPosition(std::string& out, const std::string& x, const std::string& y, const std::string& z) {
    appendKey(out, "PosX");
    appendString(out, x);
    out += ',';
    appendKey(out, "PosY");
    appendString(out, y);
    out += ',';
    appendKey(out, "PosZ");
    appendString(out, z);
}

Vec3 positionOf(const SceneObject& object) {
    return object.transform().position();
}

// The combo count that made a coin: its controller's, else read from its name ("Coin" and its worth, the count - 2).
int comboCountOf(const SceneObject& coin) {
    // The controller's own count wins; the name is parsed only for a coin object without that
    // component.
    if (const auto* controller = coin.getComponent<Zintar_CoinController>()) return controller->MLianJiCount();
    int worth = 1;
    const std::string& name = coin.name();
    // The name must contain "Coin", which CollectCoinData has checked before it calls; otherwise
    // the offset would be meaningless. "Coin5" gives a worth of 5 and so a count of 7.
    const char* first = name.data() + name.find("Coin") + 4;
    const char* last = name.data() + name.size();
    // The whole rest of the name must be a number: a missing number, trailing text such as "5x" or
    // an overflow falls back to worth 1, a count of 3.
    if (auto [end, ec] = std::from_chars(first, last, worth); ec != std::errc() || end != last) worth = 1;
    return worth + 2;
}

} // namespace

// Works in whole thousandths so that rounding happens once and the digits can then be produced by
// integer arithmetic. The text uses no locale, so the separator cannot change with the system's
// settings.
std::string Zintar_DataSaveAndLoad::PositionText(float value) {
    const double x = value;
    // Infinity and NaN have no JSON number form and no place on a board, so they are stored as the
    // centre coordinate.
    if (!std::isfinite(x)) return "0";
    // In thousandths. A binary midpoint at the third place is an odd multiple of 1/16 (x * 16 odd): the only case
    // where the exact value ties, and it goes to the even neighbour. Every other value rounds to the nearest.
    double thousandths = 0;
    const double sixteenths = x * 16.0;
    // Beyond 9.0e15 doubles come close to the limit where they can no longer tell odd from even,
    // so the midpoint test is confined to smaller values.
    if (std::abs(sixteenths) < 9.0e15 && sixteenths == std::floor(sixteenths) &&
        std::fmod(std::abs(sixteenths), 2.0) == 1.0) {
        const double magnitude = std::abs(x) * 1000.0; // exact: n * 62.5
        double down = std::floor(magnitude);
        // Rounds to the even neighbour: 0.0625 gives 62.5, floor 62 is even and stays, so the text
        // is "0.062"; 0.1875 gives 187.5, floor 187 is odd and becomes 188, so "0.188".
        if (std::fmod(down, 2.0) != 0.0) down += 1.0;
        thousandths = std::copysign(down, x);
    } else {
        // The correctly rounded three-place text, read back as thousandths.
        std::array<char, 400> buf{};
        // The buffer is ample: the largest float has 39 digits before the point.
        auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, 3);
        if (ec != std::errc()) return "0";
        std::string text(buf.data(), end);
        // Dropping the point multiplies by 1000 without arithmetic error: "-1.250" becomes
        // "-1250".
        text.erase(text.find('.'), 1);
        double parsed = 0;
        std::from_chars(text.data(), text.data() + text.size(), parsed);
        thousandths = parsed;
    }
    // Also catches negative zero, as from -0.0004, which would otherwise risk a "-0" in the text.
    if (thousandths == 0) return "0";
    // Whole thousandths, so the text is exact: integer part, then up to three digits without trailing zeros.
    const long long whole = std::llround(thousandths);
    // The sign is taken off first because / and % keep it: -500 would give an integer part of 0
    // and lose the minus.
    const long long magnitude = whole < 0 ? -whole : whole;
    std::string out = whole < 0 ? "-" : "";
    out += std::to_string(magnitude / 1000);
    long long fraction = magnitude % 1000;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Restores the leading zeros that the integer lost: a fraction of 62 becomes "062",
        // whereas 500 needs no padding and is trimmed to "5". The trimming ends because the
        // fraction is not zero.
        digits.insert(0, 3 - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        out += '.';
        out += digits;
    }
    return out;
}

std::string Zintar_DataSaveAndLoad::GameDataToJson(const Zintar_GameData& data) {
    std::string out;
    // Only an estimate to avoid repeated growth; longer text still fits. Ten blocks and five
    // pick-ups reserve 128 + 960 + 400 = 1488 bytes.
    out.reserve(128 + 96 * data.ModeData.size() + 80 * (data.CoinData.size() + data.BaoXiangData.size()));
    out += '{';
    appendKey(out, "TargetIndex");
    appendInt(out, data.TargetIndex);
    out += ',';
    appendKey(out, "BaoXiangIndex");
    appendInt(out, data.BaoXiangIndex);
    out += ',';
    appendKey(out, "TongGuanNum");
    appendInt(out, data.TongGuanNum);
    out += ',';
    appendKey(out, "ModeData");
    out += '[';
    for (std::size_t i = 0; i < data.ModeData.size(); ++i) {
        const Zintar_GameModelData& m = data.ModeData[i];
        // The comma goes before every element but the first, so an empty list comes out as a valid
        // "[]".
        if (i) out += ',';
        out += '{';
        appendPosition(out, m.PosX, m.PosY, m.PosZ);
        out += ',';
        appendKey(out, "Num");
        // The number is written as a string because it is a ladder name compared as text, and may
        // be the black block's mark instead of a ladder rung.
        appendString(out, m.Num);
        out += ',';
        appendKey(out, "ScaleIndex");
        appendInt(out, m.ScaleIndex);
        out += ',';
        appendKey(out, "Type");
        appendInt(out, m.Type);
        out += '}';
    }
    out += "],";
    appendKey(out, "CoinData");
    out += '[';
    for (std::size_t i = 0; i < data.CoinData.size(); ++i) {
        const Zintar_GameCoinData& c = data.CoinData[i];
        if (i) out += ',';
        out += '{';
        appendPosition(out, c.PosX, c.PosY, c.PosZ);
        out += ',';
        appendKey(out, "LianJiCount");
        appendInt(out, c.LianJiCount);
        out += '}';
    }
    out += "],";
    appendKey(out, "BaoXiangData");
    out += '[';
    for (std::size_t i = 0; i < data.BaoXiangData.size(); ++i) {
        const Zintar_GameBaoXiangData& b = data.BaoXiangData[i];
        if (i) out += ',';
        out += '{';
        appendPosition(out, b.PosX, b.PosY, b.PosZ);
        out += '}';
    }
    out += "]}";
    return out;
}

// Decides by state, not by name, so both collectors share it and an object with neither controller
// counts as live while it is active.
bool Zintar_DataSaveAndLoad::IsLivePickUp(const SceneObject& pickUp) {
    // A collected pick-up plays its leaving animation before it goes: it is no longer on the board.
    if (pickUp.isDestroying() || !pickUp.activeInHierarchy()) return false;
    if (const auto* coin = pickUp.getComponent<Zintar_CoinController>(); coin && coin->Collected()) return false;
    if (const auto* chest = pickUp.getComponent<Zintar_BaoXiangController>(); chest && chest->Collected()) return false;
    return true;
}

void Zintar_DataSaveAndLoad::CollectCoinData(const SceneObject& area) {
    coinDataList.clear();
    for (const auto& child : area.children()) {
        // The name test comes first, since comboCountOf relies on it.
        if (!contains(child->name(), "Coin") || !IsLivePickUp(*child)) continue;
        const Vec3 p = positionOf(*child);
        coinDataList.push_back({PositionText(p.x), PositionText(p.y), PositionText(p.z), comboCountOf(*child)});
    }
}

void Zintar_DataSaveAndLoad::CollectBaoXiangData(const SceneObject& area) {
    baoXiangDataList.clear();
    for (const auto& child : area.children()) {
        // A name holding both words belongs to the coins, so no pick-up is saved in both lists.
        if (!contains(child->name(), "BaoXiang") || contains(child->name(), "Coin") || !IsLivePickUp(*child)) continue;
        const Vec3 p = positionOf(*child);
        baoXiangDataList.push_back({PositionText(p.x), PositionText(p.y), PositionText(p.z)});
    }
}

void Zintar_DataSaveAndLoad::ObjectToJson() {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    // Each early return comes before the store is written, so the previously saved board stays as
    // it was.
    if (!manager) {
        log::error("ObjectToJson: no game manager: the board is not saved");
        return;
    }
    Zintar_ShootBlockController* shooter = manager->ShootBlockCtr();
    // The waiting block is the center block component on the shooter's own object. Without it the
    // saved board would have no block of type 1, and ValidateGameData would reject it on loading.
    auto* waiting = shooter ? shooter->object().getComponent<Zintar_CenterBlockController>() : nullptr;
    if (!waiting) {
        log::warn("ObjectToJson: no shoot block waits: the board is not saved");
        return;
    }
    // 1.
    modeDataList.clear();
    // Cleared here as well as in the collectors, because those are skipped when there is no play
    // area and the pick-ups of an earlier save would be stored again.
    coinDataList.clear();
    baoXiangDataList.clear();
    auto record = [](const Zintar_CenterBlockController& block, int type) {
        const Vec3 p = block.transform().position();
        return Zintar_GameModelData{PositionText(p.x), PositionText(p.y), PositionText(p.z),
                                    block.MNUm(),      block.MScale(),    type};
    };
    // 2. The blocks in play (not whatever else lies under the play area, nor blocks going this frame).
    for (const auto& ref : manager->CenterBlockList()) {
        const Zintar_CenterBlockController* block = ref.get();
        if (!block || block->object().isDestroying()) continue;
        modeDataList.push_back(record(*block, 0));
    }
    // 3.
    modeDataList.push_back(record(*waiting, 1));
    // 4. and 5.
    if (const SceneObject* area = manager->CenterBlockParent()) {
        CollectCoinData(*area);
        CollectBaoXiangData(*area);
    }
    // 6.
    Zintar_GameData data;
    data.TargetIndex = manager->TargetIndex();
    data.BaoXiangIndex = manager->BaoXiangIndex();
    data.TongGuanNum = manager->TongGuanNum();
    // Copied, not moved, so the member lists keep their contents and capacity for the next save.
    data.ModeData = modeDataList;
    data.CoinData = coinDataList;
    data.BaoXiangData = baoXiangDataList;
    store().setString(kStoreKey, GameDataToJson(data));
}

std::optional<std::string> Zintar_DataSaveAndLoad::ValidateGameData(const Zintar_GameData& data,
                                                                    Zintar_GameManager& manager) {
    // Without a model the ladder has no rungs, so every target index is refused. With ten rungs, 0
    // to 9 pass.
    const Zintar_GameManagerModel* model = manager.GameManagerModel();
    const int rungs = model ? static_cast<int>(model->NumList().size()) : 0;
    if (data.TargetIndex < 0 || data.TargetIndex >= rungs)
        return "its target index " + std::to_string(data.TargetIndex) + " is off the ladder of " +
               std::to_string(rungs) + " rungs";
    int waiting = 0;
    for (const Zintar_GameModelData& m : data.ModeData) {
        if (m.Type == 1) {
            ++waiting;
        } else if (m.Type != 0) {
            return "a block has the kind " + std::to_string(m.Type);
        }
        // The black block has no rung of its own, so it is let through before the ladder lookup.
        if (m.Num != Zintar_CenterBlockController::kBlack && manager.IndexOf(m.Num) < 0)
            return "the block number '" + m.Num + "' is not on the ladder";
    }
    // Checked after the loop because the shoot block may stand anywhere in the list; zero and two
    // or more both fail.
    if (waiting != 1) return std::to_string(waiting) + " shoot blocks instead of one";
    return std::nullopt;
}

void Zintar_DataSaveAndLoad::startFresh(Zintar_GameManager& manager) {
    manager.SetTargetIndexByNewGame(kFreshTargetIndex);
}

void Zintar_DataSaveAndLoad::JsonToObject() {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) {
        log::error("JsonToObject: no game manager to build the board");
        return;
    }
    // 1. and 2.
    const std::string text = store().getString(kStoreKey);
    // Nothing saved yet is a normal start, so it is not logged as an error.
    if (text.empty() || text == "[]") {
        startFresh(*manager);
        return;
    }
    // 3. The whole board is checked before any of it is built.
    JsonParse parse = parseJson(text, kMessageJsonLimits);
    // Holds the reason for the log: the parser's error at first, replaced by the reader's or the
    // validator's message if a later stage fails.
    std::string problem = parse.error;
    std::optional<Zintar_GameData> data = parse ? readGameData(parse.value, &problem) : std::nullopt;
    if (data) {
        if (std::optional<std::string> invalid = ValidateGameData(*data, *manager)) {
            problem = *invalid;
            // Emptying the optional sends a rejected board down the same path as an unreadable
            // one.
            data.reset();
        }
    }
    if (!data) {
        log::error("JsonToObject: the saved board '{}' cannot be rebuilt ({}): starting a new board", kStoreKey,
                   problem);
        startFresh(*manager);
        return;
    }
    manager->CreateByData(*data);
}

} // namespace zintar
