// The fast PNG encoder: what it writes reads back pixel for pixel, in one
// band or in many, with and without an alpha channel.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <string>
#include <thread>
#include <vector>

#include "platform/plot/PngWriter.h"

namespace {

// A drawing with flat areas, lines and a gradient, so that every filter
// difference and both signs of it occur.
QImage Drawing(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  image.fill(format == QImage::Format_ARGB32 ? QColor(0, 0, 0, 0) : QColor(Qt::white));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 20; ++i) {
    p.setPen(QColor((i * 37) % 256, (i * 91) % 256, (i * 13) % 256, 255 - i * 10));
    p.drawLine(i * 7 % width, 0, width - 1, (i * 29) % height);
  }
  for (int x = 0; x < width; ++x) image.setPixelColor(x, height / 2, QColor(x % 256, 255 - x % 256, (x * 3) % 256));
  return image;
}

struct Case {
  const char* name;
  int width, height;
  QImage::Format format;
};

}  // namespace

TEST(PngWriter, WhatItWritesReadsBackPixelForPixel) {
  const Case cases[] = {
      {"one pixel", 1, 1, QImage::Format_RGB32},
      {"one row", 300, 1, QImage::Format_RGB32},
      {"one band", 200, 50, QImage::Format_RGB32},
      {"many bands, odd height", 517, 1999, QImage::Format_RGB32},
      {"alpha", 301, 700, QImage::Format_ARGB32},
      {"24-bit rows", 123, 300, QImage::Format_RGB888},
      // Rows longer than each encoder thread keeps room for.
      {"rows of 60 kB", 20000, 70, QImage::Format_RGB32},
      {"wide rows with alpha", 16000, 70, QImage::Format_ARGB32},
  };
  for (const Case& c : cases) {
    const QImage image = Drawing(c.width, c.height, c.format);
    const std::string bytes = pile::png::Encode(image);
    ASSERT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << c.name;
    QImage back;
    ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG"))
        << c.name;
    ASSERT_EQ(back.size(), image.size()) << c.name;
    EXPECT_EQ(back.hasAlphaChannel(), image.hasAlphaChannel()) << c.name;
    const QImage::Format common = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    EXPECT_TRUE(back.convertToFormat(common) == image.convertToFormat(common)) << c.name;
  }
}

TEST(PngWriter, ANullImageGivesNoFile) { EXPECT_TRUE(pile::png::Encode(QImage()).empty()); }

// The encoder's threads serve one picture at a time: pictures encoded from
// several threads at once each read back as they were drawn.
TEST(PngWriter, PicturesEncodedOnSeveralThreadsAtOnceReadBack) {
  std::vector<QImage> images;
  for (int i = 0; i < 4; ++i) images.push_back(Drawing(640 + 37 * i, 900 + 101 * i, QImage::Format_RGB32));
  std::vector<std::string> encoded(images.size());
  {
    std::vector<std::thread> threads;
    for (size_t i = 0; i < images.size(); ++i)
      threads.emplace_back([&, i] {
        for (int round = 0; round < 3; ++round) encoded[i] = pile::png::Encode(images[i]);
      });
    for (std::thread& t : threads) t.join();
  }
  for (size_t i = 0; i < images.size(); ++i) {
    QImage back;
    ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(encoded[i].data()), static_cast<int>(encoded[i].size()),
                                  "PNG"))
        << i;
    EXPECT_TRUE(back.convertToFormat(QImage::Format_RGB32) == images[i]) << i;
  }
}

// Pictures handed to the encoder's threads read back as they were drawn,
// however many wait at once and in whatever order they are taken, also
// while the threads serve a picture encoded in bands.
TEST(PngWriter, PicturesEncodedLaterReadBackInAnyOrder) {
  std::vector<QImage> images;
  for (int i = 0; i < 5; ++i) images.push_back(Drawing(500 + 53 * i, 300 + 211 * i, QImage::Format_RGB32));
  images.push_back(Drawing(77, 301, QImage::Format_ARGB32));
  std::vector<pile::png::PendingPng> pending;
  for (const QImage& image : images) pending.push_back(pile::png::EncodeLater(image));
  const std::string banded = pile::png::Encode(images[0]);
  std::vector<std::string> encoded(images.size());
  for (size_t i = images.size(); i-- > 0;) encoded[i] = pending[i].Take();
  encoded.push_back(banded);
  images.push_back(images[0]);
  for (size_t i = 0; i < images.size(); ++i) {
    QImage back;
    ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(encoded[i].data()), static_cast<int>(encoded[i].size()),
                                  "PNG"))
        << i;
    const QImage::Format common = images[i].hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    EXPECT_TRUE(back.convertToFormat(common) == images[i].convertToFormat(common)) << i;
  }
  EXPECT_TRUE(pile::png::EncodeLater(QImage()).Take().empty());
}
