// Owed poses: without a window a quiet clip step leaves its pose for later, and whoever looks at the
// objects it moves sees what a world that puts every pose on at once would show. Two worlds play the same
// script, one drawing every frame (every pose put on in its step) and one drawing nothing; whatever the
// script reads, and the state between frames, must be the same to the bit.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/render/sprite_renderer.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;
using Record = std::vector<std::string>;

std::string Bits(float v) {
    return std::to_string(std::bit_cast<uint32_t>(v));
}

std::string Pose(const SceneObject& o) {
    const Transform& t = o.GetTransform();
    std::string s = o.Name() + " p" + Bits(t.local_position.x) + "," + Bits(t.local_position.y) + " s" +
                    Bits(t.local_scale.x) + "," + Bits(t.local_scale.y) + " r" + Bits(t.local_rotation);
    if (const auto* sprite = o.GetComponent<SpriteRenderer>()) {
        s += " a" + Bits(sprite->color.a);
    }
    return s;
}

// Game code that looks at the animated objects in its Update, the way the board's views do: it reads a
// world position, writes a field a clip also animates, or does nothing, as the script says.
struct Looker : Component {
    std::function<void(Looker&)> each_frame;
    void Update() override {
        if (each_frame) {
            each_frame(*this);
        }
    }
    uint64_t IdleFrames(const FrameSteps&, uint64_t limit) const override { return each_frame ? 0 : limit; }
};

// Writes the pose its object has when an event of its clip fires.
struct Marker : Component {
    Record* record = nullptr;
    void Awake() override {
        RegisterOperation("Mark", [this] { record->push_back("event: " + Pose(Object())); });
    }
};

// "piece" and its "sprite" are moved by three players: the piece's own clips (one with an event), the
// sprite's clip on the same field as one of the piece's (the sprite is later in scene order, so its value
// wins), and a looping clip on "ring".
constexpr const char* kScene = R"({
  "objects": [
    {"name": "piece", "components": [
      {"type": "looker"}, {"type": "marker"},
      {"type": "animation", "clips": ["grow", "fade", "pulse"]}
    ], "children": [
      {"name": "sprite", "position": [0.5, 0], "components": [
        {"type": "sprite_renderer"}, {"type": "animation", "clips": ["squash"]}
      ]},
      {"name": "ring", "components": [{"type": "animation", "clips": ["spin"]}]}
    ]}
  ],
  "clips": {
    "grow": {"curves": [{"property": "scale", "keys": [[0, [1, 1]], [0.9, [2, 3]]]},
                        {"path": "sprite", "property": "scale.y", "keys": [[0, 1], [0.9, 4]]}],
             "events": [{"time": 0.5, "operation": "Mark"}]},
    "fade": {"curves": [{"path": "sprite", "property": "alpha", "keys": [[0, 1], [1.2, 0]]},
                        {"path": "sprite", "property": "position.y", "keys": [[0, 0], [1.2, 2]]}]},
    "pulse": {"curves": [{"property": "rotation", "keys": [[0, 0], [0.7, 90]]}]},
    "squash": {"curves": [{"property": "scale", "keys": [[0, [1, 1]], [0.6, [0.5, 0.25]]]}]},
    "spin": {"length": 0.4, "loop": true, "curves": [{"property": "rotation", "keys": [[0, 0], [0.4, 360]]}]}
  }
})";

struct World {
    explicit World(bool draws) {
        w.engine.RegisterComponent<Looker>("looker");
        w.engine.RegisterComponent<Marker>("marker");
        w.LoadSceneText("game", kScene);
        w.backend.SetWantsFrames(draws);
        piece = w.engine.Find("piece");
        piece->GetComponent<Marker>()->record = &record;
        w.RunFrames(1);
    }
    Animation& Clips(const char* path) {
        SceneObject* o = std::string_view(path).empty() ? piece : piece->FindChild(path, true);
        return *o->GetComponent<Animation>();
    }
    SceneObject& Sprite() { return *piece->FindChild("sprite", true); }
    // Every pose between frames, through the objects' own accessors.
    std::string State() {
        std::string s = Pose(*piece);
        for (size_t i = 0; i < piece->ChildCount(); ++i) {
            s += " | " + Pose(*piece->Child(i));
        }
        return s;
    }
    HeadlessWorld w;
    Record record;
    SceneObject* piece = nullptr;
};

// One step of the script, done alike in both worlds after `delay` frames in which nobody looks (so that
// poses are owed when it acts), then `frames` more; `skip` lets the world that draws nothing also step
// over idle frames.
struct Step {
    const char* what;
    std::function<void(World&)> act;
    int frames;
    int delay = 0;
};

void Play(const std::vector<Step>& script, bool skip) {
    World drawn(true);
    World owed(false);
    const auto run = [&](int frames) {
        const uint64_t until = drawn.w.engine.FrameCount() + static_cast<uint64_t>(frames);
        drawn.w.RunFrames(frames);
        while (owed.w.engine.FrameCount() < until) {
            owed.w.engine.Step();
            if (skip) {
                owed.w.engine.SkipIdleFrames(until - owed.w.engine.FrameCount());
            }
        }
    };
    for (const Step& s : script) {
        run(s.delay);
        s.act(drawn);
        s.act(owed);
        run(s.frames);
        ASSERT_EQ(owed.record, drawn.record) << s.what;
        ASSERT_EQ(owed.State(), drawn.State()) << s.what;
    }
}

const auto kNothing = [](World&) {};

TEST(OwedPose, WhatAnyoneSeesOfAnimatedObjectsIsWhatAWorldThatDrawsShows) {
    const auto read_world_position = [](World& w) {
        w.piece->GetComponent<Looker>()->each_frame = [&w](Looker&) {
            const Vec2 p = w.Sprite().GetTransform().WorldPosition();
            w.record.push_back("sprite at " + Bits(p.x) + "," + Bits(p.y));
        };
    };
    const auto write_animated_field = [](World& w) {
        w.piece->GetComponent<Looker>()->each_frame = [&w](Looker&) {
            Vec2& scale = w.Sprite().GetTransform().local_scale;
            scale.x += 0.125f;
            w.record.push_back("sprite scaled to " + Bits(scale.x));
        };
    };
    const auto read_colour = [](World& w) {
        w.piece->GetComponent<Looker>()->each_frame = [&w](Looker&) {
            w.record.push_back("alpha " + Bits(w.Sprite().GetComponent<SpriteRenderer>()->color.a));
        };
    };
    const auto stop_looking = [](World& w) { w.piece->GetComponent<Looker>()->each_frame = nullptr; };
    const std::vector<Step> script = {
        {"two clips on one field, the later in scene order wins",
         [](World& w) {
             w.Clips("").Play("grow");
             w.Clips("sprite").Play("squash");
         },
         4},
        {"nobody looks", kNothing, 3},
        {"read between frames", kNothing, 1},
        {"game code reads a world position under the clips", read_world_position, 5},
        {"game code writes a field a clip animates", write_animated_field, 4},
        {"nobody looks again", stop_looking, 1},
        {"a clip started over one that owes", [](World& w) { w.Clips("").Play("fade"); }, 3, 2},
        {"colours read through the renderer", read_colour, 4},
        {"nobody looks", stop_looking, 3},
        {"a clip stopped keeps its last pose",
         [](World& w) {
             w.Clips("sprite").Play("squash");
             w.Clips("").Play("pulse");
         },
         3},
        {"stopped", [](World& w) { w.Clips("").Stop(); }, 2, 1},
        {"a looping clip wraps", [](World& w) { w.Clips("ring").Play("spin"); }, 20},
        {"the object a curve moves renamed while its pose is owed",
         [](World& w) {
             w.Clips("").Play("fade");
             w.Clips("ring").Stop();
         },
         3},
        {"renamed", [](World& w) { w.Sprite().SetName("old"); }, 3, 2},
        {"a new object of that name",
         [](World& w) {
             SceneObject& fresh = w.w.engine.CreateObject("sprite", w.piece);
             fresh.AddComponent<SpriteRenderer>();
         },
         4},
        {"moved to another parent", [](World& w) { w.Sprite().SetParent(nullptr); }, 3, 2},
        {"the animated object destroyed while its pose is owed",
         [](World& w) {
             w.Clips("").Play("grow");
             w.Clips("ring").Play("spin");
         },
         2},
        {"destroyed", [](World& w) { w.w.engine.Destroy(w.piece->FindChild("ring", true)); }, 4, 2},
    };
    Play(script, false);
    Play(script, true);
}

} // namespace
} // namespace teatime
