#pragma once

namespace pb {

/// Registers Animator and ClipPlayer with the TypeRegistry, with the methods data may bind
/// to (buttons, clip events): Animator.SetTrigger, Animator.ResetTrigger and Animator.Play
/// take a string; ClipPlayer.Play takes an optional clip name; ClipPlayer.Stop.
void RegisterAnimationTypes();

} // namespace pb
