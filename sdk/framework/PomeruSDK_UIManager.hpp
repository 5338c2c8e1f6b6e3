// Shows and closes full-screen panels by name: templates from "prefab/layer/" in the game's folder or from a bundle,
// placed under the scene's canvas and kept in a table while open.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "sdk/framework/PomeruSDK_BasePanel.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"

namespace pomeru {

class PomeruSDK_UIManager : public PomeruSDK_BaseManager<PomeruSDK_UIManager> {
public:
    static constexpr std::string_view kFolder = "prefab/layer/";
    static constexpr std::string_view kCanvasName = "Canvas";

    std::map<std::string, platform::Ref<PomeruSDK_BasePanel>, std::less<>> panelDic;
    platform::Ref<platform::SceneObject> canvas;

    // Shows the panel `panelName`, loading "prefab/layer/<panelName>" when it is not open, under `tempFather` (else
    // the object "Canvas"). A name still loading joins that load: one panel, each `callBack` once. A template that
    // cannot be loaded: an error (the synchronous path) or the loader's warning and `onFail` once (the
    // asynchronous one); a template without a PomeruSDK_BasePanel of type T: an error, its copy destroyed, nothing
    // registered.
    template <typename T = PomeruSDK_BasePanel>
    void ShowPanel(std::string_view panelName, std::function<void(T*)> callBack = {},
                   platform::SceneObject* tempFather = nullptr, bool isAsyn = false,
                   std::function<void()> onFail = {}) {
        Show(panelName, {}, Erase<T>(std::move(callBack)), tempFather, isAsyn, std::move(onFail));
    }
    // The same with the template `panelName` of the bundle `ABName` (kept mounted).
    template <typename T = PomeruSDK_BasePanel>
    void ShowPanel(std::string_view panelName, std::string_view ABName, std::function<void(T*)> callBack,
                   platform::SceneObject* tempFather = nullptr, bool isAsyn = false,
                   std::function<void()> onFail = {}) {
        Show(panelName, std::string(ABName), Erase<T>(std::move(callBack)), tempFather, isAsyn, std::move(onFail));
    }
    // Closes the open panel and forgets it.
    void HidePanel(std::string_view panelName);
    // Forgets the panel without closing it.
    void RemovePanel(std::string_view panelName);
    // Forgets the name only while `panel` is the one registered under it (a panel of the same name opened since
    // stays registered).
    void RemovePanel(std::string_view panelName, const PomeruSDK_BasePanel& panel);
    template <typename T = PomeruSDK_BasePanel> T* GetPanel(std::string_view name) const {
        return dynamic_cast<T*>(OpenPanel(name));
    }
    // Whether a load of the name is under way.
    bool Loading(std::string_view name) const { return pending_.contains(name); }

private:
    // A caller's wish: whether the panel is of its type, and its callback.
    struct Request {
        std::function<bool(PomeruSDK_BasePanel*)> accepts;
        std::function<void(PomeruSDK_BasePanel*)> callBack;
        std::function<void()> onFail;
        const char* typeName = "";
    };
    template <typename T> static Request Erase(std::function<void(T*)> callBack) {
        Request request;
        request.accepts = [](PomeruSDK_BasePanel* panel) { return dynamic_cast<T*>(panel) != nullptr; };
        if (callBack) {
            request.callBack = [callBack = std::move(callBack)](PomeruSDK_BasePanel* panel) {
                callBack(dynamic_cast<T*>(panel));
            };
        }
        request.typeName = typeid(T).name();
        return request;
    }
    struct Pending {
        platform::Ref<platform::SceneObject> father;
        bool hasFather = false;
        std::vector<Request> requests;
    };

    void Show(std::string_view panelName, std::string ABName, Request request, platform::SceneObject* tempFather,
              bool isAsyn, std::function<void()> onFail);
    PomeruSDK_BasePanel* OpenPanel(std::string_view name) const;
    platform::SceneObject* Father(platform::SceneObject* tempFather);
    // Places the new copy and registers its panel, or destroys it when it is not what the first caller asked for.
    void Place(const std::string& panelName, platform::SceneObject* made, platform::SceneObject* father,
               std::vector<Request> requests);
    void Failed(const std::string& panelName);

    std::map<std::string, Pending, std::less<>> pending_;
};

} // namespace pomeru
