/*
 * Turns a clip's JSON into checked curves and events, and puts the curves' values onto scene
 * objects. Parse does the checking up front, so Evaluate can rely on keys being in time order and
 * PutOn on values filled from index 0. During play, Apply gets each curve's object from
 * ClipTargets and PutOn writes the evaluated value to its transform, colour or active flag.
 * ClipTargets is the state kept between calls: object pointers that hold for one root, clip and
 * subtree version, and a remembered key position for each curve.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>

#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "platform/scene/scene_object.h"

namespace teatime {

namespace {

struct PropertyInfo {
    std::string_view name;
    AnimProperty property;
    size_t width; // numbers per key; 0 for true/false
};

// The width decides how Parse reads a key's value. A property added here also needs a case in
// PutOn and a mention in Parse's message about unknown properties.
constexpr PropertyInfo kProperties[] = {
    {"position", AnimProperty::position, 2},     {"position.x", AnimProperty::position_x, 1},
    {"position.y", AnimProperty::position_y, 1}, {"scale", AnimProperty::scale, 2},
    {"scale.x", AnimProperty::scale_x, 1},       {"scale.y", AnimProperty::scale_y, 1},
    {"rotation", AnimProperty::rotation, 1},     {"color", AnimProperty::color, 4},
    {"alpha", AnimProperty::alpha, 1},           {"active", AnimProperty::active, 0},
};

// This throws, so the checks in Parse need no return after it and the code below them may assume
// they passed. The field gives the place within the clip, such as "curves[2].keys[0]".
[[noreturn]] void Fail(const std::string& file, const std::string& clip, const std::string& field,
                       const std::string& message) {
    throw SceneDataError(SceneError{file, "clips/" + clip, "", field, message});
}

// The three components are tried independently, so an object with both an image and a text has
// both coloured. For an alpha curve the single number sits in v[0], not v[3].
void SetColor(SceneObject& target, const std::array<float, 4>& v, bool alpha_only) {
    auto apply = [&](Color& c) {
        if (alpha_only) {
            c.a = v[0];
        } else {
            c = {v[0], v[1], v[2], v[3]};
        }
    };
    if (auto* s = target.GetComponent<SpriteRenderer>()) {
        apply(s->color);
    }
    if (auto* i = target.GetComponent<UiImage>()) {
        apply(i->color);
    }
    if (auto* t = target.GetComponent<UiText>()) {
        apply(t->color);
    }
}

} // namespace

std::array<float, 4> AnimationCurve::Evaluate(float time) const {
    // A position of 0 is rejected as a hint, so this form searches whenever the time lies between
    // the end keys.
    uint32_t next_key = 0;
    return Evaluate(time, next_key);
}

std::array<float, 4> AnimationCurve::Evaluate(float time, uint32_t& next_key) const {
    if (keys.empty()) {
        return {};
    }
    // These two returns hold the value outside the keys and settle a curve with a single key. They
    // also leave the time strictly between the first and last key, so the next key below has index
    // 1 or higher and the one before it exists.
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // The first key after `time`: the one of the last call while it still is (the key before it is at
    // or before `time`), else found by halving.
    size_t next = next_key;
    // The remembered index is tested for range before it is used, so one left over from another
    // curve does no harm. With keys at 0, 1 and 2 and a remembered 1, time 0.5 keeps it; time 1 is
    // no longer before keys[1], so the search moves on to 2.
    if (next == 0 || next >= keys.size() || !(time < keys[next].time) || time < keys[next - 1].time) {
        next = static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), time,
                                                    [](float t, const Keyframe& k) { return t < k.time; }) -
                                   keys.begin());
        next_key = static_cast<uint32_t>(next);
    }
    const Keyframe& b = keys[next];
    const Keyframe& a = keys[next - 1];
    // With true at 0 and false at 1, time 0.9 still gives true: the switch comes at the key,
    // without a blend.
    if (property == AnimProperty::active) {
        return a.value;
    }
    const float span = b.time - a.time;
    // With keys at 1 and 3 holding 10 and 20, time 1.5 gives f = 0.25 and a value of 12.5. The
    // test on span keeps the division away from zero.
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    std::array<float, 4> v{};
    for (size_t i = 0; i < 4; ++i) {
        v[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    }
    return v;
}

AnimationClip AnimationClip::Parse(const std::string& file, const std::string& name,
                                   const nlohmann::json& data) {
    AnimationClip clip;
    clip.name = name;
    if (!data.is_object()) {
        Fail(file, name, "", "expected a clip object");
    }
    // Unknown keys are refused so that a misspelt "loop" or "length" fails at load instead of
    // being silently ignored.
    for (const auto& [key, value] : data.items()) {
        if (key != "length" && key != "loop" && key != "curves" && key != "events") {
            Fail(file, name, key, "unknown key (a clip has length, loop, curves, events)");
        }
    }
    // Keeps the latest time seen among keys and events, which becomes the clip's length if none is
    // given. It starts at 0, so a clip without curves or events gets length 0.
    float last_time = 0.0f;
    if (auto curves = data.find("curves"); curves != data.end()) {
        if (!curves->is_array()) {
            Fail(file, name, "curves", "expected an array of curves");
        }
        for (size_t i = 0; i < curves->size(); ++i) {
            const nlohmann::json& c = (*curves)[i];
            const std::string field = "curves[" + std::to_string(i) + "]";
            if (!c.is_object()) {
                Fail(file, name, field, "expected a curve {\"property\": ..., \"keys\": [...]}");
            }
            AnimationCurve curve;
            if (auto path = c.find("path"); path != c.end()) {
                if (!path->is_string()) {
                    Fail(file, name, field + ".path", "expected a child path");
                }
                curve.path = path->get<std::string>();
            }
            auto property = c.find("property");
            if (property == c.end() || !property->is_string()) {
                Fail(file, name, field + ".property", "every curve needs a property");
            }
            const PropertyInfo* info = nullptr;
            for (const auto& p : kProperties) {
                if (p.name == property->get<std::string>()) {
                    info = &p;
                }
            }
            if (info == nullptr) {
                Fail(file, name, field + ".property",
                     "unknown property \"" + property->get<std::string>() +
                         "\" (position, position.x, position.y, scale, scale.x, scale.y, rotation, color, "
                         "alpha, active)");
            }
            curve.property = info->property;
            auto keys = c.find("keys");
            // Evaluate copes with an empty curve by returning zeros, which would move or shrink
            // the target to 0, so a curve without keys is refused here.
            if (keys == c.end() || !keys->is_array() || keys->empty()) {
                Fail(file, name, field + ".keys", "expected at least one key [time, value]");
            }
            for (size_t k = 0; k < keys->size(); ++k) {
                const nlohmann::json& key = (*keys)[k];
                const std::string key_field = field + ".keys[" + std::to_string(k) + "]";
                if (!key.is_array() || key.size() != 2 || !key[0].is_number()) {
                    Fail(file, name, key_field, "expected [time, value]");
                }
                Keyframe frame;
                frame.time = key[0].get<float>();
                const nlohmann::json& v = key[1];
                bool ok = false;
                // A boolean is stored as 1 or 0 in the first slot, which PutOn compares with 0.5.
                if (info->width == 0) {
                    ok = v.is_boolean();
                    frame.value[0] = ok && v.get<bool>() ? 1.0f : 0.0f;
                } else if (info->width == 1) {
                    ok = v.is_number();
                    // The value is converted only once its type is known. A wrong type leaves ok
                    // false and is reported below, where the message can name the expected form.
                    frame.value[0] = ok ? v.get<float>() : 0.0f;
                } else if (v.is_array() && (v.size() == info->width || (info->width == 4 && v.size() == 3))) {
                    ok = std::all_of(v.begin(), v.end(),
                                     [](const nlohmann::json& n) { return n.is_number(); });
                    // Filling the alpha first lets a colour of three numbers count as opaque: [1,
                    // 0, 0] becomes 1, 0, 0, 1. For a position or scale the last two slots have no
                    // effect.
                    frame.value = {0.0f, 0.0f, 0.0f, 1.0f};
                    for (size_t n = 0; ok && n < v.size(); ++n) {
                        frame.value[n] = v[n].get<float>();
                    }
                }
                if (!ok) {
                    const char* wanted = info->width == 0   ? "true or false"
                                         : info->width == 1 ? "a number"
                                         : info->width == 2 ? "[x, y]"
                                                            : "[r, g, b] or [r, g, b, a]";
                    Fail(file, name, key_field,
                         std::string("expected a value of ") + wanted + ", found " + v.dump());
                }
                // Evaluate's search by halving depends on this order. Equal times are let through:
                // two keys at the same time between the ends make the value jump there, with the
                // later one in force from that time on.
                if (!curve.keys.empty() && frame.time < curve.keys.back().time) {
                    Fail(file, name, key_field, "keys must come in order of time");
                }
                last_time = std::max(last_time, frame.time);
                curve.keys.push_back(frame);
            }
            clip.curves.push_back(std::move(curve));
        }
    }
    if (auto events = data.find("events"); events != data.end()) {
        if (!events->is_array()) {
            Fail(file, name, "events", "expected an array of events");
        }
        for (size_t i = 0; i < events->size(); ++i) {
            const nlohmann::json& e = (*events)[i];
            const std::string field = "events[" + std::to_string(i) + "]";
            // The contains tests have to come before the subscripts, because reading a missing key
            // from a const JSON object is undefined behaviour.
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("operation") ||
                !e["operation"].is_string()) {
                Fail(file, name, field, "expected {\"time\": seconds, \"operation\": name, \"arg\": value}");
            }
            AnimationEvent event;
            event.time = e["time"].get<float>();
            event.operation = e["operation"].get<std::string>();
            if (auto arg = e.find("arg"); arg != e.end()) {
                // A 2 becomes a number argument and "2" a text, while 2.5 is refused. A null
                // counts as no argument.
                if (arg->is_number_integer()) {
                    event.arg = OperationArg(arg->get<int>());
                } else if (arg->is_string()) {
                    event.arg = OperationArg(arg->get<std::string>());
                } else if (!arg->is_null()) {
                    Fail(file, name, field + ".arg", "expected a whole number or a text");
                }
            }
            last_time = std::max(last_time, event.time);
            clip.events.push_back(std::move(event));
        }
        // Unlike keys, events may be listed out of order. The stable sort keeps the listed order
        // among events with the same time.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    // With the last key at 1.5 and an event at 2, the length is 2. A length given in the data
    // replaces it, whether shorter or longer.
    clip.length = last_time;
    if (auto length = data.find("length"); length != data.end()) {
        if (!length->is_number() || length->get<float>() < 0.0f) {
            Fail(file, name, "length", "expected a length in seconds, 0 or more");
        }
        clip.length = length->get<float>();
    }
    if (auto loop = data.find("loop"); loop != data.end()) {
        if (!loop->is_boolean()) {
            Fail(file, name, "loop", "expected true or false");
        }
        clip.loop = loop->get<bool>();
    }
    return clip;
}

// Root and clip are compared by address. The version catches changes below an unchanged root,
// after which a cached pointer might no longer be the object its path names.
bool ClipTargets::Stale(const SceneObject& on, const AnimationClip& of) const {
    return root != &on || clip != &of || version != on.SubtreeVersion();
}

void ClipTargets::Find(SceneObject& on, const AnimationClip& of) {
    root = &on;
    clip = &of;
    version = on.SubtreeVersion();
    // The vectors are emptied because At and NextKey choose their storage by whether these are
    // empty. The positions in few_next may stay as they were, since Evaluate checks one before
    // using it.
    many.clear();
    many_next.clear();
    // Four curves fit the fixed arrays; a clip with five puts its whole set into the vectors. Both
    // vectors are sized together so that objects and key positions share the same index.
    if (of.curves.size() > few.size()) {
        many.resize(of.curves.size());
        many_next.resize(of.curves.size());
    }
    for (size_t j = 0; j < of.curves.size(); ++j) {
        // An empty path means the root itself. A path that finds nothing stores null, which the
        // two apply methods skip.
        SceneObject* found = of.curves[j].path.empty() ? &on : on.FindChild(of.curves[j].path, true);
        (many.empty() ? few[j] : many[j]) = found;
    }
}

namespace {

// Single-axis properties leave the other axis alone, so position.x and position.y curves can move
// one object together. Their number is in v[0], for y as well. The next_key passed in has to be
// the slot kept for this curve, or each call would search again.
void PutOn(const AnimationCurve& curve, SceneObject& target, float time, uint32_t& next_key) {
    const std::array<float, 4> v = curve.Evaluate(time, next_key);
    Transform& t = target.GetTransform();
    switch (curve.property) {
    case AnimProperty::position:
        t.local_position = {v[0], v[1]};
        break;
    case AnimProperty::position_x:
        t.local_position.x = v[0];
        break;
    case AnimProperty::position_y:
        t.local_position.y = v[0];
        break;
    case AnimProperty::scale:
        t.local_scale = {v[0], v[1]};
        break;
    case AnimProperty::scale_x:
        t.local_scale.x = v[0];
        break;
    case AnimProperty::scale_y:
        t.local_scale.y = v[0];
        break;
    case AnimProperty::rotation:
        t.local_rotation = v[0];
        break;
    case AnimProperty::color:
        SetColor(target, v, false);
        break;
    case AnimProperty::alpha:
        SetColor(target, v, true);
        break;
    case AnimProperty::active:
        target.SetActive(v[0] > 0.5f);
        break;
    }
}

} // namespace

// Curves go on in listed order, so of two curves setting the same property of one object the later
// wins. A new search in the middle of the loop doesn't disturb the index, because targets are
// stored by curve.
void AnimationClip::Apply(SceneObject& root, float time, ClipTargets& targets) const {
    for (size_t i = 0; i < curves.size(); ++i) {
        // A curve that switches an object may have made or moved objects under the root.
        if (targets.Stale(root, *this)) {
            targets.Find(root, *this);
        }
        if (SceneObject* target = targets.At(i)) {
            PutOn(curves[i], *target, time, targets.NextKey(i));
        }
    }
}

// The caller must have let Find run for this same clip, and the objects found must still exist, as
// neither is checked here.
void AnimationClip::ApplyToTargets(float time, ClipTargets& targets) const {
    for (size_t i = 0; i < curves.size(); ++i) {
        if (SceneObject* target = targets.At(i)) {
            PutOn(curves[i], *target, time, targets.NextKey(i));
        }
    }
}

bool AnimationClip::HasActiveCurve() const {
    return std::any_of(curves.begin(), curves.end(),
                       [](const AnimationCurve& c) { return c.property == AnimProperty::active; });
}

bool AnimationClip::ChangesIn(float from, float to) const {
    // The start is left out and the end included, so steps that follow one another count a key
    // once: a key at 1 belongs to the step from 0.5 to 1, not to the one from 1 to 1.5. If `to`
    // lies before `from`, nothing is inside, so a wrap at the end of a loop has to be asked about
    // in parts.
    const auto inside = [&](float t) { return t > from && t <= to; };
    for (const AnimationEvent& e : events) {
        if (inside(e.time)) {
            return true;
        }
    }
    for (const AnimationCurve& curve : curves) {
        // Other properties only change the pose. An active key counts even if it repeats the value
        // before it.
        if (curve.property != AnimProperty::active) {
            continue;
        }
        for (const Keyframe& k : curve.keys) {
            if (inside(k.time)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace teatime
