#include "keyboard/map_cursor.h"

#include <algorithm>

#include "map/map_camera.h"
#include "map/map_coin.h"
#include "map/map_main.h"
#include "map/map_unit.h"
#include "platform/engine.h"

namespace teatime {

void map_cursor::Start() {
    Engine& engine = GetEngine();
    map_ = Handle<map_main>(engine.FindObjectOfType<map_main>(true));
    camera_ = Handle<map_camera>(engine.FindObjectOfType<map_camera>(true));
    key_cursor::Start();
}

SceneObject* map_cursor::On() const { return Shown() ? on_.get() : nullptr; }

std::vector<SceneObject*> map_cursor::Stops() const {
    std::vector<SceneObject*> stops;
    // The map switches off what lies far from the view: those nodes count too.
    GetEngine().VisitObjects(true, [&](SceneObject& o) {
        const map_unit* unit = o.GetComponent<map_unit>();
        if ((unit != nullptr && unit->is_open) || o.GetComponent<map_coin>() != nullptr) {
            stops.push_back(&o);
        }
        return true;
    });
    // The path climbs the map: from the bottom up.
    std::stable_sort(stops.begin(), stops.end(), [](const SceneObject* a, const SceneObject* b) {
        return a->GetTransform().WorldPosition().y < b->GetTransform().WorldPosition().y;
    });
    return stops;
}

void map_cursor::Place(SceneObject& stop) {
    on_ = ObjectRef(&stop);
    const Vec2 at = stop.GetTransform().WorldPosition();
    ShowMark(at);
    if (map_camera* camera = camera_.get()) {
        camera->MoveCameraToPos(at);
    }
}

bool map_cursor::TakeKey(KeyCommand command) {
    map_main* map = map_.get();
    if (map == nullptr) {
        return false;
    }
    if (command == KeyCommand::back) {
        // Escape closes the level window, as its close button does.
        if (map->state != "wait_level_info") {
            return false;
        }
        map->CloseLevelInfo();
        return true;
    }
    if (map->state != "wait_input") {
        return false;
    }
    SceneObject* on = On();
    if (on == nullptr) {
        // The first key shows the cursor where the avatar stands (or where it was last).
        SceneObject* start = on_ ? on_.get() : map->GetLastLevelCollider();
        if (start == nullptr) {
            const std::vector<SceneObject*> stops = Stops();
            start = stops.empty() ? nullptr : stops.front();
        }
        if (start != nullptr) {
            Place(*start);
        }
        return true;
    }
    if (command == KeyCommand::pick || command == KeyCommand::press) {
        map->TapOn(on);
        return true;
    }
    const std::vector<SceneObject*> stops = Stops();
    const auto at = std::find(stops.begin(), stops.end(), on);
    if (at == stops.end()) {
        if (!stops.empty()) {
            Place(*stops.front());
        }
        return true;
    }
    const bool onwards = command == KeyCommand::up || command == KeyCommand::right;
    if (onwards && at + 1 != stops.end()) {
        Place(**(at + 1));
    } else if (!onwards && at != stops.begin()) {
        Place(**(at - 1));
    }
    return true;
}

} // namespace teatime
