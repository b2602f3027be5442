#pragma once
// A colour with three double channels (means and spreads of colour
// statistics), in the order red, green, blue.

class CArchive;

struct Color_Double {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

    virtual ~Color_Double() = default;

    // 0.587 green + 0.299 red, then + 0.114 blue (this order of additions).
    double GetLuminance() const { return 0.587 * green + 0.299 * red + 0.114 * blue; }
    // The three channels as 8-byte doubles: red, green, blue.
    virtual void Serialize(CArchive& ar);
};
