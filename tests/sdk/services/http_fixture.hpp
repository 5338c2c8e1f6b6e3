// The services' fixture with HTTP: the world's HttpClient, a device whose wall clock tests pin, and the local stand-in
// of the maker's service on a free loopback port as the service and document base URL.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/device.hpp"
#include "platform/net/http_client.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/services/PomeruSDK_WebRequest.hpp"
#include "services_fixture.hpp"
#include "tools/localservice/local_service.hpp"

namespace services_test {

class HttpServicesTest : public ServicesTest {
protected:
    explicit HttpServicesTest(localservice::AnswerTable answers = {}) : service_(std::move(answers)) {
        if (service_.start(0) <= 0) throw std::runtime_error("local service: no free port");
        useServices();
        pomeru::PomeruSDK_ConfigData::serviceBaseUrl = service_.baseUrl();
        pomeru::PomeruSDK_ConfigData::documentBaseUrl = service_.baseUrl();
    }
    ~HttpServicesTest() override { rig_.reset(); }

    void useServices() {
        world().setService<platform::HttpClient>(&http_);
        world().setService<platform::Device>(&device_);
    }
    void restartWithServices() {
        restart();
        useServices();
    }

    // Frames (polling HTTP as the frame loop does) until `done` holds; false after 10 s of wall time.
    bool settle(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            http_.waitForActivity(10);
            http_.poll();
            frame();
        }
        return true;
    }
    // Frames until no request is in flight.
    bool settle() {
        return settle([this] {
            pomeru::PomeruSDK_WebRequest* client = pomeru::PomeruSDK_WebRequest::GetInstance();
            return http_.pendingCount() == 0 && (!client || client->pendingCount() == 0);
        });
    }

    std::vector<nlohmann::json> journal() const { return service_.journal(); }

    void pinClock(std::int64_t milliseconds) { device_.pinWallClock(milliseconds); }

    localservice::LocalService service_;
    platform::HttpClient http_;
    platform::Device device_;
};

} // namespace services_test
