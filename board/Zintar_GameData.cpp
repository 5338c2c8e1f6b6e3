/*
 * Turns a parsed JSON board into a Zintar_GameData, and stored position text into floats.
 * readGameData runs a chain of checks through one local Reader; the first check that fails ends
 * the chain, leaves its message in the reader and makes the whole result std::nullopt, so a
 * half-read board is not handed out. Positions are only checked for being text at that stage.
 * parsePosition judges the number later and swaps a bad one for a fallback, so one broken
 * coordinate does not cost the player the board.
 */
#include "board/Zintar_GameData.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include <charconv>
#include <cmath>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"

namespace zintar {
namespace {

// Bounds of the stored integers: a ladder index or count that no play can reach is damage, not a board.
struct IntBounds {
    int min;
    int max;
};
// A plausibility limit only: whether the target index fits the ladder in use is decided by
// canStartBoard, which knows the number of rungs.
constexpr IntBounds kLadderIndex{0, 999'999};
constexpr IntBounds kCount{0, 999'999'999};
constexpr IntBounds kScaleIndexBounds{0, kMaxScaleIndex};
constexpr IntBounds kRecordType{0, 1};
// Positions lie within a few units of the board's centre.
constexpr float kMaxPosition = 10'000.0f;

// Reads the stored board, naming the first field that cannot be taken in `problem_`.
class Reader {
public:
    bool text(const nlohmann::json& node, const char* key, std::string& out, const std::string& at) {
        const nlohmann::json* v = find(node, key, at);
        if (!v) return false;
        if (!v->is_string()) return fail(at + key, "must be a text, not " + platform::describeJson(*v));
        out = v->get<std::string>();
        return true;
    }

    // Both bounds are inclusive, and `out` is written only after they hold, so a refused value
    // leaves the record's default in place.
    bool integer(const nlohmann::json& node, const char* key, int& out, IntBounds bounds, const std::string& at) {
        const nlohmann::json* v = find(node, key, at);
        if (!v) return false;
        std::optional<int> n = platform::jsonToInt(*v);
        if (!n || *n < bounds.min || *n > bounds.max) {
            return fail(at + key, fmt::format("{} must be an integer from {} to {}", platform::describeJson(*v),
                                              bounds.min, bounds.max));
        }
        out = *n;
        return true;
    }

    bool position(const nlohmann::json& node, std::string& x, std::string& y, std::string& z, const std::string& at) {
        return text(node, "PosX", x, at) && text(node, "PosY", y, at) && text(node, "PosZ", z, at);
    }

    template <typename T, typename F>
    bool list(const nlohmann::json& root, const char* key, std::vector<T>& out, F read) {
        const nlohmann::json* v = find(root, key, "");
        if (!v) return false;
        if (!v->is_array()) return fail(key, "must be a list, not " + platform::describeJson(*v));
        // Elements ahead of a bad one are already in `out` when this returns false; readGameData
        // then drops the whole record. An empty array passes and gives an empty vector.
        for (std::size_t i = 0; i < v->size(); ++i) {
            const std::string at = fmt::format("{}[{}].", key, i);
            T record;
            if (!(*v)[i].is_object()) return fail(at, "must be an object, not " + platform::describeJson((*v)[i]));
            if (!read((*v)[i], record, at)) return false;
            out.push_back(std::move(record));
        }
        return true;
    }

    const std::string& problem() const { return problem_; }

private:
    const nlohmann::json* find(const nlohmann::json& node, const char* key, const std::string& at) {
        auto it = node.find(key);
        if (it == node.end()) {
            fail(at + key, "is missing");
            return nullptr;
        }
        return &*it;
    }

    // Returns false in every case so that a check can report and leave in one statement. List
    // elements pass their prefix as the field, so "ModeData[2]." loses its dot and is shown as
    // 'ModeData[2]'.
    bool fail(const std::string& field, const std::string& what) {
        std::string_view name = field;
        if (name.ends_with('.')) name.remove_suffix(1);
        problem_ = fmt::format("'{}' {}", name, what);
        return false;
    }

    std::string problem_;
};

} // namespace

std::optional<Zintar_GameData> readGameData(const nlohmann::json& root, std::string* problem) {
    Reader r;
    Zintar_GameData data;
    auto block = [&r](const nlohmann::json& n, Zintar_GameModelData& b, const std::string& at) {
        return r.position(n, b.PosX, b.PosY, b.PosZ, at) && r.text(n, "Num", b.Num, at) &&
               r.integer(n, "ScaleIndex", b.ScaleIndex, kScaleIndexBounds, at) &&
               r.integer(n, "Type", b.Type, kRecordType, at);
    };
    auto coin = [&r](const nlohmann::json& n, Zintar_GameCoinData& c, const std::string& at) {
        return r.position(n, c.PosX, c.PosY, c.PosZ, at) && r.integer(n, "LianJiCount", c.LianJiCount, kCount, at);
    };
    auto chest = [&r](const nlohmann::json& n, Zintar_GameBaoXiangData& c, const std::string& at) {
        return r.position(n, c.PosX, c.PosY, c.PosZ, at);
    };
    if (!root.is_object()) {
        if (problem) *problem = "must be an object, not " + platform::describeJson(root);
        return std::nullopt;
    }
    // The && chain stops at the first failure. A later check would otherwise overwrite the message
    // in the reader, and with several bad fields the first in this order is the one named.
    const bool ok = r.integer(root, "TargetIndex", data.TargetIndex, kLadderIndex, "") &&
                    r.integer(root, "BaoXiangIndex", data.BaoXiangIndex, kLadderIndex, "") &&
                    r.integer(root, "TongGuanNum", data.TongGuanNum, kCount, "") &&
                    r.list(root, "ModeData", data.ModeData, block) && r.list(root, "CoinData", data.CoinData, coin) &&
                    r.list(root, "BaoXiangData", data.BaoXiangData, chest);
    if (!ok) {
        if (problem) *problem = r.problem();
        return std::nullopt;
    }
    return data;
}

float parsePosition(const std::string& text, float fallback) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so `ptr != end` is what refuses
    // "1.5abc". It also accepts "inf" and "nan", hence the isfinite test. A value of exactly 10000
    // still passes.
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value) || std::fabs(value) > kMaxPosition) {
        platform::log::error("saved position '{}' is not a number within ±{}: using {}", platform::clipText(text),
                             kMaxPosition, fallback);
        return fallback;
    }
    return value;
}

} // namespace zintar
