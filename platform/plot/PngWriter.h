// Drawn pictures as PNG bytes, encoded fast: the report's diagrams and the
// sketches are large, mostly flat drawings that are written on every
// calculation, so they are compressed for speed (rows filtered "Up", deflate
// level 1 with run-length matches) and in bands on the encoder's threads
// (started once, one for each processor the process may use), each band
// its own deflate stream closed on a byte boundary, joined into one valid
// zlib stream. Any PNG reader reads them; they are a little larger than a
// thorough encoder's.
#pragma once
#include <QImage>

#include <string>

namespace pile::png {

// The image as a PNG file: 8-bit RGB, or RGBA where the image has an alpha
// channel. Empty for a null image.
std::string Encode(const QImage& image);

}  // namespace pile::png
