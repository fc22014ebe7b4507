#pragma once
// The reduction of a page to 256 colours for 8-bit bitmaps: exactly Qt's conversion to an
// indexed image with the flags kColourReduction (the palette, the indices, and so the 8-bit files,
// come out byte for byte the same), done in fewer passes, and with the reduced picture's pixels in
// full colour on the side, so that drawing and painting it again need no conversion back.
#include <QImage>

struct ReducedPicture {
    QImage indexed;     // Format_Indexed8
    QImage fullColour;  // Format_RGB32: each pixel the palette colour of its index
};

// `image` is taken by value: a full-colour image that no one else holds becomes `fullColour`
// in place.
ReducedPicture ReduceTo256Colours(QImage image);
