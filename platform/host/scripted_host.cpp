#include "platform/host/scripted_host.hpp"

#include <algorithm>

#include <spdlog/fmt/fmt.h>

namespace platform {

HostCallResult ScriptedHost::call(std::string_view method, std::vector<HostValue> args, HostKind resultKind) {
    calls_.push_back({std::string(method), args, frame_});
    auto it = answers_.find(method);
    if (it == answers_.end()) return {false, {}, missingMethodError(method)};
    const ScriptedAnswer& answer = it->second;
    if (answer.fails) return {false, {}, answer.error};
    const HostValue value = answer.compute ? answer.compute(args) : answer.value;
    if (resultKind != HostKind::Void && kindOf(value) != resultKind) {
        return {false, {}, fmt::format("{} returns {}, not {}", method, kindName(kindOf(value)), kindName(resultKind))};
    }
    if (answer.reply && answer.reply->text) {
        sendLater(answer.reply->objectName, answer.reply->text(args), answer.reply->delayFrames);
    }
    return {true, resultKind == HostKind::Void ? HostValue(std::string()) : value, {}};
}

void ScriptedHost::update(std::int64_t frame, float) {
    frame_ = frame;
    // Sent in the order they were queued; a later one may be due earlier.
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [frame](const Pending& p) { return p.dueFrame <= frame; });
    std::vector<Pending> ready(std::make_move_iterator(pending_.begin()), std::make_move_iterator(due));
    pending_.erase(pending_.begin(), due);
    for (auto& p : ready) send(std::move(p.objectName), std::move(p.text));
}

ScriptedHost& ScriptedHost::on(std::string method, ScriptedAnswer answer) {
    answers_[std::move(method)] = std::move(answer);
    return *this;
}

ScriptedHost& ScriptedHost::returns(std::string method, HostValue value) {
    return on(std::move(method), ScriptedAnswer{std::move(value), false, {}, std::nullopt, {}});
}

ScriptedHost& ScriptedHost::fails(std::string method, std::string error) {
    return on(std::move(method), ScriptedAnswer{std::string(), true, std::move(error), std::nullopt, {}});
}

ScriptedHost& ScriptedHost::computes(std::string method,
                                     std::function<HostValue(const std::vector<HostValue>&)> answer) {
    ScriptedAnswer scripted;
    scripted.compute = std::move(answer);
    return on(std::move(method), std::move(scripted));
}

ScriptedHost& ScriptedHost::replies(std::string method, std::function<std::string(const std::vector<HostValue>&)> text,
                                    int delayFrames, std::string objectName) {
    ScriptedReply reply{std::move(objectName), std::move(text), delayFrames};
    return on(std::move(method), ScriptedAnswer{std::string(), false, {}, std::move(reply), {}});
}

void ScriptedHost::sendLater(std::string objectName, std::string text, int delayFrames) {
    pending_.push_back({frame_ + std::max(1, delayFrames), std::move(objectName), std::move(text)});
}

std::size_t ScriptedHost::callCount(std::string_view method) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [method](const HostCallRecord& c) { return c.method == method; }));
}

} // namespace platform
