// A list of callbacks a widget fires (onClick, onValueChanged): safe to change from inside a callback.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/log.hpp"

namespace platform {

struct HandlerId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const HandlerId&) const = default;
};

template <typename... Args> class HandlerList {
public:
    using Function = std::function<void(Args...)>;

    HandlerId add(Function function) {
        if (!function) return {};
        HandlerId id{nextId_++};
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(function)}));
        return id;
    }
    void remove(HandlerId id) {
        std::erase_if(entries_, [id](const auto& e) {
            if (e->id != id) return false;
            e->removed = true;
            return true;
        });
    }
    void clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Calls every handler in the order added. A handler added meanwhile waits for the next call, one removed
    // meanwhile is skipped; a throwing handler is logged and the rest still run.
    void invoke(Args... args) const {
        auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e->removed) continue;
            try {
                e->function(args...);
            } catch (const std::exception& ex) {
                log::error("{} handler failed: {}", name_, ex.what());
            } catch (...) {
                log::error("{} handler failed", name_);
            }
        }
    }

    // Names the list in log lines ("onClick of 'Canvas/Buy'").
    void setName(std::string_view name) { name_ = name; }

private:
    struct Entry {
        HandlerId id;
        Function function;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    std::string_view name_ = "UI";
};

} // namespace platform
