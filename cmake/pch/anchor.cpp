// Compiled only so that the precompiled headers have a target to be built with; see
// cmake/TwofoldPch.cmake.
