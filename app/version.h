/*
 * Holds the program's version text and its last-update text as compile-time constants.
 */
#pragma once

inline constexpr const char* AppVersion = "2.40";
inline constexpr const char* AppLastUpdate = "2006/05/27";
