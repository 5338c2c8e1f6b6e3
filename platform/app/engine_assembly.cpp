/*
 * Builds a ready-to-start Application out of its options and the program's parts. Component types
 * are registered first, then the systems are added one after another with the renderer as the last
 * of the engine's own, and the program's systems and startup hooks follow, so a hook finds
 * everything in place. The UI is created before the renderer, and the two are joined by callbacks
 * that hold a reference to the renderer, which the application owns.
 */
#include "platform/app/engine_assembly.hpp"

#include "platform/anim/anim_components.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/app/window_events.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/host/desktop_host.hpp"
#include "platform/host/desktop_host_overlay.hpp"
#include "platform/host/host_bridge.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/window.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {
namespace {

// The renderer's font and textures give the UI its text sizes and the sprites' native sizes.
void connectUi(UiSystem& ui, Renderer& renderer) {
    // The fonts are looked up again on each measurement, so text measured while the renderer has
    // none gets the estimate, and later calls use the atlas once there is one. The captured
    // reference requires the renderer to outlive these calls.
    ui.setTextMeasurer([&renderer](std::string_view text, float size, float wrap, float spacing) {
        FontAtlas* fonts = renderer.fonts();
        return fonts ? fonts->measure(text, size, wrap, spacing) : Text::estimateSize(text, size, wrap, spacing);
    });
    ui.setRichTextMeasurer([&renderer](std::string_view text, float size, float wrap, float spacing) {
        FontAtlas* fonts = renderer.fonts();
        return fonts ? fonts->measureRich(text, size, wrap, spacing) : Text::estimateSize(text, size, wrap, spacing);
    });
    ui.setSpriteSizeProvider([&renderer](std::string_view path) { return renderer.textureSize(path); });
}

Renderer& addRenderer(Application& app) {
    if (!app.options().headless) {
        WindowOptions windowOptions;
        windowOptions.title = app.project().title;
        // Both sizes must be positive to count: 1280 by 0 leaves both WindowOptions defaults in
        // place.
        if (app.options().windowWidth > 0 && app.options().windowHeight > 0) {
            windowOptions.width = app.options().windowWidth;
            windowOptions.height = app.options().windowHeight;
        }
        if (!app.project().antialiasing) windowOptions.samples = 0;
        if (auto window = Window::open(windowOptions)) {
            // The reference is taken before the pointer is moved into the application, since
            // `window` can't be relied on after the move while the Window object itself stays
            // where it is.
            Window& opened = *window;
            app.setWindow(std::move(window));
            Vec2 size = opened.drawableSize();
            app.device().setScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
            app.addSystem(std::make_unique<WindowEvents>(app, opened));
            auto renderer = std::make_unique<GlRenderer>(app.world(), app.resources(), opened);
            renderer->setAntialiasing(app.project().antialiasing);
            return static_cast<Renderer&>(app.addSystem(std::move(renderer)));
        }
        log::warn("no window could be opened: running headless");
    }
    return static_cast<Renderer&>(app.addSystem(std::make_unique<NullRenderer>(app.world(), app.resources())));
}

} // namespace

void registerEngineComponents(ComponentRegistry& registry) {
    registerAudioComponents(registry);
    addAnimComponents(registry);
    registerUiComponents(registry);
    registerPhysicsComponents(registry);
    registerRenderComponents(registry);
}

std::unique_ptr<Application> assembleApplication(AppOptions options, EngineParts parts) {
    auto app = std::make_unique<Application>(std::move(options), std::move(parts.store));
    registerEngineComponents(app->registry());
    if (parts.registerComponents) parts.registerComponents(app->registry());

    World& world = app->world();
    // The default host is built only when the program gives none; it needs the resources and the
    // project's receiver name, so the application must exist by then.
    auto host = parts.host ? std::move(parts.host)
                           : makeDefaultHost(app->resources(), app->project().hostReceiver, app->options().hostConfig);
    app->addSystem(std::make_unique<HostBridge>(world, std::move(host)));
    auto& ui = static_cast<UiSystem&>(app->addSystem(std::make_unique<UiSystem>(world)));
    app->addSystem(std::make_unique<PhysicsWorld>(world));
    app->addSystem(std::make_unique<AnimationSystem>(world, &app->resources()));
    app->addSystem(std::make_unique<AudioSystem>(world, &app->resources(),
                                                 app->options().headless ? AudioOutput::Silent : AudioOutput::Device));
    connectUi(ui, addRenderer(*app));
    installDesktopHostOverlay(world);

    for (auto& system : parts.extraSystems) app->addSystem(std::move(system));
    for (auto& hook : parts.startupHooks) {
        // Empty functions are skipped, because calling an empty std::function throws.
        if (hook) hook(*app);
    }
    return app;
}

} // namespace platform
