#include "platform/scene/scene_error.h"

namespace teatime {

std::string SceneError::What() const {
    std::string text = file.empty() ? std::string("scene data") : file;
    if (!object_path.empty()) {
        text += ": object \"" + object_path + "\"";
    }
    if (!component.empty()) {
        text += ": component \"" + component + "\"";
    }
    if (!field.empty()) {
        text += ": field \"" + field + "\"";
    }
    text += ": " + message;
    return text;
}

} // namespace teatime
