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

#include <memory>
#include <string>

namespace pile::png {

// The image as a PNG file: 8-bit RGB, or RGBA where the image has an alpha
// channel. Empty for a null image.
std::string Encode(const QImage& image);

// A picture handed to an encoder thread; Take waits for its PNG.
class PendingPng {
 public:
  // The PNG as Encode gives it (empty when it failed); once only.
  std::string Take();

 private:
  struct State;
  std::shared_ptr<State> state_;
  friend PendingPng EncodeLater(const QImage& image);
};

// Starts encoding the image on one of the encoder's threads and returns at
// once, so that the caller can draw the next picture meanwhile. The image's
// pixels must stay as they are until Take has returned. With no thread to
// spare (one processor) the caller encodes it before returning.
PendingPng EncodeLater(const QImage& image);

}  // namespace pile::png
