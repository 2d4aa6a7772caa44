#pragma once
// The drawing layer's plain geometric values, in user units, copied by value. Dashboards edit them
// in their property grids.

struct PGPoint {
    double x = 0.0;
    double y = 0.0;
};

struct PGSize {
    double width = 0.0;
    double height = 0.0;
};

struct PGRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};
