#pragma once

// Small value types for positions, sizes and 2D affine transforms.

#include <cmath>

namespace teatime {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
};

// Component-wise product, used for scales.
constexpr Vec2 Scale(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
inline float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

// An axis-aligned rectangle: position of its lower-left (or, on the screen, upper-left) corner and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 Centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
    // The smallest rectangle holding both.
    constexpr Rect Including(const Rect& o) const {
        const float left = x < o.x ? x : o.x;
        const float low = y < o.y ? y : o.y;
        const float right = x + w > o.x + o.w ? x + w : o.x + o.w;
        const float high = y + h > o.y + o.h ? y + h : o.y + o.h;
        return {left, low, right - left, high - low};
    }
};

// p' = (a*p.x + c*p.y + tx, b*p.x + d*p.y + ty): translation, rotation and scale of a transform chain.
struct Affine2 {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Affine2 Translation(Vec2 t) { return {1.0f, 0.0f, 0.0f, 1.0f, t.x, t.y}; }
    // Translate, then rotate counter-clockwise by `degrees`, then scale: the order of a transform.
    static Affine2 Compose(Vec2 position, float degrees, Vec2 scale);

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const;
    // The inverse; a degenerate (zero-scale) transform inverts to the identity's translation part only.
    Affine2 Inverse() const;
    // Counter-clockwise rotation of the x axis, in degrees.
    float RotationDegrees() const;
    // Lengths of the transformed axes; negative x when the transform mirrors.
    Vec2 AxisScale() const;
};

} // namespace teatime
