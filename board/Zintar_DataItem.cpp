/*
 * Converts the parsed JSON configuration into a Zintar_DataItem and gathers problems along the way
 * instead of stopping at the first. readDataItem drives a FieldReader, whose list reader calls
 * back into it for each element, so nested lists such as the gift box rewards use the same steps.
 * Each level extends the field path, which lets a problem name the exact place in the file.
 * Members that cannot be read keep their default values, so the result is usable as valid input
 * only if no problem was added.
 */
#include "board/Zintar_DataItem.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include <limits>
#include <optional>
#include <string_view>

#include "platform/core/json_input.hpp"

namespace zintar {
namespace {

// Walks one JSON object, reading declared members and recording what is missing or of the wrong type.
class FieldReader {
public:
    // Problems are appended to the caller's vector, which is neither cleared here nor owned, so it
    // must outlive the reader.
    FieldReader(std::vector<ConfigProblem>& problems) : problems_(problems) {}

    void problem(std::string field, std::string message) {
        problems_.push_back({std::move(field), std::move(message)});
    }

    // The member `key` of `object`, or nullptr after a problem when it is absent.
    const nlohmann::json* member(const nlohmann::json& object, std::string_view key, const std::string& field) {
        auto it = object.find(key);
        if (it == object.end()) {
            problem(field, "is missing");
            return nullptr;
        }
        // Points into the document itself, so it stays valid only while the document lives
        // unchanged.
        return &*it;
    }

    // An integer within [min, max]; out of int's range or of the bounds it is a problem and `out` is kept.
    bool readInt(const nlohmann::json& value, int& out, const std::string& field,
                 int min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max()) {
        // The test is on the JSON type, not the value: 5.0 is stored as a floating-point number
        // and is rejected although it is whole.
        if (!value.is_number_integer()) {
            problem(field, fmt::format("must be an integer, not {}", describe(value)));
            return false;
        }
        // Checked before the bounds: 3000000000 is a JSON integer but does not fit a 32-bit int,
        // and narrowing it would give a different number.
        std::optional<int> n = platform::jsonToInt(value);
        if (!n) {
            problem(field, fmt::format("{} is out of the integer range", platform::describeJson(value)));
            return false;
        }
        if (*n < min || *n > max) {
            // With no upper limit the message leaves it out: -1 against a minimum of 0 reads "-1
            // must be 0 or more".
            problem(field, max == std::numeric_limits<int>::max() ? fmt::format("{} must be {} or more", *n, min)
                                                                  : fmt::format("{} must be {} to {}", *n, min, max));
            return false;
        }
        out = *n;
        return true;
    }

    bool readString(const nlohmann::json& value, std::string& out, const std::string& field) {
        if (value.is_string()) {
            out = value.get<std::string>();
            return true;
        }
        problem(field, fmt::format("must be a string, not {}", describe(value)));
        return false;
    }

    // A list member: each element read by `readElement(element, out, field)`; failed elements are left out.
    template <typename T, typename F>
    void readList(const nlohmann::json& object, std::string_view key, std::vector<T>& out, const std::string& field,
                  F&& readElement) {
        // A missing list has already been reported by member, so returning here adds no second
        // problem and leaves the list empty.
        const nlohmann::json* list = member(object, key, field);
        if (!list) return;
        if (!list->is_array()) {
            problem(field, fmt::format("must be a list, not {}", describe(*list)));
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            T element{};
            // The index in the path is that of the source list. For prices [10, "x", 30] the
            // result is [10, 30] and the problem names storePriceList[1], so positions in the
            // result can differ from those in the file.
            if (readElement((*list)[i], element, fmt::format("{}[{}]", field, i))) out.push_back(std::move(element));
        }
    }

    void intMember(const nlohmann::json& object, std::string_view key, int& out, const std::string& field,
                   int min = std::numeric_limits<int>::min()) {
        // A failed read needs no handling here: readInt has recorded the problem and left `out` at
        // its default.
        if (const auto* v = member(object, key, field)) readInt(*v, out, field, min);
    }
    void stringMember(const nlohmann::json& object, std::string_view key, std::string& out, const std::string& field) {
        if (const auto* v = member(object, key, field)) readString(*v, out, field);
    }
    void stringList(const nlohmann::json& object, std::string_view key, std::vector<std::string>& out,
                    const std::string& field) {
        readList(object, key, out, field,
                 [this](const nlohmann::json& v, std::string& s, const std::string& f) { return readString(v, s, f); });
    }

    // An element that must be an object; false after a problem otherwise.
    bool isObject(const nlohmann::json& value, const std::string& field) {
        // Callers test this before reading members; otherwise each lookup in a non-object would
        // add its own "is missing" problem.
        if (value.is_object()) return true;
        problem(field, fmt::format("must be an object, not {}", describe(value)));
        return false;
    }

    static std::string_view describe(const nlohmann::json& value) {
        // type_name() says "number" for integers and fractions alike, which would make "must be an
        // integer, not number" unhelpful.
        if (value.is_number_float()) return "a fraction";
        return value.type_name();
    }

private:
    std::vector<ConfigProblem>& problems_;
};

std::string join(std::string_view parent, std::string_view key) {
    // Parents may already carry an index: "giftBox[2]" and "reward" give "giftBox[2].reward",
    // whose first entry then becomes "giftBox[2].reward[0]".
    return fmt::format("{}.{}", parent, key);
}

} // namespace

Zintar_DataItem readDataItem(const nlohmann::json& root, std::vector<ConfigProblem>& problems) {
    Zintar_DataItem item;
    FieldReader r(problems);
    if (!root.is_object()) {
        r.problem("", fmt::format("the file must hold an object, not {}", FieldReader::describe(root)));
        // With no object at the root there is nothing to look up, so one problem with an empty
        // field name stands for the whole file.
        return item;
    }

    r.stringList(root, "scoreData", item.scoreData, "scoreData");

    r.readList(root, "modelData", item.modelData, "modelData",
               [&r](const nlohmann::json& v, Zintar_ModelDataItem& m, const std::string& f) {
                   if (!r.isObject(v, f)) return false;
                   r.intMember(v, "id", m.id, join(f, "id"));
                   r.intMember(v, "skinId", m.skinId, join(f, "skinId"));
                   r.stringList(v, "model", m.model, join(f, "model"));
                   r.stringList(v, "texture", m.texture, join(f, "texture"));
                   r.stringList(v, "color", m.color, join(f, "color"));
                   // True even if a member failed: the model stays in the list with defaults in
                   // the failed places, and only a non-object element is dropped.
                   return true;
               });

    r.readList(root, "storeData", item.storeData, "storeData",
               [&r](const nlohmann::json& v, Zintar_StoreDataItem& s, const std::string& f) {
                   if (!r.isObject(v, f)) return false;
                   r.intMember(v, "id", s.id, join(f, "id"));
                   r.stringMember(v, "name", s.name, join(f, "name"));
                   r.intMember(v, "unlockType", s.unlockType, join(f, "unlockType"));
                   return true;
               });

    r.readList(root, "storePriceList", item.storePriceList, "storePriceList",
               [&r](const nlohmann::json& v, int& price, const std::string& f) { return r.readInt(v, price, f, 0); });

    r.readList(root, "giftBox", item.giftBox, "giftBox",
               [&r](const nlohmann::json& v, Zintar_BaoXiangData& box, const std::string& f) {
                   if (!r.isObject(v, f)) return false;
                   r.intMember(v, "id", box.id, join(f, "id"));
                   // The inner list fills the box being built, so a bad reward is dropped without
                   // losing the box or its other rewards.
                   r.readList(v, "reward", box.reward, join(f, "reward"),
                              [&r](const nlohmann::json& e, Zintar_RewardData& reward, const std::string& ef) {
                                  if (!r.isObject(e, ef)) return false;
                                  r.stringMember(e, "name", reward.name, join(ef, "name"));
                                  // A negative value is reported, but the reward itself is kept
                                  // with its default value.
                                  r.intMember(e, "value", reward.value, join(ef, "value"), 0);
                                  return true;
                              });
                   return true;
               });
    return item;
}

} // namespace zintar
