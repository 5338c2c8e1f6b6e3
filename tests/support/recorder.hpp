// A component that writes every lifecycle hook it receives into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/scene_object.hpp"

namespace testing_support {

using Journal = std::vector<std::string>;

// Where recorders made by the registry (from files) write.
inline Journal* defaultJournal = nullptr;

// Turns each overridden hook into one text entry, the object's name, a colon and a short hook
// name, such as "Ball:start", so that a test can compare the order of hooks across objects. The
// overrides all go through note(), which picks the journal anew at each call.
class Recorder : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "Recorder";

    Recorder() = default;
    explicit Recorder(Journal& journal) : journal_(&journal) {}
    void setJournal(Journal& journal) { journal_ = &journal; }

    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onShow() override { note("show"); }
    void onHide() override { note("hide"); }
    void onFrame() override { note("frame"); }
    void onLateFrame() override { note("late"); }
    void onPhysicsStep() override { note("physics"); }
    void onDestroy() override { note("destroy"); }

    void settings(platform::SettingsVisitor& s) override {
        s("label", label);
        s("count", count);
        s("speed", speed);
        s("target", target);
    }

    std::string label;
    int count = 0;
    float speed = 1.0f;
    platform::Ref<platform::SceneObject> target;

private:
    void note(const char* hook) {
        // A journal given to this recorder wins over the shared default, and with neither set the
        // entry is dropped. The pointer does not own the journal, which must outlive the recorder
        // because onDestroy writes too.
        Journal* j = journal_ ? journal_ : defaultJournal;
        if (j) j->push_back(object().name() + ":" + hook);
    }
    Journal* journal_ = nullptr;
};

} // namespace testing_support
