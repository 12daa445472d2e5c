#pragma once

namespace pb {

/// Surface response of a body. Bullet multiplies the values of two bodies by default; this
/// layer combines friction by average and bounciness and rolling friction by maximum, so a
/// bouncy ball bounces on a plain wall.
struct PhysicsMaterial {
    float bounciness = 0.0f;      ///< restitution, 0 (dead) .. 1 (elastic)
    float friction = 0.6f;
    float rollingFriction = 0.0f; ///< resists rolling; spheres roll forever without it
};

} // namespace pb
