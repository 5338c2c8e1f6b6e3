// A scene or template file, built with every engine and game component the way a scene load builds it (objects,
// settings, included templates from the shipped assets, references), then dropped before it goes live.
#include <memory>

#include "fuzz_support.hpp"
#include "platform/core/json_input.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/template_builder.hpp"
#include "screens/game_assembly.hpp"

namespace {

struct Engine {
    platform::World world;
    platform::ComponentRegistry registry;
    platform::Resources resources{{ZINTAR_ASSETS_DIR, ZINTAR_GENERATED_ASSETS_DIR}};
    std::vector<std::shared_ptr<const platform::TemplateAsset>> lookedUp;
    platform::TemplateBuilder builder{world, registry, [this](std::string_view path) -> const nlohmann::json* {
                                          auto asset = resources.load<platform::TemplateAsset>(path);
                                          if (!asset) return nullptr;
                                          lookedUp.push_back(asset);
                                          return asset->description.get();
                                      }};
};

Engine* engine = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    engine = new Engine;
    platform::registerEngineComponents(engine->registry);
    zintar::gameParts().registerComponents(engine->registry);
    // Far fewer objects than a real scene may have: an input past it is as refused, only sooner.
    engine->builder.setObjectBudget(2'000);
    engine->world.setService<platform::Resources>(&engine->resources);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::JsonParse parse = platform::parseJson(fuzz::text(data, size), platform::kFileJsonLimits);
    if (!parse) return 0;
    // The same text as a scene and as a template.
    (void)engine->builder.buildScene(parse.value, "Scenes/Fuzz");
    (void)engine->builder.build(parse.value, "Zintar/Fuzz");
    engine->lookedUp.clear();
    return 0;
}
