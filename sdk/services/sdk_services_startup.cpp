/*
 * Gives the driver text commands that exercise the SDK's services, and hooks those services into
 * an application. The startup hook loads the deployment settings and then adds the handlers, five
 * as parts of the sdk command and one, http, through an engine system. An sdk handler checks its
 * words, calls the facade or its adapter and answers with JSON; bad words or an SDK that is not
 * started end in a DriverError. Calls that go to the network return before their answer is in, so
 * a script follows them with http settle, which runs frames until nothing is in flight.
 */
#include "sdk/services/sdk_services_startup.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "platform/app/application.hpp"
#include "platform/net/http_client.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/driver_command.hpp"
#include "platform/scene/engine_system.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/sdk_commands.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_AndroidUtil.hpp"
#include "sdk/services/PomeruSDK_BuriedPointInfo.hpp"
#include "sdk/services/PomeruSDK_Deployment.hpp"
#include "sdk/services/PomeruSDK_FitScreen.hpp"
#include "sdk/services/PomeruSDK_WXGameInputs.hpp"
#include "sdk/services/PomeruSDK_WebRequest.hpp"
#include "sdk/services/PomeruSDK_Yinsi.hpp"
#include "sdk/services/PomeruSDK_ageAppropriate.hpp"
#include "sdk/services/PomeruSDK_verified.hpp"
#include "sdk/services/sdk_clock.hpp"

namespace pomeru {
namespace {

// sdk video: asks the facade for a rewarded video; answers whether a request is pending afterwards.
// sdk video: takes no words of its own.
nlohmann::json videoCommand(platform::DriverCall& call) {
    // The count includes the words sdk and video themselves, so anything above 2 is extra and is
    // quoted back in the error.
    if (call.wordCount() > 2)
        throw platform::DriverError("extra words after sdk video: '" + call.restFrom(2, "words") + "'");
    PomeruSDKManager* facade = PomeruSDKManager::Instance();
    if (!facade) throw platform::DriverError("the SDK is not started");
    facade->showRewardVideo([] {}, [] {});
    return {{"pending", PomeruSDK_AndroidUtil::pendingVideo() != nullptr}};
}

// sdk yinsi icon PATH: the privacy badge under the object; sdk yinsi confirm TYPE: the privacy dialog (1 the
// confirmation form, 2 the policy, 3 the agreement). Then one frame; answers the dialog's path (null when none).
nlohmann::json yinsiCommand(platform::DriverCall& call) {
    PomeruSDKManager* facade = PomeruSDKManager::Instance();
    if (!facade) throw platform::DriverError("the SDK is not started");
    // The words after "sdk yinsi" come as one rest of the line.
    const std::string rest = call.restFrom(2, "icon PATH or confirm TYPE");
    // Splits at the first space only, so a PATH with spaces stays whole: "icon Canvas/My Button"
    // gives the action icon and the argument "Canvas/My Button". Without a space the whole rest is
    // the action and the argument stays empty.
    const std::size_t space = rest.find(' ');
    const std::string action = rest.substr(0, space);
    const std::string argument = space == std::string::npos ? std::string() : rest.substr(space + 1);
    nlohmann::json answer;
    if (action == "icon") {
        if (argument.empty()) throw platform::DriverError("sdk yinsi icon takes a PATH");
        const std::string& path = argument;
        platform::SceneObject* target = call.world().find(path);
        if (!target) throw platform::DriverError("no object at '" + path + "'");
        facade->showYinsiIcon(target);
        platform::SceneObject* badge = target->find("pomeru_yinsiIcon");
        answer["badge"] = badge ? nlohmann::json(badge->path()) : nlohmann::json(nullptr);
    } else if (action == "confirm") {
        std::int32_t type = 0;
        const char* end = argument.data() + argument.size();
        // from_chars stops at the first character it can't use, so the end pointer has to be
        // compared as well: "2x" parses as 2 but leaves ptr on the x and is refused. A number
        // beyond 32 bits sets ec.
        const auto parsed = std::from_chars(argument.data(), end, type);
        if (argument.empty() || parsed.ec != std::errc() || parsed.ptr != end)
            throw platform::DriverError("sdk yinsi confirm takes one whole number TYPE, not '" + argument + "'");
        facade->showYSConfirm(type, nullptr);
    } else {
        throw platform::DriverError("sdk yinsi takes icon PATH or confirm TYPE, not '" + action + "'");
    }
    call.runFrame();
    // Searches under all the scene roots. Dialogs already being destroyed are passed over, and if
    // several remain the last one found is reported.
    platform::SceneObject* dialog = nullptr;
    for (auto* root : call.world().roots()) {
        std::vector<PomeruSDK_Yinsi*> found;
        root->getComponentsInChildren(found, true);
        for (auto* yinsi : found)
            if (!yinsi->object().isDestroying()) dialog = &yinsi->object();
    }
    answer["dialog"] = dialog ? nlohmann::json(dialog->path()) : nlohmann::json(nullptr);
    answer.update(call.frameAnswer());
    return answer;
}

// sdk verified: the facade's verification query, then one frame (the answer comes later: `http settle`).
nlohmann::json verifiedCommand(platform::DriverCall& call) {
    if (call.wordCount() > 2)
        throw platform::DriverError("extra words after sdk verified: '" + call.restFrom(2, "words") + "'");
    PomeruSDKManager* facade = PomeruSDKManager::Instance();
    if (!facade) throw platform::DriverError("the SDK is not started");
    facade->showVerified();
    call.runFrame();
    nlohmann::json answer = call.frameAnswer();
    answer["wanted"] = facade->sdk->isVerified;
    // The service may not have answered within the single frame, so null here does not mean that
    // no dialog will follow.
    platform::SceneObject* dialog = call.world().find("PomeruSDK_CanvasDontDestory/verifiedDia");
    answer["dialog"] = dialog ? nlohmann::json(dialog->path()) : nlohmann::json(nullptr);
    return answer;
}

// Turns a missing facade into a DriverError, so that callers can use the reference without a null
// check of their own.
PomeruSDKManager& startedFacade() {
    PomeruSDKManager* facade = PomeruSDKManager::Instance();
    if (!facade) throw platform::DriverError("the SDK is not started");
    return *facade;
}

// Counts as 0 while no web client exists, so a before-and-after comparison still works if the
// client first appears in between.
std::int64_t startedRequests() {
    PomeruSDK_WebRequest* client = PomeruSDK_WebRequest::GetInstance();
    return client ? client->startedCount() : 0;
}

// sdk online: the facade's initOnlineData (the answer is applied in a later frame: `http settle`).
nlohmann::json onlineCommand(platform::DriverCall& call) {
    if (call.wordCount() > 2)
        throw platform::DriverError("extra words after sdk online: '" + call.restFrom(2, "words") + "'");
    PomeruSDKManager& facade = startedFacade();
    facade.initOnlineData();
    return {{"url", PomeruSDK_LogUrl(facade.getLoginUrl())}};
}

// The words after "sdk track" (the sdk command hands them over as one).
std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    // Each pass skips blanks, then takes the run up to the next blank. After trailing blanks, end
    // equals at and nothing is added, so "level  3 " gives two words, level and 3.
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        if (end > at) words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Takes the whole word or throws: "12x" leaves ptr before the end and "2147483648" sets ec to out
// of range, so neither is tracked as some other number.
std::int32_t int32Word(const std::string& word, std::string_view what) {
    std::int32_t value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end)
        throw platform::DriverError("sdk track: " + std::string(what) + " '" + word + "' is not a 32-bit integer");
    return value;
}

// sdk track level LEVEL MODE ACTION | event NAME | ad ACTION TYPE ADVERTID: the adapter's tracking operations;
// answers whether a record was sent and the level's start time.
nlohmann::json trackCommand(platform::DriverCall& call) {
    const std::string rest = call.restFrom(2, "level, event or ad");
    const std::vector<std::string> words = splitWords(rest);
    if (words.empty()) throw platform::DriverError("usage: sdk track level|event|ad ...");
    const std::string& kind = words[0];
    // The counts include the kind itself, so 4 means level or ad with three arguments.
    auto need = [&](std::size_t count, const char* usage) {
        if (words.size() != count) throw platform::DriverError(std::string("usage: sdk track ") + usage);
    };
    PomeruSDKBase& adapter = *startedFacade().sdk;
    // Read before the tracking call, because sent is worked out at the end from whether the count
    // of started requests has grown.
    const std::int64_t before = startedRequests();
    if (kind == "level") {
        need(4, "level LEVEL MODE ACTION");
        adapter.setLevelTrack(int32Word(words[1], "level"), words[2], int32Word(words[3], "action"));
    } else if (kind == "event") {
        if (words.size() < 2) throw platform::DriverError("usage: sdk track event NAME");
        // The name is cut from the raw rest of the line and not from the split words, so blanks
        // inside it survive: "event big  win" tracks "big  win". The check for two words
        // guarantees that find_first_not_of finds a character.
        const std::string_view name = std::string_view(rest).substr(rest.find("event") + 5);
        adapter.setGameEventTrack(std::string(name.substr(name.find_first_not_of(" \t"))), -1,
                                  sdkNowMilliseconds() / 1000);
    } else if (kind == "ad") {
        need(4, "ad ACTION TYPE ADVERTID");
        adapter.adTrackPust(words[1], words[2], words[3]);
    } else {
        throw platform::DriverError("sdk track: '" + kind + "' is not level, event or ad");
    }
    return {{"sent", startedRequests() > before}, {"gameStartTime", adapter.gameStartTime}};
}

// Adds the platform client's pending requests and those the SDK's web client has deferred; a
// settle that looked at only one of them could stop while the other still had work.
std::size_t requestsInFlight(platform::World& world) {
    std::size_t count = 0;
    if (auto* http = world.service<platform::HttpClient>()) count += http->pendingCount();
    if (PomeruSDK_WebRequest* client = PomeruSDK_WebRequest::GetInstance()) count += client->deferredCount();
    return count;
}

// http settle [SECONDS]: frames until no request is in flight; an error after SECONDS of wall time (10).
nlohmann::json httpCommand(platform::DriverCall& call) {
    const std::string& action = call.word(1, "settle");
    if (action != "settle") throw platform::DriverError("http takes settle [SECONDS], not '" + action + "'");
    const double limit = call.has(2) ? call.numberWord(2, "seconds", 0.0, 86400.0) : 10.0;
    platform::World& world = call.world();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    int frames = 0;
    // The count is taken anew before each frame, so a request started while an answer is handled
    // keeps the loop going. With nothing in flight at the start no frame runs and frames is 0. The
    // limit is checked only between frames, so a slow frame can overrun it.
    while (requestsInFlight(world) > 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw platform::DriverError(std::to_string(requestsInFlight(world)) + " request(s) still in flight after " +
                                        std::to_string(limit) + " s");
        // Waits for the network rather than spinning frames while nothing has arrived.
        if (auto* http = world.service<platform::HttpClient>()) http->waitForActivity(10);
        call.runFrame();
        ++frames;
    }
    nlohmann::json answer = call.frameAnswer();
    answer["frames"] = frames;
    return answer;
}

// Needed because http is a command of its own and not a part of sdk, so it is added through
// addDriverCommands.
class ServiceCommands final : public platform::EngineSystem {
public:
    int order() const override { return platform::system_order::kExtra; }
    const char* systemName() const override { return "ServiceCommands"; }
    void addDriverCommands(platform::DriverCommands& commands) override {
        commands.add("http", httpCommand, {"http settle [SECONDS]"});
    }
};

} // namespace

void registerSdkServicesComponents(platform::ComponentRegistry& registry) {
    registry.add<PomeruSDKManager>();
    registry.add<PomeruSDK_AndroidUtil>();
    registry.add<PomeruSDK_Yinsi>();
    registry.add<PomeruSDK_ageAppropriate>();
    registry.add<PomeruSDK_verified>();
    registry.add<PomeruSDK_WXGameInputs>();
    registry.add<PomeruSDK_FitScreen>();
    registry.add<PomeruSDK_WebRequest>();
    registry.add<PomeruSDK_BuriedPointInfoManager>();
    registry.add<PomeruSDK_BuriedPointInfoPanel>();
    registry.add<PomeruSDK_BuriedPointInfoItem>();
}

// The path is moved into the returned function, which keeps it until the hook runs. Settings are
// loaded before the commands are added, so a handler from here can't be called without them.
std::function<void(platform::Application&)>
sdkServicesStartupHook(std::optional<std::filesystem::path> deploymentFile) {
    return [deploymentFile = std::move(deploymentFile)](platform::Application& app) {
        loadDeployment(app.resources(), deploymentFile);
        addSdkCommandPart("video", videoCommand);
        addSdkCommandPart("yinsi", yinsiCommand);
        addSdkCommandPart("verified", verifiedCommand);
        addSdkCommandPart("online", onlineCommand);
        addSdkCommandPart("track", trackCommand);
        app.addSystem(std::make_unique<ServiceCommands>());
    };
}

} // namespace pomeru
