#include "platform/scene/geometry.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace teatime {

Affine2 Affine2::Compose(Vec2 position, float degrees, Vec2 scale) {
    // Most objects are not turned: cos(+0) and sin(+0) are exactly 1 and +0, without asking for them.
    float cs = 1.0f;
    float sn = 0.0f;
    if (std::bit_cast<uint32_t>(degrees) != 0) {
        const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
}

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) {
        return Translation({-tx, -ty});
    }
    const float inv = 1.0f / det;
    Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0.0f, 0.0f};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

float Affine2::RotationDegrees() const {
    const Vec2 s = AxisScale();
    // A mirrored x axis points the other way: undo the mirror before reading the angle.
    const float sign = s.x < 0.0f ? -1.0f : 1.0f;
    return std::atan2(b * sign, a * sign) * 180.0f / std::numbers::pi_v<float>;
}

Vec2 Affine2::AxisScale() const {
    const float sx = std::sqrt(a * a + b * b);
    const float sy = std::sqrt(c * c + d * d);
    const float det = a * d - b * c;
    return {det < 0.0f ? -sx : sx, sy};
}

} // namespace teatime
