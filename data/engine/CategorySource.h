#pragma once
// The three category accessors through which the histogram control's data
// objects label axis ticks and bars (step rules 0x10000 and 0x20000 of an
// axis). A series offers them by also deriving from this interface; the
// program's own series do not.

class CCategorySource {
public:
    virtual ~CCategorySource() = default;
    // which: 1, 2 or 3; index: the category.
    virtual double GetCategory(int which, int index) const = 0;
};
