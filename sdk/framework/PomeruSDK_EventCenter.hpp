// The event center: named notifications, without payload or with one of a fixed type, between parts that do not know
// each other.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "sdk/framework/PomeruSDK_Listener.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"
#include "sdk/framework/PomeruSDK_UsageError.hpp"

namespace pomeru {

// An entry of the event table; its kind (which PomeruSDK_EventInfo<T>) is fixed by the first listener of its name.
class PomeruSDK_IEventInfo {
public:
    virtual ~PomeruSDK_IEventInfo() = default;
    // "no payload", or the payload type, for error texts.
    virtual std::string kindName() const = 0;
};

// The listeners of one name, in the order they were added (a listener added twice is called twice).
template <typename T = void> class PomeruSDK_EventInfo final : public PomeruSDK_IEventInfo {
public:
    explicit PomeruSDK_EventInfo(PomeruSDK_Listener<T> first) { actions.push_back(std::move(first)); }
    std::string kindName() const override { return kindNameOf(); }
    static std::string kindNameOf() {
        if constexpr (std::is_void_v<T>) {
            return "no payload";
        } else {
            return std::string("a payload of type ") + typeid(T).name();
        }
    }

    std::vector<PomeruSDK_Listener<T>> actions;
};

// Listeners are identified by owner and function (PomeruSDK_Listener); one whose owner is gone is skipped and dropped.
// Using a name with a listener or payload of another kind than its entry's is a usage error: PomeruSDK_UsageError is
// raised and nothing changes. What a listener raises reaches the caller of the trigger, and the later listeners of
// that trigger do not run.
class PomeruSDK_EventCenter : public PomeruSDK_BaseManager<PomeruSDK_EventCenter> {
public:
    std::map<std::string, std::unique_ptr<PomeruSDK_IEventInfo>, std::less<>> eventDic;

    template <typename T> void AddEventListener(std::string_view name, PomeruSDK_Listener<T> listener) {
        if (auto* info = entry<T>(name, "AddEventListener")) {
            prune(*info);
            info->actions.push_back(std::move(listener));
            return;
        }
        eventDic.emplace(std::string(name), std::make_unique<PomeruSDK_EventInfo<T>>(std::move(listener)));
    }
    template <typename Owner, typename R, typename... A>
    void AddEventListener(std::string_view name, Owner& owner, R (Owner::*method)(A...)) {
        AddEventListener(name, PomeruSDK_Listener<PayloadOf<A...>>::of(owner, method));
    }

    // Removes the most recently added occurrence of the listener; an absent one changes nothing. The entry stays, with
    // its kind, even when its list becomes empty.
    template <typename T> void RemoveEventListener(std::string_view name, const PomeruSDK_Listener<T>& listener) {
        auto* info = entry<T>(name, "RemoveEventListener");
        if (!info) return;
        prune(*info);
        for (auto it = info->actions.rbegin(); it != info->actions.rend(); ++it) {
            if (it->sameAs(listener)) {
                info->actions.erase(std::next(it).base());
                return;
            }
        }
    }
    template <typename Owner, typename R, typename... A>
    void RemoveEventListener(std::string_view name, Owner& owner, R (Owner::*method)(A...)) {
        RemoveEventListener(name, PomeruSDK_Listener<PayloadOf<A...>>::of(owner, method));
    }

    // Calls the listeners in the order of addition, as the list stands when the trigger begins: a listener added or
    // removed meanwhile takes effect from the next trigger. A name not in the table is silent and is not entered.
    void EventTrigger(std::string_view name) { trigger<void>(name, nullptr); }
    template <typename T> void EventTrigger(std::string_view name, const T& info) { trigger<T>(name, &info); }

    // Removes every name and every listener.
    void Clear() { eventDic.clear(); }

private:
    template <typename... A> struct Payload { using type = void; };
    template <typename A> struct Payload<A> { using type = std::remove_cvref_t<A>; };
    template <typename... A> using PayloadOf = typename Payload<A...>::type;

    // The entry of `name` as a T entry; nullptr when the name is not in the table.
    template <typename T> PomeruSDK_EventInfo<T>* entry(std::string_view name, const char* operation) {
        auto it = eventDic.find(name);
        if (it == eventDic.end()) return nullptr;
        auto* info = dynamic_cast<PomeruSDK_EventInfo<T>*>(it->second.get());
        if (!info) {
            throw PomeruSDK_UsageError(std::string(operation) + "(\"" + std::string(name) + "\") with " +
                                       PomeruSDK_EventInfo<T>::kindNameOf() + ": the event carries " +
                                       it->second->kindName());
        }
        return info;
    }

    template <typename T> static void prune(PomeruSDK_EventInfo<T>& info) {
        std::erase_if(info.actions, [](const PomeruSDK_Listener<T>& l) { return !l.alive(); });
    }

    template <typename T> void trigger(std::string_view name, const void* payload) {
        auto* info = entry<T>(name, "EventTrigger");
        if (!info) return;
        prune(*info);
        if (info->actions.empty()) return;
        const std::vector<PomeruSDK_Listener<T>> snapshot = info->actions;
        for (const auto& listener : snapshot) {
            if (!listener.alive()) continue;
            if constexpr (std::is_void_v<T>) {
                listener.function()();
            } else {
                listener.function()(*static_cast<const T*>(payload));
            }
        }
    }
};

} // namespace pomeru
