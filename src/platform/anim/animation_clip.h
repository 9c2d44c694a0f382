#pragma once

// An animation clip from scene data: keyframed curves on the object playing it or on a child by path,
// linear between keys and held before the first and after the last; events call operations by name.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/operation.h"
#include "platform/scene/scene_error.h"

namespace teatime {

class SceneObject;

enum class AnimProperty {
    position,   // [x, y]: local position (the anchored position on a canvas)
    position_x, // number
    position_y, // number
    scale,      // [x, y]
    scale_x,    // number
    scale_y,    // number
    rotation,   // degrees
    color,      // [r, g, b, a]: the colour of the sprite, image or text on the target
    alpha,      // number: the alpha of that colour alone
    active,     // true / false: the target's active flag, switched at each key (no blend)
};

struct Keyframe {
    float time = 0.0f;
    std::array<float, 4> value{};
};

struct AnimationCurve {
    // Child path from the animated object; empty for the object itself.
    std::string path;
    AnimProperty property = AnimProperty::position;
    std::vector<Keyframe> keys; // by increasing time

    // The value at `time`: linear between neighbouring keys, held outside them (stepped for `active`).
    std::array<float, 4> Evaluate(float time) const;
    // The same, starting from `next_key`, the key that followed the time asked for last (a clip's time
    // mostly moves on within one span of keys); it is then set to the key that follows `time`.
    std::array<float, 4> Evaluate(float time, uint32_t& next_key) const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string operation;
    OperationArg arg;
};

struct AnimationClip;

// The objects a clip's curves move on one root, found once and looked for again only when something
// under the root has changed that a search by path could see.
struct ClipTargets {
    const SceneObject* root = nullptr;
    const AnimationClip* clip = nullptr;
    uint64_t version = 0;
    // By curve, null where there is none: in place for the few curves of most clips.
    std::array<SceneObject*, 4> few{};
    std::vector<SceneObject*> many;
    SceneObject* At(size_t curve) const { return many.empty() ? few[curve] : many[curve]; }
    // By curve, the key that followed the last time put on (AnimationCurve::Evaluate).
    std::array<uint32_t, 4> few_next{};
    std::vector<uint32_t> many_next;
    uint32_t& NextKey(size_t curve) { return many_next.empty() ? few_next[curve] : many_next[curve]; }

    // Whether they were found on another root or for another clip, or something under the root has
    // changed since.
    bool Stale(const SceneObject& on, const AnimationClip& of) const;
    // Found anew.
    void Find(SceneObject& on, const AnimationClip& of);
};

struct AnimationClip {
    std::string name;
    float length = 0.0f; // seconds; the last key or event time when not set
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events; // by increasing time

    // Throws SceneDataError naming `file` and the clip.
    static AnimationClip Parse(const std::string& file, const std::string& name, const nlohmann::json& data);
    // Puts every curve's value at `time` onto `root` and its children. Missing children are passed over.
    // `targets` keeps the curves' objects between calls.
    void Apply(SceneObject& root, float time, ClipTargets& targets) const;
    // The same onto the objects as `targets` last found them, without looking again (a pose put on late:
    // see ClipPlayer). Only for a clip that switches no object (HasActiveCurve false).
    void ApplyToTargets(float time, ClipTargets& targets) const;
    bool HasActiveCurve() const;
    // Whether moving on from `from` to `to` fires an event or switches an object on or off (an `active`
    // key): what a step does beyond putting on a pose.
    bool ChangesIn(float from, float to) const;
};

} // namespace teatime
