#pragma once
// The input-mask language of the table's cell editors, as a pure function.
//   #  a digit            &  an upper-case letter   ?  a letter
//   @  any character      /  the next mask character literally
//   [..] optional group   {..}|B  the group, or else the element B
//   |  elsewhere: skips the element after it
//   *n repeats the next element (n given: at most n - 1 times; none or 1:
//      as often as it matches)
// Blanks in the text are skipped. An empty mask accepts every text; an empty
// text is rejected by any other mask; a malformed mask (ending in "/" or a
// bare "*", unbalanced brackets) rejects every text.

#include <QString>

bool MaskAccepts(const QString& mask, const QString& text);
