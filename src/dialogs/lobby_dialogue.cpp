/*
 * Makes single objects out of the lobby's scene data, looked up by name in its "objects" list. The
 * window needs two of them, made one after the other, and is then found through the engine by its
 * type.
 */
#include "dialogs/lobby_dialogue.h"

#include "dialogs/character_dialoges.h"
#include "platform/engine.h"
#include "platform/scene/scene_data.h"

namespace teatime {

namespace {

bool MakeLobbyObject(Engine& engine, const std::shared_ptr<const SceneData>& lobby, const char* name,
                     std::string* error) {
    const nlohmann::json* object = nullptr;
    const auto objects = lobby->root.find("objects");
    // Without an "objects" list the first test stops the loop before iterators of different
    // containers are compared.
    for (auto it = objects != lobby->root.end() ? objects->begin() : lobby->root.end();
         objects != lobby->root.end() && it != objects->end(); ++it) {
        // The search does not stop at a match, so the last object of that name is taken.
        if (it->value("name", "") == name) {
            object = &*it;
        }
    }
    if (object == nullptr || engine.Instantiate(TemplateRef(lobby, name, object), Vec2{}) == nullptr) {
        if (error != nullptr) {
            *error = std::string("the lobby has no object \"") + name + "\" to make";
        }
        return false;
    }
    return true;
}

} // namespace

character_dialoges* MakeLobbyDialogue(Engine& engine, const std::shared_ptr<const SceneData>& lobby,
                                      std::string* error) {
    for (const char* name : {"localizator", "dialog"}) {
        if (!MakeLobbyObject(engine, lobby, name, error)) {
            return nullptr;
        }
    }
    return engine.FindObjectOfType<character_dialoges>(true);
}

bool MakeLobbyTexts(Engine& engine, const std::shared_ptr<const SceneData>& lobby, std::string* error) {
    return MakeLobbyObject(engine, lobby, "localizator", error);
}

} // namespace teatime
