/*
 * Gives each kind of dashboard object a distinct number that is stored in files, so changing a
 * value would make existing files read differently.
 */
#pragma once
// The type codes under which dashboard files store each kind of object.
#include <cstdint>

// Codes in use are 1 to 3, 100 to 108 and 300 to 306; a new kind needs a number outside these.
constexpr int32_t kQuentTypeDashboard = 1;
constexpr int32_t kQuentTypeLayer = 2;
constexpr int32_t kQuentTypeContainer = 3;
constexpr int32_t kQuentTypeLine = 100;
constexpr int32_t kQuentTypeEllipse = 101;
constexpr int32_t kQuentTypeRectangle = 102;
constexpr int32_t kQuentTypeRoundRectangle = 103;
constexpr int32_t kQuentTypeArc = 104;
constexpr int32_t kQuentTypePolygon = 105;
constexpr int32_t kQuentTypeCurve = 106;
constexpr int32_t kQuentTypeWedge = 107;
constexpr int32_t kQuentTypePath = 108;
constexpr int32_t kQuentTypePicture = 300;
constexpr int32_t kQuentTypeTickMarks = 301;
constexpr int32_t kQuentTypeText = 302;
constexpr int32_t kQuentTypeNeedle = 303;
constexpr int32_t kQuentTypeCondition = 304;
constexpr int32_t kQuentTypeStateTracker = 305;
constexpr int32_t kQuentTypeStateItem = 306;
