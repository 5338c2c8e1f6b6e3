#include "board/Zintar_GameData.hpp"

#include <nlohmann/json.hpp>

#include <charconv>

#include "platform/core/log.hpp"

namespace zintar {
namespace {

template <typename T> bool readField(const nlohmann::json& node, const char* key, T& out) {
    auto it = node.find(key);
    if (it == node.end()) return false;
    if constexpr (std::is_same_v<T, int>) {
        if (!it->is_number_integer()) return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    }
    out = it->get<T>();
    return true;
}

bool readPosition(const nlohmann::json& node, std::string& x, std::string& y, std::string& z) {
    return readField(node, "PosX", x) && readField(node, "PosY", y) && readField(node, "PosZ", z);
}

template <typename T, typename F>
bool readList(const nlohmann::json& root, const char* key, std::vector<T>& out, F read) {
    auto it = root.find(key);
    if (it == root.end() || !it->is_array()) return false;
    for (const auto& element : *it) {
        T record;
        if (!element.is_object() || !read(element, record)) return false;
        out.push_back(std::move(record));
    }
    return true;
}

} // namespace

std::optional<Zintar_GameData> readGameData(const nlohmann::json& root) {
    if (!root.is_object()) return std::nullopt;
    Zintar_GameData data;
    bool ok = readField(root, "TargetIndex", data.TargetIndex) &&
              readField(root, "BaoXiangIndex", data.BaoXiangIndex) && readField(root, "TongGuanNum", data.TongGuanNum);
    ok = ok && readList(root, "ModeData", data.ModeData, [](const nlohmann::json& n, Zintar_GameModelData& r) {
             return readPosition(n, r.PosX, r.PosY, r.PosZ) && readField(n, "Num", r.Num) &&
                    readField(n, "ScaleIndex", r.ScaleIndex) && readField(n, "Type", r.Type);
         });
    ok = ok && readList(root, "CoinData", data.CoinData, [](const nlohmann::json& n, Zintar_GameCoinData& r) {
             return readPosition(n, r.PosX, r.PosY, r.PosZ) && readField(n, "LianJiCount", r.LianJiCount);
         });
    ok = ok &&
         readList(root, "BaoXiangData", data.BaoXiangData, [](const nlohmann::json& n, Zintar_GameBaoXiangData& r) {
             return readPosition(n, r.PosX, r.PosY, r.PosZ);
         });
    if (!ok) return std::nullopt;
    return data;
}

float parsePosition(const std::string& text, float fallback) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        platform::log::error("saved position '{}' is not a number: using {}", text, fallback);
        return fallback;
    }
    return value;
}

} // namespace zintar
