// The game's configuration file, read by the configuration component as it reads the shipped one.
#include "board/Zintar_GameManagerModel.hpp"
#include "fuzz_support.hpp"
#include "platform/scene/world.hpp"

namespace {

zintar::Zintar_GameManagerModel* model = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    // Static, because model points at a component inside this world and is used long after this
    // function has returned.
    static platform::World world;
    model = &world.createObject("GameManager").addComponent<zintar::Zintar_GameManagerModel>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One component takes the inputs in turn, so the calls below read its state after this load,
    // whether or not the text was accepted. Colours and names go to the converters just as the
    // file spelled them.
    model->LoadJsonText(fuzz::text(data, size), "gameConfig.json");
    for (const auto& entry : model->dateItem.modelData) {
        for (const auto& colour : entry.color) (void)model->HexToColor(colour);
    }
    for (const auto& name : model->dateItem.storeData) (void)model->StringToRGB32(name.name);
    (void)model->IsValid();
    (void)model->ErrorText();
    return 0;
}
